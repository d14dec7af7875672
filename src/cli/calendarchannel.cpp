#include "cli/calendarchannel.h"

#include "cli/commands_p.h"
#include "core/platform/textpaths.h"
#include "core/store/datadirlock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace tellaro::cli {

namespace {

// How long the calendar has to take the command (it answers at once unless
// it hangs), and to finish it (a long import or duplicate may take minutes).
constexpr int kAnswerMs = 10000;
constexpr int kFinishMs = 10 * 60 * 1000;

QByteArray Line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// One line from the socket before the deadline; false when it ran out or the
// other end went away first.
bool ReadLine(QLocalSocket &socket, const QDeadlineTimer &deadline, QJsonObject *object)
{
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    const QJsonDocument doc = QJsonDocument::fromJson(socket.readLine());
    if (!doc.isObject())
        return false;
    *object = doc.object();
    return true;
}

bool Write(QLocalSocket &socket, const QJsonObject &object, const QDeadlineTimer &deadline)
{
    socket.write(Line(object));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return true;
}

bool IsPasswordSet(const QStringList &args)
{
    return args.value(0) == QLatin1String("set") &&
           args.value(1) == QLatin1String("Import Export") &&
           args.value(2) == QLatin1String("INSPass") &&
           (args.size() == 3 || (args.size() == 4 && args.at(3) == QLatin1String("-")));
}

// Standard input the command will read, taken here (it cannot be read from
// the calendar): the password, and the answers of a duplicate's questions
// when they come from a pipe or file. False when there is none to hand over.
bool TakeInput(Context &ctx, const QString &name, const QStringList &args, QString *input)
{
    if (name == QLatin1String("settings") && IsPasswordSet(args)) {
        *input = ReadPassword(ctx, QStringLiteral("FTP password: ")) + QLatin1Char('\n');
        return true;
    }
    if (name == QLatin1String("sync") && args.value(0) == QLatin1String("setup")) {
        *input = ReadPassword(ctx, QStringLiteral("CalDAV password: ")) + QLatin1Char('\n');
        return true;
    }
    if (name == QLatin1String("duplicate") && ::isatty(STDIN_FILENO) != 1) {
        QTextStream in(stdin);
        *input = in.readAll();
        return true;
    }
    return false;
}

int Fail(Context &ctx, const QString &text)
{
    ctx.err << "tellaro-cli: " << text << Qt::endl;
    return Failed;
}

} // namespace

QString ChannelPath(const QString &dataDir)
{
    return dataDir.isEmpty() ? QString()
                             : WithTrailingSlash(dataDir) + QStringLiteral(".tellaro.sock");
}

bool PeerIsSameUser(qintptr fd)
{
    struct ucred cred
    {
    };
    socklen_t size = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

QByteArray EncodeCommand(const HandedCommand &c)
{
    QJsonObject o{{QStringLiteral("command"), c.command},
                  {QStringLiteral("args"), QJsonArray::fromStringList(c.args)},
                  {QStringLiteral("cwd"), c.workDir},
                  {QStringLiteral("deadline"), double(c.deadlineMs)}};
    if (c.hasInput)
        o.insert(QStringLiteral("input"), c.input);
    return Line(o);
}

bool DecodeCommand(const QByteArray &line, HandedCommand *c)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QStringLiteral("command")).isString() ||
        !o.value(QStringLiteral("args")).isArray() ||
        !o.value(QStringLiteral("deadline")).isDouble())
        return false;
    c->command = o.value(QStringLiteral("command")).toString();
    c->args.clear();
    for (const QJsonValue &v : o.value(QStringLiteral("args")).toArray()) {
        if (!v.isString())
            return false;
        c->args.append(v.toString());
    }
    c->workDir = o.value(QStringLiteral("cwd")).toString();
    c->hasInput = o.contains(QStringLiteral("input"));
    c->input = o.value(QStringLiteral("input")).toString();
    c->deadlineMs = qint64(o.value(QStringLiteral("deadline")).toDouble());
    return true;
}

bool HandToRunningCalendar(Context &ctx, const Command &command, const QStringList &args,
                           int *status)
{
    if (command.inCalendar != InCalendar::Handed)
        return false;
    QString dir = ResolveCalendar(ctx);
    if (dir.isEmpty())
        dir = ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir;
    if (!DataDirLock::isHeldByCalendar(dir))
        return false;
    const QString path = ChannelPath(dir);
    const QString name = QLatin1String(command.name);
    const bool setting = name == QLatin1String("settings") && args.value(0) == QLatin1String("set");
    if (!QFileInfo(path).exists()) {
        if (!setting)
            return false; // writes are refused with the lock's own words
        *status = Usage(ctx, QStringLiteral("the calendar has %1 open and would overwrite this "
                                            "setting when it closes; change it there, or close "
                                            "it first")
                                 .arg(dir));
        return true;
    }

    HandedCommand handed;
    handed.command = name;
    handed.args = args;
    handed.workDir = QDir::currentPath();
    handed.hasInput = TakeInput(ctx, name, args, &handed.input);
    const QDeadlineTimer answer(kAnswerMs);
    handed.deadlineMs = QDateTime::currentMSecsSinceEpoch() + kAnswerMs;
    const QString noAnswer =
        QStringLiteral("the calendar that has %1 open did not answer within %2 seconds; nothing "
                       "was changed")
            .arg(dir)
            .arg(kAnswerMs / 1000);

    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(std::max<qint64>(1, answer.remainingTime())))) {
        *status = Fail(ctx, QStringLiteral("cannot reach the calendar that has %1 open (%2); "
                                           "nothing was changed")
                                .arg(dir, socket.errorString()));
        return true;
    }
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        *status = Fail(
            ctx, QStringLiteral("%1 belongs to another user; nothing was handed to it").arg(path));
        return true;
    }
    QJsonObject reply;
    socket.write(EncodeCommand(handed));
    if (!ReadLine(socket, answer, &reply)) {
        *status = Fail(ctx, noAnswer);
        return true;
    }
    if (reply.contains(QStringLiteral("refused"))) {
        *status = Fail(ctx, reply.value(QStringLiteral("refused")).toString());
        return true;
    }
    // The last moment to go back: past it, the calendar may be running it.
    if (answer.hasExpired() || !Write(socket, {{QStringLiteral("go"), true}}, answer)) {
        *status = Fail(ctx, noAnswer);
        return true;
    }
    if (!ReadLine(socket, QDeadlineTimer(kFinishMs), &reply) ||
        !reply.value(QStringLiteral("status")).isDouble()) {
        *status = Fail(ctx, QStringLiteral("the calendar that has %1 open took the command but "
                                           "gave no result; check with a read whether it was done")
                                .arg(dir));
        return true;
    }
    ctx.out << reply.value(QStringLiteral("out")).toString() << Qt::flush;
    ctx.err << reply.value(QStringLiteral("err")).toString() << Qt::flush;
    *status = reply.value(QStringLiteral("status")).toInt();
    return true;
}

} // namespace tellaro::cli
