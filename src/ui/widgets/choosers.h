#pragma once

#include "core/settings/settings.h"

#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace tellaro {

// What a file chooser is asked for. filter is in Qt's form, several filters
// separated by ";;", e.g. "Alarm wave file (*.wav)".
struct FileChooserRequest
{
    enum Mode { Open, Save, Folder };
    Mode mode = Open;
    QString title; // "Open File" when empty (Open), "Select a folder" (Folder)
    QString filter;
    QString initialName; // file name or full path to start with
    QString initialDirectory;
    QString defaultSuffix; // without the dot, added to a typed name without one
};

// The user's choice: an absolute path, or empty when cancelled.
QString ChooseFile(QWidget *owner, const FileChooserRequest &request);

// The open-file chooser. Empty when cancelled.
QString ChooseOpenFile(QWidget *owner, const QString &title, const QString &filter,
                       const QString &initialName = {}, const QString &initialDirectory = {},
                       const QString &defaultSuffix = {});

// The save-file chooser (asks before overwriting). Empty when cancelled.
QString ChooseSaveFile(QWidget *owner, const QString &title, const QString &filter,
                       const QString &initialName = {}, const QString &initialDirectory = {},
                       const QString &defaultSuffix = {});

// The folder chooser titled "Select a folder". The chosen folder's path ending
// in "/", or empty when cancelled.
QString BrowseForFolder(QWidget *owner, const QString &initialDirectory = {});

// The 16 custom colours of the colour chooser, kept in the cColor_ settings.
using CustomColours = std::array<Colour, 16>;

// The colour chooser, starting at *colour (a system-colour reference starts at
// the colour it stands for) and showing customColours (the cColor_ settings).
// OK: *colour becomes the chosen plain colour, customColours takes the
// chooser's custom colours, and it returns true. Cancel: false, nothing changed.
bool ChooseColour(QWidget *owner, Colour *colour, CustomColours *customColours);

// Test seams: while set, the choosers call these instead of showing a dialog.
// The file hook returns the chosen path or empty; the colour hook works like
// ChooseColour. Pass an empty function to restore the dialogs.
using FileChooserHook = std::function<QString(const FileChooserRequest &)>;
using ColourChooserHook = std::function<bool(Colour *colour, CustomColours *customColours)>;
void SetFileChooserHook(FileChooserHook hook);
void SetColourChooserHook(ColourChooserHook hook);

} // namespace tellaro
