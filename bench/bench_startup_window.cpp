// The yardstick for start-up: a small Qt window with tabs, combo boxes and a
// text pane, nothing else. It links only QtWidgets.
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the whole widget tree before show(), so the window's first map comes only once every
// widget exists; exec() then runs until the window is closed or the process ends.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *tabs = new QTabWidget(central);
    // Five tabs, each a row of three editable combo boxes with three items and a Go button:
    // fifteen combo boxes in all.
    for (int tab = 1; tab <= 5; ++tab) {
        auto *page = new QWidget(tabs);
        auto *row = new QHBoxLayout(page);
        for (int box = 0; box < 3; ++box) {
            auto *combo = new QComboBox(page);
            combo->setEditable(true);
            combo->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
            row->addWidget(combo);
        }
        row->addWidget(new QPushButton(QStringLiteral("Go"), page));
        tabs->addTab(page, QStringLiteral("Tab %1").arg(tab));
    }
    layout->addWidget(tabs);
    auto *pane = new QPlainTextEdit(central);
    pane->setReadOnly(true);
    layout->addWidget(pane);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // Sized before show(), so the window is mapped at 631 by 432 rather than at its layout's size
    // hint.
    window.resize(631, 432);
    window.show();
    return app.exec();
}
