/*
 * Checks the closing sentence of a long operation and the throttle on its progress reports. The
 * first half fills an OperationResult from a table and compares its text and its success flag. The
 * second half floods an OperationControl with steps, collects what reaches the callback, and then
 * checks that a copy shares the original's timing.
 */
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace tellaro;

// How every long operation says how it ended, and the throttle its progress
// goes through.
class TestOperationResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        using O = OperationResult::Outcome;
        // The outcome travels as an int, which QTest can store without registering the enum;
        // text() casts it back.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("want");
        QTest::newRow("done") << int(O::Done) << 999ll << 999ll << ""
                              << ""
                              << "Finished";
        QTest::newRow("stopped") << int(O::Stopped) << 111ll << 999ll << ""
                                 << ""
                                 << "Stopped after 111 of 999 copies";
        // With a known total the noun follows the total: 0 of 1 gives "copy", 111 of 999 gives
        // "copies".
        QTest::newRow("declined") << int(O::Declined) << 0ll << 1ll << ""
                                  << ""
                                  << "Stopped after 0 of 1 copy";
        // A total of 0 means unknown: "of ..." is dropped and the noun follows the number done.
        QTest::newRow("stopped, total unknown") << int(O::Stopped) << 1ll << 0ll << ""
                                                << ""
                                                << "Stopped after 1 copy";
        QTest::newRow("nothing") << int(O::NothingToDo) << 0ll << 5ll << "the day is empty"
                                 << ""
                                 << "Nothing to duplicate: the day is empty";
        QTest::newRow("failed") << int(O::Failed) << 3ll << 10ll << ""
                                << "Cannot write /cal/TL2004.DAT: Disk full"
                                << "Failed after 3 of 10 copies: Cannot write /cal/TL2004.DAT: "
                                   "Disk full";
        // The reason is the whole sentence here; the counts 0 and 5 do not appear.
        QTest::newRow("refused") << int(O::Refused) << 0ll << 5ll << "The calendar is read-only."
                                 << ""
                                 << "The calendar is read-only.";
    }
    void text()
    {
        QFETCH(int, outcome);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, reason);
        QFETCH(QString, error);
        QFETCH(QString, want);
        OperationResult r;
        r.outcome = OperationResult::Outcome(outcome);
        r.done = done;
        r.total = total;
        r.unitOne = QStringLiteral("copy");
        r.unitMany = QStringLiteral("copies");
        r.verb = QStringLiteral("duplicate");
        r.reason = reason;
        // The error column only says whether there is an error. The error itself is built here
        // from fixed parts, so a new row with other wording needs a change here too.
        if (!error.isEmpty())
            r.error =
                FileError::make(FileError::Failed, QStringLiteral("Cannot write"),
                                QStringLiteral("/cal/TL2004.DAT"), QStringLiteral("Disk full"));
        QCOMPARE(r.text(), want);
        // Finding nothing to do counts as success; stopped, declined, failed and refused do not.
        QCOMPARE(r.succeeded(), outcome == int(OperationResult::Outcome::Done) ||
                                    outcome == int(OperationResult::Outcome::NothingToDo));
    }

    void stepsArePassedOnAtMostEveryInterval()
    {
        QList<OperationProgress> seen;
        const OperationControl control([&seen](const OperationProgress &p) { seen << p; });
        // Thousands of steps in a few tenths of a second; the last one always shows.
        QElapsedTimer clock;
        clock.start();
        qint64 steps = 0;
        while (clock.elapsed() < 300) {
            ++steps;
            // A total of 0 keeps these steps from looking like the last one.
            control.step(QStringLiteral("step"), steps, 0);
        }
        control.step(QStringLiteral("last"), 10, 10);
        QVERIFY(steps > 1000);
        // At least the first and the last step must arrive. The upper limit is one report for each
        // interval in 300 ms plus 3 to spare; an interval of 100 ms, for instance, would allow 6.
        QVERIFY2(seen.size() >= 2 && seen.size() <= 300 / OperationControl::ReportInterval + 3,
                 qPrintable(QString::number(seen.size())));
        QCOMPARE(seen.first().done, 1); // the first step is never held back
        QCOMPARE(seen.last().status, QStringLiteral("last"));

        // A plain report restarts the interval, for copies of the control too.
        seen.clear();
        const OperationControl copy = control;
        copy.report(QStringLiteral("stage"));
        QVERIFY(!control.stepDue());
        // Comes right after the copy's report, within the interval, so it is dropped and only
        // "stage" is in the list.
        control.step(QStringLiteral("held"), 1, 5);
        QCOMPARE(seen.size(), 1);
        // The extra 15 ms keep the sleep clear of the interval's edge.
        QThread::msleep(OperationControl::ReportInterval + 15);
        QVERIFY(control.stepDue());
        control.step(QStringLiteral("shown"), 2, 5);
        QCOMPARE(seen.last().status, QStringLiteral("shown"));
    }
};

TELLARO_CORE_TEST_MAIN(TestOperationResult)
#include "tst_operationresult.moc"
