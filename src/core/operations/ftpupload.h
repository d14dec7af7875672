#pragma once

#include "core/platform/operationcontrol.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tellaro {

struct Settings;

// Where and how the web calendar is uploaded: the upload settings of the
// active calendar, with the password in the clear (it never leaves memory
// except to the server).
struct UploadSettings
{
    QString server;    // "host" or "host:port" (port 21 when absent)
    QString directory; // remote directory; empty stays in the login directory
    QString user;
    QString password;
    QString proxy; // empty or "None": the system's configured connection
    bool passive = false;
    QString trustedCertificates; // PEM file trusted for the server's TLS besides the system's
    // A server that refuses TLS gets the login in the clear (readable on the
    // way); otherwise nothing is sent after its refusal.
    bool allowPlain = false;
    int timeoutSeconds = 30; // for the connection and for each answer of the server
};

// The upload settings as the calendar holds them.
UploadSettings UploadSettingsFrom(const Settings &settings);

// The end of an upload as the export's completion box reports it.
struct UploadResult
{
    bool succeeded = false;
    QString text;     // "Upload complete" or the error text
    QStringList sent; // files the server confirmed, in order
    QString remark;   // on success, what the user should still know (empty: nothing)
};

// True when fileName goes in ASCII mode (its extension, lower-cased, is one of
// the web and text extensions); other files go in binary mode.
bool IsTextTransferName(const QString &fileName);

// The files of exportDir that an upload sends, in name order: pages, wave
// files and pictures (names ending in ".htm", ".html", ".wav" or ".gif", so
// neither a backup copy nor a temporary file of an interrupted export goes),
// and the pop-up script "nwwnd.js" when it is there, since the pages link to it.
QStringList UploadFileNames(const QString &exportDir);

// Sends the web files of exportDir to the server: logs in, changes to the
// remote directory, sends each file in its transfer type in 100-byte chunks,
// reporting "Upload: ...", "Uploaded: N" and "Uploaded ..." through control.
// The login and the transfers are encrypted (TLS, with a trusted certificate);
// a server that refuses TLS gets neither user name nor password unless
// settings.allowPlain, and once TLS was agreed nothing goes in the clear.
// Each file is stored under a temporary name and renamed when the server
// confirmed it whole; a server that refuses renaming gets the files under
// their own names (said in result.remark). A text file reaches the server
// with the bytes it has here. Stops at the first failure, with a text naming
// its cause and the server's own answer where there is one, or when control
// is cancelled ("User aborted upload"); files already sent stay on the
// server. A file name with control characters is refused. verbose, when
// given, receives the protocol dialogue with the password replaced by
// asterisks.
UploadResult UploadHtmlCalendar(const UploadSettings &settings, const QString &exportDir,
                                const OperationControl &control,
                                const std::function<void(const QString &)> &verbose = {});

} // namespace tellaro
