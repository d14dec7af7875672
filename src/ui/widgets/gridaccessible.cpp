/*
 * Gives assistive technology a table with cells for a grid that is painted rather than built of
 * widgets. child() makes a cell on first request and registers it with Qt's accessibility cache;
 * m_cells keeps the ids, and the table's destructor deletes the cells, which point back to it.
 */
#include "ui/widgets/gridaccessible.h"

namespace tellaro {

GridCellAccessible::GridCellAccessible(GridTableAccessible *table, int index)
    : m_table(table)
    , m_index(index)
{}

bool GridCellAccessible::isValid() const
{
    // A cell can outlast a shrinking grid: with 35 cells left, one kept for index 40 turns
    // invalid.
    return m_table && m_table->isValid() && m_index < m_table->childCount();
}

QWindow *GridCellAccessible::window() const
{
    return m_table->window();
}

QAccessibleInterface *GridCellAccessible::parent() const
{
    return m_table;
}

QAccessibleInterface *GridCellAccessible::table() const
{
    return m_table;
}

void *GridCellAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: the table-cell base lies at another address than the object's first base,
    // and the caller gets a bare void pointer.
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    return nullptr;
}

GridTableAccessible::GridTableAccessible(QWidget *grid, int maxCells)
    : QAccessibleWidget(grid, QAccessible::Table)
    , m_cells(size_t(maxCells), 0)
{}

GridTableAccessible::~GridTableAccessible()
{
    for (QAccessible::Id id : m_cells) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

void *GridTableAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface *GridTableAccessible::child(int index) const
{
    // childCount() may change with the grid while m_cells keeps its first size, so both limits are
    // checked.
    if (index < 0 || index >= childCount() || size_t(index) >= m_cells.size())
        return nullptr;
    QAccessible::Id &id = m_cells[size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(createCell(index));
    return QAccessible::accessibleInterface(id);
}

int GridTableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Compares only cells already made, so asking for an index creates none.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i] && QAccessible::accessibleInterface(m_cells[i]) == child)
            return int(i);
    }
    return -1;
}

QAccessibleInterface *GridTableAccessible::childAt(int x, int y) const
{
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *c = child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

} // namespace tellaro
