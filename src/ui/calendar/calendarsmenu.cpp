/*
 * Builds a calendar window's Calendars submenu and carries out its commands: switching, creating
 * and deleting calendars. Items are found again by object name, so the menu is built once and
 * later only refilled from the session state. No command opens a calendar itself: switching ends
 * in RequestCalendarReload(), which leaves the wanted name in the session state and closes the
 * window. Deletion also leaves only a directory path there, after checks that it is the active
 * calendar's own directory, and then switches to the default calendar.
 */
#include "ui/calendar/calendarsmenu.h"

#include "core/settings/sessionstate.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/widgets/sounds.h"
#include "core/platform/prompter.h"
#include "core/settings/calendarprofile.h"
#include "ui/calendar/newcalendardialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>

Q_LOGGING_CATEGORY(lcCalendarMenu, "tellaro.settings.calendars")

namespace tellaro {

namespace {

const QString kMenuName = QStringLiteral("mnuFCal");
const QString kDefaultItem = QStringLiteral("mnuFCal_Def");
const QString kNewItem = QStringLiteral("mnuFCal_New");
const QString kDeleteItem = QStringLiteral("mnuFCal_Del");
const QString kSeparator = QStringLiteral("mnuFCal_Sep");

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::CalendarMenu", text);
}

QMenu *calendarsMenu(CalendarWindow *window)
{
    return window ? window->findChild<QMenu *>(kMenuName) : nullptr;
}

QString userItemName(qsizetype index)
{
    return QStringLiteral("mnuFCal_User_%1").arg(index);
}

QAction *findItem(QMenu *menu, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// A name with "&" would otherwise lose it to a mnemonic.
QString captionFor(QString name)
{
    return name.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QAction *addItem(QMenu *menu, const QString &name, const QString &caption, bool checkable)
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(name);
    a->setCheckable(checkable);
    menu->addAction(a);
    return a;
}

QAction *makeUserItem(CalendarWindow *window, QMenu *menu, qsizetype index)
{
    auto *a = new QAction(menu);
    a->setObjectName(userItemName(index));
    a->setCheckable(true);
    // The name is read from the item's data when it is clicked, so an item refilled for another
    // calendar opens the right one. With window as the context, the connection ends with the
    // window.
    QObject::connect(a, &QAction::triggered, window,
                     [window, a] { ChooseCalendar(window, a->data().toString()); });
    return a;
}

} // namespace

void AttachCalendarMenu(CalendarWindow *window)
{
    QMenu *menu = calendarsMenu(window);
    if (!menu) {
        qCWarning(lcCalendarMenu) << "calendar window without a Calendars menu";
        return;
    }
    // The Default item doubles as the mark that the menu is already built; without this test a
    // second call would add the items twice.
    if (!findItem(menu, kDefaultItem)) {
        QAction *def = addItem(menu, kDefaultItem, tr("&Default"), true);
        QObject::connect(def, &QAction::triggered, window,
                         [window] { ChooseCalendar(window, QStringLiteral("Default")); });
        // makeUserItem() only creates the action; the caller decides where in the menu it goes.
        QAction *first = makeUserItem(window, menu, 0);
        first->setVisible(false);
        menu->addAction(first);
        // Named so that FillCalendarMenu() can insert further calendars in front of it, keeping
        // them between Default and New.
        menu->addSeparator()->setObjectName(kSeparator);
        QAction *add = addItem(menu, kNewItem, tr("&New"), false);
        QObject::connect(add, &QAction::triggered, window, [window] { NewCalendar(window); });
        QAction *del = addItem(menu, kDeleteItem, tr("De&lete"), false);
        QObject::connect(del, &QAction::triggered, window, [window] { DeleteCalendar(window); });
    }
    FillCalendarMenu(window);
}

void FillCalendarMenu(CalendarWindow *window)
{
    QMenu *menu = calendarsMenu(window);
    QAction *def = menu ? findItem(menu, kDefaultItem) : nullptr;
    if (!def)
        return;
    const SessionState &app = sessionState();
    def->setChecked(IsDefaultCalendarName(app.activeCalendarName));

    QAction *separator = findItem(menu, kSeparator);
    const QStringList &names = app.userCalendars;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QAction *item = findItem(menu, userItemName(i));
        if (!item) {
            item = makeUserItem(window, menu, i);
            menu->insertAction(separator, item);
        }
        // The caption doubles each ampersand while the data keeps the plain name: R&D is captioned
        // R&&D and still opens R&D.
        item->setText(captionFor(names.at(i)));
        item->setData(names.at(i));
        item->setVisible(true);
        item->setChecked(names.at(i) == app.activeCalendarName);
    }
    // Items left from a longer list go; the first one stays, hidden.
    for (qsizetype i = names.size();; ++i) {
        // Item numbers run without gaps, so the first missing one ends the loop. With one calendar
        // left of three, items 1 and 2 are deleted and the lookup of 3 stops it.
        QAction *item = findItem(menu, userItemName(i));
        if (!item)
            break;
        if (i > 0) {
            delete item;
            continue;
        }
        item->setVisible(false);
        item->setChecked(false);
        item->setText(QString());
        item->setData(QString());
    }
}

