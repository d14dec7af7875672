#pragma once

#include <QObject>

class QSocketNotifier;

namespace tellaro {

// Turns SIGTERM and SIGINT (a session ending, a `kill`) into a Qt signal on the
// user-interface thread, so the program can close its windows and save its
// data the normal way instead of dying with unsaved notes. Only one instance
// may exist; install() returns false when the handlers cannot be set up.
class TermSignal : public QObject
{
    Q_OBJECT
public:
    explicit TermSignal(QObject *parent = nullptr);
    ~TermSignal() override;
    bool install();

Q_SIGNALS:
    void terminateRequested();

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tellaro
