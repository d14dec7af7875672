#pragma once

#include <QDateTime>

namespace tellaro {

// The one source of "now" for the whole program, so tests can set the time.
// instance() never returns null: without setInstance() it is the system clock.
class Clock
{
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;
    QDate today() const;

    static Clock *instance();
    // Installs a clock for the whole process (not owned); null restores the system clock.
    static void setInstance(Clock *clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};

// A clock that stands still until told to move: for tests and for commands
// that take "today" from their arguments.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(const QDateTime &now = {});
    QDateTime now() const override;
    void set(const QDateTime &now);
    void advanceSeconds(qint64 seconds);

private:
    QDateTime m_now;
};

} // namespace tellaro
