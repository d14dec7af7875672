#pragma once

#include <QString>

class QWidget;

namespace tellaro {

// Makes a picture the program paints and clicks itself (a label acting as a
// button) a push button for assistive technology: named name, described by
// description, with a press action that clicks it as the left mouse button
// does.
void MakeAccessibleButton(QWidget *picture, const QString &name,
                          const QString &description = QString());

} // namespace tellaro
