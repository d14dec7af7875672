/*
 * Supplies the current time through one replaceable clock, kept in g_clock, with a system clock as
 * the fallback.
 */
#include "core/platform/clock.h"

namespace tellaro {

namespace {
Clock *g_clock = nullptr;
}

Clock::~Clock() = default;

QDate Clock::today() const
{
    return now().date();
}

Clock *Clock::instance()
{
    static SystemClock system;
    return g_clock ? g_clock : &system;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

// An invalid time, which is also the default argument, freezes the clock at the moment of
// construction.
FixedClock::FixedClock(const QDateTime &now)
    : m_now(now.isValid() ? now : QDateTime::currentDateTime())
{
}

QDateTime FixedClock::now() const
{
    return m_now;
}

void FixedClock::set(const QDateTime &now)
{
    m_now = now;
}

void FixedClock::advanceSeconds(qint64 seconds)
{
    m_now = m_now.addSecs(seconds);
}

} // namespace tellaro
