#pragma once

#include "core/calendar/selecteddate.h"
#include "core/platform/audioerror.h"
#include "ui/widgets/audionotedevice.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QTimer;
class QWindow;

namespace tellaro {

class AudioBar;
class AudioButton;
class CalendarStore;

// The audio window, object name frmAudio: records, plays, seeks, saves, reverts and erases
// the audio note of one day (or of a month, day 32) in the store's data
// directory, through an AudioNoteDevice. Every activation that comes from
// another window of the program saves a changed recording to its own day's
// file, then opens the selected day's file (or a new recording in the AudFmt
// format). Closing saves too; an empty recording leaves no file. Errors of the
// device are shown through the Prompter ("Unable to open audio" once per run);
// the window itself never fails. Works on its own given a store and a date;
// the calendar adds a source for its selection.
class AudioNoteWindow : public QWidget
{
    Q_OBJECT
public:
    // calendarWindow (may be null) owns the window while NSOnTop is set. With
    // no store, files are taken from sessionState().dataDir.
    explicit AudioNoteWindow(CalendarStore *store, const SelectedDate &date,
                      QWidget *calendarWindow = nullptr);
    ~AudioNoteWindow() override;

    // Where each activation takes the selected date from; unset, the date
    // last given is used.
    void setDateSource(std::function<SelectedDate()> source);
    void setSelectedDate(const SelectedDate &date);

    // Runs the activation now, whether or not the window becomes active.
    void activateNow();

    // Before another part of the program replaces or deletes the audio note
    // of date: when it is the day open here, playing and recording stop, a
    // changed recording is saved to its file first (its failure is shown),
    // and the file is let go. Nothing happens for another day.
    void releaseDay(const SelectedDate &date);
    // After such a change: when date is the day open here, its file is opened
    // again, so the window never saves what it held before over the change.
    void reopenDay(const SelectedDate &date);

    // The day whose file is open (or failed to open) and its path.
    SelectedDate shownDate() const { return m_openDate; }
    QString openFilePath() const { return m_openPath; }
    AudioNoteDevice *device() const { return m_device; }

    // The window's state as its labels and bar show it.
    qint64 lengthMs() const { return m_lengthMs; }
    qint64 positionMs() const { return m_positionMs; }
    qint64 insertionMs() const { return m_insertionMs; }
    int insertionX() const { return m_insertionX; } // twips
    int lineX() const { return m_lineX; }           // twips
    QColor lineColour() const { return m_lineColour; }
    // The inner width W of the position bar, in twips.
    int barWidthTwips() const;
    int recordMode() const { return m_recordMode; } // 1 overwrite, 0 insert
    int stepDivisor() const { return m_stepDivisor; }
    QString statusWord() const { return m_lastWord; }
    // True while the button is drawn sunken.
    bool buttonSunken(int button) const;

    // What a left click on button 1..9 does, followed by the status update.
    void clickButton(int button);
    // Sets the insertion point as a click on the bar at x (twips) does.
    void setInsertionX(int xTwips);
    // MMC_StatusUpdate: the mode, position and length shown afresh.
    void statusUpdate();

    // Seconds as the labels show them: m:ss.fff (12.5 s "0:12.500", 100 s
    // "1:40.000").
    static QString timeText(qint64 ms);
    // "Audio for " + the short date, or for day 32 the month and year.
    static QString captionFor(const SelectedDate &date);
    // The status-bar text of button 1..9 for a record mode.
    static QString buttonStatusText(int button, int recordMode);

Q_SIGNALS:
    // The wave file of (year, month, day) was written or removed: the
    // calendar's audio indicator follows.
    void audioFileChanged(int year, int month, int day);
    // The window unloaded (its recording saved).
    void unloaded();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class AudioBar;
    friend class AudioButton;

    void buildControls();
    void activate();
    bool cameFromAnotherWindow() const;
    void focusWindowChanged(QWindow *window);
    QString dataDir() const;
    QString dayPath(const SelectedDate &date) const;
    bool openDay(const SelectedDate &date);
    bool saveWaveFile();
    bool saveNow();
    void eraseFile();
    // The undo step's name for a change of the open day's recording.
    QString stepName(const char *action) const;
    void revert();
    void notifyFileChanged();
    void report(const FileError &error);
    qint64 insertionFor(int xTwips) const;
    void showPosition();
    void showLength();
    void showInsertion(const QString &tail);
    void placeLine(int xTwips);
    void seekStep(int button);
    void holdStep();

    void buttonPress(int button, Qt::MouseButton mouse);
    void buttonRelease(int button, Qt::MouseButton mouse, bool inside);
    void buttonDoubleClick(int button);
    void barPress(int xTwips);
    void barKey(int key);

    QPointer<CalendarStore> m_store;
    QPointer<QWidget> m_calendarWindow;
    std::function<SelectedDate()> m_dateSource;
    SelectedDate m_date;     // the selected date
    SelectedDate m_openDate; // the day whose file is open
    QString m_openPath;
    AudioNoteDevice *m_device = nullptr;

    AudioBar *m_bar = nullptr;                 // MonthGridView
    QWidget *m_line = nullptr;                 // Line1
    std::array<AudioButton *, 10> m_buttons{}; // Image2(1..9), [0] unused
    std::array<bool, 10> m_sunken{};
    std::array<QLabel *, 3> m_labels{}; // Label3(0..2)
    QLabel *m_status = nullptr;         // Label2
    QTimer *m_timer = nullptr;          // Timer1
    QTimer *m_holdDelay = nullptr;
    QTimer *m_holdRepeat = nullptr;
    int m_holdButton = 0;
    bool m_afterDoubleClick = false;

    qint64 m_lengthMs = 0;
    qint64 m_positionMs = 0;
    qint64 m_insertionMs = 0;
    int m_insertionX = 20;
    int m_lineX = 0;
    QColor m_lineColour;
    int m_recordMode = 1;
    int m_stepDivisor = 10;
    QString m_lastWord;

    QPointer<QWindow> m_cameFrom;
    bool m_activatedOnce = false;
    bool m_activating = false;
    bool m_unloading = false;
};

// Day selection: plays the audio note of date from dataDir when the setting
// AudPlay is "T" and the file exists. True when it started to play.
bool PlayDayAudioNote(const QString &dataDir, const SelectedDate &date);

} // namespace tellaro
