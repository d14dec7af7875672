#pragma once

#include <QMetaType>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace tellaro {

// One step of a long operation as its window shows it: a status text and,
// where the size of the work is known, how far it has come (total 0: unknown).
struct OperationProgress
{
    QString status;
    qint64 done = 0;
    qint64 total = 0;
};

// What a long core operation is given: where to report progress and how to
// learn that it should stop. Copies share one stop mark, so the window that
// holds a copy can stop the work another copy runs on a worker thread.
// Reports are made on the thread the operation runs on; the receiver hands
// them on (the operation runner queues them to the GUI thread).
class OperationControl
{
public:
    using Reporter = std::function<void(const OperationProgress &)>;

    OperationControl();
    explicit OperationControl(Reporter reporter);

    // Passes a step to the reporter; does nothing without one.
    void report(const QString &status, qint64 done = 0, qint64 total = 0) const;
    // Passes a step on only when the last report is ReportInterval ago, or
    // when it is the last step (done == total): steps come thousands a
    // second and a window repaints far less often.
    void step(const QString &status, qint64 done, qint64 total) const;
    // True when step() would pass a step on now, so a caller can skip
    // building a text no one sees.
    bool stepDue() const;
    static constexpr qint64 ReportInterval = 40; // milliseconds
    // True once cancel() was called on this or any copy.
    bool isCancelled() const;
    // Sets the stop mark; the operation ends at its next check, keeping what
    // it has written consistent.
    void cancel() const;
    // The stop mark itself, for routines that take a plain flag.
    const std::atomic_bool *cancelFlag() const;

private:
    Reporter m_reporter;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    // When the last report was passed on (a coarse monotonic clock, in ms);
    // shared by copies like the stop mark.
    std::shared_ptr<std::atomic<qint64>> m_reportedAt;
};

} // namespace tellaro

Q_DECLARE_METATYPE(tellaro::OperationProgress)
