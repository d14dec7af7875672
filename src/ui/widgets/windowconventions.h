#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tellaro {

// What every editor, dialog and tool window does while a calendar window is
// loaded, message boxes and choosers included: it turns transparent with the
// calendar when TranspWind is "All" (ApplyDialogTransparency) and stays above
// other windows while NSOnTop is set, both as it is shown and as it is
// activated. The calendar window keeps its own transparency; menus, tool tips,
// the splash and windows the window manager does not handle are left alone.
// Watches the whole application from its creation; a child of the calendar
// window, so it goes with it.
class WindowConventions : public QObject
{
    Q_OBJECT
public:
    explicit WindowConventions(QWidget *calendarWindow);

    // Whether window is one the conventions apply to.
    bool applies(const QWidget *window) const;
    // Leaves window out (the start-up and reload splash keeps its own look).
    static void exempt(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_calendar;
};

// Makes window stay on top of other windows while NSOnTop is set, and not
// otherwise unless it asked for that itself, without hiding it (a modal
// dialog's loop would end). Works on the native window, so it is meant for
// windows being shown or already shown.
void ApplyTopmost(QWidget *window);

// The owner of an editor or tool window: the calendar window while NSOnTop
// is set (so the window stays with it), none otherwise.
QWidget *OwnerWhileOnTop(QWidget *calendarWindow);
// Gives a dialog being shown a frame without minimise and maximise buttons.
void ApplyDialogButtons(QWidget *window);

} // namespace tellaro
