#include "CustomReportsDialog.h"

#include "AddEditUrlDialog.h"
#include "DialogLook.h"
#include "LinkListWidget.h"
#include "reports/NumberText.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace skyvane {

namespace {

QPushButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

CustomReportsDialog::CustomReportsDialog(const Platform &platform, OutputAreaSource outputArea, QWidget *parent)
    : OverOutputDialog(std::move(outputArea), parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_list(new LinkListWidget(this))
    , m_add(makeButton(QStringLiteral("&Add"), QStringLiteral("btnAdd"), this))
    , m_delete(makeButton(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), this))
    , m_edit(makeButton(QStringLiteral("&Edit"), QStringLiteral("btnEdit"), this))
    , m_ok(makeButton(QStringLiteral("&OK"), QStringLiteral("btnOK"), this))
    , m_cancel(makeButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this))
    , m_store(m_platform, *m_list)
{
    setObjectName(QStringLiteral("frmCustom"));
    setWindowTitle(QStringLiteral("Custom Reports"));
    applyDialogFont(this);
    m_ok->setDefault(true);

    placeControl(m_list, QRect(135, 135, 6276, 2928));
    placeControl(m_add, QRect(120, 3480, 800, 400));
    placeControl(m_delete, QRect(990, 3480, 800, 400));
    placeControl(m_edit, QRect(1845, 3480, 800, 400));
    keepRowApart({m_add, m_delete, m_edit});
    placeControl(m_ok, QRect(6960, 120, 795, 405));
    placeControl(m_cancel, QRect(6960, 720, 795, 405));
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, m_delete);
    setTabOrder(m_delete, m_edit);
    setTabOrder(m_edit, m_ok);
    setTabOrder(m_ok, m_cancel);
    setFixedSize(twipsToPixels(QRect(0, 0, 9195, 4320), this).size());

    connect(m_add, &QPushButton::clicked, this, &CustomReportsDialog::add);
    connect(m_edit, &QPushButton::clicked, this, &CustomReportsDialog::edit);
    connect(m_delete, &QPushButton::clicked, this, &CustomReportsDialog::remove);
    connect(m_ok, &QPushButton::clicked, this, &CustomReportsDialog::ok);
    connect(m_cancel, &QPushButton::clicked, this, &CustomReportsDialog::hide);

    // Loading the dialog reads the file for the first time in a run.
    m_store.LoadLinks();
    m_store.RestoreCurrentLink();
}

CustomReportsDialog::~CustomReportsDialog()
{
    delete m_config;
}

void CustomReportsDialog::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    focusCurrentReport();
    QEventLoop wait;
    m_waits.append(&wait);
    wait.exec(QEventLoop::DialogExec);
    m_waits.removeOne(&wait);
}

// The list takes the focus at the current report, where Up and Down move
// from and which a reader says; the selection stays as it is.
void CustomReportsDialog::focusCurrentReport()
{
    int position = m_list->selectedPosition();
    if (position < 0) {
        const CustomSelection &selection = customSelection();
        if (selection.hasLink(selection.CurrentLinkIndex))
            position = selection.CurrentLinkIndex - 1;
    }
    m_list->focusAt(position);
}

void CustomReportsDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible)
        return;
    // Every wait on this dialog ends once it is hidden; outer ones return
    // when the handlers above them have finished.
    for (QEventLoop *wait : std::as_const(m_waits))
        wait->exit();
}

void CustomReportsDialog::reject()
{
    // Nothing: only the Cancel button cancels.
}

AddEditUrlDialog *CustomReportsDialog::config()
{
    if (!m_config)
        m_config = new AddEditUrlDialog(m_platform.prompter, outputArea(), parentWidget());
    return m_config;
}

void CustomReportsDialog::discardConfig()
{
    // Later, as a handler of the dialog may still be on the stack.
    if (m_config)
        m_config->deleteLater();
    m_config = nullptr;
}

void CustomReportsDialog::waitInConfigThenHere()
{
    hide();
    config()->exec();
    showModal();
}

void CustomReportsDialog::add()
{
    m_add->setEnabled(false);
    waitInConfigThenHere();
    // Another Add or Edit started from the re-shown dialog may have
    // discarded Add/Edit URL meanwhile; a new one has an empty tag.
    AddEditUrlDialog *dialog = config();
    if (numericValue(dialog->tag()) != 0
        && written(m_store.AddLink(dialog->txtTitle()->text(), dialog->txtLink()->text(), dialog->tag())))
        m_store.LoadLinks();
    discardConfig();
    m_add->setEnabled(true);
}

void CustomReportsDialog::edit()
{
    const int p = m_list->selectedPosition();
    if (p < 0)
        return;
    m_edit->setEnabled(false);
    const int n = m_list->itemNumber(p);
    const CustomSelection &selection = customSelection();
    AddEditUrlDialog *dialog = config();
    dialog->txtTitle()->setText(m_list->itemText(p));
    dialog->txtLink()->setText(selection.hasLink(n) ? selection.link(n).Link : QString());
    dialog->selectLinkType(selection.hasLink(n) ? selection.link(n).LinkType : 0);

    waitInConfigThenHere();
    dialog = config();
    const qint16 linkType = roundedStoreNumber(dialog->tag());
    if (linkType != 0 && written(m_store.RewriteLink(n, dialog->txtTitle()->text(), dialog->txtLink()->text(), linkType)))
        m_store.LoadLinks();
    m_edit->setEnabled(true);
    discardConfig();
}

void CustomReportsDialog::remove()
{
    const int p = m_list->selectedPosition();
    if (p < 0) {
        m_platform.prompter->message(this, Prompter::Kind::Information, QLatin1String(DialogBoxTitle),
                                     QStringLiteral("You must select an item first"));
        return;
    }
    const QString question = QStringLiteral("Delete ") + m_list->itemText(p) + QLatin1Char('?');
    if (!m_platform.prompter->question(this, QLatin1String(DialogBoxTitle), question))
        return;
    written(m_store.DeleteLink(p));
}

// A write that failed left the file and the list as they were; the user is
// told, as for every file the program could not write.
bool CustomReportsDialog::written(const QString &problem)
{
    if (problem.isEmpty())
        return true;
    const QString path = QDir::toNativeSeparators(m_store.iniPath());
    const QString text = QStringLiteral("File Error: ") + problem
        + (QFileInfo::exists(m_store.iniPath()) ? QStringLiteral(" (%1 was left as it was)").arg(path)
                                                : QStringLiteral(" (%1 was not written)").arg(path));
    m_platform.prompter->message(this, Prompter::Kind::Critical, QLatin1String(DialogBoxTitle), text);
    return false;
}

void CustomReportsDialog::ok()
{
    keepSelection();
    hide();
}

// The close box keeps the selection as OK does and closes only this
// dialog: the program and the choices of this run go on.
void CustomReportsDialog::closeEvent(QCloseEvent *event)
{
    keepSelection();
    event->accept();
}

void CustomReportsDialog::keepSelection()
{
    const int p = m_list->selectedPosition();
    written(m_store.SaveCurrentIndex(p));
    m_store.MakeLinkCurrent(p);
}

} // namespace skyvane
