// Run by package-test.sh as an ordinary user, against a package unpacked
// into a temporary root: the program's folder is the unpacked usr/bin,
// which that user cannot write. The main window is built on the program's
// real pieces (places decided as at start-up, real settings store, real
// sockets to the test servers, real program starts); only the person is
// scripted. A custom image and a storm track end up in the user's data
// folder, handed to the viewer and the converter there, and an Add is kept
// in the user's INI file.
//
// Environment: SKYVANE_ROOT (the unpacked root), SKYVANE_GOPHER and
// SKYVANE_HTTP (host:port of the test servers), SKYVANE_RADAR (a copy of the
// radar image the Gopher server serves, readable by this user, who may not
// read the source tree), HOME (the user's home).

#include "Fakes.h"
#include "Files.h"
#include "ScriptedPrompter.h"
#include "app/MainWindow.h"
#include "custom/AddEditUrlDialog.h"
#include "custom/CustomReportsDialog.h"
#include "custom/LinkListWidget.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Platform.h"
#include "platform/ProgramPlaces.h"
#include "transfer/ReportTransfer.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace skyvane;
using namespace skyvane::test;

class TestInstalled : public QObject {
    Q_OBJECT

    QString root = qEnvironmentVariable("SKYVANE_ROOT");
    QString home = QDir::homePath();
    QString dataFolder = home + QStringLiteral("/.local/share/Skyvane");
    QString iniFile = home + QStringLiteral("/.config/Skyvane/skyvane.ini");

    ScriptedPrompter prompter;
    DesktopLauncher launcher;
    RecordingPrinter printer;
    SystemClock clock;
    RecordingProgramEnd programEnd;
    Platform platform;
    std::unique_ptr<MainWindow> window;

    void choose(int tab, const char *box, const QString &text)
    {
        window->findChild<QTabWidget *>(QStringLiteral("WeatherTabs"))->setCurrentIndex(tab);
        if (box)
            window->findChild<QComboBox *>(QLatin1String(box))->setEditText(text);
    }

    void getReport()
    {
        QSignalSpy ended(&window->transfer(), &ReportTransfer::requestEnded);
        window->findChild<QPushButton *>(QStringLiteral("GetReport"))->click();
        QVERIFY(ended.count() == 1 || ended.wait(20000));
    }

