#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace skyvane {

// The file dialog in which a person picks where a file is to be saved.
// Tests replace it with scripted answers.
class SaveChooser {
public:
    virtual ~SaveChooser() = default;
    // Asks for a file to write, starting at suggestedPath (folder and name);
    // nullopt when the person cancels. Replacing an existing file has been
    // confirmed by then.
    virtual std::optional<QString> chooseSaveFile(QWidget *parent, const QString &title,
                                                  const QString &suggestedPath) = 0;
};

class QtSaveChooser : public SaveChooser {
public:
    std::optional<QString> chooseSaveFile(QWidget *parent, const QString &title,
                                          const QString &suggestedPath) override;
};

} // namespace skyvane
