/*
 * Turns the recorded end of an operation into one line of text. The setters store an outcome with
 * its explanation, either as a reason or as an error, and text() later picks the wording by
 * outcome and reads the matching field. Stopped, declined and failed ends put the step count from
 * progressText() in front of the explanation. The setters leave the counts, units and verb alone,
 * so the operation fills those in itself.
 */
#include "core/platform/operationresult.h"

#include <QCoreApplication>

namespace tellaro {

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::OperationResult", text);
}

} // namespace

QString OperationResult::progressText() const
{
    // The noun follows the number it stands next to: "1 of 2 copies", "1 copy".
    const qint64 last = total > 0 ? total : done;
    // With 1 of 1 done the unit is unitOne; with 0 done and no total it is unitMany.
    const QString unit = last == 1 ? unitOne : unitMany;
    QString text = total > 0 ? Tr("%1 of %2").arg(done).arg(total) : QString::number(done);
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

QString OperationResult::text() const
{
    // With neither a unit nor a total, a count would be a bare number, so the line then says just
    // "Stopped" or "Failed".
    const bool counted = !unitMany.isEmpty() || total > 0;
    switch (outcome) {
    case Outcome::Done:
        return summary.isEmpty() ? Tr("Finished") : summary;
    case Outcome::NothingToDo: {
        const QString head = verb.isEmpty() ? Tr("Nothing to do") : Tr("Nothing to ") + verb;
        return reason.isEmpty() ? head : head + QStringLiteral(": ") + reason;
    }
    case Outcome::Stopped:
    case Outcome::Declined: {
        const QString head = counted ? Tr("Stopped after ") + progressText() : Tr("Stopped");
        const QString why = error.text();
        return why.isEmpty() ? head : head + QStringLiteral(": ") + why;
    }
    case Outcome::Failed: {
        const QString head = counted ? Tr("Failed after ") + progressText() : Tr("Failed");
        const QString why = error.text();
        return why.isEmpty() ? head : head + QStringLiteral(": ") + why;
    }
    case Outcome::Refused:
        return reason.isEmpty() ? Tr("Nothing was done") : reason;
    }
    // Reached only if outcome holds a value outside the enum, since each case above returns.
    return {};
}

void OperationResult::setNothingToDo(const QString &why)
{
    outcome = Outcome::NothingToDo;
    reason = why;
}

void OperationResult::setRefused(const QString &why)
{
    outcome = Outcome::Refused;
    reason = why;
}

void OperationResult::setFailed(const FileError &why)
{
    outcome = Outcome::Failed;
    error = why;
}

void OperationResult::setFailed(const QString &sentence)
{
    setFailed(FileError::make(FileError::Failed, sentence, QString()));
}

void OperationResult::setStopped(const QString &sentence)
{
    outcome = Outcome::Stopped;
    // An empty sentence still resets error, so an explanation from an earlier setter does not
    // reach text().
    error =
        sentence.isEmpty() ? FileError() : FileError::make(FileError::Failed, sentence, QString());
}

} // namespace tellaro
