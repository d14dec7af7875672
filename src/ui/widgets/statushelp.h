#pragma once

#include <QString>

class QWidget;

namespace tellaro {

// The line a widget shows in the status pane (SetStatusText) while the mouse
// is over it or it has the focus.
void SetStatusHelp(QWidget *widget, const QString &text);

// Shows the status help of each widget window holds now as the mouse enters
// it or it takes the focus; one without help clears the pane, and so does
// the mouse leaving. The watcher is a child of window.
void WatchStatusHelp(QWidget *window);

} // namespace tellaro
