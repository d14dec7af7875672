#pragma once

#include <QLoggingCategory>

// Log category of the audio-note device, the wave files and the conversions.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
