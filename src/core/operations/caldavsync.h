#pragma once

#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"
#include "core/settings/settings.h"

#include <QDate>
#include <QString>

namespace tellaro {

// How one calendar reaches its CalDAV collection; kept beside its data files.
struct SyncAccount
{
    QString url;
    QString user;
    QString password;    // plain here; stored like the upload password
    QString certificate; // PEM file trusted besides the system's
    bool allowPlain = false;
};

// The account of the calendar in dataDir; false when none is set up (no
// error) or it cannot be read (*error set).
bool LoadSyncAccount(const QString &dataDir, SyncAccount *account, FileError *error);

// Checks the address (https, or http to this machine or by choice), logs in,
// creates the collection (MKCALENDAR) when it does not exist, then stores
// the account: the password in the keyring (or protected, as for the upload).
// The sync state of an earlier collection is dropped. False with *error
// naming the server and the cause.
bool SetUpSync(const QString &dataDir, const SyncAccount &account, const OperationControl &control,
               FileError *error);

// How a pass ended (Done with the counts as its summary, Stopped or Failed
// after so many of its steps, Refused without an account), with what it did.
struct SyncResult : OperationResult
{
    int sent = 0;
    int received = 0;
    int deleted = 0;
    int conflicts = 0;
};

// One two-way pass between the calendar in dataDir and its collection over
// [from, to]: what changed here goes up, what changed there comes down,
// deletions go both ways, and an item changed on both sides keeps both (the
// local text as a conflict copy). Every write to the server is conditional
// (If-Match / If-None-Match); the state of what was synced is written after
// each step, so a pass cut off anywhere resumes without copies or losses.
// The calendar's files are written through a store of the pass's own: the
// caller holds the directory's write lock and saves/reloads around it.
SyncResult SyncCalendar(const QString &dataDir, const QDate &from, const QDate &to,
                        const Settings &settings, const OperationControl &control);
// The same with the account read already (the keyring is read on the
// application's thread; the pass may run on any).
SyncResult SyncCalendar(const QString &dataDir, const SyncAccount &account, const QDate &from,
                        const QDate &to, const Settings &settings, const OperationControl &control);

// Deletes the keyring entry of the calendar's sync password (the calendar
// goes away); true when there is none. Its files go with the directory.
bool ForgetSyncAccount(const QString &dataDir, FileError *error = nullptr);

// The range a pass covers by the settings, around today.
void SyncRange(const Settings &settings, const QDate &today, QDate *from, QDate *to);

// The sync files kept in a calendar's directory, which are not data files.
QString SyncAccountFileName();
QString SyncStateFileName();

} // namespace tellaro
