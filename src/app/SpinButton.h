#pragma once

#include <QWidget>

namespace skyvane {

// An up arrow above a down arrow, showing the value of the box beside it.
// The Up and Down keys press them while it has the focus. A screen reader
// sees one spin button whose value is that value, and hears it change.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // The value the arrows step, as the box beside them now holds it.
    void setValue(double value);

signals:
    void up();
    void down();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    double m_value = 0;
};

} // namespace skyvane
