#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

namespace tellaro {

// Sends notifications to the desktop's notification service
// (org.freedesktop.Notifications on the session bus), where they stay in the
// notification centre for a user who was away. Calls never block the window:
// the id of a sent notification arrives with sent(). Without a session bus or
// service nothing is shown and nothing fails.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    // True while a notification service is registered on the session bus.
    bool isAvailable() const;
    // Asks the service to show a notification with a default action named
    // actionLabel (none when empty); `tag`, any value the caller chooses,
    // comes back with sent() and actionInvoked() as it was given.
    void notify(const QString &summary, const QString &body, const QString &actionLabel,
                const QVariant &tag);

Q_SIGNALS:
    void sent(const QVariant &tag, uint id);
    // The user chose the notification's action (clicked it).
    void actionInvoked(const QVariant &tag);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);

private:
    void send(const QString &summary, const QString &body, const QString &actionLabel,
              const QVariant &tag);

    QHash<uint, QVariant> m_tags;
    bool m_capabilitiesKnown = false;
    bool m_bodyMarkup = false; // the service reads the body as markup: text is escaped
};

} // namespace tellaro
