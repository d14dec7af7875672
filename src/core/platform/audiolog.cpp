/*
 * Defines the lcAudio logging category, which log rules address as tellaro.platform.audio.
 */
#include "core/platform/audiolog.h"

Q_LOGGING_CATEGORY(lcAudio, "tellaro.platform.audio")
