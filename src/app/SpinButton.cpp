/*
 * Builds a focusable widget of two stacked arrow buttons whose clicks, and the Up and Down keys,
 * emit up and down. On first construction it installs an accessibility factory, so a screen reader
 * sees the widget as one childless spin box. The value is only stored and reported: setValue
 * passes a value-change event to readerEvents::tell, and the accessible interface reads the value
 * back. Its increase and decrease actions emit the same signals as the arrows.
 */
#include "SpinButton.h"

#include "platform/ReaderEvents.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace skyvane {

namespace {

// The arrows take no focus, so the focus stays on the SpinButton and its keyPressEvent sees Up and
// Down; auto-repeat keeps emitting clicked while an arrow is held.
QToolButton *arrowButton(Qt::ArrowType arrow, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

// One spin button with a value and no children: the arrows are its parts,
// pressed through its increase and decrease actions. The value has no bounds.
class SpinButtonAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // spinFor builds this only for objects whose class name is SpinButton's, which the cast in
    // spin() relies on.
    explicit SpinButtonAccessible(SpinButton *spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    SpinButton *spin() const { return static_cast<SpinButton *>(widget()); }

    // With no children the arrows are not separate accessible objects; a reader reaches them only
    // through the actions.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        // Fifteen significant digits: 2.5 reads as "2.5" and 1e20 as "1e+20".
        if (kind == QAccessible::Value)
            return QString::number(spin()->value(), 'g', 15);
        return QAccessibleWidget::text(kind);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return spin()->value(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return std::numeric_limits<double>::max(); }
    // lowest() is the most negative finite double; min() would be the smallest positive one.
    QVariant minimumValue() const override { return std::numeric_limits<double>::lowest(); }
    QVariant minimumStepSize() const override { return 1.0; }

    QStringList actionNames() const override
    {
        // The spin actions come first, ahead of the widget's own.
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == increaseAction())
            emit spin()->up();
        else if (name == decreaseAction())
            emit spin()->down();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *spinFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(SpinButton::staticMetaObject.className()))
        return new SpinButtonAccessible(static_cast<SpinButton *>(object));
    // Null lets Qt ask its other factories for every other class.
    return nullptr;
}

} // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    // A function-local static runs the lambda once per process, so the factory is installed on the
    // first construction only.
    static const bool installed = [] {
        QAccessible::installFactory(spinFor);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *upArrow = arrowButton(Qt::UpArrow, "UpArrow", this);
    QToolButton *downArrow = arrowButton(Qt::DownArrow, "DownArrow", this);
    layout->addWidget(upArrow);
    layout->addWidget(downArrow);
    connect(upArrow, &QToolButton::clicked, this, &SpinButton::up);
    connect(downArrow, &QToolButton::clicked, this, &SpinButton::down);
}

void SpinButton::setValue(double value)
{
    // An exact comparison: setting the same value again sends no event, so a reader hears no
    // repeat.
    if (value == m_value)
        return;
    m_value = value;
    QAccessibleValueChangeEvent changed(this, value);
    readerEvents::tell(&changed);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        emit up();
    else if (event->key() == Qt::Key_Down)
        emit down();
    else
        QWidget::keyPressEvent(event);
}

} // namespace skyvane
