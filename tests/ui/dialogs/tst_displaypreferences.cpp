// The display preferences window, opened the way a user opens it: from the
// calendar window's menus and the notes editor's format command.
#include "calendartest.h"
#include "modaldialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "app/application.h"
#include "app/editorwindows.h"
#include "core/platform/clock.h"
#include "core/platform/startuptexts.h"
#include "core/settings/displaylook.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"
#include "ui/dialogs/displaypreferencesdialog.h"
#include "ui/editors/noteseditor.h"
#include "ui/widgets/choosers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace tellaro;

// Works the dialog in two ways: through menu actions, where test::InDialog hands the open modal
// dialog to a callback, and as a directly built object when no calendar is needed. Three stages
// are told apart throughout. A control writes AppSettings() at once, the windows take the values
// over at Apply or OK, and Cancel undoes both. QObject has to stay the first base class, as moc
// requires.
class TestDisplayPreferences : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openers_data();
    void openers();
    void itemControls();
    void transparencyRange();
    void applyThenCancelRestores();
    void closeBoxKeepsWithoutApplying();
    void editorsFollow();
    void gridFollowsTheNotifier();
    void actionPreferencesFromTheMenu();

private:
    // Static, so that callbacks which capture nothing can call it. A missing control ends the run
    // instead of returning null.
    template <typename T> static T *child(QWidget *d, const char *name)
    {
        T *w = d->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Fixes "today" at 31 January 2004, so results do not depend on the day of the run. As a
    // member it outlives the cases that use it.
    FixedClock m_clock{QDateTime(QDate(2004, 1, 31), QTime(10, 0))};
};

void TestDisplayPreferences::initTestCase()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    Clock::setInstance(&m_clock);
}

void TestDisplayPreferences::init()
{
    resetSession();
}

void TestDisplayPreferences::cleanup()
{
    // The hook is shared by the whole process. It is cleared here because cleanup() also runs
    // after a case that failed half way.
    SetColourChooserHook({});
    // Cases that build the dialog directly never open a calendar, so m_cal may be null here. The
    // editors are closed before the calendar window.
    if (m_cal)
        m_editors->closeAll();
    closeCalendar();
}

void TestDisplayPreferences::openers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("sizes");
    // An empty caption leaves the menu text as it is. The two mnuWDF rows share one action, and
    // there the text alone decides which item the dialog opens on.
    QTest::newRow("Format Date") << "mnuDPFormat" << "" << "Calendar Month" << "8,10,12,14,16,18";
    QTest::newRow("Format Weekday") << "mnuWDF" << "Format Weekday" << "Calendar weekdays"
                                    << "12,14,16,18,20,22,24,26,28,30,32,34,36";
    QTest::newRow("Format Calendar") << "mnuWDF" << "Format Calendar" << "Calendar dates"
                                     << "6,8,10,12,14,16,18,20,22,24,26,28,30,32,34,36";
}

void TestDisplayPreferences::openers()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, item);
    QFETCH(QString, sizes);
    openCalendar();
    QAction *a = m_cal->action(action);
    QVERIFY(a->isEnabled());
    if (!caption.isEmpty())
        a->setText(caption); // the weekday popup names the item by where it was opened
    // A failed QCOMPARE inside the callback returns from the callback, not from the test function;
    // QtTest still records the failure.
    QVERIFY(test::InDialog(a, "frmFCOpt", [&](QDialog *d) {
        QCOMPARE(child<QComboBox>(d, "Combo1")->currentText(), item);
        QComboBox *sizeList = child<QComboBox>(d, "Combo3");
        QStringList offered;
        for (int i = 0; i < sizeList->count(); ++i)
            offered << sizeList->itemText(i);
        // Compared as one joined string, so a failure prints the whole list of sizes.
        QCOMPARE(offered.join(','), sizes);
        // The item's font shows by name and size, even one this system lacks.
        const DisplayItemFields f =
            FieldsOf(AppSettings(), DisplayItem(child<QComboBox>(d, "Combo1")->currentIndex()));
        auto *current = child<QLabel>(d, "lblCurrentFont");
        QVERIFY(current->isVisible());
        QVERIFY2(current->text().contains(*f.fontName) &&
                     current->text().contains(QString::number(*f.fontSize) + " pt"),
                 qPrintable(current->text()));
        QCOMPARE(child<QComboBox>(d, "Combo2")->currentText().toLower(), f.fontName->toLower());
        // Apply stays disabled until something changes; opening the dialog on an item does not
        // count as a change.
        QVERIFY(!child<QPushButton>(d, "Command1_2")->isEnabled());
        // The week's item: choose another item to be remembered.
        child<QComboBox>(d, "Combo1")->setCurrentIndex(4);
    }));
    // Options > Display opens on the item last chosen.
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [](QDialog *d) {
        // "Calendar notes" is index 4, chosen in the dialog before, so the choice outlives that
        // dialog.
        QCOMPARE(child<QComboBox>(d, "Combo1")->currentText(), QStringLiteral("Calendar notes"));
    }));
}

