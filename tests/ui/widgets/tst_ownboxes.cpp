/*
 * Opens the yes/no box and the merge, replace or cancel box for real and checks their answers,
 * their looks and the choice they store in the settings. The calls block until the box closes, so
 * a test first arms whenModal, which acts on the box from inside the box's own event loop. Before
 * each test init resets the settings and installs the widget prompter; afterwards cleanup removes
 * it and fails the test if a box had to be closed by force. The last test puts a scripted prompter
 * in its place and checks the requests themselves.
 */
#include "ui/widgets/ownboxes.h"
#include "core/calendar/transferquestions.h"
#include "ui/widgets/widgetprompter.h"
#include "core/settings/settings.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tellaro;

namespace {
// Set by the timeout in whenModal and read in cleanup, because a check that fails inside the timer
// could not end the test function itself.
bool g_boxTimedOut = false;

// Runs act on the modal box as soon as it is shown; act must close it.
void whenModal(std::function<void(QDialog *)> act)
{
    // The timer fires only once events are turned, which the box does while it is open, so call
    // whenModal before the blocking call. Pair each call with one box: the search goes on until a
    // modal box shows up and would take the next one to open.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box) {
            // Not up yet: look again on the next pass.
            whenModal(act);
            return;
        }
        // A box the action failed to close fails the test instead of hanging it.
        QTimer::singleShot(3000, box, [box] {
            g_boxTimedOut = true;
            box->done(-1);
        });
        act(box);
    });
}

// The box's button for an answer: 0 merge, 1 replace, 2 cancel.
int buttonOf(TransferChoice choice)
{
    // The numbers match the Command1_ button names and the defaultButton argument. Whatever is
    // neither Merge nor Replace counts as cancel.
    return choice == TransferChoice::Merge ? 0 : choice == TransferChoice::Replace ? 1 : 2;
}
} // namespace

class TestOwnBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void yesNoBox_data();
    void yesNoBox();
    void yesNoLooks();
    void existingDataBox_data();
    void existingDataBox();
    void existingDataLooks();
    void scriptedAnswers_data();
    void scriptedAnswers();

private:
    // Installed by address in init, so it has to live as long as the test object.
    WidgetPrompter m_widgetPrompter;
};

void TestOwnBoxes::init()
{
    // A ticked Merge or Replace stores its choice here, and without the reset the next row would
    // start with that choice.
    AppSettings() = Settings();
    Prompter::setInstance(&m_widgetPrompter);
    g_boxTimedOut = false;
}

void TestOwnBoxes::cleanup()
{
    // Comes before the check, since a failing QVERIFY2 returns at once and would leave the
    // prompter installed.
    Prompter::setInstance(nullptr);
    QVERIFY2(!g_boxTimedOut, "a box stayed open");
}

void TestOwnBoxes::yesNoBox_data()
{
    // An action is a key, or "click" and the button's index: "click1" presses Command1_1, which is
    // No.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter takes the default Yes") << "enter" << true;
    QTest::newRow("Esc answers No") << "escape" << false;
    QTest::newRow("click Yes") << "click0" << true;
    QTest::newRow("click No") << "click1" << false;
    QTest::newRow("Alt+N") << "altN" << false;
}

void TestOwnBoxes::yesNoBox()
{
    QFETCH(QString, action);
    QFETCH(bool, answer);
    QString seenName;
    whenModal([&](QDialog *box) {
        seenName = box->objectName();
        // Enter and Esc go to the dialog, but Alt+N goes to its window, as the key has to find the
        // button through its mnemonic and not through the focus. For a click the last character of
        // the action completes the button's object name.
        if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("altN"))
            QTest::keyClick(box->windowHandle(), Qt::Key_N, Qt::AltModifier);
        else
            box->findChild<QPushButton *>(QStringLiteral("Command1_") + action.right(1))->click();
    });
    // Blocks until the action has closed the box, so the lambda's captured locals are still alive
    // when it runs.
    QCOMPARE(AskYesNo(QStringLiteral("Delete calendar items"),
                      QStringLiteral("Remove all data from this date?"), true),
             answer);
    QCOMPARE(seenName, QStringLiteral("frmMsgBox"));
}

