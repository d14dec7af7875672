#include "ui/editors/alarmalerts.h"

#include "core/calendar/alarmservice.h"
#include "core/settings/settings.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/widgets/sounds.h"

#include <QWidget>

namespace tellaro {

namespace {
constexpr int CascadeStep = 24; // pixels between windows that wait together
} // namespace

AlarmAlerts::AlarmAlerts(AlarmService *alarms, QWidget *calendarWindow)
    : QObject(calendarWindow)
    , m_alarms(alarms)
    , m_window(calendarWindow)
{
    setObjectName(QStringLiteral("AlarmAlerts"));
}

AlarmAlerts::~AlarmAlerts() = default;

QList<AlarmAlertWindow *> AlarmAlerts::openWindows() const
{
    QList<AlarmAlertWindow *> out;
    for (const QPointer<AlarmAlertWindow> &w : m_open)
        if (w)
            out << w;
    return out;
}

void AlarmAlerts::show(const DueAlarm &alarm)
{
    auto *window = new AlarmAlertWindow(m_alarms, alarm, m_window);
    const int waiting = int(openWindows().size());
    if (waiting > 0)
        window->move(window->pos() + QPoint(CascadeStep, CascadeStep) * waiting);
    // The newest alarm is the one heard: a sound still looping for an
    // older one would not let its sound start.
    if (waiting > 0)
        PlaySound(Sound::Stop);
    m_open << window;
    connect(window, &QDialog::finished, this, [this, window] { answered(window); });
    window->show();
    Q_EMIT alertShown(window);
}

void AlarmAlerts::answered(AlarmAlertWindow *window)
{
    m_open.removeAll(window);
    m_open.removeAll(nullptr);
    window->deleteLater();
    // Answering one stopped the sound; a looping alarm still waiting goes on.
    if (!m_open.isEmpty() && AppSettings().sound.loopAlarm)
        m_open.last()->playSound();
}

} // namespace tellaro
