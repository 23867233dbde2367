#include "Capability.h"
#include "app/Fonts.h"
#include "platform/TextPrinter.h"
#include "platform/print/TextPrint.h"

#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace skyvane;

namespace {

// Runs a poppler tool on a file and answers its standard output.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The font names of a PDF file, without the subset prefix ("ABCDEF+").
QStringList pdfFonts(const QString &path)
{
    QStringList names;
    const QStringList lines = popplerOutput(QStringLiteral("pdffonts"), {path}).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names.append(name.section(u'+', -1));
    }
    return names;
}

QString pdfTitle(const QString &path)
{
    const QStringList lines = popplerOutput(QStringLiteral("pdfinfo"), {path}).split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    }
    return {};
}

// The text lines of a PDF file, blanks folded (pdftotext spaces columns as it
// likes): a page number or any other addition shows as a line of its own.
QStringList pdfLines(const QString &path)
{
    QStringList lines;
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (QString line : text.split(u'\n')) {
        while (line.endsWith(u' ') || line.endsWith(u'\f'))
            line.chop(1);
        line = line.remove(u'\f').simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

class TestTextPrinter : public QObject {
    Q_OBJECT
private slots:
    void documentIsNamedAfterTheHeaderLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("CR LF") << QByteArray("Tornado Warnings\r\nbody\r\n") << QStringLiteral("Tornado Warnings");
        QTest::newRow("lone LF") << QByteArray("Key West\nbody") << QStringLiteral("Key West");
        QTest::newRow("lone CR") << QByteArray("Key West\rbody") << QStringLiteral("Key West");
        QTest::newRow("Latin-1") << QByteArray("M\xe9t\xe9o \xb5\r\n") << QStringLiteral("Météo µ");
        QTest::newRow("no line end") << QByteArray("Only") << QStringLiteral("Only");
        QTest::newRow("no header") << QByteArray("\r\nbody") << QCoreApplication::applicationName();
    }
    void documentIsNamedAfterTheHeaderLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QCOMPARE(documentName(text), name);
    }

    // A track table printed as the printer module prints it, into a PDF file:
    // only the pane's fixed-pitch face, the document titled after the header
    // line, the text as the pane shows it and nothing else on the page.
    void printsThePaneTextInThePaneFont()
    {
        SKYVANE_REQUIRE_CAPABILITY(!QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty(),
                                   "pdffonts (poppler-utils) is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const QByteArray text = "Hurricane Andr\xe9 track\r\n"
                                "ADV  LAT    LON     TIME     WIND  PR  STAT\r\n"
                                "  1  25.80  -80.30  08/24/00Z  125  922 HURRICANE-4\n"
                                "  2  26.20  -82.10  08/24/06Z  110  950 HURRICANE-3\r"
                                "Temp\xe9rature 25\xb0""C \xb5\r\n";

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const QFont font = outputFont();
        QCOMPARE(printText(printer, text, font), QString());

        const QString face = QFontInfo(font).family().remove(u' ');
        const QStringList fonts = pdfFonts(path);
        QVERIFY2(!fonts.isEmpty(), "pdffonts read no fonts");
        for (const QString &name : fonts)
            QVERIFY2(name.startsWith(face), qPrintable(name + QStringLiteral(" is not ") + face));
        QCOMPARE(pdfTitle(path), QStringLiteral("Hurricane André track"));

        QStringList expected;
        for (const QString &line : QString::fromLatin1(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            expected.append(line.simplified());
        expected.removeAll(QString());
        QCOMPARE(pdfLines(path), expected);
    }

    // With no printer installed the module says so, and a missing module is a
    // failure, never a quiet success.
    void systemPrinterReportsWhatKeptItFromPrinting()
    {
        SystemPrinter missing(QStringLiteral("/nonexistent/skyvane-print.so"), outputFont());
        QCOMPARE(missing.print("text\r\n"), QStringLiteral("Print support is missing: reinstall the skyvane package"));

        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a printer is installed here");
        SystemPrinter printer(QStringLiteral(SKYVANE_PRINT_MODULE), outputFont());
        QCOMPARE(printer.print("text\r\n"), QStringLiteral("No printer is installed"));
    }
};

QTEST_MAIN(TestTextPrinter)
#include "tst_textprinter.moc"
