// The notes window: working copy, buttons, status chooser, captions, layout
// and the date its keystrokes are stored at.
#include "ui/widgets/colours.h"
#include "ui/widgets/statustext.h"
#include "app/application.h"
#include "app/editorwindows.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/noteseditor.h"
#include "testenv.h"
#include "tst_notesfixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

const SelectedDate March15{2004, 3, 15};

} // namespace

class TestNotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAtNote_data();
    void opensAtNote();
    void deleteKeepsOneEmptyNote_data();
    void deleteKeepsOneEmptyNote();
    void newInsertsAfterTheShownNote();
    void deleteOnTheLastNote();
    void previousAndNextStopAtTheEnds();
    void statusMarksAndTyping();
    void labelColoursInTheTextBox();
    void captions_data();
    void captions();
    void minimumSizeAndHiddenChooser();
    void keystrokesStayAtTheShownDate();
    void otherYearIsReadOnly();
    void changesElsewhereAreNotOverwritten();
    void theOneEditorFollowsTheCalendar();
    void hoverTextsAndFrames();
    void escapeClosesAndRemembersTheRectangle();
    void formatTextAppliesTheEditorFont();
};

// noteToShow counts from 1, and 0 asks for no particular note, which opens the first. The prev and
// next columns give the expected enabled state of the two move buttons.
void TestNotes::opensAtNote_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("noteToShow");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");

    // A day without notes still shows one empty note, so there is something to type into.
    QTest::newRow("no notes") << QString() << 0 << "1 of 1"
                              << ""
                              << "None" << false << false;
    // A separator at the end adds no further note: the entry counts as one.
    QTest::newRow("ends with the separator") << "a" + sep() << 0 << "1 of 1"
                                             << "a"
                                             << "None" << false << false;
    // A separator at the start does count: the first note is empty and "b" is the second.
    QTest::newRow("begins with the separator") << sep() + "b" << 0 << "1 of 2"
                                               << ""
                                               << "None" << false << true;
    QTest::newRow("second of two after an empty one") << sep() + "b" << 2 << "2 of 2"
                                                      << "b"
                                                      << "None" << true << false;
    // The marker is taken off the shown text and appears in the chooser instead: <C1> selects
    // "Important". In the middle of three notes both buttons are enabled.
    QTest::newRow("marked, middle") << "a" + sep() + "<C1>x" + sep() + "c" << 2 << "2 of 3"
                                    << "x"
                                    << "Important" << true << true;
    // A number past the end is cut back to the last note, so 9 with three notes shows "3 of 3".
    QTest::newRow("NoteToShow past the last note")
        << "a" + sep() + "b" + sep() + "c" << 9 << "3 of 3"
        << "c"
        << "None" << true << false;
    // The stored CR LF pair becomes a single "\n" in the text box, not two line breaks.
    QTest::newRow("line break shown as one") << QString("one\r\ntwo") << 0 << "1 of 1"
                                             << "one\ntwo"
                                             << "None" << false << false;
}

void TestNotes::opensAtNote()
{
    QFETCH(QString, entry);
    QFETCH(int, noteToShow);
    QFETCH(QString, counter);
    QFETCH(QString, text);
    QFETCH(QString, chooser);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    NotesFixture f;
    f.store.setNoteEntry(3, 15, entry);
    auto *w = new NotesEditor(&f.store, March15);
    // The wanted note is set before the window is shown, so that it is known when the day is
    // loaded.
    w->setNoteToShow(noteToShow);
    QVERIFY(showNotes(w));
    QCOMPARE(counterText(w), counter);
    QCOMPARE(shownText(w), text);
    QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), chooser);
    QCOMPARE(child<QWidget>(w, "imgBut_0")->isEnabled(), prev);
    QCOMPARE(child<QWidget>(w, "imgBut_1")->isEnabled(), next);
    // Only showing changes nothing.
    QCOMPARE(f.entry(3, 15), entry);
    delete w;
}

// Both rows have to end alike: deleting the last remaining note leaves an empty one, whether or
// not there was anything to delete.
void TestNotes::deleteKeepsOneEmptyNote_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("no notes") << QString();
    QTest::newRow("one marked note") << QString("<C2>gone");
}

