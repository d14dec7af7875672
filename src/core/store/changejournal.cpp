/*
 * Keeps undo and redo for the files of a data directory by saving a file's old bytes before it is
 * changed. A JournalStep opens a step, JournalBeforeChange() saves each file at its first change
 * within that step, and commit() seals the step with hashes of the files as they then stand.
 * UndoLastStep() and RedoNextStep() compare those hashes with the files before they put bytes
 * back, so a change made outside the journal is not overwritten. Marker files in the step's folder
 * record how far an undo or redo got, and recover() finishes one that was cut short. The open
 * steps, pause counts and bounds are shared by the process and guarded by one mutex.
 */
#include "core/store/changejournal.h"
#include "core/platform/textpaths.h"

#include "core/platform/filemodes.h"

#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/storelog_p.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tellaro {

namespace {

// On disk, one folder per step, named by its number (zero-padded, so names
// sort as numbers):
//   name          the time (ISO) and the step's name, one line each
//   N.path        "1" or "0" (the file existed before) and the file's name;
//                 written after N.before, so a record is whole once it exists
//   N.before      the file's bytes before the step
//   done          "N hash" per record: the files as the step left them
//   interrupted   the program ended while the step was open
//   N.after       the bytes after the step, kept while it is undone
//   undoing, redoing, undone   where an undo or redo stands
const QString kAbsent = QStringLiteral("-");

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::ChangeJournal", text);
}

// The index is both the N of the record's file names and its position in StepOnDisk::records,
// because loadStep() stops at the first gap. Lookups such as afterHashes.value(r.index) depend on
// that.
struct Record
{
    int index = 0;
    QString file;
    bool existed = false;
};

// A snapshot of one step folder. It does not follow later changes on disk, so code that adds or
// removes markers loads the step again before it relies on the flags.
struct StepOnDisk
{
    qint64 id = 0;
    QString dir; // ends in "/"
    QString name;
    QDateTime when;
    QList<Record> records;
    // An entry is a hash, "-" for a file that was absent, or empty when the "done" file had no
    // line for the record.
    QStringList afterHashes; // by record, when done
    bool done = false;
    bool interrupted = false;
    bool undone = false;
    bool undoing = false;
    bool redoing = false;
};

// A step this process is still recording, one per data directory at most.
struct OpenStep
{
    // The number of live JournalStep objects sharing this step; the step is sealed when it falls
    // to 0.
    int depth = 0;
    QString name;
    QString stepDir; // empty until the first change
    qint64 id = 0;
    // File name to record index. A file found here is not saved again, so its .before copy keeps
    // the state from before the whole step, not from before the latest write.
    QHash<QString, int> recorded;
};

// Recursive because a thread can come back while holding it: putBack() writes data files under
// this lock, and a writer that asks JournalBeforeChange() locks once more.
QRecursiveMutex &journalMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

QHash<QString, OpenStep> &openSteps()
{
    static QHash<QString, OpenStep> steps;
    return steps;
}

// Counts rather than flags, so that pauses of the same directory can nest. An entry exists only
// while its count is above 0, as JournalBeforeChange() tests just for its presence.
QHash<QString, int> &pausedDirs()
{
    static QHash<QString, int> paused;
    return paused;
}

JournalBounds &bounds()
{
    static JournalBounds b;
    return b;
}

// One spelling per directory for the maps: "/data/cal/" and "/data/./cal" both become "/data/cal".
// Links are not resolved, so a directory reached by two routes has two keys.
QString keyOfDir(const QString &dataDir)
{
    return QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
}

QString dataDirOfKey(const QString &key)
{
    return WithTrailingSlash(key);
}

