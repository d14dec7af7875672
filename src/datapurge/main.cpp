#include "datapurge/removedatadialog.h"

#include <QApplication>

#include <cstring>

int main(int argc, char **argv)
{
    // The uninstaller passes exactly "/wipe"; anything else ends here, before a
    // display is even opened.
    if (argc != 2 || std::strcmp(argv[1], "/wipe") != 0)
        return 0;

    QApplication app(argc, argv);

    tellaro::RemoveDataDialog form;
    QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
    form.show();
    return QApplication::exec();
}
