/*
 * Checks that the holiday dialog writes changes to the settings at once, that Cancel, Esc and the
 * close box put the old values back, and that OK reloads the rules and announces the change.
 * initTestCase() writes a rule file with two sets; init() starts each test from the same settings
 * with Set A loaded, and m_start keeps a copy to compare with. A test calls open() first and then
 * works the controls found by child(); cleanup() removes the chooser hook and deletes the dialog.
 * The title found for 1 January tells which set is loaded.
 */
#include "core/calendar/holidays.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/dialogs/holidayoptionsdialog.h"
#include "ui/widgets/choosers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;

namespace {
// The colour a swatch shows on screen.
QColor shownColour(QLabel *swatch)
{
    // Reads the pixel in the middle of the rendered label, well away from the frame that an
    // enabled swatch draws round its edge.
    const QImage img = swatch->grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

} // namespace

class TestHolidayOptionsDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsSettings();
    void changesApplyAtOnce();
    // Qt Test pairs this with the test by name and runs the test once for each row, with init()
    // and cleanup() around every run.
    void cancelRestoresEightValues_data();
    void cancelRestoresEightValues();
    void okReloadsRulesAndAsksForRepaint();

private:
    void open();
    // Needs open() to have run, since m_dlg is null before that. A wrong name or type ends the
    // run, so the result is used without a null test.
    template<typename T> T *child(const char *name)
    {
        T *w = m_dlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    test::ScriptedPrompter m_prompter;
    // Owned by the test: created in open(), deleted in cleanup().
    HolidayOptionsDialog *m_dlg = nullptr;
    // A copy, not a reference, so it keeps the starting values while the dialog changes the live
    // settings.
    Settings m_start;
};

void TestHolidayOptionsDialog::initTestCase()
{
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
    sessionState().weekdayNames = BuildWeekdayNames();
    // Both sets name 1 January, but with different titles, so a single lookup shows which one is
    // in force. With "None" in front, Set A is entry 1 and Set B entry 2.
    QVERIFY(test::writeFile(test::appDir() + "holidays.tlh",
                            "#Set A\r\nAlpha|monthday|1-1\r\n#end\r\n"
                            "#Set B\r\nBravo|monthday|1-1\r\nThird|monthweek|11-3-Thu\r\n#end\r\n"));
    Prompter::setInstance(&m_prompter);
}

void TestHolidayOptionsDialog::init()
{
    AppSettings() = Settings();
    Settings &s = AppSettings();
    s.display.windowsOnTop = false;
    s.holidays.display = 1;
    s.holidays.showTitle = true;
    s.holidays.underlineTitle = true;
    s.holidays.showBorder = false;
    s.holidays.changeBackground = true;
    // Red sits in the low byte and blue in the third, so 0x0000FF is red here, the reverse of the
    // usual RGB notation.
    s.holidays.titleColour = 0x0000FF;      // red
    s.holidays.borderColour = 0x00FF00;     // green
    s.holidays.backgroundColour = 0xFF0000; // blue
    // Copied after the last value is set, because the cancel test compares against it field by
    // field.
    m_start = s;
    // Loads the rules for display = 1, so each test starts with "Alpha" on 1 January whatever set
    // the previous test left loaded.
    LoadHolidayRules();
    m_prompter.clear();
}

void TestHolidayOptionsDialog::cleanup()
{
    // The hook is global and may refer to a local variable of the test that set it, so it has to
    // go before the next test runs.
    SetColourChooserHook({});
    delete m_dlg;
    m_dlg = nullptr;
}

void TestHolidayOptionsDialog::open()
{
    m_dlg = new HolidayOptionsDialog;
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
}

void TestHolidayOptionsDialog::showsSettings()
{
    open();
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Holidays"));
    auto *which = child<QComboBox>("cbWhich");
    // "None" and the two sets of the rule file.
    QCOMPARE(which->count(), 3);
    QCOMPARE(which->itemText(0), QStringLiteral("None"));
    QCOMPARE(which->itemText(2), QStringLiteral("Set B"));
    QCOMPARE(which->currentIndex(), 1);
    QCOMPARE(child<QLabel>("Label1_0")->text(), QStringLiteral("Display"));
    QCOMPARE(child<QLabel>("Label1_1")->text(), QStringLiteral("holidays"));

    QVERIFY(child<QCheckBox>("ckShowTitle")->isChecked());
    QVERIFY(child<QCheckBox>("ckHUL")->isChecked());
    QVERIFY(child<QCheckBox>("ckHUL")->isEnabled());
    QVERIFY(!child<QCheckBox>("ckBorder")->isChecked());
    QVERIFY(child<QCheckBox>("ckBack")->isChecked());

    // Swatches: their colour, enabled and framed only while their box is ticked.
    auto *title = child<QLabel>("Label3_2");
    auto *border = child<QLabel>("Label3_0");
    auto *back = child<QLabel>("Label3_1");
    QCOMPARE(shownColour(title), QColor(Qt::red));
    // A disabled swatch still shows its full colour; only its frame and its enabled state differ.
    QCOMPARE(shownColour(border), QColor(Qt::green));
    QCOMPARE(shownColour(back), QColor(Qt::blue));
    QVERIFY(title->isEnabled() && title->frameShape() == QFrame::Box);
    QVERIFY(!border->isEnabled() && border->frameShape() == QFrame::NoFrame);
    QVERIFY(back->isEnabled() && back->frameShape() == QFrame::Box);
}

void TestHolidayOptionsDialog::changesApplyAtOnce()
{
    open();
    Settings &s = AppSettings();
    child<QComboBox>("cbWhich")->setCurrentIndex(0);
    QCOMPARE(s.holidays.display, qint16(0));
    // "None" empties every query before any reload.
    QCOMPARE(HolidayTitleFor(1, 1, 2010), QString());

    // Unticking the title box also disables what depends on it, the underline box and the title
    // swatch.
    QTest::mouseClick(child<QCheckBox>("ckShowTitle"), Qt::LeftButton);
    QVERIFY(!s.holidays.showTitle);
    QVERIFY(!child<QCheckBox>("ckHUL")->isEnabled());
    QVERIFY(!child<QLabel>("Label3_2")->isEnabled());

    QTest::mouseClick(child<QCheckBox>("ckBorder"), Qt::LeftButton);
    QVERIFY(s.holidays.showBorder);
    auto *border = child<QLabel>("Label3_0");
    QVERIFY(border->isEnabled());
    QCOMPARE(border->frameShape(), QFrame::Box);

    // A swatch click opens the colour chooser with the swatch's colour.
    Colour offered = 0;
    // Stands in for the colour dialog. It notes the colour it was given before writing its own,
    // and returning true means that the user accepted.
    SetColourChooserHook([&](Colour *colour, CustomColours *custom) {
        offered = *colour;
        *colour = 0x00FFFF;  // yellow
        (*custom)[3] = 0x123456;
        return true;
    });
    QTest::mouseClick(border, Qt::LeftButton);
    QCOMPARE(offered, Colour(0x00FF00));
    QCOMPARE(s.holidays.borderColour, Colour(0x00FFFF));
    QCOMPARE(s.customColours[3], Colour(0x123456));
    QCOMPARE(shownColour(border), QColor(Qt::yellow));

    // A disabled swatch does not open the chooser.
    offered = 0;
    QTest::mouseClick(child<QLabel>("Label3_2"), Qt::LeftButton);
    QCOMPARE(offered, Colour(0));
    QCOMPARE(s.holidays.titleColour, Colour(0x0000FF));

    // A cancelled chooser changes nothing.
    SetColourChooserHook([](Colour *colour, CustomColours *) {
        *colour = 0x000000;
        // The hook has already written black, so the dialog must go by the return value and drop
        // that colour.
        return false;
    });
    // The background swatch is used because its box is still ticked and a click on it reaches the
    // chooser.
    QTest::mouseClick(child<QLabel>("Label3_1"), Qt::LeftButton);
    QCOMPARE(s.holidays.backgroundColour, Colour(0xFF0000));
}

void TestHolidayOptionsDialog::cancelRestoresEightValues_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestHolidayOptionsDialog::cancelRestoresEightValues()
{
    QFETCH(QString, how);
    open();
    // Grey differs from all three starting colours, so each swatch click leaves a visible change.
    SetColourChooserHook([](Colour *colour, CustomColours *) {
        *colour = 0x808080;
        return true;
    });
    child<QComboBox>("cbWhich")->setCurrentIndex(2);
    // The order matters, because disabled controls ignore clicks. ckHUL and the title swatch come
    // before ckShowTitle, which disables them; ckBorder is ticked before its swatch is clicked;
    // ckBack is ticked again before the click on Label3_1, so it ends as it began.
    QTest::mouseClick(child<QCheckBox>("ckHUL"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("ckBorder"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("ckBack"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>("Label3_2"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>("Label3_0"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("ckBack"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>("Label3_1"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("ckShowTitle"), Qt::LeftButton);

    // A reference to the live settings, so the same name shows the changed values here and the
    // restored ones after the dialog has closed.
    const Settings &s = AppSettings();
    QCOMPARE(s.holidays.display, qint16(2));
    QVERIFY(!s.holidays.showTitle);
    QVERIFY(!s.holidays.underlineTitle);
    QVERIFY(s.holidays.showBorder);
    QVERIFY(s.holidays.changeBackground);
    QCOMPARE(s.holidays.titleColour, Colour(0x808080));
    QCOMPARE(s.holidays.borderColour, Colour(0x808080));
    QCOMPARE(s.holidays.backgroundColour, Colour(0x808080));

    // Created after the changes, so it counts just what closing the dialog sends, which has to be
    // nothing.
    QSignalSpy changed(SettingsNotifier::instance(), &SettingsNotifier::changed);
    if (how == "cancel")
        QTest::mouseClick(child<QPushButton>("Command1_1"), Qt::LeftButton);
    else if (how == "esc")
        QTest::keyClick(m_dlg, Qt::Key_Escape);
    else
        m_dlg->close();

    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(s.holidays.display, m_start.holidays.display);
    QCOMPARE(s.holidays.showTitle, m_start.holidays.showTitle);
    QCOMPARE(s.holidays.underlineTitle, m_start.holidays.underlineTitle);
    QCOMPARE(s.holidays.showBorder, m_start.holidays.showBorder);
    QCOMPARE(s.holidays.changeBackground, m_start.holidays.changeBackground);
    QCOMPARE(s.holidays.titleColour, m_start.holidays.titleColour);
    QCOMPARE(s.holidays.borderColour, m_start.holidays.borderColour);
    QCOMPARE(s.holidays.backgroundColour, m_start.holidays.backgroundColour);
    // The rules were not reloaded.
    QCOMPARE(HolidayTitleFor(1, 1, 2010), QStringLiteral("Alpha"));
}

void TestHolidayOptionsDialog::okReloadsRulesAndAsksForRepaint()
{
    open();
    // Created before the changes: a final count of 1 shows that the single edits send nothing and
    // OK sends one signal.
    QSignalSpy changed(SettingsNotifier::instance(), &SettingsNotifier::changed);
    child<QComboBox>("cbWhich")->setCurrentIndex(2);
    // The table changes only at OK.
    QCOMPARE(HolidayTitleFor(1, 1, 2010), QStringLiteral("Alpha"));
    QTest::mouseClick(child<QCheckBox>("ckBorder"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Command1_0"), Qt::LeftButton);

    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
    QCOMPARE(changed.count(), 1);
    // The argument names the part of the settings that changed, so listeners can tell what to
    // repaint.
    QCOMPARE(changed.at(0).at(0).toStringList(), QStringList{QStringLiteral("Holidays")});
    QCOMPARE(AppSettings().holidays.display, qint16(2));
    QVERIFY(AppSettings().holidays.showBorder);
    QCOMPARE(HolidayTitleFor(1, 1, 2010), QStringLiteral("Bravo"));
    // The arguments are day, month, year. The rule 11-3-Thu means the third Thursday of November;
    // in 2010 the Thursdays fall on the 4th, 11th and 18th.
    QCOMPARE(HolidayTitleFor(18, 11, 2010), QStringLiteral("Third"));
    // The reload at OK went through without a message to the user.
    QVERIFY(m_prompter.texts().isEmpty());
}

TELLARO_GUI_TEST_MAIN(TestHolidayOptionsDialog)
#include "tst_holidayoptionsdialog.moc"