// Makes names created or deleted in a directory last through a power cut; syncing a file's own
// bytes does not cover its directory entry.
bool syncDir(const QString &dir, FileError *error)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL means the file system cannot sync a directory, which is accepted so that the journal
    // still works there.
    const bool ok = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    if (!ok)
        Fail(error, FileError::make(FileError::Failed, {}, dir,
                                    QString::fromLocal8Bit(std::strerror(errno))));
    // Closed after the error text is built, since close() may change errno.
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A journal file, written and synced before anything relies on it.
bool writeSynced(const QString &path, const QByteArray &bytes, FileError *error, bool sync = true)
{
    QFile file(path);
    // Opening a link for writing would truncate the file it points to, so the link itself is
    // removed first.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    // The permissions are narrowed before any bytes go in, and flush() hands Qt's buffer to the
    // system before fsync(), which would otherwise miss it.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.setPermissions(PrivateFilePermissions()) && file.write(bytes) == bytes.size() &&
              file.flush() && (!sync || ::fsync(file.handle()) == 0);
    if (!ok) {
        const int code = errno;
        // A short write leaves Qt without the system's reason.
        const QString reason = file.error() == QFileDevice::NoError ||
                                       file.errorString() == QLatin1String("Unknown error")
                                   ? QString::fromLocal8Bit(std::strerror(code))
                                   : file.errorString();
        qCWarning(lcStore) << "cannot write the undo journal" << path << reason;
        return Fail(error, FileError::make(FileError::kindFor(file.error(), path),
                                           tr("Cannot write the undo history"), path, reason));
    }
    return true;
}

// The bytes of a file; *exists false (and no failure) for a missing one.
bool readFile(const QString &path, QByteArray *bytes, bool *exists, FileError *error)
{
    // isFile() is false for a directory too, so one standing at this path counts as a missing
    // file.
    bytes->clear();
    *exists = QFileInfo(path).isFile();
    if (!*exists)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(file));
    *bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so this check is what keeps a
    // partial copy from passing as the whole file.
    if (file.error() != QFileDevice::NoError)
        return Fail(error, FileError::fromFile(file));
    return true;
}

QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A missing file gives "-", which no hex digest can equal, so "not there" compares like any other
// state of the file.
bool currentHash(const QString &path, QString *hash, FileError *error)
{
    QByteArray bytes;
    bool exists = false;
    if (!readFile(path, &bytes, &exists, error))
        return false;
    *hash = exists ? hashOf(bytes) : kAbsent;
    return true;
}

// Step 7 becomes "000000000007". The fixed width makes sorting by name the same as sorting by age,
// and loadSteps() skips names of another length.
QString stepDirName(qint64 id)
{
    return QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
}

QString recordPath(const StepOnDisk &step, int index, const char *suffix)
{
    return step.dir + QString::number(index) + QLatin1String(suffix);
}

// Reads whatever the folder holds and never fails: a missing "name" leaves the name empty and the
// time invalid, and a missing marker leaves its flag false.
StepOnDisk loadStep(const QString &dir, qint64 id)
{
    StepOnDisk s;
    s.id = id;
    s.dir = dir;
    QFile nameFile(dir + QStringLiteral("name"));
    if (nameFile.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(nameFile.readAll()).split(QLatin1Char('\n'));
        s.when = QDateTime::fromString(lines.value(0), Qt::ISODateWithMs);
        s.name = lines.value(1);
    }
    for (int i = 0;; ++i) {
        QFile pathFile(dir + QString::number(i) + QStringLiteral(".path"));
        if (!pathFile.open(QIODevice::ReadOnly))
            break;
        const QStringList lines = QString::fromUtf8(pathFile.readAll()).split(QLatin1Char('\n'));
        // A torn record ends the list. A name with "/" is turned down as well, because the name is
        // appended to the data directory and must stay directly inside it.
        if (lines.size() < 2 || lines.at(1).isEmpty() || lines.at(1).contains(QLatin1Char('/')))
            break;
        s.records.append({i, lines.at(1), lines.at(0) == QLatin1String("1")});
    }
    QFile doneFile(dir + QStringLiteral("done"));
    if (doneFile.open(QIODevice::ReadOnly)) {
        s.done = true;
        const QStringList lines =
            QString::fromLatin1(doneFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Takes the second word: "0 ab12" gives "ab12" and "1 -" gives "-". The lines stand in
        // record order, as sealStep() writes them.
        for (const QString &line : lines)
            s.afterHashes.append(line.section(QLatin1Char(' '), 1, 1));
        while (s.afterHashes.size() < s.records.size())
            s.afterHashes.append(QString()); // matches nothing: refuses rather than guesses
    }
    s.interrupted = QFileInfo::exists(dir + QStringLiteral("interrupted"));
    s.undone = QFileInfo::exists(dir + QStringLiteral("undone"));
    s.undoing = QFileInfo::exists(dir + QStringLiteral("undoing"));
    s.redoing = QFileInfo::exists(dir + QStringLiteral("redoing"));
    return s;
}

// The steps of the journal, oldest first.
QList<StepOnDisk> loadSteps(const QString &dataDir)
{
    QList<StepOnDisk> steps;
    const QString root = JournalDirectory(dataDir);
    // A link in place of the journal folder is read as an empty journal, so steps are not loaded
    // from wherever it points.
    if (QFileInfo(QDir::cleanPath(root)).isSymLink())
        return steps;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 id = name.toLongLong(&ok);
        if (ok && id > 0 && name.size() == 12)
            steps.append(loadStep(root + name + QLatin1Char('/'), id));
    }
    return steps;
}

