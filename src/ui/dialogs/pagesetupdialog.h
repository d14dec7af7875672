#pragma once

#include "ui/calendar/monthpainter.h"

#include <QDialog>
#include <QSizeF>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace tellaro {

class PagePreview;

// The Page Setup dialog (object name frmPageSetup): printer, orientation, the
// four margins, the print scale and the date stamp, each written to the
// settings at once, with a miniature of the shown month's printed page
// (Picture1) painted by the month painter. OK keeps everything; Cancel puts
// back pDeviceName and xPrintScale as they were on opening (margins,
// orientation and date stamp keep their changes); "&Setup" shows the system's
// paper setup without margins of its own; "&Print" closes the dialog with
// printRequested() true. A scale outside 10 to 500 is refused when its box
// loses the focus. Margins take plain numbers of inches; margins that leave
// no room for the page are named as typed and disable OK and Print.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // shown: the month the calendar shows; title: the calendar's title.
    PageSetupDialog(const MonthData &shown, const QString &title, QWidget *calendar = nullptr);
    ~PageSetupDialog() override;

    bool printRequested() const { return m_print; }
    // Why the margins as typed leave no room for the page; empty when they fit.
    QString marginProblem() const;
    void reject() override;

private:
    void fillPrinters();
    void marginsTyped();
    void orientationChosen(bool portrait);
    void scaleTyped(const QString &text);
    void checkScale();
    void setup();
    void refreshPreview();

    QWidget *m_calendar;
    bool m_print = false;
    bool m_checkingScale = false;
    QString m_keptDevice;
    qint16 m_keptScale;
    QComboBox *m_printers;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QLineEdit *m_margins[4];
    QLabel *m_marginProblem;
    QPushButton *m_ok;
    QPushButton *m_printButton;
    QLineEdit *m_scale;
    QScrollBar *m_scaleBar;
    QCheckBox *m_dateStamp;
    PagePreview *m_preview;
    QFrame *m_shadow;
};

} // namespace tellaro
