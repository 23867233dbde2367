#include "OutputPaneAccessible.h"

#include "OutputPane.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

namespace skyvane {

namespace {

QAccessibleInterface *createFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(OutputPane::staticMetaObject.className()) && object->isWidgetType())
        return new OutputPaneAccessible(static_cast<OutputPane *>(object));
    return nullptr;
}

// A text longer than this is not handed out whole, as the pane's value or
// in a change event; a reader reads it through the text interface, line by
// line.
constexpr qsizetype wholeValueLimit = 1024 * 1024;

} // namespace

OutputPaneAccessible::OutputPaneAccessible(OutputPane *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText)
{
}

void OutputPaneAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(createFor);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {

// A change event carries the text changed, or is not sent at all.
template <typename ChangeEvent>
void sendTextChange(OutputPane *pane, qsizetype position, qsizetype length)
{
    if (!QAccessible::isActive() || length <= 0 || length > wholeValueLimit)
        return;
    ChangeEvent event(pane, int(position), QString::fromLatin1(pane->content().mid(position, length)));
    QAccessible::updateAccessibility(&event);
}

} // namespace

void OutputPaneAccessible::textRemoving(OutputPane *pane, qsizetype position, qsizetype length)
{
    sendTextChange<QAccessibleTextRemoveEvent>(pane, position, length);
}

void OutputPaneAccessible::textInserted(OutputPane *pane, qsizetype position, qsizetype length)
{
    sendTextChange<QAccessibleTextInsertEvent>(pane, position, length);
}

OutputPane *OutputPaneAccessible::pane() const { return static_cast<OutputPane *>(widget()); }

void *OutputPaneAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State OutputPaneAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString OutputPaneAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value && pane()->size() <= wholeValueLimit)
        return QString::fromLatin1(pane()->text());
    return QAccessibleWidget::text(kind);
}

void OutputPaneAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = int(pane()->selectionStart());
        *endOffset = int(pane()->selectionEnd());
    }
}

int OutputPaneAccessible::selectionCount() const
{
    return pane()->selectionStart() != pane()->selectionEnd() ? 1 : 0;
}

void OutputPaneAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void OutputPaneAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        pane()->setCaret(pane()->caretPosition());
}

void OutputPaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        pane()->select(startOffset, endOffset);
}

int OutputPaneAccessible::cursorPosition() const { return int(pane()->caretPosition()); }

void OutputPaneAccessible::setCursorPosition(int position) { pane()->setCaret(position); }

QString OutputPaneAccessible::text(int startOffset, int endOffset) const
{
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, pane()->size());
    const qsizetype to = endOffset < 0 ? pane()->size() : std::clamp<qsizetype>(endOffset, from, pane()->size());
    return QString::fromLatin1(pane()->content().mid(from, to - from));
}

void OutputPaneAccessible::unitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *start,
                                  qsizetype *end) const
{
    OutputPane *p = pane();
    const qsizetype size = p->size();
    offset = std::clamp<qsizetype>(offset, 0, size);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = size;
        return;
    }
    if (type == QAccessible::CharBoundary) {
        *start = offset;
        *end = std::min(offset + 1, size);
        return;
    }
    // A line is a row as shown, as a reader moves by rows with the caret;
    // a paragraph is a whole line of the text. Both are found around the
    // offset, so a reader never waits for the index or the layout.
    if (type == QAccessible::LineBoundary) {
        p->rowSpan(offset, start, end);
        return;
    }
    const PaneText &text = p->content();
    if (offset > 0 && offset < size && text.at(offset) == '\n' && text.at(offset - 1) == '\r')
        --offset; // between a CR and its LF: in the line the pair ends
    const qsizetype lineStart = text.scanLineStart(offset);
    const qsizetype lineNext = text.scanLineNext(offset);
    if (type == QAccessible::ParagraphBoundary) {
        *start = lineStart;
        *end = lineNext;
        return;
    }
    // Words and sentences are looked for within the line.
    const QString lineText = QString::fromLatin1(text.mid(lineStart, lineNext - lineStart));
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               lineText);
    finder.setPosition(offset - lineStart);
    if (!finder.isAtBoundary() || finder.position() == lineText.size())
        finder.toPreviousBoundary();
    const qsizetype from = std::max<qsizetype>(0, finder.position());
    finder.setPosition(from);
    const qsizetype to = finder.toNextBoundary();
    *start = lineStart + from;
    *end = lineStart + (to < 0 ? lineText.size() : to);
}

QString OutputPaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                           int *endOffset) const
{
    qsizetype start = 0;
    qsizetype end = 0;
    unitAt(offset, type, &start, &end);
    *startOffset = int(start);
    *endOffset = int(end);
    return text(*startOffset, *endOffset);
}

QString OutputPaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                               int *endOffset) const
{
    qsizetype start = 0;
    qsizetype end = 0;
    unitAt(offset, type, &start, &end);
    if (start == 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(int(start - 1), type, startOffset, endOffset);
}

QString OutputPaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                              int *endOffset) const
{
    qsizetype start = 0;
    qsizetype end = 0;
    unitAt(offset, type, &start, &end);
    if (end >= pane()->size()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(int(end), type, startOffset, endOffset);
}

int OutputPaneAccessible::characterCount() const { return int(std::min<qsizetype>(pane()->size(), INT_MAX)); }

// A reader takes extents in the screen's pixels; the widgets are laid out in
// pixels of the screen's scale (half as many at 192 dpi). Qt keeps each
// screen's top left where it is and scales from there.
namespace {

QPointF screenScale(const QWidget *widget, QPointF point, qreal factor)
{
    const QPointF origin = widget->screen()->geometry().topLeft();
    return origin + (point - origin) * factor;
}

} // namespace

QRect OutputPaneAccessible::characterRect(int offset) const
{
    const QRectF inPane = pane()->characterBox(offset);
    if (inPane.isNull())
        return {};
    const qreal ratio = pane()->devicePixelRatioF();
    const QPointF topLeft = screenScale(pane(), pane()->mapToGlobal(inPane.topLeft()), ratio);
    return QRectF(topLeft, inPane.size() * ratio).toRect();
}

int OutputPaneAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPointF global = screenScale(pane(), QPointF(point), 1 / pane()->devicePixelRatioF());
    return int(pane()->characterAt(pane()->mapFromGlobal(global).toPoint()));
}

void OutputPaneAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    pane()->showRange(startIndex, endIndex);
}

// The text has one format throughout: one run without attributes spans it
// all. (An empty run makes a reader step through a line character by
// character and drop its last character when it joins the runs.)
QString OutputPaneAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace skyvane
