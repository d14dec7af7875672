/*
 * Drives the alarm editor through its buttons, check box and text field over a real schedule
 * window, then compares the slot in the month file and in the store with what was entered. A test
 * first writes the month file if it needs one, then switches the store to March 2004, and then
 * builds an EditorFixture, which puts the cursor on a slot and opens the editor there; that order
 * matters because the editor shows the slot under the cursor. Questions are answered by the
 * scripted prompter, whose answers must be set before the click that asks. Application settings
 * are shared by the whole program, so they are reset before each test.
 */
#include "ui/widgets/choosers.h"
#include "ui/editors/alarmeditordialog.h"
#include "ui/editors/scheduleeditor.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_schedfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

// The state is one letter, T for on or F for off, with the wave file's path directly behind it:
// "T" is on without a wave, "F/waves/gong.wav" is off but remembers one.
ScheduleSlot alarmSlot(const QString &state, const QString &message, const QString &text = {})
{
    ScheduleSlot s;
    s.text = text;
    s.alarm = state;
    s.message = message;
    return s;
}

// A schedule window on 15 March 2004 with the cursor on (hour, slot) and the
// alarm editor open over it (not modal, so the test can drive it).
struct EditorFixture
{
    // The view is the number of minutes per row, while slot counts quarters in any view: (30, 16,
    // 2) is 4:30 P.M. and (15, 9, 3) is 9:45 A.M. Hours run from 1 to 24, with 24 being 12:00 A.M.
    EditorFixture(SchedFixture &f, int view, int hour, int slot)
    {
        // Set before the schedule window is built, so that it starts in the wanted view.
        AppSettings().display.scheduleInterval = qint16(view);
        sched = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
        QVERIFY(showSchedule(sched));
        // The click has to come before the editor is made, because the editor opens on the slot
        // under the cursor.
        clickSlot(sched, hour, slot, ScheduleCursor::AlarmColumn);
        editor = new AlarmEditorDialog(sched);
        editor->show();
    }
    ~EditorFixture()
    {
        // The editor works on the schedule window, so it goes first. It may be null here, which
        // delete accepts. Tests declare this fixture after the SchedFixture, so the store is still
        // there at this point.
        delete editor;
        sched->close();
    }
    template <typename T> T *get(const char *name) const
    {
        return editor->findChild<T *>(QLatin1String(name));
    }
    QPushButton *save() const { return get<QPushButton>("Command1_1"); }
    QPushButton *del() const { return get<QPushButton>("Command1_2"); }
    QCheckBox *check() const { return get<QCheckBox>("Check1"); }
    QLabel *sound() const { return get<QLabel>("lbSound"); }
    QString label() const { return get<QLabel>("Label1")->text(); }

    ScheduleEditor *sched = nullptr;
    AlarmEditorDialog *editor = nullptr;
};

} // namespace

class TestAlarmEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadsTheSlot();
    void offAndOnAgainIsNoChange();
    void pickingAWaveSavesAtOnce();
    void switchedOffKeepsTheWave();
    void nextSlotShowsItsOwnWave();
    void changesQuestionOnMove();
    void deleteEmptiesTheSlot();
    void limitsOfTheView();
};

void TestAlarmEditor::init()
{
    // EditorFixture changes the schedule interval in these shared settings.
    AppSettings() = Settings{};
}

void TestAlarmEditor::cleanup()
{
    // The hook set in pickingAWaveSavesAtOnce refers to that test's local variables, so it must
    // not outlive the test, even one that stopped at a failed check.
    SetFileChooserHook({});
}

void TestAlarmEditor::loadsTheSlot()
{
    SchedFixture f;
    f.writeMonth(3, 2004,
                 {{15, 13, 1, alarmSlot("T/home/me/waves/gong.wav", "Pills\r\nblue ones")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 15, 13, 1);
    QCOMPARE(e.editor->windowTitle(), QStringLiteral("Alarms"));
    QCOMPARE(e.label(), QStringLiteral("1:15 P.M."));
    QVERIFY(e.check()->isChecked());
    QCOMPARE(e.check()->text(), QStringLiteral("On"));
    QCOMPARE(e.sound()->text(), QStringLiteral("gong.wav"));
    QVERIFY(e.sound()->isEnabled());
    QCOMPARE(e.get<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("Pills\nblue ones"));
    // Loading does not count as a change, even though the message's "\r\n" became "\n" in the text
    // field.
    QVERIFY(!e.save()->isEnabled());
    QVERIFY(e.del()->isEnabled());
}

void TestAlarmEditor::offAndOnAgainIsNoChange()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 0, alarmSlot("T", "Stand-up")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 60, 9, 0);
    e.check()->click();
    QVERIFY(e.save()->isEnabled());
    QCOMPARE(e.check()->text(), QStringLiteral("Off"));
    QVERIFY(!e.sound()->isEnabled());
    // Save follows the difference from the loaded slot and not the mere fact of an edit, so
    // undoing the change disables it again.
    e.check()->click();
    QVERIFY(!e.save()->isEnabled());
    // Typing a message and taking it back is no change either.
    auto *text = e.get<QPlainTextEdit>("Text1");
    QTest::keyClicks(text, "!");
    QVERIFY(e.save()->isEnabled());
    QTest::keyClick(text, Qt::Key_Backspace);
    QVERIFY(!e.save()->isEnabled());
}

