// The tip of the day greets a start of the program, not every calendar switch:
// the tip shows at start-up, and after File > Calendars opens another
// calendar (and the first one again) it stays away, with useTips still set.
#include "app/application.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/newcalendardialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;

class TestTipSwitch : public QObject
{
    Q_OBJECT

    QWidget *tip() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmTT") && w->isVisible())
                return w;
        }
        return nullptr;
    }

private Q_SLOTS:
    void aSwitchShowsNoTip()
    {
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        prompter.questionsOnly = true;
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
                  QStringLiteral("Tellaro"))
            .setValue(QStringLiteral("Interface/useTips"), QStringLiteral("True"));
        Application app({});
        QVERIFY(app.start());
        QTRY_VERIFY(app.calendarWindow() && app.calendarWindow()->firstActivationDone());
        QTRY_VERIFY(tip());
        QVERIFY(AppSettings().interface.showTips);
        tip()->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        QTRY_VERIFY(!tip());

        // File > Calendars > New: a calendar of its own opens in a new window.
        QSignalSpy reopened(&app, &Application::calendarOpened);
        app.calendarWindow()->findChild<QAction *>(QStringLiteral("mnuFCal_New"))->trigger();
        auto *dialog = app.calendarWindow()->findChild<NewCalendarDialog *>();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->setText(QStringLiteral("work"));
        dialog->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
        QVERIFY(reopened.wait(5000));
        QTRY_VERIFY(app.calendarWindow() && app.calendarWindow()->firstActivationDone());
        QTest::qWait(300);
        QVERIFY(AppSettings().interface.showTips);
        QVERIFY(!tip());

        // And back to the default calendar.
        app.calendarWindow()->findChild<QAction *>(QStringLiteral("mnuFCal_Def"))->trigger();
        QVERIFY(reopened.wait(5000));
        QTRY_VERIFY(app.calendarWindow() && app.calendarWindow()->firstActivationDone());
        QTest::qWait(300);
        QVERIFY(!tip());
        Clock::setInstance(nullptr);
    }
};

TELLARO_GUI_TEST_MAIN(TestTipSwitch)
#include "tst_tipswitch.moc"
