/*
 * Presents the month grid to assistive technology as a table of 6 rows and 7 columns, with the
 * month note as one wide cell at the end. The table converts between child indexes and days in
 * both directions, and the cells build their name, place and state on those conversions. Little is
 * stored: month, selection and geometry are read from the grid at each question, and a grid that
 * is gone gives empty answers. AnnounceGridSelection() reports a moved selection through the same
 * indexes.
 */
#include "ui/calendar/monthgridaccessible.h"

#include "core/calendar/daydescription.h"
#include "core/calendar/monthgeometry.h"
#include "core/calendar/selecteddate.h"
#include "core/platform/clock.h"
#include "core/platform/textpaths.h"
#include "ui/calendar/monthgridview.h"

#include <QLocale>

namespace tellaro {

namespace {

// Row 5, column 3: 5 * 7 + 3 = 38. The month note covers columns 3 to 6 of the last row.
constexpr int MonthNoteChild = 38;

// One cell of the grid. Lives in the accessibility cache, created once per
// grid interface; it reads the grid afresh on every question.
class MonthCellAccessible : public GridCellAccessible
{
public:
    MonthCellAccessible(MonthGridAccessible *table, int index)
        : GridCellAccessible(table, index)
        , m_month(table)
    {}

    int day() const { return m_month->dayOfChild(m_index); }

    QString text(QAccessible::Text t) const override
    {
        MonthGridView *grid = m_month->grid();
        // Only the name is supplied; other kinds of text, and blank cells, give an empty string.
        if (!grid || t != QAccessible::Name)
            return QString();
        const int d = day();
        if (d == 0)
            return QString();
        const MonthData data = grid->shownData();
        if (d == 32)
            return DescribeMonthNote(data.year, data.month, data.notes[32], data.kinds[32]);
        const QDate date(data.year, data.month, d);
        return DescribeDay(date, data.notes[d], data.kinds[d], data.holidays[d],
                           date == Clock::instance()->today());
    }

