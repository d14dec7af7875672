// The label window, the grid's Status submenu captions, and what the labels
// change in the notes editor and the painted grid.
#include "core/calendar/monthgeometry.h"
#include "ui/calendar/monthlook.h"
#include "ui/calendar/monthpainter.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/statustext.h"
#include "core/platform/textpaths.h"
#include "ui/editors/statuslabelsdialog.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/statuslabelmenu.h"
#include "testenv.h"
#include "tst_notesfixture.h"

#include <QAction>
#include <QActionGroup>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

// A stand-in for the calendar window: the Status submenu lives under it.
struct Calendar
{
    // The menu is a child of the window, so it and its actions go away with the window. The first
    // UpdateStatusMenu call fills the empty menu and returns its entries in order.
    Calendar()
    {
        window.setObjectName("frmCal");
        menu = new QMenu(&window);
        items = UpdateStatusMenu(menu);
    }
    QString caption(int i) const
    {
        // The action is looked up by object name under the window, and the result is used without
        // a null check, so i has to be 0 to 4. The sixth entry is named mnuStatX and is reached
        // through items[5] instead.
        return window.findChild<QAction *>(QStringLiteral("mnuStat%1").arg(i))->text();
    }
    QWidget window;
    QMenu *menu;
    QList<QAction *> items;
};

// Opens the label window without a modal loop and waits for its activation.
bool openLabels(StatusLabelsDialog *w)
{
    // show() returns at once where exec() would block, so the test body can go on driving the
    // window.
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // Keyboard focus takes effect only in an active window. Without activation, setFocus() in the
    // tests would produce no focus-out event, and a rename that is committed on focus loss would
    // not happen.
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Replaces the text of the name box by real key events and leaves the focus there. Nothing is
// committed by this helper, so each test can choose what ends the edit: focus loss, OK, the
// drop-down list or another selection.
void typeName(StatusLabelsDialog *w, const QString &name)
{
    QLineEdit *edit = child<QComboBox>(w, "Combo1")->lineEdit();
    edit->setFocus();
    // With the old name selected, the first key replaces it; otherwise "Urgent" would be mixed
    // into "Important".
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

// The colour of a cell's lower right corner, where no text is drawn.
QColor cellBackground(const MonthData &data, int day)
{
    // The painter is built on every call from the settings as they are now, so a label colour
    // changed between two calls shows in the second.
    MonthPainter painter(MonthLookFromSettings());
    QImage image(1000, 700, QImage::Format_RGB32);
    PaintRequest r;
    r.formW = 1004;
    r.formH = 760;
    // Day 1 is both the selected and the previous day, which keeps the selection away from days 10
    // and 11, whose backgrounds are compared.
    r.selectedDay = 1;
    r.previousDay = 1;
    const GridGeometry g = painter.geometry(&image, 1000, 700, r.formW, r.formH, false);
    QPainter p(&image);
    painter.paintBackground(p, g, r.formW, r.formH, false);
    painter.paintCells(p, g, data, r, nullptr);
    p.end();
    const MonthShapeInfo shape = MonthShape(data.year, data.month);
    // The day is turned into a cell through the month's first weekday, and the cell into its
    // top-left pixel. Adding the cell size less 6 lands just inside the lower right corner, clear
    // of the cell's edge.
    const CellOrigin o = CellOriginOf(g, CellOfDay(day, shape.firstWeekday, 0));
    return image.pixelColor(o.x0 + g.cellW - 6, o.y0 + g.cellH - 6);
}

} // namespace

class TestLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void statusMenuCaptions();
    void renameThenCancelRestores();
    void renameCommittedByOk();
    void renameCommittedOnDropDownAndSelection();
    void okWithNewBackColourRecoloursTheGrid();
    void styleChangesAndCloseBoxRestore();
    void helpTexts();
};

