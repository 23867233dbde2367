#include "Files.h"
#include "HeardEvents.h"
#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "find/FindBar.h"
#include "find/FindScan.h"
#include "find/Finder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>

using namespace skyvane;
using namespace skyvane::test;
using Box = ScriptedPrompter::Box;

namespace {

QByteArray fixture(const char *selector)
{
    return readBytes(QStringLiteral(SKYVANE_FIXTURES_DIR "/gopher/") + QLatin1String(selector));
}

// A morning's reports one after another, twice (the later round an
// update), as the pane shows them: a header line and the reply, CR LF, LF
// and lone CR line ends, 8-bit bytes.
QByteArray report()
{
    const QByteArray round = fixture("0/Severe/Tornado_Warnings") + "\r\n"
                             + fixture("0/Hurricane Advisories and Images/Atlantic-Outlook")
                             + fixture("0/Hurricane Advisories and Images/Opal_advisory")
                             + fixture("0/Weather_Text/U.S._City_Forecasts/Florida/Key West")
                             + fixture("0/track/Atlantic-Discussion") + "\r\n";
    return "Tornado Warnings\r\n" + round + round;
}

// Where a reader finds the text, as Qt compares Latin-1 text: every start,
// overlapping ones too.
QList<qsizetype> starts(const QByteArray &bytes, const QString &text, bool matchCase)
{
    const QString shown = QString::fromLatin1(bytes);
    QList<qsizetype> found;
    for (qsizetype at = shown.indexOf(text, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive); at >= 0;
         at = shown.indexOf(text, at + 1, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive))
        found << at;
    return found;
}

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

QString of(qint64 number, qint64 total)
{
    const QLocale locale;
    return QStringLiteral("%1 of %2").arg(locale.toString(number), locale.toString(total));
}

// Bulletin lines of 83 bytes, as many as fit in size bytes.
QByteArray bulletin(qsizetype size)
{
    const QByteArray line = "WTNT41 KNHC 011500 TCDAT1 TROPICAL STORM OPAL DISCUSSION NUMBER 14 NWS MIAMI FL..\r\n";
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

// A text in pieces of a given size, so that matches stand across the joins.
class PiecedText : public FindText {
public:
    PiecedText(QByteArray bytes, qsizetype piece) : m_bytes(std::move(bytes)), m_piece(piece) {}
    qsizetype size() const override { return m_bytes.size(); }
    QByteArrayView chunk(qsizetype offset) const override
    {
        const qsizetype end = std::min(m_bytes.size(), (offset / m_piece + 1) * m_piece);
        return QByteArrayView(m_bytes).sliced(offset, end - offset);
    }
    QByteArray mid(qsizetype from, qsizetype length) const override { return m_bytes.mid(from, length); }

private:
    QByteArray m_bytes;
    qsizetype m_piece;
};

// A pane of its own for a finder: counts how often the finder reads it.
class CountingTarget : public FindTarget, public FindText {
public:
    explicit CountingTarget(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    mutable int reads = 0;
    qsizetype size() const override { return m_bytes.size(); }
    QByteArrayView chunk(qsizetype offset) const override
    {
        ++reads;
        return QByteArrayView(m_bytes).sliced(offset);
    }
    QByteArray mid(qsizetype from, qsizetype length) const override { return m_bytes.mid(from, length); }
    const FindText &findText() const override { return *this; }
    qsizetype selectionStart() const override { return 0; }
    qsizetype selectionEnd() const override { return 0; }
    void showMatch(qsizetype, qsizetype) override {}
    void marksChanged() override {}
    void returnFocus() override {}

private:
    QByteArray m_bytes;
};

} // namespace

class TestFind : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsRoot;
    std::unique_ptr<WindowHarness> harness;
    MainWindow *w = nullptr;

    MainWindow &start(const QByteArray &text)
    {
        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        w = &harness->start();
        w->resize(700, 520);
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("window not active");
        w->setPaneText(text);
        w->output().finishIndex();
        return *w;
    }

    template <typename T = QWidget> T *child(const char *name) const
    {
        T *found = w->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    OutputPane &pane() const { return w->output(); }
    FindBar &bar() const { return *child<FindBar>("FindBar"); }
    const FindRun &run() const { return w->findChild<Finder *>()->run(); }
    QString result() const { return bar().resultText(); }
    QByteArray selected() const { return pane().selectedBytes(); }
    qsizetype selectionStart() const { return pane().selectionStart(); }

    // Types the text into the bar, opened with Ctrl+F from where the focus is.
    void find(const QString &text, bool matchCase = false)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().textBox());
        child<QCheckBox>("chkMatchCase")->setChecked(matchCase);
        bar().textBox()->setText(text);
        waitForRun();
    }
    void waitForRun() const { QTRY_VERIFY(!run().seeking() && !run().counting()); }
    // A font or size change reaches the status bar, the pane and the bar
    // through posted layout requests, as many rounds as it takes: wait
    // until the window is laid out, the pane (and the bar when shown)
    // filling the room between the tabs and the status bar.
    void waitForLayout() const
    {
        const QWidget *central = w->centralWidget();
        const QWidget *status = w->statusBar();
        // A layout not yet redone answers with the sizes it had: the
        // requests waiting are handled first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(status->height() == status->sizeHint().height()
                    && central->geometry().bottom() + 1 == status->y()
                    && (bar().isVisible() ? pane().geometry().bottom() + 1 == bar().y()
                                                && bar().geometry().bottom() + 1 == central->height()
                                          : pane().geometry().bottom() + 1 == central->height()));
    }
    // The character at offset is wholly in the pane's view.
    bool onScreen(qsizetype offset) const
    {
        const QRect place = pane().characterRect(offset);
        return !place.isEmpty() && pane().viewport()->geometry().contains(place);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        waitForRun();
    }

