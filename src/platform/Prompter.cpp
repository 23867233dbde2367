#include "Prompter.h"

#include <QInputDialog>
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
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, answer, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace skyvane
