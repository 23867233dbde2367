#include "app/OutputPane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QScreen>
#include <QTemporaryDir>
#include <unistd.h>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace skyvane;

namespace {

// The lines a text document makes of the bytes, which the pane shows the
// same way (CR LF, lone CR and lone LF each end a line).
QList<QByteArray> documentLines(const QByteArray &bytes)
{
    QTextDocument document;
    document.setPlainText(QString::fromLatin1(bytes));
    QList<QByteArray> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text().toLatin1();
    return lines;
}

QList<QByteArray> paneLines(const PaneText &text)
{
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        lines << QByteArray(text.lineBytes(i));
    return lines;
}

// Lines of 40 characters, numbered so that each is told from the others.
QByteArray paddedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i).rightJustified(40, '.') + "\r\n";
    return text;
}

// Report words in one line, a tab after every eleventh.
QByteArray words(qsizetype size)
{
    static const char *const list[] = {"HURRICANE", "WARNING", "IN", "EFFECT", "FOR", "THE", "FLORIDA", "KEYS",
                                       "A", "NATIONAL", "WEATHER", "SERVICE", "ISSUED", "AT", "5", "PM"};
    QByteArray text;
    text.reserve(size + 16);
    for (int i = 0; text.size() < size; ++i)
        text.append(list[(i * 7) % 16]).append(i % 11 == 0 ? '\t' : ' ');
    return text.left(size);
}

// The columns of pixels that hold ink in the part `area` of the image, as
// runs [left, right).
QList<std::pair<int, int>> inkRuns(const QImage &image, const QRect &area)
{
    const int top = area.top();
    const int bottom = area.bottom() + 1;
    QList<std::pair<int, int>> runs;
    for (int x = std::max(0, area.left()); x <= std::min(area.right(), image.width() - 1); ++x) {
        bool ink = false;
        for (int y = std::max(0, top); y < std::min(bottom, image.height()) && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (!runs.isEmpty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.append({x, x + 1});
    }
    return runs;
}

// The bytes of memory the process holds in RAM.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    return text;
}

} // namespace

class TestOutputPane : public QObject {
    Q_OBJECT

    std::unique_ptr<OutputPane> pane;

    OutputPane &show(const QByteArray &text)
    {
        pane = std::make_unique<OutputPane>();
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
        pane->setFont(font);
        pane->resize(400, 300);
        pane->setText(text);
        pane->show();
        pane->setFocus();
        QCoreApplication::processEvents();
        return *pane;
    }

