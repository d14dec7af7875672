/*
 * Builds the calendar window's menu bar, its popups and its shortcut-only actions, and turns their
 * triggers into signals of CalendarActions. addItem() files each action under its object name, and
 * the wiring and state methods find it again by that name, so an item has to be built before it is
 * connected or changed. Whether an item is enabled is settled by setAvailable() for features, by
 * enableDataItems() for the commands that need data, and by enableEditorItems() for the editors.
 * The popup methods adjust captions, visibility and check marks before a menu opens.
 */
#include "ui/calendar/calendaractions.h"

#include "core/store/notesyear.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/sounds.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <tuple>

namespace tellaro {

namespace {

// The items of each feature; the calendar enables them when it is available.
const QHash<CalendarFeature, QStringList> &featureItems()
{
    // One command can have several items, in the menu bar, in a popup or as a bare shortcut, and
    // they are switched together here. The names must match those given to addItem() exactly:
    // action() returns null for an unknown name, and setAvailable() calls straight into the
    // result.
    static const QHash<CalendarFeature, QStringList> items = {
        {CalendarFeature::Find, {"mnuSFind"}},
        {CalendarFeature::FindDate, {"mnuSDate", "mnuDPFind", "mnuFindDateKey"}},
        {CalendarFeature::DisplayPreferences, {"mnuPrefD", "mnuDPFormat", "mnuWDF"}},
        {CalendarFeature::ActionPreferences, {"mnuPrefA"}},
        {CalendarFeature::SoundPreferences, {"mnuSound"}},
        {CalendarFeature::StatusLabels, {"mnuLabels"}},
        {CalendarFeature::Holidays, {"Holidays"}},
        {CalendarFeature::TipOfTheDay, {"mnuTOD"}},
        {CalendarFeature::About, {"mnuHAbout"}},
        {CalendarFeature::Import, {"mnuFImport"}},
        {CalendarFeature::ExportFile, {"mnuFExport1"}},
        {CalendarFeature::ExportHtml, {"mnuFExportW"}},
        {CalendarFeature::ExportICalendar, {"mnuFExportI"}},
        {CalendarFeature::Print, {"mnuFPrn"}},
        {CalendarFeature::PrintRange, {"mnuFPrnMore"}},
        {CalendarFeature::PageSetup, {"mnuFPrnSet"}},
        {CalendarFeature::MakeWallpaper, {"mnuFPaper"}},
        {CalendarFeature::ClearWallpaper, {"mnuFPaperC"}},
        {CalendarFeature::Synchronise, {"mnuFSync"}},
        {CalendarFeature::Copy, {"mnuECopy", "mnuPCopy"}},
        {CalendarFeature::Paste, {"mnuEPaste", "mnuPPaste"}},
        {CalendarFeature::Delete, {"mnuEDelete", "mnuPDelete"}},
        {CalendarFeature::Duplicate, {"mnuEDupe", "mnuPDupe"}},
        {CalendarFeature::RangeDelete, {"mnuERangeDel"}},
        {CalendarFeature::Undo, {"mnuEUndo", "mnuERedo"}},
    };
    return items;
}

// Items enabled only while the pressed day has data.
const QStringList &dataItems()
{
    static const QStringList items = {"mnuPCopy", "mnuPDelete", "mnuPDupe", "mnuECopy",
                                      "mnuEDelete"};
    return items;
}

// Looks the table up backwards. Each item is listed under one feature only, so the unordered walk
// through the hash gives the same answer every time.
CalendarFeature featureOf(const QString &item)
{
    const auto &all = featureItems();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.value().contains(item))
            return it.key();
    // Reached only for a name outside the table; the names in dataItems() are all in it.
    return CalendarFeature::Find;
}

} // namespace

