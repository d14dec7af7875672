// Stores each password given on the command line as the FTP password, one
// after another in one process (one session of the calendar), as File > Save
// does; "--closing" before a password stores it as the program's end does.
// Prints one line per save: the milliseconds it took, where the password went
// ("keyring" or "file") and, when given, the notice about it. For the keyring
// test only.
#include "core/platform/systemdirs.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTextStream>

#include <memory>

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
    bool closing = false;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("--closing")) {
            closing = true;
            continue;
        }
        AppSettings().exchange.ftpPassword = arg;
        QElapsedTimer took;
        took.start();
        bool saved = false;
        {
            std::unique_ptr<PasswordQuestionsHeld> held;
            if (closing)
                held = std::make_unique<PasswordQuestionsHeld>();
            saved = SaveSettings(&error);
        }
        const qint64 ms = took.elapsed();
        if (!saved) {
            QTextStream(stderr) << error.text() << Qt::endl;
            return 1;
        }
        const QSettings conf; // where the settings are kept (the organisation's Tellaro)
        const bool inKeyring =
            conf.value(QStringLiteral("Import Export/INSPass")).toString().startsWith("kr1:");
        out << ms << ' ' << (inKeyring ? "keyring" : "file") << ' ' << TakePasswordStorageNotice()
            << Qt::endl;
        closing = false;
    }
    return 0;
}
