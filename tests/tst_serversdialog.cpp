// Options > Servers: where the built-in reports come from and the track
// server, chosen in the window, written to the [Servers] section of the
// settings file, in effect at once.
#include "Files.h"
#include "WindowHarness.h"
#include "app/ServersDialog.h"

#include <QAccessible>
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace skyvane;
using namespace skyvane::test;

namespace {

template <typename T = QWidget> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

} // namespace

class TestServersDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsRoot;
    std::unique_ptr<WindowHarness> harness;

    MainWindow &start()
    {
        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        return harness->start();
    }

    // Options > Servers, as the menu opens it: not modal to the program.
    static ServersDialog *openServers(MainWindow &w)
    {
        w.findChild<QAction *>(QStringLiteral("mnuServers"))->trigger();
        // One closed before may wait for the event loop to delete it.
        for (ServersDialog *dialog : w.findChildren<ServersDialog *>(QStringLiteral("frmServers")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

private slots:
    void init() { settingsRoot = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        if (harness)
            harness->close();
        harness.reset();
    }

    // Beside Setup, with an access key of its own and no shortcut.
    void optionsMenuOffersServers()
    {
        MainWindow &w = start();
        auto *options = w.menuBar()->findChild<QMenu *>(QStringLiteral("mnuOptions"));
        QStringList names;
        QStringList keys;
        for (const QAction *action : options->actions()) {
            names << action->objectName();
            const qsizetype amp = action->text().indexOf(u'&');
            keys << action->text().mid(amp + 1, 1).toLower();
        }
        QCOMPARE(names, (QStringList{"mnuSetUp", "mnuServers"}));
        QCOMPARE(keys, (QStringList{"s", "r"}));
        auto *servers = w.findChild<QAction *>(QStringLiteral("mnuServers"));
        QCOMPARE(servers->text(), QStringLiteral("Se&rvers\u2026"));
        QVERIFY(servers->shortcut().isEmpty());
    }

    // A Gopher server and a track server chosen: written in place, the
    // rest of the hand-written file kept, and the next report goes there.
    void choiceIsWrittenAndTakesEffect()
    {
        QDir().mkpath(settingsRoot->filePath(QStringLiteral("Skyvane")));
        const QString file = settingsRoot->filePath(QStringLiteral("Skyvane/Drovak.ini"));
        QVERIFY(writeBytes(file, "; my servers\n[Servers]\nWeather=https://127.0.0.1:9/\n"));
        MainWindow &w = start();
        QVERIFY(!w.servers().gopherNamed());

        ServersDialog *dialog = openServers(w);
        QVERIFY(dialog);
        QVERIFY(child<QRadioButton>(dialog, "optWeatherService")->isChecked());
        QTest::keyClicks(child(dialog, "txtGopherServer"), QStringLiteral("127.0.0.1:7070"));
        QVERIFY(child<QRadioButton>(dialog, "optGopherServer")->isChecked()); // typing a name chooses it
        QTest::keyClicks(child(dialog, "txtTrackServer"), QStringLiteral("tracks.example.net"));
        child<QPushButton>(dialog, "btnOK")->click();

        QCOMPARE(w.servers().gopher, (Endpoint{QStringLiteral("127.0.0.1"), 7070}));
        QCOMPARE(w.servers().track, (Endpoint{QStringLiteral("tracks.example.net"), 80}));
        QCOMPARE(w.servers().weather, QUrl(QStringLiteral("https://127.0.0.1:9/")));
        QCOMPARE(readBytes(file), QByteArray("; my servers\n[Servers]\nWeather=https://127.0.0.1:9/\n"
                                             "Gopher=127.0.0.1:7070\r\nTrack=tracks.example.net\r\n"));

        // Back to the weather service: the Gopher value is emptied, the
        // track server stays.
        dialog = openServers(w);
        QVERIFY(child<QRadioButton>(dialog, "optGopherServer")->isChecked());
        QCOMPARE(child<QLineEdit>(dialog, "txtGopherServer")->text(), QStringLiteral("127.0.0.1:7070"));
        child<QRadioButton>(dialog, "optWeatherService")->click();
        child<QPushButton>(dialog, "btnOK")->click();
        QVERIFY(!w.servers().gopherNamed());
        QCOMPARE(w.servers().track, (Endpoint{QStringLiteral("tracks.example.net"), 80}));
        QCOMPARE(readBytes(file), QByteArray("; my servers\n[Servers]\nWeather=https://127.0.0.1:9/\n"
                                             "Gopher=\r\nTrack=tracks.example.net\r\n"));

        // And the next run reads the same.
        harness->close();
        MainWindow &again = start();
        QVERIFY(!again.servers().gopherNamed());
        QCOMPARE(again.servers().track, (Endpoint{QStringLiteral("tracks.example.net"), 80}));
    }

    void cancelWritesNothing()
    {
        MainWindow &w = start();
        ServersDialog *dialog = openServers(w);
        QTest::keyClicks(child(dialog, "txtGopherServer"), QStringLiteral("gopher.example.net"));
        child<QPushButton>(dialog, "btnCancel")->click();
        QVERIFY(!w.servers().gopherNamed());
        QVERIFY(!QFile::exists(harness->settingsFile()));
    }

    // OK waits for the name of the Gopher server chosen.
    void gopherServerNeedsAName()
    {
        MainWindow &w = start();
        ServersDialog *dialog = openServers(w);
        auto *ok = child<QPushButton>(dialog, "btnOK");
        QVERIFY(ok->isEnabled());
        child<QRadioButton>(dialog, "optGopherServer")->click();
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(child(dialog, "txtGopherServer"), QStringLiteral("  "));
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(child(dialog, "txtGopherServer"), QStringLiteral("h"));
        QVERIFY(ok->isEnabled());
    }

    void everyControlIsNamed()
    {
        MainWindow &w = start();
        ServersDialog *dialog = openServers(w);
        const QList<std::pair<const char *, QString>> expected{
            {"optWeatherService", QStringLiteral("National Weather Service")},
            {"optGopherServer", QStringLiteral("Gopher server:")},
            {"txtGopherServer", QStringLiteral("Gopher server")},
            {"txtTrackServer", QStringLiteral("Track server")},
            {"btnOK", QStringLiteral("OK")},
            {"btnCancel", QStringLiteral("Cancel")},
        };
        for (const auto &[name, spoken] : expected) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(child(dialog, name));
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name).remove(u'&'), spoken);
        }
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Servers"));
    }

    // A settings file that can no longer be read is told, not rewritten.
    void unreadableSettingsAreTold()
    {
        MainWindow &w = start();
        QDir().mkpath(settingsRoot->filePath(QStringLiteral("Skyvane")));
        QVERIFY(writeBytes(harness->settingsFile(), QByteArray("[Servers]\nGopher=\x01\x02\n")));
        QVERIFY(!openServers(w));
        QCOMPARE(w.statusText(),
                 QStringLiteral("Settings Error: the settings file %1 is malformed").arg(harness->settingsFile()));
        QCOMPARE(readBytes(harness->settingsFile()), QByteArray("[Servers]\nGopher=\x01\x02\n"));
    }
};

QTEST_MAIN(TestServersDialog)

#include "tst_serversdialog.moc"
