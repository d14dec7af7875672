#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace tellaro::test {

// Triggers the action, runs check on the modal window it opened when that is
// objectName, then closes that window by Cancel unless check closed it. True
// when check ran.
inline bool InDialog(QAction *trigger, const char *objectName,
                     const std::function<void(QDialog *)> &check)
{
    bool ran = false;
    // A local timer: when the action opens no modal window, it dies unfired
    // with the locals its check would read.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, trigger, [&] {
        QDialog *d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return d != nullptr;
        });
        if (!d)
            return;
        if (d->objectName() == QLatin1String(objectName)) {
            ran = true;
            check(d);
        }
        if (d->isVisible())
            d->reject();
    });
    timer.start(0);
    trigger->trigger();
    return ran;
}

} // namespace tellaro::test