void TestOwnBoxes::yesNoLooks()
{
    for (bool bold : {true, false}) {
        QString title;
        QString text;
        // This and closeButton start at the wrong value, so the checks fail if the lambda never
        // looked at a box.
        bool labelBold = !bold;
        bool closeButton = true;
        int width = 0;
        QStringList captions;
        bool buttonsInside = false;
        whenModal([&](QDialog *box) {
            title = box->windowTitle();
            auto *label = box->findChild<QLabel *>(QStringLiteral("Label1"));
            text = label->text();
            labelBold = label->font().bold();
            // Either flag counts as a close button, so both must be missing from the window.
            closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint) ||
                          box->windowFlags().testFlag(Qt::WindowSystemMenuHint);
            width = box->width();
            auto *yes = box->findChild<QPushButton *>(QStringLiteral("Command1_0"));
            auto *no = box->findChild<QPushButton *>(QStringLiteral("Command1_1"));
            captions << yes->text() << no->text();
            // The whole question and both buttons fit, one below the other.
            buttonsInside = label->geometry().bottom() < yes->geometry().top() &&
                            yes->geometry().bottom() < box->height() && yes->isDefault() &&
                            !no->isDefault() && yes->isVisible() && no->isVisible();
            // Everything has been read by now. The box is closed without pressing a button, and
            // the answer is not looked at.
            box->reject();
        });
        const QString question = QStringLiteral(
            "This file contains data from a date long ago to one far away.  Do you want this "
            "import to replace or to merge with your existing calendar data?");
        AskYesNo(QStringLiteral("Web calendar finished"), question, bold);
        QCOMPARE(title, QStringLiteral("Web calendar finished"));
        QCOMPARE(text, question);
        QCOMPARE(labelBold, bold);
        QVERIFY(!closeButton);
        // The division is exact and gives 251 pixels, whatever the length of the question.
        QCOMPARE(width, 3765 / 15);
        QCOMPARE(captions, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        QVERIFY(buttonsInside);
    }
}

void TestOwnBoxes::existingDataBox_data()
{
    QTest::addColumn<bool>("showCheck");
    // Button indexes as in buttonOf, both here and in the answer column.
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    // The stored value is the button plus one: Merge, button 0, stores 1 and Replace, button 1,
    // stores 2. Cancel, Esc and an unticked box leave 0.
    QTest::addColumn<int>("dropAction");
    // dropAction starts at 0 (ask) in every row.
    QTest::newRow("Enter on default Cancel") << true << 2 << false << "enter" << 2 << 0;
    QTest::newRow("Merge, not ticked") << true << 2 << false << "click0" << 0 << 0;
    QTest::newRow("ticked Merge stores merge") << true << 2 << true << "click0" << 0 << 1;
    QTest::newRow("ticked Replace stores replace") << true << 2 << true << "click1" << 1 << 2;
    QTest::newRow("ticked Cancel stores nothing") << true << 2 << true << "click2" << 2 << 0;
    QTest::newRow("ticked Esc stores nothing") << true << 2 << true << "escape" << 2 << 0;
    QTest::newRow("Enter on default Merge") << true << 0 << false << "enter" << 0 << 0;
    // Without the check box the default is Replace, so Enter gives 1 and still stores nothing.
    QTest::newRow("hidden box: Enter is Replace") << false << 1 << false << "enter" << 1 << 0;
    // The box is ticked although it is hidden; a tick the user cannot see must not store a choice.
    QTest::newRow("hidden box ticked stores nothing") << false << 1 << true << "click0" << 0 << 0;
    QTest::newRow("Alt+R") << true << 2 << false << "altR" << 1 << 0;
}

void TestOwnBoxes::existingDataBox()
{
    QFETCH(bool, showCheck);
    QFETCH(int, defaultButton);
    QFETCH(bool, tick);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(int, dropAction);
    QString seenName;
    whenModal([&](QDialog *box) {
        seenName = box->objectName();
        // Set directly and not by a click, so that the rows with a hidden check box can tick it as
        // well.
        box->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(tick);
        if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("altR"))
            QTest::keyClick(box->windowHandle(), Qt::Key_R, Qt::AltModifier);
        else
            box->findChild<QPushButton *>(QStringLiteral("Command1_") + action.right(1))->click();
    });
    QCOMPARE(buttonOf(AskMergeOrReplace(QStringLiteral("Pasting into 3/15/2004"),
                                        QStringLiteral("There is data (Notes) in the date you "
                                                       "are copying to.  Please select how to "
                                                       "move data to this new date."),
                                        showCheck, defaultButton)),
             answer);
    QCOMPARE(seenName, QStringLiteral("frmDrop"));
    // Read straight after the call: the choice has to be stored by the time the answer is
    // returned.
    QCOMPARE(AppSettings().actions.existingDataChoice, dropAction);
}

