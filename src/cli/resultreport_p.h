#pragma once

#include "cli/cli.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"

#include <QJsonObject>

namespace tellaro::cli {

// While it lives, Ctrl+C and SIGTERM set the stop mark of control, so a long
// operation ends cleanly after the step in hand with what it did written; a
// second one ends the program at once. Inactive (active false) in the running
// calendar, whose own signal handling stays.
class StopOnSignal
{
public:
    explicit StopOnSignal(const OperationControl &control, bool active = true);
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal &) = delete;
    StopOnSignal &operator=(const StopOnSignal &) = delete;

private:
    bool m_active;
};

// The outcome's word in a command's JSON: "done", "nothing", "stopped",
// "declined", "failed" or "refused".
QString OutcomeName(const OperationResult &result);

// The end of an operation as every command reports it: the JSON fields
// "outcome", "done", "total" and "result" (the same line a window shows)
// added to object.
void AddResultFields(const OperationResult &result, QJsonObject *object);

// Prints the result's line to standard error unless the operation simply
// finished; the exit status: Ok for done or nothing to do, Failed otherwise.
int ReportResult(Context &ctx, const OperationResult &result);

} // namespace tellaro::cli