qint64 stepBytes(const StepOnDisk &step)
{
    qint64 total = 0;
    const QFileInfoList files = QDir(step.dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : files)
        total += f.size();
    return total;
}

bool removeStep(const StepOnDisk &step)
{
    return QDir(step.dir).removeRecursively();
}

// Tells a step this process is recording from one left by a program that ended; on disk both
// simply lack "done". An open step without a folder has id 0, which matches no step on disk.
bool isOpenHere(const QString &key, qint64 id)
{
    const auto it = openSteps().constFind(key);
    return it != openSteps().cend() && it->id == id;
}

bool removeMarker(const StepOnDisk &step, const char *marker, FileError *error)
{
    QFile::remove(step.dir + QLatin1String(marker));
    return syncDir(QDir::cleanPath(step.dir), error);
}

// The marker is an empty file whose existence is the message, so both the file and its directory
// entry are synced before the caller goes on.
bool addMarker(const StepOnDisk &step, const char *marker, FileError *error)
{
    return writeSynced(step.dir + QLatin1String(marker), QByteArray(), error) &&
           syncDir(QDir::cleanPath(step.dir), error);
}

// The hashes of the step's files as they are now, in its "done" file.
bool sealStep(const QString &dataDir, const StepOnDisk &step, bool interrupted, FileError *error)
{
    QByteArray done;
    for (const Record &r : step.records) {
        QString hash;
        if (!currentHash(dataDir + r.file, &hash, error))
            return false;
        done += QByteArray::number(r.index) + ' ' + hash.toLatin1() + '\n';
    }
    // Written before "done", since "done" is what stops recover() from sealing the step. A crash
    // between the two leaves it unsealed, and the next run seals it again, still as interrupted.
    if (interrupted && !writeSynced(step.dir + QStringLiteral("interrupted"), {}, error))
        return false;
    // A "done" lost in a power cut leaves the step open, which the next
    // run seals with the files as they are: the same hashes.
    return writeSynced(step.dir + QStringLiteral("done"), done, error, interrupted) &&
           (!interrupted || syncDir(QDir::cleanPath(step.dir), error));
}

// Recording stays off for a directory while the journal itself writes it.
class PauseGuard
{
public:
    // Does not lock, unlike JournalPause: the caller must already hold the journal's mutex.
    explicit PauseGuard(const QString &key)
        : m_key(key)
    {
        ++pausedDirs()[m_key];
    }
    ~PauseGuard()
    {
        if (--pausedDirs()[m_key] <= 0)
            pausedDirs().remove(m_key);
    }

private:
    QString m_key;
};

