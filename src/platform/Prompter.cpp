#include "Prompter.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QMessageBox>

namespace skyvane {

namespace {

// The theme's name for a box's icon, and the style's own.
struct ThemeIcon {
    const char *name;
    QStyle::StandardPixmap style;
};

ThemeIcon themeIconOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return {"dialog-error", QStyle::SP_MessageBoxCritical};
    case QMessageBox::Warning:
        return {"dialog-warning", QStyle::SP_MessageBoxWarning};
    case QMessageBox::Question:
        return {"dialog-question", QStyle::SP_MessageBoxQuestion};
    case QMessageBox::Information:
    case QMessageBox::NoIcon:
        break;
    }
    return {"dialog-information", QStyle::SP_MessageBoxInformation};
}

// The icon at a side of about `side` on a screen of that pixel ratio, drawn
// pixel for pixel: a theme that has no image as large as the screen asks
// for (Adwaita's go up to 48) gives its largest that fits, shown smaller
// rather than blown up, down to half the side. Where it has none that
// large, the icon is drawn as Qt draws it.
QPixmap sharpIcon(const QIcon &art, int side, qreal ratio)
{
    const qreal wanted = side * ratio;
    int best = 0;
    for (const QSize &size : art.availableSizes())
        if (size.width() <= wanted && size.width() >= wanted / 2 && size.width() > best)
            best = size.width();
    if (best == 0)
        return art.pixmap(QSize(side, side), ratio);
    QPixmap pixels = art.pixmap(QSize(best, best));
    pixels.setDevicePixelRatio(ratio);
    return pixels;
}

} // namespace

void QtPrompter::message(QWidget *parent, Kind kind, const QString &title, const QString &text)
{
    const auto icon = kind == Kind::Critical      ? QMessageBox::Critical
                      : kind == Kind::Information ? QMessageBox::Information
                                                  : QMessageBox::NoIcon;
    makeMessageBox(parent, icon, title, text, QMessageBox::Ok)->exec();
}

bool QtPrompter::question(QWidget *parent, const QString &title, const QString &text)
{
    const std::unique_ptr<QMessageBox> box =
        makeMessageBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    if (icon == QMessageBox::NoIcon)
        return box;
    const ThemeIcon themed = themeIconOf(icon);
    QIcon art = QIcon::fromTheme(QLatin1String(themed.name));
    if (art.isNull())
        art = box->style()->standardIcon(themed.style, nullptr, box.get());
    const int side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
    box->setIconPixmap(sharpIcon(art, side, box->devicePixelRatioF()));
    return box;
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
