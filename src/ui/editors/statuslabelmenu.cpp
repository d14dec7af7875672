#include "ui/editors/statuslabelmenu.h"

#include "core/calendar/statuslabel.h"
#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace tellaro {

namespace {

QString itemName(int index)
{
    return index < StatusLabelCount ? QStringLiteral("mnuStat%1").arg(index)
                                    : QStringLiteral("mnuStatX");
}

} // namespace

QList<QAction *> UpdateStatusMenu(QMenu *menu)
{
    QList<QAction *> items;
    if (!menu)
        return items;
    auto find = [menu](const QString &name) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    };
    QActionGroup *group = nullptr;
    for (int i = 0; i <= StatusLabelCount && !group; ++i)
        if (QAction *a = find(itemName(i)))
            group = a->actionGroup();
    if (!group) {
        group = new QActionGroup(menu);
        // Built once; from then on it follows renamed labels by itself.
        QObject::connect(SettingsNotifier::instance(), &SettingsNotifier::changed, menu,
                         [menu](const QStringList &sections) {
                             if (sections.contains(QLatin1String("Status Labels")))
                                 UpdateStatusMenu(menu);
                         });
    }

    const QStringList names = StatusChooserItems(AppSettings());
    for (int i = 0; i <= StatusLabelCount; ++i) {
        QAction *a = find(itemName(i));
        if (!a) {
            a = menu->addAction(names[i]);
            a->setObjectName(itemName(i));
            a->setCheckable(true);
            group->addAction(a);
        }
        if (i < StatusLabelCount)
            a->setText(names[i]);
        items << a;
    }
    return items;
}

int SetStatusMenuCaptions(QObject *root)
{
    if (!root)
        return 0;
    int found = 0;
    const Settings &s = AppSettings();
    for (int i = 0; i < StatusLabelCount; ++i) {
        for (QAction *a : root->findChildren<QAction *>(itemName(i))) {
            a->setText(s.statusLabels[i].name);
            ++found;
        }
    }
    return found;
}

} // namespace tellaro