CalendarActions::CalendarActions(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // The menus stand in the bar in the order they are built: File, Edit, View, Search, Options,
    // Windows, Help.
    buildFileMenu();
    buildEditAndViewMenus();
    buildOptionsAndWindowMenus();
    buildHelpMenu();
    buildDayPopup();
    buildDatePopup();
    buildWeekdayPopup();
    // Comes last, as it looks up items from the menu bar and from all three popups.
    connectFeatures();
}

QAction *CalendarActions::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

QList<QAction *> CalendarActions::actions(CalendarFeature feature) const
{
    QList<QAction *> list;
    for (const QString &name : featureItems().value(feature))
        list << action(name);
    return list;
}

void CalendarActions::setAvailable(CalendarFeature feature, bool available)
{
    if (available)
        m_available.insert(feature);
    else
        m_available.remove(feature);
    for (QAction *a : actions(feature)) {
        // Switching off reaches every item; switching on passes over the data items, which wait
        // for enableDataItems(). Making Copy available thus enables neither mnuECopy nor mnuPCopy
        // at once, while both Paste items come on immediately.
        if (!available || !dataItems().contains(a->objectName()))
            a->setEnabled(available);
    }
}

bool CalendarActions::isAvailable(CalendarFeature feature) const
{
    return m_available.contains(feature);
}

// The window owns the action, so one without a menu lives as long as the others. With a null menu
// the caller still has to add the action to a widget, or its shortcut does nothing.
QAction *CalendarActions::addItem(QMenu *menu, const char *name, const QString &caption,
                                  const QKeySequence &shortcut, bool enabled)
{
    auto *a = new QAction(caption, m_window);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setEnabled(enabled);
    if (menu)
        menu->addAction(a);
    // A second item with the same name would replace the first here, and the first could no longer
    // be found.
    m_actions.insert(a->objectName(), a);
    return a;
}

QAction *CalendarActions::addItem(QMenu *menu, const char *name, const QString &caption,
                                  bool enabled)
{
    return addItem(menu, name, caption, QKeySequence(), enabled);
}

// Joins signal to signal, dropping the checked flag that triggered carries. The item must exist
// already. Several items may share one signal.
void CalendarActions::emitOn(const char *name, void (CalendarActions::*signal)())
{
    connect(action(QLatin1String(name)), &QAction::triggered, this, signal);
}

void CalendarActions::soundThenEmit(const char *name, void (CalendarActions::*signal)())
{
    // Sound and signal share one slot, so PlaySound() is called before any receiver of the signal
    // runs.
    connect(action(QLatin1String(name)), &QAction::triggered, this, [this, signal] {
        PlaySound(Sound::Click);
        Q_EMIT(this->*signal)();
    });
}

// ---------------------------------------------------------------------------
// The menu bar

void CalendarActions::buildFileMenu()
{
    QMenuBar *bar = m_window->menuBar();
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
    // False keeps an item disabled until setAvailable() turns its feature on. Save, Exit and
    // Restore belong to no feature, so setAvailable() never touches them.
    addItem(file, "mnuFImport", tr("&Import"), false);
    addItem(file, "mnuFExport1", tr("Export to &TLD"), false);
    addItem(file, "mnuFExportW", tr("Export to &Html"), false);
    addItem(file, "mnuFExportI", tr("Export to iCa&lendar"), false);
    file->addSeparator();
    addItem(file, "mnuFPrn", tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), false);
    // Ctrl+A stays Select All in the text boxes.
    addItem(file, "mnuFPrnMore", tr("Print R&ange"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
            false);
    addItem(file, "mnuFPrnSet", tr("Page Set&up"), false);
    file->addSeparator();
    addItem(file, "mnuFPaper", tr("Make &Wallpaper"), false);
    addItem(file, "mnuFPaperC", tr("Cl&ear Wallpaper"), false);
    file->addSeparator();
    addItem(file, "mnuFSync", tr("Sy&nchronise"), QKeySequence(Qt::Key_F5), false);
    file->addSeparator();
    addItem(file, "mnuFExit", tr("E&xit"));
    // Not in the menu, but its shortcut works.
    QAction *restore =
        addItem(nullptr, "mnuFRestore", tr("&Restore"), QKeySequence(Qt::CTRL | Qt::Key_R));
    // An action answers its shortcut only while it belongs to a widget, and no menu holds this
    // one.
    m_window->addAction(restore);

    soundThenEmit("mnuFExit", &CalendarActions::exitRequested);
    emitOn("mnuFSave", &CalendarActions::saveRequested);
    emitOn("mnuFRestore", &CalendarActions::restoreRequested);
}

