// undo, redo and history: the calendar's undo history.
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"
#include "core/store/changejournal.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tellaro::cli {

namespace {

// Both directions share one path, so argument check, locking, error line and JSON stay the same
// for undo and redo.
int UndoOrRedo(Context &ctx, bool undo)
{
    if (!ctx.args.isEmpty())
        return Usage(ctx, undo ? QStringLiteral("usage: undo") : QStringLiteral("usage: redo"));
    // The lock is held until this function returns, so the names of the next steps, read for the
    // output below, are taken before it is released.
    std::unique_ptr<DataDirLock> lock;
    QString dir;
    int status = Ok;
    if (!OpenDataDir(ctx, &lock, &dir, &status))
        return status;
    QString name;
    FileError error;
    const bool ok = undo ? UndoLastStep(dir, &name, &error) : RedoNextStep(dir, &name, &error);
    // A failed step may still have left its name in name; the message quotes it then and leaves
    // the quotes out when it is empty.
    if (!ok) {
        ctx.err << "tellaro-cli: cannot " << (undo ? "undo" : "redo")
                << (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name)) << ": "
                << error.text() << Qt::endl;
        return Failed;
    }
    // Besides the step just handled, the output names what undo and redo would do next, read after
    // the step because it has moved both.
    PrintJson(ctx, {{undo ? QStringLiteral("undone") : QStringLiteral("redone"), name},
                    {QStringLiteral("undo"), NextUndoName(dir)},
                    {QStringLiteral("redo"), NextRedoName(dir)}});
    return Ok;
}

} // namespace

int RunUndo(Context &ctx)
{
    return UndoOrRedo(ctx, true);
}

int RunRedo(Context &ctx)
{
    return UndoOrRedo(ctx, false);
}

int RunHistory(Context &ctx)
{
    if (!ctx.args.isEmpty())
        return Usage(ctx, QStringLiteral("usage: history"));
    QString dir;
    int status = Ok;
    // The null lock makes OpenDataDir skip LockForWriting, as listing the steps writes nothing.
    if (!OpenDataDir(ctx, nullptr, &dir, &status))
        return status;
    QJsonArray steps;
    for (const JournalEntry &e : JournalHistory(dir)) {
        steps.append(QJsonObject{{QStringLiteral("id"), e.id},
                                 {QStringLiteral("name"), e.name},
                                 {QStringLiteral("time"), e.when.toString(Qt::ISODate)},
                                 {QStringLiteral("undone"), e.undone},
                                 {QStringLiteral("interrupted"), e.interrupted},
                                 {QStringLiteral("files"), QJsonArray::fromStringList(e.files)},
                                 {QStringLiteral("bytes"), e.bytes}});
    }
    // The top level is an array, which PrintJson does not take, so the same compact one-line form
    // is written here.
    ctx.out << QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)) << Qt::endl;
    return Ok;
}

} // namespace tellaro::cli
