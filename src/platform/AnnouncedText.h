#pragma once

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

namespace skyvane {

// Makes the text a widget shows readable and heard by a screen reader: the
// widget reads as a notification whose name is the whole text (whatever the
// widget paints of it), and each new text is announced. Over AT-SPI a reader
// speaks a notification when it is shown, not when a label's or a status
// bar's text changes; so each new text shows the notification again.
//
// A reader speaks the name it finds when it gets to the event, which may be
// after the text has changed again: texts that follow each other quickly
// (a request's title, then its failure a moment later) would each be spoken
// as the last. So a text is announced once it has stood for a moment, and
// only the last of quick changes is.
//
// Create it as the widget's child, in the widget's constructor or before the
// widget is first shown, and hand it every text the widget shows:
//     m_spoken = new AnnouncedText(resultLabel);
//     resultLabel->setText(text);
//     m_spoken->setText(text);
class AnnouncedText : public QObject {
    Q_OBJECT
public:
    explicit AnnouncedText(QWidget *widget);

    // Announces the text, once it has stood for settleMilliseconds, when it
    // differs from the last one, is not empty and the widget is visible; a
    // hidden widget's text is read when it is shown.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The text is told by other means (a message box saying it): the
    // announcement still to come is not made.
    void withhold();

    // The widget's announcer, or none.
    static AnnouncedText *of(const QObject *widget);

    static constexpr int settleMilliseconds = 250;

private:
    void announce();

    QWidget *m_widget;
    QString m_text;
    QTimer *m_settle;
};

} // namespace skyvane
