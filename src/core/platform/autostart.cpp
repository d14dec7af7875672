/*
 * Switches starting at login on and off by writing or removing a desktop entry in the user's
 * autostart directory. SetStartAtLogin() takes the place from AutostartEntryPath() and the content
 * from AutostartEntryText(), which escapes the program's path for the Exec key.
 */
#include "core/platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tellaro {

namespace {

// One argument of an Exec key: quoted when it holds a reserved character,
// with the characters that stay special inside quotes escaped; then the
// desktop entry's own escaping of backslashes.
QString execArgument(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool quote = arg.isEmpty();
    for (const QChar c : arg)
        quote = quote || reserved.contains(c);
    QString out = arg;
    if (quote) {
        out.clear();
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    // This has to follow the quoting, since it also doubles the backslashes added there: /a$b
    // becomes "/a\$b" and then "/a\\$b".
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // A literal percent sign is written twice (field codes start with one).
    out.replace(QLatin1String("%"), QLatin1String("%%"));
    return out;
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tellaro32.desktop");
}

QString AutostartEntryText(const QString &programPath)
{
    // The path is made absolute because the login session may start the entry from another
    // directory.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tellaro\n"
                          "Comment=Your calendar, opened at login\n"
                          "Exec=%1\n"
                          "Icon=com.norvalesoftware.Tellaro\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(QFileInfo(programPath).absoluteFilePath()));
}

bool SetStartAtLogin(bool on, const QString &programPath, FileError *error)
{
    const QString path = AutostartEntryPath();
    if (!on) {
        QFile entry(path);
        // An entry that does not exist counts as switched off, so repeating the call succeeds.
        if (entry.exists() && !entry.remove()) {
            if (error)
                *error = FileError::fromFile(entry, QStringLiteral("Cannot write"));
            return false;
        }
        return true;
    }
    // The result is not checked here: without the directory, open() below fails and reports the
    // error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile entry(path);
    const QByteArray bytes = AutostartEntryText(programPath).toUtf8();
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so a failure
    // at any of the three steps leaves an existing entry as it was.
    if (!entry.open(QIODevice::WriteOnly) || entry.write(bytes) != bytes.size() || !entry.commit()) {
        if (error)
            *error = FileError::fromFile(entry, QStringLiteral("Cannot write"));
        return false;
    }
    return true;
}

} // namespace tellaro