void CalendarActions::buildEditAndViewMenus()
{
    QMenu *edit = m_window->menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_topMenus << edit;
    // "&Undo" would share its key with "D&uplicate".
    addItem(edit, "mnuEUndo", tr("U&ndo"), QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    addItem(edit, "mnuERedo", tr("R&edo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    edit->addSeparator();
    addItem(edit, "mnuECopy", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), false);
    addItem(edit, "mnuEPaste", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), false);
    addItem(edit, "mnuEDelete", tr("&Delete"), QKeySequence(Qt::Key_Delete), false);
    edit->addSeparator();
    addItem(edit, "mnuEDupe", tr("D&uplicate"), false);
    addItem(edit, "mnuERangeDel", tr("&Range Delete"), false);

    QMenu *view = m_window->menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    m_topMenus << view;
    // Qt flips the check mark by itself on a click, before triggered is sent. mnuWDH asks for the
    // same toggle without touching this mark, so the mark does not follow that path by itself.
    addItem(view, "mnuViewWD", tr("&Weekdays"))->setCheckable(true);
    addItem(view, "mnuViewStat", tr("&StatusBar"))->setCheckable(true);
    emitOn("mnuViewWD", &CalendarActions::weekBarToggleRequested);
    emitOn("mnuViewStat", &CalendarActions::statusBarToggleRequested);

    QMenu *search = m_window->menuBar()->addMenu(tr("&Search"));
    search->setObjectName(QStringLiteral("mnuSearch"));
    m_topMenus << search;
    addItem(search, "mnuSFind", tr("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F), false);
    addItem(search, "mnuSDate", tr("&Date"), QKeySequence(Qt::CTRL | Qt::Key_D), false);
}

void CalendarActions::buildOptionsAndWindowMenus()
{
    QMenu *options = m_window->menuBar()->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    m_topMenus << options;
    QMenu *pref = options->addMenu(tr("&Preferences"));
    pref->setObjectName(QStringLiteral("mnuPref"));
    addItem(pref, "mnuPrefA", tr("&Actions"), false);
    addItem(pref, "mnuPrefD", tr("&Display"), false);
    addItem(pref, "mnuSound", tr("&Sounds"), false);
    addItem(options, "mnuLabels", tr("Status &Labels"), false);
    addItem(options, "Holidays", tr("&Holidays"), false);
    connect(pref, &QMenu::aboutToShow, this, [] { PlaySound(Sound::MenuOpen); });

    QMenu *windows = m_window->menuBar()->addMenu(tr("&Windows"));
    windows->setObjectName(QStringLiteral("mnuWindows"));
    m_topMenus << windows;
    // These three are in no feature; enableEditorItems() switches them.
    addItem(windows, "mnuWNotes", tr("&Notes"), false);
    addItem(windows, "mnuWSched", tr("&Schedule"), false);
    addItem(windows, "mnuWAudio", tr("&Audio"), false);
    for (auto [name, kind] : {std::pair{"mnuWNotes", EditorKind::Notes},
                              std::pair{"mnuWSched", EditorKind::Schedule},
                              std::pair{"mnuWAudio", EditorKind::Audio}}) {
        // A structured binding cannot be captured by a lambda before C++20, so a plain copy goes
        // in. The same holds for the copies in the popups below.
        const EditorKind k = kind;
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, k] { Q_EMIT editorRequested(k); });
    }
}

void CalendarActions::buildHelpMenu()
{
    QMenu *help = m_window->menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    m_topMenus << help;
    addItem(help, "mnuHIndex", tr("&Index"));
    addItem(help, "mnuHOverview", tr("&Overview"));
    addItem(help, "mnuHSupport", tr("&Support"));
    help->addSeparator();
    addItem(help, "mnuTOD", tr("&Tip of the day"), false);
    addItem(help, "mnuHAbout", tr("&About"), false);

    // Ctrl+G works anywhere in the window.
    QAction *findDate =
        addItem(nullptr, "mnuFindDateKey", tr("Find Date"), QKeySequence(Qt::CTRL | Qt::Key_G));
    m_window->addAction(findDate);

    connect(action(QStringLiteral("mnuHIndex")), &QAction::triggered, this,
            [] { OpenHelpIndex(); });
    connect(action(QStringLiteral("mnuHOverview")), &QAction::triggered, this,
            [] { ShowHelp(HelpTopic::Overview); });
    connect(action(QStringLiteral("mnuHSupport")), &QAction::triggered, this,
            [] { ShowHelp(HelpTopic::Support); });
    // Slots run in the order they were connected, so here the help call comes first and the click
    // after it, the reverse of soundThenEmit().
    for (const char *name : {"mnuHIndex", "mnuHOverview", "mnuHSupport"})
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [] { PlaySound(Sound::Click); });
}

