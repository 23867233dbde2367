#pragma once

namespace skyvane {

// Ends the program at once, without the main window's shutdown sequence:
// the failure paths and the Custom Reports close box use it.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow(int exitCode) = 0;
};

class ProcessEnd : public ProgramEnd {
public:
    void endNow(int exitCode) override;
};

} // namespace skyvane