void RequestCalendarReload(CalendarWindow *window, const QString &name)
{
    // The application's reload loop opens the pending calendar once the
    // window has closed.
    sessionState().pendingCalendar = name;
    // The flag must be up before close(): the window's unload reads it to decide whether the
    // profile is written.
    sessionState().reloadRequested = true;
    if (window)
        window->close();
}

void ChooseCalendar(CalendarWindow *window, const QString &name)
{
    PlaySound(Sound::Click);
    RequestCalendarReload(window, name);
}

void NewCalendar(CalendarWindow *window)
{
    if (!window)
        return;
    PlaySound(Sound::Click);
    auto *dialog = new NewCalendarDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Queued: the window closes (and goes) only after the dialog is done.
    QObject::connect(
        dialog, &QDialog::accepted, window,
        [window] {
            // Accepting alone does not close the window; the dialog must also have left a reload
            // request.
            if (sessionState().reloadRequested)
                RequestCalendarReload(window, sessionState().pendingCalendar);
        },
        Qt::QueuedConnection);
    dialog->show();
}

bool IsCalendarDirectoryInside(const QString &dir, const QString &appDir)
{
    // The path is cleaned first because a trailing slash can make the link test look at the target
    // and not at the link.
    const QFileInfo info(QDir::cleanPath(dir));
    if (dir.isEmpty() || !info.isDir() || info.isSymLink())
        return false;
    const QString canonical = info.canonicalFilePath();
    const QString root = QFileInfo(appDir).canonicalFilePath();
    if (canonical.isEmpty() || root.isEmpty() || canonical == root)
        return false;
    // Comparing the parent admits one level only: for /app, /app/Work passes and /app/Work/old
    // fails.
    return QFileInfo(canonical).absolutePath() == root;
}

void DeleteCalendar(CalendarWindow *window)
{
    PlaySound(Sound::Click);
    SessionState &app = sessionState();
    const QString name = app.activeCalendarName;
    if (IsDefaultCalendarName(name)) {
        ShowMessage(tr("You cannot delete the default calendar"));
        return;
    }
    if (!AskSystemYesNo(tr("Are you sure you want to delete the ") + name + tr(" calendar?") +
                            QStringLiteral("\n\n") + tr("This cannot be undone!"),
                        tr("Delete ") + name))
        return;
    const QString notActive = tr("Sorry, but ") + name + tr(" doesn't appear to be active.");
    // A loose first test: with the name Work, /app/Work2 passes it and is stopped by the exact
    // comparison of the last path part below.
    if (!app.dataDir.contains(name)) {
        ShowMessage(notActive);
        return;
    }
    if (!QFileInfo(app.dataDir).isDir())
        return;
    // Everything in the directory goes after the switch: only the calendar's
    // own directory inside the program's directory may be named for that.
    if (QFileInfo(QDir::cleanPath(app.dataDir)).fileName() != name ||
        !IsCalendarDirectoryInside(app.dataDir, app.appDir)) {
        qCWarning(lcCalendarMenu) << "refusing to remove" << app.dataDir << "for calendar" << name;
        ShowMessage(notActive);
        return;
    }
    // Nothing is deleted here, since the closing window still writes its notes to this directory.
    app.calendarToRemove = app.dataDir;
    RequestCalendarReload(window, QStringLiteral("Default"));
}

} // namespace tellaro