void TestDisplayPreferences::itemControls()
{
    // Built directly on item 3, the first of the items walked through below; no calendar window is
    // involved.
    DisplayPreferencesDialog d(3);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *back = child<QPushButton>(&d, "Label2_3");
    auto *bold = child<QPushButton>(&d, "cmdBold");
    auto *fonts = child<QComboBox>(&d, "Combo2");
    // Highlights: two colour boxes, no font controls.
    QVERIFY(back->isVisible());
    QVERIFY(!bold->isVisible());
    QVERIFY(!fonts->isEnabled());
    QCOMPARE(child<QComboBox>(&d, "Combo3")->count(), 0);
    // Background: one colour box, bold shown but disabled.
    d.selectItem(5);
    QVERIFY(!back->isVisible());
    QVERIFY(bold->isVisible());
    QVERIFY(!bold->isEnabled());
    // Dates: bold toggles the stored flag.
    d.selectItem(2);
    QVERIFY(bold->isEnabled());
    // Checks the starting point: the click below is expected to turn bold off, so it has to be on
    // here.
    QVERIFY(AppSettings().display.dayNumberFont.bold);
    bold->click();
    QVERIFY(!AppSettings().display.dayNumberFont.bold);
    QVERIFY(child<QPushButton>(&d, "Command1_2")->isEnabled());
    d.reject();
    // The click had already cleared the stored flag, so this shows that reject() puts the old
    // value back.
    QVERIFY(AppSettings().display.dayNumberFont.bold);
}

void TestDisplayPreferences::transparencyRange()
{
    test::ScriptedPrompter prompter;
    AppSettings().display.transparencyPercent = 10;
    DisplayPreferencesDialog d(0);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *box = child<QLineEdit>(&d, "txTransp");
    const QString start = QStringLiteral("Please set the transparency percentage to a value ");
    // The rows run in order on one dialog, and each stored value carries over. 86 and -1 are
    // refused, so the initial 10 stays; 85 is the highest value accepted; 0.4 passes the check and
    // is stored as the whole number 0.
    const struct { const char *typed; QString message; int stored; } cases[] = {
        {"86", start + "less than or equal to eighty five.", 10},
        {"-1", start + "greater than or equal to zero.", 10},
        {"85", QString(), 85},
        {"0.4", QString(), 0},
    };
    for (const auto &c : cases) {
        prompter.asked.clear();
        box->setFocus();
        box->setText(QLatin1String(c.typed));
        // Moving the focus to another field makes the transparency box lose it, and that is when
        // the value is checked.
        child<QLineEdit>(&d, "txtTitle")->setFocus();
        QCOMPARE(prompter.texts().join('|'), c.message);
        QCOMPARE(int(AppSettings().display.transparencyPercent), c.stored);
        if (!c.message.isEmpty()) {
            QCOMPARE(prompter.asked.first().title, QStringLiteral("Invalid value"));
            // A refused value is cleared from the box, while the stored percentage stays.
            QVERIFY(box->text().isEmpty());
        }
    }
    // OK with a value out of range stores nothing and stays open.
    box->setText(QStringLiteral("90"));
    // click() does not move the focus, and the box did not have it, so this reaches the check made
    // by OK itself and not the one made on leaving the box.
    child<QPushButton>(&d, "Command1_0")->click();
    QVERIFY(d.isVisible());
    // The 0 comes from the last row of the table, 0.4; the 90 was not stored.
    QCOMPARE(int(AppSettings().display.transparencyPercent), 0);
    d.reject();
}

