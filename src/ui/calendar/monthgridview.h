#pragma once

#include "core/calendar/monthgeometry.h"
#include "ui/calendar/monthpainter.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace tellaro {

// The calendar window's grid surface. Keeps two images: the persistent
// background (grid lines and weekday bar, redrawn on every resize) and the
// painted surface (background plus cells), which paint events only copy to the
// screen. The repaint modes draw into the surface; while sessionState().paintSuppressed
// is set they do nothing and the next chance repaints in full.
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
    void Paint();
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
    // The painted surface as it is shown (for the wallpaper and tests).
    QImage surfaceImage() const { return m_surface; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QImage newImage() const;
    void ensureBackground();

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
};

} // namespace tellaro