// ---------------------------------------------------------------------------
// The popups

void CalendarActions::buildDayPopup()
{
    m_popup = new QMenu(m_window);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    addItem(m_popup, "mnuPShowNotes", tr("Show &Notes"), false);
    addItem(m_popup, "mnuPShowSched", tr("Show Sc&hed"), false);
    addItem(m_popup, "mnuPShowAudio", tr("Show &Audio"), false);
    m_popup->addSeparator();
    addItem(m_popup, "mnuPCopy", tr("&Copy"), false);
    addItem(m_popup, "mnuPPaste", tr("&Paste"), false);
    addItem(m_popup, "mnuPDelete", tr("&Delete"), false);
    addItem(m_popup, "mnuPDupe", tr("D&uplicate"), false);
    m_popup->addSeparator();
    m_statusMenu = m_popup->addMenu(tr("&Status"));
    m_statusMenu->setObjectName(QStringLiteral("mnuStat"));
    // The group is exclusive by default: checking one item clears the others, which
    // prepareStatusMenu() relies on.
    auto *group = new QActionGroup(this);
    // Passes 0 to 4 build mnuStat0 to mnuStat4 with an empty caption that setStatusLabelNames()
    // fills in; pass 5 builds mnuStatX, "None". Choosing mnuStat2 sends statusChosen(2), choosing
    // mnuStatX sends statusChosen(-1).
    for (int i = 0; i <= 5; ++i) {
        const QByteArray name =
            i < 5 ? QByteArray("mnuStat") + QByteArray::number(i) : QByteArray("mnuStatX");
        QAction *a = addItem(m_statusMenu, name.constData(), i < 5 ? QString() : tr("None"));
        a->setCheckable(true);
        group->addAction(a);
        const int label = i < 5 ? i : -1;
        connect(a, &QAction::triggered, this, [this, label] {
            PlaySound(Sound::Click);
            Q_EMIT statusChosen(label);
        });
    }
    for (auto [name, kind] : {std::pair{"mnuPShowNotes", EditorKind::Notes},
                              std::pair{"mnuPShowSched", EditorKind::Schedule},
                              std::pair{"mnuPShowAudio", EditorKind::Audio}}) {
        const EditorKind k = kind;
        connect(action(QLatin1String(name)), &QAction::triggered, this,
                [this, k] { Q_EMIT editorRequested(k); });
    }
    connect(m_popup, &QMenu::aboutToShow, this, [] { PlaySound(Sound::MenuOpen); });
}

