#pragma once

#include "core/operations/printrange.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tellaro {

// The From and To months of the print range, kept while the program runs
// (not stored). 0 means not chosen yet: the dialog shows the current month.
struct PrintRangeChoice
{
    int fromMonth = 0, fromYear = 0, toMonth = 0, toYear = 0;
};
PrintRangeChoice &CurrentPrintRange();

// The Print Range dialog (object name frmPrMore): the first and last month of
// a range print and the range options pmBlank, pmXStatL, pmISched and
// pmIAudio, each written to the settings at once. "&Print" checks the range
// (years 1000 to 9999, To not before From, "Have enough paper?" beyond nine
// year boundaries) and accepts; Cancel puts back pmBlank, pmXStatL and the
// range as they were when the dialog opened.
class PrintRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintRangeDialog(QWidget *calendar = nullptr);

    // The confirmed range (valid after the dialog was accepted).
    PrintMonth from() const;
    PrintMonth to() const;

    void reject() override;


private:
    void confirm();
    void yearTyped(int which, const QString &text);
    void updateEnabled();

    QWidget *m_calendar;
    PrintRangeChoice m_keptRange;
    bool m_keptBlank;
    qint16 m_keptExcluded;
    QComboBox *m_month[2];
    QLineEdit *m_year[2];
    QCheckBox *m_blank;
    QLabel *m_excludeCaption;
    QComboBox *m_exclude;
    QCheckBox *m_schedule;
    QCheckBox *m_audio;
};

} // namespace tellaro
