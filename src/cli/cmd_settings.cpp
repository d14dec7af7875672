#include "cli/commands_p.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"

#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

namespace tellaro::cli {

namespace {

const QLatin1String kPasswordSection("Import Export");
const QLatin1String kPasswordKey("INSPass");

bool isPassword(const QString &section, const QString &key)
{
    return section == kPasswordSection && key == kPasswordKey;
}

} // namespace

// The password from standard input: one line, read without echo when it is
// a terminal (after a prompt on standard error).
QString ReadPassword(Context &ctx, const QString &prompt)
{
    const bool terminal = !ctx.input && ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        ctx.err << prompt << Qt::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const QString value = OpenInput(ctx)->readLine();
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        ctx.err << Qt::endl;
    }
    return value;
}

// settings get SECTION KEY: the value as the calendar would read it (defaults
// that depend on the screen are those of a 1920 x 1080 screen).
// settings set SECTION KEY VALUE: stores one value through the settings code.
// The FTP password is never printed and never taken from the command line
// (where other users and the shell's history would see it): "settings set
// "Import Export" INSPass" reads it from standard input, or asks for it on a
// terminal. A stored password that cannot be read is reported (status 1).
int RunSettings(Context &ctx)
{
    const QStringList &a = ctx.args;
    const QString verb = a.value(0);
    const bool password = a.size() >= 3 && isPassword(a.at(1), a.at(2));
    if (verb == QLatin1String("set") && password && a.size() == 4 && a.at(3) != QLatin1String("-"))
        return Usage(ctx, QStringLiteral("the FTP password is read from standard input, never "
                                         "given on the command line: settings set \"%1\" %2")
                              .arg(kPasswordSection, kPasswordKey));
    if (!((verb == QLatin1String("get") && a.size() == 3) ||
          (verb == QLatin1String("set") && (a.size() == 4 || (password && a.size() == 3)))))
        return Usage(ctx, QStringLiteral(
                              "usage: settings get SECTION KEY | settings set SECTION KEY VALUE"));
    const QString section = a.at(1);
    const QString key = a.at(2);

    // In the running calendar its settings in memory are the ones to read
    // and change: its later save keeps what is set here.
    FileError error;
    SessionState &app = sessionState();
    if (!ctx.inCalendar) {
        app.appDir = ctx.home;
        app.dataDir = ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir;
    }
    if (!ctx.inCalendar && !LoadSettings(SettingsEnvironment(), SettingsLoad::StartUp, &error)) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    Settings &s = AppSettings();

    if (verb == QLatin1String("get")) {
        QString value;
        if (!SettingText(s, section, key, &value, &error))
            return Usage(ctx, error.text());
        if (password) {
            const QString problem = PasswordReadProblem();
            if (!problem.isEmpty()) {
                ctx.err << "tellaro-cli: " << problem << Qt::endl;
                return Failed;
            }
            value = value.isEmpty() ? QString() : QStringLiteral("(set)");
        }
        ctx.out << value << Qt::endl;
        return Ok;
    }

    const QString value = password ? ReadPassword(ctx, QStringLiteral("FTP password: ")) : a.at(3);
    if (!SetSettingText(s, section, key, value, &error))
        return Usage(ctx, error.text());
    if (!SaveOneSetting(s, section, key, &error)) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    const QString notice = TakePasswordStorageNotice();
    if (!notice.isEmpty())
        ctx.err << "tellaro-cli: " << notice << Qt::endl;
    return Ok;
}

} // namespace tellaro::cli