// Puts the step's files back as they were before it, or after it.
bool putBack(const QString &dataDir, const StepOnDisk &step, bool after, FileError *error)
{
    // Without the pause, a writer used here could have the journal record the undo's own writes as
    // a new change.
    const PauseGuard pause(keyOfDir(dataDir));
    for (const Record &r : step.records) {
        const QString target = dataDir + r.file;
        // For an undo the record says whether the file existed; for a redo the hash after the step
        // does. Undoing a step that created a file therefore deletes that file.
        const bool present = after ? step.afterHashes.value(r.index) != kAbsent : r.existed;
        if (!present) {
            if (!RemoveDataFile(target, error))
                return false;
            continue;
        }
        QByteArray bytes;
        bool exists = false;
        const QString source = recordPath(step, r.index, after ? ".after" : ".before");
        if (!readFile(source, &bytes, &exists, error))
            return false;
        // A lost copy is an error here; treating it as empty would replace the user's file with
        // nothing.
        if (!exists)
            return Fail(error,
                        FileError::make(FileError::NotFound, tr("The undo history lacks"), source));
        if (!WriteDataFileBytes(target, bytes, error))
            return false;
    }
    return true;
}

// The hashes of the files as they were before the step.
bool beforeHashes(const StepOnDisk &step, QStringList *hashes, FileError *error)
{
    hashes->clear();
    for (const Record &r : step.records) {
        if (!r.existed) {
            hashes->append(kAbsent);
            continue;
        }
        QByteArray bytes;
        bool exists = false;
        if (!readFile(recordPath(step, r.index, ".before"), &bytes, &exists, error))
            return false;
        // An existing file whose .before copy is gone gets an empty hash. It matches no state of a
        // file, so the check in checkFiles() refuses it.
        hashes->append(exists ? hashOf(bytes) : QString());
    }
    return true;
}

// Refuses when a file is in neither of the given states: something outside
// the journal changed it since the step.
bool checkFiles(const QString &dataDir, const StepOnDisk &step, const QStringList &expected,
                const QStringList &alsoAccepted, FileError *error)
{
    // The second list serves an undo or redo that was cut short. With two files and only the first
    // put back, the first matches its hash before the step and the second its hash after it; both
    // pass. A plain undo or redo passes an empty list and accepts one state only.
    for (const Record &r : step.records) {
        QString hash;
        if (!currentHash(dataDir + r.file, &hash, error))
            return false;
        if (hash == expected.value(r.index) ||
            (!alsoAccepted.isEmpty() && hash == alsoAccepted.value(r.index)))
            continue;
        return Fail(error,
                    FileError::make(FileError::Failed, {}, dataDir + r.file,
                                    tr("the file was changed after \"%1\" by something outside "
                                       "the undo history; nothing was changed, so that change "
                                       "is kept")
                                        .arg(step.name)));
    }
    return true;
}

// "undone" is added before "undoing" goes. A crash between them leaves both markers, and recover()
// runs this again with the same outcome, as the .before copies are still there.
bool finishUndo(const QString &dataDir, const StepOnDisk &step, FileError *error)
{
    return putBack(dataDir, step, false, error) && addMarker(step, "undone", error) &&
           removeMarker(step, "undoing", error);
}

// "undone" is dropped only once the files are back, so a step whose files could not all be written
// still counts as undone.
bool finishRedo(const QString &dataDir, StepOnDisk step, FileError *error)
{
    if (!putBack(dataDir, step, true, error) || !removeMarker(step, "undone", error))
        return false;
    for (const Record &r : step.records)
        QFile::remove(recordPath(step, r.index, ".after"));
    return removeMarker(step, "redoing", error);
}

// Brings the journal to a settled state: a step left open by a program that
// ended is sealed with the files as they are; an undo or redo cut short is
// finished (its files may stand half-way, which both states allow).
// What recover() finished of an undo or redo that a crash cut short.
struct Finished
{
    enum Kind { Nothing, Undo, Redo } kind = Nothing;
    QString name;

    // An undo or redo asked again after a crash cut it short is that same
    // request: finishing it answers it, and nothing more is taken back.
    bool answers(Kind asked, QString *stepName) const
    {
        // A different request is not answered: when a cut-short redo is finished during a call for
        // undo, the undo still goes on and takes that step back.
        if (kind != asked)
            return false;
        if (stepName)
            *stepName = name;
        qCInfo(lcStore) << "finished the cut-short" << (asked == Undo ? "undo" : "redo") << "of"
                        << name;
        return true;
    }
};

