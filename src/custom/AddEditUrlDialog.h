#pragma once

#include "OverOutputDialog.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace skyvane {

class Prompter;

// frmConfig, "Add/Edit URL": the title, link and link type of one custom
// report. Its outcome is its tag: empty when created, the chosen link
// type "1" to "4" after OK, "False" after Cancel. The close box empties
// the dialog as if it had just been created. Every way out finishes it.
class AddEditUrlDialog : public OverOutputDialog {
    Q_OBJECT
public:
    AddEditUrlDialog(Prompter *prompter, OutputAreaSource outputArea, QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    QLineEdit *txtTitle() const { return m_title; }
    QLineEdit *txtLink() const { return m_link; }
    // Option k (1 to 4) stands for link type k.
    QRadioButton *optFileType(int k) const { return m_options.at(k - 1); }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    // Selects the option of a link type; a type outside 1 to 4 selects
    // none, so OK asks for a choice instead of saving a guess.
    void selectLinkType(int linkType);

    void accept() override; // OK: stays open until a type is chosen and the link can be stored
    void reject() override; // Cancel, also for Escape

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void empty();
    void followScheme(const QString &link);
    void refuseLink(const QString &hint);

    Prompter *m_prompter;
    QString m_tag;
    QLabel *m_titleLabel;
    QLabel *m_linkLabel;
    QLineEdit *m_title;
    QLineEdit *m_link;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QGroupBox *m_frame;
    QButtonGroup *m_group;
    std::array<QRadioButton *, 4> m_options{};
};

} // namespace skyvane
