#pragma once

#include "AddEditUrlDialog.h"
#include "CustomSelection.h"
#include "OverOutputDialog.h"
#include "LinkStore.h"
#include "platform/Platform.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QPushButton;

namespace skyvane {

class LinkListWidget;

// frmCustom, "Custom Reports": lists the custom reports and offers Add,
// Edit, Delete, OK and Cancel. Created once (loading the list and the
// current report), then hidden between uses. Its close box keeps the
// selection as OK does. It finishes once per opening: Add and Edit step
// aside for Add/Edit URL and open it again without finishing it.
class CustomReportsDialog : public OverOutputDialog {
    Q_OBJECT
public:
    CustomReportsDialog(const Platform &platform, CustomSelection &selection, OutputAreaSource outputArea,
                        QWidget *parent = nullptr);
    ~CustomReportsDialog() override;

    LinkStore &store() { return m_store; }
    LinkListWidget *lstLinks() const { return m_list; }
    QPushButton *btnAdd() const { return m_add; }
    QPushButton *btnDelete() const { return m_delete; }
    QPushButton *btnEdit() const { return m_edit; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    // The Add/Edit URL dialog of the Add or Edit in progress; created when
    // first needed.
    AddEditUrlDialog *config();
    bool hasConfig() const { return m_config != nullptr; }

    void open() override;   // window-modal, with the focus on the list
    void done(int result) override;
    void reject() override; // Escape does not cancel this dialog

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // An Add or Edit waiting for this dialog to finish; Edit rewrites
    // entry number `entry`.
    struct Pending {
        enum class Kind { Add, Edit } kind;
        int entry = 0;
    };

    void add();
    void edit();
    void remove();
    void ok();
    void keepSelection();
    void focusCurrentReport();
    void stepAsideFor(Pending pending);
    void finishPending();
    void apply(const Pending &pending, const AddEditUrlDialog &dialog);
    QPushButton *buttonOf(const Pending &pending) const;
    void discardConfig();
    bool written(const QString &problem);

    Platform m_platform;
    CustomSelection &m_selection;
    LinkListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    LinkStore m_store;
    QPointer<AddEditUrlDialog> m_config;
    QList<Pending> m_pending; // oldest first
};

} // namespace skyvane
