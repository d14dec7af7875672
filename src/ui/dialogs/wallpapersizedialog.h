#pragma once

#include <QDialog>
#include <QSize>

class QComboBox;
class QLineEdit;

namespace tellaro {

// "Select Wallpaper Size", object name frmWPSize: the size list cbSize ("As
// is", the sizes offered for the screen, "Full Screen") and the command used
// on desktops we do not know (txtCommand, %f for the picture). Both write
// their setting (wpRes, wpCommand) at once and keep it on Cancel. "&OK"
// accepts, "&Cancel", Esc and the close box reject. Placed over the calendar
// window.
class WallpaperSizeDialog : public QDialog
{
    Q_OBJECT
public:
    // screen: the screen's size in pixels, which decides the sizes offered.
    explicit WallpaperSizeDialog(QSize screen, QWidget *calendar = nullptr);

protected:
    void changeEvent(QEvent *e) override;

private:
    QWidget *m_calendar;
    QComboBox *m_cbSize;
    QLineEdit *m_command;
};

} // namespace tellaro
