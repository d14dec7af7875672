/*
 * Turns a FileError into a sentence for the user and shows it. ReportError gets its text from
 * ErrorReportText, which puts the title in front of the wording kindText picks for the error's
 * kind, and hands it to the log and then to the message box.
 */
#include "core/platform/errorreport.h"

#include "core/platform/commonlog.h"
#include "core/platform/prompter.h"

#include <QCoreApplication>

namespace tellaro {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("ErrorReport", text);
}

QString kindText(const FileError &error)
{
    switch (error.kind) {
    case FileError::OutOfMemory:
        return tr("Out of memory.");
    case FileError::BadFileName:
        return tr("Bad file name. Please make sure the file or\ndirectory name doesn't contain "
                  "illegal characters such as \"'+,.:;=[]|");
    case FileError::NotFound:
        return tr("A required file cannot be found.  Please reinstall the program to restore the "
                  "missing file.");
    case FileError::DeviceFailed:
    case FileError::NoDevice:
        return tr("Could not access the selected drive.");
    case FileError::AccessDenied:
    case FileError::PathNotFound:
        return tr("Selected path cannot be found.");
    case FileError::PrinterFailed:
        return tr("Printer Error.  Please make sure your printer is installed, online and has "
                  "paper, then try again");
    case FileError::Failed:
    case FileError::BadFormat:
        break;
    }
    // Reached by the two kinds that break out of the switch: no fixed wording would fit them, so
    // the user sees what, path and reason.
    return error.text();
}
} // namespace

QString ErrorReportText(const QString &title, const FileError &error)
{
    return tr("Error in ") + title + QLatin1String(".  ") + kindText(error);
}

void ReportError(const QString &title, const FileError &error)
{
    const QString text = ErrorReportText(title, error);
    // The fixed wordings drop the path and the system's reason, so the log also takes the error's
    // own text. noquote() keeps Qt from escaping line breaks and quotes.
    qCInfo(lcCommon).noquote() << "error report:" << text << "|" << error.text();
    ShowMessage(text, QCoreApplication::applicationName(), PromptIcon::Warning);
}

} // namespace tellaro
