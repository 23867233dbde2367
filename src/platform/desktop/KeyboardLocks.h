#pragma once

#include <optional>

struct xcb_connection_t;

namespace skyvane {

// The keyboard's lock state as the keyboard itself holds it, not as typed
// letters suggest.
class KeyboardLocks {
public:
    virtual ~KeyboardLocks() = default;
    // Whether Caps Lock is on; nullopt where the platform does not tell.
    virtual std::optional<bool> capsLock() const = 0;
};

// On X11 the XKB lock state of the core keyboard; on any other
// platform (offscreen, Wayland without X11) the state is unknown.
class SystemKeyboardLocks : public KeyboardLocks {
public:
    SystemKeyboardLocks();
    ~SystemKeyboardLocks() override;
    std::optional<bool> capsLock() const override;

private:
    xcb_connection_t *m_connection = nullptr; // none where the platform is not X11
};

} // namespace skyvane