    QRect rect() const override
    {
        MonthGridView *grid = m_month->grid();
        if (!grid)
            return QRect();
        const GridGeometry &g = grid->geometry();
        QRect r;
        if (m_index == MonthNoteChild) {
            // With cells of 100 by 80, a bar of 20 and extras of 5 and 3, the month note starts at
            // (300, 420) and measures 405 by 63.
            r = QRect(3 * g.cellW, g.barH + 5 * g.cellH, 4 * g.cellW + g.extraW,
                      g.cellH + g.extraH - g.barH);
        } else {
            const int top = grid->offset() + (m_index / 7) * g.cellH;
            // The last column takes the leftover width: index 20 is row 2, column 6, and gets
            // cellW + extraW.
            const int width = m_index % 7 == 6 ? g.cellW + g.extraW : g.cellW;
            r = QRect((m_index % 7) * g.cellW, top, width, g.cellH);
        }
        // Accessibility clients expect screen coordinates, so the corner is mapped while the size
        // stays.
        return QRect(grid->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        MonthGridView *grid = m_month->grid();
        const int d = day();
        // Blank cells remain children of the table, so that indexes stay fixed, but are reported
        // as disabled.
        if (!grid || d == 0) {
            s.disabled = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        if (isSelected()) {
            s.selected = true;
            s.focused = grid->hasFocus();
        }
        if (!grid->isVisible())
            s.invisible = true;
        return s;
    }

    bool isSelected() const override
    {
        MonthGridView *grid = m_month->grid();
        // The test for 0 keeps blank cells from matching a selectedDay of 0.
        return grid && day() != 0 && grid->state().selectedDay == day();
    }
    int columnIndex() const override { return m_index == MonthNoteChild ? 3 : m_index % 7; }
    int rowIndex() const override { return m_index == MonthNoteChild ? 5 : m_index / 7; }
    int columnExtent() const override { return m_index == MonthNoteChild ? 4 : 1; }

private:
    MonthGridAccessible *m_month;
};

} // namespace

MonthGridAccessible::MonthGridAccessible(MonthGridView *grid)
    : GridTableAccessible(grid, CellCount)
{}

GridCellAccessible *MonthGridAccessible::createCell(int index) const
{
    return new MonthCellAccessible(const_cast<MonthGridAccessible *>(this), index);
}

MonthGridView *MonthGridAccessible::grid() const
{
    // Null once the grid has been destroyed, since an interface can outlive its widget; this is
    // why callers test the result.
    return qobject_cast<MonthGridView *>(object());
}

int MonthGridAccessible::childOfDay(int day) const
{
    MonthGridView *g = grid();
    if (!g)
        return -1;
    if (day == 32)
        return MonthNoteChild;
    const MonthData data = g->shownData();
    // -1 stands for no child, as 0 is a real index, the top left cell.
    if (day < 1 || day > MonthLength(data.year, data.month))
        return -1;
    return CellOfDay(day, MonthShape(data.year, data.month).firstWeekday,
                     g->monthPainter().look().WeekStartDay);
}

int MonthGridAccessible::dayOfChild(int index) const
{
    MonthGridView *g = grid();
    if (!g || index < 0 || index >= CellCount)
        return 0;
    if (index == MonthNoteChild)
        return 32;
    const MonthData data = g->shownData();
    const int day = DayOfCell(index / 7, index % 7, g->monthPainter().look().WeekStartDay,
                              MonthShape(data.year, data.month).firstWeekday);
    // Cells before the 1st or after the month's end give numbers outside the month, which become
    // 0: in a 30-day month, 31 is blank.
    return day >= 1 && day <= MonthLength(data.year, data.month) ? day : 0;
}

QString MonthGridAccessible::text(QAccessible::Text t) const
{
    MonthGridView *g = grid();
    // A name set on the widget wins; the month and year serve only when there is none.
    if (t == QAccessible::Name && g && g->accessibleName().isEmpty()) {
        const MonthData data = g->shownData();
        return QLocale().toString(QDate(data.year, data.month, 1), QStringLiteral("MMMM yyyy"));
    }
    return QAccessibleWidget::text(t);
}

int MonthGridAccessible::childCount() const
{
    return CellCount;
}

QAccessibleInterface *MonthGridAccessible::focusChild() const
{
    MonthGridView *g = grid();
    if (!g || !g->hasFocus())
        return nullptr;
    return child(childOfDay(g->state().selectedDay));
}

QAccessibleInterface *MonthGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row > 5 || column < 0 || column > 6)
        return nullptr;
    // The columns under the month note share one child: row 5, column 5 gives 38, not 40.
    if (row == 5 && column >= 3)
        return child(MonthNoteChild);
    return child(row * 7 + column);
}

QList<QAccessibleInterface *> MonthGridAccessible::selectedCells() const
{
    MonthGridView *g = grid();
    if (!g)
        return {};
    const int index = childOfDay(g->state().selectedDay);
    if (index < 0)
        return {};
    return {child(index)};
}

QString MonthGridAccessible::columnDescription(int column) const
{
    MonthGridView *g = grid();
    if (!g || column < 0 || column > 6)
        return QString();
    // Qt counts weekdays from Monday = 1; the grid from Sunday = 0.
    const int weekday = (g->monthPainter().look().WeekStartDay + column) % 7;
    // With a week starting on day 1, column 6 gives (1 + 6) % 7 = 0, which is Sunday and becomes
    // Qt's 7.
    return QLocale().dayName(weekday == 0 ? 7 : weekday);
}

QString MonthGridAccessible::rowDescription(int) const
{
    return QString();
}

int MonthGridAccessible::columnCount() const
{
    return 7;
}

int MonthGridAccessible::rowCount() const
{
    return 6;
}

QAccessibleInterface *MonthGridAccessibleFactory(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<MonthGridView *>(object))
        return new MonthGridAccessible(grid);
    // Null tells Qt that this factory doesn't serve the object, so it can look further.
    return nullptr;
}

void AnnounceGridSelection(MonthGridView *grid)
{
    // Skips the work when no assistive technology is listening, and stays silent when the focus is
    // elsewhere, as a focus event would then be untrue.
    if (!QAccessible::isActive() || !grid->hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    auto *table = dynamic_cast<MonthGridAccessible *>(iface);
    if (!table)
        return;
    const int index = table->childOfDay(grid->state().selectedDay);
    if (index < 0)
        return;
    // Both events are sent on the grid and name the cell by child index, the same numbering that
    // childOfDay() returns; focus goes first, then selection.
    QAccessibleEvent focus(grid, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(grid, QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
}

} // namespace tellaro