// Works through the steps oldest first and loads a step again after changing its folder, so the
// caller's list matches the disk. It stops at the first failure and leaves the later steps as they
// were.
bool recover(const QString &dataDir, QList<StepOnDisk> *steps, FileError *error,
             Finished *finished = nullptr)
{
    const QString key = keyOfDir(dataDir);
    for (StepOnDisk &s : *steps) {
        if (!s.done && !isOpenHere(key, s.id)) {
            // Without records there is nothing to take back, so the folder goes. Id 0 marks the
            // entry for the erase below, because erasing inside the loop would invalidate its
            // iteration.
            if (s.records.isEmpty()) {
                removeStep(s);
                s.id = 0;
                continue;
            }
            if (!sealStep(dataDir, s, true, error))
                return false;
            s = loadStep(s.dir, s.id);
        }
        if (s.undoing || s.redoing) {
            QStringList before;
            if (!beforeHashes(s, &before, error) ||
                !checkFiles(dataDir, s, s.afterHashes, before, error))
                return false;
            if (s.undoing ? !finishUndo(dataDir, s, error) : !finishRedo(dataDir, s, error))
                return false;
            // This has to come before the reload below, which replaces the flags that tell an undo
            // from a redo.
            if (finished)
                *finished = {s.undoing ? Finished::Undo : Finished::Redo, s.name};
            s = loadStep(s.dir, s.id);
        }
    }
    steps->erase(
        std::remove_if(steps->begin(), steps->end(), [](const StepOnDisk &s) { return s.id == 0; }),
        steps->end());
    return true;
}

// The steps of dataDir settled for an undo or redo (the journal's lock
// held): none may be under way, and one cut short is finished first.
bool settledSteps(const QString &dataDir, QString *dir, QList<StepOnDisk> *steps, FileError *error,
                  Finished *finished)
{
    *dir = dataDirOfKey(keyOfDir(dataDir));
    // A live JournalStep blocks undo and redo even before its first change, as its entry is made
    // in the constructor.
    if (openSteps().contains(keyOfDir(dataDir)))
        return Fail(
            error, FileError::make(FileError::Failed, {}, *dir, tr("a change is still under way")));
    *steps = loadSteps(*dir);
    return recover(*dir, steps, error, finished);
}

// Drops the oldest steps until both bounds hold. With bounds of 3 steps and 100 bytes, sizes 40,
// 50, 30 and 20 lose just the first: 3 steps and 100 bytes remain. A lone step above the byte
// bound goes too, even the one just committed, since commit() no longer counts it as open.
void prune(const QString &dataDir)
{
    const JournalBounds b = bounds();
    QList<StepOnDisk> steps = loadSteps(dataDir);
    const QString key = keyOfDir(dataDir);
    QList<qint64> sizes;
    qint64 total = 0;
    for (const StepOnDisk &s : steps) {
        sizes.append(stepBytes(s));
        total += sizes.last();
    }
    qsizetype count = steps.size();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (count <= b.steps && total <= b.bytes)
            break;
        if (isOpenHere(key, steps.at(i).id))
            continue;
        removeStep(steps.at(i));
        --count;
        total -= sizes.at(i);
    }
}

// Creates the folder of an open step at its first change: settles the
// journal, drops the redo list and writes the step's name.
bool startStep(const QString &dataDir, OpenStep *open, FileError *error)
{
    const QString root = JournalDirectory(dataDir);
    if (QFileInfo(QDir::cleanPath(root)).isSymLink())
        return Fail(error, FileError::make(FileError::Failed, tr("Cannot write the undo history"),
                                           root, DataFileLinkReason()));
    if (!MakePrivateDirectory(root, error))
        return false;
    QList<StepOnDisk> steps = loadSteps(dataDir);
    // Must run before the new step changes any file. A step left open earlier is sealed with the
    // files as they are now, and a later sealing would take in this step's changes.
    if (!recover(dataDir, &steps, error))
        return false;
    qint64 last = 0;
    for (const StepOnDisk &s : std::as_const(steps)) {
        // Undone steps count towards the highest number although they are removed here. With 5 and
        // 6 done and 7 undone, 7 is deleted and the new step is 8.
        last = qMax(last, s.id);
        // A redo expects the files as they were before the undone step, and the change about to be
        // made ends that.
        if (s.undone)
            removeStep(s);
    }
    open->id = last + 1;
    open->stepDir = root + stepDirName(open->id) + QLatin1Char('/');
    if (!MakePrivateDirectory(open->stepDir, error)) {
        // An empty stepDir lets the next change try to start the step again.
        open->stepDir.clear();
        return false;
    }
    const QByteArray head = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() +
                            '\n' + open->name.toUtf8() + '\n';
    // Its loss in a power cut leaves the step nameless, never wrong: no sync of its own.
    return writeSynced(open->stepDir + QStringLiteral("name"), head, error, false) &&
           syncDir(QDir::cleanPath(root), error);
}

} // namespace

