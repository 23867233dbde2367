#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

namespace skyvane {

// Message boxes and the input box: where a person answers the program.
// Tests replace it with scripted answers.
class Prompter {
public:
    enum class Kind { Plain, Information, Critical };

    virtual ~Prompter() = default;
    virtual void message(QWidget *parent, Kind kind, const QString &title, const QString &text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;
    // An input box with OK and Cancel; nullopt for Cancel.
    virtual std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                         const QString &answer) = 0;
    // The same input box, its text box named for a screen reader (the
    // prompt itself is too long to be a name).
    virtual std::optional<QString> namedInput(QWidget *parent, const QString &title, const QString &prompt,
                                              const QString &answer, const QString &boxName)
    {
        Q_UNUSED(boxName);
        return input(parent, title, prompt, answer);
    }
};

// A message box with the given buttons. Its icon is the desktop theme's
// (the style's own where the theme has none), drawn at the screen's pixel
// ratio from an image of the theme, so that it is sharp on a scaled screen.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons);

// The input box as shown: the prompt wraps, and the box keeps within the
// screen's available area whatever the font.
std::unique_ptr<QInputDialog> makeInputBox(QWidget *parent, const QString &title, const QString &prompt,
                                           const QString &answer, const QString &boxName);

class QtPrompter : public Prompter {
public:
    void message(QWidget *parent, Kind kind, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &answer) override;
    std::optional<QString> namedInput(QWidget *parent, const QString &title, const QString &prompt,
                                      const QString &answer, const QString &boxName) override;
};

} // namespace skyvane
