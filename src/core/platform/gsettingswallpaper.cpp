/*
 * Reads and sets a desktop's wallpaper by running the gsettings program, once per key. The
 * factories describe each desktop as a schema and a list of keys, and read() and show() work from
 * that list alone. A value read passes through ParseGVariantString and then pathOfStored; a value
 * written passes through storedOfPath and then QuoteGVariantString. The place ids that read()
 * builds are what show() takes apart to find the key again.
 */
#include "core/platform/gsettingswallpaper.h"

#include <QUrl>

namespace tellaro {

namespace {
const QString Gsettings = QStringLiteral("gsettings");

// Stored URIs become plain paths; anything that is not a local file stays as it is.
QString pathOfStored(const QString &value, bool isUri)
{
    if (!isUri || value.isEmpty())
        return value;
    const QUrl url(value);
    return url.isLocalFile() ? url.toLocalFile() : value;
}

QString storedOfPath(const QString &path, bool isUri)
{
    // Text with "://" is taken as a URI already, so a remote address that pathOfStored left alone
    // is written back unchanged.
    if (!isUri || path.isEmpty() || path.contains(QLatin1String("://")))
        return path;
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}
} // namespace

QString ParseGVariantString(const QString &printed)
{
    const QString t = printed.trimmed();
    // The size check comes first because a lone quote character would otherwise match itself as
    // both ends.
    if (t.size() < 2 || !(t.front() == t.back()) ||
        !(t.front() == QLatin1Char('\'') || t.front() == QLatin1Char('"')))
        return t;
    QString out;
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        QChar c = t.at(i);
        // A backslash right before the closing quote has nothing to escape and is kept as text.
        if (c != QLatin1Char('\\') || i + 1 >= t.size() - 1) {
            out += c;
            continue;
        }
        c = t.at(++i);
        switch (c.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'u':
        case 'U': {
            const int digits = c == QLatin1Char('u') ? 4 : 8;
            bool ok = false;
            const uint code = t.mid(i + 1, digits).toUInt(&ok, 16);
            if (ok && i + digits < t.size() - 1) {
                const char32_t ch = code;
                out += QString::fromUcs4(&ch, 1);
                i += digits;
            } else {
                out += c;
            }
            break;
        }
        default: out += c; // \\, \', \" and anything else stand for themselves
        }
    }
    return out;
}

QString QuoteGVariantString(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        // These two would end the literal early or start an escape: it's becomes 'it\'s', which
        // ParseGVariantString turns back.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('\'');
}

GSettingsWallpaper::GSettingsWallpaper(const QString &desktopName, const QString &schema,
                                       const QList<Key> &keys)
    : m_name(desktopName)
    , m_schema(schema)
    , m_keys(keys)
{}

std::unique_ptr<DesktopWallpaper> GSettingsWallpaper::gnome()
{
    return std::make_unique<GSettingsWallpaper>(
        QStringLiteral("GNOME"), QStringLiteral("org.gnome.desktop.background"),
        QList<Key>{{QStringLiteral("picture-uri"), 0, true, false},
                   {QStringLiteral("picture-uri-dark"), 1, true, true}});
}

std::unique_ptr<DesktopWallpaper> GSettingsWallpaper::cinnamon()
{
    return std::make_unique<GSettingsWallpaper>(
        QStringLiteral("Cinnamon"), QStringLiteral("org.cinnamon.desktop.background"),
        QList<Key>{{QStringLiteral("picture-uri"), 0, true, false}});
}

std::unique_ptr<DesktopWallpaper> GSettingsWallpaper::mate()
{
    return std::make_unique<GSettingsWallpaper>(
        QStringLiteral("MATE"), QStringLiteral("org.mate.background"),
        QList<Key>{{QStringLiteral("picture-filename"), 0, false, false}});
}

// The pointer leads into m_keys, so it is valid only as long as this object; nullptr for an
// unknown name.
const GSettingsWallpaper::Key *GSettingsWallpaper::keyNamed(const QString &name) const
{
    for (const Key &k : m_keys) {
        if (k.name == name)
            return &k;
    }
    return nullptr;
}

// The places follow the order of m_keys. After a failure the list may hold the keys read so far,
// so use it only when this returns true.
bool GSettingsWallpaper::read(QList<WallpaperPlace> *places, FileError *error)
{
    places->clear();
    QStringList present;
    // An older schema lacks the optional keys; list-keys tells without an error.
    QString listed;
    if (!RunDesktopProgram(Gsettings, {QStringLiteral("list-keys"), m_schema}, &listed, error))
        return false;
    present = listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const Key &k : std::as_const(m_keys)) {
        if (!present.contains(k.name)) {
            if (k.optional)
                continue;
            return Fail(error, FileError::make(FileError::Failed, {}, Gsettings,
                                               m_schema + QStringLiteral(" has no key ") + k.name));
        }
        QString printed;
        if (!RunDesktopProgram(Gsettings, {QStringLiteral("get"), m_schema, k.name}, &printed,
                               error))
            return false;
        // The id is the schema, a space and the key name; show() relies on this form.
        places->append({m_schema + QLatin1Char(' ') + k.name, k.memory,
                        pathOfStored(ParseGVariantString(printed), k.isUri)});
    }
    return true;
}

// Sets every given place to the same path, using only the id of each. It stops at the first
// failure, and keys set before that keep the new value.
bool GSettingsWallpaper::show(const QList<WallpaperPlace> &places, const QString &path,
                              FileError *error)
{
    for (const WallpaperPlace &place : places) {
        // Everything after the first space is the key name, which works because the schema names
        // hold no space.
        const QString name = place.id.section(QLatin1Char(' '), 1);
        const Key *k = keyNamed(name);
        if (!k) {
            return Fail(error, FileError::make(FileError::Failed, {}, Gsettings,
                                               m_schema + QStringLiteral(" has no key ") + name));
        }
        if (!RunDesktopProgram(Gsettings,
                               {QStringLiteral("set"), m_schema, k->name,
                                QuoteGVariantString(storedOfPath(path, k->isUri))},
                               nullptr, error))
            return false;
    }
    return true;
}

} // namespace tellaro
