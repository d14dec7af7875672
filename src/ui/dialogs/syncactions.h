#pragma once

#include "ui/widgets/operationrunner.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tellaro {

class CalendarWindow;
class SyncWindow;

// The calendar window's CalDAV sync: File > "Sy&nchronise" (mnuFSync, runs a
// pass with the Synchronise window showing its progress) and "Synchronise
// Se&ttings" is the same window; passes at start-up, at exit and every
// SyncEvery minutes when an account is set up. Passes run on the runner
// after the calendar was written; the calendar reads its files again after
// each, and the outcome goes to the status bar. A child of its window.
class SyncActions : public QObject
{
    Q_OBJECT
public:
    explicit SyncActions(CalendarWindow *window);

    // File > Synchronise: shows the window and starts a pass.
    void synchronise();
    // Starts a pass when an account is set up; false when none started.
    bool runPass(bool byHand);
    void atStartUp();
    void atExit();
    OperationRunner *runner() { return &m_runner; }
    QString lastResult() const { return m_last; }

Q_SIGNALS:
    void passFinished(bool succeeded, const QString &summary);

private:
    SyncWindow *window();
    void finished(bool succeeded, bool cancelled);

    QPointer<CalendarWindow> m_window;
    QPointer<SyncWindow> m_dialog;
    OperationRunner m_runner;
    QTimer m_timer;
    QString m_last;
    std::shared_ptr<QString> m_summary = std::make_shared<QString>();
};

} // namespace tellaro
