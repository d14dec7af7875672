/*
 * Writes the calendar's pending year and month before an operation runs over its files, and starts
 * the operation only if that succeeded.
 */
#include "ui/widgets/calendarsavefirst.h"

#include "core/store/calendarstore.h"

#include <QDir>

namespace tellaro {

bool SaveCalendarForRun(CalendarStore *store, const CalendarSaveTexts &texts)
{
    if (!texts.readOnly.isEmpty() && store->isReadOnly()) {
        ShowMessage(texts.readOnly, texts.title, texts.readOnlyIcon);
        return false;
    }
    FileError error;
    // A failed year write skips the month, so error describes the first failure.
    if (store->saveNotesYear(&error) && store->saveScheduleMonth(&error))
        return true;
    ShowMessage(texts.failed.arg(QDir::toNativeSeparators(error.path) + QStringLiteral(": ") +
                                 error.reason),
                texts.title, texts.failedIcon);
    return false;
}

bool SaveCalendarThenRun(CalendarStore *store, OperationRunner *runner,
                         const CalendarSaveTexts &texts, OperationRunner::Work work,
                         const std::function<void()> &beforeStart)
{
    // A busy runner ends the call before anything is written or shown.
    if (runner->isRunning() || !SaveCalendarForRun(store, texts))
        return false;
    if (beforeStart)
        beforeStart();
    // If start() refuses, beforeStart has already run.
    return runner->start(std::move(work));
}

} // namespace tellaro
