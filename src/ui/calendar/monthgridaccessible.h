#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>

#include <array>

namespace tellaro {

class MonthGridView;

// The month grid as assistive technology sees it: a table of six weeks by
// seven weekdays whose cells are named by their date and say what the day
// holds; the month-note area is one cell four columns wide. The selected day
// is the selected cell, and the focused one while the grid has the focus.
class MonthGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MonthGridAccessible(MonthGridView *grid);
    ~MonthGridAccessible() override;

    // Cells 0..37 are the grid's day cells in reading order, 38 the
    // month-note area.
    static constexpr int CellCount = 39;

    MonthGridView *grid() const;
    // The child index of the cell that shows day (32: the month-note area).
    int childOfDay(int day) const;
    // The day a child shows: 1..31, 32 for the month note, 0 for a blank cell.
    int dayOfChild(int index) const;

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    mutable std::array<QAccessible::Id, CellCount> m_cells{};
};

// The factory that gives the month grid its table; installed once.
QAccessibleInterface *MonthGridAccessibleFactory(const QString &className, QObject *object);

// Tells assistive technology that the grid's selected cell has the focus
// (after the selection or the month changed, or the grid took the focus).
void AnnounceGridSelection(MonthGridView *grid);

} // namespace tellaro
