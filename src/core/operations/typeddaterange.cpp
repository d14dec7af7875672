/*
 * Checks a typed From and To pair: each text is trimmed, read as a date and held to the data
 * years, start first. The first problem ends the check and names its box; the order of the two
 * dates is compared only once both are good.
 */
#include "core/operations/typeddaterange.h"

#include "core/operations/tldformat.h"
#include "core/store/datalayout.h"

#include <QRegularExpression>

namespace tellaro {

QDate ReadTypedDate(const QString &text)
{
    const QDate date = ParseExchangeDate(text);
    if (date.isValid())
        return date;
    // The non-digit before the last digits keeps a four-digit year, or a bare number, from
    // matching.
    static const QRegularExpression shortYear(QStringLiteral("^(.*\\D)(\\d{1,3})$"));
    const QRegularExpressionMatch m = shortYear.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "3/1/999" splits into "3/1/" and "999" and is parsed again as "3/1/0999".
    return ParseExchangeDate(m.captured(1) + m.captured(2).rightJustified(4, QLatin1Char('0')));
}

namespace {

TypedDateRange::Problem CheckBox(const QString &text, QDate *date)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return TypedDateRange::Problem::Empty;
    *date = ReadTypedDate(trimmed);
    if (!date->isValid())
        return TypedDateRange::Problem::NotADate;
    if (date->year() < FirstDataYear || date->year() > LastDataYear)
        return TypedDateRange::Problem::OutOfRange;
    return TypedDateRange::Problem::None;
}

} // namespace

TypedDateRange CheckTypedDateRange(const QString &startText, const QString &endText,
                                   TypedDateRange::End endRule)
{
    TypedDateRange r;
    r.problem = CheckBox(startText, &r.start);
    if (!r.ok()) {
        r.box = TypedDateRange::Box::Start;
        return r;
    }
    r.problem = CheckBox(endText, &r.end);
    if (!r.ok()) {
        r.box = TypedDateRange::Box::End;
        return r;
    }
    // With both boxes on the same day, AfterStart reports EndTooEarly and NotBeforeStart accepts
    // the range.
    const bool tooEarly =
        endRule == TypedDateRange::End::AfterStart ? r.end <= r.start : r.end < r.start;
    if (tooEarly) {
        r.box = TypedDateRange::Box::End;
        r.problem = TypedDateRange::Problem::EndTooEarly;
    }
    return r;
}

} // namespace tellaro