void TestNotes::deleteKeepsOneEmptyNote()
{
    QFETCH(QString, entry);
    NotesFixture f;
    f.store.setNoteEntry(3, 15, entry);
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    // Button 3 deletes the shown note.
    clickButton(w, 3);
    QCOMPARE(counterText(w), QString("1 of 1"));
    QCOMPARE(shownText(w), QString());
    QCOMPARE(child<QComboBox>(w, "Combo1")->currentText(), QString("None"));
    QCOMPARE(f.entry(3, 15), QString());
    // The working copy holds one empty string and not an empty list, while the stored entry is
    // empty. The marker <C2> has to go with its text, as a leftover would keep the entry from
    // being empty.
    QCOMPARE(w->notes(), QStringList{QString()});
    delete w;
}

// New changes the working copy and leaves the store alone until something is typed. The empty note
// therefore exists in notes() first and in the stored entry later.
void TestNotes::newInsertsAfterTheShownNote()
{
    NotesFixture f;
    const QString abc = "a" + sep() + "b" + sep() + "c";
    f.store.setNoteEntry(3, 15, abc);
    auto *w = new NotesEditor(&f.store, March15);
    w->setNoteToShow(2);
    QVERIFY(showNotes(w));
    // The spy is attached after the window is shown, so the count covers just what follows.
    QSignalSpy stored(w, &NotesEditor::noteStored);
    clickButton(w, 2);
    // The new note comes directly after the shown one: from note 2 of 3 to note 3 of 4, with "c"
    // moving to fourth place.
    QCOMPARE(counterText(w), QString("3 of 4"));
    QCOMPARE(shownText(w), QString());
    QCOMPARE(w->notes(), (QStringList{"a", "b", "", "c"}));
    // New alone does not store; the next keystroke stores all four.
    QCOMPARE(f.entry(3, 15), abc);
    QCOMPARE(stored.count(), 0);
    QTest::keyClicks(child<QPlainTextEdit>(w, "Text1"), "xy");
    QCOMPARE(f.entry(3, 15), "a" + sep() + "b" + sep() + "xy" + sep() + "c");
    // Storing happens per keystroke, so the two letters give two signals, each carrying year,
    // month and day.
    QCOMPARE(stored.count(), 2);
    QCOMPARE(stored.last(), (QVariantList{2004, 3, 15}));
    // The File menu's New does the same.
    w->findChild<QAction *>("mnuNew")->trigger();
    // The shown note was the third of four, so the next new one is "4 of 5".
    QCOMPARE(counterText(w), QString("4 of 5"));
    delete w;
}

void TestNotes::deleteOnTheLastNote()
{
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "a" + sep() + "b" + sep() + "c");
    auto *w = new NotesEditor(&f.store, March15);
    w->setNoteToShow(3);
    QVERIFY(showNotes(w));
    clickButton(w, 3);
    // With no note following the deleted one, the position steps back from 3 to 2 and "b" is
    // shown.
    QCOMPARE(counterText(w), QString("2 of 2"));
    QCOMPARE(shownText(w), QString("b"));
    QCOMPARE(f.entry(3, 15), "a" + sep() + "b");
    QVERIFY(!child<QWidget>(w, "imgBut_1")->isEnabled());
    // Deleting the first of two keeps the position and stores the rest.
    clickButton(w, 0);
    // Going back to "a" first means that a note follows the deleted one; the position stays and
    // "b" moves up into it.
    w->findChild<QAction *>("mnuDel")->trigger();
    QCOMPARE(counterText(w), QString("1 of 1"));
    QCOMPARE(f.entry(3, 15), QString("b"));
    delete w;
}

void TestNotes::previousAndNextStopAtTheEnds()
{
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "a" + sep() + "b");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    clickButton(w, 1);
    QCOMPARE(counterText(w), QString("2 of 2"));
    QCOMPARE(shownText(w), QString("b"));
    // Called directly, past the disabled button, so the method itself has to stop at the last
    // note.
    w->nextNote();
    QCOMPARE(counterText(w), QString("2 of 2"));
    clickButton(w, 0);
    QCOMPARE(shownText(w), QString("a"));
    // The same at the other end: the index counts from 0 and must not become -1.
    w->previousNote();
    QCOMPARE(w->currentIndex(), 0);
    // The disabled button shows its disabled picture.
    auto *prev = child<QLabel>(w, "imgBut_0");
    // The pictures are compared as images, pixel by pixel, with the hidden sample pictures the
    // window keeps for each state.
    QCOMPARE(prev->pixmap().toImage(), child<QLabel>(w, "ImgDis_0")->pixmap().toImage());
    QCOMPARE(child<QLabel>(w, "imgBut_1")->pixmap().toImage(),
             child<QLabel>(w, "ImgOn_1")->pixmap().toImage());
    delete w;
}

