#pragma once

#include "ui/widgets/operationrunner.h"

#include <QDate>
#include <QObject>
#include <QString>

class QGridLayout;
class QWidget;

namespace tellaro {

class CalendarStore;
class ExportDialog;
class OperationProgressView;
struct WebCalendarOutcome;

// One kind of file the export window writes: what it is called, the
// settings that keep its directory and name, the controls it adds to the
// window, and its run. The window keeps what every kind shares: the dates,
// the directory, the name, the exclusions and includes, the buttons.
class ExportFormat : public QObject
{
    Q_OBJECT
public:
    explicit ExportFormat(ExportDialog *window);
    ~ExportFormat() override;

    // The caption after "Export to ", and the help lines of the name box and
    // the directory.
    virtual QString caption() const = 0;
    virtual QString nameHelp() const = 0;
    virtual QString directoryHelp() const = 0;
    // The settings that keep the export directory and the file name.
    virtual QString &directorySetting() const;
    virtual QString &nameSetting() const;
    // Said when a calendar's data directory is chosen as export directory.
    virtual QString calendarDirectoryRefusal() const;
    // The first day of the range the window presets for the selected day.
    virtual QDate presetStart(const QDate &selected) const { return selected; }
    // Whether the exclusion list and the include boxes apply.
    virtual bool hasChoices() const { return true; }
    // Adds the format's own controls: in grid row titleRow (between the file
    // name and the exclusions) and from row freeRow down.
    virtual void addControls(QGridLayout *grid, int titleRow, int freeRow);
    // The format's own checks, after the dates and before the file name.
    virtual bool checkInput() { return true; }
    // Its controls follow the window's while an export runs.
    virtual void setRunning(bool running);
    // True while something after the export (the upload) runs.
    virtual bool isUploading() const { return false; }
    // Has the calendar's store write what it holds and runs the export of
    // start up to the day before end; false when nothing was started.
    virtual bool start(const QDate &start, const QDate &end) = 0;

protected:
    ExportDialog *window() const { return m_window; }
    QWidget *calendarWindow() const;
    OperationRunner *runner() const;
    OperationProgressView *progress() const;
    CalendarStore *store() const;
    WebCalendarOutcome &webOutcome() const;
    // A caption whose value the profile of a calendar other than the default
    // one keeps.
    void addProfileCaption(QWidget *caption);
    // The window's write of the calendar, then work on its runner.
    bool saveThenRun(OperationRunner::Work work);
    // A run ended: the window's controls come back.
    void runEnded();
    // A made export: the window closes with Accepted.
    void accept();
    // A run that did not make its export: true (and the window closed) when
    // a close waited for it to end; else the format says what happened.
    bool closedAfterRun();
    void focusName();

private:
    ExportDialog *m_window;
};

} // namespace tellaro
