#pragma once

#include "DialogPlacement.h"

#include <QDialog>

namespace skyvane {

// A custom report dialog: it lies over the main window's text pane, and
// each time it becomes active it takes Output's size again, a little right
// of and below Output's place.
class OverOutputDialog : public QDialog {
    Q_OBJECT
public:
    OverOutputDialog(OutputAreaSource outputArea, QWidget *parent, Qt::WindowFlags flags);

protected:
    const OutputAreaSource &outputArea() const { return m_outputArea; }
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeOverOutput();

    OutputAreaSource m_outputArea;
};

} // namespace skyvane