void CalendarActions::buildDatePopup()
{
    m_datePopup = new QMenu(m_window);
    m_datePopup->setObjectName(QStringLiteral("mnuDP"));
    addItem(m_datePopup, "mnuDPToday", tr("&Goto Today"));
    addItem(m_datePopup, "mnuDPFind", tr("&Find Date"), false);
    addItem(m_datePopup, "mnuDPFormat", tr("F&ormat Date"), false);
    QMenu *displayAs = m_datePopup->addMenu(tr("&Display as"));
    displayAs->setObjectName(QStringLiteral("mnuDPF"));
    auto *formats = new QActionGroup(this);
    // The third value is the format number the signal carries, not the digit in the item's name:
    // mnuDPF2 sends 3 and mnuDPF3 sends 0. checkHeaderFormat() maps the numbers back to items and
    // must be kept in step.
    for (auto [name, caption, format] :
         {std::tuple{"mnuDPF1", tr("&Short Date"), 1}, std::tuple{"mnuDPF2", tr("&Month, Year"), 3},
          std::tuple{"mnuDPF3", tr("&Long Date"), 0}}) {
        QAction *a = addItem(displayAs, name, caption);
        a->setCheckable(true);
        formats->addAction(a);
        const int f = format;
        connect(a, &QAction::triggered, this, [this, f] {
            PlaySound(Sound::Click);
            Q_EMIT headerFormatChosen(f);
        });
    }
    emitOn("mnuDPToday", &CalendarActions::todayRequested);
}

void CalendarActions::buildWeekdayPopup()
{
    m_weekdayPopup = new QMenu(m_window);
    m_weekdayPopup->setObjectName(QStringLiteral("mnuWD"));
    addItem(m_weekdayPopup, "mnuWDF", tr("&Format WeekDay"), false);
    addItem(m_weekdayPopup, "mnuWDH", tr("&Hide Weekday"));
    m_alignMenu = m_weekdayPopup->addMenu(tr("&Align Weekday"));
    m_alignMenu->setObjectName(QStringLiteral("mnuWDA"));
    auto *aligns = new QActionGroup(this);
    // The menu order is left, centre, right, but the values are 0, 2, 1. checkWeekdayAlign() uses
    // the same numbers.
    for (auto [name, caption, align] :
         {std::tuple{"mnuWDA_L", tr("&Left"), 0}, std::tuple{"mnuWDA_C", tr("&Center"), 2},
          std::tuple{"mnuWDA_R", tr("&Right"), 1}}) {
        QAction *a = addItem(m_alignMenu, name, caption);
        a->setCheckable(true);
        aligns->addAction(a);
        const int value = align;
        connect(a, &QAction::triggered, this, [this, value] { Q_EMIT weekdayAlignChosen(value); });
    }
    emitOn("mnuWDH", &CalendarActions::weekBarToggleRequested);
    // The blank-cell form of the menu hides two items; they come back afterwards.
    connect(m_weekdayPopup, &QMenu::aboutToHide, this, [this] {
        // aboutToHide is sent while the menu is still on screen. The zero timer waits for the
        // event loop, so the items do not reappear in a menu that is just closing.
        QTimer::singleShot(0, this, [this] {
            action(QStringLiteral("mnuWDH"))->setVisible(true);
            m_alignMenu->menuAction()->setVisible(true);
        });
    });
}

