/*
 * Wraps the file, folder and colour dialogs behind plain functions that block until the user has
 * answered. The file and folder helpers fill in a request and pass it to ChooseFile, which
 * normalises the resulting path. ChooseColour works on the caller's values directly, but writes
 * them only after acceptance. Two process-wide hooks, when set, take the place of the dialogs.
 */
#include "ui/widgets/choosers.h"
#include "core/platform/textpaths.h"

#include "ui/widgets/colours.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tellaro {

namespace {
// The hooks are looked up on each call, so one that is set serves every later chooser until it is
// replaced.
FileChooserHook g_fileHook;
ColourChooserHook g_colourHook;

// An absolute initialName wins over initialDirectory, and a relative one is placed under it:
// "a.wav" with "/notes" gives "/notes/a.wav". With no name the result is the directory, which may
// be empty.
QString startPath(const FileChooserRequest &r)
{
    if (r.initialName.isEmpty())
        return r.initialDirectory;
    if (r.initialDirectory.isEmpty() || QFileInfo(r.initialName).isAbsolute())
        return r.initialName;
    return QDir(r.initialDirectory).filePath(r.initialName);
}
} // namespace

void SetFileChooserHook(FileChooserHook hook)
{
    g_fileHook = std::move(hook);
}

void SetColourChooserHook(ColourChooserHook hook)
{
    g_colourHook = std::move(hook);
}

QString ChooseFile(QWidget *owner, const FileChooserRequest &request)
{
    // The copy lets an empty title be filled in, so a hook sees the same title as the dialog would
    // show.
    FileChooserRequest r = request;
    if (r.title.isEmpty()) {
        r.title = r.mode == FileChooserRequest::Folder ? QFileDialog::tr("Select a folder")
                                                       : QFileDialog::tr("Open File");
    }
    QString chosen;
    if (g_fileHook) {
        chosen = g_fileHook(r);
    } else {
        QFileDialog dialog(owner, r.title);
        const QString start = startPath(r);
        if (r.mode == FileChooserRequest::Folder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setDirectory(start);
        } else {
            // Saving must accept a name that does not exist yet, while opening takes one existing
            // file.
            dialog.setAcceptMode(r.mode == FileChooserRequest::Save ? QFileDialog::AcceptSave
                                                                    : QFileDialog::AcceptOpen);
            dialog.setFileMode(r.mode == FileChooserRequest::Save ? QFileDialog::AnyFile
                                                                  : QFileDialog::ExistingFile);
            if (!r.filter.isEmpty())
                dialog.setNameFilter(r.filter);
            if (!r.defaultSuffix.isEmpty())
                dialog.setDefaultSuffix(r.defaultSuffix);
            const QFileInfo info(start);
            if (info.isDir()) {
                dialog.setDirectory(start);
            } else if (!start.isEmpty()) {
                if (!info.path().isEmpty() && info.dir().exists())
                    dialog.setDirectory(info.path());
                // A wildcard start name ("*.wav") only sets the filter's place.
                if (!info.fileName().contains(QLatin1Char('*')))
                    dialog.selectFile(info.fileName());
            }
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return {};
    // Paths from a hook pass through here too, so a relative one is resolved against the current
    // directory.
    chosen = QFileInfo(chosen).absoluteFilePath();
    return r.mode == FileChooserRequest::Folder ? WithTrailingSlash(chosen) : chosen;
}

namespace {
QString chooseFileFor(FileChooserRequest::Mode mode, QWidget *owner, const QString &title,
                      const QString &filter, const QString &initialName,
                      const QString &initialDirectory, const QString &defaultSuffix)
{
    FileChooserRequest r;
    r.mode = mode;
    r.title = title;
    r.filter = filter;
    r.initialName = initialName;
    r.initialDirectory = initialDirectory;
    r.defaultSuffix = defaultSuffix;
    return ChooseFile(owner, r);
}
} // namespace

QString ChooseOpenFile(QWidget *owner, const QString &title, const QString &filter,
                       const QString &initialName, const QString &initialDirectory,
                       const QString &defaultSuffix)
{
    return chooseFileFor(FileChooserRequest::Open, owner, title, filter, initialName,
                         initialDirectory, defaultSuffix);
}

QString ChooseSaveFile(QWidget *owner, const QString &title, const QString &filter,
                       const QString &initialName, const QString &initialDirectory,
                       const QString &defaultSuffix)
{
    return chooseFileFor(FileChooserRequest::Save, owner, title, filter, initialName,
                         initialDirectory, defaultSuffix);
}

QString BrowseForFolder(QWidget *owner, const QString &initialDirectory)
{
    FileChooserRequest r;
    r.mode = FileChooserRequest::Folder;
    r.initialDirectory = initialDirectory;
    return ChooseFile(owner, r);
}

bool ChooseColour(QWidget *owner, Colour *colour, CustomColours *customColours)
{
    if (!colour || !customColours)
        return false;
    if (g_colourHook) {
        // The hook works on copies, so whatever it changes before returning false never reaches
        // the caller.
        Colour c = *colour;
        CustomColours custom = *customColours;
        if (!g_colourHook(&c, &custom))
            return false;
        *colour = c;
        *customColours = custom;
        return true;
    }
    // The dialog's custom colours are process-wide; they mirror the settings.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ResolveColour((*customColours)[i]));
    QColorDialog dialog(ResolveColour(*colour), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *colour = ColourValue(dialog.selectedColor());
    // This is reached only after OK, so a cancel leaves the caller's array alone and the next call
    // loads the dialog's slots from it again. An entry that referred to a system colour comes back
    // as the plain colour it stood for, even if the user did not touch it.
    for (int i = 0; i < 16; ++i)
        (*customColours)[i] = ColourValue(QColorDialog::customColor(i));
    return true;
}

} // namespace tellaro
