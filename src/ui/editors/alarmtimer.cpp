#include "ui/editors/alarmtimer.h"

#include "core/settings/sessionstate.h"
#include "core/calendar/alarmcheck.h"
#include "ui/editors/alarmalertwindow.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

namespace tellaro {

Q_LOGGING_CATEGORY(lcAlarmTimer, "tellaro.editors.alarmtimer")

namespace {

// The locale's long time format without the time zone.
QString clockText(const QTime &time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

AlarmTimer::AlarmTimer(CalendarStore *store, QWidget *calendarWindow)
    : QObject(calendarWindow)
    , m_store(store)
    , m_window(calendarWindow)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("AlarmTimer"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &AlarmTimer::tick);
    const QDateTime now = Clock::instance()->now();
    // A quarter that began in the last two seconds is still due at start.
    m_mark = WallClock(now).addSecs(-2);
    m_lastDate = now.date();
    m_timer->start();
}

AlarmTimer::~AlarmTimer() = default;

void AlarmTimer::tick()
{
    if (m_busy)
        return;
    const QDateTime now = Clock::instance()->now();
    const bool minimised = m_window && m_window->isMinimized();
    if (!minimised) {
        if (AppSettings().UseStatusBar) {
            const QString text = clockText(now.time());
            if (text != m_lastText) {
                m_lastText = text;
                Q_EMIT clockTextChanged(text);
            }
        }
        if (now.date() != m_lastDate) {
            m_lastDate = now.date();
            Q_EMIT midnightPassed(now.date());
        }
    }
    checkQuarters(WallClock(now));
    Q_EMIT tickFinished();
}

void AlarmTimer::checkQuarters(const QDateTime &wallNow)
{
    const QList<AlarmQuarter> quarters = QuartersPassed(m_mark, wallNow);
    m_mark = NextCheckMark(m_mark, wallNow);
    if (quarters.isEmpty())
        return;

    const QString dataDir = m_store ? m_store->dataDir() : sessionState().dataDir;
    if (dataDir.isEmpty())
        return;
    QPointer<AlarmTimer> self(this);
    const bool wasActive = m_timer->isActive();
    m_timer->stop();
    m_busy = true;

    // Each month file is read once per check, and again after a dialog changed it.
    QHash<int, ScheduleMonth> months;
    auto monthOf = [&](const QDate &d) -> const ScheduleMonth & {
        const int key = d.year() * 100 + d.month();
        auto it = months.find(key);
        if (it == months.end()) {
            ScheduleMonth m;
            FileError error;
            if (!LoadScheduleMonth(dataDir, d.month(), d.year(), &m, &error))
                qCWarning(lcAlarmTimer).noquote() << "alarm month not read:" << error.text();
            it = months.insert(key, m);
        }
        return it.value();
    };
    auto lookup = [&](const QDate &d, int hour, int slot) {
        const ScheduleSlot s = monthOf(d).slot(d.day(), hour, slot);
        return AlarmFields{s.alarm, s.message};
    };

    for (const AlarmQuarter &q : quarters) {
        const AlarmFields fields = lookup(q.rowDate, q.hour, q.slot);
        if (!AlarmIsOn(fields.state))
            continue;
        qCInfo(lcAlarmTimer).noquote()
            << "alarm due" << q.rowDate.toString(Qt::ISODate) << q.hour << q.slot;
        QPointer<AlarmAlertWindow> dialog =
            new AlarmAlertWindow(m_store, monthOf(q.rowDate), DueAlarm{q, fields}, m_window);
        Q_EMIT alarmShowing(dialog);
        if (!self)
            return;
        if (dialog)
            dialog->exec();
        delete dialog;
        if (!self)
            return;
        months.remove(q.rowDate.year() * 100 + q.rowDate.month());
    }

    m_busy = false;
    if (wasActive)
        m_timer->start();
}

} // namespace tellaro
