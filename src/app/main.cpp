#include "app/application.h"
#include "core/platform/singleinstance.h"
#include "core/platform/systemdirs.h"
#include "core/platform/termsignal.h"
#include "ui/widgets/widgetprompter.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    tellaro::SetApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match our windows to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("com.norvalesoftware.Tellaro"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tellaro.svg")));

    tellaro::SingleInstance instance;
    if (!instance.tryAcquire())
        return 0;

    tellaro::WidgetPrompter prompter;
    tellaro::Prompter::setInstance(&prompter);

    tellaro::Application app(QApplication::arguments().mid(1));
    // A session that ends or a plain `kill` closes the calendar as File > Exit
    // does, so what was typed is saved.
    tellaro::TermSignal term;
    term.install();
    QObject::connect(&term, &tellaro::TermSignal::terminateRequested, &app,
                     &tellaro::Application::closeForExit);
    if (!app.start())
        return 0;
    return QApplication::exec();
}
