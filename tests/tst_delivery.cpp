/*
 * Tests the reply-delivery helpers and the Setup prompt without a GUI. It checks that reply bytes
 * become pane text with CR LF line ends, both in one call and in budgeted steps that stay in the
 * reply's own buffer. It checks that a failed write leaves the old file whole, and how a viewer
 * setting splits into a program and its arguments, which is then started for real. The Setup
 * prompt is driven through a scripted prompter that records the title, prompt and default it was
 * given.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "platform/desktop/Launcher.h"
#include "platform/desktop/Prompter.h"
#include "transfer/ResultDelivery.h"
#include "transfer/SetupPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace skyvane;

namespace {

// Answers the input box as scripted and remembers what it was shown.
class InputPrompter : public Prompter {
public:
    // What input() hands back: an empty optional stands for Cancel, a present but empty string for
    // an empty answer, as the setupAnswer rows use them.
    std::optional<QString> answer;
    QString title, prompt, offered;
    // Number of input() calls, so setupAnswer can require that the box was shown exactly once.
    int asked = 0;

    void message(QWidget *, Kind, const QString &, const QString &) override {}
    // Any yes/no question is answered no; these tests only exercise the input box.
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    // Records the title, the prompt and the default text offered (the fourth argument), then
    // returns the scripted answer.
    std::optional<QString> input(QWidget *, const QString &t, const QString &p, const QString &a) override
    {
        ++asked;
        title = t;
        prompt = p;
        offered = a;
        return answer;
    }
};

// The default the Setup prompt offers when the viewer setting is empty, per the last two
// setupAnswer rows.
const QString mspaint = QStringLiteral("C:\\Program Files\\Accessories\\MSPAINT.EXE");

} // namespace

class DeliveryTest : public QObject {
    Q_OBJECT
private slots:
    void trackLines_data();
    void trackLines();
    void writeFailureIsReported();
    void viewerPathWithBlanks_data();
    void viewerPathWithBlanks();
    void setupPromptText();
    void setupAnswer_data();
    void setupAnswer();
};

// Each row pairs reply bytes with the expected pane: every LF becomes CR LF, and a last line
// without an LF gets one, so "a\nb" and "a\nb\n" give the same pane.
void DeliveryTest::trackLines_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("pane");

    QTest::newRow("no final LF") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("final LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    // An LF is replaced without looking at what precedes it, so a CR before it stays and "a\r\n"
    // becomes "a\r\r\n".
    QTest::newRow("CR LF lines keep their CR") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\r\nb\r\r\n");
    // An empty reply gives an empty pane, with no CR LF added.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("two LFs make an empty line") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    QTest::newRow("empty lines first and between") << QByteArray("\nab\n\ncde") << QByteArray("\r\nab\r\n\r\ncde\r\n");
    // Only LF ends a line; "a\rb" is one line and gets a single CR LF at its end.
    QTest::newRow("lone CR is no line end") << QByteArray("a\rb") << QByteArray("a\rb\r\n");
    // The explicit sizes are needed because the literals hold a NUL, where a size-less constructor
    // would stop.
    QTest::newRow("8-bit and NUL kept") << QByteArray("\x80\0\xff\n", 4) << QByteArray("\x80\0\xff\r\n", 5);
    // The 7-byte lines are longer than the largest budget of 5 used below, so some steps end
    // inside a line.
    QTest::newRow("lines longer than a slice") << QByteArray("abcdefg\nhi\njklmnop") << QByteArray("abcdefg\r\nhi\r\njklmnop\r\n");
    // The first 10 bytes hold no LF, so the early steps of every budget find no line end at all.
    QTest::newRow("no LF before a long first line") << QByteArray("abcdefghij\n\n") << QByteArray("abcdefghij\r\n\r\n");
}

void DeliveryTest::trackLines()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, pane);
    // The plain overload on a shared reply, which has to produce its result in other memory.
    QCOMPARE(delivery::trackPaneText(reply), pane);

    // A reply held by no one else, its LFs counted as it came in, becomes
    // the pane text in its own memory.
    QByteArray owned(reply.constData(), reply.size());
    // Capacity for the whole pane up front, so the conversion can grow the text in place; the
    // pointer check below fails if it reallocates.
    owned.reserve(pane.size());
    const char *memory = owned.constData();
    // The LF count is supplied, as counted while the reply came in; "a\nb" gives 1, so the pane
    // needs two more bytes for the added CRs plus two for the final CR LF.
    const QByteArray converted = delivery::trackPaneText(std::move(owned), reply.count('\n'));
    QCOMPARE(converted, pane);
    // An empty pane has no buffer worth comparing, so the address is only checked when there is
    // text.
    if (!pane.isEmpty())
        QCOMPARE(static_cast<const void *>(converted.constData()), static_cast<const void *>(memory));

    // Made a few bytes at a time, in the reply's memory all along.
    for (const qsizetype budget : {1, 2, 3, 5}) {
        // A fresh deep copy for each budget, because the buffer is moved into the conversion.
        QByteArray sliced(reply.constData(), reply.size());
        sliced.reserve(pane.size());
        const char *slicedMemory = sliced.constData();
        delivery::TrackConversion conversion(std::move(sliced), reply.count('\n'));
        // Starts at 1 because the final step() call, the one that returns true, also counts.
        qsizetype steps = 1;
        while (!conversion.step(budget))
            ++steps;
        // The steps are bounded by the reply length: for "abcdefg\nhi\njklmnop", 18 bytes with a
        // budget of 5, at most 18 / 5 + 1 = 4 steps; an empty reply must finish in one.
        QVERIFY(steps <= reply.size() / budget + 1);
        // take() hands out the finished text, which has to still sit in the memory captured before
        // the move.
        const QByteArray whole = conversion.take();
        QCOMPARE(whole, pane);
        if (!pane.isEmpty())
            QCOMPARE(static_cast<const void *>(whole.constData()), static_cast<const void *>(slicedMemory));
    }
}

void DeliveryTest::writeFailureIsReported()
{
    // A file-size limit cuts the write short: the old file stays whole, and
    // nothing of the new one is left beside it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Custom.gif"));
    QVERIFY(test::writeBytes(path, "old image"));
    // The 100000-byte write runs into the 4096-byte limit, and writeWhole must return a message
    // naming the path and the system error; the lambda's comparison is what the limit helper
    // reports.
    QVERIFY(test::withFileSizeLimit(4096, [&] {
        return delivery::writeWhole(path, QByteArray(100000, 'x'))
            == QStringLiteral("cannot write %1: File too large").arg(path);
    }));
    QCOMPARE(test::readBytes(path), QByteArray("old image"));
    // Hidden files are listed too, so a leftover temporary file beside Custom.gif would also make
    // this fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Custom.gif"});

    // An empty string means success, and the text is stored with a CR LF appended, so "new" reads
    // back as "new\r\n".
    QCOMPARE(delivery::writeWhole(path, "new"), QString());
    QCOMPARE(test::readBytes(path), QByteArray("new\r\n"));
}

void DeliveryTest::viewerPathWithBlanks_data()
{
    // A folder name with a blank, so that splitting at blanks and keeping a path whole give
    // different programs.
    QTest::addColumn<QString>("setting"); // "%1": the folder of the script "my viewer/view.sh"
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // the image follows

    // The unquoted path is kept whole only because the file it names is executable; the row marked
    // false below splits the same setting at its first blank.
    QTest::newRow("unquoted path of a program") << "%1/my viewer/view.sh" << true << "%1/my viewer/view.sh"
                                                << QStringList();
    QTest::newRow("quoted path of a program") << "\"%1/my viewer/view.sh\"" << true << "%1/my viewer/view.sh"
                                              << QStringList();
    // Quotes keep the path whole, and whatever follows the closing quote becomes arguments ahead
    // of the image.
    QTest::newRow("quoted path and an option") << "\"%1/my viewer/view.sh\" -full" << true
                                               << "%1/my viewer/view.sh" << QStringList{"-full"};
    QTest::newRow("path of a file that is no program is split") << "%1/my viewer/view.sh" << false << "%1/my"
                                                                 << QStringList{"viewer/view.sh"};
    // A setting that names no existing file is split at blanks into a program and its options.
    QTest::newRow("command with an option") << "xv -root" << true << "xv" << QStringList{"-root"};
}

// The Setup prompt offers a path with blanks, unquoted: when the whole
// setting names a program, that program is started, blanks and all.
void DeliveryTest::viewerPathWithBlanks()
{
    QFETCH(QString, setting);
    QFETCH(bool, executable);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    // The blank in "my viewer" is what these rows test.
    const QString folder = dir.filePath(QStringLiteral("my viewer"));
    QVERIFY(QDir().mkpath(folder));
    const QString script = QDir(folder).filePath(QStringLiteral("view.sh"));
    const QString seen = dir.filePath(QStringLiteral("seen"));
    // The script prints each argument on its own line into seen.part and then renames it to seen,
    // so the poll below never reads a half-written file.
    QVERIFY(test::writeBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(seen) + ".part\" && mv \""
                                         + QFile::encodeName(seen) + ".part\" \"" + QFile::encodeName(seen) + "\"\n"));
    // Only rows marked executable get the owner-execute bit; the others leave the script as a
    // plain file.
    if (executable)
        QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));

    const QString image = dir.filePath(QStringLiteral("Custom.gif"));
    // %1 is filled with the temporary folder before the setting is split.
    const auto command = delivery::viewerCommand(setting.arg(dir.path()), image);
    QVERIFY(command);
    QCOMPARE(command->program, program.arg(dir.path()));
    // The image is appended to the fetched list in place, so from here on it is part of the
    // arguments used below.
    QCOMPARE(command->arguments, arguments << image);

    // Started for real, the script gets the image as its one argument.
    if (command->program == script) {
        // Reached only when the whole setting resolved to the script, that is, in the executable
        // rows whose program is the script.
        DesktopLauncher launcher;
        // An empty string from startProgram means the launch succeeded.
        QCOMPARE(launcher.startProgram(command->program, command->arguments, dir.path()), QString());
        // The script runs on its own, so its output file is polled for.
        QTRY_VERIFY(QFileInfo::exists(seen));
        // printf puts a newline after each argument, so an empty string is appended before joining
        // to get the final newline; with no options this is the image path followed by "\n".
        QCOMPARE(test::readBytes(seen), (QStringList{arguments} << QString()).join(u'\n').toLocal8Bit());
    }
}

void DeliveryTest::setupPromptText()
{
    InputPrompter prompter;
    // Only the text shown is checked here; the scripted answer is left empty, as for Cancel.
    SetupPrompt::run(prompter, nullptr, QStringLiteral("AUTO"));
    QCOMPARE(prompter.title, QStringLiteral("Skyvane Setup"));
    // The line breaks are compared exactly as given, "\r\n" in one place and "\n\r" in the two
    // others.
    QCOMPARE(prompter.prompt,
             QStringLiteral("If you can double click on a .gif file in Explorer and view it, enter the word "
                            "\"AUTO\" without the quotes, and this program should view gifs ok.  If not, \r\n"
                            "Enter the fully qualified path to your gif viewer.\n\r"
                            "If you are using what came with WIN95, you would enter (including the quotes):\n\r"
                            "\"C:\\Program Files\\Accessories\\MSPAINT.EXE\""));
}

void DeliveryTest::setupAnswer_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("result");

    // Leading and trailing blanks and the quotes must survive: a present answer is returned as
    // typed, without trimming.
    const QString quoted = QStringLiteral(" \"/opt/My Viewer/view\" -x ");
    QTest::newRow("answer kept exactly") << QStringLiteral("AUTO") << std::optional(quoted)
                                         << QStringLiteral("AUTO") << quoted;
    // Cancel keeps the current setting, and the current setting is what the box offered.
    QTest::newRow("cancel keeps setting") << QStringLiteral("xv") << std::optional<QString>()
                                          << QStringLiteral("xv") << QStringLiteral("xv");
    QTest::newRow("empty answer keeps setting") << QStringLiteral("xv") << std::optional(QString())
                                                << QStringLiteral("xv") << QStringLiteral("xv");
    // With no setting, the MSPAINT path is offered and becomes the result on Cancel or on an empty
    // answer.
    QTest::newRow("empty setting, cancel") << QString() << std::optional<QString>() << mspaint << mspaint;
    QTest::newRow("empty setting, empty answer") << QString() << std::optional(QString()) << mspaint << mspaint;
}

void DeliveryTest::setupAnswer()
{
    QFETCH(QString, viewer);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, offered);
    QFETCH(QString, result);

    InputPrompter prompter;
    prompter.answer = answer;
    // run returns the setting to keep, whichever way the box was answered.
    QCOMPARE(SetupPrompt::run(prompter, nullptr, viewer), result);
    QCOMPARE(prompter.asked, 1);
    QCOMPARE(prompter.offered, offered);
}

// No GUI application object is needed: the scripted prompter takes a null parent and never opens a
// window.
QTEST_GUILESS_MAIN(DeliveryTest)
#include "tst_delivery.moc"
