/*
 * Holds up the caller in a nested event loop, with one process-wide flag that keeps a second wait
 * from starting inside the first.
 */
#include "ui/widgets/waitseconds.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tellaro {

namespace {
bool g_waiting = false;
}

bool WaitRunning()
{
    return g_waiting;
}

void WaitSeconds(double seconds)
{
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0) || g_waiting)
        return;
    g_waiting = true;
    // A monotonic clock: a wait across midnight or a clock change ends on time.
    const qint64 total = qint64(qMin(seconds, 1.0e9) * 1000.0 + 0.5);
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = total - elapsed.elapsed(); left > 0; left = total - elapsed.elapsed()) {
        // The timer takes an int, so a longer wait runs in several rounds.
        timer.start(int(qMin<qint64>(left, 1 << 30)));
        loop.exec();
    }
    g_waiting = false;
}

} // namespace tellaro
