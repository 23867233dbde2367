#pragma once

#include <QAccessibleWidget>

namespace skyvane {

class OutputPane;

// What a screen reader sees of the pane: a read-only multi-line text whose
// characters are the pane's bytes (Latin-1, one per byte, offsets as in the
// pane). It answers from the bytes around the offset asked for, so asking
// for the current line never copies the whole text nor waits for the pane's
// index. Its extents are in the screen's pixels.
class OutputPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OutputPaneAccessible(OutputPane *pane);

    // Registers the factory for the pane's class; once per process.
    static void install();
    // Tell a reader that bytes [position, position + length) of the pane
    // are about to go, or have just come. The text goes along (the AT-SPI
    // bridge sends no change event without it) unless it is larger than a
    // reader is handed whole.
    static void textRemoving(OutputPane *pane, qsizetype position, qsizetype length);
    static void textInserted(OutputPane *pane, qsizetype position, qsizetype length);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    OutputPane *pane() const;
    // The span [start, end) of the unit of the given kind around offset.
    void unitAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype *start, qsizetype *end) const;
};

} // namespace skyvane
