#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace skyvane {

// Makes the text a widget shows readable and heard by a screen reader: the
// widget reads as a notification whose name is the whole text (whatever the
// widget paints of it), and each new text is announced. Over AT-SPI a reader
// speaks a notification when it is shown, not when a label's or a status
// bar's text changes; so each new text shows the notification again.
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

    // Announces the text when it differs from the last one, is not empty
    // and the widget is visible; a hidden widget's text is read when it is
    // shown.
    void setText(const QString &text);
    QString text() const { return m_text; }

    // The widget's announcer, or none.
    static AnnouncedText *of(const QObject *widget);

private:
    QWidget *m_widget;
    QString m_text;
};

} // namespace skyvane