// Wires every item named in featureItems(). A new entry there needs its line here too, or choosing
// it does nothing. The connections stay in place whatever the availability, as a disabled action
// cannot be chosen.
void CalendarActions::connectFeatures()
{
    emitOn("mnuSFind", &CalendarActions::findRequested);
    for (const char *name : {"mnuSDate", "mnuDPFind", "mnuFindDateKey"})
        emitOn(name, &CalendarActions::findDateRequested);
    // displayPreferencesRequested() carries a text, so emitOn(), which takes signals without
    // arguments, cannot wire it. The menu bar item sends an empty text, while the two popup items
    // send a name.
    connect(action(QStringLiteral("mnuPrefD")), &QAction::triggered, this,
            [this] { Q_EMIT displayPreferencesRequested(QString()); });
    connect(action(QStringLiteral("mnuDPFormat")), &QAction::triggered, this,
            [this] { Q_EMIT displayPreferencesRequested(QStringLiteral("Calendar Month")); });
    connect(action(QStringLiteral("mnuWDF")), &QAction::triggered, this, [this] {
        // One item serves two purposes, and its caption tells which: openWeekdayPopup() sets
        // "&Format Calendar" for a blank cell and "&Format Weekday" otherwise. The "&" is stripped
        // from a copy of the caption, so a translation of "Format Calendar" must equal that of
        // "&Format Calendar" without its "&".
        const bool calendar = action(QStringLiteral("mnuWDF"))->text().remove(QLatin1Char('&')) ==
                              tr("Format Calendar");
        Q_EMIT displayPreferencesRequested(calendar ? QStringLiteral("Calendar dates")
                                                    : QStringLiteral("Calendar weekdays"));
    });
    emitOn("mnuPrefA", &CalendarActions::actionPreferencesRequested);
    soundThenEmit("mnuSound", &CalendarActions::soundPreferencesRequested);
    soundThenEmit("mnuLabels", &CalendarActions::statusLabelsRequested);
    soundThenEmit("Holidays", &CalendarActions::holidaysRequested);
    emitOn("mnuTOD", &CalendarActions::tipOfTheDayRequested);
    soundThenEmit("mnuHAbout", &CalendarActions::aboutRequested);
    emitOn("mnuFImport", &CalendarActions::importRequested);
    emitOn("mnuFExport1", &CalendarActions::exportFileRequested);
    emitOn("mnuFExportW", &CalendarActions::exportHtmlRequested);
    emitOn("mnuFExportI", &CalendarActions::exportICalendarRequested);
    emitOn("mnuFPrn", &CalendarActions::printRequested);
    emitOn("mnuFPrnMore", &CalendarActions::printRangeRequested);
    emitOn("mnuFPrnSet", &CalendarActions::pageSetupRequested);
    emitOn("mnuFPaper", &CalendarActions::makeWallpaperRequested);
    emitOn("mnuFPaperC", &CalendarActions::clearWallpaperRequested);
    emitOn("mnuFSync", &CalendarActions::synchroniseRequested);
    for (const char *name : {"mnuECopy", "mnuPCopy"})
        emitOn(name, &CalendarActions::copyRequested);
    for (const char *name : {"mnuEPaste", "mnuPPaste"})
        emitOn(name, &CalendarActions::pasteRequested);
    for (const char *name : {"mnuEDelete", "mnuPDelete"})
        emitOn(name, &CalendarActions::deleteRequested);
    for (const char *name : {"mnuEDupe", "mnuPDupe"})
        emitOn(name, &CalendarActions::duplicateRequested);
    emitOn("mnuERangeDel", &CalendarActions::rangeDeleteRequested);
    emitOn("mnuEUndo", &CalendarActions::undoRequested);
    emitOn("mnuERedo", &CalendarActions::redoRequested);
}

// ---------------------------------------------------------------------------
// State of the items

void CalendarActions::setStatusLabelNames(const QStringList &names)
{
    // Fewer than five names leave the remaining captions as they are, and names past the fifth are
    // ignored. mnuStatX keeps "None".
    for (int i = 0; i < 5 && i < names.size(); ++i)
        action(QStringLiteral("mnuStat%1").arg(i))->setText(names.at(i));
}

// Only zero or not zero matters here, not which kinds there are. With kinds 0 all five items go
// off; with any other value an item comes on if its feature is available. After setAvailable()
// switches on Copy, Delete or Duplicate, this call is what enables their data items.
void CalendarActions::enableDataItems(int kinds)
{
    for (const QString &name : dataItems())
        action(name)->setEnabled(kinds != 0 && isAvailable(featureOf(name)));
}