// Nothing is deleted here; the new bounds apply when the next commit prunes.
void SetJournalBounds(const JournalBounds &b)
{
    QMutexLocker lock(&journalMutex());
    bounds() = b;
}

JournalBounds CurrentJournalBounds()
{
    QMutexLocker lock(&journalMutex());
    return bounds();
}

// The C locale keeps the text the same whatever the user's language: 5 March 2024 gives "5 Mar
// 2024", or "5 Mar" without the year.
QString JournalDayText(const QDate &date, bool withYear)
{
    return QLocale::c().toString(date,
                                 withYear ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM"));
}

QString JournalMonthText(int month, int year)
{
    return QLocale::c().toString(QDate(year, month, 1), QStringLiteral("MMM yyyy"));
}

QString JournalDirectory(const QString &dataDir)
{
    return dataDirOfKey(keyOfDir(dataDir)) + UndoHistoryFolderName() + QLatin1Char('/');
}

// Lists the steps newest first and only reads: it does not run recover(), so it reports unsettled
// steps by the state they are heading for.
QList<JournalEntry> JournalHistory(const QString &dataDir)
{
    QMutexLocker lock(&journalMutex());
    const QString key = keyOfDir(dataDir);
    QList<JournalEntry> entries;
    const QList<StepOnDisk> steps = loadSteps(dataDir);
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (it->records.isEmpty())
            continue;
        JournalEntry e;
        e.id = it->id;
        e.name = it->name;
        e.when = it->when;
        // A step whose redo was cut short still has "undone" on disk, but the next settling
        // finishes that redo, so it is listed as not undone.
        e.undone = it->undone && !it->redoing;
        e.interrupted = it->interrupted || (!it->done && !isOpenHere(key, it->id));
        for (const Record &r : it->records)
            e.files.append(r.file);
        e.bytes = stepBytes(*it);
        entries.append(e);
    }
    return entries;
}

QString NextUndoName(const QString &dataDir)
{
    for (const JournalEntry &e : JournalHistory(dataDir)) {
        if (!e.undone)
            return e.name;
    }
    return {};
}

// Undone steps are the newest ones, because starting a new step deletes them. The loop walks past
// them to the oldest: with 2 and 3 undone it sees 3, then 2, stops at 1 and returns the name of 2,
// the step RedoNextStep() picks.
QString NextRedoName(const QString &dataDir)
{
    QString name;
    for (const JournalEntry &e : JournalHistory(dataDir)) {
        if (!e.undone)
            break;
        name = e.name;
    }
    return name;
}

// The order matters: check the files, save their present bytes, set "undoing", then put the old
// bytes back. Up to the marker a failure leaves the data files untouched; after it, recover() can
// finish the work from what is on disk.
bool UndoLastStep(const QString &dataDir, QString *name, FileError *error)
{
    QMutexLocker lock(&journalMutex());
    QString dir;
    QList<StepOnDisk> steps;
    Finished finished;
    if (!settledSteps(dataDir, &dir, &steps, error, &finished))
        return false;
    if (finished.answers(Finished::Undo, name))
        return true;
    const StepOnDisk *target = nullptr;
    for (auto it = steps.crbegin(); it != steps.crend() && !target; ++it) {
        if (!it->undone && !it->records.isEmpty())
            target = &*it;
    }
    if (!target)
        return Fail(error,
                    FileError::make(FileError::Failed, {}, dir, tr("there is nothing to undo")));
    // Set before the checks, so the caller can name the step even when undoing it fails.
    if (name)
        *name = target->name;
    if (!checkFiles(dir, *target, target->afterHashes, {}, error))
        return false;
    // Keep what the step made, for a redo.
    for (const Record &r : target->records) {
        // The step deleted this file, so there are no bytes to keep; its "-" hash makes a redo
        // delete it again.
        if (target->afterHashes.value(r.index) == kAbsent)
            continue;
        QByteArray bytes;
        bool exists = false;
        if (!readFile(dir + r.file, &bytes, &exists, error) ||
            !writeSynced(recordPath(*target, r.index, ".after"), bytes, error))
            return false;
    }
    if (!addMarker(*target, "undoing", error) || !finishUndo(dir, *target, error))
        return false;
    qCInfo(lcStore) << "undone" << target->name;
    return true;
}