void TestDisplayPreferences::applyThenCancelRestores()
{
    openCalendar();
    // A full copy, not a reference, because the dialog changes AppSettings() while it is open.
    const Settings before = AppSettings();
    const QString caption = m_cal->windowTitle();
    // Stands in for the colour dialog, which would otherwise wait for a user. Returning true means
    // a colour was chosen.
    SetColourChooserHook([](Colour *colour, CustomColours *) {
        *colour = 0x123456;
        return true;
    });
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [&](QDialog *d) {
        auto *items = child<QComboBox>(d, "Combo1");
        items->setCurrentIndex(7); // today highlight
        child<QPushButton>(d, "Label2_2")->click();
        child<QPushButton>(d, "Label2_3")->click();
        QCOMPARE(AppSettings().display.todayText, Colour(0x123456));
        QCOMPARE(AppSettings().display.todayBackground, Colour(0x123456));
        QTest::keyClicks(child<QLineEdit>(d, "txtTitle"), " year");
        child<QRadioButton>(d, "optTrans_1")->click();
        child<QPushButton>(d, "Command3")->click();
        QCOMPARE(AppSettings().display.weekdayFont.size,
                 12.0); // although the first-start size is 20
        QCOMPARE(AppSettings().display.monthTitleFont.bold, true);
        child<QPushButton>(d, "Command1_2")->click();
        // Apply has reached the calendar window while the dialog is still open. The typed title
        // also survived the click on Command3.
        QCOMPARE(m_cal->windowTitle(), before.display.calendarTitle + " year");
        child<QPushButton>(d, "Command1_1")->click();
    }));
    const Settings &s = AppSettings();
    // Cancel after Apply has to undo two things: the stored settings and the title the window
    // already shows.
    QCOMPARE(m_cal->windowTitle(), caption);
    QCOMPARE(s.display.calendarTitle, before.display.calendarTitle);
    QCOMPARE(s.display.todayText, before.display.todayText);
    QCOMPARE(s.display.todayBackground, before.display.todayBackground);
    QCOMPARE(s.display.transparentWindows, before.display.transparentWindows);
    QCOMPARE(s.display.weekdayFont.size, before.display.weekdayFont.size);
    QCOMPARE(s.display.monthTitleFont.bold, before.display.monthTitleFont.bold);
}

void TestDisplayPreferences::closeBoxKeepsWithoutApplying()
{
    test::ScriptedPrompter prompter;
    openCalendar();
    const QString caption = m_cal->windowTitle();
    const QString title = AppSettings().display.calendarTitle;
    // The two rounds build on each other. 90 is out of range, so the percentage stays 0, and 30 is
    // in range and stored. Each round also adds one "!" to the title, which makes the "!!"
    // expected at the end.
    for (const auto &[typed, stored] : {std::pair{"90", 0}, std::pair{"30", 30}}) {
        QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [&](QDialog *d) {
            QTest::keyClicks(child<QLineEdit>(d, "txtTitle"), "!");
            auto *box = child<QLineEdit>(d, "txTransp");
            box->setFocus();
            box->setText(QLatin1String(typed));
            // The close box does not hold the dialog open for a bad value, as OK does, and the bad
            // value is dropped without a message.
            QVERIFY(d->close());
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(int(AppSettings().display.transparencyPercent), stored);
    }
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(AppSettings().display.calendarTitle, title + "!!");
    QCOMPARE(m_cal->windowTitle(), caption); // shown at the next Apply, not now
}

void TestDisplayPreferences::editorsFollow()
{
    openCalendar();
    m_cal->action(QStringLiteral("mnuWNotes"))->trigger();
    NotesEditor *notes = m_editors->notesEditor();
    QVERIFY(notes);
    QTRY_VERIFY(notes->isVisible());
    QAction *format = notes->findChild<QAction *>(QStringLiteral("mnuOptFormat"));
    QTRY_VERIFY(format->isEnabled());
    QVERIFY(test::InDialog(format, "frmFCOpt", [](QDialog *d) {
        QCOMPARE(child<QComboBox>(d, "Combo1")->currentText(), QStringLiteral("Editor windows"));
        QComboBox *sizes = child<QComboBox>(d, "Combo3");
        // Selecting from code does not send textActivated, which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand on the next line.
        sizes->setCurrentIndex(sizes->findText("20"));
        Q_EMIT sizes->textActivated("20");
        child<QLineEdit>(d, "txTransp")->setText("40");
        // Makes the editors transparent along with the calendar; optTrans_0 further down limits it
        // to the calendar.
        child<QRadioButton>(d, "optTrans_1")->click();
        child<QPushButton>(d, "Command1_0")->click();
    }));
    QCOMPARE(child<QPlainTextEdit>(notes, "Text1")->font().pointSizeF(), 20.0);
    QVERIFY(notes->windowOpacity() < 0.9);
    // 40 percent transparent corresponds to an opacity of 0.6, which is under this limit. The
    // editor is held to a looser one.
    QVERIFY(m_cal->windowOpacity() < 0.7);

    // Back to the calendar only: the editor turns opaque, the calendar stays.
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [](QDialog *d) {
        child<QRadioButton>(d, "optTrans_0")->click();
        child<QPushButton>(d, "Command1_0")->click();
    }));
    QCOMPARE(notes->windowOpacity(), 1.0);
    QVERIFY(m_cal->windowOpacity() < 0.7);
}

