#include "core/operations/printoptions.h"

#include "core/settings/settings.h"

#include <QLocale>
#include <QRegularExpression>

namespace tellaro {

PrintOptions PrintOptions::fromSettings(const Settings &s, bool range)
{
    PrintOptions o;
    o.marginLeft = s.pMarginL;
    o.marginRight = s.pMarginR;
    o.marginTop = s.pMarginT;
    o.marginBottom = s.pMarginB;
    o.scale = s.xPrintScale;
    o.landscape = s.pOrientation != 1;
    o.dateStamp = s.pDateStamp;
    o.copies = s.pCopies > 0 ? s.pCopies : 1;
    if (range) {
        o.excludedLabel = s.pmXStatL >= 1 && s.pmXStatL <= 5 ? s.pmXStatL - 1 : -1;
        o.scheduleMarks = s.pmISched;
        o.audioMarks = s.pmIAudio;
    }
    return o;
}

double PrintedFontSize(double size, int scale)
{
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

double LeadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace tellaro
