#pragma once

#include "core/platform/fileerror.h"

#include <QList>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace tellaro {

Q_DECLARE_LOGGING_CATEGORY(lcWallpaper)

// One place where a desktop keeps a wallpaper: GNOME keeps a light and a dark
// one, Xfce one per monitor and workspace, the others one. `memory` says which
// remembered wallpaper belongs to it: 0 the ordinary one, 1 the dark one.
struct WallpaperPlace
{
    QString id; // the key or property, for messages
    int memory = 0;
    QString path; // the picture as a plain path; empty for none
};

// The desktop's wallpaper, read and set through the desktop's own programs.
// Every program runs with fixed arguments and never through a shell; a
// failure comes back as false with *error naming the program (as its path) and
// its reason.
class DesktopWallpaper
{
public:
    virtual ~DesktopWallpaper();

    // The desktop's name for messages ("GNOME", "Xfce").
    virtual QString desktopName() const = 0;
    // False where the desktop gives no way to read its wallpaper; read() then
    // fails and callers decide by what they wrote themselves.
    virtual bool canRead() const { return true; }
    // The places the desktop keeps and what each shows now.
    virtual bool read(QList<WallpaperPlace> *places, FileError *error) = 0;
    // Shows path (empty: no picture) in every given place; on a desktop that
    // keeps one picture for all, the places only tell whether to run at all.
    // A desktop with no way to show no picture does nothing for an empty path.
    virtual bool show(const QList<WallpaperPlace> &places, const QString &path,
                      FileError *error) = 0;
    // What the last successful show() ran and what it answered, where the
    // user should hear it (their own command); empty otherwise.
    virtual QString lastResult() const { return {}; }
};

// Which setter to use: the user's own command when one is set, else the
// desktop named in XDG_CURRENT_DESKTOP (GNOME and its relatives, Cinnamon,
// MATE, Xfce, KDE Plasma). Null with *error for a desktop we do not know.
std::unique_ptr<DesktopWallpaper>
MakeDesktopWallpaper(const QString &userCommand, const QProcessEnvironment &env, FileError *error);

// Runs program with args (no shell) and waits up to 30 seconds. Standard
// output lands in *output. False with *error ("program: reason", the reason
// from its error output when it has one) when it cannot start, hangs or exits
// with a status other than 0.
bool RunDesktopProgram(const QString &program, const QStringList &args, QString *output,
                       FileError *error);

// The same path written two ways counts as one (no case folding: Linux paths
// keep case).
bool SameWallpaperPath(const QString &a, const QString &b);

} // namespace tellaro
