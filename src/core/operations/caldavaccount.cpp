/*
 * Keeps the CalDAV account of a data directory in a JSON file, with the password passed through
 * the stored-password functions. SetUpSync checks the address, tries the server, creates the
 * calendar if it is absent, and writes the file only when all of that worked. LoadSyncAccount
 * reads the account back, and ForgetSyncAccount drops the stored password but leaves the file in
 * place. All three use the same slot name for the password.
 */
#include "core/operations/caldavhttp_p.h"
#include "core/operations/caldavsync.h"

#include "core/settings/storedpassword.h"
#include "core/store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tellaro {

namespace {

// Built from the absolute path, so each data directory has its own slot and a relative path leads
// to the same one. Saving, loading and forgetting must all use it; a directory that moves gets a
// different slot.
QString passwordSlot(const QString &dataDir)
{
    return QStringLiteral("caldav:") + QDir(dataDir).absolutePath();
}

QString accountPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(SyncAccountFileName());
}

} // namespace

QString SyncAccountFileName()
{
    return QStringLiteral("caldav-account.json");
}

QString SyncStateFileName()
{
    return QStringLiteral("caldav-state.json");
}

// Negative settings count as 0, which makes that end today. addMonths keeps to the length of the
// month: one month back from 31 March 2026 is 28 February 2026. Both pointers must be valid.
void SyncRange(const Settings &settings, const QDate &today, QDate *from, QDate *to)
{
    *from = today.addMonths(-qMax(0, int(settings.exchange.syncMonthsBack)));
    *to = today.addMonths(qMax(0, int(settings.exchange.syncMonthsAhead)));
}

bool LoadSyncAccount(const QString &dataDir, SyncAccount *account, FileError *error)
{
    QFile f(accountPath(dataDir));
    // No account is not an error: the result is false but error stays untouched, which lets a
    // caller tell the two apart.
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(f, QStringLiteral("Cannot read")));
    // Text that is not a JSON object gives an empty object here, so a damaged file ends in the
    // BadFormat error for the missing address below.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    account->url = o.value(QStringLiteral("url")).toString();
    account->user = o.value(QStringLiteral("user")).toString();
    account->certificate = o.value(QStringLiteral("certificate")).toString();
    account->allowPlain = o.value(QStringLiteral("allowPlain")).toBool();
    if (account->url.isEmpty())
        return Fail(error, FileError::make(FileError::BadFormat, QStringLiteral("Cannot read"),
                                           f.fileName(), QStringLiteral("no server address")));
    const QString slot = passwordSlot(dataDir);
    account->password = PasswordFromStored(o.value(QStringLiteral("password")).toString(), slot);
    // The problem is asked for after the read and for the same slot. On failure the other fields
    // of account are already filled in.
    const QString problem = PasswordReadProblem(slot);
    if (!problem.isEmpty())
        return Fail(error, FileError::make(FileError::Failed, QStringLiteral("Cannot read"),
                                           QStringLiteral("the CalDAV password"), problem));
    return true;
}

// Nothing is stored before the server has answered as expected, so a failed attempt leaves an
// earlier account file as it was.
bool SetUpSync(const QString &dataDir, const SyncAccount &account, const OperationControl &control,
               FileError *error)
{
    QUrl url(account.url, QUrl::StrictMode);
    // A collection address ends in a slash: "/cal" becomes "/cal/", an empty path "/". The changed
    // form is the one saved.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    // Comes before the first request, so an address that is refused never gets the password.
    if (const QString refusal = RefuseCalDavUrl(url, account.allowPlain); !refusal.isEmpty())
        return Fail(error, FileError::make(FileError::Failed, QString(), QString(), refusal));
    // Checked here so that the error names the certificate file instead of appearing as a failed
    // connection.
    if (!account.certificate.isEmpty() && !QFileInfo(account.certificate).isReadable())
        return Fail(error, FileError::make(FileError::NotFound, QStringLiteral("Cannot read"),
                                           account.certificate));
    CalDavServer server;
    server.collection = url;
    server.user = account.user;
    server.password = account.password;
    server.trustedCertificate = account.certificate;
    server.allowPlain = account.allowPlain;
    CalDavHttp http(server, control);
    HttpReply reply;
    control.report(QStringLiteral("Connecting to ") + url.host(), 0, 2);
    const QByteArray propfind = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/>"
                                "</d:prop></d:propfind>";
    // Depth 0 asks about the collection itself and not its contents. 404 is accepted besides 207
    // because a missing collection is then created, not reported as an error.
    if (!http.request("PROPFIND", {}, {{"Depth", "0"}, {"Content-Type", "application/xml"}},
                      propfind, {207, 404}, &reply, error))
        return false;
    if (reply.status == 404) {
        control.report(QStringLiteral("Creating the calendar on ") + url.host(), 1, 2);
        const QByteArray make = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<c:mkcalendar xmlns:d=\"DAV:\" "
                                "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
                                "<d:displayname>Tellaro</d:displayname></d:prop></d:set>"
                                "</c:mkcalendar>";
        // Only 201 counts as created; with any other status the setup fails and no account is
        // saved.
        if (!http.request("MKCALENDAR", {}, {{"Content-Type", "application/xml"}}, make, {201},
                          &reply, error))
            return false;
    } else if (!reply.body.contains("calendar")) {
        return Fail(error, FileError::make(
                               FileError::Failed, QStringLiteral("Cannot use the"),
                               QStringLiteral("CalDAV server ") + url.host(),
                               QStringLiteral("%1 is not a calendar collection").arg(url.path())));
    }
    QString stored;
    if (!PasswordToStored(account.password, &stored, error, passwordSlot(dataDir)))
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("url"), url.toString());
    o.insert(QStringLiteral("user"), account.user);
    o.insert(QStringLiteral("password"), stored);
    // Saved as an absolute path, so a later run from another working directory finds the same
    // file. An empty value stays empty, as absoluteFilePath would turn it into a directory.
    o.insert(QStringLiteral("certificate"),
             account.certificate.isEmpty() ? QString()
                                           : QFileInfo(account.certificate).absoluteFilePath());
    o.insert(QStringLiteral("allowPlain"), account.allowPlain);
    return WriteDataFileBytes(accountPath(dataDir), QJsonDocument(o).toJson(), error);
}

// Having no account file counts as success. The password value in the file is needed to forget the
// password, so this has to run while the file still exists.
bool ForgetSyncAccount(const QString &dataDir, FileError *error)
{
    QFile f(accountPath(dataDir));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(f, QStringLiteral("Cannot read")));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    return ForgetStoredPassword(o.value(QStringLiteral("password")).toString(),
                                passwordSlot(dataDir), error);
}

} // namespace tellaro
