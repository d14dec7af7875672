#pragma once

#include "core/operations/icalexchange.h"

#include <QDate>
#include <QDialog>

namespace tellaro {

class CalendarStore;
class OperationProgressView;
class OperationRunner;
struct TldImportResult;

// File > Import: the exchange file or iCalendar file chosen in the
// open-file chooser is imported into the open calendar while this small
// modal window, object name frmImportProgress, shows the progress and can
// cancel it. An iCalendar file is asked about first (IcsImportDialog). The
// calendar's store writes what it holds before and reads the imported data
// afterwards; the import itself runs on a worker with a store of its own.
class DataImportWindow : public QDialog
{
    Q_OBJECT
public:
    // The whole command: chooser (starting in tldExpDir, which then takes
    // the chosen directory), questions, import, reload of store and the
    // closing message when something went wrong. True when data was
    // imported (also in part, before a failure or a cancel). selected
    // presets the range of repeating events of an iCalendar file.
    static bool importDataFile(CalendarStore *store, QWidget *calendar,
                               const QDate &selected = QDate());

    DataImportWindow(CalendarStore *store, QWidget *calendar);
    ~DataImportWindow() override;

    OperationRunner *runner() const { return m_runner; }
    // Runs the import of path while the window is shown; returns when done.
    bool runImport(const QString &path);
    // The same for an iCalendar file, with the answers of IcsImportDialog.
    bool runIcsImport(const QString &path, IcsImportMode mode, const QDate &from, const QDate &to);

    // Esc and the close box stop the import; the window closes when it has.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    static bool importIcsFile(CalendarStore *store, QWidget *calendar, const QString &path,
                              const QDate &selected);

    CalendarStore *m_store;
    QWidget *m_calendar;
    OperationRunner *m_runner;
    OperationProgressView *m_progress;
};

} // namespace tellaro
