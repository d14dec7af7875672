/*
 * Presents the painted schedule grid to assistive technology as a table whose cells store just
 * their position. The factory builds a ScheduleGridAccessible for a matching widget; the table
 * makes cells from a flat index, row times 3 plus column, and a cell asks the table back for its
 * name, rectangle and selection. The table reads the ScheduleEditor anew at each query, so a
 * change of day, view or scroll position needs no update here. AnnounceScheduleSlot closes the
 * loop by reporting the cursor's cell as the new selection.
 */
#include "ui/editors/schedulegridaccessible.h"

#include "core/calendar/daydescription.h"
#include "core/calendar/schedulegrid.h"
#include "core/store/calendarstore.h"
#include "ui/editors/scheduleeditor.h"

#include <QCoreApplication>
#include <QWidget>

namespace tellaro {

namespace {

// The table, its cells and the free functions share this one context, so it has to match the one
// in the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("ScheduleGridAccessible", text);
}

class ScheduleCellAccessible : public GridCellAccessible
{
public:
    // Splits the flat index: 7 gives row 7 / 3 = 2 and column 7 % 3 = 1, the alarm cell of the
    // third row.
    ScheduleCellAccessible(ScheduleGridAccessible *table, int index)
        : GridCellAccessible(table, index)
        , m_schedule(table)
        , m_row(index / ScheduleGridAccessible::Columns)
        , m_column(index % ScheduleGridAccessible::Columns)
    {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_schedule->cellName(m_row, m_column) : QString();
    }
    QRect rect() const override { return m_schedule->cellRect(m_row, m_column); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        // The cursor's cell stays selected while another window is active, but it has the focus
        // only in the active window.
        if (isSelected()) {
            s.selected = true;
            ScheduleEditor *editor = m_schedule->editor();
            s.focused = editor && editor->isActiveWindow();
        }
        // cellRect clips to the grid, so an empty rectangle means that the row is scrolled out of
        // sight.
        if (rect().isEmpty())
            s.offscreen = true;
        return s;
    }

    bool isSelected() const override { return m_schedule->isCursorCell(m_row, m_column); }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }

private:
    ScheduleGridAccessible *m_schedule;
    int m_row;
    int m_column;
};

} // namespace

// The base gets the cell count of the finest view, 96 * 3 = 288; childCount reports the smaller
// count of the current view.
ScheduleGridAccessible::ScheduleGridAccessible(QWidget *grid, ScheduleEditor *editor)
    : GridTableAccessible(grid, MaxRows * Columns)
    , m_editor(editor)
{}

GridCellAccessible *ScheduleGridAccessible::createCell(int index) const
{
    return new ScheduleCellAccessible(const_cast<ScheduleGridAccessible *>(this), index);
}

// Null once the interface is no longer valid. The queries test this before they touch the editor,
// and rowCount then falls to 0, which leaves the table without cells.
ScheduleEditor *ScheduleGridAccessible::editor() const
{
    return isValid() ? m_editor : nullptr;
}

void ScheduleGridAccessible::slotOfRow(int row, int *hour, int *quarter) const
{
    // Uses m_editor unchecked, so callers test editor() first. With 2 slots per hour, row 3 is
    // hour 3 / 2 + 1 = 2 and quarter (3 % 2) * (4 / 2) = 2, the half hour.
    const int perHour = m_editor->slotsPerHour();
    *hour = row / perHour + 1;
    *quarter = (row % perHour) * (4 / perHour);
}

int ScheduleGridAccessible::rowCount() const
{
    return editor() ? 24 * editor()->slotsPerHour() : 0;
}

QString ScheduleGridAccessible::cellName(int row, int column) const
{
    ScheduleEditor *e = editor();
    if (!e || row < 0 || row >= rowCount())
        return QString();
    int hour = 0, quarter = 0;
    slotOfRow(row, &hour, &quarter);
    if (column == 0)
        return SlotTimeText(hour, quarter);
    // Stays a default slot when the day can't be edited, so the cell still gets a name without
    // reading another month's data.
    ScheduleSlot slot;
    if (e->canEdit())
        slot = e->store()->scheduleMonth().slot(e->selectedDate().day, hour, quarter);
    if (column == 1) {
        const QString message = slot.message.simplified();
        if (!slot.alarmOn())
            return tr("Alarm off, %1").arg(SlotTimeText(hour, quarter));
        // Both values go into one arg() call because chained calls would also replace a "%1" that
        // the user typed in the message.
        return message.isEmpty() ? tr("Alarm on, %1").arg(SlotTimeText(hour, quarter))
                                 : tr("Alarm on, %1: %2").arg(SlotTimeText(hour, quarter), message);
    }
    return DescribeScheduleSlot(hour, quarter, slot.text, slot.alarmOn(), slot.message);
}

