#include "ui/calendar/monthgridview.h"

#include "core/settings/sessionstate.h"
#include "core/platform/clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace tellaro {

MonthGridView::MonthGridView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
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
    for (QImage *img : {&m_background, &m_surface}) {
        if (img->isNull())
            continue;
        QPainter p(img);
        p.setClipRect(bar);
        m_painter.paintBackground(p, m_geometry, m_formW, m_formH, m_mini, true);
    }
    update(bar);
}

void MonthGridView::Paint()
{
    if (sessionState().paintSuppressed) {
        m_needsFull = true;
        return;
    }
    ensureBackground();
    const bool full = !m_state.partial || m_needsFull || m_surface.size() != m_background.size();
    PaintRequest request = m_state;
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
    if (!m_inPaintEvent)
        update();
}

void MonthGridView::fullRepaint()
{
    m_state.previousDay = m_state.selectedDay;
    m_state.partial = false;
    m_state.hover = false;
    m_needsFull = true;
    Paint();
}

void MonthGridView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_backgroundStale = true;
    m_needsFull = true;
}

void MonthGridView::paintEvent(QPaintEvent *e)
{
    if (m_needsFull && !sessionState().paintSuppressed) {
        const PaintRequest saved = m_state;
        m_state.partial = false;
        m_state.hover = false;
        m_inPaintEvent = true;
        Paint();
        m_inPaintEvent = false;
        m_state = saved;
    }
    QPainter p(this);
    if (m_surface.isNull() || m_surface.size() != size() * devicePixelRatioF()) {
        p.fillRect(e->rect(), m_painter.look().CalBKCol);
        if (!m_surface.isNull())
            p.drawImage(QPoint(0, 0), m_surface);
        return;
    }
    p.drawImage(
        e->rect(), m_surface,
        QRectF(e->rect().topLeft() * devicePixelRatioF(), e->rect().size() * devicePixelRatioF()));
}

} // namespace tellaro
