#pragma once

#include "cli/cli.h"
#include "core/platform/fileerror.h"
#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"

#include <QDate>
#include <QJsonObject>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tellaro::cli {

// A day "YYYY-MM-DD", or "YYYY-MM" for the month note (day 32).
struct DayArg
{
    int year = 0;
    int month = 0;
    int day = 0;
    QString text;
};

// False for a text that names no day (or, unless allowMonth, a month).
bool ParseDay(const QString &text, DayArg *out, bool allowMonth);
// The day of a "YYYY-MM-DD" text, or an invalid date for anything else.
QDate ParseIsoDate(const QString &text);
// The usage error for a bad date.
int BadDate(Context &ctx, const QString &text, bool allowMonth);
// The one reading of a number on the command line: a whole number written
// as plain decimal digits, with a leading "-" only where min is below 0 (no
// "+", no blanks, no other form), within [min, max]; false for anything else.
bool ParseCount(const QString &text, int min, int max, int *out);

// Options "--name value" (names in known) and flags "--name" (names in
// flags, kept with an empty value) among the positional arguments; repeated
// names keep every value in order; "--" ends the options. False with
// *problem ("unknown option --x", "option --x needs a value") on anything else.
bool SplitOptions(const QStringList &args, const QStringList &known, const QStringList &flags,
                  QMultiHash<QString, QString> *options, QStringList *positional,
                  FileError *problem = nullptr);
// SplitOptions, with the problem printed as a usage error (*status set).
bool ParseOptions(Context &ctx, const QStringList &args, const QStringList &known,
                  QMultiHash<QString, QString> *options, QStringList *positional, int *status,
                  const QStringList &flags = {});
// The day of a "YYYY-MM-DD" option, left as it is when the option is not
// given; false (with the usage error printed, *status set) for a bad date.
bool DateOption(Context &ctx, const QMultiHash<QString, QString> &options, const QString &name,
                QDate *day, int *status);
// The values of one option, in the order given.
QStringList Values(const QMultiHash<QString, QString> &options, const QString &name);

// One line of compact JSON on standard output.
void PrintJson(Context &ctx, const QJsonObject &object);

// The data directory of the calendar the command works on; false (with the
// message printed) when it cannot be read. A command that writes passes its
// lock, as for OpenStore.
bool OpenDataDir(Context &ctx, std::unique_ptr<DataDirLock> *lock, QString *dir, int *status);

// Points the store at the data directory; false (with the message printed)
// when it cannot be read. A command that writes passes its lock, which is
// taken here and held until the command ends, so no other writer changes the
// files between its read and its save; it is refused while the calendar holds
// the directory, and waits a bounded time for another writer.
bool OpenStore(Context &ctx, CalendarStore &store, std::unique_ptr<DataDirLock> *lock, int *status);

// Appends to *errors the text of each file the store cannot read or write
// from now on; errors must outlive the store's work.
void CollectFileErrors(CalendarStore &store, QStringList *errors);

// The messages for a file that cannot be read (a usage error: nothing was
// written) and one that cannot be saved (a failure).
int LoadFailed(Context &ctx, const FileError &error);
int SaveFailed(Context &ctx, const FileError &error);

} // namespace tellaro::cli
