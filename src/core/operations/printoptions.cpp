/*
 * Turns the stored printer settings into the values a printout uses, and builds the month, title
 * and date stamp texts. It also maps a stored device name to one of the printers at hand and pads
 * a name for storing. The functions keep no state; month names and the date stamp follow the
 * default QLocale at the time of the call.
 */
#include "core/operations/printoptions.h"

#include "core/settings/settings.h"

#include <QLocale>

namespace tellaro {

PrintOptions PrintOptions::fromSettings(const Settings &s, bool range)
{
    PrintOptions o;
    o.marginLeft = s.printer.marginLeft;
    o.marginRight = s.printer.marginRight;
    o.marginTop = s.printer.marginTop;
    o.marginBottom = s.printer.marginBottom;
    o.scale = s.printer.scalePercent;
    // Any stored value but 1 means landscape, 0 included.
    o.landscape = s.printer.orientation != 1;
    o.dateStamp = s.printer.dateStamp;
    o.copies = s.printer.copies > 0 ? s.printer.copies : 1;
    if (range) {
        // Stored labels count from 1 and these from 0: 3 becomes 2, while 0 or 6 gives -1.
        o.excludedLabel = s.printer.rangeExcludedLabel >= 1 && s.printer.rangeExcludedLabel <= 5
                              ? s.printer.rangeExcludedLabel - 1
                              : -1;
        o.scheduleMarks = s.printer.rangeSchedules;
        o.audioMarks = s.printer.rangeAudio;
    }
    return o;
}

double PrintedFontSize(double size, int scale)
{
    // A size of 12 prints as 8 at scale 100 and as 12 at scale 150.
    return size * scale / 150.0;
}

QString PrintMonthText(int year, int month)
{
    return QLocale().monthName(month, QLocale::LongFormat) + QStringLiteral("  ") +
           QString::number(year);
}

QString PrintTitle(const QString &calendarTitle, int year, int month)
{
    const QString title = calendarTitle.trimmed();
    const QString when = PrintMonthText(year, month);
    return title.isEmpty() ? when : title + QStringLiteral(" : ") + when;
}

QString DateStampText(const QDateTime &when)
{
    return QLocale().toString(when, QLocale::ShortFormat);
}

namespace {
QString trimmedName(const QString &name)
{
    QString n = name;
    // trimmed() strips white space but not NULs, so these become blanks first.
    n.replace(QChar(0), QLatin1Char(' '));
    return n.trimmed();
}
} // namespace

int MatchPrinterName(const QStringList &names, const QString &deviceName)
{
    if (names.isEmpty())
        return -1;
    const QString wanted = trimmedName(deviceName);
    if (!wanted.isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            const QString name = trimmedName(names.at(i));
            // Looking both ways finds a printer whose stored name was cut to 32 characters. Blank
            // names are left out because every string contains the empty one.
            if (!name.isEmpty() && (name.contains(wanted, Qt::CaseInsensitive) ||
                                    wanted.contains(name, Qt::CaseInsensitive)))
                return i;
        }
    }
    return 0;
}

QString DeviceNameField(const QString &name)
{
    return name.left(32).leftJustified(32, QLatin1Char(' '));
}

} // namespace tellaro
