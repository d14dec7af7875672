#pragma once

#include "core/operations/icalexchange.h"

#include <QDate>
#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace tellaro {

// Asks how an iCalendar file goes into the calendar (object name
// frmImportIcs): merge with or replace the data of the days it fills, and
// the range over which its events that repeat without end are written out
// (they have to stop somewhere; a repeat with an end is written whole). "&Import" checks the dates,
// showing what is wrong with the focus in that box, and confirms a replace
// once more; the window then closes with Accepted.
class IcsImportDialog : public QDialog
{
    Q_OBJECT
public:
    // selected presets the range: its month and the eleven after it.
    IcsImportDialog(const QString &file, const QDate &selected, QWidget *calendar = nullptr);

    IcsImportMode mode() const;
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:

    QWidget *m_calendar;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QRadioButton *m_merge;
    QRadioButton *m_replace;
    QDate m_from;
    QDate m_to;
};

} // namespace tellaro
