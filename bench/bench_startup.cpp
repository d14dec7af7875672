// Start-up of "tellaro32 /X" against an empty Qt Widgets window doing the same
// show-and-quit, both offscreen, in alternation so both see the same machine.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
qint64 runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return t.nsecsElapsed();
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString tellaro = QStringLiteral(TELLARO32_PATH);
    const QString empty = dir + QStringLiteral("/baseline_emptywindow");
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TELLARO_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    runOnce(tellaro, {QStringLiteral("/X")}, env); // first start writes the shipped files
    QList<qint64> a, b;
    for (int i = 0; i < rounds; ++i) {
        const qint64 ta = runOnce(tellaro, {QStringLiteral("/X")}, env);
        const qint64 tb = runOnce(empty, {}, env);
        if (ta < 0 || tb < 0)
            return 1;
        a << ta;
        b << tb;
    }
    const double ratio = double(median(a)) / double(median(b));
    std::printf("startup: tellaro32 /X %.1f ms, empty window %.1f ms\n", median(a) / 1e6, median(b) / 1e6);
    std::printf("startup ratio: %.2f\n", ratio);
    return 0;
}
