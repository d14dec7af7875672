/*
 * Checks when the drag-and-drop options reach AppSettings() and what each way of closing leaves
 * there. Most controls store their value with the change itself; the size box waits until it loses
 * the focus and refuses text that is not a number. Cancel restores the values from before the
 * dialog, while OK and the close box keep the new ones. The last case follows the help texts into
 * a label registered as the status pane.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/settings/settings.h"
#include "ui/dialogs/dropoptionsdialog.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tellaro;

// The drag-and-drop options: values shown, written at once, the size box's
// check, and what OK, Cancel and the close box keep.
class TestDropOptionsDialog : public QObject
{
    Q_OBJECT

private:
    // Finds a control by object name and type; a missing one ends the run, so the result is used
    // without a null check.
    template <typename T> T *child(QWidget *dlg, const char *name)
    {
        T *w = dlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

private Q_SLOTS:
    // Runs before each case and is also called by hand between two passes of a loop. The size
    // limit is kept as text, not as a number.
    void init()
    {
        AppSettings() = Settings();
        Settings &s = AppSettings();
        s.actions.dropTextExtensions = "txt,log";
        s.actions.dropNotePerParagraph = true;
        s.actions.dropWarnSizeK = "100";
    }

    void showsAndWritesAtOnceCancelRestores()
    {
        test::ScriptedPrompter prompter;
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        DropOptionsDialog dlg(&owner);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.objectName(), QStringLiteral("frmDDConf"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Drag Drop options"));
        auto *ext = child<QLineEdit>(&dlg, "txtExt");
        QCOMPARE(ext->text(), QStringLiteral("txt,log"));
        QVERIFY(child<QCheckBox>(&dlg, "chkDropNN")->isChecked());
        QVERIFY(!child<QCheckBox>(&dlg, "chkDropDateInf")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dlg, "chkDropURL")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dlg, "chkDDSizeWarn")->isChecked());

        // With the old text selected, typing replaces "txt,log" instead of adding to it.
        ext->selectAll();
        QTest::keyClicks(ext, "md");
        QCOMPARE(AppSettings().actions.dropTextExtensions, QStringLiteral("md"));
        QTest::mouseClick(child<QCheckBox>(&dlg, "chkDDSizeWarn"), Qt::LeftButton);
        QVERIFY(AppSettings().actions.dropSizeWarning);
        child<QCheckBox>(&dlg, "chkDropNN")->click();
        QVERIFY(!AppSettings().actions.dropNotePerParagraph);

        // The size box: a number is taken when it loses the focus, anything
        // else is refused and the setting shown again.
        auto *size = child<QLineEdit>(&dlg, "Text1");
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, "250");
        // Typing alone stores nothing: the old 100 stands until the focus moves on.
        QCOMPARE(AppSettings().actions.dropWarnSizeK, QStringLiteral("100"));
        ext->setFocus();
        QTRY_COMPARE(AppSettings().actions.dropWarnSizeK, QStringLiteral("250"));
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, "lots");
        ext->setFocus();
        QTRY_COMPARE(prompter.texts(), QStringList{"Please enter a numeric value"});
        // The refused text gives way to the last accepted value, 250, not to the 100 the dialog
        // opened with.
        QCOMPARE(size->text(), QStringLiteral("250"));
        QCOMPARE(AppSettings().actions.dropWarnSizeK, QStringLiteral("250"));

        QTest::mouseClick(child<QPushButton>(&dlg, "Command1_1"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        const Settings &s = AppSettings();
        QCOMPARE(s.actions.dropTextExtensions, QStringLiteral("txt,log"));
        QVERIFY(s.actions.dropNotePerParagraph);
        QVERIFY(!s.actions.dropSizeWarning);
        // 250 had been accepted, yet Cancel goes back to the value from before the dialog.
        QCOMPARE(s.actions.dropWarnSizeK, QStringLiteral("100"));
    }

    void okAndTheCloseBoxKeepTheValues()
    {
        // Both ways out run in one case. QtTest calls init() once per case, so the second pass has
        // to reset the settings itself, or it would find the values of the first.
        for (bool viaOk : {true, false}) {
            init();
            DropOptionsDialog dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            child<QLineEdit>(&dlg, "txtExt")->setText("org");
            child<QCheckBox>(&dlg, "chkDDSizeWarn")->click();
            if (viaOk)
                QTest::mouseClick(child<QPushButton>(&dlg, "Command1_0"), Qt::LeftButton);
            else
                dlg.close();
            QVERIFY(!dlg.isVisible());
            QCOMPARE(AppSettings().actions.dropTextExtensions, QStringLiteral("org"));
            QVERIFY(AppSettings().actions.dropSizeWarning);
        }
    }

    void helpTextsInTheStatusBar()
    {
        QLabel pane;
        // The registration is global and the label is a local, so it is withdrawn at the end of
        // the case.
        RegisterStatusTextLabel(&pane);
        DropOptionsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QEvent enter(QEvent::Enter);
        // The event is sent directly, so the result does not depend on where the mouse pointer is.
        QCoreApplication::sendEvent(child<QLabel>(&dlg, "Label2"), &enter);
        QCOMPARE(pane.text(), QStringLiteral("Display a prompt if the file being dropped is "
                                             "larger than entered here."));
        // Focus events arrive only in an active window, and the help text of a line edit follows
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Takes the focus elsewhere first, so that the step to txtExt is a real change of focus.
        child<QLineEdit>(&dlg, "Text1")->setFocus();
        child<QLineEdit>(&dlg, "txtExt")->setFocus();
        QTRY_COMPARE(pane.text(), QStringLiteral("File types (extensions) to be accepted as "
                                                 "dropped files and parsed as text."));
        // A point near the dialog's corner, away from the fields; moving there empties the pane.
        QTest::mouseMove(&dlg, QPoint(2, 2));
        QTRY_COMPARE(pane.text(), QString());
        RegisterStatusTextLabel(nullptr);
    }
};

TELLARO_GUI_TEST_MAIN(TestDropOptionsDialog)
#include "tst_dropoptionsdialog.moc"
