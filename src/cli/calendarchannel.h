#pragma once

#include "cli/cli.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class QLocalSocket;

namespace tellaro::cli {

// The channel through which tellaro-cli hands a command to the running
// calendar that holds its data directory: a local socket beside the lock
// file, private to the user, found from the directory alone (so cron, ssh
// and sudo sessions without a desktop bus or runtime directory reach it).
//
// One exchange per connection, one compact JSON object per line:
//   client: {"command", "args", "cwd", "input"?, "save"?, "deadline"}
//   server: {"ready": true}   or {"refused": text}
//   client: {"go": true}      (only before its deadline; else it hangs up)
//   server: {"status", "out", "err"}
// The calendar runs nothing before "go", so a client that gave up (a
// stopped or hung calendar) leaves nothing behind that runs later. With
// "save" the calendar does not run the command: it saves what it holds and
// answers, and the client then runs the command itself.

// The socket's path for dataDir (".tellaro.sock" beside ".tellaro.lock").
QString ChannelPath(const QString &dataDir);

// A socket listening at ChannelPath(dataDir), mode 0600, replacing one a
// calendar that died left there; -1 with *error when it cannot be made. A
// path longer than a socket address holds is bound through the directory's
// descriptor, returned in *dirFd (else -1): the caller keeps it open while
// it listens (the socket's name goes through it) and closes it afterwards.
int ListenOnChannel(const QString &dataDir, int *dirFd, QString *error);

// Connects socket to the channel of dataDir (however long its path), waiting
// until deadline while the calendar's queue of connections is full; false
// with *error.
bool ConnectToChannel(QLocalSocket &socket, const QString &dataDir, const QDeadlineTimer &deadline,
                      QString *error);

// True when the process at the other end of the connected local socket fd
// runs as this process's user (SO_PEERCRED); false when it cannot be told.
bool PeerIsSameUser(qintptr fd);

// The user's settings are one store for every calendar, and a running
// calendar writes them all when it closes. It holds a shared lock on a file
// beside them while it runs (the returned descriptor; -1 when it cannot be
// made), so a setting meant for a calendar that is not open is refused
// rather than written and then overwritten.
int HoldSettingsInUse();
// True while a running calendar (another process) holds that lock.
bool SettingsInUseElsewhere();

// What the client hands over.
struct HandedCommand
{
    QString command;
    QStringList args;
    QString workDir;       // relative paths in args are read from here
    bool hasInput = false; // standard input was read and is in input
    QString input;
    bool saveOnly = false; // the calendar saves what it holds, and runs nothing
    qint64 deadlineMs = 0; // ms since the epoch; after it the client has gone
};

QByteArray EncodeCommand(const HandedCommand &command);
// False for a line that is not a request.
bool DecodeCommand(const QByteArray &line, HandedCommand *command);

// The longest request line a calendar reads (standard input included).
inline constexpr qint64 MaxRequestBytes = 16 * 1024 * 1024;

// When the command's data directory is held by a running calendar, hands the
// command to it and prints its answer: true with *status set (the command's
// own, or Failed with a message when the calendar did not answer in time or
// the channel failed). False when no calendar holds the directory, or it
// offers no channel, and the command is to run here as before (a setting is
// refused then, since the calendar would overwrite it when it closes). For
// an InCalendar::AfterSave command the calendar only saves what it holds:
// false once it has, so the command runs here on the saved files.
bool HandToRunningCalendar(Context &ctx, const Command &command, const QStringList &args,
                           int *status);

} // namespace tellaro::cli
