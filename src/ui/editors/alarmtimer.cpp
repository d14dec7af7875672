/*
 * Drives the calendar window's clock from one repeating timer: a tick reads the time once and uses
 * that same value for the clock text, the day change and the alarm check.
 */
#include "ui/editors/alarmtimer.h"

#include "core/calendar/alarmservice.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"

#include <QLocale>
#include <QTimer>
#include <QWidget>

namespace tellaro {

namespace {

// The locale's long time format without the time zone.
QString clockText(const QTime &time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // In Qt's time formats "t" is the time zone. Taking it out leaves a space behind, hence the
    // trim: "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

AlarmTimer::AlarmTimer(AlarmService *alarms, QWidget *calendarWindow)
    : QObject(calendarWindow)
    , m_alarms(alarms)
    , m_window(calendarWindow)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("AlarmTimer"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &AlarmTimer::tick);
    m_lastDate = Clock::instance()->today();
    m_timer->start();
}

AlarmTimer::~AlarmTimer() = default;

void AlarmTimer::tick()
{
    const QDateTime now = Clock::instance()->now();
    const bool minimised = m_window && m_window->isMinimized();
    if (!minimised) {
        if (AppSettings().interface.showStatusBar) {
            const QString text = clockText(now.time());
            if (text != m_lastText) {
                m_lastText = text;
                Q_EMIT clockTextChanged(text);
            }
        }
        // m_lastDate is left alone while minimised, so the first tick after restoring reports the
        // new day, once even if several have passed.
        if (now.date() != m_lastDate) {
            m_lastDate = now.date();
            Q_EMIT midnightPassed(now.date());
        }
    }
    if (m_alarms)
        m_alarms->checkUpTo(now);
    Q_EMIT tickFinished();
}

} // namespace tellaro