void TestNotes::statusMarksAndTyping()
{
    NotesFixture f;
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    auto *text = child<QPlainTextEdit>(w, "Text1");
    QAction *print = w->findChild<QAction *>("mnuPrint");

    // A status on an empty note stores the bare marker.
    chooseStatus(w, 2);
    QCOMPARE(f.entry(3, 15), QString("<C2>"));
    QCOMPARE(w->currentStatus(), 2);
    // Printing depends on the text alone; a bare marker does not enable it.
    QVERIFY(!print->isEnabled());

    // Typing under label 1 stores its marker before the text.
    chooseStatus(w, 1);
    // A new status replaces the old marker and does not add a second one.
    QCOMPARE(f.entry(3, 15), QString("<C1>"));
    QTest::keyClicks(text, "hi");
    QCOMPARE(f.entry(3, 15), QString("<C1>hi"));
    QVERIFY(print->isEnabled());

    // Erasing the text drops the marker; the next keystroke brings it back.
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(f.entry(3, 15), QString());
    QVERIFY(!print->isEnabled());
    // The entry was empty at this point, so the status must have been kept in the window: label 1
    // is still chosen and "z" is stored as "<C1>z".
    QTest::keyClicks(text, "z");
    QCOMPARE(f.entry(3, 15), QString("<C1>z"));

    // A line break is stored as CR LF.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "y");
    QCOMPARE(f.entry(3, 15), QString("<C1>z\r\ny"));

    // "None" removes the marker and keeps the text.
    chooseStatus(w, 5);
    // Index 5 in the chooser is "None", which currentStatus() reports as -1 and not as 5.
    QCOMPARE(f.entry(3, 15), QString("z\r\ny"));
    QCOMPARE(w->currentStatus(), -1);
    // The cursor is put at the end explicitly, so the check does not depend on where the status
    // change left it.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "!");
    QCOMPARE(f.entry(3, 15), QString("z\r\ny!"));
    delete w;
}

void TestNotes::labelColoursInTheTextBox()
{
    NotesFixture f;
    // Colours are set before the window loads the note. The low byte is red, so 0x0000FF becomes
    // (255, 0, 0) and 0xCCFFFF becomes (255, 255, 204).
    AppSettings().statusLabels[3].colour = 0x0000FF;     // red
    AppSettings().statusLabels[3].background = 0xCCFFFF; // light yellow
    f.store.setNoteEntry(3, 15, "<C3>marked" + sep() + "plain" + sep() + "<C7>odd digit");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    auto *text = child<QPlainTextEdit>(w, "Text1");
    QCOMPARE(text->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 255, 204));
    clickButton(w, 1);
    // An unmarked note takes its background from a system colour, so the expected value is
    // resolved at run time and not written as fixed numbers.
    QCOMPARE(text->palette().color(QPalette::Base), ResolveColour(SystemColourFlag | 5u));
    // A digit that names no label looks like the first label and is kept when typing.
    clickButton(w, 1);
    QCOMPARE(child<QComboBox>(w, "Combo1")->currentIndex(), 0);
    QCOMPARE(shownText(w), QString("odd digit"));
    QTest::keyClicks(text, "!");
    // Although the chooser stands at label 0, typing must write back the digit 7 as it was. The
    // "!" comes first because the cursor is at the start after loading.
    QCOMPARE(f.entry(3, 15), "<C3>marked" + sep() + "plain" + sep() + "<C7>!odd digit");
    delete w;
}

void TestNotes::captions_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("caption");
    QTest::newRow("day") << 15 << "Notes - 3/15/04";
    // Day 32 stands for the note of the whole month, so the caption has the month's name and no
    // day.
    QTest::newRow("month note") << 32 << "Notes - March 2004";
}

void TestNotes::captions()
{
    QFETCH(int, day);
    QFETCH(QString, caption);
    NotesFixture f;
    f.store.setNoteEntry(3, day, "text of " + QString::number(day));
    auto *w = new NotesEditor(&f.store, SelectedDate{2004, 3, day});
    QVERIFY(showNotes(w));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(shownText(w), "text of " + QString::number(day));
    QTest::keyClicks(child<QPlainTextEdit>(w, "Text1"), "!");
    // Typing in the month note is stored at day 32, the same place it was read from.
    QCOMPARE(f.entry(3, day), "!text of " + QString::number(day));
    delete w;
}