    // Columns of one row of the pane shown: it wraps at its width.
    static int columns(const OutputPane &shown)
    {
        const int width = shown.viewport()->width() - 8;
        return int(width / QFontMetricsF(shown.font()).horizontalAdvance(QLatin1Char('0')));
    }

private slots:
    void linesAreThoseShownBefore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no line end") << QByteArray("one line");
        QTest::newRow("CR LF") << QByteArray("Tornado Warnings\r\nfirst\r\nsecond");
        QTest::newRow("ends in CR LF") << QByteArray("header\r\n");
        QTest::newRow("lone LF") << QByteArray("a\nb\n\nc");
        QTest::newRow("lone CR") << QByteArray("a\rb\r\rc\r");
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb");
        QTest::newRow("LF CR") << QByteArray("a\n\rb");
        QTest::newRow("8-bit bytes") << QByteArray("caf\xe9\xa0\xff\x01 \x80\r\n\xb0" "F", 13);
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n");
    }
    void linesAreThoseShownBefore()
    {
        QFETCH(QByteArray, bytes);
        const QList<QByteArray> expected = documentLines(bytes);

        PaneText whole;
        whole.setText(bytes);
        whole.indexAll();
        QCOMPARE(paneLines(whole), expected);

        // Indexed a byte at a time, and given in two pieces at every split.
        for (qsizetype split = 0; split <= bytes.size(); ++split) {
            PaneText pieces;
            pieces.setText(bytes.left(split));
            while (!pieces.indexSome(1)) {
            }
            pieces.append(bytes.mid(split));
            while (!pieces.indexSome(1)) {
            }
            QCOMPARE(paneLines(pieces), expected);
            QCOMPARE(pieces.bytes(), bytes);
            for (qsizetype offset = 0; offset <= bytes.size(); ++offset) {
                const qsizetype line = pieces.lineAt(offset);
                QVERIFY(pieces.lineStart(line) <= offset);
                QVERIFY(offset <= pieces.lineNext(line) || line == pieces.lineCount() - 1);
            }
        }
    }

    void caretComesAfterTheFirstCharacterWithNothingSelected()
    {
        OutputPane &p = show(numberedLines(500));
        p.select(40, 80);
        p.verticalScrollBar()->setValue(200);
        p.placeCaretAfterFirstCharacter();
        QCOMPARE(p.caretPosition(), 1);
        QVERIFY(p.selectedBytes().isEmpty());
        QCOMPARE(p.topRow(), 0);

        // A pane that starts with a line end: the caret passes the whole pair.
        p.setText("\r\nreply");
        p.placeCaretAfterFirstCharacter();
        QCOMPARE(p.caretPosition(), 2);
    }

    void keyboardSelectionCopiesTheBytes()
    {
        const QByteArray bytes("Hurricane\r\n\xe9t\xe9 \xa0x\rlone\nend");
        OutputPane &p = show(bytes);
        QTest::keyClick(&p, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.selectedBytes(), bytes);
        QTest::keyClick(&p, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toLatin1(), bytes);

        // Right passes a CR LF pair as one; Shift+Down selects a row.
        p.setCaret(9);
        QTest::keyClick(&p, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(p.caretPosition(), 11);
        QCOMPARE(p.selectedBytes(), QByteArray("\r\n"));
        QTest::keyClick(&p, Qt::Key_Left);
        QCOMPARE(p.caretPosition(), 9);
        p.setCaret(0);
        QTest::keyClick(&p, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(p.selectedBytes(), QByteArray("Hurricane\r\n"));
        QTest::keyClick(&p, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(p.selectedBytes(), bytes.left(17));
    }

    // Ctrl+Left and Ctrl+Right go by words (runs of characters other than
    // blanks and line ends), across line ends; a reader speaks the word reached.
    void controlArrowsMoveByWords()
    {
        const QByteArray bytes("Tornado  warning\r\n\tnext, line\rend");
        OutputPane &p = show(bytes);
        p.setCaret(0);
        QList<qsizetype> stops;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(&p, Qt::Key_Right, Qt::ControlModifier);
            stops << p.caretPosition();
        }
        QCOMPARE(stops, (QList<qsizetype>{9, 19, 25, 30, 33, 33}));
        stops.clear();
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(&p, Qt::Key_Left, Qt::ControlModifier);
            stops << p.caretPosition();
        }
        QCOMPARE(stops, (QList<qsizetype>{30, 25, 19, 9, 0, 0}));

        p.setCaret(11);
        QTest::keyClick(&p, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(p.caretPosition(), 9);
        int start = 0;
        int end = 0;
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&p)->textInterface();
        QCOMPARE(text->textAtOffset(int(p.caretPosition()), QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("warning"));
        QTest::keyClick(&p, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.selectedBytes(), QByteArray("warning\r\n\t"));
    }

    void mouseSelectsBetweenPressAndRelease()
    {
        OutputPane &p = show("first line\r\nsecond line\r\n");
        const QRect from = p.characterRect(2);
        const QRect to = p.characterRect(12 + 6);
        QVERIFY(!from.isNull() && !to.isNull());
        QWidget *area = p.viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, area->mapFrom(&p, from.topLeft() + QPoint(1, 2)));
        const QPoint target = area->mapFrom(&p, to.topLeft() + QPoint(1, 2));
        QMouseEvent move(QEvent::MouseMove, target, area->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, target);
        QCOMPARE(p.selectedBytes(), QByteArray("rst line\r\nsecond"));
    }

    // A word longer than a row is broken where the row is full.
    void longLinesWrapAtThePaneWidth()
    {
        OutputPane &p = show("");
        const int cols = columns(p);
        QVERIFY(cols > 10);
        const QByteArray longLine(3 * cols + 5, 'w');
        p.setText("top\r\n" + longLine + "\r\nbottom");
        // The long line takes four rows, so "bottom" is on the sixth.
        const int rowHeight = p.characterRect(0).height();
        QCOMPARE(p.characterRect(5 + longLine.size() + 2).top(), p.characterRect(0).top() + 5 * rowHeight);
        p.setCaret(5 + 2);
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(p.caretPosition(), 5 + cols + 2);
        QTest::keyClick(&p, Qt::Key_End);
        QCOMPARE(p.caretPosition(), 5 + 2 * cols - 1);
        p.resize(800, 300);
        QCoreApplication::sendPostedEvents();
        const int wider = columns(p);
        QCOMPARE(p.characterRect(5 + longLine.size() + 2).top(),
                 p.characterRect(0).top() + (1 + (longLine.size() + wider - 1) / wider) * rowHeight);
    }

    // Rows end after a blank, never inside a word that fits on a row, at
    // any width; the blanks stay in the text a reader and a copy get.
    void linesWrapBetweenWords_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {213, 300, 333, 411, 523, 640})
            QTest::addRow("%d pixels", width) << width;
    }
    void linesWrapBetweenWords()
    {
        QFETCH(int, width);
        const QByteArray bytes = "HURRICANE OPAL ADVISORY NUMBER 14 ISSUED BY THE NATIONAL WEATHER SERVICE MIAMI "
                                 "FL 11 AM EDT SUN OCT 01 1995 ...GALE WARNINGS FOR NATIONAL WATERS...  SMALL CRAFT "
                                 "SHOULD REMAIN IN PORT.\tTHE CENTER OF TROPICAL STORM OPAL WAS LOCATED NEAR "
                                 "LATITUDE 22.1 NORTH LONGITUDE 91.5 WEST\r\nREPEATING THE 11 AM POSITION\r\n";
        OutputPane &p = show(bytes);
        p.resize(width, 600);
        QCoreApplication::sendPostedEvents();
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&p)->textInterface();
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        QByteArray read;
        int rows = 0;
        for (int start = 0, end = 0; start < bytes.size(); start = end, ++rows) {
            const QByteArray row = text->textAtOffset(start, QAccessible::LineBoundary, &start, &end).toLatin1();
            QCOMPARE(start, int(read.size()));
            read += row;
            if (row.endsWith('\n') || end >= bytes.size())
                continue;
            QVERIFY2(isBlank(row.back()) && !isBlank(bytes[end]), row.constData());
        }
        QCOMPARE(read, bytes);
        QVERIFY(rows > 3);
    }

    void scrollingReachesTheLastLine()
    {
        const QByteArray text = numberedLines(20000) + "the end";
        OutputPane &p = show(text);
        QCOMPARE(p.topRow(), 0);
        QTest::keyClick(&p, Qt::Key_PageDown);
        QCOMPARE(p.topRow(), p.visibleRows());
        QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(p.caretPosition(), text.size());
        QCOMPARE(p.verticalScrollBar()->value(), p.verticalScrollBar()->maximum());
        QVERIFY(!p.characterRect(text.size() - 7).isNull()); // "the end" is on screen
        QCOMPARE(p.content().lineBytes(p.topLine() + p.visibleRows() - 1), QByteArray("the end"));
        QTest::keyClick(&p, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(p.topRow(), 0);

        // The wheel and the scroll bar move the view, not the caret.
        QWheelEvent wheel(QPointF(10, 10), p.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.viewport(), &wheel);
        QCOMPARE(p.topRow(), QApplication::wheelScrollLines());
        p.verticalScrollBar()->setValue(1000);
        QCOMPARE(p.content().lineBytes(p.topLine()), QByteArray("line 1000"));
        QCOMPARE(p.caretPosition(), 0);
    }

    // A new text takes the old one's place at once; the old one's memory
    // goes back in steps between the window's other work.
    void aNewTextGivesTheOldOnesMemoryBackInSteps()
    {
        OutputPane &p = show("Big Report\r\n");
        p.appendText(QByteArray(256 << 20, 'x'));
        const qint64 before = residentBytes();
        p.setText("Next Report\r\n");
        QCOMPARE(p.text(), QByteArray("Next Report\r\n"));
        QVERIFY(before - residentBytes() < 64 << 20);
        QTRY_VERIFY(before - residentBytes() > 200 << 20);
    }

    void largeTextIsIndexedInStepsAndAppendedWhole()
    {
        const QByteArray header("Big Report\r\n");
        const QByteArray reply = numberedLines(1500000); // about 20 MB
        OutputPane &p = show(header);
        p.appendText(reply);
        // The first screen is there at once; the rest follows from the event loop.
        QCOMPARE(p.content().lineBytes(1), QByteArray("line 0"));
        QVERIFY(!p.content().indexed());
        QTRY_VERIFY(p.content().indexed());
        // Rows are laid out in steps of their own, which may end a few turns later.
        QTRY_VERIFY(p.laidOut());
        QCOMPARE(p.content().lineCount(), 1500000 + 2);
        QCOMPARE(p.verticalScrollBar()->maximum(), 1500000 + 2 - p.visibleRows());
        QCOMPARE(p.text(), header + reply);
        QCOMPARE(p.size(), header.size() + reply.size());
    }

    // A new width lays the lines out again: those on screen at once, with
    // the top line kept on top, the rest in steps from the event loop.
    void largeTextIsLaidOutAgainInSteps()
    {
        const int lines = 300000;
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += QByteArray::number(i).rightJustified(40, '.') + "\r\n";
        OutputPane &p = show(text);
        p.finishIndex();
        QVERIFY(p.laidOut());
        QVERIFY(columns(p) >= 40);
        p.verticalScrollBar()->setValue(1000);

        p.resize(200, 300);
        QCoreApplication::sendPostedEvents();
        const int rowsPerLine = (40 + columns(p) - 1) / columns(p);
        QVERIFY(rowsPerLine > 1);
        QCOMPARE(p.topLine(), 1000);
        QCOMPARE(p.topRow(), 1000 * rowsPerLine);
        QCOMPARE(p.content().lineBytes(p.topLine()), QByteArray::number(1000).rightJustified(40, '.'));
        QVERIFY(!p.laidOut());
        QTRY_VERIFY(p.laidOut());
        // Every line's rows, and the empty last line's.
        QCOMPARE(p.verticalScrollBar()->maximum(), lines * rowsPerLine + 1 - p.visibleRows());
        QCOMPARE(p.topLine(), 1000);
    }

    // Deep in a long text (far beyond what is laid out at once), a new width
    // or font keeps the caret's line on screen; the lines above follow in steps.
    void resizeDeepKeepsTheCaretLineOnScreen()
    {
        const int lines = 400000;
        OutputPane &p = show(paddedLines(lines));
        p.finishIndex();
        const qsizetype line = 300000;
        const qsizetype caret = p.content().lineStart(line) + 10;
        p.setCaret(caret);
        QVERIFY(!p.characterRect(caret).isNull());

        p.resize(200, 300);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!p.laidOut());
        const int rowsPerLine = (40 + columns(p) - 1) / columns(p);
        QVERIFY(rowsPerLine > 1);
        const QRect at = p.characterRect(caret);
        QVERIFY(!at.isNull());
        // The rows around it are those of the new width.
        p.showRange(p.content().lineStart(line), p.content().lineStart(line + 1) + 1);
        const QRect next = p.characterRect(p.content().lineStart(line + 1));
        QVERIFY(!next.isNull());
        QCOMPARE(next.top() - p.characterRect(p.content().lineStart(line)).top(), rowsPerLine * at.height());
        QTRY_VERIFY(p.laidOut());
        QVERIFY(!p.characterRect(caret).isNull());
        QCOMPARE(p.verticalScrollBar()->maximum(), lines * rowsPerLine + 1 - p.visibleRows());

        QFont bigger = p.font();
        bigger.setPointSize(bigger.pointSize() * 2);
        p.setFont(bigger);
        QVERIFY(!p.characterRect(caret).isNull());
        QTRY_VERIFY(p.laidOut());
        QVERIFY(!p.characterRect(caret).isNull());
    }

    // At the end, a narrower pane still shows the last line and the caret.
    void narrowingAtTheEndKeepsTheLastLineAndTheCaret_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << 50;
        QTest::newRow("long") << 400000;
    }
    void narrowingAtTheEndKeepsTheLastLineAndTheCaret()
    {
        QFETCH(int, lines);
        const QByteArray text = paddedLines(lines) + "the end";
        OutputPane &p = show(text);
        QTRY_VERIFY(p.laidOut());
        QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
        for (const int width : {300, 200, 150}) {
            p.resize(width, 300);
            QCoreApplication::sendPostedEvents();
            QVERIFY(!p.characterRect(text.size()).isNull());
            QVERIFY(!p.characterRect(text.size() - 7).isNull());
            QTRY_VERIFY(p.laidOut());
            QVERIFY(!p.characterRect(text.size()).isNull());
            QCOMPARE(p.verticalScrollBar()->value(), p.verticalScrollBar()->maximum());
        }
        p.resize(400, 300); // and wider again
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(p.laidOut());
        QVERIFY(!p.characterRect(text.size()).isNull());
        QCOMPARE(p.content().lineBytes(p.topLine() + p.visibleRows() - 1), QByteArray("the end"));
    }

    // Ctrl+End right after a large text has come shows its end before the
    // index reaches it; the index goes on in steps, and a new text starts
    // at its top.
    void controlEndRightAfterALargeTextShowsTheEnd()
    {
        const QByteArray reply = paddedLines(500000) + "the end"; // about 20 MB
        OutputPane &p = show("Big Report\r\n");
        p.appendText(reply);
        QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!p.content().indexed());
        const qsizetype end = p.size();
        QCOMPARE(p.caretPosition(), end);
        QVERIFY(!p.characterRect(end).isNull());
        QVERIFY(!p.characterRect(end - 7).isNull());
        QCOMPARE(p.characterRect(end - 9).top(), p.characterRect(end).top() - p.characterRect(end).height());
        // A screen reader reads the caret's row.
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&p)->textInterface();
        int start = 0;
        int stop = 0;
        QCOMPARE(text->textAtOffset(int(end), QAccessible::LineBoundary, &start, &stop), QStringLiteral("the end"));
        QCOMPARE(text->textAtOffset(int(end) - 12, QAccessible::LineBoundary, &start, &stop),
                 QString::fromLatin1(QByteArray::number(499999).rightJustified(40, '.') + "\r\n"));
        // Up moves a line up at once, without waiting for the index.
        QTest::keyClick(&p, Qt::Key_Up);
        QCOMPARE(p.caretPosition(), end - 42);
        QVERIFY(!p.content().indexed());
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(p.caretPosition(), end);

        QTRY_VERIFY(p.laidOut());
        QVERIFY(!p.characterRect(end).isNull());
        QCOMPARE(p.verticalScrollBar()->value(), p.verticalScrollBar()->maximum());
        QCOMPARE(p.content().lineBytes(p.topLine() + p.visibleRows() - 1), QByteArray("the end"));
        QTest::keyClick(&p, Qt::Key_Up);
        QCOMPARE(p.caretPosition(), end - 42); // the same column, a line up

        p.setText("Next Report\r\n" + reply);
        QCOMPARE(p.topRow(), 0);
        QCOMPARE(p.topLine(), 0);
        QVERIFY(!p.characterRect(0).isNull());
        QTRY_VERIFY(p.laidOut());
        QCOMPARE(p.topRow(), 0);
    }

    void screenReadersReadTextLinesCaretAndSelection()
    {
        const QByteArray bytes("Severe\r\nTornado \xe9 Warning\nlast");
        OutputPane &p = show(bytes);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&p);
        QVERIFY(accessible);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly);
        QCOMPARE(text->characterCount(), bytes.size());
        QCOMPARE(text->text(0, text->characterCount()), QString::fromLatin1(bytes));

        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end),
                 QString::fromLatin1("Tornado \xe9 Warning\n"));
        QCOMPARE(start, 8);
        QCOMPARE(end, 26);
        QCOMPARE(text->textAtOffset(6, QAccessible::LineBoundary, &start, &end), QStringLiteral("Severe\r\n"));
        QCOMPARE(text->textAfterOffset(12, QAccessible::LineBoundary, &start, &end), QStringLiteral("last"));
        QCOMPARE(text->textBeforeOffset(12, QAccessible::LineBoundary, &start, &end), QStringLiteral("Severe\r\n"));
        QCOMPARE(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("Tornado"));

        // The text is one run without attributes: a reader that joins a
        // line's runs to speak it gets the whole line.
        for (const int offset : {0, 12, int(bytes.size()) - 1, int(bytes.size())}) {
            QCOMPARE(text->attributes(offset, &start, &end), QString());
            QCOMPARE(start, 0);
            QCOMPARE(end, bytes.size());
        }

        p.placeCaretAfterFirstCharacter();
        QCOMPARE(text->cursorPosition(), 1);
        QCOMPARE(text->selectionCount(), 0);
        text->setSelection(0, 8, 15);
        QCOMPARE(p.selectedBytes(), QByteArray("Tornado"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(start, 8);
        QCOMPARE(end, 15);
        text->setCursorPosition(27);
        QCOMPARE(p.caretPosition(), 27);
        QVERIFY(p.selectedBytes().isEmpty());
        QCOMPARE(text->offsetAtPoint(p.mapToGlobal(p.characterRect(10).center())), 10);
    }

    // A repaint costs the rows on screen, whatever the length of their line
    // and whatever tabs it holds.
    void repaintCostsTheRowsOnScreen_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("1 MB line, a tab at its start") << "\t" + words(1 << 20) << false;
        QTest::newRow("1 MB line, a tab at its end") << QByteArray(1 << 20, 'x') + "\t" << false;
        QTest::newRow("1 MB line, tabs in it, at its end") << words(1 << 20) << true;
        QTest::newRow("16 MB line, tabs in it, at its end") << words(16 << 20) << true;
    }
    void repaintCostsTheRowsOnScreen()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, atEnd);
        OutputPane &p = show(text);
        if (atEnd)
            QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!p.characterRect(p.caretPosition()).isNull());
        const qint64 before = p.layout().visited();
        p.viewport()->repaint();
        const qint64 visited = p.layout().visited() - before;
        QVERIFY2(visited <= 64 * 1024, qPrintable(QStringLiteral("%1 bytes looked at").arg(visited)));
    }

    // The end of a line of megabytes is shown at once, as the steps lay it
    // out later: the rows on screen do not move when they get there.
    void theEndOfALongLineIsShownAtOnce()
    {
        const QByteArray line = words(16 << 20);
        OutputPane &p = show("Long\r\n");
        p.appendText(line);
        const qint64 before = p.layout().visited();
        QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
        QVERIFY2(p.layout().visited() - before <= 1024 * 1024, qPrintable(QString::number(p.layout().visited() - before)));
        QVERIFY(!p.laidOut());
        const qsizetype end = p.size();
        const QRect caret = p.characterRect(end);
        QVERIFY(!caret.isNull());
        qsizetype rowStart = 0;
        qsizetype rowEnd = 0;
        p.rowSpan(end, &rowStart, &rowEnd);
        QCOMPARE(rowEnd, end);
        QTest::keyClick(&p, Qt::Key_Up);
        const qsizetype above = p.caretPosition();
        QVERIFY(above < rowStart);
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(p.caretPosition(), end);

        QTRY_VERIFY(p.laidOut());
        QCOMPARE(p.characterRect(end), caret);
        qsizetype laidStart = 0;
        p.rowSpan(end, &laidStart, &rowEnd);
        QCOMPARE(laidStart, rowStart);
        QCOMPARE(p.verticalScrollBar()->value(), p.verticalScrollBar()->maximum());
    }

    // A reader gets the characters' extents in the screen's pixels: at 192
    // dpi, twice the pane's own.
    void characterExtentsAreInTheScreensPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("96 dpi") << 1.0;
        QTest::newRow("192 dpi") << 2.0;
    }
    void characterExtentsAreInTheScreensPixels()
    {
        QFETCH(qreal, ratio);
        QScreen *screen = nullptr;
        for (QScreen *each : QGuiApplication::screens())
            if (each->devicePixelRatio() == ratio)
                screen = each;
        QVERIFY(screen);
        pane = std::make_unique<OutputPane>();
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
        pane->setFont(font);
        pane->move(screen->geometry().topLeft() + QPoint(100, 60));
        pane->resize(400, 300);
        pane->setText("X    X\r\nnext");
        pane->show();
        QCoreApplication::processEvents();
        QCOMPARE(pane->devicePixelRatioF(), ratio);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(pane.get())->textInterface();
        const QRect first = text->characterRect(0);
        const QRect sixth = text->characterRect(5);

        // Where the two Xs are drawn, in the screen's pixels.
        const QRect row = pane->characterRect(0).united(pane->characterRect(5));
        const QImage shot = pane->grab().toImage();
        const QList<std::pair<int, int>> ink = inkRuns(
            shot, QRect(QPoint(int(row.left() * ratio), int(row.top() * ratio)), row.size() * ratio));
        QCOMPARE(ink.size(), 2);
        QVERIFY(std::abs((sixth.left() - first.left()) - (ink[1].first - ink[0].first)) <= 1);
        QVERIFY(std::abs(5 * first.width() - (sixth.left() - first.left())) <= 5);
        QVERIFY(first.width() >= ink[0].second - ink[0].first);
        QCOMPARE(first.height(), int(row.height() * ratio));
        QCOMPARE(text->offsetAtPoint(sixth.center()), 5);
    }

    // A reader's line is a row as shown: moving down through a wrapped line
    // reads it row by row, not the whole line at each step.
    void screenReadersReadWrappedLinesByRows()
    {
        OutputPane &p = show("");
        const int cols = columns(p);
        QByteArray wrapped;
        for (int i = 0; i < 2 * cols + 5; ++i)
            wrapped += char('a' + i % 26);
        // A tab takes eight columns: with it the last word no longer fits.
        const QByteArray tabbed = "\t" + QByteArray(cols - 10, 'x') + " yyyy";
        const QByteArray bytes = "top\r\n" + wrapped + "\r\n" + tabbed + "\nend";
        p.setText(bytes);
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&p)->textInterface();
        const auto row = [text](int offset) {
            int start = 0;
            int end = 0;
            const QString row = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            if (row != text->text(start, end))
                return QByteArray("mismatch");
            return QByteArray::number(start) + ":" + row.toLatin1();
        };
        const int at = 5; // where the wrapped line starts
        const QByteArray second = QByteArray::number(at + cols) + ":" + wrapped.mid(cols, cols);

        p.setCaret(1);
        QTest::keyClick(&p, Qt::Key_Down);
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(row(text->cursorPosition()), second);
        QCOMPARE(row(at), QByteArray::number(at) + ":" + wrapped.left(cols));
        QCOMPARE(row(at + 2 * cols), QByteArray::number(at + 2 * cols) + ":" + wrapped.mid(2 * cols) + "\r\n");
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAfterOffset(at, QAccessible::LineBoundary, &start, &end).toLatin1(), wrapped.mid(cols, cols));
        QCOMPARE(text->textBeforeOffset(at + cols + 3, QAccessible::LineBoundary, &start, &end).toLatin1(),
                 wrapped.left(cols));
        QCOMPARE(text->textAtOffset(at + cols + 3, QAccessible::ParagraphBoundary, &start, &end).toLatin1(),
                 wrapped + "\r\n");
        const int tabbedAt = at + int(wrapped.size()) + 2;
        QCOMPARE(row(tabbedAt + 2), QByteArray::number(tabbedAt) + ":" + tabbed.left(cols - 8));
        QCOMPARE(row(int(bytes.size()) - 5), QByteArray::number(bytes.size() - 8) + ":yyyy\n");
        QCOMPARE(row(int(bytes.size())), QByteArray::number(bytes.size() - 3) + ":end");
    }
};

// Two screens on the offscreen platform, at 96 and at 192 dpi.
int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    const QString screens = folder.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [)"
                      R"({"name": "96", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "dpr": 1},)"
                      R"({"name": "192", "x": 1920, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "dpr": 2}]})")
               < 0)
        qFatal("cannot write %s", qPrintable(screens));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    TestOutputPane test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_outputpane.moc"
