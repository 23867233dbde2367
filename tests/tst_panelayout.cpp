#include "app/PaneLayout.h"

#include <QTest>

using namespace skyvane;
using Row = PaneLayout::Row;

namespace {

// The rows from the top, each as its bytes (line end included).
QList<QByteArray> rowsOf(const PaneText &text, const PaneLayout &layout)
{
    QList<QByteArray> rows;
    Row row = layout.rowFrom(0);
    for (;;) {
        rows << text.mid(row.start, row.next - row.start);
        if (layout.isLast(row) || rows.size() > 1000)
            return rows;
        row = layout.rowFrom(row.next);
    }
}

// Where each row starts, from the rows' bytes.
QList<qsizetype> startsOf(const QList<QByteArray> &rows)
{
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (const QByteArray &row : rows) {
        starts << at;
        at += row.size();
    }
    return starts;
}

QByteArray words(qsizetype size)
{
    static const char *const list[] = {"HURRICANE", "WARNING", "IN", "EFFECT", "FOR", "THE", "FLORIDA", "KEYS",
                                       "A", "NATIONAL", "WEATHER", "SERVICE", "ISSUED", "AT", "5", "PM"};
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += QByteArray(list[(i * 7) % 16]) + (i % 11 == 0 ? "\t" : " ");
    return text.left(size);
}

} // namespace

