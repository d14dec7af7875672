#pragma once

#include "core/operations/ftpupload.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tellaro {

class CalendarStore;
class ExportFormat;
class OperationProgressView;
class OperationRunner;

// What an HTML export made, for its completion question: the last month page
// written and, when "Automatic Upload" was ticked, how the upload ended.
struct WebCalendarOutcome
{
    QString lastPageName;
    QString lastPagePath;
    bool uploadRan = false;
    UploadResult upload;
};

// The export window, object name frmExport, opened modally from the calendar
// window. It picks a range of dates, a directory and a file name, what to
// include and which status label to leave out; its controls write their
// settings at once. "&Export" checks the dates and the name in a fixed order
// (each failure is shown, with the focus put into the box concerned, and the
// window stays open), has the calendar's store write what it holds, and runs
// the export on a worker while the window shows its progress and can cancel
// it. The window closes with Accepted when an export was made; a failure or
// a cancel is shown and the window stays open.
//
// Modes share the window: the exchange data file (caption "Export to TLD
// File"), the iCalendar file (which shares the export directory and name;
// the extension tells them apart, and it has no exclusions or includes)
// and the web calendar (caption "Export to HTML"), which adds the page
// title, holidays, pop-up windows, the note length and "Automatic Upload"
// with its "Upload Settings". In HTML mode a made export is followed, when
// "Automatic Upload" is ticked, by the upload window (frmULStat) before the
// window closes; webCalendarOutcome() then tells the caller what was made.
// F1 in HTML mode opens the help at the web export's page. Each mode is an
// ExportFormat: its texts, settings, own controls and run.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { DataFile, ICalendar, Html };

    // store: the calendar's store (written before the export, never touched
    // by the worker); selected: the selected date, which presets the range.
    ExportDialog(Mode mode, CalendarStore *store, const QDate &selected,
                 QWidget *calendar = nullptr);
    ~ExportDialog() override;

    // True while an export runs.
    bool isExporting() const;
    // True while the upload after an HTML export runs (no help lines then).
    bool isUploading() const;
    OperationRunner *runner() const { return m_runner; }
    // After an HTML export was made (the window accepted).
    const WebCalendarOutcome &webCalendarOutcome() const { return m_web; }

    // Esc, the close box and "&Cancel" stop a running export first.
    void reject() override;

protected:
    void changeEvent(QEvent *e) override;

private:
    friend class ExportFormat;

    void buildControls();
    void presetValues(const QDate &selected);
    void changeDirectory();
    bool checkInput(QDate *start, QDate *end);
    void startExport();
    void setRunning(bool running);

    std::unique_ptr<ExportFormat> m_format;
    CalendarStore *m_store;
    QWidget *m_calendar;
    bool m_closeAfterRun = false;
    OperationRunner *m_runner;
    OperationProgressView *m_progress;
    QLabel *m_directory;       // Label1
    QLineEdit *m_name;         // Text1(0)
    QLineEdit *m_start;        // txDate(0)
    QLineEdit *m_end;          // txDate(1)
    QComboBox *m_exclusions;   // Combo1
    QCheckBox *m_schedules;    // Check1(0)
    QCheckBox *m_audio;        // Check1(1)
    QPushButton *m_change;     // Command2
    QPushButton *m_export;     // Command1(0)
    QPushButton *m_cancel;     // Command1(1)
    QList<QWidget *> m_profileCaptions;
    WebCalendarOutcome m_web;
};

// The text of the question that follows a made HTML export: where to link
// the calendar, or how its upload ended, and whether to view it now.
QString WebCalendarFinishedText(const WebCalendarOutcome &outcome);

// Asks that question ("Web calendar finished", the program's own yes/no box);
// "&Yes" opens the last page written through the desktop's URL handler.
// True when the page was opened.
bool OfferToViewWebCalendar(const WebCalendarOutcome &outcome);

} // namespace tellaro