void TestAlarmEditor::pickingAWaveSavesAtOnce()
{
    SchedFixture f;
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 30, 16, 2);
    QCOMPARE(e.label(), QStringLiteral("4:30 P.M."));
    QVERIFY(!e.del()->isEnabled()); // nothing there yet
    // The sound label is disabled while the alarm is off, and a disabled label would not take the
    // click below.
    e.check()->click();
    QTest::keyClicks(e.get<QPlainTextEdit>("Text1"), "Leave");
    const QString wave = f.dataDir + "ring.wav";
    QString title;
    // Stands in for the file dialog: it notes the title it was asked with and returns the path as
    // the user's choice.
    SetFileChooserHook([&](const FileChooserRequest &r) {
        title = r.title;
        return wave;
    });
    QTest::mouseClick(e.sound(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Select wave file for alarm"));
    QCOMPARE(e.sound()->text(), QStringLiteral("ring.wav"));
    QVERIFY(e.save()->isEnabled());
    // Picking a wave changes the editor alone; the month file appears when Save is clicked.
    QVERIFY(!QFile::exists(f.dataDir + "032004.dat"));
    e.save()->click();
    QVERIFY(!e.save()->isEnabled());
    QCOMPARE(f.fileSlot(3, 2004, 15, 16, 2), alarmSlot("T" + wave, "Leave"));
    QCOMPARE(f.store.scheduleMonth().slot(15, 16, 2), alarmSlot("T" + wave, "Leave"));
    QCOMPARE(e.sched->cursor().column, int(ScheduleCursor::AlarmColumn));

    // Another button on the label clears the wave after asking.
    f.prompter.answers = {0};
    // The cleared wave is again an unsaved change, so Save becomes available once more.
    QTest::mouseClick(e.sound(), Qt::RightButton);
    QCOMPARE(f.prompter.texts(),
             QStringList{"Are you sure you want to clear the alarm wave file?"});
    QCOMPARE(f.prompter.asked[0].title, QStringLiteral("Clear alarm wave selection"));
    QCOMPARE(e.sound()->text(), QString());
    QVERIFY(e.save()->isEnabled());
}

void TestAlarmEditor::switchedOffKeepsTheWave()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 0, alarmSlot("T/waves/gong.wav", "Stand-up")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 60, 9, 0);
    e.check()->click();
    e.save()->click();
    // Switching off swaps the letter and keeps the path, which is why switching on again below
    // brings the same wave back.
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 0).alarm, QStringLiteral("F/waves/gong.wav"));
    QVERIFY(!f.fileSlot(3, 2004, 15, 9, 0).alarmOn());
    QCOMPARE(e.sound()->text(), QStringLiteral("gong.wav"));
    e.check()->click();
    e.save()->click();
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 0).alarm, QStringLiteral("T/waves/gong.wav"));
}

void TestAlarmEditor::nextSlotShowsItsOwnWave()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 3, alarmSlot("T/waves/gong.wav", "Stand-up")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 15, 9, 3);
    QCOMPARE(e.sound()->text(), QStringLiteral("gong.wav"));
    // In the 15-minute view the step after 9:45 carries into the next hour, from (9, 3) to (10,
    // 0), and takes the schedule's cursor along. Nothing was edited, so no question has to be
    // answered.
    e.get<QPushButton>("cmdTime_1")->click();
    QCOMPARE(e.label(), QStringLiteral("10:00 A.M."));
    QCOMPARE(e.sched->currentEditHour(), 10);
    QCOMPARE(e.sched->cursor().slot, 0);
    // The empty slot must not keep showing the wave of the slot just left.
    QCOMPARE(e.sound()->text(), QString());
    QVERIFY(!e.check()->isChecked());
    QVERIFY(!e.del()->isEnabled());
    e.get<QPushButton>("cmdTime_0")->click();
    QCOMPARE(e.label(), QStringLiteral("9:45 A.M."));
    QCOMPARE(e.sound()->text(), QStringLiteral("gong.wav"));
}