// Qt Test runs init() before each test function. Settings and the chooser hook are global, so both
// are reset here; this also drops a hook whose lambda refers to locals of a test that returned
// early on a failed check.
void TestLabel::init()
{
    AppSettings() = Settings{};
    SetColourChooserHook({});
}

void TestLabel::statusMenuCaptions()
{
    Calendar cal;
    QCOMPARE(cal.items.size(), 6);
    QCOMPARE(cal.items[5]->objectName(), QString("mnuStatX"));
    QCOMPARE(cal.items[5]->text(), QString("None"));
    QCOMPARE(cal.caption(2), QString("Priority"));
    QVERIFY(cal.items[0]->isCheckable());
    // Labels and None share one exclusive group, so checking a label unchecks None and the other
    // way round.
    QCOMPARE(cal.items[0]->actionGroup(), cal.items[5]->actionGroup());
    QVERIFY(cal.items[0]->actionGroup()->isExclusive());

    // A second call only renames; nothing is added.
    AppSettings().statusLabels[2].name = "Soon";
    // The lists hold pointers, so equality means the very same actions came back and not new ones
    // with equal texts.
    QCOMPARE(UpdateStatusMenu(cal.menu), cal.items);
    QCOMPARE(cal.menu->actions().size(), 6);
    QCOMPARE(cal.caption(2), QString("Soon"));
    AppSettings().statusLabels[4].name = "Faded";
    // Captions can also be refreshed from the window alone, without the menu pointer. The expected
    // result is 5, one less than the six entries in the menu.
    QCOMPARE(SetStatusMenuCaptions(&cal.window), 5);
    QCOMPARE(cal.caption(4), QString("Faded"));
}

// Follows an uncommitted rename through the three places that show it: the settings table and name
// list change at once, the Status submenu does not, and a notes editor shows whatever the table
// held when it last loaded.
void TestLabel::renameThenCancelRestores()
{
    Calendar cal;
    NotesFixture f;
    auto *label = new StatusLabelsDialog(&cal.window);
    QVERIFY(openLabels(label));
    label->selectLabel(1);
    typeName(label, "Urgent");
    // Committed on focus loss: the table has it at once, the list too.
    child<QComboBox>(label, "Combo2")->setFocus();
    QCOMPARE(AppSettings().statusLabels[1].name, QString("Urgent"));
    QCOMPARE(child<QComboBox>(label, "Combo1")->itemText(1), QString("Urgent"));
    // The submenu still has the old caption because it is not updated while the label window is
    // open.
    QCOMPARE(cal.caption(1), QString("Important"));

    // A notes editor opened meanwhile lists the new name ...
    auto *notes = new NotesEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showNotes(notes));
    QCOMPARE(child<QComboBox>(notes, "Combo1")->itemText(1), QString("Urgent"));

    // This button ends the window as Rejected, which has to put the old name back into the table.
    QTest::mouseClick(child<QPushButton>(label, "Command1_1"), Qt::LeftButton);
    QCOMPARE(label->result(), int(QDialog::Rejected));
    QCOMPARE(AppSettings().statusLabels[1].name, QString("Important"));
    QCOMPARE(cal.caption(1), QString("Important"));
    // ... and the old one at its next activation.
    notes->refreshQuietly();
    QCOMPARE(child<QComboBox>(notes, "Combo1")->itemText(1), QString("Important"));
    // The editor holds a pointer to the fixture's store and the label window is a child of
    // cal.window, so both are deleted before those locals go out of scope. Deleting a child first
    // takes it off its parent's list, so it is not deleted twice.
    delete notes;
    delete label;
}

