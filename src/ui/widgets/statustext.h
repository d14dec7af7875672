#pragma once

#include <QString>

class QLabel;

namespace tellaro {

// Shows text in the calendar window's right-hand status-bar pane while the
// setting UseStatusBar is on. Does nothing before a pane is registered, after
// it is destroyed, or while the status bar is off.
void SetStatusText(const QString &text);

// The calendar window registers its pane (Label2(1)) here; null unregisters.
// The registry does not own the label and forgets it when it is destroyed.
void RegisterStatusTextLabel(QLabel *label);

// The pane registered now, or null.
QLabel *StatusTextLabel();

} // namespace tellaro
