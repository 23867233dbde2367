#include "Prompter.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <QMessageBox>

namespace skyvane {

void QtPrompter::message(QWidget *parent, Kind kind, const QString &title, const QString &text)
{
    const auto icon = kind == Kind::Critical      ? QMessageBox::Critical
                      : kind == Kind::Information ? QMessageBox::Information
                                                  : QMessageBox::NoIcon;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtPrompter::question(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

std::optional<QString> QtPrompter::input(QWidget *parent, const QString &title, const QString &prompt,
                                         const QString &answer)
{
    return namedInput(parent, title, prompt, answer, QString());
}

std::optional<QString> QtPrompter::namedInput(QWidget *parent, const QString &title, const QString &prompt,
                                              const QString &answer, const QString &boxName)
{
    const std::unique_ptr<QInputDialog> box = makeInputBox(parent, title, prompt, answer, boxName);
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

std::unique_ptr<QInputDialog> makeInputBox(QWidget *parent, const QString &title, const QString &prompt,
                                           const QString &answer, const QString &boxName)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(title);
    box->setInputMode(QInputDialog::TextInput);
    box->setLabelText(prompt);
    box->setTextValue(answer);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    if (auto *label = box->findChild<QLabel *>()) {
        label->setWordWrap(true);
        // About sixty characters to a line, less on a small screen.
        const int lineWidth = label->fontMetrics().averageCharWidth() * 60;
        label->setMinimumWidth(std::min(lineWidth, available.width() * 3 / 4));
    }
    if (auto *edit = box->findChild<QLineEdit *>(); edit && !boxName.isEmpty())
        edit->setAccessibleName(boxName);
    box->setMaximumSize(available.size());
    return box;
}

} // namespace skyvane
