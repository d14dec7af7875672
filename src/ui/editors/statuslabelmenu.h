#pragma once

#include <QList>

class QAction;
class QMenu;
class QObject;

namespace tellaro {

// The grid's "&Status" submenu: builds in menu the items that are missing
// (mnuStat0 .. mnuStat4, then mnuStatX "None"; checkable and exclusive) and
// sets the captions of mnuStat0 .. mnuStat4 to the label names of the
// settings now. Returns the six items in that order (mnuStatX last). The
// caller connects them to ChangeStat with 0..4 and -1. Never fails.
QList<QAction *> UpdateStatusMenu(QMenu *menu);

// Sets the captions of the actions named mnuStat0 .. mnuStat4 anywhere under
// root (the calendar window) to the label names. Returns how many it found.
int SetStatusMenuCaptions(QObject *root);

} // namespace tellaro
