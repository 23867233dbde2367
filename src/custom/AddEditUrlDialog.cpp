#include "AddEditUrlDialog.h"

#include "DialogLook.h"
#include "reports/LinkUrl.h"
#include "reports/NumberText.h"
#include "reports/OneLine.h"
#include "platform/ProfileString.h"
#include "platform/Prompter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace skyvane {

namespace {

struct OptionSpec {
    const char *caption;
    QRect twips; // within the frame
};

const std::array<OptionSpec, 4> optionSpecs{{
    {"Gopher Text", QRect(120, 240, 1500, 240)},
    {"Gopher Image", QRect(1680, 240, 1815, 240)},
    {"HTTP Text", QRect(3600, 240, 1365, 240)},
    {"HTTP Image", QRect(5280, 240, 1695, 240)},
}};

} // namespace

AddEditUrlDialog::AddEditUrlDialog(Prompter *prompter, OutputAreaSource outputArea, QWidget *parent)
    : OverOutputDialog(std::move(outputArea), parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Add/Edit URL"));
    applyDialogFont(this);

    m_titleLabel = new QLabel(QStringLiteral("Title:"), this);
    m_titleLabel->setObjectName(QStringLiteral("Label1(0)"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_linkLabel = new QLabel(QStringLiteral("URL:"), this);
    m_linkLabel->setObjectName(QStringLiteral("Label1(1)"));
    m_link = new QLineEdit(this);
    m_link->setObjectName(QStringLiteral("txtLink"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_group = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto *option = new QRadioButton(QLatin1String(optionSpecs.at(k - 1).caption), m_frame);
        option->setObjectName(QStringLiteral("optFileType(%1)").arg(k));
        m_group->addButton(option, k);
        m_options.at(k - 1) = option;
    }

    placeControl(m_titleLabel, QRect(90, 240, 0, 0));
    placeControl(m_title, QRect(600, 240, 6135, 360));
    placeControl(m_linkLabel, QRect(0, 1440, 0, 0));
    placeControl(m_link, QRect(600, 1440, 6135, 360));
    placeControl(m_ok, QRect(6960, 120, 780, 405));
    placeControl(m_cancel, QRect(6960, 720, 780, 420));
    placeControl(m_frame, QRect(0, 720, 6735, 615));
    for (int k = 1; k <= 4; ++k)
        placeControl(optFileType(k), optionSpecs.at(k - 1).twips);
    keepRowApart({optFileType(1), optFileType(2), optFileType(3), optFileType(4)});
    growToHoldChildren(m_frame);

    // Names a screen reader says; the labels name their boxes and lend
    // them their access keys.
    m_titleLabel->setBuddy(m_title);
    m_linkLabel->setBuddy(m_link);
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_link->setAccessibleName(QStringLiteral("URL"));
    m_frame->setAccessibleName(QStringLiteral("Link type"));

    setTabOrder(m_title, m_link);
    setTabOrder(m_link, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, optFileType(1));
    for (int k = 1; k < 4; ++k)
        setTabOrder(optFileType(k), optFileType(k + 1));

    connect(m_ok, &QPushButton::clicked, this, &AddEditUrlDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &AddEditUrlDialog::reject);
    // Only what the user types or pastes: a link filled in by Edit shows the
    // type it was saved with.
    connect(m_link, &QLineEdit::textEdited, this, &AddEditUrlDialog::followScheme);

    optFileType(1)->setChecked(true);
    setFixedSize(twipsToPixels(QRect(0, 0, 9180, 4320), this).size());
    if (this->outputArea())
        placeWindow(this, placementOnLoad(this->outputArea()()));
}

void AddEditUrlDialog::selectLinkType(int linkType)
{
    if (linkType >= 1 && linkType <= 4) {
        optFileType(linkType)->setChecked(true);
        return;
    }
    m_group->setExclusive(false);
    for (QRadioButton *option : m_options)
        option->setChecked(false);
    m_group->setExclusive(true);
}

// A link written with a scheme names its protocol, so the option moves to
// that protocol and keeps the Text or Image half the user chose. With no
// option selected there is no half to keep, and OK still asks for one.
void AddEditUrlDialog::followScheme(const QString &link)
{
    const int chosen = m_group->checkedId();
    const int type = linkTypeForScheme(linkScheme(link), chosen);
    if (type != chosen)
        optFileType(type)->setChecked(true);
}

void AddEditUrlDialog::accept()
{
    for (int k = 1; k <= 4; ++k) {
        if (optFileType(k)->isChecked()) {
            m_tag = QString::number(k);
            break;
        }
    }
    if (numericValue(m_tag) < 1) {
        m_prompter->message(this, Prompter::Kind::Information, QLatin1String(dialogBoxTitle),
                            QStringLiteral("You must select a file type"));
        return;
    }
    // The file is 8-bit: a character it cannot hold would be stored, and
    // sent, as "?".
    if (!isLatin1(m_link->text())) {
        refuseLink(QStringLiteral("The URL can hold only Latin-1 characters"));
        return;
    }
    // Reading the file gives no more of a value than this; the rest of the
    // link would be lost.
    if (!readsBackWhole(m_link->text())) {
        refuseLink(QStringLiteral("The URL can be at most %1 characters long").arg(profileValueLimit));
        return;
    }
    QDialog::accept();
}

void AddEditUrlDialog::refuseLink(const QString &hint)
{
    m_prompter->message(this, Prompter::Kind::Information, QLatin1String(dialogBoxTitle), hint);
    m_link->setFocus();
}

void AddEditUrlDialog::reject()
{
    m_tag = QStringLiteral("False");
    QDialog::reject();
}

void AddEditUrlDialog::closeEvent(QCloseEvent *event)
{
    // The close box discards what was typed: the caller finds a dialog as
    // just created, with an empty tag, and writes nothing.
    if (isVisible()) {
        empty();
        done(QDialog::Rejected);
    }
    event->accept();
}

void AddEditUrlDialog::empty()
{
    m_title->clear();
    m_link->clear();
    optFileType(1)->setChecked(true);
    m_tag.clear();
}

} // namespace skyvane
