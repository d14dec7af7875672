#pragma once

#include "core/calendar/daytransfer.h"
#include "core/calendar/selecteddate.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QUrl>

class QDropEvent;

namespace tellaro {

class CalendarStore;
class MonthGridView;

// The calendar window's day clipboard (never the system clipboard) and the
// drag and drop of days on its month grid (object name Picture1):
// - copy, paste and delete of the selected day's notes, schedule and audio
//   note, with the confP, confD and dropAction questions and their sounds;
// - a press held on a day starts a drag (our own MIME type, taken only inside
//   this process and this calendar) that copies the day onto the cell it is
//   dropped on, replacing or merging;
// - local text files dropped from the desktop (text/uri-list) become notes of
//   the day under the drop point, while doDragDrop is set; other addresses
//   get "Sorry, not supported yet".
// Every change goes through the core day transfer into the store, whose
// changed() makes the window repaint; the month file is written at once when
// alarms changed. Files that cannot be copied, deleted or read are shown with
// their path. The copy lives as long as this object (the calendar window).
class DayClipboard : public QObject
{
    Q_OBJECT
public:
    // The MIME type of a dragged day.
    static QString mimeType();

    // store and grid belong to the calendar window and outlive this object;
    // the grid gets an event filter for drops.
    DayClipboard(CalendarStore *store, MonthGridView *grid, QObject *parent = nullptr);
    ~DayClipboard() override;

    bool hasCopy() const { return !m_copy.isEmpty(); }
    const DayCopy &copied() const { return m_copy; }

    // Edit > Copy: takes the day's notes and (days 1 to 31) schedule.
    void copy(const SelectedDate &day);
    // Edit > Paste onto day: asks as confP and dropAction say, then writes the
    // copy. False when nothing changed (no copy, cancelled, or a failure).
    bool paste(const SelectedDate &day);
    // Edit > Delete: asks while confD is on, then empties the day and the
    // clipboard. False when cancelled.
    bool deleteDay(const SelectedDate &day);

    // A day dragged onto another of the same month (32: the month note).
    // Nothing for the day itself; otherwise asks by dropAction. False when
    // nothing changed.
    bool dropDay(const SelectedDate &source, const SelectedDate &target);
    // Files dropped onto day: local files go through the text-file rules,
    // other addresses show "Sorry, not supported yet". True when notes changed.
    bool dropFiles(const QList<QUrl> &urls, const SelectedDate &day);

    // Starts dragging day (the selected one) from the grid; returns when the
    // drag ended, the drop handled after it.
    void startDrag(const SelectedDate &day);
    // The day of the grid cell under pos (grid coordinates) in the month
    // shown, or 0 for a blank cell or the weekday bar.
    int dayAt(const QPoint &pos) const;

Q_SIGNALS:
    // Paste has something to paste (after Copy) or not (after Delete).
    void pasteAvailableChanged(bool available);
    // The audio note of day is about to be replaced or deleted, and after it
    // was: an audio window showing it lets the file go and opens it again.
    void audioAboutToChange(const tellaro::SelectedDate &day);
    void audioChanged(const tellaro::SelectedDate &day);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool handleDrop(QDropEvent *e);
    void showError(const QString &title, const FileError &error);
    SelectedDate shownMonthDay(int day) const;

    CalendarStore *m_store;
    MonthGridView *m_grid;
    DayCopy m_copy;
    bool m_dragging = false;
    int m_dragSource = 0; // the day being dragged from this grid, else 0
};

} // namespace tellaro
