#include "PaneFind.h"

#include "OutputPane.h"

namespace skyvane {

qsizetype PaneFind::size() const { return m_pane.content().size(); }
QByteArrayView PaneFind::chunk(qsizetype offset) const { return m_pane.content().chunk(offset); }
QByteArray PaneFind::mid(qsizetype from, qsizetype length) const { return m_pane.content().mid(from, length); }
qsizetype PaneFind::selectionStart() const { return m_pane.selectionStart(); }
qsizetype PaneFind::selectionEnd() const { return m_pane.selectionEnd(); }

void PaneFind::showMatch(qsizetype start, qsizetype end)
{
    // The caret at the match's end, as a reader's caret lands after a word;
    // the whole match on screen, also where it spans rows.
    m_pane.select(start, end);
    m_pane.showRange(start, end);
}

void PaneFind::marksChanged() { m_pane.marksChanged(); }
void PaneFind::returnFocus() { m_pane.setFocus(Qt::OtherFocusReason); }

} // namespace skyvane