void TestNotes::minimumSizeAndHiddenChooser()
{
    NotesFixture f;
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    auto *combo = child<QComboBox>(w, "Combo1");
    auto *label = child<QLabel>(w, "Label1");
    auto *text = child<QPlainTextEdit>(w, "Text1");

    w->resize(700, 400);
    // The window system may apply a resize later, so the size is polled before the layout is
    // checked.
    QTRY_COMPARE(w->width(), 700);
    QVERIFY(combo->isVisible());
    QVERIFY(label->isVisible());
    // The chooser takes a third of the text box less 22 pixels, up to 166. A text box 564 wide
    // gives 188 - 22 = 166, so from there on the chooser stops growing.
    QCOMPARE(combo->width(), std::min(text->width() / 3 - 22, 166));
    QVERIFY(combo->geometry().right() <= text->geometry().right());

    // 2500 x 1500 twips at least.
    w->resize(20, 20);
    // The upper bound waits until the shrinking has happened; the lower bounds that follow are the
    // real check. At 15 twips per pixel, 2500 x 1500 twips come to 166 x 100 whole pixels.
    QTRY_VERIFY(w->width() <= 200);
    QVERIFY(w->width() >= 166);
    QVERIFY(w->height() >= 100);
    // Too narrow a window hides the chooser and its label, while the text box stays usable.
    QVERIFY(!combo->isVisible());
    QVERIFY(!label->isVisible());
    QVERIFY(text->isVisible());

    w->resize(900, 400);
    // Widening brings the chooser back, so hiding it is not final.
    QTRY_VERIFY(combo->isVisible());
    QCOMPARE(combo->width(), 166);
    delete w;
}

// The editor stores at the date it loaded and not at the calendar's present date. Otherwise a key
// typed between the calendar's move and the reload would put the text of the 15th into the 16th.
void TestNotes::keystrokesStayAtTheShownDate()
{
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "fifteen");
    f.store.setNoteEntry(3, 16, "sixteen");
    CalendarSelection calendar;
    calendar.setDate(March15);
    auto *w = new NotesEditor(&f.store, March15);
    // The editor gets a pointer to the selection, a local here, so the window is deleted before
    // the function ends.
    w->setSelection(&calendar);
    QVERIFY(showNotes(w));
    auto *text = child<QPlainTextEdit>(w, "Text1");

    // The calendar moves on; until the editor reloads, keys go to the day it shows.
    calendar.setDate(SelectedDate{2004, 3, 16});
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "!");
    QCOMPARE(f.entry(3, 15), QString("fifteen!"));
    QCOMPARE(f.entry(3, 16), QString("sixteen"));

    // The quiet refresh reloads for the calendar's day.
    w->refreshQuietly();
    // After the reload the caption, the text and the date for storing have all moved to the 16th
    // together.
    QCOMPARE(w->windowTitle(), QString("Notes - 3/16/04"));
    QCOMPARE(shownText(w), QString("sixteen"));
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "?");
    QCOMPARE(f.entry(3, 16), QString("sixteen?"));
    QCOMPARE(f.entry(3, 15), QString("fifteen!"));

    // Find's way in: another date at a given note, whatever the calendar says.
    f.store.setNoteEntry(4, 1, "x" + sep() + "y");
    // The calendar still stands at March 16, so the given date and note have to win over the
    // selection.
    w->showDate(SelectedDate{2004, 4, 1}, 2);
    QCOMPARE(counterText(w), QString("2 of 2"));
    QTest::keyClicks(text, "<");
    // A typed "<" is plain text: "<y" is no marker and is stored as it stands, in the second note.
    QCOMPARE(f.entry(4, 1), "x" + sep() + "<y");
    // The day shown before must be left as it was by the keystroke in April.
    QCOMPARE(f.entry(3, 16), QString("sixteen?"));
    delete w;
}

