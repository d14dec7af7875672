#pragma once

#include <QString>

namespace tellaro {

// What went wrong in an audio operation, as a value.
struct AudioError
{
    enum Kind {
        None,     // no error
        NoDevice, // no sound server or no usable input/output device
        BadFile,  // a file the device cannot use (not a wave, unknown encoding)
        Failed,   // anything else; detail is the text to show
    };

    Kind kind = None;
    QString detail; // the reason in plain words, for the log and for Failed

    bool isError() const { return kind != None; }
    static AudioError make(Kind kind, const QString &detail);
};

// The caption of the message box for an error ("Unable to open audio" for
// NoDevice and BadFile, else empty) and its text (the fixed texts of those two
// kinds, else the detail).
QString AudioErrorTitle(const AudioError &error);
QString AudioErrorText(const AudioError &error);

// Shows an audio error through the Prompter the way the audio window reports
// it: NoDevice once per run only, as a Yes/No question whose Yes opens the
// desktop's sound settings; BadFile with OK; any other error as a plain
// message. Nothing for None. Returns true when a box was shown.
bool ReportAudioError(const AudioError &error);

// Starts the desktop's sound settings (the one that matches the running
// desktop first, then any known one found on PATH). False when none is
// installed or it could not be started.
bool OpenSoundSettings();

// Forgets that the no-device message was shown (for tests).
void ResetAudioErrorShown();

} // namespace tellaro
