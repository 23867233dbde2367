#include "StatusPanels.h"

#include "platform/AnnouncedText.h"
#include "platform/Clock.h"
#include "platform/KeyboardLocks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace skyvane {

namespace {

void makePanel(QFrame *panel, int width)
{
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedWidth(width);
}

} // namespace

// --- StatusTextPanel --------------------------------------------------------

StatusTextPanel::StatusTextPanel(int width, QWidget *parent)
    : QFrame(parent), m_width(width), m_spoken(new AnnouncedText(this))
{
    makePanel(this, width);
    // Where the bar is too narrow for every panel at its width, this one
    // gives way rather than lie under the date.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    setMinimumHeight(fontMetrics().height() + 2 * frameWidth());
}

QSize StatusTextPanel::sizeHint() const
{
    return {m_width, minimumHeight()};
}

void StatusTextPanel::setText(const QString &text)
{
    m_text = text;
    // One line: a text of several lines reads as one.
    m_line = text;
    m_line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    m_line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    setToolTip(fontMetrics().horizontalAdvance(m_line) > contentsRect().width() - 4 ? m_line : QString());
    update();
    m_spoken->setText(text);
}

void StatusTextPanel::toldElsewhere(const QString &text)
{
    if (text == m_text)
        m_spoken->withhold();
}

QString StatusTextPanel::shownText() const
{
    return fontMetrics().elidedText(m_line, Qt::ElideRight, contentsRect().width() - 4);
}

void StatusTextPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawText(contentsRect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// --- ClockPanel -------------------------------------------------------------

ClockPanel::ClockPanel(Shows shows, const Clock &clock, int width, QWidget *parent)
    : QLabel(parent), m_shows(shows), m_clock(clock)
{
    makePanel(this, width);
    refresh();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ClockPanel::refresh);
    timer->start(1000);
}

QString ClockPanel::timeText(QTime time, const QLocale &locale)
{
    // Some short forms (the C locale's among them) carry seconds: drop each
    // run of "s" with the separator before it (what is not an hour, minute
    // or AM/PM letter). A plain scan: a pattern engine costs start-up time.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    for (qsizetype at = format.indexOf(QLatin1Char('s')); at >= 0; at = format.indexOf(QLatin1Char('s'), at)) {
        qsizetype end = at;
        while (end < format.size() && format[end] == QLatin1Char('s'))
            ++end;
        if (at > 0 && !QStringView(u"hHmaApP").contains(format[at - 1]))
            --at;
        format.remove(at, end - at);
    }
    return locale.toString(time, format.trimmed());
}

void ClockPanel::refresh()
{
    const QLocale locale;
    setText(m_shows == Shows::Date ? locale.toString(m_clock.today(), QLocale::ShortFormat)
                                   : timeText(QTime::currentTime(), locale));
}

// --- CapsPanel --------------------------------------------------------------

CapsPanel::CapsPanel(const KeyboardLocks &locks, int width, QWidget *parent)
    : QLabel(QStringLiteral("CAPS"), parent), m_locks(locks)
{
    makePanel(this, width);
    setAlignment(Qt::AlignCenter);
    qApp->installEventFilter(this);
    refresh();
}

void CapsPanel::refresh()
{
    setEnabled(m_locks.capsLock().value_or(false));
}

bool CapsPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The lock turns on as the key goes down and off as it comes up.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_CapsLock)
            refresh();
        break;
    case QEvent::WindowActivate:
        if (watched == window())
            refresh();
        break;
    default:
        break;
    }
    return false;
}

} // namespace skyvane
