/*
 * Builds the fixed texts shown at startup: version, weekday names, schedule captions and the login
 * option. The functions keep no state, so each call builds its text anew, in the given locale or
 * current translation where one applies.
 */
#include "core/platform/startuptexts.h"

#include <QCoreApplication>

#include <QDate>

namespace tellaro {

QString BuildVersionText(int major, int minor, int revision)
{
    // The revision is padded with a zero: 5 becomes "05", while 12 stays "12".
    return QStringLiteral("Tellaro vs %1.%2.%3")
        .arg(major)
        .arg(minor)
        .arg(revision, 2, 10, QLatin1Char('0'));
}

QString VersionText()
{
    return BuildVersionText(TELLARO_VERSION_MAJOR, TELLARO_VERSION_MINOR, TELLARO_VERSION_PATCH);
}

QStringList BuildWeekdayNames(const QLocale &locale)
{
    QStringList names;
    // 4 April 2004 was a Sunday, so day d lands at index d - 4.
    for (int d = 4; d <= 10; ++d)
        names << locale.toString(QDate(2004, 4, d), QStringLiteral("ddd"));
    return names;
}

std::array<std::array<QString, 25>, 4> BuildSlotCaptions()
{
    std::array<std::array<QString, 25>, 4> captions;
    for (int h = 1; h <= 24; ++h) {
        // Hour 12 gives "12 pm", 13 gives "1 pm" and 24 gives "12 am", because midnight closes the
        // day here.
        const int n = h <= 12 ? h : h - 12;
        const bool am = h <= 11 || h == 24;
        captions[0][h] = QString::number(n) + (am ? QStringLiteral(" am") : QStringLiteral(" pm"));
        captions[1][h] = QStringLiteral(" :15");
        captions[2][h] = QStringLiteral(" :30");
        captions[3][h] = QStringLiteral(" :45");
    }
    return captions;
}

QString StartAtLoginCaption()
{
    return QCoreApplication::translate("StartupTexts", "Launch Tellaro at login");
}

QString StartAtLoginHelp()
{
    return QCoreApplication::translate(
        "StartupTexts", "Automatically start Tellaro when you log in to your desktop");
}

} // namespace tellaro
