#pragma once

#include "CustomSelection.h"
#include "DialogPlacement.h"
#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace skyvane {

class CustomReportsDialog;

// What the main window uses of the custom reports: the Custom tab's
// drop-down opens the Custom Reports dialog, and the request builder
// reads the current custom report.
class CustomReports : public QObject {
    Q_OBJECT
public:
    CustomReports(const Platform &platform, CustomSelection &selection, QWidget *mainWindow,
                  OutputAreaSource outputArea);
    ~CustomReports() override;

    // Opens Custom Reports window-modal, loading it the first time; closed
    // follows once it has finished and an Add or Edit has been written.
    void open();

    // The title of the current custom report when the loaded list has an
    // entry at its number, for Report(5).
    std::optional<QString> currentTitle() const;

    // The current custom report, as the request builder reads it.
    CustomChoice currentChoice() const;

    // The dialog once loaded; null before the first open().
    CustomReportsDialog *dialog() const;

signals:
    void closed();

private:
    Platform m_platform;
    CustomSelection &m_selection;
    QWidget *m_mainWindow;
    OutputAreaSource m_outputArea;
    QPointer<CustomReportsDialog> m_dialog;
};

} // namespace skyvane
