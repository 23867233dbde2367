#pragma once

#include <QLabel>

namespace skyvane {

// A label of one line that asks only for the room its usual texts need: a
// longer text is painted shortened with an ellipsis, so that it never makes
// its row taller or wider. The whole text stays its text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The room kept: the width of this sample in the label's font.
    void setRoomFor(const QString &sample);
    // The line as painted at the label's present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_sample;
};

} // namespace skyvane
