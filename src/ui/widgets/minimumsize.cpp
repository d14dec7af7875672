/*
 * Watches a window's resize events and grows the window back to its minimum size; the filter
 * object is the window's child and goes with it.
 */
#include "ui/widgets/minimumsize.h"

#include <QEvent>
#include <QWidget>

namespace tellaro {

namespace {

class MinimumSizeKeeper : public QObject
{
public:
    explicit MinimumSizeKeeper(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_window && e->type() == QEvent::Resize)
            raiseToMinimum();
        return false;
    }

private:
    void raiseToMinimum()
    {
        if (m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        // Width and height are raised separately: 350 x 500 with a minimum of 400 x 300 becomes
        // 400 x 500. The resize event this causes finds nothing left to raise, which ends the
        // cycle.
        const QSize bounded = m_window->size().expandedTo(m_window->minimumSize());
        if (bounded != m_window->size())
            m_window->resize(bounded);
    }

    QWidget *m_window;
};

} // namespace

void KeepMinimumSize(QWidget *window)
{
    window->installEventFilter(new MinimumSizeKeeper(window));
}

} // namespace tellaro
