/*
 * Keeps a user calendar's own titles, folders and upload settings in an INI file in its data
 * directory, laid over the settings already loaded. One table ties each key to its Settings field,
 * and reading, writing and the key list all walk it, so they cannot drift apart.
 * ChooseCalendarData() settles the active name and data directory in the shared session state
 * first, because ReadProfile() and WriteProfile() take both from there. Passwords pass through the
 * stored-password functions in both directions, so the settings hold them in plain form.
 */
#include "core/settings/calendarprofile.h"
#include "core/platform/textpaths.h"

#include "core/settings/sessionstate.h"
#include "core/platform/secretbox.h"
#include "core/settings/inifile.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"
#include "core/store/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcProfile, "tellaro.settings.profile")

namespace tellaro {

namespace {

// The value buffer of the profile service holds 127 characters.
constexpr qsizetype kProfileValueMax = 127;

struct ProfileKey
{
    const char *key;
    // Gives a reference to the field, so the same entry serves for reading and for assigning.
    QString &(*field)(Settings &);
};

// The order here is the order of CalendarProfileKeys() and of writing. A new key needs only a line
// here, unless its value needs treatment of its own as INSPass does.
const ProfileKey kKeys[] = {
    {"CalendarTitle", [](Settings &s) -> QString & { return s.display.calendarTitle; }},
    {"htmExpDir", [](Settings &s) -> QString & { return s.exchange.webDir; }},
    {"htmDocTitle", [](Settings &s) -> QString & { return s.exchange.webTitle; }},
    {"htmFileName", [](Settings &s) -> QString & { return s.exchange.webFileStem; }},
    {"tldExpDir", [](Settings &s) -> QString & { return s.exchange.exportFileDir; }},
    {"tldTitle", [](Settings &s) -> QString & { return s.exchange.exportFileName; }},
    {"txtExpDir", [](Settings &s) -> QString & { return s.exchange.textDir; }},
    {"txtFileName", [](Settings &s) -> QString & { return s.exchange.textFileName; }},
    {"INSftpAddr", [](Settings &s) -> QString & { return s.exchange.ftpServer; }},
    {"INSftpDir", [](Settings &s) -> QString & { return s.exchange.ftpDir; }},
    {"INSUser", [](Settings &s) -> QString & { return s.exchange.ftpUser; }},
    {"INSPass", [](Settings &s) -> QString & { return s.exchange.ftpPassword; }},
    {"INSProxy", [](Settings &s) -> QString & { return s.exchange.ftpProxy; }},
    {"INSPassive", [](Settings &s) -> QString & { return s.exchange.ftpPassive; }},
    {"AutoUpload", [](Settings &s) -> QString & { return s.exchange.autoUpload; }},
};

bool isPasswordKey(const ProfileKey &k)
{
    return qstrcmp(k.key, "INSPass") == 0;
}

// A file in dir named like `name` but for case, or dir + name.
QString resolveCaseInsensitive(const QString &dir, const QString &name)
{
    // An exact match wins even when other spellings exist beside it. With no match the plain name
    // comes back, which is the path a new file gets.
    if (QFile::exists(dir + name))
        return dir + name;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    }
    return dir + name;
}

// The first line of a file (up to CR or LF); false when it cannot be read.
bool readFirstLine(const QString &path, QString *line)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    char c = 0;
    // The cap keeps a large file without line ends from being read whole.
    while (bytes.size() < 4096 && f.getChar(&c) && c != '\r' && c != '\n')
        bytes.append(c);
    // getChar() returns false both at the end of the file and on a failure; only the latter is an
    // error. An empty file gives an empty line and true.
    if (f.error() != QFileDevice::NoError)
        return false;
    *line = DecodeDataFileText(bytes);
    return true;
}

} // namespace

