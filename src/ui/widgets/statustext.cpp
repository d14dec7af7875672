#include "ui/widgets/statustext.h"

#include "core/settings/settings.h"

#include <QLabel>
#include <QPointer>

namespace tellaro {

namespace {
QPointer<QLabel> g_label;
}

void RegisterStatusTextLabel(QLabel *label)
{
    g_label = label;
}

QLabel *StatusTextLabel()
{
    return g_label;
}

void SetStatusText(const QString &text)
{
    if (!g_label || !AppSettings().interface.showStatusBar)
        return;
    if (g_label->text() == text)
        return;
    g_label->setText(text);
    // Long operations report through here without returning to the event
    // loop, so the pane paints at once.
    if (g_label->isVisible())
        g_label->repaint();
}

} // namespace tellaro
