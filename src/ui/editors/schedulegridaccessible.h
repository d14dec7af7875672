#pragma once

#include "ui/widgets/gridaccessible.h"

class QWidget;

namespace tellaro {

class ScheduleEditor;

// The schedule window's grid as assistive technology sees it: a table with
// a row for every slot of the view (24 hours of 1, 2 or 4 slots) and the
// columns time, alarm and text; each cell names its slot's time, the text
// cell also what the slot holds. The cursor's cell is the selected one.
class ScheduleGridAccessible : public GridTableAccessible
{
public:
    ScheduleGridAccessible(QWidget *grid, ScheduleEditor *editor);

    static constexpr int Columns = 3;
    static constexpr int MaxRows = 24 * 4;

    ScheduleEditor *editor() const;
    // The hour (1..24) and quarter (0..3) a row of the view shows.
    void slotOfRow(int row, int *hour, int *quarter) const;
    QString cellName(int row, int column) const;
    QRect cellRect(int row, int column) const;
    bool isCursorCell(int row, int column) const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override { return Columns; }
    int rowCount() const override;

protected:
    GridCellAccessible *createCell(int index) const override;

private:
    ScheduleEditor *m_editor;
};

// The factory that gives a schedule window's grid (Picture2) its table.
QAccessibleInterface *ScheduleGridAccessibleFactory(const QString &className, QObject *object);

// Installs the factory once; a schedule window calls it before its grid is
// asked for.
void InstallScheduleGridAccessibility();

// The edit box now writes hour and quarter: it says so to assistive
// technology, which reads the box and not the painted grid under it.
void AnnounceScheduleSlot(QWidget *grid, QWidget *editBox, int hour, int quarter);

} // namespace tellaro
