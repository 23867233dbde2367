#include "AnnouncedText.h"

#include "ReaderEvents.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace skyvane {

namespace {

// The widget as a reader sees it: a notification named by its whole text.
class AnnouncedTextAccessible : public QAccessibleWidget {
public:
    AnnouncedTextAccessible(QWidget *widget, AnnouncedText *text)
        : QAccessibleWidget(widget, QAccessible::Notification), m_text(text)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return m_text ? m_text->text() : QString();
        case QAccessible::Description:
            // Not the tooltip: it repeats the text, and a reader would say it twice.
            return widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

private:
    QPointer<AnnouncedText> m_text;
};

QAccessibleInterface *createFor(const QString &className, QObject *object)
{
    // Asked once per class of the object, most derived first: look once.
    if (!object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (AnnouncedText *text = AnnouncedText::of(object))
        return new AnnouncedTextAccessible(static_cast<QWidget *>(object), text);
    return nullptr;
}

void send(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    readerEvents::tell(&event);
}

} // namespace

AnnouncedText::AnnouncedText(QWidget *widget) : QObject(widget), m_widget(widget), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setTimerType(Qt::PreciseTimer); // texts set one after another are told in that order
    m_settle->setInterval(settleMilliseconds);
    connect(m_settle, &QTimer::timeout, this, &AnnouncedText::announce);
    static const bool installed = [] {
        QAccessible::installFactory(createFor);
        return true;
    }();
    Q_UNUSED(installed);
    // The widget may already have been given its usual kind (its own
    // constructor can ask for one): drop it, so the next one asked for is ours.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<AnnouncedTextAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

AnnouncedText *AnnouncedText::of(const QObject *widget)
{
    return widget->findChild<AnnouncedText *>(QString(), Qt::FindDirectChildrenOnly);
}

void AnnouncedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_widget->isVisible())
        m_settle->start();
    else
        m_settle->stop();
}

void AnnouncedText::withhold() { m_settle->stop(); }

void AnnouncedText::announce()
{
    if (!m_widget->isVisible())
        return;
    send(m_widget, QAccessible::NameChanged);
    // A cleared text has nothing to say: a reader would speak an empty
    // notification.
    if (!m_text.isEmpty())
        send(m_widget, QAccessible::ObjectShow);
}

} // namespace skyvane
