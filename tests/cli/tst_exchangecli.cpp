#include "storetest.h"
#include "clirun.h"
#include "testenv.h"

#include "core/store/datadirlock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// tellaro-cli export-tld and import-tld, run as the program itself.
class TestExchangeCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString path(const char *name) const { return m_tmp.path() + QLatin1Char('/') + QLatin1String(name); }

    using Result = test::CliResult;

    Result cli(const QString &dataDir, const QStringList &args) { return test::RunCli(dataDir, args); }

private Q_SLOTS:
    void init()
    {
        for (const char *name : {"a", "b", "out"}) {
            QDir(path(name)).removeRecursively();
            QDir().mkpath(path(name));
        }
    }

    void exportThenImport()
    {
        const QString a = path("a");
        QCOMPARE(cli(a, {"notes", "set", "2004-03-15", "--note", "first", "--note", "<C2>second"}).status, 0);
        QCOMPARE(cli(a, {"sched", "set", "2004-03-16", "--row", "9", "--quarter", "1", "--text", "Dentist"}).status, 0);
        QVERIFY(test::writeFile(a + "/03152004.wav", "RIFF"));
        const QString file = path("out") + "/march.tld";
        Result r = cli(a, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01", "--file",
                           file, "--sched", "--audio"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json(), QJsonDocument::fromJson(QStringLiteral(
                               R"({"file": "%1", "days": 31, "noteLines": 1, "scheduleDays": 1,
                                   "audioFiles": 1, "failedFiles": []})").arg(file).toUtf8())
                               .object());
        QCOMPARE(test::FileLines(test::readFile(file)).size(), 5 + 31 + 1 + 31 * 288);

        // An existing file is not replaced unasked.
        r = cli(a, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01", "--file", file});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("--overwrite"));

        const QString b = path("b");
        r = cli(b, {"import-tld", file, "--mode", "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json().value("days").toInt(), 31);
        QCOMPARE(r.json().value("audioFiles").toInt(), 1);
        for (const char *name : {"TL2004.DAT", "032004.dat", "03152004.wav"})
            QCOMPARE(test::readFile(b + "/" + name), test::readFile(a + "/" + name));

        // The same file merged into what it made doubles nothing: every note
        // and slot text is there word for word.
        r = cli(b, {"import-tld", file, "--mode", "merge"});
        QCOMPARE(r.status, 0);
        QCOMPARE(cli(b, {"notes", "get", "2004-03-15"}).json().value("notes").toArray(),
                 QJsonArray({"first", "<C2>second"}));
        for (const char *name : {"TL2004.DAT", "032004.dat"})
            QCOMPARE(test::readFile(b + "/" + name), test::readFile(a + "/" + name));
    }

    void refusals()
    {
        const QString b = path("b");
        QVERIFY(test::writeFile(path("out") + "/bad.tld", "not a calendar file\r\n"));
        Result r = cli(b, {"import-tld", path("out") + "/bad.tld", "--mode", "merge"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("This is not a Tellaro Export Datafile!"));
        QCOMPARE(QDir(b).entryList(QDir::Files), QStringList{});

        QCOMPARE(cli(b, {"import-tld", path("out") + "/bad.tld"}).status, 2);
        QCOMPARE(cli(b, {"export-tld", "--from", "2004-03-02", "--to", "2004-03-02", "--file",
                         path("out") + "/x.tld"}).status, 2);
        // Into the calendar's own directory.
        r = cli(b, {"export-tld", "--from", "2004-03-01", "--to", "2004-03-02", "--file", b + "/x.tld"});
        QCOMPARE(r.status, 1);
        QVERIFY(!QFile::exists(b + "/x.tld"));

        // A calendar that is open is not written to.
        DataDirLock lock(b);
        QVERIFY(lock.acquire());
        QCOMPARE(cli(b, {"import-tld", path("out") + "/bad.tld", "--mode", "merge"}).status, 2);
    }
};

TELLARO_CORE_TEST_MAIN(TestExchangeCli)
#include "tst_exchangecli.moc"