void TestNotes::otherYearIsReadOnly()
{
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "kept");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    auto *text = child<QPlainTextEdit>(w, "Text1");

    // An operation switches the year under the window: nothing may be typed
    // into 2005's data at 2004's date.
    QVERIFY(f.store.SwitchNotesYear(2005));
    // The window's date is in 2004 and the store now holds 2005, so storing is refused and the
    // text box is emptied and locked.
    QVERIFY(!w->canStore());
    QVERIFY(text->isReadOnly());
    QCOMPARE(shownText(w), QString());
    QTest::keyClicks(text, "lost?");
    clickButton(w, 3);
    // Keys and the delete button are both tried, because the read-only text box stops just the
    // keys; deleting has to be refused on its own.
    QVERIFY(f.store.notesYear().isEmpty());

    // Back in 2004 the window shows the day again and is editable.
    QVERIFY(f.store.SwitchNotesYear(2004));
    // The window follows the store's change of year by itself; the test makes no refresh call.
    QVERIFY(!text->isReadOnly());
    QCOMPARE(shownText(w), QString("kept"));
    QTest::keyClicks(text, "+");
    QCOMPARE(f.entry(3, 15), QString("+kept"));
    delete w;
}

void TestNotes::changesElsewhereAreNotOverwritten()
{
    NotesFixture f;
    f.store.setNoteEntry(3, 15, "a");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    auto *text = child<QPlainTextEdit>(w, "Text1");

    // While the window shows the day, a drop merges a note and the grid marks
    // the first one: the window follows, and typing keeps both changes.
    f.store.setNoteEntry(3, 15, "<C1>a" + sep() + "dropped");
    // No refresh is called here either: the change in the store reaches the window, which reloads
    // its working copy and stays at the first note.
    QCOMPARE(counterText(w), QString("1 of 2"));
    QCOMPARE(w->currentStatus(), 1);
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "!");
    // Storing writes the whole day from the working copy, so a stale copy would have wiped out
    // both the marker and the dropped note.
    QCOMPARE(f.entry(3, 15), "<C1>a!" + sep() + "dropped");

    // A change to another day leaves the working copy (and its new note) alone.
    clickButton(w, 2);
    QCOMPARE(counterText(w), QString("2 of 3"));
    f.store.setNoteEntry(3, 16, "elsewhere");
    // The new empty note is not in the store yet, so a reload caused by the change on the 16th
    // would lose it and the counter would fall back to two notes.
    QCOMPARE(counterText(w), QString("2 of 3"));
    QTest::keyClicks(text, "n");
    QCOMPARE(f.entry(3, 15), "<C1>a!" + sep() + "n" + sep() + "dropped");
    delete w;
}

void TestNotes::theOneEditorFollowsTheCalendar()
{
    // Through the shipped wiring: the calendar window's editors.
    NotesFixture f;
    QPointer<CalendarWindow> cal = new CalendarWindow;
    // Goes through the application's own connection of calendar and editors, not through an editor
    // built by the test.
    EditorWindows *editors = Application::wireCalendarWindow(cal);
    cal->selectDate(March15);
    cal->store().setNoteEntry(3, 15, "a" + sep() + "b");
    cal->store().setNoteEntry(3, 20, "c");
    // Set before the window is opened, since the editor takes both date and note from the
    // calendar's selection.
    cal->selection()->setNoteToShow(2);
    QVERIFY(!editors->isOpen(EditorKind::Notes));
    cal->action(QStringLiteral("mnuWNotes"))->trigger();
    NotesEditor *w = editors->notesEditor();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_COMPARE(counterText(w), QString("2 of 2"));
    QVERIFY(editors->isOpen(EditorKind::Notes));

    cal->selectDate(SelectedDate{2004, 3, 20});
    // The date and the wanted note are both set before the refresh, so the editor reads a matching
    // pair.
    cal->selection()->setNoteToShow(0);
    editors->refreshQuietly(EditorKind::Notes);
    QCOMPARE(shownText(w), QString("c"));
    QCOMPARE(w->windowTitle(), QString("Notes - 3/20/04"));

    // Showing again raises the same window.
    editors->open(EditorKind::Notes);
    // Equal pointers mean that the open editor was used again and no second one was created.
    QCOMPARE(editors->notesEditor(), w);

    QPointer<NotesEditor> guard(w);
    editors->closeAll();
    // The window may be deleted later from the event loop, so the guard is polled. Afterwards the
    // editors' own pointer must be null too and not point at the deleted window.
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!editors->notesEditor());
    QVERIFY(!editors->isOpen(EditorKind::Notes));
    cal->close();
    delete cal;
}

