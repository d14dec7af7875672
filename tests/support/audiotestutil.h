#pragma once

#include "core/platform/wavfile.h"

#include <QString>

namespace tellaro::test {

// A sine tone in the given format (every channel alike).
WavFile makeTone(const WavFormat &format, double hz, qint64 ms, double amplitude);

// The samples of the first channel as -1..1.
QList<float> firstChannel(const WavFile &file);
// Largest absolute sample of the first channel.
double peakOf(const WavFile &file);
// The frequency of a steady tone, from the mean distance of rising zero
// crossings (0 when there are fewer than two).
double toneFrequency(const WavFile &file);

// Runs soxi with one option on path; its trimmed output, or empty on failure.
QString soxi(const QString &option, const QString &path);

} // namespace tellaro::test