    // Opens the Custom Reports dialog from the Custom tab and lets a person
    // act on it (and on any dialog it opens) until it closes.
    void inCustomReports(std::function<bool()> step)
    {
        choose(4, nullptr, {});
        QPointer<QTimer> poll = new QTimer(window.get());
        connect(poll, &QTimer::timeout, window.get(), [poll, step] {
            if (step())
                poll->deleteLater();
        });
        poll->start(10);
        window->findChild<QComboBox *>(QStringLiteral("Report(5)"))->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(poll.isNull(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<CustomReportsDialog *>(QStringLiteral("frmCustom"))->isVisible(), 20000);
    }

    CustomReportsDialog *customDialog() const
    {
        auto *dialog = window->findChild<CustomReportsDialog *>(QStringLiteral("frmCustom"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // A click from the event loop: a button that opens a modal dialog must
    // not hold up the poll that acts on that dialog.
    static void press(QPushButton *button) { QTimer::singleShot(0, button, &QPushButton::click); }

    // What the viewer or converter script wrote: its folder, then its arguments.
    static QStringList record(const QString &path)
    {
        return QString::fromLocal8Bit(readBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!root.isEmpty(), "SKYVANE_ROOT is not set");
        const QString bin = root + QStringLiteral("/usr/bin");
        QVERIFY2(!QFileInfo(bin).isWritable(), "the program's folder must be read-only for this user");
        platform.prompter = &prompter;
        platform.launcher = &launcher;
        platform.printer = &printer;
        platform.clock = &clock;
        platform.programEnd = &programEnd;
        ProgramPlaces::decide(platform, bin, QStringLiteral("skyvane"), {root + QStringLiteral("/usr/share/skyvane")});
        QCOMPARE(platform.iniPath(), iniFile);
        QCOMPARE(platform.workFolder(), dataFolder);

        QFile settings(home + QStringLiteral("/.config/Skyvane/Drovak.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Servers]\nGopher=%1\nTrack=%2\n[Viewer]\nProgramName=%3/viewer\n")
                           .arg(qEnvironmentVariable("SKYVANE_GOPHER"), qEnvironmentVariable("SKYVANE_HTTP"), home)
                           .toLocal8Bit());
        settings.close();

        window = std::make_unique<MainWindow>(platform);
        QVERIFY(window->startUp());
        QCOMPARE(QDir::currentPath(), dataFolder);
    }

    void cleanupTestCase()
    {
        if (window)
            window->close();
        window.reset();
    }

    void customImageGoesToTheUsersDataFolder()
    {
        // The first custom report came with the INI file copied at start-up.
        inCustomReports([this] {
            CustomReportsDialog *dialog = customDialog();
            if (!dialog)
                return false;
            dialog->lstLinks()->setCurrentRow(0);
            press(dialog->btnOK());
            return true;
        });
        QCOMPARE(window->customReport().linkType, 2);
        getReport();
        const QString gif = dataFolder + QStringLiteral("/Custom.gif");
        const QByteArray radar = readBytes(qEnvironmentVariable("SKYVANE_RADAR"));
        QVERIFY2(radar.startsWith("GIF89a"), radar.constData()); // read, not "<missing>"
        QCOMPARE(readBytes(gif), radar + "\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(record(home + QStringLiteral("/viewer.log")), (QStringList{dataFolder, gif}), 20000);
        QCOMPARE(prompter.texts(ScriptedPrompter::Box::Critical), QStringList());
    }

    void stormTrackGoesToTheConverterInTheDataFolder()
    {
        choose(3, "Report(4)", QStringLiteral("Track-Data for STORM"));
        window->findChild<QComboBox *>(QStringLiteral("HurricaneName"))->setEditText(QStringLiteral("Opal"));
        window->findChild<QLineEdit *>(QStringLiteral("StormYear"))->setText(QStringLiteral("95"));
        getReport();
        QCOMPARE(readBytes(dataFolder + QStringLiteral("/Opal.dat")), window->paneText() + "\r\n");
        QVERIFY(window->paneText().size() > 100);
        QTRY_COMPARE_WITH_TIMEOUT(record(home + QStringLiteral("/converter.log")),
                                  (QStringList{dataFolder, QStringLiteral("Opal.dat"), QStringLiteral("Opal.'95")}), 20000);
        QCOMPARE(prompter.texts(ScriptedPrompter::Box::Critical), QStringList());
    }

    void addIsKeptInTheUsersIniFile()
    {
        enum { Add, Fill, Close } stage = Add;
        inCustomReports([this, &stage] {
            auto *config = window->findChild<AddEditUrlDialog *>(QStringLiteral("frmConfig"));
            const bool configShown = config && config->isVisible();
            CustomReportsDialog *dialog = customDialog();
            if (stage == Add && dialog) {
                press(dialog->btnAdd());
                stage = Fill;
            } else if (stage == Fill && configShown) {
                config->txtTitle()->setText(QStringLiteral("Added here"));
                config->txtLink()->setText(QStringLiteral("example.net/0/added"));
                press(config->btnOK());
                stage = Close;
            } else if (stage == Close && dialog && !configShown) {
                press(dialog->btnOK());
                return true;
            }
            return false;
        });
        const QByteArray ini = readBytes(iniFile);
        QVERIFY2(ini.contains("Title2=Added here\r\nLink2=example.net/0/added\r\nLinkType2= 1\r\n"), ini.constData());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/usr/bin/Custom.gif")));
    }
};

QTEST_MAIN(TestInstalled)
#include "installed_check.moc"
