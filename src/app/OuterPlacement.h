#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

namespace skyvane {

// Gives a top-level window its outer size, frame included, and centres the
// outer window on the screen. A window manager frames a window only after
// it is shown, so the size and the centring follow once more as soon as the
// frame is known; after that the window is the user's.
class OuterPlacement : public QObject {
    Q_OBJECT
public:
    OuterPlacement(QWidget *window, QSize outer);

    // Places the window from the frame known now.
    void apply();
    // Places it again when the known frame has changed since.
    void followFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QSize m_outer;
    QMargins m_appliedFrame;
    bool m_settled = false;
};

} // namespace skyvane
