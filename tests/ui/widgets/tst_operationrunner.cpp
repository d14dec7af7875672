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
};

void TestOperationRunner::progressArrivesOnGuiThreadInOrder()
{
    OperationRunner runner;
    QThread *workerThread = nullptr;
    QList<qint64> steps;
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
    QTRY_VERIFY(started.load());
    runner.cancel();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(finished.at(0).at(1).toBool(), true);

    // A new run starts with its own stop mark.
    QVERIFY(runner.start([](const OperationControl &c) { return !c.isCancelled(); }));
    QVERIFY(finished.wait(5000));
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
    QVERIFY(!runner.start([&](const OperationControl &) { return secondRan = true; }));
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
    QVERIFY(finished.wait(5000));
    QCOMPARE(askedOn, thread());
    QCOMPARE(answer.load(), 7);
}

void TestOperationRunner::cancelWhileAskingGivesFallback()
{
    std::atomic_int answer = -1;
    std::atomic_bool asking = false;
    {
        // The window goes away while the work waits for its answer: the
        // question is never shown and the work is not left waiting.
        OperationRunner runner;
        QVERIFY(runner.start([&](const OperationControl &c) {
            asking = true;
            answer = runner.askOnGuiThread(c, [] { return 7; }, -2);
            return true;
        }));
        while (!asking) // no events: the question must not be answered here
            QThread::msleep(1);
    }
    QCOMPARE(answer.load(), -2);
}

QTEST_GUILESS_MAIN(TestOperationRunner)
#include "tst_operationrunner.moc"
