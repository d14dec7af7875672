// Arguments, JSON output and store access shared by the commands that read or
// write a calendar's data.
#include "cli/storeaccess_p.h"

#include "core/store/datadirlock.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

namespace tellaro::cli {

namespace {

// The data directory a command works on: --data-dir when given, else the
// calendar of --home. The one place to change when the active calendar is
// resolved from the settings.
QString ResolveDataDir(const Context &ctx)
{
    // No error is asked for here, since a failure only leads to the fallback: --data-dir if given,
    // else --home.
    const QString dir = ResolveCalendar(ctx);
    // Settings that cannot be read still leave the directory itself usable.
    return dir.isEmpty() ? (ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir) : dir;
}

} // namespace

// Accepts YYYY-MM-DD, and YYYY-MM when allowMonth is set. On failure out may already hold the year
// and month, so callers must not use it then; text is filled last, on success.
bool ParseDay(const QString &text, DayArg *out, bool allowMonth)
{
    // \z, not $: "$" would also match before a final line break.
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})(?:-([0-9]{2}))?\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    out->year = m.captured(1).toInt();
    out->month = m.captured(2).toInt();
    // Four digits alone would admit years 0000 to 0099; the lowest year taken is 100.
    if (out->year < 100 || out->month < 1 || out->month > 12)
        return false;
    if (m.captured(3).isEmpty()) {
        if (!allowMonth)
            return false;
        // 32 is no day of a month, so it marks "the month as a whole" without clashing with a real
        // date. Callers test for it.
        out->day = 32;
    } else {
        out->day = m.captured(3).toInt();
        // The pattern checks only the digits: "2023-02-29" matches it and is refused here, as 2023
        // has no such day.
        if (!QDate(out->year, out->month, out->day).isValid())
            return false;
    }
    out->text = text;
    return true;
}

QDate ParseIsoDate(const QString &text)
{
    // Failure shows as an invalid QDate, so callers test isValid().
    DayArg day;
    return ParseDay(text, &day, false) ? QDate(day.year, day.month, day.day) : QDate();
}

int BadDate(Context &ctx, const QString &input, bool allowMonth)
{
    // Line breaks are shown, not printed, so the message stays one line.
    QString text = input;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return Usage(ctx, allowMonth ? QStringLiteral("bad date \"%1\" (use YYYY-MM-DD, or YYYY-MM for "
                                                  "the month note)")
                                       .arg(text)
                                 : QStringLiteral("bad date \"%1\" (use YYYY-MM-DD)").arg(text));
}

// Reads a whole number from min to max and leaves *out alone on failure. A minus sign is accepted
// only when min is below zero; a plus sign, blanks and an empty text are refused.
bool ParseCount(const QString &text, int min, int max, int *out)
{
    const bool negative = min < 0 && text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).sliced(negative ? 1 : 0);
    // Nine digits at most keep toInt() from overflowing, as 999999999 is below 2147483647. Leading
    // zeros count too, so "0000000001" is refused.
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    // Compares with ASCII digits, so digits of other scripts are refused.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = negative ? -digits.toInt() : digits.toInt();
    if (value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Sorts arguments into options and positional words. With "note" known, the arguments 2024-05-01
// --note --x -- --y give the option note = "--x" and the positional words 2024-05-01 and "--y". On
// failure both containers keep what was read before the bad argument.
bool SplitOptions(const QStringList &args, const QStringList &known, const QStringList &flags,
                  QMultiHash<QString, QString> *options, QStringList *positional,
                  FileError *problem)
{
    const auto fail = [problem](const QString &what) {
        return Fail(problem, FileError::make(FileError::Failed, what, QString()));
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true; // what follows is text, even when it begins with "--"
            continue;
        }
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            positional->append(a);
            continue;
        }
        const QString name = a.mid(2);
        // A flag takes no value, so the next argument stays a word of its own. It is stored with
        // an empty string, and callers ask contains() for it.
        if (flags.contains(name)) {
            options->insert(name, QString());
            continue;
        }
        if (!known.contains(name)) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
        if (i + 1 >= args.size()) {
            return fail(QStringLiteral("option %1 needs a value").arg(a));
        }
        // The next argument is taken as it stands, even when it begins with "--", and skipped by
        // the loop. Repeated options each add an entry.
        options->insert(name, args.at(++i));
    }
    return true;
}

