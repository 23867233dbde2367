#pragma once

#include "AddEditUrlDialog.h"
#include "OverOutputDialog.h"
#include "LinkStore.h"
#include "platform/Platform.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QEventLoop;
class QPushButton;

namespace skyvane {

class LinkListWidget;

// frmCustom, "Custom Reports": lists the custom reports and offers Add,
// Edit, Delete, OK and Cancel. Created once (loading the list and the
// current report), then hidden between uses. Its close box keeps the
// selection as OK does.
class CustomReportsDialog : public OverOutputDialog {
    Q_OBJECT
public:
    CustomReportsDialog(const Platform &platform, OutputAreaSource outputArea, QWidget *parent = nullptr);
    ~CustomReportsDialog() override;

    // Shows the dialog modally and returns once it is hidden. Add and
    // Edit show it again from inside such a wait, so waits nest.
    void showModal();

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

    void setVisible(bool visible) override;
    void reject() override; // Escape does not cancel this dialog

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void add();
    void edit();
    void remove();
    void ok();
    void keepSelection();
    void focusCurrentReport();
    void waitInConfigThenHere();
    void discardConfig();
    bool written(const QString &problem);

    Platform m_platform;
    LinkListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    LinkStore m_store;
    QPointer<AddEditUrlDialog> m_config;
    QList<QEventLoop *> m_waits;
};

} // namespace skyvane