QRect ScheduleGridAccessible::cellRect(int row, int column) const
{
    ScheduleEditor *e = editor();
    auto *grid = qobject_cast<QWidget *>(object());
    if (!e || !grid)
        return QRect();
    int hour = 0, quarter = 0;
    slotOfRow(row, &hour, &quarter);
    // The offset counts from the first hour shown, so the same row moves as the grid scrolls.
    const int y = ScheduleEditOffset(hour, SlotInView(quarter, e->slotsPerHour()),
                                     e->slotsPerHour(), e->firstHour(), e->rowHeight());
    const int left = column == 0   ? 0
                     : column == 1 ? e->timeColumnWidth()
                                   : e->timeColumnWidth() + e->alarmColumnWidth();
    const int right = column == 0   ? e->timeColumnWidth()
                      : column == 1 ? e->timeColumnWidth() + e->alarmColumnWidth()
                                    : grid->width();
    QRect r(left, y, right - left, e->rowHeight());
    // Clipping comes before the mapping because the grid's rectangle is in its own coordinates,
    // while accessibility rectangles are in screen coordinates.
    r = r.intersected(grid->rect());
    if (r.isEmpty())
        return QRect();
    return QRect(grid->mapToGlobal(r.topLeft()), r.size());
}

bool ScheduleGridAccessible::isCursorCell(int row, int column) const
{
    ScheduleEditor *e = editor();
    if (!e || !e->canEdit())
        return false;
    const ScheduleCursor &c = e->cursor();
    int hour = 0, quarter = 0;
    slotOfRow(row, &hour, &quarter);
    // The cursor may hold a quarter that has no row in a coarser view. SlotInView turns it into
    // the slot of the row that shows it; without that, no cell would be selected.
    return c.hour == hour && SlotInView(c.slot, e->slotsPerHour()) == quarter && c.column == column;
}

QString ScheduleGridAccessible::text(QAccessible::Text t) const
{
    ScheduleEditor *e = editor();
    if (t == QAccessible::Name && e)
        return e->windowTitle();
    return QAccessibleWidget::text(t);
}

int ScheduleGridAccessible::childCount() const
{
    return rowCount() * Columns;
}

QAccessibleInterface *ScheduleGridAccessible::focusChild() const
{
    // The cursor's cell doubles as the focus child, so there is none while the day can't be
    // edited.
    const QList<QAccessibleInterface *> selected = selectedCells();
    return selected.isEmpty() ? nullptr : selected.first();
}

QAccessibleInterface *ScheduleGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= Columns)
        return nullptr;
    return child(row * Columns + column);
}

QList<QAccessibleInterface *> ScheduleGridAccessible::selectedCells() const
{
    // Stops at the first match, so the list holds one cell at most.
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            if (isCursorCell(r, c))
                return {cellAt(r, c)};
        }
    }
    return {};
}

QString ScheduleGridAccessible::columnDescription(int column) const
{
    switch (column) {
    case 0:
        return tr("Time");
    case 1:
        return tr("Alarm");
    case 2:
        return tr("Schedule");
    default:
        return QString();
    }
}

QString ScheduleGridAccessible::rowDescription(int row) const
{
    if (!editor() || row < 0 || row >= rowCount())
        return QString();
    int hour = 0, quarter = 0;
    slotOfRow(row, &hour, &quarter);
    return SlotTimeText(hour, quarter);
}

QAccessibleInterface *ScheduleGridAccessibleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning null lets Qt try other factories. The grid must already sit inside its schedule
    // window, since window() is what leads to the editor.
    if (!widget || widget->objectName() != QLatin1String("Picture2"))
        return nullptr;
    if (auto *editor = qobject_cast<ScheduleEditor *>(widget->window()))
        return new ScheduleGridAccessible(widget, editor);
    return nullptr;
}

void InstallScheduleGridAccessibility()
{
    // The initialiser of a static local runs once, so every schedule window may call this.
    static const bool installed = [] {
        QAccessible::installFactory(ScheduleGridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AnnounceScheduleSlot(QWidget *grid, QWidget *editBox, int hour, int quarter)
{
    // The name is set even when no assistive technology is active, so that one started later finds
    // the right time on the box.
    editBox->setAccessibleName(tr("Schedule text, %1").arg(SlotTimeText(hour, quarter)));
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    auto *table = dynamic_cast<ScheduleGridAccessible *>(iface);
    if (!table)
        return;
    QAccessibleEvent selection(grid, QAccessible::Selection);
    const QList<QAccessibleInterface *> cells = table->selectedCells();
    if (cells.isEmpty())
        return;
    // The event is raised on the grid, and the child index tells the listener which cell was
    // selected.
    selection.setChild(table->indexOfChild(cells.first()));
    QAccessible::updateAccessibility(&selection);
}

} // namespace tellaro
