#pragma once

#include "platform/ReaderEvents.h"

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QStringList>

namespace skyvane::test {

// Catches the accessibility events the program tells a screen reader
// (readerEvents::tell), for as long as it lives (one at a time). They are
// caught before Qt, which drops every event while no reader listens (always
// on the offscreen platform).
class HeardEvents {
public:
    HeardEvents() : m_previous(readerEvents::setListener(&HeardEvents::hear)) { s_current = this; }
    ~HeardEvents()
    {
        readerEvents::setListener(m_previous);
        s_current = nullptr;
    }
    HeardEvents(const HeardEvents &) = delete;
    HeardEvents &operator=(const HeardEvents &) = delete;

    // The kinds of event sent for the object, in order.
    QList<QAccessible::Event> about(const QObject *object) const
    {
        QList<QAccessible::Event> kinds;
        for (const Heard &heard : m_heard)
            if (heard.object == object)
                kinds.append(heard.type);
        return kinds;
    }
    // What a reader would say for each time the object was shown to it (its
    // accessible name as each ObjectShow was sent), in order.
    QStringList shown(const QObject *object) const
    {
        QStringList names;
        for (const Heard &heard : m_heard)
            if (heard.object == object && heard.type == QAccessible::ObjectShow)
                names.append(heard.name);
        return names;
    }
    void clear() { m_heard.clear(); }

private:
    struct Heard {
        const QObject *object;
        QAccessible::Event type;
        QString name;
    };
    static void hear(QAccessibleEvent *event)
    {
        QAccessibleInterface *face = event->accessibleInterface();
        s_current->m_heard.append({event->object(), event->type(), face ? face->text(QAccessible::Name) : QString()});
    }

    static inline HeardEvents *s_current = nullptr;
    readerEvents::Listener m_previous;
    QList<Heard> m_heard;
};

} // namespace skyvane::test
