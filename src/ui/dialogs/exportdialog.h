#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tellaro {

class CalendarStore;
class OperationProgressView;
class OperationRunner;
struct TldExportResult;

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
// Modes share the window: the exchange data file now; the web-page export
// adds its own controls, settings and run in the places marked by Mode.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { DataFile };

    // store: the calendar's store (written before the export, never touched
    // by the worker); selected: the selected date, which presets the range.
    ExportDialog(Mode mode, CalendarStore *store, const QDate &selected,
                 QWidget *calendar = nullptr);
    ~ExportDialog() override;

    // True while an export runs.
    bool isExporting() const;
    OperationRunner *runner() const { return m_runner; }

    // Esc, the close box and "&Cancel" stop a running export first.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // What a mode keeps in which setting, and how it names things.
    struct ModeTexts
    {
        QString caption;    // after "Export to "
        QString nameHelp;   // help line of the name box
        QString dirHelp;    // help line of the directory
    };
    ModeTexts modeTexts() const;
    QString &directorySetting() const;
    QString &nameSetting() const;

    void buildControls();
    void setHelpLine(QWidget *widget, const QString &text);
    void presetValues(const QDate &selected);
    void changeDirectory();
    bool checkDate(QLineEdit *box, QDate *date);
    bool checkInput(QDate *start, QDate *end);
    void startExport();
    void startDataFileExport(const QDate &start, const QDate &end);
    void exportFinished(const TldExportResult &result);
    void setRunning(bool running);

    const Mode m_mode;
    CalendarStore *m_store;
    QWidget *m_calendar;
    bool m_placed = false;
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
    QList<QLabel *> m_profileCaptions;
};

} // namespace tellaro