void TestOwnBoxes::existingDataLooks()
{
    // Copies of what the box showed, since its widgets can only be looked at while the call is
    // blocked.
    struct Seen
    {
        QString title;
        bool checkVisible = false;
        QString checkText;
        bool bold = false;
        QString focus;
        QStringList captions;
        QSize size;
        bool textFits = false;
    };
    auto look = [](bool showCheck, int defaultButton, bool bold, const QString &caption,
                   const QString &text) {
        Seen seen;
        whenModal([&](QDialog *box) {
            seen.title = box->windowTitle();
            auto *check = box->findChild<QCheckBox *>(QStringLiteral("Check1"));
            // A child counts as visible only while its window is shown, so this has to be read
            // before reject.
            seen.checkVisible = check->isVisible();
            seen.checkText = check->text();
            auto *label = box->findChild<QLabel *>(QStringLiteral("Label1"));
            seen.bold = label->font().bold();
            // Asks how high the wrapped text would be at the label's present width; if that is
            // more than the label's height, the text is cut off.
            seen.textFits = label->heightForWidth(label->width()) <= label->height();
            // With no focus widget the name stays empty and the comparison with the default button
            // fails.
            if (QWidget *f = box->focusWidget())
                seen.focus = f->objectName();
            for (int i = 0; i < 3; ++i)
                seen.captions
                    << box->findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(i))->text();
            seen.size = box->size();
            box->reject();
        });
        // The last argument asks for plain text, the reverse of bold: look with bold true passes
        // false and expects a bold label.
        AskMergeOrReplace(caption, text, showCheck, defaultButton, !bold);
        return seen;
    };
    const QString longText = QStringLiteral(
        "You are dropping a text file into a date with existing notes.  Do you want to replace "
        "the existing notes or merge the new data into them?");
    Seen a = look(true, 2, true, QString(), QStringLiteral("There is data."));
    // The empty caption passed above is replaced by this standard title.
    QCOMPARE(a.title, QStringLiteral("Existing Data"));
    QVERIFY(a.checkVisible);
    QCOMPARE(a.checkText, QStringLiteral("Stop Bugging Me!"));
    QVERIFY(a.bold);
    // The focus starts on the default button, here index 2, which is Cancel.
    QCOMPARE(a.focus, QStringLiteral("Command1_2"));
    QCOMPARE(a.captions, (QStringList{QStringLiteral("&Merge"), QStringLiteral("&Replace"),
                                      QStringLiteral("&Cancel")}));
    // Both divisions are exact: 254 by 111 pixels for a short text.
    QCOMPARE(a.size, QSize(3810 / 15, 1665 / 15));

    Seen b = look(false, 1, false, QStringLiteral("Add text to calendar"), longText);
    QCOMPARE(b.title, QStringLiteral("Add text to calendar"));
    QVERIFY(!b.checkVisible);
    QVERIFY(!b.bold);
    QCOMPARE(b.focus, QStringLiteral("Command1_1"));
    QVERIFY(b.textFits);
    // Only the width is held to 254 for the long text; for the height it is enough that the text
    // fits.
    QCOMPARE(b.size.width(), 3810 / 15);
}

void TestOwnBoxes::scriptedAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dropAction");
    QTest::newRow("merge ticked") << 0 << true << 0 << 1;
    QTest::newRow("replace ticked") << 1 << true << 1 << 2;
    QTest::newRow("cancel ticked") << 2 << true << 2 << 0;
    // 7 names no button. It must end as cancel, and so the tick stores nothing either.
    QTest::newRow("out of range reads as cancel") << 7 << true << 2 << 0;
}

void TestOwnBoxes::scriptedAnswers()
{
    // The boxes go through the Prompter, so other windows' tests can answer them.
    QFETCH(int, button);
    QFETCH(bool, checked);
    QFETCH(int, answer);
    QFETCH(int, dropAction);
    test::ScriptedPrompter p;
    // The answer is given before the question is asked. No box opens here, so whenModal is not
    // needed.
    p.answer(button, checked);
    QCOMPARE(buttonOf(AskMergeOrReplace(QString(), QStringLiteral("t"), true, 2)), answer);
    QCOMPARE(AppSettings().actions.existingDataChoice, dropAction);
    QCOMPARE(p.asked.size(), 1);
    // Refers into the list of requests, so use it only before the next question, as a growing list
    // may move its elements.
    const PromptRequest &r = p.asked.first();
    QCOMPARE(r.kind, PromptKind::OwnExistingData);
    QCOMPARE(r.title, QStringLiteral("Existing Data"));
    QCOMPARE(r.defaultButton, 2);
    QCOMPARE(r.escapeButton, 2);
    QCOMPARE(r.checkBoxText, QStringLiteral("Stop Bugging Me!"));

    // Button 0 is Yes and 1 is No, in the order of the real box's buttons.
    p.answer(0);
    QVERIFY(AskYesNo(QStringLiteral("Print"), QStringLiteral("Print Notes?")));
    QCOMPARE(p.asked.last().kind, PromptKind::OwnYesNo);
    QCOMPARE(p.asked.last().text, QStringLiteral("Print Notes?"));
    // No default was passed, so this also pins Yes as the button that Enter takes.
    QCOMPARE(p.asked.last().defaultButton, 0);
    p.answer(1);
    QVERIFY(!AskYesNo(QStringLiteral("Print"), QStringLiteral("Print Notes?")));
}

TELLARO_GUI_TEST_MAIN(TestOwnBoxes)
#include "tst_ownboxes.moc"
