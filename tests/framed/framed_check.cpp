// Run by framed-test.sh on a private X server with a window manager, where
// the main window gets a real frame: what a user sees of its outer place
// and of the tab row, in the screen's own pixels.
//
// Environment: SKYVANE_EXPECT_DPI, the screen resolution the X server was
// set up for (96, or 192 for a screen scaled twice), so that a run that
// silently fell back to another resolution fails.

#include "WindowHarness.h"
#include "platform/desktop/KeyboardLocks.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <xcb/xcb.h>
// The XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

using namespace skyvane;
using namespace skyvane::test;

namespace {

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The outer rectangle of a top-level window as the X server has it, in the
// screen's pixels: the window manager's frame around it, borders included.
QRect outerOnScreen(xcb_window_t window)
{
    xcb_connection_t *x = connection();
    xcb_window_t top = window;
    for (;;) {
        XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, top), nullptr), &std::free);
        if (!tree)
            return {};
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            break;
        top = tree->parent;
    }
    XReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x, xcb_get_geometry(x, top), nullptr),
                                              &std::free);
    if (!geometry)
        return {};
    XReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, top, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!origin)
        return {};
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

QSize rootSize()
{
    const xcb_setup_t *setup = xcb_get_setup(connection());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    return {screen->width_in_pixels, screen->height_in_pixels};
}

// The window's outer rectangle once the window manager has framed it and
// nobody moves it any more: the same for half a second.
QRect settledOuter(const QWidget &window)
{
    QRect last;
    int same = 0;
    QElapsedTimer waited;
    waited.start();
    while (same < 10 && waited.elapsed() < 20000) {
        QTest::qWait(50);
        const QRect outer = outerOnScreen(xcb_window_t(window.winId()));
        const bool framed = outer.isValid() && outer.size() != window.size() * window.devicePixelRatio();
        same = framed && outer == last ? same + 1 : 0;
        last = outer;
    }
    return same >= 10 ? last : QRect();
}

} // namespace

class TestFramed : public QObject {
    Q_OBJECT

    QTemporaryDir settingsRoot;
    std::unique_ptr<WindowHarness> harness;
    qreal dpi = 0;  // the screen's real resolution
    qreal ratio = 1; // screen pixels per pixel of the layout

    int screenPx(int twips) const { return int(std::lround(twips * dpi / 1440.0)); }

private slots:
    void initTestCase()
    {
        QVERIFY2(connection(), "not on an X server");
        const QScreen *screen = QGuiApplication::primaryScreen();
        ratio = screen->devicePixelRatio();
        dpi = screen->logicalDotsPerInch() * ratio;
        qInfo("screen %dx%d pixels, %g dpi (%g screen pixels to the layout's pixel)", rootSize().width(),
              rootSize().height(), dpi, ratio);
        QCOMPARE(dpi, qEnvironmentVariable("SKYVANE_EXPECT_DPI", QStringLiteral("96")).toDouble());
        harness = std::make_unique<WindowHarness>(settingsRoot.path());
        harness->start();
    }

    void cleanupTestCase() { harness.reset(); }

    // 9465 x 6480 twips with the frame, the frame's middle on the screen's.
    void outerWindowIsCentred()
    {
        const QRect outer = settledOuter(*harness->window());
        QVERIFY2(outer.isValid(), "the window manager never framed the window, or kept moving it");
        const QSize root = rootSize();
        const QSize size(screenPx(9465), screenPx(6480));
        const QPoint centred((root.width() - size.width()) / 2, (root.height() - size.height()) / 2);
        qInfo("outer %d,%d %dx%d; centred %d,%d", outer.x(), outer.y(), outer.width(), outer.height(), centred.x(),
              centred.y());
        // The client area is whole layout pixels: on a screen scaled twice
        // a frame of an odd number of screen pixels leaves the outer size,
        // and so the middle, one screen pixel off.
        QVERIFY(std::abs(outer.width() - size.width()) < ratio);
        QVERIFY(std::abs(outer.height() - size.height()) < ratio);
        QVERIFY(std::abs(outer.x() - centred.x()) < ratio);
        QVERIFY(std::abs(outer.y() - centred.y()) < ratio);
    }

    // Tabs 600 twips high, and every control of every page within its
    // page below them.
    void tabRowIsItsHeightAndNothingClips()
    {
        auto *tabs = harness->window()->findChild<QTabWidget *>(QStringLiteral("WeatherTabs"));
        QVERIFY(tabs);
        QCOMPARE(int(std::lround(tabs->tabBar()->height() * ratio)), screenPx(600));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // A page is laid out when it is shown.
            tabs->setCurrentIndex(tab);
            QWidget *page = tabs->widget(tab);
            QTRY_VERIFY(page->isVisible() && page->size() == tabs->currentWidget()->parentWidget()->size());
            for (const QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (control->isHidden())
                    continue;
                const QRect place = control->geometry();
                QVERIFY2(page->rect().contains(place),
                         qPrintable(QStringLiteral("%1 on tab %2: %3,%4 %5x%6 in a page of %7x%8")
                                        .arg(control->objectName())
                                        .arg(tab)
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height())
                                        .arg(page->width())
                                        .arg(page->height())));
            }
        }
    }

    // Caps Lock as the X server holds it, turned on and off there.
    void capsLockIsTheServersLock()
    {
        xcb_connection_t *x = connection();
        const auto lock = [x](bool on) {
            const uint8_t mods = on ? XCB_MOD_MASK_LOCK : 0;
            xcb_generic_error_t *error = xcb_request_check(
                x, xcb_xkb_latch_lock_state_checked(x, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK, mods, 0, 0, 0, 0, 0));
            std::free(error);
            return !error;
        };
        const SystemKeyboardLocks locks;
        QVERIFY(lock(true));
        QCOMPARE(locks.capsLock(), std::optional<bool>(true));
        QVERIFY(lock(false));
        QCOMPARE(locks.capsLock(), std::optional<bool>(false));
    }
};

QTEST_MAIN(TestFramed)
#include "framed_check.moc"