void TestDisplayPreferences::gridFollowsTheNotifier()
{
    openCalendar();
    auto *grid = m_cal->findChild<MonthGridView *>(QStringLiteral("Picture1"));
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible());
    const double size = grid->monthPainter().look().CdayFontSize;
    // If the size were 20 already, choosing 20 below would prove nothing.
    QVERIFY(size != 20);
    QImage before = grid->grab().toImage();
    // From the menu: Apply repaints the grid while the window is still open.
    QVERIFY(test::InDialog(m_cal->action(QStringLiteral("mnuPrefD")), "frmFCOpt", [&](QDialog *d) {
        child<QComboBox>(d, "Combo1")->setCurrentIndex(int(DisplayItem::Dates));
        QComboBox *sizes = child<QComboBox>(d, "Combo3");
        sizes->setCurrentIndex(sizes->findText("20"));
        Q_EMIT sizes->textActivated("20");
        QCOMPARE(grid->monthPainter().look().CdayFontSize, size); // not before Apply
        child<QPushButton>(d, "Command1_2")->click();
        QCOMPARE(grid->monthPainter().look().CdayFontSize, 20.0);
        // The look is compared at once, but the picture is polled, since it may take a moment to
        // differ.
        QTRY_VERIFY(grid->grab().toImage() != before);
        child<QPushButton>(d, "Command1_0")->click();
    }));

    // A dialog that knows no window at all still reaches the grid: the
    // settings' change signal carries it, no call from the dialog or the app.
    before = grid->grab().toImage();
    DisplayPreferencesDialog lone(int(DisplayItem::Dates));
    // Without a parent the dialog has no window through which it could reach the grid.
    QCOMPARE(lone.parentWidget(), nullptr);
    child<QPushButton>(&lone, "cmdBold")->click();
    // The setting has already changed, but the painter goes on using the look it took over last;
    // Apply on the next line renews it.
    QCOMPARE(grid->monthPainter().look().CdayFontBold, true);
    child<QPushButton>(&lone, "Command1_2")->click();
    QCOMPARE(AppSettings().display.dayNumberFont.bold, false);
    QCOMPARE(grid->monthPainter().look().CdayFontBold, false);
    QTRY_VERIFY(grid->grab().toImage() != before);
}

void TestDisplayPreferences::actionPreferencesFromTheMenu()
{
    openCalendar();
    QAction *a = m_cal->action(QStringLiteral("mnuPrefA"));
    QVERIFY(a->isEnabled());
    AppSettings().actions.confirmPaste = true;
    // With drops accepted the config button is enabled. A disabled button would ignore the click()
    // below, and no second dialog would open.
    AppSettings().actions.acceptDrops = true;
    QVERIFY(test::InDialog(a, "frmAPrefs", [](QDialog *d) {
        child<QWidget>(d, "ckConf_0")->setProperty("checked", false);
        QVERIFY(!AppSettings().actions.confirmPaste);
        // "config" opens the drop options over the action preferences.
        QString opened;
        // Queued before the click because the click does not return while the drop options are
        // open. The timer then fires inside that dialog's event loop, and "opened" is still alive
        // because the click has not returned.
        QTimer::singleShot(0, d, [&opened, d] {
            QWidget *options = nullptr;
            (void)QTest::qWaitFor([&] {
                // Polls until a modal window other than the preferences is active. If none
                // appears, "opened" stays empty and the comparison below fails.
                options = QApplication::activeModalWidget();
                return options && options != d;
            });
            if (options && options != d) {
                opened = options->objectName();
                if (options->parentWidget() != d)
                    opened += QStringLiteral(" (not owned by the preferences)");
                // Closing the drop options ends their loop and lets the click below return.
                static_cast<QDialog *>(options)->reject();
            }
        });
        child<QPushButton>(d, "cmdDDConfig")->click();
        QCOMPARE(opened, QStringLiteral("frmDDConf"));
    }));
    QVERIFY(AppSettings().actions.confirmPaste); // closed by Cancel
}

TELLARO_GUI_TEST_MAIN(TestDisplayPreferences)
#include "tst_displaypreferences.moc"
