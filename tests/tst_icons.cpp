#include "app/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace skyvane;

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
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