// Writes *status only when it returns false, so the caller can return that status directly.
bool ParseOptions(Context &ctx, const QStringList &args, const QStringList &known,
                  QMultiHash<QString, QString> *options, QStringList *positional, int *status,
                  const QStringList &flags)
{
    FileError problem;
    if (SplitOptions(args, known, flags, options, positional, &problem))
        return true;
    *status = Usage(ctx, problem.text());
    return false;
}

bool DateOption(Context &ctx, const QMultiHash<QString, QString> &options, const QString &name,
                QDate *day, int *status)
{
    // A missing option counts as success and leaves *day untouched, so the caller's starting value
    // serves as the default.
    if (!options.contains(name))
        return true;
    const QString text = options.value(name);
    DayArg parsed;
    if (!ParseDay(text, &parsed, false)) {
        *status = BadDate(ctx, text, false);
        return false;
    }
    *day = QDate(parsed.year, parsed.month, parsed.day);
    return true;
}

// Returns a repeated option's values in the order typed: --note a --note b is held as b, a and
// comes back as a, b.
QStringList Values(const QMultiHash<QString, QString> &options, const QString &name)
{
    QStringList values = options.values(name);
    std::reverse(values.begin(), values.end()); // QMultiHash gives the newest first
    return values;
}

void PrintJson(Context &ctx, const QJsonObject &object)
{
    ctx.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << Qt::endl;
}

// A null lock means that the caller only reads. *dir is set before the checks, so it is filled
// even when this returns false.
bool OpenDataDir(Context &ctx, std::unique_ptr<DataDirLock> *lock, QString *dir, int *status)
{
    // The store's own warnings would repeat the one line printed here (the
    // running calendar keeps its own log).
    if (!ctx.inCalendar)
        QLoggingCategory::setFilterRules(QStringLiteral("tellaro.store.warning=false"));
    *dir = ResolveDataDir(ctx);
    const QFileInfo info(*dir);
    // Checked before locking, so an unusable directory ends as a usage error and no lock is tried
    // on it.
    if (!info.isDir() || !info.isReadable()) {
        *status = Usage(ctx, QStringLiteral("cannot read the data directory %1").arg(*dir));
        return false;
    }
    // The result of LockForWriting becomes the command's status; anything but Ok ends the command
    // with it.
    if (lock && (*status = LockForWriting(ctx, *dir, lock)) != Ok)
        return false;
    return true;
}

bool OpenStore(Context &ctx, CalendarStore &store, std::unique_ptr<DataDirLock> *lock, int *status)
{
    QString dir;
    if (!OpenDataDir(ctx, lock, &dir, status))
        return false;
    // Reached only after the directory checks and, for a writer, with the lock taken. The caller
    // keeps the lock for as long as it writes.
    store.setDataDir(dir);
    return true;
}

void CollectFileErrors(CalendarStore &store, QStringList *errors)
{
    // The lambda keeps the bare pointer for as long as the store lives, so errors must outlive the
    // store or at least its last signal.
    QObject::connect(&store, &CalendarStore::fileError,
                     [errors](const FileError &e) { errors->append(e.text()); });
}

// A read failure ends with the usage status, while SaveFailed gives Failed, so a script can tell
// the two apart.
int LoadFailed(Context &ctx, const FileError &error)
{
    return Usage(ctx, QStringLiteral("cannot read %1").arg(error.text()));
}

int SaveFailed(Context &ctx, const FileError &error)
{
    ctx.err << "tellaro-cli: cannot save " << error.text() << Qt::endl;
    return Failed;
}

} // namespace tellaro::cli
