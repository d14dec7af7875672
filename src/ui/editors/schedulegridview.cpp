/*
 * Draws one day's slots and translates between pixels and slots. Painting and hit testing work
 * from the same fields (row height, column widths, slots per hour and first hour), so a click
 * lands on the row that was drawn there. The setters change these fields and the column widths are
 * measured again before each painting. The day's data is read from the store while painting and
 * not kept. Mouse and key events leave as signals, and nothing here changes the schedule.
 */
#include "ui/editors/schedulegridview.h"

#include "core/calendar/schedulegrid.h"
#include "core/platform/twips.h"
#include "core/store/calendarstore.h"
#include "ui/editors/scheduleeditor.h"

#include <QMouseEvent>
#include <QPainter>

namespace tellaro {

namespace {

const QColor LineColour(0x40, 0x40, 0x40);

// Numbers other than 11 and 12 give the alarm-off picture; paintEvent asks for it as 13.
QPixmap SchedulePicture(int number)
{
    switch (number) {
    case 11:
        return QPixmap(QStringLiteral(":/schedule/header.xpm"));
    case 12:
        return QPixmap(QStringLiteral(":/schedule/alarmon.xpm"));
    default:
        return QPixmap(QStringLiteral(":/schedule/alarmoff.xpm"));
    }
}

} // namespace

ScheduleGridView::ScheduleGridView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without tracking, Qt reports moves only while a button is held, and hovered() would not
    // follow a free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Accepts any date; showsDay() decides at each use whether the day can be shown.
void ScheduleGridView::setDay(CalendarStore *store, const SelectedDate &date)
{
    m_store = store;
    m_date = date;
    m_hasDay = true;
    update();
}

void ScheduleGridView::clearDay()
{
    m_hasDay = false;
    update();
}

bool ScheduleGridView::showsDay() const
{
    // The range excludes the month note's day 32. m_store is a QPointer, so it reads as null after
    // the store is destroyed.
    if (!m_hasDay || !m_store || m_date.day < 1 || m_date.day > 31)
        return false;
    const ScheduleMonth &m = m_store->scheduleMonth();
    // Comparing at every call blanks the grid as soon as the store holds another month, without a
    // call to clearDay().
    return m_store->hasScheduleMonth() && m.month() == m_date.month && m.year() == m_date.year;
}

ScheduleSlot ScheduleGridView::slot(int hour, int quarter) const
{
    if (!showsDay())
        return {};
    return m_store->scheduleMonth().slot(m_date.day, hour, quarter);
}

void ScheduleGridView::setEditorFont(const QFont &font, const QColor &colour)
{
    m_font = font;
    m_fontColour = colour;
    setFont(font);
    // The 45 twips are space around the text, 3 pixels at 96 dpi: a font 16 pixels high gives rows
    // of 19.
    m_rowHeight = QFontMetrics(m_font).height() + TwipsToPixels(45);
    recomputeColumns();
    update();
}

void ScheduleGridView::setSlotsPerHour(int perHour)
{
    m_slotsPerHour = perHour;
    recomputeColumns();
    update();
}

void ScheduleGridView::setFirstHour(int hour)
{
    m_firstHour = hour;
    update();
}

void ScheduleGridView::setAlarmColumnWidth(int width)
{
    m_alarmWidth = width;
    recomputeColumns();
}

void ScheduleGridView::resetTimeColumn()
{
    // Holds until the next recomputeColumns(), which paintEvent also calls, so the finer views get
    // their wider column back when painted.
    m_timeWidth = QFontMetrics(m_font).horizontalAdvance(ScheduleEditor::tr("88 P.M."));
}

void ScheduleGridView::recomputeColumns()
{
    const QFontMetrics fm(m_font);
    // Measures a sample caption; the finer views need room for the minutes as well.
    m_timeWidth = fm.horizontalAdvance(m_slotsPerHour == 1 ? ScheduleEditor::tr("88 P.M.")
                                                           : ScheduleEditor::tr("88:00 P.M."));
}

int ScheduleGridView::textColumnWidth() const
{
    // Keeps 400 twips free at the right, and turns negative when the grid is narrower than the
    // other columns and this margin.
    return width() - (m_timeWidth + m_alarmWidth + TwipsToPixels(400));
}

int ScheduleGridView::visibleHours() const
{
    // The header takes one row off. At height 400 with rows of 19, 400 / 19 = 21 rows leave 20,
    // which is 5 hours at 4 slots each. The result is at least 1, even in a tiny grid.
    return qMax(1, (height() / qMax(1, m_rowHeight) - 1) / m_slotsPerHour);
}

int ScheduleGridView::columnAt(int x) const
{
    // A column includes its left edge and not its right one: x equal to m_timeWidth is already the
    // alarm column.
    if (x < m_timeWidth)
        return ScheduleCursor::TimeColumn;
    if (x < m_timeWidth + m_alarmWidth)
        return ScheduleCursor::AlarmColumn;
    return ScheduleCursor::TextColumn;
}

bool ScheduleGridView::slotAt(int y, int *hour, int *slot) const
{
    return ScheduleSlotAt(y, m_rowHeight, m_slotsPerHour, m_firstHour, hour, slot);
}

int ScheduleGridView::rowTop(int hour, int slot) const
{
    return ScheduleEditOffset(hour, slot, m_slotsPerHour, m_firstHour, m_rowHeight);
}

void ScheduleGridView::mousePressEvent(QMouseEvent *e)
{
    // The event lives only during this call, so the receiver must handle it directly and not keep
    // the pointer.
    Q_EMIT pressed(e);
}

void ScheduleGridView::mouseReleaseEvent(QMouseEvent *e)
{
    // Dragging off the grid before the release cancels the click. A double click emits clicked()
    // twice, once for each release.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

void ScheduleGridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class would call mousePressEvent here; leaving it out keeps the second press from
    // being reported as pressed() too.
    Q_EMIT doubleClicked(e);
}

void ScheduleGridView::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT hovered(columnAt(int(e->position().x())));
}

