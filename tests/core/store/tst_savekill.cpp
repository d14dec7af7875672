#include "killdata.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tellaro;

// A process killed at any moment while saving leaves each data file as it
// was before or as it is after a save, never shortened or empty.
class TestSaveKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile()
    {
        // The two possible contents of each file, written by this process.
        QTemporaryDir reference;
        const QString refDir = reference.path() + QLatin1Char('/');
        QByteArray monthBytes[2];
        QByteArray yearBytes[2];
        qint64 saveNs = 0;
        for (int v = 0; v < 2; ++v) {
            ScheduleMonth m;
            NotesYear y;
            test::FillKillData(v, refDir, &m, &y);
            QElapsedTimer saveTime;
            saveTime.start();
            QVERIFY(SaveScheduleMonth(m) && SaveNotesYear(y));
            saveNs = saveTime.nsecsElapsed();
            monthBytes[v] = test::readFile(m.path());
            yearBytes[v] = test::readFile(y.path());
        }
        QVERIFY(monthBytes[0] != monthBytes[1] && monthBytes[0].size() != monthBytes[1].size());

        // The child writes version 1 first, then 0, 1, ... over version 0.
        QTemporaryDir work;
        const QString dir = work.path() + QLatin1Char('/');
        QVERIFY(test::writeFile(dir + "032004.dat", monthBytes[0]));
        QVERIFY(test::writeFile(dir + "TL2004.DAT", yearBytes[0]));

        // Kill anywhere within the first few saves of the child; on a busy
        // machine the window grows until both versions of both files turn up.
        int window = int(qBound(qint64(2000), saveNs / 1000 * 4, qint64(20000)));
        int seen[2][2] = {{0, 0}, {0, 0}};
        QRandomGenerator random(20040315);
        const int kills = 200;
        for (int i = 0; i < kills; ++i) {
            if (i % 25 == 24 && window < 1000000 &&
                (!seen[0][0] || !seen[0][1] || !seen[1][0] || !seen[1][1]))
                window *= 2;
            QProcess child;
            child.start(QStringLiteral(STORE_SAVE_CHILD), {dir});
            QVERIFY2(child.waitForReadyRead(10000), qPrintable(child.errorString()));
            QThread::usleep(random.bounded(window));
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QByteArray month = test::readFile(dir + "032004.dat");
            const QByteArray year = test::readFile(dir + "TL2004.DAT");
            const int m = month == monthBytes[0] ? 0 : month == monthBytes[1] ? 1 : -1;
            const int y = year == yearBytes[0] ? 0 : year == yearBytes[1] ? 1 : -1;
            QVERIFY2(
                m >= 0,
                qPrintable(
                    QStringLiteral("kill %1: month file of %2 bytes").arg(i).arg(month.size())));
            QVERIFY2(y >= 0,
                     qPrintable(
                         QStringLiteral("kill %1: year file of %2 bytes").arg(i).arg(year.size())));
            ++seen[0][m];
            ++seen[1][y];
        }
        // The kills landed at different points of the save loop.
        QVERIFY(seen[0][0] > 0 && seen[0][1] > 0);
        QVERIFY(seen[1][0] > 0 && seen[1][1] > 0);
        qInfo("kill window %d us; month file versions 0/1: %d/%d, year file: %d/%d", window,
              seen[0][0], seen[0][1], seen[1][0], seen[1][1]);
    }
};

TELLARO_CORE_TEST_MAIN(TestSaveKill)
#include "tst_savekill.moc"
