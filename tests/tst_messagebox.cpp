// Message boxes on a screen scaled twice (as at 192 dpi): their icon comes
// from the icon theme at the screen's ratio, so the theme's larger image is
// drawn pixel for pixel instead of the small one blown up.
#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace skyvane;

namespace {

// An icon theme of its own with the three icons at the given sizes, each
// size of its own colour.
QColor colourOf(int side) { return QColor::fromHsv((side * 7) % 360, 255, 200); }

bool writeTheme(const QString &root, const QString &name, const QList<int> &sides)
{
    QStringList folders;
    for (int side : sides)
        folders << QStringLiteral("%1x%1/status").arg(side);
    QString index = QStringLiteral("[Icon Theme]\nName=%1\nDirectories=%2\n").arg(name, folders.join(u','));
    for (int side : sides) {
        const QString folder = QStringLiteral("%1x%1/status").arg(side);
        index += QStringLiteral("\n[%1]\nSize=%2\nType=Fixed\n").arg(folder).arg(side);
        if (!QDir(root).mkpath(name + QLatin1Char('/') + folder))
            return false;
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colourOf(side));
        for (const char *icon : {"dialog-error", "dialog-information", "dialog-question"})
            if (!image.save(QStringLiteral("%1/%2/%3/%4.png").arg(root, name, folder, QLatin1String(icon))))
                return false;
    }
    QFile file(QStringLiteral("%1/%2/index.theme").arg(root, name));
    return file.open(QIODevice::WriteOnly) && file.write(index.toUtf8()) == index.toUtf8().size();
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

    QTemporaryDir themes;

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QIcon::setThemeSearchPaths({themes.path()});
    }

    // The style asks for a 48-pixel icon, 96 pixels on this screen.
    void iconIsTheThemesDrawnAtTheScreensRatio_data()
    {
        QTest::addColumn<QMessageBox::Icon>("kind");
        QTest::addColumn<QList<int>>("themeSides");
        QTest::addColumn<int>("imageSide"); // the theme's image shown
        QTest::addColumn<int>("shownSide"); // its size in the layout
        const QList<int> upTo96{16, 24, 32, 48, 64, 96};
        const QList<int> upTo48{16, 24, 48};
        QTest::newRow("critical, a theme up to 96 pixels") << QMessageBox::Critical << upTo96 << 96 << 48;
        // Shown smaller rather than its 48 pixels blown up to 96.
        QTest::newRow("critical, a theme up to 48 pixels") << QMessageBox::Critical << upTo48 << 48 << 24;
        QTest::newRow("information, a theme up to 48 pixels") << QMessageBox::Information << upTo48 << 48 << 24;
        QTest::newRow("question, a theme up to 48 pixels") << QMessageBox::Question << upTo48 << 48 << 24;
    }
    void iconIsTheThemesDrawnAtTheScreensRatio()
    {
        QFETCH(QMessageBox::Icon, kind);
        QFETCH(QList<int>, themeSides);
        QFETCH(int, imageSide);
        QFETCH(int, shownSide);
        const QString name = QStringLiteral("test-%1").arg(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        QVERIFY(writeTheme(themes.path(), name, themeSides));
        QIcon::setThemeName(name);
        QWidget parent;
        parent.show();
        const std::unique_ptr<QMessageBox> box =
            makeMessageBox(&parent, kind, QStringLiteral("Skyvane"), QStringLiteral("Connect Error: refused"),
                           QMessageBox::Ok);
        QCOMPARE(box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get()), 48);
        const QPixmap shown = box->iconPixmap();
        QCOMPARE(shown.size(), QSize(imageSide, imageSide));
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(shownSide, shownSide));
        QCOMPARE(shown.toImage().pixel(imageSide / 2, imageSide / 2), colourOf(imageSide).rgb());
    }

    void plainBoxHasNoIcon()
    {
        const std::unique_ptr<QMessageBox> box =
            makeMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("Skyvane"), QStringLiteral("Help"),
                           QMessageBox::Ok);
        QVERIFY(box->iconPixmap().isNull());
    }
};

int main(int argc, char *argv[])
{
    // The screen scaled twice, as a desktop at 192 dpi scales it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagebox.moc"
