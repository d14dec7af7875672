/*
 * Runs tellaro-cli as a process of its own against a calendar in a temporary directory, and checks
 * exit status, output and error text as a script would see them. The search fixture is written
 * once, before the first test, and the find and date-add tests share that directory. Each command
 * passes through one helper that fixes the locale, because the expected result lines contain
 * localized dates and hours.
 */
#include "../core/operations/searchfixture.h"
#include "clirun.h"
#include "testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// tellaro-cli find and date-add, run as the program itself.
class TestFindCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    using Result = test::CliResult;

    // The result lines of a find, in order.
    static QStringList lines(const Result &r)
    {
        QStringList list;
        for (const QJsonValue &m : r.json().value(QStringLiteral("matches")).toArray())
            list << m.toObject().value(QStringLiteral("line")).toString();
        return list;
    }

    Result cli(const QStringList &args)
    {
        // Short dates as an en_US desktop writes them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and the single LC_ variables, so the machine's own locale cannot
        // change expected texts such as "3/15/2004" or "8 AM".
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        return test::RunCli(dir(), args, env);
    }

private Q_SLOTS:
    // Qt Test calls this once before the test slots and runs none of them if it fails.
    void initTestCase() { QVERIFY(test::WriteSearchFixture(dir())); }

    void findPrintsMatches()
    {
        Result r = cli({"find", "dentist", "--month", "2004-03"});
        QCOMPARE(r.status, 0);
        const QJsonObject json = r.json();
        QCOMPARE(json.value("count").toInt(), 6);
        const QJsonArray matches = json.value("matches").toArray();
        // Whole objects are compared, so a missing or extra key fails as surely as a wrong value,
        // while key order does not matter.
        QCOMPARE(matches.at(0).toObject(),
                 QJsonDocument::fromJson(R"({"kind": "notes", "date": "2004-03-15", "note": 2,
                     "hour": 0, "line": "Notes, 3/15/2004"})")
                     .object());
        QCOMPARE(matches.at(1).toObject(),
                 QJsonDocument::fromJson(R"({"kind": "month-notes", "date": "2004-03", "note": 1,
                     "hour": 0, "line": "Month Notes, March 2004"})")
                     .object());
        // Hour 24 is shown as 12 AM and stays under the 16th rather than moving to the 17th.
        QCOMPARE(matches.at(3).toObject(),
                 QJsonDocument::fromJson(R"({"kind": "schedule", "date": "2004-03-16", "note": 0,
                     "hour": 24, "line": "Schedule, 3/16/2004 at 12 AM"})")
                     .object());

        r = cli({"find", "Dentist", "--case", "--in", "sched", "--all-dates"});
        QCOMPARE(r.status, 0);
        QCOMPARE(lines(r), QStringList{"Schedule, 1/1/2010 at 8 AM"});

        r = cli({"find", "dentist", "--in", "notes", "--label", "1"});
        QCOMPARE(lines(r), QStringList{"Notes, 3/15/2004"});
    }

    void nothingToFindAndNoMatches()
    {
        Result r = cli({"find", ""});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Nothing to find!"));
        QVERIFY(r.out.isEmpty());

        // A search without hits still succeeds: standard output holds a valid, empty JSON answer
        // and the message goes to standard error.
        r = cli({"find", "orthodontics"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json(), QJsonDocument::fromJson(R"({"matches": [], "count": 0})").object());
        QVERIFY(r.err.contains("No matches found"));

        for (const QStringList &bad :
             {QStringList{"find", "x", "--in", "audio"},
              QStringList{"find", "x", "--month", "2004-13"},
              QStringList{"find", "x", "--label", "5"},
              QStringList{"find", "x", "--month", "2004-03", "--all-dates"},
              QStringList{"find", "x", "--colour"}}) {
            r = cli(bad);
            QVERIFY2(r.status == 2, qPrintable(bad.join(' ')));
            QVERIFY(r.out.isEmpty());
        }
    }

    void dateAdd()
    {
        // February has no 31st, so the day falls back to the month's last, the 29th in leap year
        // 2004.
        Result r = cli({"date-add", "2004-01-31", "1", "months"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.trimmed(), QByteArray("2004-02-29"));
        // A date without a time counts as midnight; one hour back crosses into February 29, and
        // the answer then carries a time.
        r = cli({"date-add", "2004-03-01", "-1", "hours"});
        QCOMPARE(r.out.trimmed(), QByteArray("2004-02-29T23:00"));
        // March 13, 2004 is a Saturday, so the next weekday is Monday the 15th.
        r = cli({"date-add", "2004-03-13", "1", "weekdays"});
        QCOMPARE(r.out.trimmed(), QByteArray("2004-03-15"));

        r = cli({"date-add", "2004-03-13", "10000", "days"});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Please enter a number between -9999 and 9999"));
        // The count 1 is within the limit here; it is the resulting year 10000 that is refused.
        r = cli({"date-add", "9999-12-31", "1", "years"});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Sorry, the resulting date is out of range."));
        r = cli({"date-add", "2004-03-13", "1", "fortnights"});
        QCOMPARE(r.status, 2);
        // Only whole numbers as documented; a fraction is refused, not rounded.
        r = cli({"date-add", "2004-03-01", "2.5", "days"});
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        r = cli({"date-add", "2004-02-30", "1", "days"});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("bad date \"2004-02-30\""));
        QVERIFY(r.out.isEmpty());
    }
};

TELLARO_CORE_TEST_MAIN(TestFindCli)
#include "tst_findcli.moc"
