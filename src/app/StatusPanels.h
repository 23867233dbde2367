#pragma once

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QTime>

class QTimer;

namespace skyvane {

class AnnouncedText;
class Clock;
class KeyboardLocks;

// Panel 1: the status text, on one line within the panel's own width. The
// text is kept whole; only what is painted is shortened, with an ellipsis.
// A screen reader reads the whole text and hears each new one.
class StatusTextPanel : public QFrame {
    Q_OBJECT
public:
    StatusTextPanel(int width, QWidget *parent);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // The text is also shown in a message box, which a reader says: the
    // panel does not announce it a second time.
    void toldElsewhere(const QString &text);
    // The line as painted at the panel's present width.
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width;
    QString m_text;
    QString m_line;
    AnnouncedText *m_spoken;
};

// Panels 2 and 3: today's date in the short form, or the time as hours and
// minutes in the locale's own order and separators.
class ClockPanel : public QLabel {
    Q_OBJECT
public:
    enum class Shows { Date, Time };
    ClockPanel(Shows shows, const Clock &clock, int width, QWidget *parent);

    // The locale's short time form without its seconds.
    static QString timeText(QTime time, const QLocale &locale);
    void refresh();

private:
    Shows m_shows;
    const Clock &m_clock;
};

// Panel 4: "CAPS", normal while Caps Lock is on, dimmed while it is off or
// while the platform cannot tell. It asks the keyboard when Caps Lock is
// pressed or released and when a window of the program becomes active.
class CapsPanel : public QLabel {
    Q_OBJECT
public:
    CapsPanel(const KeyboardLocks &locks, int width, QWidget *parent);

    bool isLit() const { return isEnabled(); }
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const KeyboardLocks &m_locks;
};

} // namespace skyvane
