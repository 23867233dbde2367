#pragma once

#include <QComboBox>

namespace skyvane {

// An editable choice box. Return never adds the typed text to the list.
// A box made with a drop-down hook shows no list of its own: opening it by
// the arrow, F4 or Alt+Down raises dropDownRequested instead.
class ReportBox : public QComboBox {
    Q_OBJECT
public:
    explicit ReportBox(QWidget *parent = nullptr);

    void setDropDownHook(bool on) { m_hook = on; }
    void showPopup() override;

signals:
    void dropDownRequested();

private:
    bool m_hook = false;
};

} // namespace skyvane
