#include "app/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <cmath>

using namespace skyvane;

namespace {

// The contrast ratio of two colours as accessibility guidelines measure it.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void everyIconDrawsAtEverySize_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"island", "globe", "radar", "storm", "spiral", "sun"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Each size comes out at its size and not blank: stored ones, one
    // between two stored sizes, one beyond the largest, and a 16-pixel icon
    // on a screen scaled twice.
    void everyIconDrawsAtEverySize()
    {
        QFETCH(QString, name);
        const QIcon art = icon(name);
        QVERIFY(!art.isNull());
        QVERIFY(!art.availableSizes().isEmpty());
        const auto painted = [](const QPixmap &pixmap) {
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qAlpha(image.pixel(x, y)) > 0;
            return count;
        };
        for (int size : {16, 20, 24, 28, 32, 48, 64, 96}) {
            const QPixmap pixmap = art.pixmap(size, size);
            QCOMPARE(pixmap.size(), QSize(size, size));
            QVERIFY2(painted(pixmap) > size * size / 8, qPrintable(QStringLiteral("%1 px painted").arg(painted(pixmap))));
        }
        const QPixmap twice = art.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(twice.size(), QSize(32, 32));
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        QVERIFY(painted(twice) > 32 * 32 / 8);
        // Greyed, as a disabled control shows it.
        QVERIFY(art.pixmap(16, 16, QIcon::Disabled).toImage() != art.pixmap(16, 16).toImage());
    }

    // A tab's icon stands out from a dark tab as from a light one: along
    // its outline (the outermost two pixels of what it covers), the colour
    // contrasts with the tab at least 3:1 nearly everywhere.
    void tabIconsStandOutOnADarkTab_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("tab");
        const QList<std::pair<const char *, QColor>> tabs = {{"dark grey", QColor(0x35, 0x35, 0x35)},
                                                              {"dark blue-grey", QColor(0x31, 0x36, 0x3b)},
                                                              {"near black", QColor(0x1e, 0x1e, 0x1e)}};
        for (const char *name : {"globe", "radar", "storm", "spiral", "sun"})
            for (const auto &[tabName, colour] : tabs)
                QTest::addRow("%s on %s", name, tabName) << QString::fromLatin1(name) << colour;
    }
    void tabIconsStandOutOnADarkTab()
    {
        QFETCH(QString, name);
        QFETCH(QColor, tab);
        for (int side : {16, 32}) {
            const QImage art = icon(name).pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
            QImage shown(art.size(), QImage::Format_ARGB32);
            shown.fill(tab);
            QPainter painter(&shown);
            painter.drawImage(0, 0, art);
            painter.end();
            const auto covered = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < side && y < side && qAlpha(art.pixel(x, y)) >= 128;
            };
            int outline = 0;
            int standsOut = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    if (!covered(x, y))
                        continue;
                    ++outline;
                    standsOut += contrastRatio(shown.pixelColor(x, y), tab) >= 3.0;
                }
            }
            QVERIFY(outline > 0);
            QVERIFY2(standsOut * 2 >= outline,
                     qPrintable(QStringLiteral("%1 px: %2 of %3 outline pixels stand out").arg(side).arg(standsOut).arg(outline)));
        }
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
