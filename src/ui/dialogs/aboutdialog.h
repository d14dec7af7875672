#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>

class QLabel;
class QPushButton;

namespace tellaro {

// The about box frmAbout: the version as its caption, who made the program,
// and a button that opens the product's web page in the desktop's browser.
// A click on the logo or the text closes it. Opened from the Help menu it is
// owned by the calendar window and shows status texts; opened from the
// notification area it shows none. Modal.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // calendarWindow: centred over when visible (may be null); fromMenu: the
    // Help menu opened it.
    AboutDialog(QWidget *calendarWindow, bool fromMenu);
    ~AboutDialog() override;

    // The product's web page the button opens.
    static QUrl webPage();
    // The button: opens webPage() through the desktop's URL handler; false
    // when the desktop could not open it.
    bool visitWebSite();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QPointer<QWidget> m_calendar;
    bool m_fromMenu = false;
    QLabel *m_madeBy = nullptr;     // Label2
    QLabel *m_logo = nullptr;       // Image2
    QPushButton *m_visit = nullptr; // Command1
    bool m_placed = false;
};

// Shows the about box modally; fromMenu as for AboutDialog.
void ShowAbout(QWidget *calendarWindow, bool fromMenu);

} // namespace tellaro
