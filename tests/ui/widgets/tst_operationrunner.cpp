/*
 * Runs small lambdas as work on OperationRunner's other thread and watches what comes back to the
 * test's own thread. Progress, questions and the end are delivered while a test turns its event
 * loop, so the tests wait with a spy or QTRY, except where one withholds events on purpose. Work
 * and test share captured locals, atomic where both sides touch them during the run, and these
 * must outlive the run.
 */
#include "ui/widgets/operationrunner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace tellaro;

class TestOperationRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressArrivesOnGuiThreadInOrder();
    void cancelStopsTheWork();
    void secondStartRefusedWhileRunning();
    void failureIsReportedAsFailure();
    void questionsAreAskedOnGuiThread();
    void cancelWhileAskingGivesFallback();
    void theResultOfTheWorkArrivesWithItsEnd();
};

void TestOperationRunner::progressArrivesOnGuiThreadInOrder()
{
    OperationRunner runner;
    // Written by the work and read only after finished has arrived, so it is not atomic.
    QThread *workerThread = nullptr;
    QList<qint64> steps;
    // A failing QCOMPARE returns from this lambda only. The step is then missing from steps, and
    // the comparison after the wait fails too.
    connect(&runner, &OperationRunner::progressed, this, [&](const OperationProgress &p) {
        QCOMPARE(QThread::currentThread(), thread());
        QCOMPARE(p.total, 5);
        steps << p.done;
    });
    QSignalSpy finished(&runner, &OperationRunner::finished);
    QVERIFY(runner.start([&](const OperationControl &c) {
        workerThread = QThread::currentThread();
        for (int i = 1; i <= 5; ++i)
            c.report(QStringLiteral("Step"), i, 5);
        return true;
    }));
    QVERIFY(finished.wait(5000));
    QVERIFY(workerThread && workerThread != thread());
    QCOMPARE(steps, (QList<qint64>{1, 2, 3, 4, 5}));
    // The first argument is success, the second is cancelled: true and false here, false and true
    // after a cancel, false twice for a plain failure.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
    QVERIFY(!runner.isRunning());
}

void TestOperationRunner::cancelStopsTheWork()
{
    OperationRunner runner;
    std::atomic_bool started = false;
    QSignalSpy finished(&runner, &OperationRunner::finished);
    QVERIFY(runner.start([&](const OperationControl &c) {
        started = true;
        while (!c.isCancelled())
            QThread::msleep(5);
        return false;
    }));
    // Cancel only once the loop is running, so that the stop is seen in the middle of the work and
    // not before it.
    QTRY_VERIFY(started.load());
    runner.cancel();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toBool(), true);

    // A new run starts with its own stop mark.
    QVERIFY(runner.start([](const OperationControl &c) { return !c.isCancelled(); }));
    QVERIFY(finished.wait(5000));
    // The spy still holds the first run's end at index 0, so the second run is index 1.
    QCOMPARE(finished.at(1).at(0).toBool(), true);
}

void TestOperationRunner::secondStartRefusedWhileRunning()
{
    OperationRunner runner;
    std::atomic_bool release = false;
    QVERIFY(runner.start([&](const OperationControl &) {
        while (!release)
            QThread::msleep(5);
        return true;
    }));
    bool secondRan = false;
    // The assignment is the whole work: had the refused lambda run after all, secondRan would give
    // it away.
    QVERIFY(!runner.start([&](const OperationControl &) { return secondRan = true; }));
    // Must come before waitForFinished, or the work would loop on and the wait could not end.
    release = true;
    runner.waitForFinished();
    QVERIFY(!secondRan);
    QVERIFY(!runner.isRunning());
}

void TestOperationRunner::failureIsReportedAsFailure()
{
    OperationRunner runner;
    QSignalSpy finished(&runner, &OperationRunner::finished);
    QVERIFY(runner.start([](const OperationControl &) { return false; }));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
}

