#pragma once

#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tellaro {

// Runs one long core operation at a time on a worker thread, so its window
// stays responsive: progress comes back as signals on the GUI thread and
// cancel() sets the operation's stop mark. Every long operation (export,
// import, web pages, upload, print ranges, find) goes through this runner.
//
// The work must not touch objects that live on the GUI thread (the shown
// month's store among them): give it its own store over the data directory
// after the GUI's store has written what it holds.
class OperationRunner : public QObject
{
    Q_OBJECT
public:
    // The work returns true when it completed; false when it failed or saw
    // the stop mark. It reports through the control it is given.
    using Work = std::function<bool(const OperationControl &)>;
    // Work that says how it ended in the one result form; ended() carries it.
    using ResultWork = std::function<OperationResult(const OperationControl &)>;

    explicit OperationRunner(QObject *parent = nullptr);
    // Stops a running operation and waits for it; no signal follows.
    ~OperationRunner() override;

    // Starts work; false (and nothing started) while another one runs.
    bool start(Work work);
    bool start(ResultWork work);
    // Starts work and waits for its end in an event loop that takes no user
    // input (progress is still shown); for work the program must see
    // finished before it goes on. False when another run was going on.
    bool runToEnd(ResultWork work);
    bool isRunning() const;
    // True while any runner of the process runs (work that others must not
    // change files under).
    static bool anyRunning();
    // Blocks until the running operation has ended and finished() was sent.
    void waitForFinished();

    // For the work, on its worker thread: runs question on the GUI thread
    // (where boxes may be shown) and waits for its answer. Gives fallback
    // when the stop mark is set before the answer comes (so a window that
    // closes meanwhile never leaves the work waiting).
    int askOnGuiThread(const OperationControl &control, std::function<int()> question,
                       int fallback);

public Q_SLOTS:
    // Asks the running operation to stop; finished() follows when it has.
    void cancel();

Q_SIGNALS:
    // A run was started.
    void started();
    void progressed(const tellaro::OperationProgress &progress);
    // succeeded: the work returned true; cancelled: cancel() was called.
    void finished(bool succeeded, bool cancelled);
    // Sent with finished(): how the run ended. For a ResultWork its result
    // (a stop seen before the work began counts as Stopped); for a Work,
    // Done, Failed or Stopped by what it returned and cancel().
    void ended(const tellaro::OperationResult &result);

private:
    QFutureWatcher<bool> m_watcher;
    OperationControl m_control;
    // The result a ResultWork run left (empty for a Work run).
    std::shared_ptr<std::optional<OperationResult>> m_result;
    bool m_running = false;
};

} // namespace tellaro
