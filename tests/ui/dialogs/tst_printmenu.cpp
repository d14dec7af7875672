// The print commands reached as a user reaches them: from the calendar
// window's File menu, wired by the application object.
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "app/application.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/widgets/choosers.h"

#include <QTemporaryDir>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

class TestPrintMenu : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pageSetupFromTheFileMenu();
    void filePrintPrintsTheShownMonthToAChosenPdf();
    void cleanupTestCase();

private:
    test::ScriptedPrompter m_prompter;
    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(10, 0))};
};

void TestPrintMenu::initTestCase()
{
    // No print service here: printouts go to PDF files.
    qputenv("CUPS_SERVER", QFile::encodeName(m_data.filePath("no-cups.sock")));
    Clock::setInstance(&m_clock);
    Prompter::setInstance(&m_prompter);
    resetSession();
    AppSettings().ISounds = false;
    openCalendar();
}

void TestPrintMenu::cleanupTestCase()
{
    closeCalendar();
}

void TestPrintMenu::pageSetupFromTheFileMenu()
{
    QMenu *file = m_cal->menuBar()->findChild<QMenu *>("mnuFile");
    QVERIFY(file);
    QAction *setup = m_cal->actions()->action("mnuFPrnSet");
    QVERIFY(setup && setup->isEnabled() && file->actions().contains(setup));
    for (const char *name : {"mnuFPrn", "mnuFPrnMore"})
        QVERIFY2(m_cal->actions()->action(name)->isEnabled(), name);

    QString seen;
    QSize preview;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        seen = dialog->objectName();
        preview = dialog->findChild<QWidget *>("Picture1")->size();
        dialog->findChild<QPushButton *>("Command1_1")->click(); // Cancel
    });
    setup->trigger();
    QCOMPARE(seen, QStringLiteral("frmPageSetup"));
    QCOMPARE(preview, QSize(132, 102));
}

void TestPrintMenu::filePrintPrintsTheShownMonthToAChosenPdf()
{
    m_cal->store().setNoteEntry(3, 15, "Printed from the menu");
    // Outside every calendar's folder: a printout there is refused.
    QTemporaryDir out;
    const QString pdf = out.filePath("menu.pdf");
    SetFileChooserHook([&](const FileChooserRequest &) { return pdf; });
    QAction *print = m_cal->actions()->action("mnuFPrn");
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    print->trigger();
    SetFileChooserHook({});
    QTRY_VERIFY(QFileInfo(pdf).size() > 0);
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished();
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains("March 2004") && text.contains("Printed from the menu"),
             qPrintable(text));
    QVERIFY(m_prompter.texts().isEmpty());
}

TELLARO_GUI_TEST_MAIN(TestPrintMenu)
#include "tst_printmenu.moc"
