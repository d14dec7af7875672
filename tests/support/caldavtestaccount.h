#pragma once

#include "core/operations/caldavsync.h"

#include <QUuid>

namespace tellaro::test {

// An account on the test CalDAV server (scripts/services.sh) with a
// collection of its own, named prefix plus a random part.
inline SyncAccount CalDavTestAccount(const QByteArray &base, const QString &prefix)
{
    SyncAccount account;
    account.url = QString::fromLatin1(base) + QStringLiteral("/tellaro/") + prefix +
                  QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('/');
    account.user = QStringLiteral("tellaro");
    account.password = QString::fromLatin1(qgetenv("TELLARO_TEST_CALDAV_PASSWORD"));
    if (account.password.isEmpty())
        account.password = QStringLiteral("caldav-test");
    return account;
}

} // namespace tellaro::test
