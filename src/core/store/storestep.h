#pragma once

#include "core/store/changejournal.h"

#include <optional>

namespace tellaro {

class CalendarStore;

// A named undo step over a store's data. What the store holds unsaved is
// written first, as a step of its own, and what this step changed is
// written when it ends, so the step holds its own change and nothing else.
class StoreStep
{
public:
    StoreStep(CalendarStore &store, const QString &name);
    ~StoreStep();
    StoreStep(const StoreStep &) = delete;
    StoreStep &operator=(const StoreStep &) = delete;

    // Writes the loaded year and month and ends the step; false with
    // *error when a write failed (the step still keeps what was written).
    bool finish(FileError *error = nullptr);

private:
    CalendarStore &m_store;
    std::optional<JournalStep> m_step;
};

} // namespace tellaro
