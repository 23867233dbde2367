/*
 * Builds the Servers dialog in code: two radio buttons for the weather service or a named Gopher
 * server, boxes for the Gopher and track servers, and OK and Cancel. setTexts loads the values and
 * picks the radio button by whether the Gopher text is blank. texts() reads them back trimmed and
 * drops the Gopher text unless its button is chosen. followChoice runs on each toggle, each change
 * to the Gopher text and each setTexts, and keeps OK disabled while the Gopher button is chosen
 * with a blank name.
 */
#include "ServersDialog.h"

#include "OneLineValidator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace skyvane {

namespace {

QLineEdit *serverBox(const char *name, const QString &accessibleName, QWidget *parent)
{
    // Each box owns its OneLineValidator and carries an object name and an accessible name to be
    // found by.
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(QStringLiteral("host or host:port"));
    box->setValidator(new OneLineValidator(box));
    return box;
}

} // namespace

ServersDialog::ServersDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServers"));
    setWindowTitle(QStringLiteral("Servers"));

    auto *source = new QGroupBox(QStringLiteral("Built-in reports from"), this);
    source->setObjectName(QStringLiteral("fraSource"));
    // Both radio buttons have the group box as parent, so Qt makes them exclusive.
    m_weatherService = new QRadioButton(QStringLiteral("&National Weather Service"), source);
    m_weatherService->setObjectName(QStringLiteral("optWeatherService"));
    m_gopherServer = new QRadioButton(QStringLiteral("&Gopher server:"), source);
    m_gopherServer->setObjectName(QStringLiteral("optGopherServer"));
    m_gopher = serverBox("txtGopherServer", QStringLiteral("Gopher server"), source);
    auto *gopherRow = new QHBoxLayout;
    gopherRow->addWidget(m_gopherServer);
    gopherRow->addWidget(m_gopher, 1);
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(m_weatherService);
    sourceLayout->addLayout(gopherRow);

    m_track = serverBox("txtTrackServer", QStringLiteral("Track server"), this);
    auto *trackLabel = new QLabel(QStringLiteral("&Track server:"), this);
    // The buddy lets the label's Alt+T mnemonic move focus to the track box.
    trackLabel->setBuddy(m_track);
    auto *trackHint = new QLabel(QStringLiteral("for Track-Data; empty for none"), this);
    trackHint->setObjectName(QStringLiteral("lblTrackHint"));
    trackHint->setWordWrap(true);
    auto *trackForm = new QFormLayout;
    trackForm->addRow(trackLabel, m_track);
    // An empty label places the hint under the box, in the field column.
    trackForm->addRow(QString(), trackHint);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addLayout(trackForm);
    layout->addWidget(m_buttons);
    // The dialog stays at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Watching one button's toggled is enough: with two exclusive buttons, it changes on every
    // switch.
    connect(m_weatherService, &QRadioButton::toggled, this, &ServersDialog::followChoice);
    connect(m_gopher, &QLineEdit::textChanged, this, &ServersDialog::followChoice);
    // Typing a server's name chooses it.
    connect(m_gopher, &QLineEdit::textEdited, m_gopherServer, [this] { m_gopherServer->setChecked(true); });
    // Empty texts choose the weather service, so OK starts enabled.
    setTexts(ServerTexts{});
}

void ServersDialog::setTexts(const ServerTexts &texts)
{
    m_gopher->setText(texts.gopher);
    m_track->setText(texts.track);
    (texts.gopher.trimmed().isEmpty() ? m_weatherService : m_gopherServer)->setChecked(true);
    followChoice();
}

ServerTexts ServersDialog::texts() const
{
    // Example: with the Gopher button chosen, "  host:70 " gives "host:70"; with the weather
    // service chosen, any text in the Gopher box is dropped.
    return ServerTexts{m_gopherServer->isChecked() ? m_gopher->text().trimmed() : QString(),
                       m_track->text().trimmed()};
}

// The Gopher server's box counts only while it is chosen.
void ServersDialog::followChoice()
{
    const bool gopher = m_gopherServer->isChecked();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!gopher || !m_gopher->text().trimmed().isEmpty());
}

} // namespace skyvane