void ScheduleGridView::keyPressEvent(QKeyEvent *e)
{
    Q_EMIT keyPressed(e);
}

void ScheduleGridView::paintEvent(QPaintEvent *)
{
    if (!showsDay())
        return;
    QPainter p(this);
    // Must come before textColumnLeft() is read, which depends on the time column's width.
    recomputeColumns();
    const int rh = qMax(1, m_rowHeight);
    const int w = width();
    const int gridH = height();
    // The header plus the rows left in the day: from first hour 8 with 4 slots, 1 + 4 * 16 = 65.
    const int drawnRows = 1 + m_slotsPerHour * (24 - m_firstHour);
    const int drawnH = qMin(drawnRows * rh, gridH);
    const int textX = textColumnLeft();

    p.fillRect(0, 0, w, rh, window()->palette().color(QPalette::Button));
    p.setFont(m_font);
    p.setPen(Qt::black);
    p.drawText(QRect(TwipsToPixels(60), TwipsToPixels(30), m_timeWidth, rh),
               Qt::AlignLeft | Qt::AlignTop, ScheduleEditor::tr("Hour"));
    p.drawText(QRect(textX + TwipsToPixels(60), TwipsToPixels(30), qMax(0, w - textX), rh),
               Qt::AlignLeft | Qt::AlignTop, ScheduleEditor::tr("Notes..."));
    p.drawPixmap(m_timeWidth + 1, rh / 2 - TwipsToPixels(120), SchedulePicture(11));

    p.setPen(LineColour);
    for (int row = 0; row < drawnRows; ++row) {
        const int y = (row + 1) * rh - 1;
        if (y >= gridH)
            break;
        p.drawLine(0, y, w, y);
    }

    const auto &captions = ScheduleSlotCaptions();
    const ScheduleMonth &month = m_store->scheduleMonth();
    const QPixmap on = SchedulePicture(12);
    const QPixmap off = SchedulePicture(13);
    int row = 1;
    for (int hour = m_firstHour + 1; hour <= 24; ++hour) {
        for (int s = 0; s < 4; ++s) {
            // Skips quarters without a row in this view; s stays the real quarter, so it indexes
            // captions and the month directly.
            if (SlotInView(s, m_slotsPerHour) != s)
                continue;
            const int y = row * rh;
            ++row;
            if (y >= gridH) {
                // Ends the outer loop too, as break leaves only the inner one.
                hour = 24;
                break;
            }
            const ScheduleSlot slot = month.slot(m_date.day, hour, s);
            p.setPen(m_fontColour);
            p.drawText(QRect(TwipsToPixels(60), y + TwipsToPixels(30),
                             m_timeWidth - TwipsToPixels(60), rh),
                       Qt::AlignLeft | Qt::AlignTop, captions[s][hour]);
            p.drawText(QRect(textX + TwipsToPixels(60), y + TwipsToPixels(30),
                             qMax(0, w - textX - TwipsToPixels(60)), rh),
                       Qt::AlignLeft | Qt::AlignTop, ScheduleGridText(slot.text));
            // At the default alarm width of 16 the icon covers m_timeWidth + 1 to m_timeWidth +
            // 16, and its last pixel column is where the text column's line goes. A switched-off
            // alarm that still has a message shows the off picture.
            const QRect icon(m_timeWidth + 1, y + TwipsToPixels(10), 16, 16);
            if (slot.alarmOn())
                p.drawPixmap(icon.topLeft(), on);
            else if (!slot.message.isEmpty())
                p.drawPixmap(icon.topLeft(), off);
            else
                p.fillRect(icon, Qt::white);
        }
    }
    // The column lines go on top of the icons, after the slots.
    p.setPen(LineColour);
    p.drawLine(m_timeWidth, 0, m_timeWidth, drawnH);
    p.drawLine(textX, 0, textX, drawnH);
    // The painter is closed before the signal, so receivers run with no painter active on the
    // grid.
    p.end();
    Q_EMIT painted();
}

} // namespace tellaro
