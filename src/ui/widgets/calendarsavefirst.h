#pragma once

#include "core/platform/prompter.h"
#include "ui/widgets/operationrunner.h"

#include <QString>

#include <functional>

namespace tellaro {

class CalendarStore;

// What a window says when the calendar cannot be written before its run.
struct CalendarSaveTexts
{
    // Shown for a calendar held read-only by another Tellaro; empty for a run
    // that only reads the files (it may go ahead).
    QString readOnly;
    // Shown when writing failed; %1 is the file and the system's reason.
    QString failed;
    QString title;
    PromptIcon readOnlyIcon = PromptIcon::None;
    PromptIcon failedIcon = PromptIcon::None;
};

// Has store write the year and month it holds, so that a run over the files
// sees (and does not overwrite) them. False, with the matching text shown,
// when the calendar is read-only (and texts.readOnly says so) or a write failed.
bool SaveCalendarForRun(CalendarStore *store, const CalendarSaveTexts &texts);

// The step every window that runs an operation over the calendar's files
// takes: the write above, then work on runner, with beforeStart (if given)
// in between. False when nothing was started.
bool SaveCalendarThenRun(CalendarStore *store, OperationRunner *runner,
                         const CalendarSaveTexts &texts, OperationRunner::Work work,
                         const std::function<void()> &beforeStart = {});

} // namespace tellaro
