#pragma once

#include "core/platform/fileerror.h"

#include <QMetaType>
#include <QString>

namespace tellaro {

// How a long operation ended, in one form for all of them, so a window, the
// status bar and tellaro-cli say the same thing: what was done, that there
// was nothing to do, or after how many of how many steps it stopped or
// failed. An operation's own result derives from it and adds its details.
struct OperationResult
{
    enum class Outcome {
        Done,        // everything asked for was done
        NothingToDo, // there was nothing to do, so nothing changed; `reason` says why
        Stopped,     // the user stopped it; what was done before stays
        Declined,    // the user answered a question with Cancel; what was done before stays
        Failed,      // an error ended it; `error` says what; what was done before stays
        Refused      // it did not start (a read-only calendar, a bad request); `reason` says why
    };
    Outcome outcome = Outcome::Done;
    qint64 done = 0;  // steps done: copies, days, files...
    qint64 total = 0; // steps asked for; 0 when not known
    // What one and several steps are called ("copy", "copies"), and what the
    // operation does ("duplicate"), for the texts below.
    QString unitOne;
    QString unitMany;
    QString verb;
    QString reason;  // NothingToDo and Refused: why, in words
    QString summary; // Done: what was done, in words; empty says "Finished"
    FileError error; // Failed

    // Done or NothingToDo: no error and no stop.
    bool succeeded() const { return outcome == Outcome::Done || outcome == Outcome::NothingToDo; }
    bool stopped() const { return outcome == Outcome::Stopped || outcome == Outcome::Declined; }
    bool failed() const { return outcome == Outcome::Failed; }

    // The one line that reports the end: "Finished" (or the summary),
    // "Nothing to duplicate: the day is empty", "Stopped after 111 of 999
    // copies", "Failed after 3 of 10 copies: <error>", the refusal's reason.
    QString text() const;
    // "111 of 999 copies", or "111 copies" when the total is not known.
    QString progressText() const;

    // Sets the outcome with what it needs.
    void setNothingToDo(const QString &why);
    void setRefused(const QString &why);
    void setFailed(const FileError &why);
    // Failed for a reason that names no single file: the sentence says it all.
    void setFailed(const QString &sentence);
    // The same sentence as a stop's own explanation (kept in `error`).
    void setStopped(const QString &sentence = {});
};

} // namespace tellaro

Q_DECLARE_METATYPE(tellaro::OperationResult)
