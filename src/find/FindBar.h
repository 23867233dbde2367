#pragma once

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace skyvane {

class AnnouncedText;
class ElidedLabel;

// The find bar under the pane: the text to find, Match case, Previous and
// Next, the result ("3 of 1,204", "No match") and Close. It only asks;
// the finder answers. Enter finds the next match, Shift+Enter the one
// before, Escape closes.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // The longest text looked for: a longer one typed or pasted in is cut,
    // and the result says so.
    static constexpr int longestText = 1000;

    explicit FindBar(QWidget *parent = nullptr);

    QString text() const;
    bool matchCase() const;
    void setMatchCase(bool on);
    // Puts the focus in the text box with its text selected.
    void focusText();
    QLineEdit *textBox() const { return m_text; }
    // The bar's controls in the order Tab visits them.
    QList<QWidget *> focusChain() const;

    QString resultText() const;
    // The result as it reads on screen (shortened where the bar is narrow).
    QString shownResult() const;
    // Shows the result and has a screen reader say it.
    void setResultText(const QString &text);
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void searchChanged();
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(int width) const;
    void fitResult();

    QBoxLayout *m_rows;
    QHBoxLayout *m_askRow;
    QHBoxLayout *m_answerRow;
    QLineEdit *m_text;
    QCheckBox *m_matchCase;
    QPushButton *m_previous;
    QPushButton *m_next;
    ElidedLabel *m_result;
    AnnouncedText *m_resultSpoken;
    QPushButton *m_close;
    bool m_cut = false; // the text in the box was cut to longestText
};

} // namespace skyvane
