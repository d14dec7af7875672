/*
 * Paints the month grid into off-screen images and turns mouse and keyboard input into signals.
 * Size and mode changes just mark the images stale; paintCells does the drawing, and a paint event
 * calls it first if a full repaint is still due, then copies the surface to the screen. Each paint
 * also yields the metrics and note positions that hover and anchor results rest on, so they match
 * what was last painted. A press runs through selection, forced hover and dayPressed, then may
 * start a hold that ends in a drag.
 */
#include "ui/calendar/monthgridview.h"

#include "core/platform/clock.h"
#include "core/settings/sessionstate.h"

#include "core/calendar/selecteddate.h"
#include "core/platform/textpaths.h"
#include "core/settings/settings.h"
#include "core/store/daydatakinds.h"
#include "ui/calendar/monthgridaccessible.h"
#include "ui/widgets/statustext.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace tellaro {

MonthGridView::MonthGridView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setInterval(700);
    connect(m_hold, &QTimer::timeout, this, &MonthGridView::holdElapsed);
    // The static's initialiser runs once per process, however many grids are made, so the
    // accessibility factory is not installed again for each of them.
    static const bool accessible = [] {
        QAccessible::installFactory(MonthGridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
}

void MonthGridView::setDataSource(DataSource source)
{
    m_source = std::move(source);
}

void MonthGridView::setFormSize(int formW, int formH)
{
    if (formW == m_formW && formH == m_formH)
        return;
    m_formW = formW;
    m_formH = formH;
    m_backgroundStale = true;
    m_needsFull = true;
}

void MonthGridView::setMini(bool mini)
{
    if (mini == m_mini)
        return;
    m_mini = mini;
    m_backgroundStale = true;
    m_needsFull = true;
}

QImage MonthGridView::newImage() const
{
    // The image is sized in device pixels and the ratio set on it, so painters keep using widget
    // coordinates: 100 by 80 at ratio 1.5 gives 150 by 120 pixels.
    const qreal dpr = devicePixelRatioF();
    QImage img(size() * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    return img;
}

void MonthGridView::redrawBackground()
{
    m_background = newImage();
    m_geometry = m_painter.geometry(&m_background, width(), height(), m_formW, m_formH, m_mini);
    QPainter p(&m_background);
    m_painter.paintBackground(p, m_geometry, m_formW, m_formH, m_mini);
    m_backgroundStale = false;
    m_needsFull = true;
}

void MonthGridView::ensureBackground()
{
    if (m_backgroundStale || m_background.size() != size() * devicePixelRatioF())
        redrawBackground();
}

void MonthGridView::redrawWeekdayBar()
{
    ensureBackground();
    if (m_mini || m_geometry.barH <= 0)
        return;
    const QRect bar(0, 0, m_geometry.surfaceW, m_geometry.barH);
    // The bar goes into both images: the surface changes what is on screen now, the background
    // what later full repaints copy. The clip keeps the cells already in the surface untouched.
    for (QImage *img : {&m_background, &m_surface}) {
        if (img->isNull())
            continue;
        QPainter p(img);
        p.setClipRect(bar);
        m_painter.paintBackground(p, m_geometry, m_formW, m_formH, m_mini, true);
    }
    update(bar);
}

void MonthGridView::paintCells()
{
    // A hidden grid (at start-up, in the tray, in the mini window) is
    // painted whole by its paint event when it shows: painting it now would
    // be work thrown away.
    if (sessionState().paintSuppressed || !isVisible()) {
        m_needsFull = true;
        return;
    }
    // Comes before the test for a full repaint, because a redrawn background sets m_needsFull.
    ensureBackground();
    const bool full = !m_state.partial || m_needsFull || m_surface.size() != m_background.size();
    PaintRequest request = m_state;
    // A fresh copy of the background has no cells, so partial and hover are dropped from the
    // request; otherwise the days they leave out would be missing. m_state itself keeps its flags.
    if (full) {
        m_surface = m_background;
        request.partial = false;
        request.hover = false;
        m_needsFull = false;
    }
    request.formW = m_formW;
    request.formH = m_formH;
    request.mini = m_mini;
    request.today = Clock::instance()->today();
    const MonthData data = m_source ? m_source() : MonthData();
    QPainter p(&m_surface);
    m_metrics = m_painter.paintCells(p, m_geometry, data, request, &m_positions);
    p.end();
    // One number per month, so that the same day in another month is announced too: December 2023
    // gives 24288, January 2024 gives 24289.
    const int shownMonth = data.year * 12 + data.month;
    if (m_state.selectedDay != m_announcedDay || shownMonth != m_announcedMonth) {
        m_announcedDay = m_state.selectedDay;
        m_announcedMonth = shownMonth;
        AnnounceGridSelection(this);
    }
    // Inside a paint event the surface is copied right after this, and update() would queue
    // another paint event.
    if (!m_inPaintEvent)
        update();
}

void MonthGridView::fullRepaint()
{
    m_state.previousDay = m_state.selectedDay;
    m_state.partial = false;
    m_state.hover = false;
    m_needsFull = true;
    paintCells();
}

void MonthGridView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_backgroundStale = true;
    m_needsFull = true;
}

void MonthGridView::paintEvent(QPaintEvent *e)
{
    // Catches up on a repaint put off while the grid was hidden or painting was suppressed. The
    // flags are cleared for a full paint and restored afterwards, because m_state is shared
    // through state().
    if (m_needsFull && !sessionState().paintSuppressed) {
        const PaintRequest saved = m_state;
        m_state.partial = false;
        m_state.hover = false;
        m_inPaintEvent = true;
        paintCells();
        m_inPaintEvent = false;
        m_state = saved;
    }
    QPainter p(this);
    // No surface of the right size exists, for example after a resize while painting is
    // suppressed: the grid colour fills the area, with the older picture, if there is one, at the
    // top left.
    if (m_surface.isNull() || m_surface.size() != size() * devicePixelRatioF()) {
        p.fillRect(e->rect(), m_painter.look().CalBKCol);
        if (!m_surface.isNull())
            p.drawImage(QPoint(0, 0), m_surface);
        return;
    }
    p.drawImage(
        e->rect(), m_surface,
        QRectF(e->rect().topLeft() * devicePixelRatioF(), e->rect().size() * devicePixelRatioF()));
    if (m_dropTarget) {
        const QRect target = cellRect(m_dropTarget);
        if (!target.isEmpty()) {
            // The pen straddles the rectangle's edge, so the outline is inset to stay within the
            // cell. A 120 wide cell gets w = 4 and an inset of 3 on each side.
            const int w = std::max(2, target.width() / 30);
            p.setPen(QPen(palette().color(QPalette::Highlight), w, Qt::SolidLine, Qt::SquareCap,
                          Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(target.adjusted(w / 2 + 1, w / 2 + 1, -(w + 1) / 2 - 1, -(w + 1) / 2 - 1));
        }
    }
}

void MonthGridView::setDropTargetDay(int day)
{
    if (day == m_dropTarget)
        return;
    // The old rectangle is taken before m_dropTarget changes, so the former outline is erased. For
    // day 0 the rectangle is empty and updates nothing.
    const QRect old = cellRect(m_dropTarget);
    m_dropTarget = day;
    update(old);
    update(cellRect(day));
}

QRect MonthGridView::cellRect(int day) const
{
    const GridGeometry &g = m_geometry;
    const MonthData d = data();
    if (day == 32)
        return QRect(3 * g.cellW, offset() + 5 * g.cellH, 4 * g.cellW + g.extraW,
                     height() - (offset() + 5 * g.cellH));
    if (day < 1 || day > MonthLength(d.year, d.month))
        return QRect();
    const int cell =
        CellOfDay(day, MonthShape(d.year, d.month).firstWeekday, m_painter.look().WeekStartDay);
    const int column = cell % 7;
    return QRect(column * g.cellW, offset() + (cell / 7) * g.cellH,
                 column == 6 ? g.cellW + g.extraW : g.cellW, g.cellH);
}

QPixmap MonthGridView::cellPicture(int day) const
{
    const QRect r = cellRect(day);
    if (r.isEmpty() || m_surface.isNull())
        return QPixmap();
    const qreal dpr = m_surface.devicePixelRatio();
    const QRect dots((QPointF(r.topLeft()) * dpr).toPoint(), (QSizeF(r.size()) * dpr).toSize());
    QPixmap picture = QPixmap::fromImage(m_surface.copy(dots));
    picture.setDevicePixelRatio(dpr);
    return picture;
}

// ---------------------------------------------------------------------------
// Input

MonthData MonthGridView::shownData() const
{
    return m_source ? m_source() : MonthData();
}

bool MonthGridView::isDayOrMonthNote(const MonthData &data, int day) const
{
    return day == 32 || (day >= 1 && day <= MonthLength(data.year, data.month));
}

GridHit MonthGridView::hitAt(const MonthData &data, const QPoint &pos) const
{
    return HitTest(m_geometry, offset(), pos.x(), pos.y(), m_painter.look().WeekStartDay,
                   MonthShape(data.year, data.month).firstWeekday);
}

// The day's corner comes from the metrics of the last paint, so the selection must have been
// painted before this is asked; the note area comes from the geometry.
QPoint MonthGridView::selectedCellAnchor(bool monthNote) const
{
    const GridGeometry &g = m_geometry;
    QPoint at;
    if (monthNote) {
        at = QPoint(3 * g.cellW + 1, g.barH + 5 * g.cellH + 1);
    } else {
        const CellOrigin o = m_metrics.selectedCell;
        at = QPoint(o.x0 + 1, std::max(0, o.y0 + 1));
    }
    return mapToGlobal(at);
}

void MonthGridView::clearHover()
{
    m_prevHoverDay = 0;
    m_prevHoverNote = 0;
}

void MonthGridView::cancelHold()
{
    m_holdPending = false;
    m_holdPosKnown = false;
    m_hold->stop();
}

void MonthGridView::holdElapsed()
{
    if (!m_holdPending)
        return;
    // Cleared before the signal, so mouse moves handled while a slot runs cannot start the same
    // drag again.
    m_holdPending = false;
    Q_EMIT dragStarted(m_holdDay);
}

void MonthGridView::mouseMoveEvent(QMouseEvent *e)
{
    hoverAt(e->position().toPoint(), false);
}

void MonthGridView::hoverAt(const QPoint &pos, bool forceHover)
{
    if (!m_inputActive)
        return;
    SetStatusText(pos.y() >= offset() ? tr("Click to select a day.  Right click for more options.")
                                      : tr("Right click to select weekday font/color."));
    if (m_holdPending) {
        if (!m_holdPosKnown) {
            m_holdPos = pos;
            m_holdPosKnown = true;
        } else if ((pos - m_holdPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Pulling the day away starts its drag at once, as anywhere else
            // on the desktop; holding still starts it after the hold.
            m_holdPending = false;
            m_hold->stop();
            Q_EMIT dragStarted(m_holdDay);
            return;
        }
    }
    const MonthData d = data();
    const GridHit hit = hitAt(d, pos);
    m_indicatorUnderMouse = 0;
    int note = 0;
    int hoveredDay = 0;
    if (!hit.inBar) {
        // The strip of height numberBoxH at the top of a cell is searched for indicators, the rest
        // for notes. The day is checked before it is used as an index into kinds.
        if (hit.insideY < m_metrics.numberBoxH) {
            const int kinds = isDayOrMonthNote(d, hit.day) ? d.kinds[hit.day] : 0;
            m_indicatorUnderMouse =
                IndicatorAt(hit.insideX, hit.insideY, m_geometry.cellW, m_metrics.indicatorW,
                            m_metrics.numberBoxH, kinds, AppSettings().display.showGridNotes);
        } else if (isDayOrMonthNote(d, hit.day)) {
            note = m_positions.noteAt(hit.day, pos.y());
            hoveredDay = note ? hit.day : 0;
        }
    }
    Q_EMIT dayHovered(hoveredDay, note);
    if (!hit.inBar && hit.insideY >= m_metrics.numberBoxH && isDayOrMonthNote(d, hit.day)) {
        // paintHover compares with the previous hover, so that is stored afterwards.
        paintHover(hoveredDay, note, forceHover);
        m_prevHoverNote = note;
        m_prevHoverDay = hoveredDay;
    }
    setCursor(m_indicatorUnderMouse || note ? Qt::UpArrowCursor : Qt::ArrowCursor);
}

void MonthGridView::paintHover(int day, int note, bool forceHover)
{
    // Moves within one note cost no repaint; a press forces it, because selecting the day may have
    // redrawn the cell without its hover.
    if (note == m_prevHoverNote && day == m_prevHoverDay && !forceHover)
        return;
    PaintRequest &st = m_state;
    st.hoverDay = day;
    st.hoverNote = note;
    st.previousHoverDay = m_prevHoverDay;
    st.partial = true;
    st.hover = true;
    // The hover left one day for another: from day 5 to day 9 the first paint runs with
    // previousDay 5, the second with the selected day put back. Clearing the flags at the end
    // makes a later plain paintCells a full one.
    if (m_prevHoverDay != 0 && m_prevHoverDay != day) {
        st.previousDay = m_prevHoverDay;
        paintCells();
        st.previousDay = st.selectedDay;
    }
    paintCells();
    st.partial = false;
    st.hover = false;
}

void MonthGridView::mousePressEvent(QMouseEvent *e)
{
    cancelHold();
    Q_EMIT pressed();
    setFocus();
    const QPoint pos = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    if (pos.y() < offset()) {
        if (e->button() == Qt::RightButton)
            Q_EMIT weekdayMenuRequested(global, false);
        return;
    }
    const MonthData d = data();
    const int day = hitAt(d, pos).day;
    m_lastPressedDay = day;
    if (!isDayOrMonthNote(d, day)) {
        if (e->button() == Qt::RightButton)
            Q_EMIT weekdayMenuRequested(global, true);
        return;
    }
    // Slots of daySelected move the selection first, then the hover is worked out on the grid as
    // it now stands, and dayPressed goes out last.
    Q_EMIT daySelected(day);
    hoverAt(pos, true);
    Q_EMIT dayPressed(day, e->button(), global);
    // The data is fetched again, since the slots called above may have changed it. An empty day
    // starts no hold and so cannot be dragged.
    if (e->button() == Qt::LeftButton && data().kinds[day] != 0) {
        m_holdPending = true;
        m_holdPos = pos;
        m_holdPosKnown = true;
        m_holdDay = day;
        m_hold->start();
    }
}

void MonthGridView::mouseReleaseEvent(QMouseEvent *)
{
    cancelHold();
}

void MonthGridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    cancelHold();
    if (!isDayOrMonthNote(data(), m_lastPressedDay)) {
        if (e->button() == Qt::LeftButton)
            Q_EMIT blankCellActivated();
        return;
    }
    Q_EMIT dayActivated(m_lastPressedDay, m_indicatorUnderMouse);
}

void MonthGridView::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        e->accept();
        Q_EMIT enterPressed();
    } else if (key == Qt::Key_Space) {
        e->accept();
        Q_EMIT menuKeyPressed();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
               key == Qt::Key_Down) {
        e->accept();
        Q_EMIT arrowKeyPressed(key);
    } else {
        QWidget::keyPressEvent(e);
    }
}

void MonthGridView::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    Q_EMIT focusEntered();
    // paintCells announces changes of day or month; here neither changed, yet the focus did.
    AnnounceGridSelection(this);
}

} // namespace tellaro