void TestOperationRunner::questionsAreAskedOnGuiThread()
{
    OperationRunner runner;
    QSignalSpy finished(&runner, &OperationRunner::finished);
    QThread *askedOn = nullptr;
    // Three values tell the cases apart: -1 never answered, -2 the fallback, 7 the answer given by
    // the question.
    std::atomic_int answer = -1;
    QVERIFY(runner.start([&](const OperationControl &c) {
        answer = runner.askOnGuiThread(
            c,
            [&] {
                askedOn = QThread::currentThread();
                return 7;
            },
            -2);
        return true;
    }));
    // This wait turns the events that let the question run while the work is held up for its
    // answer.
    QVERIFY(finished.wait(5000));
    QCOMPARE(askedOn, thread());
    QCOMPARE(answer.load(), 7);
}

void TestOperationRunner::cancelWhileAskingGivesFallback()
{
    // Both flags live outside the block because the work may still write them while the runner is
    // being destroyed at its end.
    std::atomic_int answer = -1;
    std::atomic_bool asking = false;
    {
        // The window goes away while the work waits for its answer: the
        // question is never shown and the work is not left waiting.
        OperationRunner runner;
        QVERIFY(runner.start([&](const OperationControl &c) {
            // Set just before the question, so the runner may go away shortly before or after it
            // is posted. Either way the answer has to be -2.
            asking = true;
            answer = runner.askOnGuiThread(
                c, [] { return 7; }, -2);
            return true;
        }));
        while (!asking) // no events: the question must not be answered here
            QThread::msleep(1);
    }
    QCOMPARE(answer.load(), -2);
}

// A run's end carries the operation's own result: a stop after so many of so
// many steps, seen by the work itself; runToEnd returns only after the end.
void TestOperationRunner::theResultOfTheWorkArrivesWithItsEnd()
{
    OperationRunner runner;
    QSignalSpy ended(&runner, &OperationRunner::ended);
    QSignalSpy progressed(&runner, &OperationRunner::progressed);
    std::atomic_bool started{false};
    QVERIFY(runner.start([&started](const OperationControl &control) {
        OperationResult r;
        r.unitOne = QStringLiteral("copy");
        r.unitMany = QStringLiteral("copies");
        r.total = 999;
        started = true;
        // With 2 ms a step, 999 steps take about two seconds, which leaves the cancel ample time
        // to land before the end.
        while (!control.isCancelled() && r.done < r.total) {
            ++r.done;
            control.step(QStringLiteral("copying"), r.done, r.total);
            QThread::msleep(2);
        }
        r.outcome = control.isCancelled() ? OperationResult::Outcome::Stopped
                                          : OperationResult::Outcome::Done;
        return r;
    }));
    QTRY_VERIFY(started);
    // Waiting for a first step makes sure that done is above 0 when the stop comes.
    QTRY_VERIFY(!progressed.isEmpty());
    runner.cancel();
    QTRY_COMPARE(ended.size(), 1);
    const auto result = ended.first().first().value<OperationResult>();
    QCOMPARE(result.outcome, OperationResult::Outcome::Stopped);
    QVERIFY(result.done > 0 && result.done < 999);
    QCOMPARE(result.text(), QStringLiteral("Stopped after %1 of 999 copies").arg(result.done));

    // runToEnd waits for the end, and the end says there was nothing to do.
    QVERIFY(runner.runToEnd([](const OperationControl &) {
        // The pause would expose an early return: the runner would still be running and ended
        // would still hold one entry.
        QThread::msleep(50);
        OperationResult r;
        r.setNothingToDo(QStringLiteral("the day is empty"));
        return r;
    }));
    QVERIFY(!runner.isRunning());
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.last().first().value<OperationResult>().outcome,
             OperationResult::Outcome::NothingToDo);
}

// No widgets are needed, so a core application is enough; its main thread plays the GUI thread.
QTEST_GUILESS_MAIN(TestOperationRunner)
#include "tst_operationrunner.moc"
