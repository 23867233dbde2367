#include "CustomReportsDialog.h"

#include "AddEditUrlDialog.h"
#include "DialogLook.h"
#include "LinkListWidget.h"
#include "reports/NumberText.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QDir>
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

CustomReportsDialog::CustomReportsDialog(const Platform &platform, CustomSelection &selection,
                                         OutputAreaSource outputArea, QWidget *parent)
    : OverOutputDialog(std::move(outputArea), parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_selection(selection)
    , m_list(new LinkListWidget(this))
    , m_add(makeButton(QStringLiteral("&Add"), QStringLiteral("btnAdd"), this))
    , m_delete(makeButton(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), this))
    , m_edit(makeButton(QStringLiteral("&Edit"), QStringLiteral("btnEdit"), this))
    , m_ok(makeButton(QStringLiteral("&OK"), QStringLiteral("btnOK"), this))
    , m_cancel(makeButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this))
    , m_store(m_platform, *m_list, selection)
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
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // Loading the dialog reads the file for the first time in a run.
    m_store.loadLinks();
    m_store.restoreCurrentLink();
}

CustomReportsDialog::~CustomReportsDialog()
{
    delete m_config;
}

void CustomReportsDialog::open()
{
    OverOutputDialog::open();
    raise();
    activateWindow();
    focusCurrentReport();
}

// The list takes the focus at the current report, where Up and Down move
// from and which a reader says; the selection stays as it is.
void CustomReportsDialog::focusCurrentReport()
{
    int position = m_list->selectedPosition();
    if (position < 0 && m_selection.hasLink(m_selection.currentLinkIndex()))
        position = m_selection.currentLinkIndex() - 1;
    m_list->focusAt(position);
}

void CustomReportsDialog::reject()
{
    // Nothing: only the Cancel button cancels.
}

AddEditUrlDialog *CustomReportsDialog::config()
{
    if (!m_config) {
        m_config = new AddEditUrlDialog(m_platform.prompter, outputArea(), parentWidget());
        // Whatever Add/Edit URL's outcome, the list comes back as it was.
        connect(m_config, &QDialog::finished, this, &CustomReportsDialog::open);
    }
    return m_config;
}

void CustomReportsDialog::discardConfig()
{
    // Later, in case it is still delivering an event of its own.
    if (m_config)
        m_config->deleteLater();
    m_config = nullptr;
}

// The Add/Edit sequence, step by step:
// 1. Add or Edit turns its button off, hides this dialog without finishing
//    it and opens Add/Edit URL (filled in for Edit).
// 2. Add/Edit URL finishes, however: this dialog opens again as it was,
//    with nothing written yet. The other of Add and Edit may start from
//    here, and uses the same Add/Edit URL.
// 3. This dialog finishes (OK, Cancel, the close box): the newest pending
//    Add or Edit writes what Add/Edit URL's tag says, older ones write
//    nothing, and their buttons come back on.
void CustomReportsDialog::add()
{
    stepAsideFor({Pending::Kind::Add});
}

void CustomReportsDialog::edit()
{
    const int p = m_list->selectedPosition();
    if (p < 0)
        return;
    const int n = m_list->itemNumber(p);
    AddEditUrlDialog *dialog = config();
    dialog->txtTitle()->setText(m_list->itemText(p));
    dialog->txtLink()->setText(m_selection.hasLink(n) ? m_selection.link(n).link : QString());
    dialog->selectLinkType(m_selection.hasLink(n) ? m_selection.link(n).linkType : 0);
    stepAsideFor({Pending::Kind::Edit, n});
}

void CustomReportsDialog::stepAsideFor(Pending pending)
{
    buttonOf(pending)->setEnabled(false);
    m_pending.append(pending);
    hide();
    config()->open();
}

void CustomReportsDialog::done(int result)
{
    hide();
    finishPending();
    OverOutputDialog::done(result);
}

void CustomReportsDialog::finishPending()
{
    if (m_pending.isEmpty())
        return;
    apply(m_pending.last(), *config());
    for (const Pending &pending : std::as_const(m_pending))
        buttonOf(pending)->setEnabled(true);
    m_pending.clear();
    discardConfig();
}

// The tag is Add/Edit URL's outcome: the link type after OK, else nothing
// to write.
void CustomReportsDialog::apply(const Pending &pending, const AddEditUrlDialog &dialog)
{
    const QString title = dialog.txtTitle()->text();
    const QString link = dialog.txtLink()->text();
    QString problem;
    if (pending.kind == Pending::Kind::Add) {
        if (numericValue(dialog.tag()) == 0)
            return;
        problem = m_store.addLink(title, link, dialog.tag());
    } else {
        const qint16 linkType = roundedStoreNumber(dialog.tag());
        if (linkType == 0)
            return;
        problem = m_store.rewriteLink(pending.entry, title, link, linkType);
    }
    if (written(problem))
        m_store.loadLinks();
}

QPushButton *CustomReportsDialog::buttonOf(const Pending &pending) const
{
    return pending.kind == Pending::Kind::Add ? m_add : m_edit;
}

void CustomReportsDialog::remove()
{
    const int p = m_list->selectedPosition();
    if (p < 0) {
        m_platform.prompter->message(this, Prompter::Kind::Information, QLatin1String(dialogBoxTitle),
                                     QStringLiteral("You must select an item first"));
        return;
    }
    const QString question = QStringLiteral("Delete ") + m_list->itemText(p) + QLatin1Char('?');
    if (!m_platform.prompter->question(this, QLatin1String(dialogBoxTitle), question))
        return;
    written(m_store.deleteLink(p));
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
    m_platform.prompter->message(this, Prompter::Kind::Critical, QLatin1String(dialogBoxTitle), text);
    return false;
}

void CustomReportsDialog::ok()
{
    keepSelection();
    done(QDialog::Accepted);
}

// The close box keeps the selection as OK does and closes only this
// dialog: the program and the choices of this run go on.
void CustomReportsDialog::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        keepSelection();
        done(QDialog::Accepted);
    }
    event->accept();
}

void CustomReportsDialog::keepSelection()
{
    const int p = m_list->selectedPosition();
    written(m_store.saveCurrentIndex(p));
    m_store.makeLinkCurrent(p);
}

} // namespace skyvane
