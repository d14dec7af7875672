// The print commands reached as a user reaches them: from the calendar
// window's File menu and keys on the X display, wired by the application
// object. No print service answers here: the system's print dialog offers its
// PDF file alone.
#include "calendartest.h"
#include "printdialoganswer.h"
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
#include "core/platform/exportdirectory.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

class TestPrintMenu : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pageSetupFromTheFileMenu();
    void marginsShowTheirUnitAndRefuseNoRoom();
    void setupWithoutAPrinterSaysSo();
    void ctrlPOffersThePrintDialogInTheDocuments();
    void previewThenPrint();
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
    AppSettings().sound.interfaceSounds = false;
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

namespace {
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Runs check on the Page Setup dialog opened from the File menu, then cancels it.
template <typename Check>
void inPageSetup(QObject *context, tellaro::CalendarWindow *cal, Check check)
{
    bool ran = false;
    QTimer::singleShot(0, context, [&] {
        QWidget *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->objectName() == QLatin1String("frmPageSetup");
        });
        if (!dialog)
            return;
        ran = true;
        check(dialog);
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>("Command1_1")->click(); // Cancel
    });
    cal->actions()->action("mnuFPrnSet")->trigger();
    QVERIFY(ran);
}
} // namespace

void TestPrintMenu::marginsShowTheirUnitAndRefuseNoRoom()
{
    AppSettings().printer.marginLeft = AppSettings().printer.marginRight = 0.25;
    inPageSetup(this, m_cal, [](QWidget *d) {
        auto *left = d->findChild<QLineEdit *>("txtMarg_0");
        auto *right = d->findChild<QLineEdit *>("txtMarg_1");
        auto *problem = d->findChild<QLabel *>("lblMarginProblem");
        auto *ok = d->findChild<QPushButton *>("Command1_0");
        auto *print = d->findChild<QPushButton *>("Command1_3");
        QCOMPARE(d->findChild<QLabel *>("lblMargUnit_0")->text(), QStringLiteral("in"));
        QVERIFY(d->findChild<QLabel *>("lblMargUnit_0")->isVisible());
        QVERIFY(!problem->isVisible());
        // Letters and signs do not go in at all.
        left->selectAll();
        QTest::keyClicks(left, "-x1");
        QCOMPARE(left->text(), QStringLiteral("1"));
        QCOMPARE(AppSettings().printer.marginLeft, 1.0);
        // Left and right that meet across the page: named as typed, refused.
        right->selectAll();
        QTest::keyClicks(right, "20");
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains("left and right margins add up to 21 in"),
                 qPrintable(problem->text()));
        QVERIFY(!ok->isEnabled() && !print->isEnabled());
        QCOMPARE(AppSettings().printer.marginRight, 2.0);     // the last that fit (typed on the way) stays
        QTest::keyClick(right, Qt::Key_Backspace); // 2 in fits again
        QVERIFY(!problem->isVisible());
        QVERIFY(ok->isEnabled() && print->isEnabled());
        QCOMPARE(AppSettings().printer.marginRight, 2.0);
    });
    AppSettings().printer.marginLeft = AppSettings().printer.marginRight = 0.25;
}

void TestPrintMenu::setupWithoutAPrinterSaysSo()
{
    // No printer to set up: Setup says where printouts go instead of
    // opening a second page setup.
    m_prompter.clear();
    inPageSetup(this, m_cal, [](QWidget *d) {
        d->findChild<QPushButton *>("Command1_2")->click(); // Setup
    });
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY2(m_prompter.texts().first().startsWith("No printer is installed"),
             qPrintable(m_prompter.texts().first()));
    m_prompter.clear();
}

void TestPrintMenu::ctrlPOffersThePrintDialogInTheDocuments()
{
    m_cal->store().setNoteEntry(3, 15, "Printed from the menu");
    QVERIFY(QDir().mkpath(QDir::homePath() + "/Documents"));
    QCOMPARE(ExistingDocumentsDirectory(), QDir::homePath() + "/Documents");
    QVERIFY(!ExistingDocumentsDirectory().startsWith(dataDir()));
    QAction *print = m_cal->actions()->action("mnuFPrn");
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Cancel prints nothing.
    test::PrintDialogAnswer cancel;
    cancel.cancel = true;
    test::AnswerPrintDialog(&cancel);
    m_cal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_cal));
    QTest::keyClick(m_cal, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(cancel.seen);
    QCOMPARE(cancel.title, QStringLiteral("Print Calendar"));
    QCOMPARE(cancel.printers, QStringList{"Print to File (PDF)"});
    QCOMPARE(QFileInfo(cancel.offeredFile).absolutePath(), ExistingDocumentsDirectory());
    QVERIFY2(cancel.offeredFile.endsWith(" 2004-03.pdf"), qPrintable(cancel.offeredFile));

    // Outside every calendar's folder: a printout there is refused.
    QTemporaryDir out;
    test::PrintDialogAnswer answer;
    answer.pdf = out.filePath("menu.pdf");
    test::AnswerPrintDialog(&answer);
    m_cal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_cal));
    QTest::keyClick(m_cal, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo(answer.pdf).size() > 0);
    const QString text = pdfText(answer.pdf);
    QVERIFY2(text.contains("March 2004") && text.contains("Printed from the menu"),
             qPrintable(text));
    QVERIFY(m_prompter.texts().isEmpty());

    // Into the calendar's own folder: refused with a reason, no file.
    m_prompter.clear();
    test::PrintDialogAnswer inData;
    inData.pdf = dataDir() + "inside.pdf";
    test::AnswerPrintDialog(&inData);
    print->trigger();
    QVERIFY(inData.seen);
    QVERIFY(!QFile::exists(inData.pdf));
    QCOMPARE(m_prompter.texts().size(), 1);
}

void TestPrintMenu::previewThenPrint()
{
    // The preview shows the shown month's page; its Print writes it.
    QTemporaryDir out;
    test::PrintDialogAnswer answer;
    answer.pdf = out.filePath("preview.pdf");
    answer.preview = true;
    test::AnswerPrintDialog(&answer);
    m_cal->actions()->action("mnuFPrn")->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(answer.previewPages, 1);
    QTRY_VERIFY(QFileInfo(answer.pdf).size() > 0);
    QVERIFY2(pdfText(answer.pdf).contains("March 2004"), qPrintable(pdfText(answer.pdf)));
}

TELLARO_GUI_TEST_MAIN(TestPrintMenu)
#include "tst_printmenu.moc"
