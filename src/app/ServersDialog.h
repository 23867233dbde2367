#pragma once

#include "ServerSettings.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace skyvane {

// Options > Servers: where the built-in reports come from (the National
// Weather Service, or a Gopher server the user names) and the track server
// of the "Track-Data" kinds. Shown with open(); the caller reads texts()
// when it has been accepted. OK waits while the Gopher server is chosen
// without a name.
class ServersDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServersDialog(QWidget *parent = nullptr);

    void setTexts(const ServerTexts &texts);
    ServerTexts texts() const;

private:
    void followChoice();

    QRadioButton *m_weatherService;
    QRadioButton *m_gopherServer;
    QLineEdit *m_gopher;
    QLineEdit *m_track;
    QDialogButtonBox *m_buttons;
};

} // namespace skyvane
