/*
 * Turns what is known of a day into text: a sum of kind flags becomes a translated phrase, and a
 * date becomes the name of its audio note file.
 */
#include "core/store/daydatakinds.h"

#include <QCoreApplication>

namespace tellaro {

QString DayDataKindsText(int value)
{
    // The value is a sum of DayDataKind flags, so 5 is 1 + 4, notes and audio.
    switch (value) {
    case 1:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Notes)");
    case 2:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Schedule)");
    case 3:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Notes and Schedule)");
    case 4:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Audio)");
    case 5:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Notes and Audio)");
    case 6:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Schedule and Audio)");
    case 7:
        return QCoreApplication::translate("tellaro::DayDataKinds", "(Notes, Schedule and Audio)");
    default:
        return QString();
    }
}

QString AudioNoteFileName(int month, int day, int year)
{
    // Month and day are zero-padded but the year is not, so ParseDataFileName takes the name back
    // only when the year has four digits.
    return QStringLiteral("%1%2%3.wav")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(year);
}

} // namespace tellaro