// Takes the oldest undone step, the reverse of the order in which they were undone. No copies are
// made first, as the .before files already hold the state the files must be in now.
bool RedoNextStep(const QString &dataDir, QString *name, FileError *error)
{
    QMutexLocker lock(&journalMutex());
    QString dir;
    QList<StepOnDisk> steps;
    Finished finished;
    if (!settledSteps(dataDir, &dir, &steps, error, &finished))
        return false;
    if (finished.answers(Finished::Redo, name))
        return true;
    const StepOnDisk *target = nullptr;
    for (const StepOnDisk &s : std::as_const(steps)) {
        if (s.undone) {
            target = &s;
            break;
        }
    }
    if (!target)
        return Fail(error,
                    FileError::make(FileError::Failed, {}, dir, tr("there is nothing to redo")));
    if (name)
        *name = target->name;
    QStringList before;
    if (!beforeHashes(*target, &before, error) || !checkFiles(dir, *target, before, {}, error))
        return false;
    if (!addMarker(*target, "redoing", error) || !finishRedo(dir, *target, error))
        return false;
    qCInfo(lcStore) << "redone" << target->name;
    return true;
}

bool ClearJournal(const QString &dataDir, FileError *error)
{
    QMutexLocker lock(&journalMutex());
    const QString root = JournalDirectory(dataDir);
    const QString path = QDir::cleanPath(root);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link is tested for
    // separately.
    if (!info.exists() && !info.isSymLink())
        return true;
    // For a link only the link goes; the folder it points to is left alone.
    const bool ok = info.isSymLink() ? QFile::remove(path) : QDir(root).removeRecursively();
    if (!ok)
        return Fail(error,
                    FileError::make(FileError::Failed, tr("Cannot remove the undo history"), root));
    return syncDir(QFileInfo(path).absolutePath(), error);
}

// An empty directory gives an inert object: m_dir stays empty, and commit() and rename() return at
// once. Otherwise nothing reaches the disk until the first change.
JournalStep::JournalStep(const QString &dataDir, const QString &name)
    : m_dir(dataDir.isEmpty() ? QString() : keyOfDir(dataDir))
{
    if (m_dir.isEmpty())
        return;
    QMutexLocker lock(&journalMutex());
    OpenStep &open = openSteps()[m_dir];
    // The outermost object names the step and nested ones join it: "Import" around "Edit note"
    // makes a single step called "Import".
    if (open.depth++ == 0) {
        open.name = name;
        m_owner = true;
    }
}

// Does nothing after an explicit commit(), which clears m_dir. A failure is not reported from
// here, so a caller that needs to know calls commit() itself.
JournalStep::~JournalStep()
{
    commit();
}

