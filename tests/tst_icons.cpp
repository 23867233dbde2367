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

    // Drawn from the SVG on demand: nothing shows if the SVG icon engine is
    // missing, so each size must come out at its size and not blank.
    void everyIconDrawsAtEverySize()
    {
        QFETCH(QString, name);
        const QIcon art = icon(name);
        QVERIFY(!art.isNull());
        for (int size : {16, 24, 32, 48, 64}) {
            const QImage image = art.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            int painted = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted > size * size / 8, qPrintable(QStringLiteral("%1 px painted").arg(painted)));
        }
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
