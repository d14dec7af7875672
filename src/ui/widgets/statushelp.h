#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tellaro {

// The line a widget shows in the status pane (SetStatusText) while the mouse
// is over it or it has the focus.
void SetStatusHelp(QWidget *widget, const QString &text);

// Shows the status help of each widget window holds now as the mouse enters
// or moves over it or it takes the focus; one without help clears the pane,
// and so do the mouse leaving a widget and moving over the window's bare
// background. While busy answers true (an operation reports its progress in
// the pane), the pane is left alone. The watcher is a child of window.
void WatchStatusHelp(QWidget *window, std::function<bool()> busy = {});

} // namespace tellaro
