#include "DiskFaults.h"
#include "platform/Prompter.h"
#include "transfer/ResultDelivery.h"
#include "transfer/SetupPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace skyvane;

namespace {

// Answers the input box as scripted and remembers what it was shown.
class InputPrompter : public Prompter {
public:
    std::optional<QString> answer;
    QString title, prompt, offered;
    int asked = 0;

    void message(QWidget *, Kind, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> input(QWidget *, const QString &t, const QString &p, const QString &a) override
    {
        ++asked;
        title = t;
        prompt = p;
        offered = a;
        return answer;
    }
};

const QString mspaint = QStringLiteral("C:\\Program Files\\Accessories\\MSPAINT.EXE");

} // namespace

class DeliveryTest : public QObject {
    Q_OBJECT
private slots:
    void trackLines_data();
    void trackLines();
    void writeFailureIsReported();
    void setupPromptText();
    void setupAnswer_data();
    void setupAnswer();
};

void DeliveryTest::trackLines_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("pane");

    QTest::newRow("no final LF") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("final LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR LF lines keep their CR") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\r\nb\r\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("two LFs make an empty line") << QByteArray("\n\n") << QByteArray("\r\n\r\n");
    QTest::newRow("empty lines first and between") << QByteArray("\nab\n\ncde") << QByteArray("\r\nab\r\n\r\ncde\r\n");
    QTest::newRow("lone CR is no line end") << QByteArray("a\rb") << QByteArray("a\rb\r\n");
    QTest::newRow("8-bit and NUL kept") << QByteArray("\x80\0\xff\n", 4) << QByteArray("\x80\0\xff\r\n", 5);
    QTest::newRow("lines longer than a slice") << QByteArray("abcdefg\nhi\njklmnop") << QByteArray("abcdefg\r\nhi\r\njklmnop\r\n");
    QTest::newRow("no LF before a long first line") << QByteArray("abcdefghij\n\n") << QByteArray("abcdefghij\r\n\r\n");
}

void DeliveryTest::trackLines()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, pane);
    QCOMPARE(delivery::trackPaneText(reply), pane);

    // A reply held by no one else, its LFs counted as it came in, becomes
    // the pane text in its own memory.
    QByteArray owned(reply.constData(), reply.size());
    owned.reserve(pane.size());
    const char *memory = owned.constData();
    const QByteArray converted = delivery::trackPaneText(std::move(owned), reply.count('\n'));
    QCOMPARE(converted, pane);
    if (!pane.isEmpty())
        QCOMPARE(static_cast<const void *>(converted.constData()), static_cast<const void *>(memory));

    // Made a few bytes at a time, in the reply's memory all along.
    for (const qsizetype budget : {1, 2, 3, 5}) {
        QByteArray sliced(reply.constData(), reply.size());
        sliced.reserve(pane.size());
        const char *slicedMemory = sliced.constData();
        delivery::TrackConversion conversion(std::move(sliced), reply.count('\n'));
        qsizetype steps = 1;
        while (!conversion.step(budget))
            ++steps;
        QVERIFY(steps <= reply.size() / budget + 1);
        const QByteArray whole = conversion.take();
        QCOMPARE(whole, pane);
        if (!pane.isEmpty())
            QCOMPARE(static_cast<const void *>(whole.constData()), static_cast<const void *>(slicedMemory));
    }
}

void DeliveryTest::writeFailureIsReported()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full here");
    const QString problem = delivery::writeAndClose(full, QByteArray(100000, 'x'));
    QVERIFY2(problem.contains(QStringLiteral("/dev/full")), qPrintable(problem));
    QVERIFY2(problem.endsWith(QStringLiteral(": No space left on device")), qPrintable(problem));
    QVERIFY(!full.isOpen());

    // A file-size limit cuts a real file in a real folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Custom.gif"));
    QVERIFY(test::withFileSizeLimit(4096, [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly)
            && delivery::writeAndClose(file, QByteArray(100000, 'x')).endsWith(QStringLiteral(": File too large"));
    }));
}

void DeliveryTest::setupPromptText()
{
    InputPrompter prompter;
    SetupPrompt::run(prompter, nullptr, QStringLiteral("AUTO"));
    QCOMPARE(prompter.title, QStringLiteral("Skyvane Setup"));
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

    const QString quoted = QStringLiteral(" \"/opt/My Viewer/view\" -x ");
    QTest::newRow("answer kept exactly") << QStringLiteral("AUTO") << std::optional(quoted)
                                         << QStringLiteral("AUTO") << quoted;
    QTest::newRow("cancel keeps setting") << QStringLiteral("xv") << std::optional<QString>()
                                          << QStringLiteral("xv") << QStringLiteral("xv");
    QTest::newRow("empty answer keeps setting") << QStringLiteral("xv") << std::optional(QString())
                                                << QStringLiteral("xv") << QStringLiteral("xv");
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
    QCOMPARE(SetupPrompt::run(prompter, nullptr, viewer), result);
    QCOMPARE(prompter.asked, 1);
    QCOMPARE(prompter.offered, offered);
}

QTEST_GUILESS_MAIN(DeliveryTest)
#include "tst_delivery.moc"
