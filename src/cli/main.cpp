#include "cli/calendarchannel.h"
#include "cli/cli.h"
#include "cli/commands_p.h"
#include "core/platform/startuptexts.h"
#include "core/platform/systemdirs.h"
#include "core/platform/textpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>
#include <QGuiApplication>

#include <memory>

using namespace tellaro;

namespace {

// The command word of the command line: the first word that is neither a
// global option nor the value of one.
QString commandWord(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--home" || word == "--data-dir")
            ++i;
        else if (!word.startsWith("--"))
            return QString::fromLocal8Bit(word);
    }
    return {};
}

bool commandNeedsGui(const QString &word)
{
    for (const cli::Command &c : cli::Commands())
        if (word == QLatin1String(c.name))
            return c.needsGui;
    return false;
}

// Most commands need no display; the ones that draw get a QGuiApplication,
// on the offscreen platform when no display is there.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!commandNeedsGui(commandWord(argc, argv)))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    SetApplicationIdentity();
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Decoded here: the usual decoding drops a U+FEFF that begins an argument,
    // which may be the first character of a note.
    QStringDecoder decode(QStringConverter::System, QStringDecoder::Flag::ConvertInitialBom |
                                                        QStringDecoder::Flag::Stateless);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(decode(QByteArrayView(argv[i])));
    cli::Context ctx{QString(), QString(), {}, out, err};
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--version")) {
            out << VersionText() << Qt::endl;
            return cli::Ok;
        }
        if (opt == QLatin1String("--help")) {
            out << "Usage: tellaro-cli [--home DIR] [--data-dir DIR] COMMAND ...\n";
            for (const cli::Command &c : cli::Commands())
                out << "  " << c.usage << '\n';
            out.flush();
            return cli::Ok;
        }
        if ((opt == QLatin1String("--home") || opt == QLatin1String("--data-dir")) && !args.isEmpty()) {
            const QString given = args.takeFirst();
            // An empty value would mean the working directory.
            if (given.isEmpty())
                return cli::Usage(ctx, QStringLiteral("%1 needs a directory; an empty value is "
                                                      "refused")
                                           .arg(opt));
            const QString dir = WithTrailingSlash(QDir(given).absolutePath());
            // The calendar itself never keeps data there; neither do we.
            if (IsSystemDirectory(dir))
                return cli::Usage(ctx, QStringLiteral("%1 is a system directory; calendar data "
                                                      "is never kept there")
                                           .arg(dir));
            (opt == QLatin1String("--home") ? ctx.home : ctx.dataDir) = dir;
            continue;
        }
        return cli::Usage(ctx, QStringLiteral("unknown option %1 (try --help)").arg(opt));
    }
    if (args.isEmpty())
        return cli::Usage(ctx, QStringLiteral("no command given (try --help)"));
    if (ctx.home.isEmpty())
        ctx.home = DefaultAppDir();
    else
        qputenv("TELLARO_HOME", ctx.home.toLocal8Bit());

    const QString name = args.takeFirst();
    // A running calendar that holds the directory runs the command itself, so
    // what it holds in memory and what the command changes both stay.
    int status = cli::Ok;
    if (const cli::Command *c = cli::FindCommand(name);
        c && cli::HandToRunningCalendar(ctx, *c, args, &status))
        return status;
    return cli::RunCommand(ctx, name, args);
}
