#include "ui/widgets/statushelp.h"

#include "ui/widgets/statustext.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace tellaro {

namespace {

const char HelpProperty[] = "statusHelp";

class StatusHelpWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn)
            SetStatusText(watched->property(HelpProperty).toString());
        else if (e->type() == QEvent::Leave)
            SetStatusText(QString());
        return false;
    }
};

} // namespace

void SetStatusHelp(QWidget *widget, const QString &text)
{
    widget->setProperty(HelpProperty, text);
}

void WatchStatusHelp(QWidget *window)
{
    auto *watcher = new StatusHelpWatcher(window);
    for (QWidget *w : window->findChildren<QWidget *>())
        w->installEventFilter(watcher);
}

} // namespace tellaro
