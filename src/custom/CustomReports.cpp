#include "CustomReports.h"

#include "CustomReportsDialog.h"

namespace skyvane {

// Creates the Custom Reports dialog on the first open(), reopens that same dialog afterwards and
// forwards its finished signal as closed.
CustomReports::CustomReports(const Platform &platform, CustomSelection &selection, QWidget *mainWindow,
                             OutputAreaSource outputArea)
    : m_platform(platform)
    , m_selection(selection)
    , m_mainWindow(mainWindow)
    , m_outputArea(std::move(outputArea))
{
}

CustomReports::~CustomReports()
{
    // m_dialog is a QPointer: if the main window has already destroyed the dialog, it is null and
    // this delete does nothing.
    delete m_dialog;
}

void CustomReports::open()
{
    if (!m_dialog) {
        m_dialog = new CustomReportsDialog(m_platform, m_selection, m_outputArea, m_mainWindow);
        connect(m_dialog, &QDialog::finished, this, &CustomReports::closed);
    }
    m_dialog->open();
}

std::optional<QString> CustomReports::currentTitle() const
{
    return m_selection.currentTitle();
}

CustomReportsDialog *CustomReports::dialog() const
{
    return m_dialog;
}

CustomChoice CustomReports::currentChoice() const
{
    return m_selection.currentChoice();
}

} // namespace skyvane
