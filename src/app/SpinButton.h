#pragma once

#include <QWidget>

namespace skyvane {

// An up arrow above a down arrow, with no value of its own. The Up and Down
// keys press them while it has the focus.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

signals:
    void up();
    void down();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace skyvane
