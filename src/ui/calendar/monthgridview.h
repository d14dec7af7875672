#pragma once

#include "core/calendar/monthgeometry.h"
#include "ui/calendar/monthpainter.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <functional>

class QTimer;

namespace tellaro {

// The calendar window's grid surface, object name Picture1. Keeps two images:
// the persistent background (grid lines and weekday bar, redrawn on every
// resize) and the painted surface (background plus cells), which paint events
// only copy to the screen. The repaint modes draw into the surface; while
// sessionState().paintSuppressed is set they do nothing and the next chance repaints in
// full.
//
// It owns the grid's input: the mouse over days, notes and indicators (with
// the hover repaint and the help text), the press held for 0.7 seconds on a
// day with data, and the keys. It reports what happened through its signals;
// the calendar window moves the selection.
class MonthGridView : public QWidget
{
    Q_OBJECT
public:
    // Supplies the shown month's notes, kinds and holiday titles at paint time.
    using DataSource = std::function<MonthData()>;

    explicit MonthGridView(QWidget *parent = nullptr);

    MonthPainter &monthPainter() { return m_painter; }
    void setDataSource(DataSource source);
    // The client size of the calendar window, which the fonts scale with.
    void setFormSize(int formW, int formH);
    void setMini(bool mini);
    bool isMini() const { return m_mini; }

    // Selection and hover state shared with the calendar window's navigation
    // (selectedDay, previousDay, partial, hover, hoverDay, hoverNote,
    // previousHoverDay); size, mode and today are filled in at paint time.
    PaintRequest &state() { return m_state; }

    // Paint with the current flags: a full, selection or hover repaint.
    void paintCells();
    // Previously selected := selected, then a full repaint.
    void fullRepaint();
    // Recomputes the geometry and redraws the persistent background.
    void redrawBackground();
    // Redraws only the weekday bar (after a change of its alignment).
    void redrawWeekdayBar();

    const GridGeometry &geometry() const { return m_geometry; }
    const PaintMetrics &metrics() const { return m_metrics; }
    const NotePositionTable &notePositions() const { return m_positions; }
    // The top offset of the cells for hit tests: barH, 0 in mini mode.
    int offset() const { return m_mini ? 0 : m_geometry.barH; }
    // The shown month's notes, kinds and holiday titles, as painted.
    MonthData shownData() const;
    // The painted surface as it is shown (for the wallpaper and tests).
    QImage surfaceImage() const { return m_surface; }

    // Input counts only after the calendar's first activation.
    void setInputActive(bool active) { m_inputActive = active; }
    // The indicator (1 notes, 2 schedule, 3 audio) under the mouse at its last
    // move, else 0.
    int indicatorUnderMouse() const { return m_indicatorUnderMouse; }
    // Where the keyboard opens the day popup, in global coordinates: the
    // selected cell's corner, or the month-note area.
    QPoint selectedCellAnchor(bool monthNote) const;
    // Forgets the hovered note (a new month is shown).
    void clearHover();
    // Stops a pending press-and-hold.
    void cancelHold();

    // The day a drag would drop on, outlined over the grid (0: none).
    void setDropTargetDay(int day);
    int dropTargetDay() const { return m_dropTarget; }
    // The cell of day (32: the month-note area) in grid coordinates, and as
    // painted: what a drag of the day shows under the pointer.
    QRect cellRect(int day) const;
    QPixmap cellPicture(int day) const;
    // Where the press that started the last drag lay, in grid coordinates.
    QPoint dragOrigin() const { return m_holdPos; }

Q_SIGNALS:
    // The mouse moved: the note under it and its day (both 0 when none).
    void dayHovered(int day, int note);
    // A press on a day (or the month note, 32): selects it. dayPressed follows
    // once the hover under the press is known.
    void daySelected(int day);
    void dayPressed(int day, Qt::MouseButton button, const QPoint &globalPos);
    // A right-click on the weekday bar (blankCell false) or on a blank cell.
    void weekdayMenuRequested(const QPoint &globalPos, bool blankCell);
    // Any press on the grid.
    void pressed();
    // A double-click on a day with the indicator under the mouse (0 for none).
    void dayActivated(int day, int indicator);
    // A left double-click on a blank cell.
    void blankCellActivated();
    // A left press on a day with data that moved the drag distance, or was
    // held still for 0.7 seconds.
    void dragStarted(int day);
    // Enter or Return, the space bar, an arrow key (Qt::Key_Left ...).
    void enterPressed();
    void menuKeyPressed();
    void arrowKeyPressed(int key);
    // The grid took the focus.
    void focusEntered();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    QImage newImage() const;
    void ensureBackground();
    MonthData data() const { return shownData(); }
    bool isDayOrMonthNote(const MonthData &data, int day) const;
    GridHit hitAt(const MonthData &data, const QPoint &pos) const;
    void hoverAt(const QPoint &pos, bool forceHover);
    void paintHover(int day, int note, bool forceHover);
    void holdElapsed();

    MonthPainter m_painter;
    DataSource m_source;
    int m_formW = 800;
    int m_formH = 600;
    bool m_mini = false;
    PaintRequest m_state;
    bool m_needsFull = true;
    bool m_inPaintEvent = false;
    bool m_backgroundStale = true;
    GridGeometry m_geometry;
    PaintMetrics m_metrics;
    NotePositionTable m_positions;
    QImage m_background;
    QImage m_surface;

    bool m_inputActive = false;
    int m_indicatorUnderMouse = 0;
    int m_lastPressedDay = 0;
    int m_prevHoverDay = 0;
    int m_prevHoverNote = 0;
    QTimer *m_hold = nullptr;
    bool m_holdPending = false;
    bool m_holdPosKnown = false;
    QPoint m_holdPos;
    int m_holdDay = 0;
    // The day and month last announced to assistive technology.
    int m_announcedDay = 0;
    int m_announcedMonth = 0;
    int m_dropTarget = 0;
};

} // namespace tellaro
