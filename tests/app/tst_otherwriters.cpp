// The open calendar with other writers: tellaro-cli commands handed to it
// while the user types in the notes and schedule editors, and files another
// program replaces under it. Nothing typed, handed or replaced may be lost.
#include "app/application.h"
#include "core/platform/clock.h"
#include "core/platform/termsignal.h"
#include "core/settings/sessionstate.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/editors/schedulegridview.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace tellaro;

namespace {

const QString Today = QStringLiteral("2004-01-15");

// tellaro-cli as cron or an ssh login runs it: no session bus, and another
// runtime directory or none.
QProcessEnvironment cronEnvironment(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    if (runtimeDir.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

// Starts tellaro-cli (through sh for a loop of commands) without waiting:
// the calendar answering it runs in this process's event loop.
QProcess *startCli(const QString &script, const QProcessEnvironment &env, QObject *parent,
                   const QStringList &more = {})
{
    auto *p = new QProcess(parent);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral("/bin/sh"),
             QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"),
                         QStringLiteral(TELLARO_CLI), sessionState().dataDir} +
                 more);
    return p;
}

bool finished(const QList<QProcess *> &processes)
{
    for (QProcess *p : processes) {
        if (p->state() != QProcess::NotRunning)
            return false;
    }
    return true;
}

// The year's file as another program leaves it: what is on disk now with
// some days changed, written elsewhere and renamed over it (as a sync tool
// or a restore does), or written into the file in place (as cp does).
void rewriteYear(const QList<std::pair<int, QString>> &days, bool inPlace)
{
    const QString dir = sessionState().dataDir;
    NotesYear year;
    QVERIFY(LoadNotesYear(dir, 2004, &year));
    QTemporaryDir elsewhere(dir + QStringLiteral(".outside-XXXXXX"));
    NotesYear copy;
    QVERIFY(LoadNotesYear(elsewhere.path() + QLatin1Char('/'), 2004, &copy));
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 32; ++d)
            copy.setEntry(m, d, year.entry(m, d));
    for (const auto &[day, entry] : days)
        copy.setEntry(1, day, entry);
    QVERIFY(SaveNotesYear(copy));
    const QString written = copy.path();
    const QString target = dir + QStringLiteral("TL2004.DAT");
    if (inPlace) {
        QVERIFY(test::writeFile(target, test::readFile(written)));
    } else {
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::rename(written, target));
    }
}

} // namespace

class TestOtherWriters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsAndOutsideChangesWhileTyping();
};

