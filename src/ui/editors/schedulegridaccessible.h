#pragma once

#include <QAccessibleWidget>

#include <array>

class QWidget;

namespace tellaro {

class ScheduleEditor;

// The schedule window's grid as assistive technology sees it: a table with
// a row for every slot of the view (24 hours of 1, 2 or 4 slots) and the
// columns time, alarm and text; each cell names its slot's time, the text
// cell also what the slot holds. The cursor's cell is the selected one.
class ScheduleGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    ScheduleGridAccessible(QWidget *grid, ScheduleEditor *editor);
    ~ScheduleGridAccessible() override;

    static constexpr int Columns = 3;
    static constexpr int MaxRows = 24 * 4;

    ScheduleEditor *editor() const;
    // The hour (1..24) and quarter (0..3) a row of the view shows.
    void slotOfRow(int row, int *hour, int *quarter) const;
    QString cellName(int row, int column) const;
    QRect cellRect(int row, int column) const;
    bool isCursorCell(int row, int column) const;

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    ScheduleEditor *m_editor;
    mutable std::array<QAccessible::Id, MaxRows * Columns> m_cells{};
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
