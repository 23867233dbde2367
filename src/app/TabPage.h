#pragma once

#include <QWidget>

namespace skyvane {

// The page of one tab. A screen reader sees it as a page tab named by the
// tab's caption, holding the page's controls (as toolkits that nest a
// page's controls in its tab show them): a reader moving into a control of
// another page, by Ctrl+Tab or a click on the tab row, says the page first.
class TabPage : public QWidget {
    Q_OBJECT
public:
    TabPage(const QString &caption, QWidget *parent);
};

} // namespace skyvane
