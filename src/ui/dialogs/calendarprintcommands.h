#pragma once

#include "ui/calendar/calendarprint.h"

#include <QDate>
#include <QObject>
#include <functional>

class QWidget;

namespace tellaro {

class CalendarStore;

// The calendar's print commands, for File > "&Print" (mnuFPrn), "Print
// R&ange" (mnuFPrnMore) and "Page Se&tup" (mnuFPrnSet). Each asks what it
// needs (print range, page setup, the system's print dialog, or with no
// printer installed a PDF file to print to), then prints on a worker thread
// with a progress window that can stop it. What went wrong is shown in a
// message; the calendar's loaded month is never changed by a print.
class CalendarPrintCommands : public QObject
{
    Q_OBJECT
public:
    // store: the calendar's loaded data; shownMonth: the month the window
    // shows now; window: the calendar window dialogs are placed over.
    CalendarPrintCommands(CalendarStore *store, std::function<QDate()> shownMonth,
                          QWidget *window, QObject *parent = nullptr);

    // The outcome of the last print that was started (for the status line
    // and for tests).
    const PrintOutcome &lastOutcome() const { return m_last; }

public Q_SLOTS:
    void printShownMonth();
    void printRange();
    void pageSetup();

Q_SIGNALS:
    // A print ended (printed, failed, refused or stopped).
    void finished(const tellaro::PrintOutcome &outcome);

private:
    void print(PrintJob job);

    CalendarStore *m_store;
    std::function<QDate()> m_shownMonth;
    QWidget *m_window;
    PrintOutcome m_last;
};

} // namespace tellaro
