#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

// One rule line of the chosen holiday set, as written in the holidays file:
// "title|kind|data". Numeric fields the line does not set stay 0.
struct HolidayRule
{
    QString title;
    QString kind; // "monthday", "monthweek", "onedate" (any case) or anything else
    qint16 month = 0;
    qint16 day = 0;  // monthday, onedate
    qint16 week = 0; // monthweek: 1 to 4, 5 = the last one of the month
    QString weekday; // monthweek: abbreviated weekday name of the user's language
    qint16 year = 0; // onedate
};

// The holidays file read once: the names of its sets and the rules of the set
// that was chosen when it was read. A default-constructed table knows only the
// set "None" and no rules. Replaced whole at every load, never edited.
class HolidayTable
{
public:
    HolidayTable();

    // Reads dataDir + "holidays.tlh", or appDir + "holidays.tlh" when the data
    // directory has none (names matched without regard to case; an empty
    // directory is not searched). holidayDisp is the index into setNames() of
    // the set whose rules are kept; 0 or out of range keeps none. Never fails
    // as a whole: a missing file gives the empty table without an error; an
    // unreadable file or a malformed rule sets error() (the first failure only)
    // and every other rule still loads.
    static HolidayTable load(const QString &dataDir, const QString &appDir, int holidayDisp);

    // The path of the file that was read, empty when there was none.
    QString filePath() const { return m_filePath; }
    // "None", then the set names in the order of their first "#" line.
    QStringList setNames() const { return m_setNames; }
    // The rules of the chosen set in file order.
    const QList<HolidayRule> &rules() const { return m_rules; }
    // The message for the first failure of this load, or empty.
    QString error() const { return m_error; }

    // The title of the holiday on that date under these rules, or empty. When
    // several rules match, the last one in the file wins. weekdayNames are the
    // abbreviated names, index 0 = Sunday, that "monthweek" rules are written in.
    // A date that does not exist matches only by its numbers (monthday, onedate).
    QString titleFor(int day, int month, int year, const QStringList &weekdayNames) const;

private:
    void parse(const QStringList &lines, int holidayDisp);
    void addRule(const QString &line, int lineNumber);
    void fail(const QString &description, const char *reason = nullptr);

    enum class Kind { MonthDay, MonthWeek, OneDate, Other };
    // A rule prepared for the query, which runs for every cell on every repaint.
    struct Prepared
    {
        Kind kind;
        qint16 day;
        qint16 week;
        qint16 year;
        QString weekdayLower;
        int rule; // index into m_rules
    };

    QString m_filePath;
    QStringList m_setNames;
    QList<HolidayRule> m_rules;
    QString m_error;
    std::array<QList<Prepared>, 13> m_byMonth; // [month 1..12], file order
};

// HolidayTitleFor over plain values: empty when holidayDisp is 0 or less (so
// choosing "None" takes effect before the next load), else table.titleFor().
QString HolidayTitleFor(const HolidayTable &table, int holidayDisp, int day, int month, int year,
                        const QStringList &weekdayNames);

} // namespace tellaro
