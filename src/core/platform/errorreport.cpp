#include "core/platform/errorreport.h"

#include "core/platform/commonlog.h"
#include "core/platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tellaro {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("ErrorReport", text);
}

QString kindText(int errorNumber, const QString &description)
{
    switch (errorNumber) {
    case OutOfMemory:
        return tr("Out of memory.");
    case BadFileName:
        return tr("Bad file name. Please make sure the file or\ndirectory name doesn't contain "
                  "illegal characters such as \"'+,.:;=[]|");
    case FileNotFound:
        return tr("A required file cannot be found.  Please reinstall the program to restore the "
                  "missing file.");
    case DeviceIOError:
    case DeviceUnavailable:
    case DiskNotReady:
        return tr("Could not access the selected drive.");
    case PathFileAccessError:
    case PathNotFound:
        return tr("Selected path cannot be found.");
    case PrinterError:
    case PrinterInfoUnavailable:
        return tr("Printer Error.  Please make sure your printer is installed, online and has "
                  "paper, then try again");
    default:
        return tr("Error # ") + QString::number(errorNumber) + QLatin1String(".  ") + description;
    }
}
} // namespace

QString ErrorReportText(const QString &title, int errorNumber, const QString &description)
{
    return tr("Error in ") + title + QLatin1String(".  ") + kindText(errorNumber, description);
}

void ReportError(const QString &title, int errorNumber, const QString &description)
{
    const QString text = ErrorReportText(title, errorNumber, description);
    qCInfo(lcCommon).noquote() << "error report:" << text;
    ShowMessage(text, QCoreApplication::applicationName(), PromptIcon::Warning);
}

int ErrorNumberFor(QFileDevice::FileError error, const QString &path)
{
    switch (error) {
    case QFileDevice::NoError:
        return 0;
    case QFileDevice::OpenError: {
        const QFileInfo info(path);
        if (info.exists())
            return PathFileAccessError;
        return info.absoluteDir().exists() ? FileNotFound : PathNotFound;
    }
    case QFileDevice::PermissionsError:
        return PathFileAccessError;
    default:
        return DeviceIOError;
    }
}

} // namespace tellaro