void TestNotes::hoverTextsAndFrames()
{
    NotesFixture f;
    QLabel pane;
    RegisterStatusTextLabel(&pane);
    f.store.setNoteEntry(3, 15, "a" + sep() + "b");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    QWidget *client = w->centralWidget();
    QWidget *next = child<QWidget>(w, "imgBut_1");
    const QRect r = next->geometry();
    const QPoint outside = r.topLeft() - QPoint(1, 1); // where the raised frame's corner lies

    // The frame is drawn around the button, outside its own area, so the client area is grabbed
    // and not the button.
    auto pixel = [&](const QPoint &p) { return client->grab().toImage().pixelColor(p); };
    // The colour without a frame, to be found again once the pointer has left the button.
    const QColor before = pixel(outside);
    // Earlier tests may have left the pointer where the button is now.
    QTest::mouseMove(next, QPoint(2, 2));
    QTest::mouseMove(next, QPoint(8, 8));
    QCOMPARE(pane.text(), QString("Move to the next note"));
    QCOMPARE(pixel(outside), QColor(Qt::white));

    // A spot near the right edge, away from the button: leaving has to clear the text and take the
    // frame away.
    QTest::mouseMove(client, QPoint(client->width() - 5, 5));
    QCOMPARE(pane.text(), QString());
    QCOMPARE(pixel(outside), before);

    // A text edit gets its mouse events on its viewport, so the move is sent there.
    QTest::mouseMove(child<QPlainTextEdit>(w, "Text1")->viewport(), QPoint(10, 10));
    QCOMPARE(pane.text(),
             QString("Notes for selected day.  Notes you type will be automatically saved."));
    delete w;
    // The pane is a local, so it is unregistered before it is destroyed.
    RegisterStatusTextLabel(nullptr);
}

void TestNotes::escapeClosesAndRemembersTheRectangle()
{
    NotesFixture f;
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    w->move(-2000, 40);
    w->resize(300, 200);
    QTRY_COMPARE(w->width(), 300);
    // Escape makes the window delete itself, so the test watches it through a guard and does not
    // delete it.
    QPointer<NotesEditor> guard(w);
    QSignalSpy unloaded(w, &NotesEditor::unloaded);
    QTest::keyClick(child<QPlainTextEdit>(w, "Text1"), Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(unloaded.count(), 1);
    const Settings &s = AppSettings();
    QCOMPARE(s.interface.notesRect.x, 0); // wholly left of the screen: brought back to x = 0
    // The rectangle is kept in twips, 15 to a pixel: 300 x 200 pixels are stored as 4500 x 3000.
    QCOMPARE(s.interface.notesRect.width, 300 * 15);
    QCOMPARE(s.interface.notesRect.height, 200 * 15);

    // The next window opens with that rectangle.
    auto *again = new NotesEditor(&f.store, March15);
    // The size is checked without showing the window, so it has to be restored while the editor is
    // constructed.
    QCOMPARE(again->size(), QSize(300, 200));
    delete again;
}

void TestNotes::formatTextAppliesTheEditorFont()
{
    NotesFixture f;
    AppSettings().statusLabels[1].background = 0xCCFFFF;
    f.store.setNoteEntry(3, 15, "<C1>styled");
    auto *w = new NotesEditor(&f.store, March15);
    QVERIFY(showNotes(w));
    QAction *format = w->findChild<QAction *>("mnuOptFormat");
    QVERIFY(!format->isEnabled()); // nobody listens for the format command

    int asked = 0;
    // The window is also the context object, so the connection ends with it. The handler changes
    // the editor font and asks for the new look itself, as the format command would.
    connect(w, &NotesEditor::formatTextRequested, w, [&] {
        ++asked;
        AppSettings().display.editorFont.name = "Liberation Serif";
        AppSettings().display.editorFont.size = 21;
        AppSettings().display.editorFont.italic = true;
        w->applyEditorLook();
    });
    // The command was disabled when the window was first shown; showing it again lets the window
    // notice the new listener.
    w->hide();
    QVERIFY(showNotes(w));
    QVERIFY(format->isEnabled());
    format->trigger();
    QCOMPARE(asked, 1);
    auto *text = child<QPlainTextEdit>(w, "Text1");
    QCOMPARE(text->font().pointSizeF(), 21.0);
    QVERIFY(text->font().italic());
    // The label's colours stay.
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 255, 204));
    // The font belongs to the display settings, so the stored entry keeps its marker and text
    // unchanged.
    QCOMPARE(f.entry(3, 15), QString("<C1>styled"));
    delete w;
}

TELLARO_GUI_TEST_MAIN(TestNotes)
#include "tst_notes.moc"
