#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <optional>

namespace tellaro::test {

// Runs program while this process keeps answering the X server (xdotool
// --sync waits for our windows); its standard output, or nothing when it
// failed or did not end within timeoutMs.
inline std::optional<QString> RunServingX(const QString &program, const QStringList &args,
                                          int timeoutMs = 20000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return std::nullopt;
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs) ||
        p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Drives the real pointer and keyboard; true when xdotool succeeded.
inline bool Xdotool(const QStringList &args, int timeoutMs = 20000)
{
    return RunServingX(QStringLiteral("xdotool"), args, timeoutMs).has_value();
}

// xdotool's words to put the pointer at p (global) and wait until it is there.
inline QStringList MoveTo(const QPoint &p)
{
    return {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())};
}

inline QStringList ClickAt(const QPoint &p)
{
    return MoveTo(p) << "click" << "1";
}

inline QPoint GlobalCentre(QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

// The X window of a shown window: Qt makes a new one when a window's on-top
// hint changes before it maps, and QWidget::winId() keeps the old.
inline QString Xid(QWidget *window)
{
    return QString::number(window->windowHandle()->winId());
}

} // namespace tellaro::test
