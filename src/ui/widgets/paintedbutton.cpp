/*
 * Gives plain widgets the accessibility interface of a push button. MakeAccessibleButton marks a
 * widget with a dynamic property; when Qt asks for the widget's interface, PaintedButtonFactory
 * looks for that mark and supplies a PaintedButtonAccessible, whose press action sends the widget
 * a mouse press and release.
 */
#include "ui/widgets/paintedbutton.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace tellaro {

namespace {

const char ButtonProperty[] = "tellaroPaintedButton";

class PaintedButtonAccessible : public QAccessibleWidget
{
public:
    explicit PaintedButtonAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Button)
    {}

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !widget()->isEnabled())
            return;
        // A real click, through the same handlers as the mouse's.
        QPointer<QWidget> w = widget();
        const QPointF centre = QRectF(w->rect()).center();
        const QPointF global = w->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The press handler may delete the widget. The QPointer is null then, and no release is
        // sent.
        QCoreApplication::sendEvent(w, &press);
        if (!w)
            return;
        // The buttons argument is the state after the event, so the left button is held in the
        // press and absent here.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface *PaintedButtonFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (w && w->property(ButtonProperty).toBool())
        return new PaintedButtonAccessible(w);
    // Null lets Qt go on to its other factories, so unmarked widgets keep their usual interface.
    return nullptr;
}

} // namespace

void MakeAccessibleButton(QWidget *picture, const QString &name, const QString &description)
{
    // A static initialiser runs once, so the factory is registered a single time however many
    // pictures are marked.
    static const bool installed = [] {
        QAccessible::installFactory(PaintedButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Set before the name and description, because changing those can make Qt fetch and cache the
    // interface, which must already be the button's.
    picture->setProperty(ButtonProperty, true);
    picture->setAccessibleName(name);
    picture->setAccessibleDescription(description);
}

} // namespace tellaro