void TestLabel::renameCommittedByOk()
{
    Calendar cal;
    auto *label = new StatusLabelsDialog(&cal.window);
    QVERIFY(openLabels(label));
    label->selectLabel(3);
    typeName(label, "Someday");
    // The focus is not moved by hand before this click, so the name typed last must still reach
    // the table on the way to Accepted.
    QTest::mouseClick(child<QPushButton>(label, "Command1_0"), Qt::LeftButton);
    QCOMPARE(label->result(), int(QDialog::Accepted));
    QCOMPARE(AppSettings().statusLabels[3].name, QString("Someday"));
    QCOMPARE(cal.caption(3), QString("Someday"));

    // Enter with the focus still in the name box commits it too.
    auto *again = new StatusLabelsDialog(&cal.window);
    QVERIFY(openLabels(again));
    // No label is selected first: the window opens on label 0, and that is where the name is
    // expected.
    typeName(again, "Normal");
    // Calling accept() directly leaves the focus in the name box, so no focus-out event helps and
    // accept() itself has to commit the text.
    again->accept();
    QCOMPARE(AppSettings().statusLabels[0].name, QString("Normal"));
    QCOMPARE(cal.caption(0), QString("Normal"));
    delete again;
    delete label;
}

// Covers the two ways of leaving the typed text through the combo box itself, where the name box
// may keep the focus and a commit on focus loss would come too late.
void TestLabel::renameCommittedOnDropDownAndSelection()
{
    auto *label = new StatusLabelsDialog;
    QVERIFY(openLabels(label));
    auto *names = child<QComboBox>(label, "Combo1");
    label->selectLabel(2);
    typeName(label, "Top");
    // Opening the list has to commit first. The current index must stay 2, since the typed text is
    // a new name for label 2 and not a choice of another entry.
    names->showPopup();
    QCOMPARE(AppSettings().statusLabels[2].name, QString("Top"));
    QCOMPARE(names->currentIndex(), 2);
    names->hidePopup();

    // Typing, then choosing another label: the typed name goes to the label
    // it was typed for, and the chosen label is shown.
    typeName(label, "Top two");
    // setCurrentIndex() does not emit activated(), so the signal is sent by hand as a user's
    // choice would. By then the line edit already reads "Grayed", so the name for label 2 cannot
    // be taken from the box at that point.
    names->setCurrentIndex(4);
    Q_EMIT names->activated(4);
    QCOMPARE(AppSettings().statusLabels[2].name, QString("Top two"));
    // Label 4 must keep its own name; a commit made after the switch would have written "Top two"
    // here.
    QCOMPARE(AppSettings().statusLabels[4].name, QString("Grayed"));
    QCOMPARE(label->editedLabel(), 4);
    QCOMPARE(names->currentText(), QString("Grayed"));
    delete label;
}

