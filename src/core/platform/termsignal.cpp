/*
 * The handler installed for both signals writes one byte into a socket pair; a notifier on the
 * other end wakes the event loop, where readSignal() takes the byte and emits
 * terminateRequested().
 */
#include "core/platform/termsignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tellaro {

namespace {
int g_fds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
}
} // namespace

TermSignal::TermSignal(QObject *parent)
    : QObject(parent)
{
}

TermSignal::~TermSignal()
{
    // Default handling returns before the descriptors close, so a signal arriving later does not
    // write into a closed or reused descriptor.
    if (g_fds[0] >= 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        ::close(g_fds[0]);
        ::close(g_fds[1]);
        g_fds[0] = g_fds[1] = -1;
    }
}

bool TermSignal::install()
{
    // An open pair means the handlers are taken, so a second install() fails here.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return false;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TermSignal::readSignal);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}

void TermSignal::readSignal()
{
    char c = 0;
    // Left unread, the byte would keep the notifier firing.
    [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &c, 1);
    Q_EMIT terminateRequested();
}

} // namespace tellaro