bool JournalStep::commit(FileError *error)
{
    if (m_dir.isEmpty())
        return true;
    QMutexLocker lock(&journalMutex());
    const QString key = m_dir;
    // Cleared before anything can fail, so that the destructor cannot lower the depth a second
    // time.
    m_dir.clear();
    auto it = openSteps().find(key);
    if (it == openSteps().end())
        return true;
    if (--it->depth > 0)
        return true;
    // Copied because erasing ends the iterator. The entry goes before sealing, so if sealing fails
    // the step counts as left open, and the next recover() seals it.
    const OpenStep open = *it;
    openSteps().erase(it);
    if (open.stepDir.isEmpty())
        return true;
    const QString dataDir = dataDirOfKey(key);
    const StepOnDisk step = loadStep(open.stepDir, open.id);
    if (!sealStep(dataDir, step, false, error))
        return false;
    // A step that left every file as it found it is no step.
    const StepOnDisk sealed = loadStep(open.stepDir, open.id);
    QStringList before;
    // Covers a file changed and then changed back, and one created and deleted again, where both
    // lists hold "-".
    if (beforeHashes(sealed, &before, nullptr) && before == sealed.afterHashes)
        removeStep(sealed);
    prune(dataDir);
    return true;
}

// Has an effect only on the object that opened the step. Before the first change just the stored
// name is replaced, and startStep() writes it later.
void JournalStep::rename(const QString &name)
{
    if (m_dir.isEmpty() || !m_owner)
        return;
    QMutexLocker lock(&journalMutex());
    const auto it = openSteps().find(m_dir);
    if (it == openSteps().end() || it->name == name)
        return;
    it->name = name;
    if (it->stepDir.isEmpty())
        return;
    // Loaded for its time, so the renamed step keeps the moment it began.
    const StepOnDisk step = loadStep(it->stepDir, it->id);
    const QByteArray head =
        step.when.toString(Qt::ISODateWithMs).toUtf8() + '\n' + name.toUtf8() + '\n';
    writeSynced(it->stepDir + QStringLiteral("name"), head, nullptr, false);
}

// While this object lives, changes in the directory go ahead unrecorded; a step open there stays
// open and records again afterwards.
JournalPause::JournalPause(const QString &dataDir)
    : m_dir(keyOfDir(dataDir))
{
    QMutexLocker lock(&journalMutex());
    ++pausedDirs()[m_dir];
}

JournalPause::~JournalPause()
{
    QMutexLocker lock(&journalMutex());
    if (--pausedDirs()[m_dir] <= 0)
        pausedDirs().remove(m_dir);
}

// To be called before a file is written or deleted: false means the caller must leave the file
// alone. The file's own folder is the key, so files in subfolders of the data directory do not
// belong to its step.
bool JournalBeforeChange(const QString &path, FileError *error)
{
    const QFileInfo info(path);
    const QString key = QDir::cleanPath(info.absolutePath());
    QMutexLocker lock(&journalMutex());
    if (pausedDirs().contains(key))
        return true;
    const auto it = openSteps().find(key);
    // With no step open the change is allowed and simply cannot be undone.
    if (it == openSteps().end())
        return true;
    OpenStep &open = *it;
    const QString file = info.fileName();
    if (open.recorded.contains(file) || info.isSymLink())
        return true; // a link is refused by the writer itself
    const QString dataDir = dataDirOfKey(key);
    // The change goes ahead only once what it replaces is kept.
    const auto refuse = [&](const FileError &why) {
        return Fail(error, FileError::make(why.kind, {}, path,
                                           tr("its present state could not be kept for undo "
                                              "(%1), so it was not changed")
                                               .arg(why.text())));
    };
    FileError why;
    if (open.stepDir.isEmpty() && !startStep(dataDir, &open, &why))
        return refuse(why);
    QByteArray bytes;
    bool exists = false;
    if (!readFile(path, &bytes, &exists, error))
        return false;
    const int index = int(open.recorded.size());
    const QString base = open.stepDir + QString::number(index);
    // The bytes go first and the .path last, because loadStep() counts a record by its .path. A
    // file that does not exist yet gets no .before, just a .path beginning with "0".
    if ((exists && !writeSynced(base + QStringLiteral(".before"), bytes, &why)) ||
        !writeSynced(base + QStringLiteral(".path"),
                     (exists ? "1\n" : "0\n") + file.toUtf8() + '\n', &why) ||
        !syncDir(QDir::cleanPath(open.stepDir), &why))
        return refuse(why);
    // Noted only after the record is synced. A failed attempt is therefore made again at the next
    // change, with the same index, over whatever it left.
    open.recorded.insert(file, index);
    return true;
}

} // namespace tellaro
