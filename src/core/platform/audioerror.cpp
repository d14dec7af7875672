/*
 * Words audio errors for the user and shows them through the prompter. ReportAudioError() logs the
 * error, picks the kind of box, and takes its caption and text from the two functions before it. A
 * missing device is asked about once per run, which g_noDeviceShown remembers, and a Yes leads on
 * to OpenSoundSettings().
 */
#include "core/platform/audioerror.h"

#include "core/platform/audiolog.h"
#include "core/platform/prompter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tellaro {

namespace {

bool g_noDeviceShown = false;

QString tr(const char *text)
{
    return QCoreApplication::translate("AudioError", text);
}

struct SettingsProgram
{
    // Looked for anywhere in the variable, ignoring case, so "ubuntu:GNOME" matches "GNOME".
    const char *desktop; // a name in XDG_CURRENT_DESKTOP, or null for any
    const char *program;
    QStringList arguments;
};

} // namespace

QString AudioErrorTitle(const FileError &error)
{
    if (error.kind == FileError::NoDevice || error.kind == FileError::BadFormat)
        return tr("Unable to open audio");
    return {};
}

QString AudioErrorText(const FileError &error)
{
    switch (error.kind) {
    case FileError::NoDevice:
        return tr("Make sure your sound card's wave driver is correctly installed and enabled, \n"
                  "and that an \"MCI WAVE\" device is enabled in Control Panel.\n\n"
                  "Set Windows Multimedia Properties now?");
    case FileError::BadFormat:
        return tr("Cannot open sound file.  It may be corrupt, or in an incorrectformat.\n"
                  "Please delete this audio file and record your note again.");
    default:
        break;
    }
    return error.text();
}

bool ReportAudioError(const FileError &error)
{
    if (error.isNull())
        return false;
    qCWarning(lcAudio) << "audio error" << error.kind << error.text();
    switch (error.kind) {
    case FileError::NoDevice:
        if (g_noDeviceShown)
            return false;
        // Set before the question is put, so another report arriving while the box is open returns
        // false instead of opening a second one.
        g_noDeviceShown = true;
        // The && starts the settings program only after a Yes. Finding none is just logged, and
        // the result is true either way because the box was shown.
        if (AskSystemYesNo(AudioErrorText(error), AudioErrorTitle(error), true,
                           PromptIcon::Critical) &&
            !OpenSoundSettings())
            qCInfo(lcAudio) << "no sound settings program found";
        return true;
    case FileError::BadFormat:
        ShowMessage(AudioErrorText(error), AudioErrorTitle(error), PromptIcon::Critical);
        return true;
    default:
        ShowMessage(AudioErrorText(error));
        return true;
    }
}

bool OpenSoundSettings()
{
    const QList<SettingsProgram> programs = {
        {"GNOME", "gnome-control-center", {QStringLiteral("sound")}},
        {"Cinnamon", "cinnamon-settings", {QStringLiteral("sound")}},
        {"MATE", "mate-volume-control", {}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_pulseaudio")}},
        {"XFCE", "pavucontrol", {}},
        {nullptr, "pavucontrol", {}},
        {nullptr, "pavucontrol-qt", {}},
    };
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // Programs of the running desktop first, then whatever is installed.
    for (int pass = 0; pass < 2; ++pass) {
        for (const SettingsProgram &p : programs) {
            const bool matches =
                p.desktop && desktop.contains(QLatin1String(p.desktop), Qt::CaseInsensitive);
            // Pass 0 keeps only the matching entries and pass 1 only the others. Entries with a
            // null desktop never match, so they wait for pass 1. On KDE systemsettings is tried
            // first, then the rest in table order.
            if ((pass == 0) != matches)
                continue;
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(p.program));
            if (path.isEmpty())
                continue;
            // The program runs detached and outlives this one. If it cannot be started, the search
            // goes on with the next entry.
            if (QProcess::startDetached(path, p.arguments))
                return true;
            qCWarning(lcAudio) << "could not start" << path;
        }
    }
    return false;
}

void ResetAudioErrorShown()
{
    g_noDeviceShown = false;
}

} // namespace tellaro
