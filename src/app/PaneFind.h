#pragma once

#include "find/FindText.h"

namespace skyvane {

class OutputPane;

// Find's view of the pane: its bytes where they lie, its selection, and
// where a match is shown.
class PaneFind : public FindTarget, public FindText {
public:
    explicit PaneFind(OutputPane &pane) : m_pane(pane) {}

    // FindText
    qsizetype size() const override;
    QByteArrayView chunk(qsizetype offset) const override;
    QByteArray mid(qsizetype from, qsizetype length) const override;

    // FindTarget
    const FindText &findText() const override { return *this; }
    qsizetype selectionStart() const override;
    qsizetype selectionEnd() const override;
    void showMatch(qsizetype start, qsizetype end) override;
    void marksChanged() override;
    void returnFocus() override;

private:
    OutputPane &m_pane;
};

} // namespace skyvane
