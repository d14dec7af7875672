#include "core/settings/sessionstate.h"
#include "cli/commands_p.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QTextStream>

namespace tellaro::cli {

namespace {

const QLatin1String kPasswordSection("Import Export");
const QLatin1String kPasswordKey("INSPass");

bool isPassword(const QString &section, const QString &key)
{
    return section == kPasswordSection && key == kPasswordKey;
}

} // namespace

// settings get SECTION KEY: the value as the calendar would read it (defaults
// that depend on the screen are those of a 1920 x 1080 screen).
// settings set SECTION KEY VALUE: stores one value through the settings code.
// The FTP password is never printed, and "-" as its value reads it from
// standard input so it need not appear on a command line.
int RunSettings(Context &ctx)
{
    const QStringList &a = ctx.args;
    const QString verb = a.value(0);
    if (!((verb == QLatin1String("get") && a.size() == 3) ||
          (verb == QLatin1String("set") && a.size() == 4)))
        return Usage(ctx, QStringLiteral(
                              "usage: settings get SECTION KEY | settings set SECTION KEY VALUE"));
    const QString section = a.at(1);
    const QString key = a.at(2);

    SessionState &app = sessionState();
    app.appDir = ctx.home;
    app.dataDir = ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir;
    QString error;
    if (!LoadSettings(SettingsEnvironment(), SettingsLoad::StartUp, &error)) {
        ctx.err << "tellaro-cli: " << error << Qt::endl;
        return Failed;
    }
    Settings &s = AppSettings();

    if (verb == QLatin1String("get")) {
        QString value;
        if (!SettingText(s, section, key, &value, &error))
            return Usage(ctx, error);
        if (isPassword(section, key))
            value = value.isEmpty() ? QString() : QStringLiteral("(set)");
        ctx.out << value << Qt::endl;
        return Ok;
    }

    QString value = a.at(3);
    if (isPassword(section, key) && value == QLatin1String("-")) {
        QTextStream in(stdin);
        value = in.readLine();
    }
    if (!SetSettingText(s, section, key, value, &error))
        return Usage(ctx, error);
    if (!SaveOneSetting(s, section, key, &error)) {
        ctx.err << "tellaro-cli: " << error << Qt::endl;
        return Failed;
    }
    return Ok;
}

} // namespace tellaro::cli
