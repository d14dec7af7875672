#pragma once

#include "ui/widgets/gridaccessible.h"

namespace tellaro {

class MonthGridView;

// The month grid as assistive technology sees it: a table of six weeks by
// seven weekdays whose cells are named by their date and say what the day
// holds; the month-note area is one cell four columns wide. The selected day
// is the selected cell, and the focused one while the grid has the focus.
class MonthGridAccessible : public GridTableAccessible
{
public:
    explicit MonthGridAccessible(MonthGridView *grid);

    // Cells 0..37 are the grid's day cells in reading order, 38 the
    // month-note area.
    static constexpr int CellCount = 39;

    MonthGridView *grid() const;
    // The child index of the cell that shows day (32: the month-note area).
    int childOfDay(int day) const;
    // The day a child shows: 1..31, 32 for the month note, 0 for a blank cell.
    int dayOfChild(int index) const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;

protected:
    GridCellAccessible *createCell(int index) const override;
};

// The factory that gives the month grid its table; installed once.
QAccessibleInterface *MonthGridAccessibleFactory(const QString &className, QObject *object);

// Tells assistive technology that the grid's selected cell has the focus
// (after the selection or the month changed, or the grid took the focus).
void AnnounceGridSelection(MonthGridView *grid);

} // namespace tellaro
