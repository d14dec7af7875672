#include "clirun.h"
#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// tellaro-cli writers against the calendar and against each other, run as the
// programs are run from cron, ssh and scripts.
class TestCliLock : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QStringLiteral("/data/"); }

    QString errFile(int writer) const
    {
        return m_tmp.path() + QStringLiteral("/err%1").arg(writer);
    }

    using Result = test::CliResult;

    Result cli(const QStringList &args, const QProcessEnvironment &env)
    {
        return test::RunCli(dir(), args, env);
    }

private Q_SLOTS:
    // A cron job, an ssh login or sudo has another runtime directory, or none;
    // the calendar's hold is seen all the same, and its later save keeps every
    // note.
    void writesFromAnotherSessionAreRefused_data()
    {
        QTest::addColumn<QString>("runtimeDir");
        QTest::newRow("another runtime directory") << QStringLiteral("other");
        QTest::newRow("no runtime directory") << QString();
    }

    void writesFromAnotherSessionAreRefused()
    {
        QFETCH(QString, runtimeDir);
        QDir(dir()).removeRecursively();
        QVERIFY(QDir().mkpath(dir()));

        // The calendar: holds the directory and has the year in memory.
        DataDirLock lock(dir());
        QVERIFY(lock.acquire(0));
        CalendarStore calendar;
        calendar.setDataDir(dir());
        QVERIFY(calendar.SwitchNotesYear(2004));
        calendar.setNoteEntry(3, 1, "in the calendar");
        QVERIFY(calendar.saveNotesYear());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir otherRuntime;
        if (runtimeDir.isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else
            env.insert("XDG_RUNTIME_DIR", otherRuntime.path());
        const Result r = cli({"notes", "add", "2004-03-02", "from cron"}, env);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("the calendar has"), r.err.constData());
        QCOMPARE(
            cli({"sched", "set", "2004-03-02", "--row", "9", "--quarter", "0", "--text", "x"}, env)
                .status,
            2);

        QVERIFY(test::writeFile(m_tmp.path() + "/in.ics",
                                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20040301T000000Z\r\n"
                                "DTSTART;VALUE=DATE:20040302\r\nSUMMARY:imported\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n"));
        const Result imported =
            cli({"import-ics", m_tmp.path() + "/in.ics", "--mode", "merge"}, env);
        QCOMPARE(imported.status, 2);
        QVERIFY2(imported.err.contains("the calendar has"), imported.err.constData());

        calendar.setNoteEntry(3, 3, "later in the calendar");
        QVERIFY(calendar.saveNotesYear());
        lock.release();
        NotesYear year;
        QVERIFY(LoadNotesYear(dir(), 2004, &year));
        QCOMPARE(year.entry(3, 1), QStringLiteral("in the calendar"));
        QCOMPARE(year.entry(3, 3), QStringLiteral("later in the calendar"));
        QVERIFY(!QFile::exists(dir() + "032004.dat"));

        // Once the calendar is closed the same write goes through.
        QCOMPARE(cli({"notes", "add", "2004-03-02", "from cron"}, env).status, 0);
    }

    // Several scripts at once: every write that reported success is in the
    // files at the end, and none is refused as if the calendar were open.
    void concurrentWritersLoseNothing()
    {
        QDir(dir()).removeRecursively();
        QVERIFY(QDir().mkpath(dir()));
        constexpr int kWriters = 4;
        constexpr int kWrites = 100; // half notes on one day, half schedule slots
        // Slot k of a writer's schedule writes: day 1 + k / 96, then the
        // hour and quarter; every (writer, k) has a slot of its own.
        const QString script = QStringLiteral(R"(
cli="$1"; dir="$2"; w="$3"; n="$4"; err="$5"
i=0
while [ $i -lt $n ]; do
    if [ $((i % 2)) -eq 0 ]; then
        "$cli" --data-dir "$dir" notes add 2004-03-15 "w$w-$i" 2>>"$err" && echo "note w$w-$i"
    else
        k=$((w * n / 2 + i / 2))
        day=$(printf %02d $((1 + k / 96))); row=$((1 + (k % 96) / 4)); q=$((k % 4))
        "$cli" --data-dir "$dir" sched set 2004-03-$day --row $row --quarter $q --text "w$w-$i" 2>>"$err" \
            && echo "slot 2004-03-$day $row $q w$w-$i"
    fi
    i=$((i + 1))
done
)");
        QElapsedTimer timer;
        timer.start();
        QList<QProcess *> writers;
        for (int w = 0; w < kWriters; ++w) {
            auto *p = new QProcess(this);
            p->start("sh", {"-c", script, "sh", TELLARO_CLI, dir(), QString::number(w),
                            QString::number(kWrites), errFile(w)});
            writers.append(p);
        }
        QStringList reported;
        for (QProcess *p : writers) {
            QVERIFY(p->waitForFinished(120000));
            reported +=
                QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            delete p;
        }
        qInfo() << reported.size() << "writes in" << timer.elapsed() << "ms";
        QByteArray errors;
        for (int w = 0; w < kWriters; ++w)
            errors += test::readFile(errFile(w));
        QVERIFY2(!errors.contains("the calendar has"), errors.constData());
        QVERIFY2(reported.size() == kWriters * kWrites, errors.constData());

        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        const QStringList notes =
            store.notesYear().entry(3, 15).split(QStringLiteral("\u00A6\u00B6\u00A6"));
        const QSet<QString> noteSet(notes.cbegin(), notes.cend());
        for (const QString &line : std::as_const(reported)) {
            const QStringList f = line.split(' ');
            if (f.first() == "note") {
                QVERIFY2(noteSet.contains(f.at(1)), qPrintable(line));
            } else {
                const QDate d = QDate::fromString(f.at(1), Qt::ISODate);
                QCOMPARE(store.scheduleMonth().slot(d.day(), f.at(2).toInt(), f.at(3).toInt()).text,
                         f.at(4));
            }
        }
        QCOMPARE(notes.size(), kWriters * kWrites / 2);
    }
};

TELLARO_CORE_TEST_MAIN(TestCliLock)
#include "tst_clilock.moc"
