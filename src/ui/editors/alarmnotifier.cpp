/*
 * Sends a due alarm to the desktop's notifier with the alarm itself as tag, and turns a click on
 * the notification back into a signal carrying that alarm.
 */
#include "ui/editors/alarmnotifier.h"

#include "core/settings/settings.h"
#include "ui/widgets/desktopnotifier.h"

namespace tellaro {

AlarmNotifier::AlarmNotifier(QObject *parent)
    : QObject(parent)
    , m_desktop(new DesktopNotifier(this))
{
    setObjectName(QStringLiteral("AlarmNotifier"));
    m_desktop->setObjectName(QStringLiteral("DesktopNotifier"));
    connect(m_desktop, &DesktopNotifier::actionInvoked, this, [this](const QVariant &tag) {
        // A tag of another type is ignored; value<DueAlarm>() would make a default alarm of it.
        if (tag.metaType() == QMetaType::fromType<DueAlarm>())
            Q_EMIT openScheduleRequested(tag.value<DueAlarm>());
    });
}

AlarmNotifier::~AlarmNotifier() = default;

void AlarmNotifier::notify(const DueAlarm &alarm)
{
    if (!AppSettings().sound.desktopNotification)
        return;
    m_desktop->notify(AlarmNotificationSummary(alarm), AlarmNotificationBody(alarm),
                      tr("Open schedule"), QVariant::fromValue(alarm));
}

} // namespace tellaro