void TestLabel::okWithNewBackColourRecoloursTheGrid()
{
    MonthData data;
    data.year = 2004;
    data.month = 3;
    // Day 10 starts with a note marked for label 2 and day 11 with one marked for label 1, so a
    // change to label 2 should recolour the first cell and leave the second alone.
    data.notes[10] = "<C2>marked" + sep() + "second";
    data.kinds[10] = KindNotes;
    data.notes[11] = "<C1>other label";
    data.kinds[11] = KindNotes;
    // Taken before any change, so the green found later is known to come from the new label
    // colour.
    QCOMPARE(cellBackground(data, 10), QColor(Qt::white));

    const Colour green = 0x00C000; // red + 256 * green + 65536 * blue
    QList<Colour> offered;
    // The hook stands in for the colour dialog. It notes the colour it was offered, writes its
    // choice through the pointer and returns true for OK.
    SetColourChooserHook([&](Colour *colour, CustomColours *) {
        offered << *colour;
        *colour = green;
        return true;
    });
    Calendar cal;
    auto *label = new StatusLabelsDialog(&cal.window);
    QVERIFY(openLabels(label));
    label->selectLabel(2);
    QWidget *backBox = child<QWidget>(label, "Label2_3");
    QTest::mouseClick(backBox, Qt::LeftButton, {}, QPoint(5, 5));
    // One call is expected, starting from the label's present background, white.
    QCOMPARE(offered, QList<Colour>{0xFFFFFF});
    // The table and both previews change as soon as the chooser returns, before OK. 0x00C000 has
    // C0 in its middle byte, which is green, hence QColor(0, 0xC0, 0).
    QCOMPARE(AppSettings().statusLabels[2].background, green);
    QCOMPARE(child<QLabel>(label, "Label1")->palette().color(QPalette::Window), QColor(0, 0xC0, 0));
    QCOMPARE(backBox->palette().color(QPalette::Window), QColor(0, 0xC0, 0));

    QTest::mouseClick(child<QPushButton>(label, "Command1_0"), Qt::LeftButton);
    QCOMPARE(label->result(), int(QDialog::Accepted));
    delete label;

    // The modal way the calendar opens it: OK runs the grid's refresh.
    int refreshed = 0;
    // The timer has to be queued before the blocking call below; it fires once the modal loop runs
    // and closes the window from inside. If the label window were not the active modal widget
    // then, nothing would close it and the call would not return.
    QTimer::singleShot(0, [] {
        if (auto *open = qobject_cast<StatusLabelsDialog *>(QApplication::activeModalWidget()))
            open->accept();
    });
    QVERIFY(ShowStatusLabelWindow(&cal.window, [&] { ++refreshed; }));
    QCOMPARE(refreshed, 1);
    QCOMPARE(AppSettings().statusLabels[2].background, green);
    QCOMPARE(cellBackground(data, 10), QColor(0, 0xC0, 0));
    QCOMPARE(cellBackground(data, 11), QColor(Qt::white));

    // Cancel the next time: the grid goes back to its colour.
    QTimer::singleShot(0, [] {
        if (auto *open = qobject_cast<StatusLabelsDialog *>(QApplication::activeModalWidget())) {
            open->selectLabel(2);
            QTest::mouseClick(child<QWidget>(open, "Label2_3"), Qt::LeftButton, {}, QPoint(5, 5));
            open->reject();
        }
    });
    // The hook is replaced after the timer was queued but before the modal loop starts, so the
    // click made in the timer already gets red.
    SetColourChooserHook([](Colour *colour, CustomColours *) {
        *colour = 0x0000FF;
        return true;
    });
    // Cancel returns false and must not run the refresh, so the counter stays at 1.
    QVERIFY(!ShowStatusLabelWindow(&cal.window, [&] { ++refreshed; }));
    QCOMPARE(refreshed, 1);
    // The restored value is the green accepted earlier, not the default white: Cancel goes back to
    // the state at opening.
    QCOMPARE(AppSettings().statusLabels[2].background, green);
}

