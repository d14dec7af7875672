#include "cli/calendarchannel.h"

#include "cli/commands_p.h"
#include "core/platform/textpaths.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/store/datadirlock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSettings>
#include <QThread>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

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

const char kSocketName[] = ".tellaro.sock";

QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The address of dataDir's channel. A socket address holds about 107 bytes
// of path; a longer one is reached through an open descriptor of the
// directory (/proc/self/fd/N/.tellaro.sock), which the kernel resolves to the
// same file. Owns that descriptor unless it is taken.
class ChannelAddress
{
public:
    ~ChannelAddress()
    {
        if (m_dirFd >= 0)
            ::close(m_dirFd);
    }
    bool make(const QString &dataDir, QString *error)
    {
        QByteArray path = QFile::encodeName(ChannelPath(dataDir));
        if (path.size() >= qsizetype(sizeof m_addr.sun_path)) {
            m_dirFd =
                ::open(QFile::encodeName(dataDir).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_dirFd < 0) {
                *error = SystemReason();
                return false;
            }
            path = "/proc/self/fd/" + QByteArray::number(m_dirFd) + '/' + kSocketName;
        }
        m_addr.sun_family = AF_UNIX;
        std::memcpy(m_addr.sun_path, path.constData(), size_t(path.size()) + 1);
        m_size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
        return true;
    }
    const sockaddr *addr() const { return reinterpret_cast<const sockaddr *>(&m_addr); }
    socklen_t size() const { return m_size; }
    const char *path() const { return m_addr.sun_path; }
    int takeDirFd() { return std::exchange(m_dirFd, -1); }

private:
    sockaddr_un m_addr{};
    socklen_t m_size = 0;
    int m_dirFd = -1;
};

} // namespace

int ListenOnChannel(const QString &dataDir, int *dirFd, QString *error)
{
    *dirFd = -1;
    ChannelAddress address;
    if (!address.make(dataDir, error))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = SystemReason();
        return -1;
    }
    // The calendar holds the directory's lock, so a socket left here is one
    // a calendar that ended without closing it left behind.
    ::unlink(address.path());
    if (::bind(fd, address.addr(), address.size()) != 0 ||
        ::chmod(address.path(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        *error = SystemReason();
        ::unlink(address.path());
        ::close(fd);
        return -1;
    }
    *dirFd = address.takeDirFd();
    return fd;
}

bool ConnectToChannel(QLocalSocket &socket, const QString &dataDir, const QDeadlineTimer &deadline,
                      QString *error)
{
    ChannelAddress address;
    if (!address.make(dataDir, error))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = SystemReason();
        return false;
    }
    // A full queue of connections (a calendar that stopped taking them)
    // answers EAGAIN; the kernel takes the rest at once.
    while (::connect(fd, address.addr(), address.size()) != 0) {
        if (errno == EINTR || (errno == EAGAIN && !deadline.hasExpired())) {
            if (errno == EAGAIN)
                QThread::msleep(20);
            continue;
        }
        *error = errno == EAGAIN ? QStringLiteral("no answer") : SystemReason();
        ::close(fd);
        return false;
    }
    if (!socket.setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        *error = socket.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

namespace {

QByteArray SettingsLockPath()
{
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
    return QFile::encodeName(QFileInfo(store.fileName()).absolutePath() +
                             QStringLiteral("/.tellaro-settings.lock"));
}

} // namespace

int HoldSettingsInUse()
{
    const QByteArray path = SettingsLockPath();
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct flock hold
    {
    };
    hold.l_type = F_RDLCK;
    hold.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &hold) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SettingsInUseElsewhere()
{
    const int fd = ::open(SettingsLockPath().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK; // conflicts with any calendar's shared hold
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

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
    if (c.saveOnly)
        o.insert(QStringLiteral("save"), true);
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
    c->saveOnly = o.value(QStringLiteral("save")).toBool();
    c->deadlineMs = qint64(o.value(QStringLiteral("deadline")).toDouble());
    return true;
}

bool HandToRunningCalendar(Context &ctx, const Command &command, const QStringList &args,
                           int *status)
{
    if (command.inCalendar == InCalendar::Local)
        return false;
    const bool saveOnly = command.inCalendar == InCalendar::AfterSave;
    const QString name = QLatin1String(command.name);
    const bool setting = name == QLatin1String("settings") && args.value(0) == QLatin1String("set");
    QString dir = ResolveCalendar(ctx);
    if (dir.isEmpty())
        dir = ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir;
    if (!DataDirLock::isHeldByCalendar(dir)) {
        // A calendar running on another folder would write the user's
        // settings over this one when it closes; only a value of a calendar
        // profile (a calendar that is not the default one keeps its own) is
        // safe from it.
        if (setting && SettingsInUseElsewhere() &&
            (IsDefaultCalendarName(sessionState().activeCalendarName) ||
             !CalendarProfileKeys().contains(args.value(2)))) {
            *status = Usage(ctx, QStringLiteral("a calendar is open on another folder and would "
                                                "overwrite this setting when it closes; change it "
                                                "there (tellaro-cli --data-dir FOLDER), or close "
                                                "it first"));
            return true;
        }
        return false;
    }
    const QString path = ChannelPath(dir);
    if (!QFileInfo(path).exists()) {
        if (!setting)
            return false; // writes are refused with the lock's own words, reads read the files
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
    handed.saveOnly = saveOnly;
    handed.hasInput = !saveOnly && TakeInput(ctx, name, args, &handed.input);
    const QDeadlineTimer answer(kAnswerMs);
    handed.deadlineMs = QDateTime::currentMSecsSinceEpoch() + kAnswerMs;
    // A read-only command that cannot have the calendar save runs not at all,
    // rather than on files that miss what the window shows.
    const QString nothingDone = saveOnly ? QStringLiteral("so its unsaved changes could not be "
                                                          "included; the command was not run")
                                         : QStringLiteral("nothing was changed");
    const QString noAnswer =
        QStringLiteral("the calendar that has %1 open did not answer within %2 seconds; %3")
            .arg(dir)
            .arg(kAnswerMs / 1000)
            .arg(nothingDone);

    QLocalSocket socket;
    QString connectError;
    if (!ConnectToChannel(socket, dir, answer, &connectError)) {
        *status = Fail(ctx, QStringLiteral("cannot reach the calendar that has %1 open (%2); %3")
                                .arg(dir, connectError, nothingDone));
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
        *status = Fail(ctx, saveOnly ? QStringLiteral("the calendar that has %1 open did not "
                                                      "say whether it saved; %2")
                                           .arg(dir, nothingDone)
                                     : QStringLiteral("the calendar that has %1 open took the "
                                                      "command but gave no result; check with a "
                                                      "read whether it was done")
                                           .arg(dir));
        return true;
    }
    ctx.out << reply.value(QStringLiteral("out")).toString() << Qt::flush;
    ctx.err << reply.value(QStringLiteral("err")).toString() << Qt::flush;
    *status = reply.value(QStringLiteral("status")).toInt();
    // Saved: the command now reads the files as the window shows them.
    return !saveOnly || *status != Ok;
}

} // namespace tellaro::cli
