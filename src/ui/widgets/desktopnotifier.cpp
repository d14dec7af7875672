/*
 * Sends desktop notifications over the session bus and tells the caller when one is clicked. The
 * first notify() asks the service for its capabilities and sends once the answer is in; later
 * calls go straight to send(). The id in the service's reply files the caller's tag in m_tags,
 * where onActionInvoked() looks it up again. Replies arrive through watchers, so the event loop
 * must run for them to be handled.
 */
#include "ui/widgets/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace tellaro {

Q_LOGGING_CATEGORY(lcNotify, "tellaro.notify")

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The slot's uint and QString must match the arguments of the D-Bus signal, or the
    // subscription fails.
    if (bus.isConnected())
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
}

bool DesktopNotifier::isAvailable() const
{
    // A service the bus could start on demand but has not started yet counts as unavailable.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService);
}

void DesktopNotifier::notify(const QString &summary, const QString &body,
                             const QString &actionLabel, const QVariant &tag)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (m_capabilitiesKnown) {
        send(summary, body, actionLabel, tag);
        return;
    }
    // A service that reads markup would take "<" or "&" in the user's text as
    // markup: ask once how it reads the body.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 5000), this);
    // The lambda copies the texts and the tag, as the caller's may be gone when the reply comes.
    // An error leaves m_capabilitiesKnown false, so this notification is dropped and the next one
    // asks again.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [=, this] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            qCInfo(lcNotify) << "no notification shown:" << reply.error().message();
            return;
        }
        m_capabilitiesKnown = true;
        m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        send(summary, body, actionLabel, tag);
    });
}

void DesktopNotifier::send(const QString &summary, const QString &body, const QString &actionLabel,
                           const QVariant &tag)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Actions go as pairs of key and label; "default" is the key for a click on the notification
    // itself.
    const QStringList actions = actionLabel.isEmpty() ? QStringList() : QStringList{QStringLiteral("default"), actionLabel};
    // The Notify call fixes the argument order and the uint and int types: 0 replaces no earlier
    // notification, -1 leaves the display time to the service.
    call << QStringLiteral("Tellaro") << uint(0) << QStringLiteral("com.norvalesoftware.Tellaro") << summary
         << (m_bodyMarkup ? body.toHtmlEscaped() : body)
         << actions << QVariantMap{{QStringLiteral("category"), QStringLiteral("reminder")}} << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, tag] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qCInfo(lcNotify) << "no notification shown:" << reply.error().message();
            return;
        }
        m_tags.insert(reply.value(), tag);
        Q_EMIT sent(tag, reply.value());
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    Q_UNUSED(actionKey);
    // The service may also report ids of other programs' notifications; those are not in m_tags
    // and are ignored.
    const auto it = m_tags.constFind(id);
    if (it != m_tags.constEnd())
        Q_EMIT actionInvoked(it.value());
}

} // namespace tellaro
