#pragma once

#include "core/platform/fileerror.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tellaro {

// The undo history of a calendar: a journal in a private folder of its data
// directory (JournalDirectory). Before a step changes a data file for the
// first time, the file's previous bytes (or its absence) are written to the
// journal and synced, so a step cut short by a crash can still be undone as a
// whole. When the step ends, the hash of each file as the step left it is
// kept, so an undo can tell a change made since outside the journal and
// refuse rather than overwrite it. Undo puts the files back byte for byte as
// they were before the step; redo as they were after it.

// How much history is kept: the newest steps up to both bounds, dropping the
// oldest whole steps. Process-wide; the settings set it when they load.
struct JournalBounds
{
    int steps = 100;
    qint64 bytes = 200LL * 1024 * 1024;
};
void SetJournalBounds(const JournalBounds &bounds);
JournalBounds CurrentJournalBounds();

// Dates in step names, the same in every language: "15 Mar 2004", "15 Mar",
// "Mar 2004".
QString JournalDayText(const QDate &date, bool withYear = true);
QString JournalMonthText(int month, int year);

// dataDir + UndoHistoryFolderName() + "/".
QString JournalDirectory(const QString &dataDir);

struct JournalEntry
{
    qint64 id = 0;
    QString name;
    QDateTime when;
    bool undone = false;      // on the redo list
    bool interrupted = false; // the program ended in the middle of it
    QStringList files;        // data file names the step changed
    qint64 bytes = 0;         // what the step keeps in the journal
};

// The steps kept, newest first. An unreadable journal gives none.
QList<JournalEntry> JournalHistory(const QString &dataDir);
// The name of the step Undo / Redo would take back or do again; empty when
// there is none.
QString NextUndoName(const QString &dataDir);
QString NextRedoName(const QString &dataDir);

// Takes back the newest step that is not undone. False with *error when
// there is none, a step is still under way, a file was changed since outside
// the journal (nothing is written then), or a file cannot be written.
// *name is the step's name.
bool UndoLastStep(const QString &dataDir, QString *name = nullptr, FileError *error = nullptr);
// Does the oldest undone step again, under the same rules.
bool RedoNextStep(const QString &dataDir, QString *name = nullptr, FileError *error = nullptr);
// Removes the whole history (purge: purged data is never kept).
bool ClearJournal(const QString &dataDir, FileError *error = nullptr);

// One step: changes to data files of dataDir made while it lives (by any
// thread of this process) are recorded under its name; the destructor ends
// it. A step begun while another one of the same directory is open joins
// that one (the outer name wins). A step that changed nothing leaves no
// trace; the first change clears the redo list.
class JournalStep
{
public:
    JournalStep(const QString &dataDir, const QString &name);
    ~JournalStep();
    JournalStep(const JournalStep &) = delete;
    JournalStep &operator=(const JournalStep &) = delete;

    // Ends the step now: keeps the hashes of the files as they are, then
    // drops old steps beyond the bounds.
    bool commit(FileError *error = nullptr);
    // Names the step by what it turned out to do (a sync pass knows what it
    // received only at its end); a joined step keeps the outer name.
    void rename(const QString &name);

private:
    QString m_dir;
    bool m_owner = false;
};

// While one lives, changes to dataDir's files are not recorded (purge).
class JournalPause
{
public:
    explicit JournalPause(const QString &dataDir);
    ~JournalPause();
    JournalPause(const JournalPause &) = delete;
    JournalPause &operator=(const JournalPause &) = delete;

private:
    QString m_dir;
};

// The data-file writers' hook, called before path is replaced or removed:
// records its bytes in the open step of its directory, if any. False with
// *error when the journal cannot be written; the change must not go ahead.
bool JournalBeforeChange(const QString &path, FileError *error = nullptr);

} // namespace tellaro
