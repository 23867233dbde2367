/*
 * Gives today's date through an interface: SystemClock reads the system date, and FixedClock
 * returns a set date that setDate can change.
 */
#pragma once

#include <QDate>

namespace skyvane {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

// A clock that tells a set date.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDate date) : m_date(date) {}
    QDate today() const override { return m_date; }
    void setDate(QDate date) { m_date = date; }

private:
    QDate m_date;
};

} // namespace skyvane