void TestOtherWriters::commandsAndOutsideChangesWhileTyping()
{
    FixedClock clock(QDateTime(QDate(2004, 1, 15), QTime(10, 0, 0)));
    Clock::setInstance(&clock);
    test::ScriptedPrompter prompter;
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
              QStringLiteral("Tellaro"))
        .setValue(QStringLiteral("Interface/useTips"), QStringLiteral("False"));
    // A second calendar for the File menu to switch to.
    const QString work = test::appDir() + QStringLiteral("work/");
    QVERIFY(QDir().mkpath(work));
    QVERIFY(
        test::writeFile(work + QStringLiteral("tellaro.tlp"), "[work]\r\nCalendarTitle=Work\r\n"));
    Application app({});
    TermSignal term;
    QVERIFY(term.install());
    connect(&term, &TermSignal::terminateRequested, &app, &Application::closeForExit);
    QVERIFY(app.start());
    CalendarWindow *cal = app.calendarWindow();
    QVERIFY(QTest::qWaitForWindowExposed(cal));
    QTRY_VERIFY(cal->firstActivationDone());
    const QString dir = sessionState().dataDir;
    QTRY_VERIFY(QFileInfo::exists(dir + QStringLiteral(".tellaro.sock")));

    // The user opens today's notes from the Window menu and types; nothing
    // of it is saved yet.
    cal->action(QStringLiteral("mnuWNotes"))->trigger();
    QWidget *notes = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmNotes") && w->isVisible())
                notes = w;
        return notes != nullptr;
    }());
    auto *text = notes->findChild<QPlainTextEdit *>();
    QVERIFY(text);
    QTRY_VERIFY(text->isVisible());
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("typed by hand"));
    NotesYear onDisk;
    QVERIFY(LoadNotesYear(dir, 2004, &onDisk));
    QVERIFY(onDisk.entry(1, 15).isEmpty());

    // Four writers of 25 notes each, a slot and a setting, all at once.
    QTemporaryDir otherRuntime;
    QList<QProcess *> writers;
    for (int w = 0; w < 4; ++w)
        writers << startCli(
            QStringLiteral("for n in $(seq 1 25); do \"$1\" --data-dir \"$2\" notes "
                           "add %1 \"writer %2 note $n\" || exit 1; done")
                .arg(Today)
                .arg(w),
            cronEnvironment(w % 2 ? otherRuntime.path() : QString()), this);
    writers << startCli(QStringLiteral("\"$1\" --data-dir \"$2\" sched set %1 --row 9 --quarter 2 "
                                       "--text 'from cron'")
                            .arg(Today),
                        cronEnvironment(QString()), this);
    writers << startCli(QStringLiteral("\"$1\" --data-dir \"$2\" settings set Sound ISounds -1"),
                        cronEnvironment(QString()), this);
    QTRY_VERIFY_WITH_TIMEOUT(finished(writers), 240000);
    for (QProcess *p : writers)
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());

    // A read meanwhile sees every note, the typed one first.
    QProcess *read = startCli(QStringLiteral("\"$1\" --data-dir \"$2\" notes get %1").arg(Today),
                              cronEnvironment(QString()), this);
    QTRY_VERIFY_WITH_TIMEOUT(read->state() == QProcess::NotRunning, 30000);
    QCOMPARE(read->exitCode(), 0);
    const QJsonArray got =
        QJsonDocument::fromJson(read->readAllStandardOutput()).object().value("notes").toArray();
    QCOMPARE(got.size(), 101);
    QCOMPARE(got.first().toString(), QStringLiteral("typed by hand"));
    for (int w = 0; w < 4; ++w)
        for (int n = 1; n <= 25; ++n)
            QVERIFY(got.contains(QStringLiteral("writer %1 note %2").arg(w).arg(n)));

    // The editor follows: the typed text and its cursor stay, the count grew.
    QCOMPARE(text->toPlainText(), QStringLiteral("typed by hand"));
    QCOMPARE(text->textCursor().position(), 13);
    QCOMPARE(notes->findChild<QLabel *>(QStringLiteral("lbNotenum"))->text(),
             QStringLiteral("of 101"));

    // A note a command adds to another day is painted within a second.
    QProcess *add = startCli(QStringLiteral("\"$1\" --data-dir \"$2\" notes add 2004-01-20 shown"),
                             cronEnvironment(QString()), this);
    QTRY_VERIFY_WITH_TIMEOUT(add->state() == QProcess::NotRunning, 30000);
    QCOMPARE(add->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(cal->grid()->shownData().notes[20].contains(QStringLiteral("shown")),
                             1000);

    // A file replaced from outside, with nothing unsaved: shown as it is now.
    rewriteYear({{22, QStringLiteral("restored from a backup")}}, false);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(
        cal->grid()->shownData().notes[22].contains(QStringLiteral("restored from a backup")),
        5000);
    QVERIFY(prompter.texts().isEmpty());

    // Typing goes on; the file is then written in place by another program
    // that also changed today: the typed text and the file's notes both stay.
    QTest::keyClicks(text, QStringLiteral(" and more"));
    rewriteYear({{23, QStringLiteral("synced from elsewhere")},
                 {15, QStringLiteral("written on the laptop")}},
                true);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(!prompter.texts().isEmpty(), 5000);
    QVERIFY2(prompter.texts().first().contains(QStringLiteral("TL2004.DAT")) &&
                 prompter.texts().first().contains(QStringLiteral("Both were kept")),
             qPrintable(prompter.texts().first()));
    QVERIFY(cal->grid()->shownData().notes[23].contains(QStringLiteral("synced from elsewhere")));
    const QStringList today = SplitNotes(cal->store().notesYear().entry(1, 15));
    QCOMPARE(today.first(), QStringLiteral("typed by hand and more"));
    QVERIFY(today.contains(QStringLiteral("written on the laptop")));
    QCOMPARE(text->toPlainText(), QStringLiteral("typed by hand and more"));

    // The schedule editor, opened from the Window menu, with a slot being
    // typed: a slot a command sets on that day is painted beside it at once,
    // and the typed slot, its text and its cursor stay.
    cal->action(QStringLiteral("mnuWSched"))->trigger();
    ScheduleEditor *sched = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<ScheduleEditor *>(w); e && e->isVisible())
                sched = e;
        return sched != nullptr;
    }());
    sched->findChild<QAction *>(QStringLiteral("mnuInt15"))->trigger();
    sched->findChild<QScrollBar *>(QStringLiteral("VScroll1"))->setValue(13);
    ScheduleGridView *grid = sched->grid();
    QTest::mouseClick(
        grid, Qt::LeftButton, {},
        QPoint(grid->textColumnLeft() + 20, grid->rowTop(14, 3) + grid->rowHeight() / 2));
    auto *slotEdit = sched->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QTRY_VERIFY(slotEdit->isVisible());
    QTest::keyClicks(slotEdit, QStringLiteral("typing a slot"));
    const QRect row(grid->textColumnLeft(), grid->rowTop(14, 2), grid->textColumnWidth(),
                    grid->rowHeight());
    const QImage emptyRow = grid->grab(row).toImage();
    QProcess *slot = startCli(QStringLiteral("\"$1\" --data-dir \"$2\" sched set %1 --row 14 "
                                             "--quarter 2 --text 'set by cron'")
                                  .arg(Today),
                              cronEnvironment(QString()), this);
    QTRY_VERIFY_WITH_TIMEOUT(slot->state() == QProcess::NotRunning, 30000);
    QVERIFY2(slot->exitCode() == 0, slot->readAllStandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(grid->grab(row).toImage() != emptyRow, 1000);
    QCOMPARE(grid->slot(14, 2).text, QStringLiteral("set by cron"));
    QCOMPARE(slotEdit->toPlainText(), QStringLiteral("typing a slot"));
    QCOMPARE(slotEdit->textCursor().position(), 13);
    QVERIFY(slotEdit->isVisible());
    QTest::keyClicks(slotEdit, QStringLiteral(" on"));

    // The window switches to the other calendar from the File menu: commands
    // reach it through its folder, and as the active calendar without one;
    // the calendar it left is written by commands alone again.
    auto *toWork = cal->findChild<QAction *>(QStringLiteral("mnuFCal_User_0"));
    QVERIFY(toWork && toWork->isVisible());
    QCOMPARE(toWork->text(), QStringLiteral("work"));
    CalendarWindow *left = cal;
    toWork->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(app.calendarWindow() && app.calendarWindow() != left, 10000);
    cal = app.calendarWindow();
    QTRY_VERIFY(cal->firstActivationDone());
    QCOMPARE(cal->store().dataDir(), work);
    QTRY_VERIFY(QFileInfo::exists(work + QStringLiteral(".tellaro.sock")));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral(".tellaro.sock")));
    QProcess *switched =
        startCli(QStringLiteral("\"$1\" --data-dir \"$2\" notes add 2004-01-16 'by folder' && "
                                "\"$1\" notes add 2004-01-16 'as the active one' && "
                                "\"$1\" --data-dir \"$3\" notes add 2004-01-16 'to the one left'"),
                 cronEnvironment(QString()), this, {dir});
    QTRY_VERIFY_WITH_TIMEOUT(switched->state() == QProcess::NotRunning, 30000);
    QVERIFY2(switched->exitCode() == 0, switched->readAllStandardError().constData());
    QCOMPARE(cal->store().notesYear().entry(1, 16),
             JoinNotes({QStringLiteral("by folder"), QStringLiteral("as the active one")}));

    // The session ends (SIGTERM, as at logout): everything is in the files.
    QSignalSpy ended(&app, &Application::finished);
    std::raise(SIGTERM);
    QVERIFY(ended.wait(20000));
    NotesYear saved;
    QVERIFY(LoadNotesYear(dir, 2004, &saved));
    const QStringList kept = SplitNotes(saved.entry(1, 15));
    QCOMPARE(kept.first(), QStringLiteral("typed by hand and more"));
    QVERIFY(kept.contains(QStringLiteral("written on the laptop")));
    for (int w = 0; w < 4; ++w)
        for (int n = 1; n <= 25; ++n)
            QVERIFY(kept.contains(QStringLiteral("writer %1 note %2").arg(w).arg(n)));
    QCOMPARE(saved.entry(1, 20), QStringLiteral("shown"));
    QCOMPARE(saved.entry(1, 22), QStringLiteral("restored from a backup"));
    QCOMPARE(saved.entry(1, 23), QStringLiteral("synced from elsewhere"));
    QCOMPARE(saved.entry(1, 16), QStringLiteral("to the one left"));
    ScheduleMonth month;
    QVERIFY(LoadScheduleMonth(dir, 1, 2004, &month));
    QCOMPARE(month.slot(15, 9, 2).text, QStringLiteral("from cron"));
    QCOMPARE(month.slot(15, 14, 2).text, QStringLiteral("set by cron"));
    QCOMPARE(month.slot(15, 14, 3).text, QStringLiteral("typing a slot on"));
    QProcess setting;
    setting.start(QStringLiteral(TELLARO_CLI),
                  {QStringLiteral("--data-dir"), dir, QStringLiteral("settings"),
                   QStringLiteral("get"), QStringLiteral("Sound"), QStringLiteral("ISounds")});
    QVERIFY(setting.waitForFinished(30000));
    QCOMPARE(setting.readAllStandardOutput().trimmed(), QByteArray("-1"));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral(".tellaro.sock")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral(".tellaro.sock")));
    NotesYear workYear;
    QVERIFY(LoadNotesYear(work, 2004, &workYear));
    QCOMPARE(SplitNotes(workYear.entry(1, 16)),
             QStringList({QStringLiteral("by folder"), QStringLiteral("as the active one")}));
    Clock::setInstance(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
