/*
 * Turns signals into a stop request for a running operation, and an operation's result into JSON
 * fields, a message line and an exit status. StopOnSignal reaches its control through file-wide
 * state, because a signal handler receives no pointer of its own. That state has room for one
 * control and one set of saved handlers, so active guards must not overlap.
 */
#include "cli/resultreport_p.h"

#include <csignal>

namespace tellaro::cli {

namespace {

const OperationControl *g_control = nullptr;
struct sigaction g_oldInt
{
};
struct sigaction g_oldTerm
{
};

extern "C" void StopOperation(int)
{
    if (g_control)
        g_control->cancel();
}

} // namespace

StopOnSignal::StopOnSignal(const OperationControl &control, bool active)
    : m_active(active)
{
    if (!m_active)
        return;
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // control.
    g_control = &control;
    struct sigaction action
    {
    };
    action.sa_handler = StopOperation;
    // SA_RESETHAND puts the default action back as the handler is entered, which is why a second
    // signal of the same kind ends the program.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

StopOnSignal::~StopOnSignal()
{
    if (!m_active)
        return;
    // The old handlers return before the pointer is cleared, so no later signal reaches
    // StopOperation through this guard.
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    g_control = nullptr;
}

QString OutcomeName(const OperationResult &result)
{
    switch (result.outcome) {
    case OperationResult::Outcome::Done:
        return QStringLiteral("done");
    case OperationResult::Outcome::NothingToDo:
        return QStringLiteral("nothing");
    case OperationResult::Outcome::Stopped:
        return QStringLiteral("stopped");
    case OperationResult::Outcome::Declined:
        return QStringLiteral("declined");
    case OperationResult::Outcome::Failed:
        return QStringLiteral("failed");
    case OperationResult::Outcome::Refused:
        return QStringLiteral("refused");
    }
    return {};
}

void AddResultFields(const OperationResult &result, QJsonObject *object)
{
    object->insert(QStringLiteral("outcome"), OutcomeName(result));
    object->insert(QStringLiteral("done"), result.done);
    object->insert(QStringLiteral("total"), result.total);
    object->insert(QStringLiteral("result"), result.text());
}

int ReportResult(Context &ctx, const OperationResult &result)
{
    // Done without a summary prints nothing; a summary or another outcome prints its line, even
    // when the status is Ok.
    if (result.outcome != OperationResult::Outcome::Done || !result.summary.isEmpty())
        ctx.err << "tellaro-cli: " << result.text() << Qt::endl;
    return result.succeeded() ? Ok : Failed;
}

} // namespace tellaro::cli