void TestAlarmEditor::changesQuestionOnMove()
{
    SchedFixture f;
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 60, 12, 0);
    e.check()->click();
    // The answer applies to the slot being left: noon is saved first, and then the editor moves on
    // to 1:00 P.M.
    f.prompter.answers = {0}; // Yes, save
    e.get<QPushButton>("cmdTime_1")->click();
    QCOMPARE(f.prompter.texts(),
             QStringList{"The alarm has been changed.  Do you want to save the changes?"});
    QCOMPARE(f.prompter.asked[0].title, QStringLiteral("Save 12:00 P.M. alarm of 15 Mar 2004?"));
    QCOMPARE(f.fileSlot(3, 2004, 15, 12, 0).alarm, QStringLiteral("T"));
    QCOMPARE(e.label(), QStringLiteral("1:00 P.M."));

    // No keeps the file as it was; Exit asks too.
    e.check()->click();
    f.prompter.answers = {1};
    e.get<QPushButton>("Command1_0")->click();
    // The prompter keeps earlier questions, so the one from Exit is the second, at index 1.
    QCOMPARE(f.prompter.asked.size(), 2);
    QCOMPARE(f.prompter.asked[1].title, QStringLiteral("Save 1:00 P.M. alarm of 15 Mar 2004?"));
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(f.fileSlot(3, 2004, 15, 13, 0).alarm, QString());
}

void TestAlarmEditor::deleteEmptiesTheSlot()
{
    SchedFixture f;
    // Midnight is hour 24, the end of the 15th's schedule, so its questions name the 15th as well.
    const QString path = f.writeMonth(3, 2004, {{15, 24, 0, alarmSlot("T", "Midnight snack")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    EditorFixture e(f, 60, 24, 0);
    QCOMPARE(e.label(), QStringLiteral("12:00 A.M."));
    f.prompter.answers = {1}; // No
    e.del()->click();
    // Answering No must leave the alarm in the file, and the same button can then be tried again.
    QCOMPARE(f.fileSlot(3, 2004, 15, 24, 0).message, QStringLiteral("Midnight snack"));
    f.prompter.answers = {0};
    e.del()->click();
    QCOMPARE(f.prompter.asked.size(), 2);
    QCOMPARE(f.prompter.asked[1].text, QStringLiteral("Are you sure?"));
    QCOMPARE(f.prompter.asked[1].title, QStringLiteral("Delete 12:00 A.M. alarm of 15 Mar 2004."));
    QCOMPARE(f.store.scheduleMonth().slot(15, 24, 0), ScheduleSlot{});
    QVERIFY(!QFile::exists(path)); // the month became empty
    QVERIFY(!e.del()->isEnabled());
}

void TestAlarmEditor::limitsOfTheView()
{
    SchedFixture f;
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    // In the half-hour view 12:30 A.M. is the last row of the day, so the next button has nowhere
    // to go and the label stays.
    EditorFixture e(f, 30, 24, 2);
    QCOMPARE(e.label(), QStringLiteral("12:30 A.M."));
    e.get<QPushButton>("cmdTime_1")->click();
    QCOMPARE(e.label(), QStringLiteral("12:30 A.M."));
    e.editor->close();
    delete e.editor;
    // Null until the new editor is assigned, so the fixture's destructor cannot delete the old one
    // a second time.
    e.editor = nullptr;
    clickSlot(e.sched, 1, 0, ScheduleCursor::AlarmColumn);
    e.editor = new AlarmEditorDialog(e.sched);
    e.editor->show();
    QCOMPARE(e.label(), QStringLiteral("1:00 A.M."));
    // 1:00 A.M. is the first row of the day, so stepping back stays there, while stepping forward
    // still moves by the view's 30 minutes.
    e.get<QPushButton>("cmdTime_0")->click();
    QCOMPARE(e.label(), QStringLiteral("1:00 A.M."));
    e.get<QPushButton>("cmdTime_1")->click();
    QCOMPARE(e.label(), QStringLiteral("1:30 A.M."));
}

TELLARO_GUI_TEST_MAIN(TestAlarmEditor)
#include "tst_alarmeditor.moc"
