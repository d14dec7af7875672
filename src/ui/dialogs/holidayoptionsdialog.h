#pragma once

#include "core/settings/settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tellaro {

// The Holidays dialog, object name frmHoliday: the holiday set to show and how holidays are drawn.
// Every control writes its setting in AppSettings() at once; OK reloads the
// rules and announces the "Holidays" section (SettingsNotifier) so the grid repaints; Cancel, Esc
// and the close box put back the eight values the dialog found when it opened.
class HolidayOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // calendar: the calendar window the dialog is placed over (may be null).
    explicit HolidayOptionsDialog(QWidget *calendar = nullptr);
    ~HolidayOptionsDialog() override;

    void accept() override;
    void reject() override;

protected:
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Remembered
    {
        qint16 disp;
        bool showTitle, underline, border, back;
        Colour titleColour, borderColour, backColour;
    };

    void showValues();
    void updateSwatches();
    void chooseColour(QLabel *swatch, Colour *setting);

    Remembered m_remembered;
    QWidget *m_calendar;
    QComboBox *m_cbWhich;
    QCheckBox *m_ckShowTitle;
    QCheckBox *m_ckHUL;
    QCheckBox *m_ckBorder;
    QCheckBox *m_ckBack;
    QLabel *m_swatchTitle;  // Label3(2)
    QLabel *m_swatchBorder; // Label3(0)
    QLabel *m_swatchBack;   // Label3(1)
};

} // namespace tellaro
