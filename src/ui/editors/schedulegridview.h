#pragma once

#include "core/calendar/selecteddate.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tellaro {

class CalendarStore;
struct ScheduleSlot;

// The schedule window's grid (Picture2): the header row, then one row per
// shown slot of the day from the hour after firstHour() on, each with its
// time caption, its alarm icon and the first line of its text. It shows the
// day only while the store holds that day's month; otherwise it stays empty.
// It knows its own geometry (rows, columns, which slot lies where) and
// reports the mouse and keys as signals; what they do is the window's.
class ScheduleGridView : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleGridView(QWidget *parent = nullptr);

    // The day shown: date of store's loaded month; none after clearDay().
    void setDay(CalendarStore *store, const SelectedDate &date);
    void clearDay();
    // True while the store holds the shown day's month (day 1..31).
    bool showsDay() const;
    // The shown day's slot; an empty one while no day is shown.
    ScheduleSlot slot(int hour, int quarter) const;

    // The editor font and its colour; the rows take the font's height.
    void setEditorFont(const QFont &font, const QColor &colour);
    // 1, 2 or 4 rows per hour (the 1-hour, 30-minute and 15-minute views).
    void setSlotsPerHour(int perHour);
    // The hour before the first hour shown (0 shows hour 1 first).
    void setFirstHour(int hour);
    void setAlarmColumnWidth(int width);
    // The time column as wide as the 1-hour view's caption (after a font change).
    void resetTimeColumn();

    int slotsPerHour() const { return m_slotsPerHour; }
    int firstHour() const { return m_firstHour; }
    int rowHeight() const { return m_rowHeight; }
    int timeColumnWidth() const { return m_timeWidth; }
    int alarmColumnWidth() const { return m_alarmWidth; }
    int textColumnWidth() const;
    // Where the text column begins.
    int textColumnLeft() const { return m_timeWidth + m_alarmWidth; }
    // How many hours fit below the header row.
    int visibleHours() const;

    // The column under x (ScheduleCursor::TimeColumn, AlarmColumn, TextColumn).
    int columnAt(int x) const;
    // The hour (1..24) and slot of the row under y; false on the header row
    // or below the last row.
    bool slotAt(int y, int *hour, int *slot) const;
    // The top of the row of hour's slot, as shown now.
    int rowTop(int hour, int slot) const;

Q_SIGNALS:
    void pressed(QMouseEvent *event);
    // A left click released inside the grid.
    void clicked();
    void doubleClicked(QMouseEvent *event);
    void keyPressed(QKeyEvent *event);
    // The mouse moved over column.
    void hovered(int column);
    // The grid was painted (the window places its edit box again).
    void painted();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void recomputeColumns();

    QPointer<CalendarStore> m_store;
    SelectedDate m_date;
    bool m_hasDay = false;
    QFont m_font;
    QColor m_fontColour = Qt::black;
    int m_slotsPerHour = 1;
    int m_firstHour = 0;
    int m_rowHeight = 20;
    int m_timeWidth = 60;
    int m_alarmWidth = 16;
};

} // namespace tellaro
