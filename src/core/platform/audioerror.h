#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The caption of the message box for an audio error ("Unable to open audio"
// for NoDevice and BadFormat, else empty) and its text (the fixed texts of
// those two kinds, else the error's text()).
QString AudioErrorTitle(const FileError &error);
QString AudioErrorText(const FileError &error);

// Shows an audio error through the Prompter the way the audio window reports
// it: NoDevice once per run only, as a Yes/No question whose Yes opens the
// desktop's sound settings; BadFormat with OK; any other error as a plain
// message. Nothing for a null error. Returns true when a box was shown.
bool ReportAudioError(const FileError &error);

// Starts the desktop's sound settings (the one that matches the running
// desktop first, then any known one found on PATH). False when none is
// installed or it could not be started.
bool OpenSoundSettings();

// Forgets that the no-device message was shown (for tests).
void ResetAudioErrorShown();

} // namespace tellaro
