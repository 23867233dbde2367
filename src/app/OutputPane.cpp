#include "OutputPane.h"

#include <QTextCursor>

namespace skyvane {

OutputPane::OutputPane(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
}

void OutputPane::setText(const QByteArray &text)
{
    m_text = text;
    setPlainText(QString::fromLatin1(text));
}

void OutputPane::placeCaretAfterFirstCharacter()
{
    QTextCursor cursor(document());
    if (!document()->isEmpty())
        cursor.movePosition(QTextCursor::NextCharacter);
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace skyvane