private slots:
    void init() { settingsRoot = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        harness.reset();
        settingsRoot.reset();
        w = nullptr;
    }

    // Every match in turn with F3, its number of all, the wrap to the top
    // with its note, and back the other way with Shift+F3.
    void findsEveryMatchInTurn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::newRow("a word, any case") << QStringLiteral("opal") << false;
        QTest::newRow("a word, its case") << QStringLiteral("OPAL") << true;
        QTest::newRow("across a line end's neighbours") << QStringLiteral("warning") << false;
        QTest::newRow("8-bit letter, any case") << QStringLiteral("\u00e9") << false;
        QTest::newRow("8-bit letter, its case") << QStringLiteral("\u00e9") << true;
        QTest::newRow("8-bit word") << QStringLiteral("CAF\u00c9 \u00ab") << false;
        QTest::newRow("degree sign and letter") << QStringLiteral("\u00b0f") << false;
        QTest::newRow("thorn both cases") << QStringLiteral("\u00fe") << false;
        QTest::newRow("overlapping") << QStringLiteral("..") << false;
        QTest::newRow("a tab") << QStringLiteral("line\twith") << true;
    }
    void findsEveryMatchInTurn()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        const QByteArray bytes = report();
        const QList<qsizetype> expected = starts(bytes, text, matchCase);
        QVERIFY(expected.size() >= 2);
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        find(text, matchCase);
        const qsizetype n = expected.size();
        for (qsizetype i = 0; i < n; ++i) {
            QCOMPARE(selectionStart(), expected[i]);
            QCOMPARE(QString::fromLatin1(selected()).compare(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive), 0);
            QCOMPARE(result(), of(i + 1, n));
            press(Qt::Key_F3);
        }
        QCOMPARE(selectionStart(), expected.first());
        QCOMPARE(result(), of(1, n) + QStringLiteral(", wrapped to the top"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionStart(), expected.last());
        QCOMPARE(result(), of(n, n) + QStringLiteral(", wrapped to the bottom"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionStart(), expected[n - 2]);
        QCOMPARE(result(), of(n - 1, n));
    }

    // The count and the last match over any range of starts, in pieces
    // of any size: each case of the letter a match is sought by is looked
    // for on its own, and the two must merge in the text's order.
    void countAndLastMatchAReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        const QByteArray upper = "HURRICANE OPAL ... HURRICANEHURRICANE HURRICAN\r\n";
        const QByteArray mixed = "pPpPPpxpPPPpp Hurricane hURRICANE hurrican HURRICANEHURRICANE huRRicaNe ppPp\r\n";
        QTest::newRow("the letter in one case only") << upper.repeated(7) << QStringLiteral("hurricane") << false;
        QTest::newRow("both cases interleave") << mixed.repeated(7) << QStringLiteral("hurricane") << false;
        QTest::newRow("both cases, overlapping") << mixed.repeated(7) << QStringLiteral("pp") << false;
        QTest::newRow("both cases, its case") << mixed.repeated(7) << QStringLiteral("pP") << true;
        QTest::newRow("8-bit letter, both cases") << QByteArray("\xfe\xde\xfe\xfex\xde\xde").repeated(9)
                                                  << QStringLiteral("\u00fe\u00fe") << false;
    }
    void countAndLastMatchAReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        const FindPattern pattern(text, matchCase);
        const QList<qsizetype> expected = starts(bytes, text, matchCase);
        QVERIFY(expected.size() >= 10);
        for (const qsizetype piece : {qsizetype(3), qsizetype(10), bytes.size()}) {
            const PiecedText pieced(bytes, piece);
            const qsizetype limit = findscan::startLimit(pieced, pattern);
            for (qsizetype from = 0; from < limit; from += 5) {
                for (const qsizetype to : {std::min(limit, from + 19), limit}) {
                    QList<qsizetype> inRange;
                    for (const qsizetype at : expected)
                        if (at >= from && at < to)
                            inRange << at;
                    QCOMPARE(findscan::count(pieced, pattern, from, to), inRange.size());
                    QCOMPARE(findscan::last(pieced, pattern, from, to), inRange.isEmpty() ? -1 : inRange.last());
                    QCOMPARE(findscan::first(pieced, pattern, from, to), inRange.isEmpty() ? -1 : inRange.first());
                }
            }
        }
    }

    // A reader reads the result as its whole text and hears each new one,
    // once, and only new ones: a count that goes on without changing it is
    // silent. An empty result is no notification at all, so that opening
    // the bar does not have a reader say a bare "notification".
    void aReaderHearsEachNewResult()
    {
        const QByteArray bytes = report();
        const qsizetype n = starts(bytes, QStringLiteral("opal"), false).size();
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        const auto *label = child<QLabel>("lblFindResult");
        for (const QWidget *shown : bar().findChildren<QWidget *>()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(shown));
            QVERIFY2(!shown->isVisible() || face->role() != QAccessible::Notification
                         || !face->text(QAccessible::Name).isEmpty(),
                     qPrintable(shown->objectName()));
        }

        // The first result is read as the label shows it.
        bar().textBox()->setText(QStringLiteral("opal"));
        waitForRun();
        QVERIFY(label->isVisible());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
        QCOMPARE(face->role(), QAccessible::Notification);
        QCOMPARE(face->text(QAccessible::Name), of(1, n));

        HeardEvents heard;
        press(Qt::Key_F3);
        QCOMPARE(face->text(QAccessible::Name), of(2, n));
        QTRY_COMPARE(heard.shown(label), QStringList{of(2, n)});

        heard.clear();
        w->appendPaneText("NO FURTHER ADVISORIES\r\n");
        waitForRun();
        QCOMPARE(result(), of(2, n));
        press(Qt::Key_F3);
        QTRY_COMPARE(heard.shown(label), QStringList{of(3, n)});
    }

    // A new search starts at the caret: the nearest match after it, and
    // the wrap when there is none after it.
    void startsFromTheCaret()
    {
        const QByteArray bytes = report();
        const QList<qsizetype> expected = starts(bytes, QStringLiteral("opal"), false);
        start(bytes);
        pane().setFocus();
        pane().setCaret(expected[1] - 1);
        find(QStringLiteral("opal"));
        QCOMPARE(selectionStart(), expected[1]);
        QCOMPARE(result(), of(2, expected.size()));

        bar().textBox()->clear();
        pane().setCaret(expected.last() + 1);
        bar().textBox()->setText(QStringLiteral("opal"));
        waitForRun();
        QCOMPARE(selectionStart(), expected.first());
        QCOMPARE(result(), of(1, expected.size()) + QStringLiteral(", wrapped to the top"));
    }

    // Typing on keeps the match in place while it still matches.
    void typingExtendsTheMatchInPlace()
    {
        const QByteArray bytes = report();
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(bar().textBox(), QStringLiteral("tro"));
        waitForRun();
        const qsizetype tropical = bytes.indexOf("TROPICAL WEATHER");
        QCOMPARE(selectionStart(), tropical);
        QTest::keyClicks(bar().textBox(), QStringLiteral("pical s"));
        waitForRun();
        QCOMPARE(selected(), QByteArray("TROPICAL S"));
        QCOMPARE(selectionStart(), bytes.indexOf("TROPICAL STORM"));
        QCOMPARE(result(), of(1, 2));
        QTest::keyClick(bar().textBox(), Qt::Key_Backspace);
        QTest::keyClick(bar().textBox(), Qt::Key_Backspace);
        waitForRun();
        QCOMPARE(selectionStart(), bytes.indexOf("TROPICAL STORM"));
        QCOMPARE(result(), of(2, 4));
        // Shift+Enter goes back, Enter on.
        QTest::keyClick(bar().textBox(), Qt::Key_Return, Qt::ShiftModifier);
        waitForRun();
        QCOMPARE(selectionStart(), tropical);
        QCOMPARE(result(), of(1, 4));
        QTest::keyClick(bar().textBox(), Qt::Key_Return);
        waitForRun();
        QCOMPARE(selectionStart(), bytes.indexOf("TROPICAL STORM"));
    }

    void noMatchLeavesTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::newRow("absent") << QStringLiteral("blizzard") << false;
        QTest::newRow("other case") << QStringLiteral("Opal") << true;
        QTest::newRow("beyond Latin-1") << QStringLiteral("caf\u0117") << false;
        QTest::newRow("longer than the text") << QString(4096, QLatin1Char('x')) << false;
    }
    void noMatchLeavesTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        start(report());
        pane().setFocus();
        pane().select(5, 12);
        find(text, matchCase);
        QCOMPARE(result(), QStringLiteral("No match"));
        QCOMPARE(selectionStart(), 5);
        QCOMPARE(pane().selectionEnd(), 12);
        press(Qt::Key_F3);
        QCOMPARE(result(), QStringLiteral("No match"));
        QCOMPARE(selectionStart(), 5);
    }

    // A long paste is cut to what a search takes, and the result says so.
    void aLongPasteIsCutAndTheResultSaysSo()
    {
        start(report());
        pane().setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString(1024 * 1024, QLatin1Char('a')));
        bar().textBox()->paste();
        waitForRun();
        QCOMPARE(bar().text(), QString(1000, QLatin1Char('a')));
        QCOMPARE(result(), QStringLiteral("No match (only the first %1 characters are looked for)")
                               .arg(QLocale().toString(1000)));
        // Shorter again, it is looked for as it is.
        QTest::keyClick(bar().textBox(), Qt::Key_Backspace);
        waitForRun();
        QCOMPARE(result(), QStringLiteral("No match"));
    }

    // A slice of a search looks at fewer starts the longer the pattern,
    // as a start may cost a compare of all of it: its work stays the same.
    void longerPatternsTakeShorterSlices_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("starts");
        QTest::newRow("one letter") << qsizetype(1) << qsizetype(1048576);
        QTest::newRow("a word") << qsizetype(9) << qsizetype(116508);
        QTest::newRow("the longest the bar takes") << qsizetype(1000) << qsizetype(1048);
        QTest::newRow("a megabyte") << qsizetype(1 << 20) << qsizetype(1);
        QTest::newRow("longer still") << qsizetype(8 << 20) << qsizetype(1);
    }
    void longerPatternsTakeShorterSlices()
    {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, starts);
        QCOMPARE(FindRun::sliceStarts(length), starts);
    }

    // The step that finds a match ends there, so that it is shown at once;
    // the count goes on in the steps after.
    void aStepThatFindsTheMatchEndsThere()
    {
        const PiecedText text(bulletin(32 << 20), 1 << 20);
        FindRun run;
        run.start(text, FindPattern(QStringLiteral("opal"), false), 0);
        QVERIFY(run.current() >= 0);
        QVERIFY(run.counting());
        QCOMPARE(run.counted(), 0);
        const qsizetype first = run.current();
        run.next();
        QVERIFY(run.current() > first);
        QCOMPARE(run.counted(), 0);
        QTRY_VERIFY(!run.counting());
        QCOMPARE(run.counted(), starts(bulletin(32 << 20), QStringLiteral("opal"), false).size());
    }

    // The marks of a row cost the row, not every match of a long text that
    // overlaps it: a run of the letter of a 1,000-letter text is marked to
    // the row's end after the matches that reach it.
    void marksOfARowStopAtItsEnd()
    {
        CountingTarget target(QByteArray(1 << 20, 'A'));
        FindBar bar;
        Finder finder(target, bar);
        bar.textBox()->setText(QString(1000, QLatin1Char('a')));
        target.reads = 0;
        const QList<std::pair<qsizetype, qsizetype>> marks = finder.marksIn(500000, 500085);
        QCOMPARE(marks.size(), 1);
        QVERIFY(marks.front().first <= 500000 && marks.front().second >= 500085);
        QVERIFY2(target.reads <= 100, qPrintable(QString::number(target.reads)));
    }

    void matchCaseRecounts()
    {
        const QByteArray bytes = report();
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("Warning"));
        const qsizetype anyCase = starts(bytes, QStringLiteral("Warning"), false).size();
        QCOMPARE(result(), of(1, anyCase));
        child<QCheckBox>("chkMatchCase")->click();
        waitForRun();
        QCOMPARE(selected(), QByteArray("Warning"));
        QCOMPARE(result(), of(1, 1));
        child<QCheckBox>("chkMatchCase")->click();
        waitForRun();
        QCOMPARE(result(), of(1, anyCase));
    }

    // The reply arrives in pieces; a match may stand across any split.
    void matchesSpanThePanesPieces()
    {
        const QByteArray bytes = report();
        const QList<qsizetype> expected = starts(bytes, QStringLiteral("gulf coast"), false);
        start(QByteArray());
        const qsizetype at = expected.first();
        for (qsizetype split = at - 1; split <= at + 11; ++split) {
            w->setPaneText(bytes.left(split));
            w->appendPaneText(bytes.mid(split, 3));
            w->appendPaneText(bytes.mid(split + 3));
            pane().setFocus();
            pane().setCaret(0);
            bar().textBox()->clear();
            find(QStringLiteral("gulf coast"));
            QCOMPARE(selectionStart(), at);
            QCOMPARE(result(), of(1, expected.size()));
        }
    }

    // A report still arriving: the count goes on into what comes.
    void countGoesOnAsTheReportArrives()
    {
        const QByteArray bytes = report();
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("opal"));
        const qsizetype before = starts(bytes, QStringLiteral("opal"), false).size();
        QCOMPARE(result(), of(1, before));
        w->appendPaneText("...OP");
        w->appendPaneText("AL NEAR LANDFALL\r\n");
        waitForRun();
        QTRY_COMPARE(result(), of(1, before + 1));
    }

    // A search that takes many steps is dropped for the new text: its
    // match never shows, and the count is the new text's.
    void aNewTextAbandonsTheOldSearch()
    {
        const QByteArray line = QByteArray(81, 'x') + "\r\n";
        QByteArray bytes = "Tornado Watch\r\n";
        while (bytes.size() < 96 * 1024 * 1024)
            bytes += line;
        bytes += "xq\r\nTORNADO WATCH\r\n";
        start(bytes);
        pane().setFocus();
        pane().setCaret(3);
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        bar().textBox()->setText(QStringLiteral("XQ"));
        QVERIFY(run().seeking());
        QCOMPARE(result(), QStringLiteral("Searching..."));
        QCOMPARE(pane().selectionStart(), 3);
        QCoreApplication::processEvents();
        bar().textBox()->setText(QStringLiteral("watch"));
        QVERIFY(!run().seeking());
        QCOMPARE(selectionStart(), 8);
        waitForRun();
        QCOMPARE(selectionStart(), 8);
        QCOMPARE(run().pattern().bytes(), QByteArray("watch"));
        QCOMPARE(result(), of(1, 2));
    }

    void escapeClosesAndTheFocusReturnsToThePane()
    {
        start(report());
        const QRect paneBefore = pane().geometry();
        pane().setFocus();
        find(QStringLiteral("opal"));
        QVERIFY(pane().height() < paneBefore.height());
        const qsizetype match = selectionStart();
        QVERIFY(!w->findChild<Finder *>()->marksIn(0, pane().size()).isEmpty());
        QTest::keyClick(bar().textBox(), Qt::Key_Escape);
        QVERIFY(!bar().isVisible());
        QVERIFY(pane().hasFocus());
        QCOMPARE(pane().geometry(), paneBefore);
        QCOMPARE(selectionStart(), match);
        QVERIFY(w->findChild<Finder *>()->marksIn(0, pane().size()).isEmpty());

        // From a button of the bar too, and the Close button.
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        child<QCheckBox>("chkMatchCase")->setFocus();
        QTest::keyClick(child("chkMatchCase"), Qt::Key_Escape);
        QVERIFY(!bar().isVisible());
        QVERIFY(pane().hasFocus());
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(bar().textBox()->selectedText(), QStringLiteral("opal"));
        child<QPushButton>("btnFindClose")->click();
        QVERIFY(!bar().isVisible());
        QVERIFY(pane().hasFocus());
    }

    // F3 and Shift+F3 with the focus in the pane: the last text, the bar
    // shown for its result, the focus left in the pane.
    void f3FromThePane()
    {
        const QByteArray bytes = report();
        const QList<qsizetype> expected = starts(bytes, QStringLiteral("hurricane"), false);
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        // No text yet: F3 opens the bar to type one.
        press(Qt::Key_F3);
        QVERIFY(bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().textBox());
        bar().textBox()->setText(QStringLiteral("hurricane"));
        waitForRun();
        QTest::keyClick(bar().textBox(), Qt::Key_Escape);
        QVERIFY(pane().hasFocus());

        press(Qt::Key_F3);
        QVERIFY(bar().isVisible());
        QVERIFY(pane().hasFocus());
        QCOMPARE(selectionStart(), expected[1]);
        QCOMPARE(result(), of(2, expected.size()));
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionStart(), expected[0]);
        QVERIFY(pane().hasFocus());

        // After a new report the search begins again at the caret.
        w->setPaneText("Hurricane Reports\r\n" + bytes);
        pane().setCaret(0);
        press(Qt::Key_F3);
        QCOMPARE(selectionStart(), 0);
        QCOMPARE(result(), of(1, expected.size() + 1));
    }

    // The menu's items, and their shortcuts wherever the focus is: the
    // window's own shortcuts win over the find box as over every box.
    void menuAndShortcuts()
    {
        start(report());
        auto *edit = child<QMenu>("mnuEdit");
        QCOMPARE(edit->title(), QStringLiteral("&Edit"));
        const QList<QAction *> items = edit->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(items[1]->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(items[2]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
        // After File, before Options.
        const QList<QAction *> menus = w->menuBar()->actions();
        QCOMPARE(menus.indexOf(edit->menuAction()), 1);

        // Every shortcut of the window is one key alone.
        QList<QKeySequence> keys;
        for (QAction *action : w->findChildren<QAction *>())
            if (!action->shortcut().isEmpty())
                keys << action->shortcut();
        for (const QKeySequence &key : keys)
            QCOMPARE(keys.count(key), 1);

        child<QTabWidget>("WeatherTabs")->setCurrentIndex(0);
        auto *city = child<QComboBox>("City");
        city->setFocus();
        QTest::keyClick(city->lineEdit(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().textBox());
        bar().textBox()->setText(QStringLiteral("opal"));
        bar().textBox()->selectAll();
        QTest::keyClick(bar().textBox(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(harness->prompter.texts(Box::Information).size(), 1); // About, not select-all
        items[0]->trigger();
        QCOMPARE(QApplication::focusWidget(), bar().textBox());
        QCOMPARE(bar().textBox()->selectedText(), QStringLiteral("opal"));
    }

    // The bar takes its height from the pane's bottom; the tabs, buttons
    // and status bar stay where they are, and nothing in the bar is cut.
    void barSitsUnderThePaneAndNothingIsCut_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("width");
        QTest::newRow("window font, window width") << 0 << 700;
        QTest::newRow("large font") << 16 << 700;
        QTest::newRow("narrow window") << 0 << 0;
        QTest::newRow("narrow window, large font") << 16 << 0;
    }
    void barSitsUnderThePaneAndNothingIsCut()
    {
        QFETCH(int, pointSize);
        QFETCH(int, width);
        start(report());
        if (pointSize) {
            QFont font = w->font();
            font.setPointSize(pointSize);
            w->setFont(font);
        }
        // Narrow: as narrow as the window's own controls allow.
        w->resize(width ? width : child("GetReport")->geometry().right() + 1, 520);
        waitForLayout();
        const QRect tabs = child("WeatherTabs")->geometry();
        const QRect status = w->statusBar()->geometry();
        const QRect paneBefore = pane().geometry();
        pane().setFocus();
        find(QStringLiteral("opal"));
        waitForLayout();
        const int barHeight = bar().height();
        // The longest result a report gives: on one line, the bar as high
        // as for a short one.
        const QString longest = of(123456789, 987654321) + QStringLiteral(", wrapped to the bottom");
        bar().setResultText(longest);
        waitForLayout();
        QCOMPARE(bar().height(), barHeight);

        const QRect barPlace = bar().geometry();
        QCOMPARE(pane().geometry().top(), paneBefore.top());
        QCOMPARE(pane().geometry().bottom() + 1, barPlace.top());
        QCOMPARE(barPlace.bottom(), paneBefore.bottom());
        QCOMPARE(barPlace.width(), w->centralWidget()->width());
        QCOMPARE(child("WeatherTabs")->geometry(), tabs);
        QCOMPARE(w->statusBar()->geometry(), status);
        const QList<QWidget *> controls = bar().focusChain() << child("lblFindResult");
        for (QWidget *control : controls) {
            const QRect place = control->geometry();
            QVERIFY2(bar().rect().contains(place), control->objectName().toLatin1());
            QVERIFY2(place.width() >= control->minimumSizeHint().width(), control->objectName().toLatin1());
            const int needed = control->hasHeightForWidth() ? control->heightForWidth(place.width())
                                                            : control->sizeHint().height();
            QVERIFY2(place.height() >= needed, control->objectName().toLatin1());
        }
        // Shortened where it must be, the whole of it read to a reader.
        auto *label = child<QLabel>("lblFindResult");
        const QString shown = bar().shownResult();
        QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(), qPrintable(shown));
        QVERIFY2(shown == longest || (shown.endsWith(QChar(0x2026)) && longest.startsWith(shown.chopped(1))),
                 qPrintable(shown));
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), longest);

        QTest::keyClick(bar().textBox(), Qt::Key_Escape);
        QCOMPARE(pane().geometry(), paneBefore);
    }

    // The match found is on screen, the whole of it, whatever moves the
    // view: a wrap back to the top onto a match that spans two rows, a
    // window made shorter, or narrower so that the bar takes two rows.
    void currentMatchStaysOnScreen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("wrap to the top, the match across a row's end") << "wrap";
        QTest::newRow("window made shorter") << "shorter";
        QTest::newRow("window made narrower, the bar in two rows") << "narrower";
    }
    void currentMatchStaysOnScreen()
    {
        QFETCH(QString, change);
        const QByteArray rows = bulletin(83 * 400);
        if (change == QLatin1String("wrap")) {
            // A line longer than a row, of one word, with the match where
            // its first row ends; below it a screenful and more.
            start("Tornado Warnings\r\n" + QByteArray(5000, 'x') + "\r\n" + rows);
            qsizetype rowStart = 0;
            qsizetype rowEnd = 0;
            pane().rowSpan(18, &rowStart, &rowEnd);
            QCOMPARE(rowStart, 18);
            QByteArray text = "Tornado Warnings\r\n" + QByteArray(5000, 'x') + "\r\n" + rows;
            text.replace(rowEnd - 3, 6, "SQUALL");
            w->setPaneText(text);
            pane().finishIndex();
            pane().setFocus();
            pane().setCaret(text.size());
            find(QStringLiteral("squall"));
            QCOMPARE(selected(), QByteArray("SQUALL"));
            QCOMPARE(result(), of(1, 1) + QStringLiteral(", wrapped to the top"));
        } else {
            start(rows + "SQUALL LINE\r\n" + rows);
            pane().setFocus();
            pane().setCaret(0);
            find(QStringLiteral("squall"));
            waitForLayout();
            // Found below the screen, the match lands on its last row.
            QVERIFY(onScreen(selectionStart()));
            QVERIFY(!onScreen(selectionStart() + 83));
            const int barHeight = bar().height();
            if (change == QLatin1String("shorter"))
                w->resize(w->width(), w->height() - 100);
            else
                w->resize(420, w->height());
            waitForLayout();
            QVERIFY(change == QLatin1String("shorter") || bar().height() > barHeight);
        }
        QVERIFY2(onScreen(selectionStart()), qPrintable(change));
        QVERIFY2(onScreen(pane().selectionEnd() - 1), qPrintable(change));
    }

    // The view the reader scrolled to stays while the result changes (the
    // count going on): only a new size brings the match back.
    void aViewScrolledAwayStaysWhileTheResultChanges()
    {
        const QByteArray rows = bulletin(83 * 400);
        start(rows + "SQUALL LINE\r\n" + rows);
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("squall"));
        waitForLayout();
        QVERIFY(onScreen(selectionStart()));
        pane().verticalScrollBar()->setValue(0);
        QVERIFY(!onScreen(selectionStart()));
        bar().setResultText(QStringLiteral("Counting, 1,204 so far"));
        bar().setResultText(of(1, 1));
        // The bar lays itself out again for its new result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(pane().topRow(), 0);
    }

    // F3 and Shift+F3 go on from where the reader is: after Ctrl+End,
    // Shift+F3 finds the last match and F3 wraps to the first, whether the
    // bar was open at another match or closed.
    void stepsFromWhereTheReaderIs_data()
    {
        QTest::addColumn<bool>("barOpen");
        QTest::addColumn<QString>("lastNote"); // how the last match's result ends
        // Ctrl+F leaves the open bar as it is; Shift+F3 goes back from the end.
        QTest::newRow("bar open at the third match") << true << QString();
        // Ctrl+F looks for the text again, from the end: the first match.
        QTest::newRow("bar closed") << false << QStringLiteral(", wrapped to the bottom");
    }
    void stepsFromWhereTheReaderIs()
    {
        QFETCH(bool, barOpen);
        QFETCH(QString, lastNote);
        const QByteArray bytes = report();
        const QList<qsizetype> expected = starts(bytes, QStringLiteral("opal"), false);
        const qsizetype n = expected.size();
        QVERIFY(n >= 5);
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("opal"));
        press(Qt::Key_F3);
        press(Qt::Key_F3);
        QCOMPARE(selectionStart(), expected[2]);
        if (!barOpen)
            QTest::keyClick(bar().textBox(), Qt::Key_Escape);
        pane().setFocus();
        QTest::keyClick(&pane(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(pane().caretPosition(), bytes.size());
        QTest::keyClick(&pane(), Qt::Key_F, Qt::ControlModifier);
        waitForRun();
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionStart(), expected.last());
        QCOMPARE(result(), of(n, n) + lastNote);
        press(Qt::Key_F3);
        QCOMPARE(selectionStart(), expected.first());
        QCOMPARE(result(), of(1, n) + QStringLiteral(", wrapped to the top"));
    }

    // Alt+I goes to the text to find and Alt+M to Match case, from
    // anywhere in the window while the bar is open.
    void theBarsBoxesHaveAccessKeys()
    {
        start(report());
        pane().setFocus();
        find(QStringLiteral("opal"));
        pane().setFocus();
        QTest::keyClick(&pane(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), bar().textBox());
        auto *matchCase = child<QCheckBox>("chkMatchCase");
        QTest::keyClick(bar().textBox(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), matchCase);
        // A button pressed by its access key is clicked a moment later.
        QTRY_VERIFY(matchCase->isChecked());
    }

    // Match case stands out from the bar in a light theme and in dark ones:
    // the edge of its box contrasts with the background at least 3:1.
    void matchCaseStandsOutInAnyTheme_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(0, 0, 0) << QColor(0xff, 0xff, 0xff);
        QTest::newRow("dark blue-grey") << QColor(0x31, 0x36, 0x3b) << QColor(0xef, 0xf0, 0xf1)
                                        << QColor(0x23, 0x26, 0x29);
        QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35) << QColor(0xee, 0xee, 0xec)
                                   << QColor(0x2d, 0x2d, 0x2d);
    }
    void matchCaseStandsOutInAnyTheme()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        start(report());
        QPalette colours = w->palette();
        colours.setColor(QPalette::Window, window);
        colours.setColor(QPalette::WindowText, text);
        colours.setColor(QPalette::Base, base);
        colours.setColor(QPalette::Text, text);
        colours.setColor(QPalette::Button, window);
        colours.setColor(QPalette::ButtonText, text);
        w->setPalette(colours);
        find(QStringLiteral("opal"));
        auto *box = child<QCheckBox>("chkMatchCase");
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage shot = box->grab().toImage();
        QCOMPARE(shot.size(), box->size());
        // The middle of each side of the box, within two pixels of its edge.
        const QPoint centre = indicator.center();
        const QList<QList<QPoint>> sides = {
            {QPoint(indicator.left(), centre.y()), QPoint(indicator.left() + 1, centre.y())},
            {QPoint(indicator.right(), centre.y()), QPoint(indicator.right() - 1, centre.y())},
            {QPoint(centre.x(), indicator.top()), QPoint(centre.x(), indicator.top() + 1)},
            {QPoint(centre.x(), indicator.bottom()), QPoint(centre.x(), indicator.bottom() - 1)}};
        for (const QList<QPoint> &side : sides) {
            double best = 0;
            for (const QPoint &at : side)
                best = std::max(best, contrastRatio(shot.pixelColor(at), window));
            QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("%1 at %2,%3").arg(best).arg(side[0].x()).arg(side[0].y())));
        }
    }

    // Tab goes from the pane through the bar in its order, on to the tabs.
    void tabOrderRunsThroughTheBar()
    {
        start(report());
        pane().setFocus();
        find(QStringLiteral("opal"));
        pane().setFocus();
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited.mid(0, 5),
                 (QStringList{"txtFind", "chkMatchCase", "btnFindPrevious", "btnFindNext", "btnFindClose"}));
        QVERIFY(child("WeatherTabs")->isAncestorOf(QApplication::focusWidget()));
    }

    // Every control is named, and the result is in the accessibility tree
    // under the window, its text the label's name, as it changes.
    void screenReadersHearTheResult()
    {
        start(report());
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("opal"));
        auto *label = child<QLabel>("lblFindResult");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(face->text(QAccessible::Name), result());
        QVERIFY(result().startsWith(QStringLiteral("1 of ")));
        QAccessibleInterface *up = face;
        while (up && up->object() != w)
            up = up->parent();
        QVERIFY(up);
        press(Qt::Key_F3);
        QCOMPARE(face->text(QAccessible::Name), result());
        QVERIFY(result().startsWith(QStringLiteral("2 of ")));
        for (QWidget *control : bar().focusChain()) {
            QAccessibleInterface *named = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(!named->text(QAccessible::Name).isEmpty(), control->objectName().toLatin1());
        }
    }

    // What is on screen is marked, and only the matches.
    void matchesOnScreenAreMarked()
    {
        const QByteArray bytes = bulletin(83 * 2000);
        QCOMPARE(bytes.size(), 83 * 2000);
        start(bytes);
        pane().setFocus();
        pane().setCaret(0);
        find(QStringLiteral("storm"));
        const Finder &finder = *w->findChild<Finder *>();
        const QList<std::pair<qsizetype, qsizetype>> marks = finder.marksIn(0, 83 * 3);
        QCOMPARE(marks.size(), 3);
        for (qsizetype i = 0; i < marks.size(); ++i) {
            QCOMPARE(marks[i].first, 83 * i + bytes.indexOf("STORM"));
            QCOMPARE(marks[i].second, marks[i].first + 5);
        }
        // A mark is drawn as a tint behind the text.
        pane().setCaret(83 * 10);
        QCoreApplication::processEvents();
        const QImage shot = pane().grab().toImage();
        const QPoint inMark = pane().characterRect(83 * 2 + bytes.indexOf("STORM") + 2).topLeft() + QPoint(1, 1);
        const QPoint outside = pane().characterRect(83 * 2 + bytes.indexOf("DISCUSSION") + 2).topLeft() + QPoint(1, 1);
        QVERIFY(shot.pixelColor(inMark) != shot.pixelColor(outside));
        QCOMPARE(shot.pixelColor(outside), pane().palette().color(QPalette::Base));
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
