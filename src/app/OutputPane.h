#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

namespace skyvane {

// The read-only text pane. The pane's text is kept here byte for byte (CR LF,
// lone LF, 8-bit bytes); the widget only shows it, since QPlainTextEdit turns
// line ends and no-break spaces into others and can never be the source of
// what is printed or saved.
class OutputPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputPane(QWidget *parent = nullptr);

    QByteArray text() const { return m_text; }
    // Shows the whole text at once: one layout, however long the text.
    void setText(const QByteArray &text);
    void placeCaretAfterFirstCharacter();

private:
    QByteArray m_text;
};

} // namespace skyvane
