#include "CustomReports.h"

#include "CustomReportsDialog.h"

namespace skyvane {

CustomReports::CustomReports(const Platform &platform, QWidget *mainWindow, OutputAreaSource outputArea)
    : m_platform(platform)
    , m_mainWindow(mainWindow)
    , m_outputArea(std::move(outputArea))
{
}

CustomReports::~CustomReports()
{
    delete m_dialog;
}

std::optional<QString> CustomReports::open()
{
    if (!m_dialog)
        m_dialog = new CustomReportsDialog(m_platform, m_outputArea, m_mainWindow);
    m_dialog->showModal();
    const CustomSelection &selection = customSelection();
    if (selection.hasLink(selection.currentLinkIndex))
        return selection.link(selection.currentLinkIndex).title;
    return std::nullopt;
}

CustomReportsDialog *CustomReports::dialog() const
{
    return m_dialog;
}

CustomChoice CustomReports::currentChoice() const
{
    return currentCustomChoice();
}

} // namespace skyvane
