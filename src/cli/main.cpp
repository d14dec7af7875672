#include "core/platform/startuptexts.h"
#include "cli/cli.h"
#include "core/platform/systemdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <memory>

using namespace tellaro;

namespace {

// The command word of a command line: the first argument after the global
// options (and their values).
bool CommandNeedsGui(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--home" || a == "--data-dir") {
            ++i;
            continue;
        }
        if (a.startsWith("--"))
            continue;
        for (const cli::Command &c : cli::Commands())
            if (a == c.name)
                return c.needsGui;
        return false;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Commands that paint need a GUI application; without a display they
    // paint offscreen, which is all a PDF needs.
    std::unique_ptr<QCoreApplication> application;
    if (CommandNeedsGui(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    SetApplicationIdentity();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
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
            QString dir = QDir(args.takeFirst()).absolutePath();
            if (!dir.endsWith(QLatin1Char('/')))
                dir += QLatin1Char('/');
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
    for (const cli::Command &c : cli::Commands()) {
        if (name == QLatin1String(c.name)) {
            ctx.args = args;
            return c.run(ctx);
        }
    }
    return cli::Usage(ctx, QStringLiteral("unknown command %1 (try --help)").arg(name));
}
