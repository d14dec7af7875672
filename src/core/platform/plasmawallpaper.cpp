/*
 * Finds and sets the Plasma desktop picture. Reading scans the shell's settings file line by line
 * for the image wallpaper's group, takes the first Image entry in it, undoes the escapes and turns
 * a file URL into a path. Setting is left to an external program. The constructor fixes the file's
 * location once, from the environment it is given.
 */
#include "core/platform/plasmawallpaper.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace tellaro {

namespace {
// KConfig's escapes in values: \s \t \n \r \\ (and \; \, in lists).
QString unescapeKConfig(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (v.at(i) != QLatin1Char('\\') || i + 1 >= v.size()) {
            out += v.at(i);
            continue;
        }
        // Stepping over the escaped character keeps it from being read again: two backslashes and
        // an n give one backslash and an n, not a newline.
        const QChar c = v.at(++i);
        switch (c.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        // Drops the backslash and keeps the character, which covers \\, \; and \, as well as
        // unknown escapes.
        default: out += c;
        }
    }
    return out;
}
} // namespace

QString PlasmaImageFromApplets(const QString &text)
{
    bool inImageGroup = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The containment's number stands between the two parts, as in
            // [Containments][1][Wallpaper][org.kde.image][General]. Any other header ends the
            // group.
            inImageGroup = line.startsWith(QLatin1String("[Containments]")) &&
                           line.endsWith(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        if (!inImageGroup)
            continue;
        // Splits at the first "=", so further ones stay in the value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = line.left(eq).trimmed();
        const qsizetype option = key.indexOf(QLatin1Char('['));
        if (option >= 0)
            key.truncate(option); // Image[$e]
        if (key != QLatin1String("Image"))
            continue;
        // Trimming comes before unescaping, so a space written as \s at either end survives.
        const QString value = unescapeKConfig(line.mid(eq + 1).trimmed());
        const QUrl url(value);
        return url.isLocalFile() ? url.toLocalFile() : value;
    }
    return QString();
}

PlasmaWallpaper::PlasmaWallpaper(const QProcessEnvironment &env)
{
    QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty())
        config = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.config");
    m_appletsFile = config + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
}

bool PlasmaWallpaper::read(QList<WallpaperPlace> *places, FileError *)
{
    places->clear();
    QFile f(m_appletsFile);
    QString image;
    if (f.open(QIODevice::ReadOnly))
        image = PlasmaImageFromApplets(QString::fromUtf8(f.readAll()));
    // There is one place in the list whether or not the file could be opened; its image is then
    // just empty.
    places->append({QStringLiteral("plasma"), 0, image});
    return true;
}

bool PlasmaWallpaper::show(const QList<WallpaperPlace> &places, const QString &path,
                           FileError *error)
{
    if (places.isEmpty() || path.isEmpty())
        return true;
    // The places are not passed on, because the program sets every desktop at once.
    return RunDesktopProgram(QStringLiteral("plasma-apply-wallpaperimage"), {path}, nullptr,
                             error);
}

} // namespace tellaro
