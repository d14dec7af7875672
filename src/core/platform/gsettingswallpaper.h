#pragma once

#include "core/platform/desktopwallpaper.h"

namespace tellaro {

// The wallpaper of the desktops that keep it in GSettings, through the
// gsettings program: GNOME (picture-uri and its dark twin picture-uri-dark,
// the latter only where the schema has it), Cinnamon (picture-uri) and MATE
// (picture-filename, a plain path).
class GSettingsWallpaper : public DesktopWallpaper
{
public:
    struct Key
    {
        QString name;
        int memory = 0;
        bool isUri = true;
        bool optional = false; // missing from older schemas
    };

    GSettingsWallpaper(const QString &desktopName, const QString &schema, const QList<Key> &keys);
    static std::unique_ptr<DesktopWallpaper> gnome();
    static std::unique_ptr<DesktopWallpaper> cinnamon();
    static std::unique_ptr<DesktopWallpaper> mate();

    QString desktopName() const override { return m_name; }
    bool read(QList<WallpaperPlace> *places, FileError *error) override;
    bool show(const QList<WallpaperPlace> &places, const QString &path, FileError *error) override;

private:
    const Key *keyNamed(const QString &name) const;

    QString m_name;
    QString m_schema;
    QList<Key> m_keys;
};

// The text of a GVariant string literal as gsettings prints it ('...' or
// "..." with backslash escapes); the input itself when it is not quoted.
QString ParseGVariantString(const QString &printed);
// A GVariant string literal for text, safe for any character.
QString QuoteGVariantString(const QString &text);

} // namespace tellaro
