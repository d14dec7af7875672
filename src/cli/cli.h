#pragma once

#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace tellaro {
class DataDirLock;
}

namespace tellaro::cli {

// Exit status of a command: 0 done, 2 a usage or input error (nothing written),
// 1 a failure while working (reported on standard error).
enum Status { Ok = 0, Failed = 1, UsageError = 2 };

// What every command receives: the global options and its own arguments.
struct Context
{
    QString home;     // --home, else the default calendar's directory
    QString dataDir;  // --data-dir, else empty (the command resolves it)
    QStringList args; // the command's arguments after its name(s)
    QTextStream &out;
    QTextStream &err;
    // Set while the running calendar runs the command on tellaro-cli's
    // behalf: the calendar holds the directory (no lock is taken) and its
    // settings in memory are the ones read and changed.
    bool inCalendar = false;
    // Standard input handed over with the command (null: the process's own).
    QString *input = nullptr;
};

using Handler = int (*)(Context &ctx);

// How a command meets a running calendar that holds its data directory.
enum class InCalendar {
    Local,  // runs in this process (it reads files the calendar has saved)
    Handed, // handed to the running calendar, which runs it on its own data
    // Runs in this process once the calendar has saved what it holds (data,
    // settings, profile), so it reads what the window shows: for commands
    // that only read the calendar and may take long or need this process's
    // own surroundings (exports, printing, uploading).
    AfterSave,
};

struct Command
{
    const char *name;  // first word on the command line
    const char *usage; // one line for --help
    Handler run;
    bool needsGui = false; // paints: runs under a QGuiApplication (offscreen without a display)
    InCalendar inCalendar = InCalendar::Local;
};

// The table of commands, in the order --help lists them.
const QList<Command> &Commands();

// Makes the calendar the command works on current, as tellaro32 would open it:
// AppDir from --home, the settings loaded, and the data directory from
// --data-dir or else the active calendar's. Empty with *error on failure.
QString ResolveCalendar(const Context &ctx, FileError *error = nullptr);

// Takes the writer's lock of dataDir for a command that changes its files; the
// lock must live until the command has saved. Ok, or the status to end with
// after the reason was printed: UsageError while the calendar holds the
// directory, Failed when another writer kept it too long or the lock file
// cannot be opened.
int LockForWriting(Context &ctx, const QString &dataDir, std::unique_ptr<DataDirLock> *lock);

// The command named name with its arguments, as tellaro-cli runs it after its
// global options; a usage error for an unknown name.
int RunCommand(Context &ctx, const QString &name, const QStringList &args);
// The command of that name, or null.
const Command *FindCommand(const QString &name);

// The command's standard input: ctx.input when handed over, else stdin.
std::unique_ptr<QTextStream> OpenInput(const Context &ctx);

// Prints "tellaro-cli: " + message to standard error and returns UsageError.
int Usage(Context &ctx, const QString &message);

} // namespace tellaro::cli
