#pragma once

#include <QString>
#include <optional>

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
};

class QtPrompter : public Prompter {
public:
    void message(QWidget *parent, Kind kind, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &answer) override;
};

} // namespace skyvane
