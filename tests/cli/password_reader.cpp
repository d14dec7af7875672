// Prints the FTP password as a new process of the calendar reads it from the
// settings (for the keyring test only); status 1 with the reason when it
// cannot be read.
#include "core/platform/systemdirs.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace tellaro;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetApplicationIdentity();
    sessionState().appDir = DefaultAppDir();
    sessionState().dataDir = sessionState().appDir;
    QTextStream out(stdout);
    FileError error;
    if (!LoadSettings(SettingsEnvironment(), SettingsLoad::StartUp, &error)) {
        QTextStream(stderr) << error.text() << Qt::endl;
        return 1;
    }
    if (!PasswordReadProblem().isEmpty()) {
        QTextStream(stderr) << PasswordReadProblem() << Qt::endl;
        return 1;
    }
    out << AppSettings().exchange.ftpPassword << Qt::endl;
    return 0;
}