class TestPaneLayout : public QObject {
    Q_OBJECT

private slots:
    void linesWrapAtWordBoundaries_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("rows");
        using Rows = QList<QByteArray>;
        QTest::newRow("after the last blank that fits")
            << 10 << QByteArray("ISSUED BY THE NATIONAL WEATHER SERVICE")
            << Rows{"ISSUED BY ", "THE ", "NATIONAL ", "WEATHER ", "SERVICE"};
        QTest::newRow("a word longer than a row breaks inside it")
            << 4 << QByteArray("ABCDEFGHIJ KL") << Rows{"ABCD", "EFGH", "IJ ", "KL"};
        QTest::newRow("the rest of a broken word ends its row")
            << 7 << QByteArray("NATIONAL WATERS") << Rows{"NATIONA", "L ", "WATERS"};
        QTest::newRow("blanks that do not fit stay on the row")
            << 5 << QByteArray("HELLO   WORLD") << Rows{"HELLO   ", "WORLD"};
        QTest::newRow("and so does the line end after them")
            << 5 << QByteArray("HELLO  \r\nNEXT") << Rows{"HELLO  \r\n", "NEXT"};
        QTest::newRow("a full row and its line end")
            << 3 << QByteArray("abc\r\ndef") << Rows{"abc\r\n", "def"};
        QTest::newRow("blanks before a long word")
            << 4 << QByteArray("  abcdef") << Rows{"  ", "abcd", "ef"};
        QTest::newRow("no-break space and 8-bit bytes are not blanks")
            << 4 << QByteArray("ab\xa0" "cd ef") << Rows{"ab\xa0" "c", "d ef"};
        QTest::newRow("CR LF, lone CR, lone LF, and the row after the last")
            << 10 << QByteArray("a\r\nb\rc\nd\n") << Rows{"a\r\n", "b\r", "c\n", "d\n", ""};
        QTest::newRow("empty lines") << 10 << QByteArray("\r\n\r\n") << Rows{"\r\n", "\r\n", ""};
        QTest::newRow("a final CR") << 10 << QByteArray("a\r") << Rows{"a\r", ""};
        QTest::newRow("empty text") << 10 << QByteArray() << Rows{""};
        QTest::newRow("tabs stop every eight columns of the row")
            << 10 << QByteArray("\tab\tc") << Rows{"\tab\t", "c"};
        QTest::newRow("a tab that does not fit stays on the row")
            << 12 << QByteArray("abcdefghij\tkl") << Rows{"abcdefghij\t", "kl"};
        QTest::newRow("a tab is a place to break")
            << 12 << QByteArray("abc\tdefghijkl") << Rows{"abc\t", "defghijkl"};
        QTest::newRow("tabs in a wrapped row count from its start")
            << 10 << QByteArray("abcdefgh ij\tk\tl") << Rows{"abcdefgh ", "ij\tk\t", "l"};
        QTest::newRow("a tab wider than the row")
            << 5 << QByteArray("\t\tab") << Rows{"\t\t", "ab"};
        QTest::newRow("one column") << 1 << QByteArray("ab c\r\n") << Rows{"a", "b ", "c\r\n", ""};
    }
    void linesWrapAtWordBoundaries()
    {
        QFETCH(int, columns);
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, rows);
        const QList<qsizetype> starts = startsOf(rows);

        // The rows are the same however the text came in pieces.
        for (qsizetype split = 0; split <= text.size(); ++split) {
            PaneText pieces;
            pieces.setText(text.left(split));
            PaneLayout layout(pieces);
            layout.setColumns(columns);
            layout.layOutAll();
            pieces.append(text.mid(split));
            layout.textAppended(split);
            QCOMPARE(rowsOf(pieces, layout), rows);

            layout.layOutAll();
            QCOMPARE(layout.rowCount(), rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QCOMPARE(layout.rowStartOfNumber(i), starts[i]);
                QCOMPARE(layout.rowNumber(starts[i]), i);
            }
            // Every byte is in its row; one between CR and LF in the row the pair ends.
            for (qsizetype offset = 0; offset <= text.size(); ++offset) {
                const qsizetype row = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
                QCOMPARE(layout.rowStartAt(offset), starts[row]);
            }
        }
    }

    // A row's cells: a tab to the next stop, blanks beyond the last column
    // at its edge; a cell back to the offset drawn nearest to it.
    void cellsAndOffsets_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<qint64>>("cells");     // of each offset of the first row, its end included
        QTest::addColumn<QList<qsizetype>>("offsets"); // nearest to cells 0, 1, 2, ...
        QTest::addColumn<QList<qsizetype>>("characters"); // at cells 0, 1, 2, ...
        QTest::addColumn<QString>("shown");
        using Cells = QList<qint64>;
        using Offsets = QList<qsizetype>;
        QTest::newRow("plain") << 10 << QByteArray("abc\r\n") << Cells{0, 1, 2, 3} << Offsets{0, 1, 2, 3, 3}
                               << Offsets{0, 1, 2, 3, 3} << QStringLiteral("abc");
        QTest::newRow("tab") << 10 << QByteArray("\tab") << Cells{0, 8, 9, 10}
                             << Offsets{0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 3, 3}
                             << Offsets{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3} << QStringLiteral("        ab");
        QTest::newRow("tab after text") << 10 << QByteArray("ab\tc") << Cells{0, 1, 2, 8, 9}
                                        << Offsets{0, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4}
                                        << Offsets{0, 1, 2, 2, 2, 2, 2, 2, 3, 4, 4}
                                        << QStringLiteral("ab      c");
        QTest::newRow("hanging blanks at the edge")
            << 5 << QByteArray("HELLO   WORLD") << Cells{0, 1, 2, 3, 4, 5, 5, 5, 5}
            << Offsets{0, 1, 2, 3, 4, 8, 8} << Offsets{0, 1, 2, 3, 4, 8, 8} << QStringLiteral("HELLO");
        QTest::newRow("hanging tab, drawn to the edge")
            << 4 << QByteArray("ab\tc") << Cells{0, 1, 2, 4} << Offsets{0, 1, 2, 2, 3} << Offsets{0, 1, 2, 2, 3}
            << QStringLiteral("ab  ");
    }
    void cellsAndOffsets()
    {
        QFETCH(int, columns);
        QFETCH(QByteArray, text);
        QFETCH(QList<qint64>, cells);
        QFETCH(QList<qsizetype>, offsets);
        QFETCH(QList<qsizetype>, characters);
        QFETCH(QString, shown);
        PaneText bytes;
        bytes.setText(text);
        PaneLayout layout(bytes);
        layout.setColumns(columns);
        const Row row = layout.rowFrom(0);
        QList<qint64> cellsFound;
        for (qsizetype offset = row.start; offset <= row.end; ++offset)
            cellsFound << layout.cellOf(row, offset);
        QCOMPARE(cellsFound, cells);
        QList<qsizetype> offsetsFound;
        for (qint64 cell = 0; cell < offsets.size(); ++cell)
            offsetsFound << layout.offsetAtCell(row, cell);
        QCOMPARE(offsetsFound, offsets);
        QList<qsizetype> charactersFound;
        for (qint64 cell = 0; cell < characters.size(); ++cell)
            charactersFound << layout.characterAtCell(row, cell);
        QCOMPARE(charactersFound, characters);
        QCOMPARE(layout.rowText(row), shown);
    }

    // Moving by rows from anywhere: up and down stop at the first and the
    // last row, and tell how far they went.
    void movingByRows()
    {
        PaneText text;
        text.setText("ISSUED BY THE NATIONAL WEATHER SERVICE\r\nEND");
        PaneLayout layout(text);
        layout.setColumns(10);
        // Rows: "ISSUED BY " 0, "THE " 10, "NATIONAL " 14, "WEATHER " 23, "SERVICE\r\n" 31, "END" 40.
        qint64 moved = 0;
        QCOMPARE(layout.rowStartMoved(14, 2, &moved), 31);
        QCOMPARE(moved, 2);
        QCOMPARE(layout.rowStartMoved(14, 9, &moved), 40);
        QCOMPARE(moved, 3);
        QCOMPARE(layout.rowStartMoved(31, -3, &moved), 10);
        QCOMPARE(moved, 3);
        QCOMPARE(layout.rowStartMoved(10, -5, &moved), 0);
        QCOMPARE(moved, 1);
        layout.layOutAll();
        QCOMPARE(layout.rowStartMoved(40, -4, &moved), 10);
        QCOMPARE(moved, 4);
    }

    // Far below the rows laid out so far, in a line of megabytes, a row is
    // found from the multiple of 64 KiB before it, where a row starts at
    // the first word: the same row the steps find, at the cost of a few
    // stretches of 64 KiB, not of the line.
    void rowsAheadOfTheStepsInALongLine()
    {
        const QByteArray line = words(4 * 1024 * 1024);
        PaneText text;
        text.setText(line);
        PaneLayout layout(text);
        layout.setColumns(72);
        PaneText whole;
        whole.setText(line);
        PaneLayout steps(whole);
        steps.setColumns(72);
        steps.layOutAll();
        for (const qsizetype offset : {qsizetype(3'000'000), qsizetype(3'500'017), line.size() - 5}) {
            const qint64 before = layout.visited();
            const qsizetype start = layout.rowStartAt(offset);
            QVERIFY2(layout.visited() - before <= 512 * 1024, qPrintable(QString::number(layout.visited() - before)));
            QCOMPARE(start, steps.rowStartAt(offset));
        }
        // The estimate of the rows there, and the rows' number once laid out.
        QVERIFY(layout.rowCount() >= line.size() / 72);
        layout.layOutAll();
        QCOMPARE(layout.rowCount(), steps.rowCount());
    }

    // Where a line of 64 KiB or more passes a multiple of 64 KiB, a row
    // starts at the next word; a shorter line there wraps as any other.
    void longLinesStartARowAfterEach64KiB()
    {
        QByteArray words;
        while (words.size() < 70000)
            words += "WORD ";
        PaneText text;
        text.setText(words);
        PaneLayout layout(text);
        layout.setColumns(72);
        // 65,536 is the "O" of a word; the next word starts at 65,540.
        QCOMPARE(layout.rowStartAt(65540), 65540);
        QCOMPARE(layout.rowStartAt(65539), 65520);
        layout.layOutAll();
        QCOMPARE(layout.rowStartAt(65540), 65540);
        const qint64 rows = layout.rowCount();

        // The same rows when the text came in two pieces split near there.
        for (qsizetype split = 65536 - 80; split <= 65536 + 80; ++split) {
            PaneText pieces;
            pieces.setText(words.left(split));
            PaneLayout grown(pieces);
            grown.setColumns(72);
            grown.layOutAll();
            pieces.append(words.mid(split));
            grown.textAppended(split);
            grown.layOutAll();
            QCOMPARE(grown.rowCount(), rows);
            QCOMPARE(grown.rowStartAt(65539), 65520);
            QCOMPARE(grown.rowStartOfNumber(937), 65540);
        }

        QByteArray lines;
        while (lines.size() < 70000)
            lines += "A SHORTER LINE OF WORDS THAT WRAPS AT SEVENTY-TWO COLUMNS, NOT ELSEWHERE, AS THE REST\r\n";
        text.setText(lines);
        layout.reset();
        // The line around 65,536 starts at 65,511 and wraps after "NOT ".
        QCOMPARE(layout.rowStartAt(65537), 65511);
        QCOMPARE(layout.rowStartAt(65580), 65574);
    }

    // The steps lay out about as many bytes as they are given, and a text
    // that grows is laid out on from its last rows.
    void layingOutInSteps()
    {
        QByteArray lines;
        for (int i = 0; i < 20000; ++i)
            lines += "A LINE OF A REPORT THAT WRAPS ONCE\r\n";
        PaneText text;
        text.setText(lines);
        PaneLayout layout(text);
        layout.setColumns(20);
        int steps = 0;
        while (!layout.layOutSome(64 * 1024))
            ++steps;
        // 40,000 rows of about 20 bytes (and a few more looked at).
        QVERIFY2(steps >= 10 && steps <= 14, qPrintable(QString::number(steps)));
        QCOMPARE(layout.rowCount(), 40001);

        text.append("MORE");
        layout.textAppended(lines.size());
        QVERIFY(!layout.laidOut());
        const qint64 before = layout.visited();
        layout.layOutAll();
        QVERIFY(layout.visited() - before < 4096);
        QCOMPARE(layout.rowCount(), 40001);
        QCOMPARE(layout.rowStartAt(text.size()), lines.size());
    }
};

QTEST_MAIN(TestPaneLayout)
#include "tst_panelayout.moc"
