#include "app/commandserver.h"

#include "cli/calendarchannel.h"
#include "cli/cli.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/widgets/operationrunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

namespace tellaro {

Q_LOGGING_CATEGORY(lcCommands, "tellaro.commands")

namespace {

// A client that sends nothing, or never says "go", is let go after this.
constexpr int kIdleMs = 15000;
// How often a command waiting for a running operation looks again.
constexpr int kRetryMs = 100;
// Before the client's deadline the calendar must have answered "ready".
constexpr qint64 kMarginMs = 500;

void Send(QLocalSocket *socket, const QJsonObject &object)
{
    socket->write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    socket->flush();
}

} // namespace

struct CommandServer::Exchange
{
    cli::HandedCommand command;
    bool ready = false; // "ready" was sent; "go" is awaited
    QTimer idle;
};

CommandServer::CommandServer(CalendarWindow *window)
    : QObject(window)
    , m_window(window)
{
    connect(window, &CalendarWindow::closing, this, &CommandServer::stop);
}

CommandServer::~CommandServer()
{
    stop();
    // Held past the stop: the window writes the settings as it unloads.
    if (m_settingsFd >= 0)
        ::close(m_settingsFd);
}

bool CommandServer::listen()
{
    const QString dir = m_window->store().dataDir();
    m_path = cli::ChannelPath(dir);
    QString error;
    const int fd = cli::ListenOnChannel(dir, &m_dirFd, &error);
    m_server = new QLocalServer(this);
    if (fd < 0 || !m_server->listen(fd)) {
        if (fd >= 0) {
            error = m_server->errorString();
            ::close(fd);
        }
        qCWarning(lcCommands) << "tellaro-cli cannot reach this calendar:" << m_path << error;
        stop();
        QFile::remove(m_path);
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CommandServer::accept);
    m_settingsFd = cli::HoldSettingsInUse();
    return true;
}

void CommandServer::stop()
{
    if (m_server) {
        m_server->close(); // removes the socket file (by the name it was bound with)
        delete m_server;
        m_server = nullptr;
    }
    // Only now: a long path's socket is named through this descriptor.
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

void CommandServer::accept()
{
    while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        if (!cli::PeerIsSameUser(socket->socketDescriptor())) {
            qCWarning(lcCommands) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *exchange = new Exchange;
        m_exchanges.insert(socket, exchange);
        exchange->idle.setSingleShot(true);
        connect(&exchange->idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        exchange->idle.start(kIdleMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this,
                [this, socket] { delete m_exchanges.take(socket); });
        readFrom(socket);
    }
}

void CommandServer::readFrom(QLocalSocket *socket)
{
    Exchange *exchange = m_exchanges.value(socket);
    if (!exchange)
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > cli::MaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine();
    if (!exchange->ready) {
        if (!cli::DecodeCommand(line, &exchange->command)) {
            Send(socket, {{QStringLiteral("refused"), tr("the calendar did not understand the "
                                                         "request")}});
            socket->disconnectFromServer();
            return;
        }
        runWhenFree(socket);
        return;
    }
    if (QJsonDocument::fromJson(line).object().value(QStringLiteral("go")).toBool()) {
        exchange->idle.stop();
        run(socket);
    }
}

void CommandServer::runWhenFree(QLocalSocket *socket)
{
    Exchange *exchange = m_exchanges.value(socket);
    if (!exchange || socket->state() != QLocalSocket::ConnectedState || !m_window)
        return;
    const qint64 left = exchange->command.deadlineMs - QDateTime::currentMSecsSinceEpoch();
    // An operation walking the calendar's files (on a worker thread), or the
    // start-up work, must end before anything else touches the files.
    const bool busy = OperationRunner::anyRunning() || !m_window->firstActivationDone();
    if (busy && left > kMarginMs + kRetryMs) {
        QTimer::singleShot(kRetryMs, socket, [this, socket] { runWhenFree(socket); });
        return;
    }
    if (left <= kMarginMs) {
        // Too late: the client has given up or is about to.
        Send(socket, {{QStringLiteral("refused"),
                       busy ? tr("the calendar is busy with a long operation; try again when it "
                                 "has finished; nothing was changed")
                            : tr("the calendar answered too late; nothing was changed")}});
        socket->disconnectFromServer();
        return;
    }
    exchange->ready = true;
    Send(socket, {{QStringLiteral("ready"), true}});
}

void CommandServer::run(QLocalSocket *socket)
{
    Exchange *exchange = m_exchanges.value(socket);
    if (!exchange || !m_window)
        return;
    const cli::HandedCommand &command = exchange->command;
    CalendarStore &store = m_window->store();
    QString out;
    QString err;
    int status = cli::Failed;
    if (command.saveOnly) {
        // The command reads the files itself: they get what the window
        // shows, its settings and the calendar's profile included.
        FileError error;
        if (store.saveNotesYear(&error) && store.saveScheduleMonth(&error) &&
            SaveSettings(&error) && WriteProfile(&error))
            status = cli::Ok;
        else
            QTextStream(&err) << "tellaro-cli: the calendar could not save what it holds, so the "
                                 "command was not run: "
                              << error.text() << Qt::endl;
    } else {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        FileError error;
        const QString workDir = QDir::currentPath();
        // What the window holds goes to the files first, so the command
        // works on it and the reload below loses none of it.
        if (!store.saveNotesYear(&error) || !store.saveScheduleMonth(&error)) {
            errStream << "tellaro-cli: the calendar could not save what it holds, so the "
                         "command was not run: "
                      << error.text() << Qt::endl;
        } else if (!command.workDir.isEmpty() && !QDir::setCurrent(command.workDir)) {
            errStream << "tellaro-cli: the calendar cannot read the working directory "
                      << command.workDir << "; the command was not run" << Qt::endl;
        } else {
            Q_EMIT dataAboutToChange();
            // Never the calendar's own standard input: what the client did
            // not hand over reads as empty (a question is cancelled).
            QString input = command.input;
            cli::Context ctx{
                sessionState().appDir, store.dataDir(), {}, outStream, errStream, true, &input};
            status = cli::RunCommand(ctx, command.command, command.args);
            QDir::setCurrent(workDir);
            // The store held nothing unsaved, so it simply takes what the
            // command wrote (in one change, which keeps an editor's cursor).
            store.followOutsideChanges();
            Q_EMIT dataChanged();
            if (command.command == QLatin1String("settings"))
                Q_EMIT settingsChanged();
        }
    }
    qCInfo(lcCommands) << (command.saveOnly ? "saved for" : "ran") << command.command
                       << "for tellaro-cli, status" << status;
    Send(socket, {{QStringLiteral("status"), status},
                  {QStringLiteral("out"), out},
                  {QStringLiteral("err"), err}});
    socket->disconnectFromServer();
}

} // namespace tellaro
