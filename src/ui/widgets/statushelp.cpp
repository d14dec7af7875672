/*
 * Stores a help line on a widget as a dynamic property and shows it in the status pane through one
 * event filter per watched window. SetStatusHelp only sets the property, which the filter reads
 * anew at each event, so the text may be set or changed after WatchStatusHelp has run. The filter
 * sits on the window and on the descendants it has at that moment; a widget added later is not
 * watched.
 */
#include "ui/widgets/statushelp.h"

#include "ui/widgets/statustext.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace tellaro {

namespace {

const char HelpProperty[] = "statusHelp";

class StatusHelpWatcher : public QObject
{
public:
    StatusHelpWatcher(QWidget *window, std::function<bool()> busy)
        : QObject(window)
        , m_window(window)
        , m_busy(std::move(busy))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::Enter && type != QEvent::FocusIn && type != QEvent::Leave &&
            type != QEvent::MouseMove)
            return false;
        if (m_busy && m_busy())
            return false;
        if (watched == m_window) {
            // Moves reach the window itself over its background, and from
            // children that pass them on: only the bare background clears.
            if (type == QEvent::MouseMove &&
                !m_window->childAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
                SetStatusText(QString());
            return false;
        }
        if (type == QEvent::Leave) {
            SetStatusText(QString());
        } else if (type != QEvent::MouseMove) {
            // An unset property reads as an empty string, so entering or focusing a widget without
            // help clears the pane.
            SetStatusText(watched->property(HelpProperty).toString());
        } else if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton) {
            // A widget that follows the mouse shows its help as it is moved over.
            const QVariant help = watched->property(HelpProperty);
            // Unlike entering, moving over a widget without help leaves the pane as it is.
            if (help.isValid())
                SetStatusText(help.toString());
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<bool()> m_busy;
};

} // namespace

void SetStatusHelp(QWidget *widget, const QString &text)
{
    widget->setProperty(HelpProperty, text);
}

void WatchStatusHelp(QWidget *window, std::function<bool()> busy)
{
    auto *watcher = new StatusHelpWatcher(window, std::move(busy));
    // Without tracking, moves over the bare background would arrive only while a button is held.
    window->setMouseTracking(true);
    window->installEventFilter(watcher);
    for (QWidget *w : window->findChildren<QWidget *>())
        w->installEventFilter(watcher);
}

} // namespace tellaro
