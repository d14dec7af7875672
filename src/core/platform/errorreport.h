#pragma once

#include <QFileDevice>
#include <QString>

namespace tellaro {

// Error kinds of the error report, by their fixed numbers. Any other number is
// reported as "Error # n.  " + the caller's description.
enum ErrorKind : int {
    OutOfMemory = 7,
    BadFileName = 52,
    FileNotFound = 53,
    DeviceIOError = 57,
    DeviceUnavailable = 68,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
    PrinterError = 482,
    PrinterInfoUnavailable = 484,
};

// The text of the error report: "Error in " + title + ".  " + the fixed text
// of the error kind, or for an unknown number "Error # " + number + ".  " +
// description.
QString ErrorReportText(const QString &title, int errorNumber, const QString &description = {});

// Shows the error report in a message box with the warning icon and one OK
// button (through the Prompter) and returns; the caller decides what follows.
void ReportError(const QString &title, int errorNumber, const QString &description = {});

// The error kind that matches a failed file operation on path: a missing
// file 53, a missing directory 76, a refused access 75, other input/output
// failures 57, anything else 0.
int ErrorNumberFor(QFileDevice::FileError error, const QString &path);

} // namespace tellaro