void TestLabel::styleChangesAndCloseBoxRestore()
{
    // A copy by value, taken before the window opens, to compare with once the close box has
    // restored the labels.
    const Settings before = AppSettings();
    auto *label = new StatusLabelsDialog;
    QVERIFY(openLabels(label));
    label->selectLabel(1);

    auto *fonts = child<QComboBox>(label, "Combo2");
    auto *sizes = child<QComboBox>(label, "Combo3");
    QCOMPARE(sizes->count(), 10);
    QCOMPARE(sizes->currentText(), QString("14"));
    const int serif = fonts->findText("Liberation Serif");
    // The font may be missing on the machine running the tests; this part is then skipped.
    if (serif >= 0) {
        fonts->setCurrentIndex(serif);
        // Setting the index from code does not emit activated(), so it is sent by hand.
        Q_EMIT fonts->activated(serif);
        QCOMPARE(AppSettings().statusLabels[1].fontName, QString("Liberation Serif"));
        QCOMPARE(child<QLabel>(label, "Label1")->font().family(), QString("Liberation Serif"));
    }
    sizes->setCurrentIndex(sizes->findText("20"));
    Q_EMIT sizes->activated(sizes->findText("20"));
    // QCOMPARE needs both sides to have the same type, and size is a qint16.
    QCOMPARE(AppSettings().statusLabels[1].size, qint16(20));

    QTest::mouseClick(child<QWidget>(label, "Label2_1"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(child<QWidget>(label, "Label2_2"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(AppSettings().statusLabels[1].bold);
    QVERIFY(AppSettings().statusLabels[1].italic);
    QVERIFY(child<QLabel>(label, "Label1")->font().bold());
    // The toggle's frame is sunken: grey at its top-left corner.
    const QRect b = child<QWidget>(label, "Label2_1")->geometry();
    // The pixel lies one step outside the toggle, where its frame is drawn, so the whole window is
    // grabbed and not just the toggle.
    QCOMPARE(label->grab().toImage().pixelColor(b.topLeft() - QPoint(1, 1)),
             QColor(0x80, 0x80, 0x80));
    // A second click switches italic off again, so the box is a toggle.
    QTest::mouseClick(child<QWidget>(label, "Label2_2"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!AppSettings().statusLabels[1].italic);

    // A cancelled colour chooser changes nothing.
    SetColourChooserHook([](Colour *colour, CustomColours *) {
        *colour = 0x123456;
        // The hook has already written a colour, so the window has to go by the return value and
        // not by whether the colour changed.
        return false;
    });
    QTest::mouseClick(child<QWidget>(label, "Label2_0"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(AppSettings().statusLabels[1].colour, before.statusLabels[1].colour);

    // A font that is not installed is listed by its name and selected.
    AppSettings().statusLabels[3].fontName = "No Such Font Anywhere";
    // Written straight into the table behind the window's back; selecting label 3 then loads it
    // into the boxes.
    label->selectLabel(3);
    QCOMPARE(fonts->currentText(), QString("No Such Font Anywhere"));

    // The close box restores every field of every label.
    label->close();
    QCOMPARE(label->result(), int(QDialog::Rejected));
    // This includes label 3's font name, which the test wrote directly, so restoring has to use a
    // full copy from opening and not a list of edits made through the window.
    QCOMPARE(StatusLabels(AppSettings()), StatusLabels(before));
    delete label;
}

void TestLabel::helpTexts()
{
    QLabel pane;
    // Help texts go to whichever label is registered, so the test can read them from its own pane.
    RegisterStatusTextLabel(&pane);
    auto *label = new StatusLabelsDialog;
    QVERIFY(openLabels(label));
    label->selectLabel(1);
    // The Enter event is sent straight to the widget, so the result does not depend on where the
    // mouse pointer really is.
    auto enter = [](QWidget *w) {
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(w, &e);
    };
    enter(child<QWidget>(label, "Label3_0"));
    QCOMPARE(pane.text(), QString("Type here to change the name of this status label"));
    enter(child<QWidget>(label, "Label3_2"));
    // The text is put together with the selected label's name; label 1 is "Important" by default.
    QCOMPARE(pane.text(), QString("Select font size for notes marked as Important"));
    enter(child<QWidget>(label, "Label3_4"));
    QCOMPARE(pane.text(), QString("Select background color for notes marked as Important"));
    enter(child<QWidget>(label, "Label2_0"));
    QCOMPARE(pane.text(), QString("Set color for Important"));
    enter(child<QWidget>(label, "Label2_1"));
    // The text names what a click would do, so it offers bold while the label is regular.
    QCOMPARE(pane.text(), QString("Set Important font to bold"));
    QTest::mouseClick(child<QWidget>(label, "Label2_1"), Qt::LeftButton, {}, QPoint(5, 5));
    // After the click the label is bold and the text has to turn round at once, without another
    // Enter event.
    QCOMPARE(pane.text(), QString("Set Important font to regular"));
    enter(child<QWidget>(label, "Label2_2"));
    QCOMPARE(pane.text(), QString("Set Important font to italic"));
    enter(child<QWidget>(label, "Label1"));
    // The preview has no help text of its own and clears the one shown before.
    QCOMPARE(pane.text(), QString());
    label->reject();
    delete label;
    // The pane is a local, so it is unregistered before it goes out of scope.
    RegisterStatusTextLabel(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestLabel)
#include "tst_label.moc"
