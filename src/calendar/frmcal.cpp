/*
 * Builds the main window's menus and steers its first activation and its closing. buildMenus makes
 * the actions through addItem, which records them by object name so that action can find them. The
 * first show or activation queues firstActivation, which closes the window again if the shared
 * state asks for that. Closing runs queryUnload and unload once, then emits unloaded.
 */
#include "calendar/frmcal.h"

#include "app/appstate.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

namespace tellaro {

FrmCal::FrmCal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCal"));
    // Closing deletes the window, so it must be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    resize(800, 600);
    setWindowTitle(QStringLiteral("Tellaro"));
}

FrmCal::~FrmCal() = default;

QAction *FrmCal::action(const QString &name) const
{
    // An unknown name gives null.
    return m_actions.value(name);
}

// With a null menu the action is only created and recorded, and the caller must add it to a widget
// itself. Names must be unique: a repeated one replaces the earlier entry in m_actions.
QAction *FrmCal::addItem(QMenu *menu, const char *name, const QString &caption,
                         const QKeySequence &shortcut, bool enabled)
{
    // The window owns the action; adding it to a menu does not change its owner.
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setEnabled(enabled);
    if (menu)
        menu->addAction(a);
    m_actions.insert(a->objectName(), a);
    return a;
}

void FrmCal::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Also records the menu in m_topMenus, in menu bar order. Submenus such as mnuFCal and mnuPref
    // are made with addMenu directly and so stay out of that list.
    auto top = [&](const QString &caption, const char *name) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m_topMenus << m;
        return m;
    };

    QMenu *file = top(tr("&File"), "mnuFile");
    QMenu *cal = file->addMenu(tr("&Calendars"));
    cal->setObjectName(QStringLiteral("mnuFCal"));
    addItem(file, "mnuFSave", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    addItem(file, "mnuFImport", tr("&Import"), {}, false);
    addItem(file, "mnuFExport1", tr("Export to &TLD"), {}, false);
    addItem(file, "mnuFExportW", tr("Export to &Html"), {}, false);
    file->addSeparator();
    addItem(file, "mnuFPrn", tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), false);
    addItem(file, "mnuFPrnMore", tr("Print R&ange"), QKeySequence(Qt::CTRL | Qt::Key_A), false);
    addItem(file, "mnuFPrnSet", tr("Page Se&tup"), {}, false);
    file->addSeparator();
    addItem(file, "mnuFPaper", tr("Make &Wallpaper"), {}, false);
    addItem(file, "mnuFPaperC", tr("&Clear Wallpaper"), {}, false);
    file->addSeparator();
    addItem(file, "mnuFExit", tr("E&xit"));
    // Not in the menu, but its shortcut works.
    QAction *restore = addItem(nullptr, "mnuFRestore", tr("&Restore"), QKeySequence(Qt::CTRL | Qt::Key_R));
    // A shortcut works only once its action belongs to a widget; without this line Ctrl+R would do
    // nothing.
    addAction(restore);

    QMenu *edit = top(tr("&Edit"), "mnuEdit");
    addItem(edit, "mnuECopy", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), false);
    addItem(edit, "mnuEPaste", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), false);
    addItem(edit, "mnuEDelete", tr("&Delete"), QKeySequence(Qt::Key_Delete), false);
    edit->addSeparator();
    addItem(edit, "mnuEDupe", tr("Duplicate"), {}, false);
    addItem(edit, "mnuERangeDel", tr("Range Delete"), {}, false);

    QMenu *view = top(tr("&View"), "mnuView");
    addItem(view, "mnuViewWD", tr("&Weekdays"))->setCheckable(true);
    addItem(view, "mnuViewStat", tr("&StatusBar"))->setCheckable(true);

    QMenu *search = top(tr("&Search"), "mnuSearch");
    addItem(search, "mnuSFind", tr("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F), false);
    addItem(search, "mnuSDate", tr("&Date"), QKeySequence(Qt::CTRL | Qt::Key_D), false);

    QMenu *options = top(tr("&Options"), "mnuOptions");
    QMenu *pref = options->addMenu(tr("&Preferences"));
    pref->setObjectName(QStringLiteral("mnuPref"));
    addItem(pref, "mnuPrefA", tr("&Actions"), {}, false);
    addItem(pref, "mnuPrefD", tr("&Display"), {}, false);
    addItem(pref, "mnuPrefS", tr("&Sounds"), {}, false);
    addItem(options, "mnuLabels", tr("Status &Labels"), {}, false);
    addItem(options, "Holidays", tr("&Holidays"), {}, false);

    QMenu *windows = top(tr("&Windows"), "mnuWindows");
    addItem(windows, "mnuWNotes", tr("&Notes"), {}, false);
    addItem(windows, "mnuWSched", tr("&Schedule"), {}, false);
    addItem(windows, "mnuWAudio", tr("&Audio"), {}, false);

    QMenu *help = top(tr("&Help"), "mnuHelp");
    addItem(help, "mnuHIndex", tr("&Index"), {}, false);
    addItem(help, "mnuHOverview", tr("&Overview"), {}, false);
    addItem(help, "mnuHSupport", tr("&Support"), {}, false);
    help->addSeparator();
    addItem(help, "mnuTOD", tr("&Tip of the day"), {}, false);
    addItem(help, "mnuHAbout", tr("&About"), {}, false);

    // The names here must match those given to addItem above. A mismatch still compiles, but the
    // lookup gives null and the menu item is left unconnected.
    connect(action(QStringLiteral("mnuFExit")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("mnuFSave")), &QAction::triggered, this, &FrmCal::fileSave);
    connect(restore, &QAction::triggered, this, &FrmCal::fileRestore);
}

bool FrmCal::event(QEvent *e)
{
    // Offscreen and some window managers never activate: the first show counts too.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        && !m_firstActivationDone) {
        // Set before the work is queued, so a show followed by an activation starts it only once.
        m_firstActivationDone = true;
        // Let the activation finish before the start-up work runs.
        QTimer::singleShot(0, this, &FrmCal::firstActivation);
    }
    return QMainWindow::event(e);
}

void FrmCal::firstActivation()
{
    // This runs from the event loop, so the window is not closed in the middle of its own show or
    // activation event.
    if (App().ExitAfterStart)
        close();
}

void FrmCal::closeEvent(QCloseEvent *e)
{
    // A second close event skips these steps, but it is still accepted and emits unloaded again.
    if (!m_closing) {
        m_closing = true;
        queryUnload();
        unload();
    }
    e->accept();
    // Receivers can still use the window here, as Qt deletes it only after this handler has
    // returned.
    Q_EMIT unloaded();
}

void FrmCal::queryUnload()
{
    // The flag is in the process-wide state, not in the window, so it stays set after the window
    // is gone unless other code clears it.
    App().PaintSuppressed = true;
}

void FrmCal::unload()
{
}

void FrmCal::fileSave()
{
}

void FrmCal::fileRestore()
{
}

} // namespace tellaro