void CalendarActions::enableEditorItems(const CalendarEditors *editors, bool monthNote)
{
    // Without editors each answer is false, so all six items are disabled.
    auto provides = [editors](EditorKind k) { return editors && editors->provides(k); };
    action(QStringLiteral("mnuWNotes"))->setEnabled(provides(EditorKind::Notes));
    // monthNote affects this item only; in the day popup openDayPopup() hides the schedule item
    // through hideSched.
    action(QStringLiteral("mnuWSched"))->setEnabled(provides(EditorKind::Schedule) && !monthNote);
    action(QStringLiteral("mnuWAudio"))->setEnabled(provides(EditorKind::Audio));
    action(QStringLiteral("mnuPShowNotes"))->setEnabled(provides(EditorKind::Notes));
    action(QStringLiteral("mnuPShowSched"))->setEnabled(provides(EditorKind::Schedule));
    action(QStringLiteral("mnuPShowAudio"))->setEnabled(provides(EditorKind::Audio));
}

void CalendarActions::prepareStatusMenu(bool hasNotes, const QString &note)
{
    QAction *menu = m_statusMenu->menuAction();
    if (!hasNotes) {
        menu->setVisible(false);
        return;
    }
    menu->setVisible(true);
    // A status of 3 checks mnuStat3; anything outside 0 to 4 checks mnuStatX.
    const int label = NoteStatus(note);
    const QString name = label >= 0 && label <= 4 ? QStringLiteral("mnuStat%1").arg(label)
                                                  : QStringLiteral("mnuStatX");
    // setChecked() does not send triggered, so marking the current status does not send
    // statusChosen().
    action(name)->setChecked(true);
}

void CalendarActions::openDayPopup(const QPoint &globalPos, bool hideSched)
{
    // Set on each opening, so an earlier hidden state does not linger. popup() returns at once, so
    // whatever the menu shows has to be ready before: prepareStatusMenu() is to be called first.
    action(QStringLiteral("mnuPShowSched"))->setVisible(!hideSched);
    m_popup->popup(globalPos);
}

void CalendarActions::openWeekdayPopup(const QPoint &globalPos, bool blankCell)
{
    // For a blank cell only this item stays visible, and its caption is what the mnuWDF handler
    // reads to pick the text it sends.
    action(QStringLiteral("mnuWDF"))
        ->setText(blankCell ? tr("&Format Calendar") : tr("&Format Weekday"));
    action(QStringLiteral("mnuWDH"))->setVisible(!blankCell);
    m_alignMenu->menuAction()->setVisible(!blankCell);
    m_weekdayPopup->popup(globalPos);
}

void CalendarActions::checkHeaderFormat(int format)
{
    // Any number other than 0 and 1, such as the 3 sent by mnuDPF2, checks mnuDPF2.
    const char *item = format == 1 ? "mnuDPF1" : format == 0 ? "mnuDPF3" : "mnuDPF2";
    action(QLatin1String(item))->setChecked(true);
}

void CalendarActions::checkWeekdayAlign(int align)
{
    // A value outside 0 to 2 clears all three marks.
    action(QStringLiteral("mnuWDA_L"))->setChecked(align == 0);
    action(QStringLiteral("mnuWDA_R"))->setChecked(align == 1);
    action(QStringLiteral("mnuWDA_C"))->setChecked(align == 2);
}

void CalendarActions::setMiniMode(bool mini)
{
    // Hiding a menu's action takes its entry out of the bar. The popups are not in m_topMenus and
    // stay usable; mnuFRestore and mnuFindDateKey belong to the window itself.
    for (QMenu *m : std::as_const(m_topMenus))
        m->menuAction()->setVisible(!mini);
    m_window->menuBar()->setVisible(!mini);
    action(QStringLiteral("mnuDPF3"))->setVisible(!mini);
}

} // namespace tellaro