bool IsDefaultCalendarName(const QString &name)
{
    return name.isEmpty() || name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

QStringList CalendarProfileKeys()
{
    QStringList keys;
    for (const ProfileKey &k : kKeys)
        keys.append(QLatin1String(k.key));
    return keys;
}

QString CalendarProfilePath(const QString &dataDir)
{
    return resolveCaseInsensitive(WithTrailingSlash(dataDir),
                                  QLatin1String(CalendarProfileFileName));
}

bool ReadCalendarProfile(Settings &s, const QString &dataDir, const QString &name,
                         FileError *error)
{
    const QString path = CalendarProfilePath(dataDir);
    // Reported here as NotFound. WriteCalendarProfile() has no such check, since it may create the
    // file.
    if (!QFile::exists(path))
        return Fail(error, FileError::make(FileError::NotFound, QString(), path,
                                           QStringLiteral("no such file")));
    IniFile ini;
    if (!ini.load(path, error))
        return false;
    for (const ProfileKey &k : kKeys) {
        QString v;
        if (!ini.value(name, QLatin1String(k.key), &v) || v.isEmpty())
            continue; // inherits the value loaded before
        // A protected password never fits the service's buffer and would only
        // be destroyed by the cut, so it is taken whole.
        if (!(isPasswordKey(k) && SecretBox::isProtected(v)))
            v.truncate(kProfileValueMax);
        // The slot is made from the data directory and calendar name, and must be the same one
        // WriteCalendarProfile() protects the password with.
        k.field(s) =
            isPasswordKey(k) ? PasswordFromStored(v, ProfilePasswordSlot(dataDir, name)) : v;
    }
    return true;
}

bool WriteCalendarProfile(const Settings &s, const QString &dataDir, const QString &name,
                          FileError *error)
{
    if (IsDefaultCalendarName(name))
        return true;
    const QString path = CalendarProfilePath(dataDir);
    IniFile ini;
    if (!ini.load(path, error))
        return false; // never replace a profile we could not read
    // Holds a password failure until the other keys are saved, so one bad key does not cost the
    // rest.
    FileError passwordError;
    for (const ProfileKey &k : kKeys) {
        // The accessor only reads here.
        const QString &field = k.field(const_cast<Settings &>(s));
        QString v = field;
        if (isPasswordKey(k) &&
            !PasswordToStored(field, &v, &passwordError, ProfilePasswordSlot(dataDir, name))) {
            qCWarning(lcProfile) << "password not written to" << path << ":" << passwordError.text();
            // Skipping setValue() leaves an INSPass line already in the file as it was.
            continue;
        }
        ini.setValue(name, QLatin1String(k.key), v);
    }
    // A failed save is reported ahead of a password failure, as then nothing was written.
    if (!ini.save(path, error))
        return false;
    if (!passwordError.isNull())
        return Fail(error, passwordError);
    return true;
}

bool ChooseCalendarData(const SettingsEnvironment &env, FileError *error)
{
    SessionState &app = sessionState();
    app.userCalendars = DiscoverUserCalendars(app.appDir);
    // A copy, so the log line below still has the old name when the session's name is replaced.
    const QString name = app.activeCalendarName;
    if (!IsDefaultCalendarName(name)) {
        // The name is appended to appDir, so a slash, "." or ".." could lead to a directory other
        // than a direct child of it.
        const bool plainName = !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
                               name != QLatin1String("..");
        if (plainName && QFileInfo(app.appDir + name).isDir()) {
            // Must be set before ReadProfile(), which looks for the profile in this directory.
            app.dataDir = WithTrailingSlash(app.appDir + name);
            FileError why;
            // A calendar without a readable profile still opens, with the settings loaded before;
            // the failure is only logged.
            if (!ReadProfile(&why))
                qCInfo(lcProfile) << "calendar" << name << "opens without its profile:" << why.text();
            return true;
        }
        qCInfo(lcProfile) << "calendar" << name << "is not available; the default calendar opens";
        app.activeCalendarName = QStringLiteral("default");
        // Name and directory change together and before the load, so the session does not pair one
        // calendar's name with another's data.
        app.dataDir = app.appDir;
    }
    return LoadSettings(env, SettingsLoad::Reload, error);
}

bool ReadProfile(FileError *error)
{
    return ReadCalendarProfile(AppSettings(), sessionState().dataDir, sessionState().activeCalendarName, error);
}

bool WriteProfile(FileError *error)
{
    return WriteCalendarProfile(AppSettings(), sessionState().dataDir, sessionState().activeCalendarName, error);
}

QStringList DiscoverUserCalendars(const QString &appDir)
{
    const QString root = WithTrailingSlash(appDir);
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case are ordered by exact comparison, which puts "Work" before
        // "work" whatever order the directory lists them in.
        return c != 0 ? c < 0 : a < b;
    });
    QStringList found;
    for (const QString &name : names) {
        QString first;
        if (!readFirstLine(CalendarProfilePath(root + name), &first))
            continue;
        // A first line of "[Home]" accepts the directory "home"; a profile copied unchanged into a
        // directory "Club" is left out.
        if (first.contains(name, Qt::CaseInsensitive))
            found.append(name);
    }
    return found;
}

} // namespace tellaro
