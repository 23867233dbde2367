#include "FindBar.h"

#include "ContrastCheckStyle.h"
#include "ElidedLabel.h"
#include "platform/desktop/AnnouncedText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace skyvane {

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto *caption = new QLabel(tr("F&ind:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    m_text->setAccessibleName(tr("Find"));
    // Past a few lines of a report a search makes no sense, and a box of
    // tens of thousands of characters holds up the window at each key.
    m_text->setMaxLength(longestText);
    caption->setBuddy(m_text);
    m_matchCase = new QCheckBox(tr("&Match case"), this);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    auto *visibleBox = new ContrastCheckStyle;
    visibleBox->setParent(m_matchCase);
    m_matchCase->setStyle(visibleBox);
    m_previous = new QPushButton(tr("Previous"), this);
    m_previous->setObjectName(QStringLiteral("btnFindPrevious"));
    m_previous->setAccessibleName(tr("Previous match"));
    m_next = new QPushButton(tr("Next"), this);
    m_next->setObjectName(QStringLiteral("btnFindNext"));
    m_next->setAccessibleName(tr("Next match"));
    // One line whatever the result: a long one is shortened on screen, so
    // the bar never grows under a match it has just shown.
    m_result = new ElidedLabel(this);
    m_result->setObjectName(QStringLiteral("lblFindResult"));
    // Shown only with a result: an empty one would be read out as a bare
    // "notification" as the bar opens. Its room stays, so nothing moves.
    QSizePolicy keepRoom = m_result->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_result->setSizePolicy(keepRoom);
    m_result->hide();
    // A reader says each new result (an unchanged one is not said again).
    m_resultSpoken = new AnnouncedText(m_result);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("btnFindClose"));
    m_close->setAccessibleName(tr("Close find bar"));
    for (QPushButton *button : {m_previous, m_next, m_close})
        button->setAutoDefault(false);

    fitResult();
    m_rows = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_rows->setContentsMargins(4, 2, 4, 2);
    m_askRow = new QHBoxLayout;
    m_askRow->addWidget(caption);
    m_askRow->addWidget(m_text, 1);
    m_askRow->addWidget(m_matchCase);
    m_answerRow = new QHBoxLayout;
    m_answerRow->addWidget(m_previous);
    m_answerRow->addWidget(m_next);
    m_answerRow->addWidget(m_result, 1);
    m_answerRow->addWidget(m_close);
    m_rows->addLayout(m_askRow, 3);
    m_rows->addLayout(m_answerRow, 2);
    const QList<QWidget *> order = focusChain();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Told before the search starts on the text, so that its result says so.
    connect(m_text, &QLineEdit::inputRejected, this, [this] { m_cut = m_text->text().size() >= longestText; });
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() < longestText)
            m_cut = false;
    });
    connect(m_text, &QLineEdit::textChanged, this, &FindBar::searchChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::searchChanged);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::previousRequested);
    connect(m_next, &QPushButton::clicked, this, &FindBar::nextRequested);
    connect(m_close, &QPushButton::clicked, this, &FindBar::closeRequested);
    m_text->installEventFilter(this);
}

QString FindBar::text() const { return m_text->text(); }
bool FindBar::matchCase() const { return m_matchCase->isChecked(); }
void FindBar::setMatchCase(bool on) { m_matchCase->setChecked(on); }
QList<QWidget *> FindBar::focusChain() const { return {m_text, m_matchCase, m_previous, m_next, m_close}; }
QString FindBar::resultText() const { return m_result->text(); }
QString FindBar::shownResult() const { return m_result->shownText(); }

// The focus first, then the selection: a reader that hears the box's
// caret move before its focus takes it as focused already and says nothing.
void FindBar::focusText()
{
    m_text->setFocus(Qt::OtherFocusReason);
    if (!m_text->text().isEmpty())
        m_text->selectAll();
}

// A result that appears is read as the label shows; a reader hears the
// next ones as they come.
void FindBar::setResultText(const QString &text)
{
    const QString cut = tr("only the first %1 characters are looked for").arg(QLocale().toString(longestText));
    const QString shown = !m_cut ? text : text.isEmpty() ? cut : text + QStringLiteral(" (") + cut + QLatin1Char(')');
    m_result->setText(shown);
    m_resultSpoken->setText(shown);
    m_result->setVisible(!shown.isEmpty());
}

// The result keeps room for a figure like "1,204 of 9,999" on one line.
void FindBar::fitResult()
{
    const QLocale locale;
    m_result->setRoomFor(tr("%1 of %2").arg(locale.toString(1204), locale.toString(9999)));
}

// One row where the width allows it, else the buttons and the result
// under the text box, so that nothing is cut off.
void FindBar::arrange(int width) const
{
    const QMargins margins = m_rows->contentsMargins();
    const int oneRow = m_askRow->minimumSize().width() + m_rows->spacing() + m_answerRow->minimumSize().width()
                       + margins.left() + margins.right();
    const auto direction = width >= oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_rows->direction() != direction)
        m_rows->setDirection(direction);
}

// The height depends on the width only through the arrangement.
bool FindBar::hasHeightForWidth() const { return true; }

int FindBar::heightForWidth(int width) const
{
    arrange(width);
    return m_rows->totalSizeHint().height();
}

void FindBar::resizeEvent(QResizeEvent *event)
{
    arrange(width());
    QWidget::resizeEvent(event);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            if (modifiers == Qt::ShiftModifier)
                emit previousRequested();
            else
                emit nextRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace skyvane
