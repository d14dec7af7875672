#pragma once

class QWidget;

namespace tellaro {

// Makes window's minimum size hold even where no window manager honours it
// (or one ignores it): whenever the window is resized below its minimum, it
// is raised to the minimum in that direction. Minimised, maximised and
// full-screen windows are left alone.
void KeepMinimumSize(QWidget *window);

} // namespace tellaro
