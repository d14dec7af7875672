/*
 * Operates the action preferences dialog through its own controls and checks what reaches the
 * settings and the autostart entry file. The controls write into the shared AppSettings() at the
 * moment they are used, so the cases read the settings straight after a click, with no OK in
 * between. OK, Cancel and the close box then decide whether those values stay. Settings and entry
 * file both outlive a dialog, so init() resets the two before each case, while a case with several
 * dialogs relies on what the one before it left.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/platform/autostart.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/dialogs/actionpreferencesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tellaro;

class TestActionPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void controlsWriteAtOnce();
    void wallpaperChoice();
    void purgeAge_data();
    void purgeAge();
    void cancelRestoresEverything();
    void autostartEntry();

private:
    // Finds a control by object name and type. A missing one ends the whole run through qFatal, so
    // callers use the pointer without a null check.
    template <typename T> T *child(ActionPreferencesDialog &d, const char *name)
    {
        T *w = d.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
};

void TestActionPreferences::initTestCase()
{
    // Done once for the run: init() replaces the settings but leaves the session state alone.
    sessionState().slotCaptions = BuildSlotCaptions();
}

void TestActionPreferences::init()
{
    AppSettings() = Settings();
    // The result is ignored because on most runs there is no entry to remove.
    QFile::remove(AutostartEntryPath());
}

void TestActionPreferences::controlsWriteAtOnce()
{
    ActionPreferencesDialog d;
    d.show();
    const Settings &s = AppSettings();
    child<QRadioButton>(d, "optDC_2")->click();
    QCOMPARE(s.actions.doubleClickOpens, 2);
    child<QCheckBox>(d, "ckConf_2")->click();
    QCOMPARE(s.actions.confirmPrint, false);
    // The drag buttons count against the stored value: button 0 stores 2 and button 2 stores 0,
    // whereas optDC_2 above stores its own number.
    child<QRadioButton>(d, "optDrag_0")->click();
    QCOMPARE(s.actions.existingDataChoice, 2);
    child<QRadioButton>(d, "optDrag_2")->click();
    QCOMPARE(s.actions.existingDataChoice, 0);
    auto *hours = child<QComboBox>(d, "Combo3");
    QCOMPARE(hours->count(), 25);
    QCOMPARE(hours->itemText(0), QStringLiteral("Current Hour"));
    // The index itself is stored. Entry 0 is "Current Hour", so 24 of the 25 entries remain for
    // the others.
    hours->setCurrentIndex(14);
    QCOMPARE(s.interface.scheduleOpenHour, qint16(14));
    auto *config = child<QPushButton>(d, "cmdDDConfig");
    QVERIFY(!config->isEnabled());
    child<QCheckBox>(d, "ckDragdrop")->click();
    QVERIFY(s.actions.acceptDrops);
    QVERIFY(config->isEnabled());
    // The spy has to exist before the click. The dialog reports the wish as a signal, once per
    // click.
    QSignalSpy wanted(&d, &ActionPreferencesDialog::dropOptionsRequested);
    config->click();
    QCOMPARE(wanted.size(), 1);
    child<QCheckBox>(d, "ckAuto_1")->click();
    QVERIFY(s.actions.openScheduleAtStart);
}

void TestActionPreferences::wallpaperChoice()
{
    ActionPreferencesDialog d;
    d.show();
    child<QRadioButton>(d, "OptMWP_1")->click();
    // Two controls share one number: the radio button gives the 1 and Check2 adds 10, so ticking
    // makes 11 and unticking brings back 1.
    QCOMPARE(AppSettings().actions.wallpaperMode, 1);
    child<QCheckBox>(d, "Check2")->click();
    QCOMPARE(AppSettings().actions.wallpaperMode, 11);
    child<QCheckBox>(d, "Check2")->click();
    QCOMPARE(AppSettings().actions.wallpaperMode, 1);
    child<QCheckBox>(d, "Check2")->click();
    QCOMPARE(AppSettings().actions.wallpaperMode, 11);
}

void TestActionPreferences::purgeAge_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("complaint");
    // The box holds two characters, so the 3 of "123" is dropped and 12 is stored without a
    // complaint.
    QTest::newRow("two digits kept") << "123" << "12" << 12 << false;
    QTest::newRow("zero refused") << "0" << "7" << 7 << true;
    QTest::newRow("empty refused") << "" << "7" << 7 << true;
}

void TestActionPreferences::purgeAge()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    QFETCH(bool, complaint);
    test::ScriptedPrompter prompter;
    // Both values are set before the dialog is built, so that it opens with the age box enabled
    // and 7 as the value to fall back on.
    AppSettings().actions.purgeOldData = true;
    AppSettings().actions.purgeAge = 7;
    ActionPreferencesDialog d;
    d.show();
    auto *age = child<QLineEdit>(d, "Text1");
    QVERIFY(age->isEnabled());
    age->setFocus();
    age->selectAll();
    // Empties the box first, since the typed digits would otherwise join the 7. For the empty row
    // this is the whole edit.
    QTest::keyClick(age, Qt::Key_Backspace);
    QTest::keyClicks(age, typed);
    // While the box holds a bad age the stored one stays usable for the purge.
    QCOMPARE(AppSettings().actions.purgeAge, complaint ? 7 : stored);
    // OK is a way out too: the age is checked there, and a bad one never stays.
    child<QPushButton>(d, "Command1_0")->click();
    QCOMPARE(age->text(), shown);
    QCOMPARE(AppSettings().actions.purgeAge, stored);
    QCOMPARE(prompter.texts().contains(QStringLiteral("Interval must be set between 1 and 99")), complaint);
    // A refused age keeps the dialog open; an accepted one lets OK close it.
    QCOMPARE(d.isVisible(), complaint);
    if (complaint) {
        // Closing by the window's close box puts everything back.
        d.close();
        QCOMPARE(AppSettings().actions.purgeAge, 7);
    }
}

void TestActionPreferences::cancelRestoresEverything()
{
    Settings &s = AppSettings();
    s.actions.confirmPaste = true;
    s.actions.confirmPrint = true;
    s.actions.purgeOldData = false;
    s.actions.purgeAge = 30;
    s.actions.doubleClickOpens = 0;
    ActionPreferencesDialog d;
    d.show();
    child<QCheckBox>(d, "ckConf_0")->click();
    child<QCheckBox>(d, "ckConf_2")->click();
    child<QCheckBox>(d, "Check1")->click();
    child<QComboBox>(d, "Combo1")->setCurrentIndex(2);
    child<QRadioButton>(d, "optDC_1")->click();
    child<QCheckBox>(d, "Check3")->click();
    QCOMPARE(s.actions.startWithDesktop, 1);
    child<QPushButton>(d, "Command1_1")->click();
    QVERIFY(s.actions.confirmPaste && s.actions.confirmPrint && !s.actions.purgeOldData);
    // The unit was not set above, so 1 is the value a fresh Settings() starts with.
    QCOMPARE(s.actions.purgeAgeUnit, 1);
    QCOMPARE(s.actions.doubleClickOpens, 0);
    QCOMPARE(s.actions.startWithDesktop, 0);
    // Ticking Check3 set the flag at once, but after Cancel neither the flag nor an entry file may
    // remain.
    QVERIFY(!QFile::exists(AutostartEntryPath()));
}

void TestActionPreferences::autostartEntry()
{
    // The space in the folder name is deliberate: the Exec line must carry the path in double
    // quotes.
    const QString program = test::homeDir() + QStringLiteral("/My Programs/tellaro32");
    {
        ActionPreferencesDialog d;
        d.setProgramPath(program);
        d.show();
        child<QCheckBox>(d, "Check3")->click();
        child<QPushButton>(d, "Command1_0")->click();
    }
    QVERIFY(QFile::exists(AutostartEntryPath()));
    QVERIFY(AutostartEntryPath().startsWith(test::homeDir()));
    const QByteArray entry = test::readFile(AutostartEntryPath());
    QVERIFY2(entry.contains(QByteArray("Exec=\"" + program.toUtf8() + "\"\n")), entry.constData());
    // Needs the desktop-file-validate tool installed. execute() returns a negative number when the
    // program cannot be started, so the comparison fails then too.
    QCOMPARE(QProcess::execute(QStringLiteral("desktop-file-validate"), {AutostartEntryPath()}), 0);
    {
        // Unticked and cancelled: the entry stays as it was.
        ActionPreferencesDialog d;
        d.show();
        child<QCheckBox>(d, "Check3")->click();
        child<QPushButton>(d, "Command1_1")->click();
    }
    QCOMPARE(test::readFile(AutostartEntryPath()), entry);
    QCOMPARE(AppSettings().actions.startWithDesktop, 1);
    {
        // The third dialog starts from the ticked state the first one left, so this click unticks,
        // and OK removes the entry.
        ActionPreferencesDialog d;
        d.show();
        child<QCheckBox>(d, "Check3")->click();
        child<QPushButton>(d, "Command1_0")->click();
    }
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    QCOMPARE(AppSettings().actions.startWithDesktop, 0);
}

TELLARO_GUI_TEST_MAIN(TestActionPreferences)
#include "tst_actionpreferences.moc"
