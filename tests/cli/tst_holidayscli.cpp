/*
 * Checks the holidays commands of tellaro-cli by running the program with the test's application
 * directory as its home. Each test puts the holiday file it needs there, or none, then compares
 * exit code, parsed JSON and error text. The file is removed before each test, but settings are
 * not, so the test that changes the chosen set puts it back at its end.
 */
#include "testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

struct Run
{
    // Stays -1 when the program crashes or does not finish, so such a run cannot pass for exit
    // code 0 or 2.
    int code = -1;
    QJsonObject json;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TELLARO_CLI),
            QStringList{QStringLiteral("--home"), tellaro::test::appDir()} + args);
    // False after 30 seconds, and also when the program could not be started; the caller then gets
    // the defaults, with code -1 and empty JSON.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QJsonDocument::fromJson(p.readAllStandardOutput()).object(),
            QString::fromUtf8(p.readAllStandardError())};
}

QString holidaysFile()
{
    return tellaro::test::appDir() + QStringLiteral("holidays.tlh");
}

// [[date, title], ...] of a "show" answer.
QList<QStringList> days(const QJsonObject &o)
{
    QList<QStringList> out;
    for (const QJsonValue &v : o.value(QStringLiteral("holidays")).toArray())
        out << QStringList{v[QStringLiteral("date")].toString(), v[QStringLiteral("title")].toString()};
    return out;
}

} // namespace

class TestHolidaysCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void noFile();
    void listAndShowShippedSets();
    void chosenSetFromSettings();
    void brokenRuleWarnsAndGoesOn();
    void usageErrors_data();
    void usageErrors();
};

void TestHolidaysCli::init()
{
    // Runs before each test and each data row. The result is ignored because the file may well not
    // exist.
    QFile::remove(holidaysFile());
}

void TestHolidaysCli::noFile()
{
    Run r = cli({"holidays", "list"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.json.value("sets").toArray(), QJsonArray{"None"});
    r = cli({"holidays", "show", "2004-12"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.json.value("set").toString(), QStringLiteral("None"));
    QCOMPARE(r.json.value("month").toString(), QStringLiteral("2004-12"));
    QVERIFY(r.json.value("holidays").toArray().isEmpty());
}

void TestHolidaysCli::listAndShowShippedSets()
{
    // QFile::copy does not overwrite an existing file, so this needs the removal done in init().
    QVERIFY(QFile::copy(QStringLiteral(TELLARO_SOURCE) + "/resources/holidays/holidays.tlh",
                        holidaysFile()));
    Run r = cli({"holidays", "list"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.json.value("sets").toArray().at(1).toString(), QStringLiteral("United States"));
    QCOMPARE(r.json.value("file").toString(), holidaysFile());

    r = cli({"holidays", "show", "2026-11", "--set", "United States"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.json.value("set").toString(), QStringLiteral("United States"));
    QCOMPARE(days(r.json), (QList<QStringList>{{"2026-11-11", "Veterans Day"},
                                               {"2026-11-26", "Thanksgiving Day"}}));
    QCOMPARE(r.err, QString());
}

void TestHolidaysCli::chosenSetFromSettings()
{
    // A set runs from "#name" to "#end", one "title|kind|rule" line per holiday; "monthday|3-2"
    // gives 2010-03-02 when March 2010 is shown.
    QVERIFY(tellaro::test::writeFile(holidaysFile(), "#A\r\nAy|monthday|3-1\r\n#end\r\n"
                                                     "#B\r\nBee|monthday|3-2\r\n#end\r\n"));
    // Stored by one process and read by the next. Sets count from 1 in file order, so 2 selects B.
    QCOMPARE(cli({"settings", "set", "Holidays", "HolidayDisp", "2"}).code, 0);
    Run r = cli({"holidays", "show", "2010-03"});
    QCOMPARE(r.json.value("set").toString(), QStringLiteral("B"));
    QCOMPARE(days(r.json), (QList<QStringList>{{"2010-03-02", "Bee"}}));
    r = cli({"holidays", "list"});
    QCOMPARE(r.json.value("chosen").toInt(), 2);
    QCOMPARE(cli({"settings", "set", "Holidays", "HolidayDisp", "0"}).code, 0);
}

void TestHolidaysCli::brokenRuleWarnsAndGoesOn()
{
    // "7" names no day and is reported, while "7-4" after it still yields July 4: a bad rule costs
    // only its own holiday, not the set or the exit code.
    QVERIFY(tellaro::test::writeFile(holidaysFile(),
                                     "#S\r\nBad|monthday|7\r\nGood|monthday|7-4\r\n#end\r\n"));
    const Run r = cli({"holidays", "show", "2026-07", "--set", "S"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral(" opening holiday file, (") + holidaysFile() + ")"),
             qPrintable(r.err));
    QCOMPARE(days(r.json), (QList<QStringList>{{"2026-07-04", "Good"}}));
}

void TestHolidaysCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no subcommand") << QStringList{"holidays"};
    QTest::newRow("bad month") << QStringList{"holidays", "show", "2026-13"};
    QTest::newRow("day given") << QStringList{"holidays", "show", "2026-11-26"};
    QTest::newRow("no month") << QStringList{"holidays", "show"};
    QTest::newRow("unknown set") << QStringList{"holidays", "show", "2026-11", "--set", "Nope"};
    QTest::newRow("set without name") << QStringList{"holidays", "show", "2026-11", "--set"};
    QTest::newRow("list with extra") << QStringList{"holidays", "list", "x"};
}

void TestHolidaysCli::usageErrors()
{
    QFETCH(QStringList, args);
    // A readable file with one empty set is in place, so the rows fail because of their arguments
    // and not for want of a file.
    QVERIFY(tellaro::test::writeFile(holidaysFile(), "#S\r\n#end\r\n"));
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.json.isEmpty());
    QVERIFY(r.err.startsWith(QStringLiteral("tellaro-cli: ")));
}

TELLARO_CORE_TEST_MAIN(TestHolidaysCli)
#include "tst_holidayscli.moc"
