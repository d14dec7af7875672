// Start-up and resident memory of the calendar against a plain Qt Widgets
// program (baseline_window: a main window, six menus, a few lines of text),
// both as whole processes on the X display in $DISPLAY with a window manager,
// the calendar over a dense calendar. The two run in alternation so both see
// the same machine; the medians and their ratio (time) or difference
// (memory) are printed.
//   bench_startup [--years N] [--rounds N] [--memory-rounds N] [--program PATH]
// (--program: another build of tellaro32, to compare two builds with one baseline)
#include "benchdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

bool Run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s did not end well\n", qPrintable(program));
        return false;
    }
    return true;
}

qint64 ResidentKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The resident size of a program `seconds` after its start, then ends it
// as a session's end would (SIGTERM).
qint64 ResidentAfter(const QString &program, const QStringList &args,
                     const QProcessEnvironment &env, int seconds)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (p.waitForFinished(seconds * 1000)) {
        std::fprintf(stderr, "%s ended before it was measured\n", qPrintable(program));
        return -1;
    }
    const qint64 kib = ResidentKiB(p.processId());
    p.terminate();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    return kib;
}

bool HasWindowManager(const QString &display)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                      QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().contains("window id");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("years"), QStringLiteral("Dense years."),
                        QStringLiteral("n"), QStringLiteral("1")},
                       {QStringLiteral("rounds"), QStringLiteral("Start-up rounds."),
                        QStringLiteral("n"), QStringLiteral("15")},
                       {QStringLiteral("memory-rounds"), QStringLiteral("Memory rounds."),
                        QStringLiteral("n"), QStringLiteral("3")},
                       {QStringLiteral("program"), QStringLiteral("The calendar program."),
                        QStringLiteral("path"), QStringLiteral(TELLARO32_PATH)}});
    parser.process(app);
    const int years = parser.value(QStringLiteral("years")).toInt();
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();
    const int memoryRounds = parser.value(QStringLiteral("memory-rounds")).toInt();

    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_startup needs an X display in DISPLAY\n");
        return 1;
    }
    // A window manager as a desktop has one; ours when the display has none.
    QProcess wm;
    if (!HasWindowManager(display)) {
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        for (int i = 0; i < 100 && !HasWindowManager(display); ++i)
            QThread::msleep(100);
        if (!HasWindowManager(display)) {
            std::fprintf(stderr, "no window manager could be started on %s\n", qPrintable(display));
            return 1;
        }
    }

    const QString tellaro = parser.value(QStringLiteral("program"));
    const QString baseline =
        QCoreApplication::applicationDirPath() + QStringLiteral("/baseline_window");
    const auto home = BenchDir("startup");
    const QString data = home->path() + QStringLiteral("/data");
    const QString runtime = home->path() + QStringLiteral("/runtime");
    QDir().mkpath(data);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!FillDenseCalendar(data + QLatin1Char('/'), QDate::currentDate().year(), years))
        return 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TELLARO_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home->path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    const QStringList exitAfterStart = {QStringLiteral("/X")};
    // The first start copies the shipped files; neither side is timed cold.
    if (!Run(tellaro, exitAfterStart, env) || !Run(baseline, {}, env))
        return 1;
    bool ok = true;
    const std::vector<qint64> times =
        AlternateMedians(rounds, {[&] { ok = Run(tellaro, exitAfterStart, env) && ok; },
                                  [&] { ok = Run(baseline, {}, env) && ok; }});
    if (!ok)
        return 1;
    std::printf("dense years: %d\n", years);
    std::printf("start-up to the first paint: tellaro32 /X %.1f ms, baseline %.1f ms\n",
                times[0] / 1e6, times[1] / 1e6);
    std::printf("startup ratio: %.2f (goal: at most 1.3)\n", double(times[0]) / double(times[1]));

    std::vector<qint64> tellaroKiB, baselineKiB;
    for (int round = 0; round < memoryRounds; ++round) {
        tellaroKiB.push_back(ResidentAfter(tellaro, {}, env, 4));
        baselineKiB.push_back(ResidentAfter(baseline, {QStringLiteral("--stay")}, env, 4));
        if (tellaroKiB.back() < 0 || baselineKiB.back() < 0)
            return 1;
    }
    if (memoryRounds > 0) {
        const qint64 t = Median(tellaroKiB), b = Median(baselineKiB);
        std::printf("resident memory 4 s after start: tellaro32 %.1f MiB, baseline %.1f MiB\n",
                    t / 1024.0, b / 1024.0);
        std::printf("memory difference: %+.1f MiB (goal: at most +10)\n", (t - b) / 1024.0);
    }
    if (wm.state() != QProcess::NotRunning) {
        wm.terminate();
        wm.waitForFinished(5000);
    }
    return 0;
}
