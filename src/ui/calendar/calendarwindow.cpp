/*
 * Runs the calendar's main window: it creates the parts, joins their signals and decides when to
 * lay out, load and save. The month grid, date header, editors, day popup and tray each do their
 * own work around one shared selection and one store, with the navigator supplying the month's
 * data to the grid. Start-up has two stages, load() in the constructor and firstActivation() once
 * the window is shown; the grid stays hidden until late in the second. Closing first records state
 * and closes the editors, then saves and releases the calendar's lock.
 */
#include "ui/calendar/calendarwindow.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/twips.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"
#include "core/settings/storedpassword.h"
#include "core/store/datadirlock.h"
#include "core/store/purge.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/calendarrectangle.h"
#include "ui/calendar/calendarsmenu.h"
#include "ui/calendar/calendarstatusbar.h"
#include "ui/calendar/calendartray.h"
#include "ui/calendar/dateheader.h"
#include "ui/calendar/daypopup.h"
#include "ui/calendar/editoropener.h"
#include "ui/calendar/monthgridview.h"
#include "ui/calendar/monthlook.h"
#include "ui/calendar/monthnavigator.h"
#include "ui/calendar/splashwindow.h"
#include "ui/calendar/traykeeper.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/minimumsize.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/transparency.h"
#include "ui/widgets/windowconventions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QTimer>

namespace tellaro {

Q_LOGGING_CATEGORY(lcCalendar, "tellaro.calendar")

CalendarWindow::CalendarWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCal"));
    // The window deletes itself on close, so code that lets events run must check that it still
    // exists, as firstActivation() does.
    setAttribute(Qt::WA_DeleteOnClose);
    m_selection = new CalendarSelection(this);
    // 3000 x 2500 twips.
    setMinimumSize(TwipsToPixels(3000, 2500));
    KeepMinimumSize(this);
    // Order matters from here: buildControls() hands the selection and the actions to the parts it
    // makes, and load() already uses the header, navigator and status bar.
    m_actions = new CalendarActions(this);
    connectActions();
    buildControls();
    connectTray();
    new WindowConventions(this);
    connect(&m_store, &CalendarStore::fileError, this, &CalendarWindow::showFileError);
    connect(&m_store, &CalendarStore::changed, this, [this] {
        m_nav->rebuildMonthData();
        // Before the first activation the grid is hidden and is painted in full then.
        if (!m_nav->showingMonth() && m_firstActivationDone)
            repaintSelection();
    });
    resize(800, 600);
    // Subscribing to setting changes comes after load(), so a notification sent during loading
    // does not reach settingsChanged() before the window is set up.
    load();
    connect(SettingsNotifier::instance(), &SettingsNotifier::changed, this,
            &CalendarWindow::settingsChanged);
}

CalendarWindow::~CalendarWindow() = default;

QAction *CalendarWindow::action(const QString &name) const
{
    return m_actions->action(name);
}

QMenu *CalendarWindow::popupMenu() const
{
    return m_actions->popupMenu();
}

QMenu *CalendarWindow::datePopup() const
{
    return m_actions->datePopup();
}

QMenu *CalendarWindow::weekdayPopup() const
{
    return m_actions->weekdayPopup();
}

void CalendarWindow::setEditors(CalendarEditors *editors)
{
    m_opener->setEditors(editors);
    updateEditorItems();
}

void CalendarWindow::setSplash(SplashWindow *splash)
{
    m_splash = splash;
}

CalendarEditors *CalendarWindow::editors() const
{
    return m_opener->editors();
}

bool CalendarWindow::editorRefreshInProgress() const
{
    return m_opener->refreshInProgress();
}

int CalendarWindow::hoveredDay() const
{
    return m_dayPopup->hoveredDay();
}

int CalendarWindow::hoveredNote() const
{
    return m_dayPopup->hoveredNote();
}

bool CalendarWindow::scheduleWindowOpen() const
{
    return m_opener->isOpen(EditorKind::Schedule);
}

// ---------------------------------------------------------------------------
// Building the window

void CalendarWindow::connectActions()
{
    CalendarActions *a = m_actions;
    connect(a, &CalendarActions::exitRequested, this, &QWidget::close);
    connect(a, &CalendarActions::saveRequested, this, &CalendarWindow::fileSave);
    connect(a, &CalendarActions::restoreRequested, this, &CalendarWindow::fileRestore);
    connect(a, &CalendarActions::weekBarToggleRequested, this, &CalendarWindow::toggleWeekBar);
    connect(a, &CalendarActions::statusBarToggleRequested, this,
            &CalendarWindow::toggleStatusBar);
    connect(a, &CalendarActions::headerFormatChosen, this, &CalendarWindow::applyHeaderFormat);
    connect(a, &CalendarActions::weekdayAlignChosen, this, &CalendarWindow::setWeekdayAlign);
}

void CalendarWindow::connectTray()
{
    m_trayKeeper = new TrayKeeper(this);
    m_tray = m_trayKeeper->tray();
    connect(m_tray, &CalendarTray::editorRequested, this, [this](EditorKind kind) {
        // The editor opens on the shared selection, so today must be selected first.
        m_nav->gotoToday();
        m_opener->open(kind);
    });
    connect(m_tray, &CalendarTray::aboutRequested, m_actions, &CalendarActions::aboutRequested);
    connect(m_tray, &CalendarTray::exitRequested, this, &QWidget::close);
    // About may become available after the tray is built, so it is looked up afresh each time the
    // menu opens.
    connect(m_tray->menu(), &QMenu::aboutToShow, this,
            [this] { m_tray->setAboutAvailable(m_actions->isAvailable(CalendarFeature::About)); });
}

bool CalendarWindow::isInTray() const
{
    return m_trayKeeper->isInTray();
}

void CalendarWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmCalClient"));
    m_client->setMouseTracking(true);
    m_client->setAutoFillBackground(true);
    // The filter brings the client area's resizes to eventFilter(), which is where ordinary
    // resizing leads to relayout().
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_topLine = new QFrame(m_client);
    m_topLine->setObjectName(QStringLiteral("Label3"));
    m_topLine->setFrameShape(QFrame::Box);
    m_topLine->setAutoFillBackground(true);
    QPalette pal = m_topLine->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
    m_topLine->setPalette(pal);

    m_header = new DateHeader(m_client, m_selection);
    m_grid = new MonthGridView(m_client);
    // The callback reads m_nav, which is created two lines further down; the grid must not ask for
    // data before that.
    m_grid->setDataSource([this] { return m_nav->data(); });
    m_grid->hide();
    // Navigator, opener and day popup must be created in this order, because each takes the ones
    // made before it as arguments.
    m_nav = new MonthNavigator(&m_store, m_selection, m_grid, m_header, m_actions, this);
    connect(m_nav, &MonthNavigator::selectionMoved, this, &CalendarWindow::updateEditorItems);
    m_opener = new EditorOpener(m_selection, m_nav, m_grid, this);
    connect(m_nav, &MonthNavigator::editorsRefreshWanted, m_opener, &EditorOpener::refreshQuietly);
    connect(m_actions, &CalendarActions::editorRequested, m_opener, &EditorOpener::open);
    connect(m_actions, &CalendarActions::todayRequested, m_nav, &MonthNavigator::gotoToday);
    connectHeader();
    connect(m_grid, &MonthGridView::pressed, m_header, &DateHeader::hideSpinner);
    connect(m_grid, &MonthGridView::focusEntered, this, [this] {
        m_header->hideSpinner();
        if (m_firstActivationDone)
            repaintSelection();
    });
    m_dayPopup = new DayPopup(&m_store, m_selection, m_nav, m_grid, m_opener, m_actions, this);
    connect(m_grid, &MonthGridView::dayHovered, m_dayPopup, &DayPopup::dayHovered);
    connect(m_actions, &CalendarActions::statusChosen, m_dayPopup, &DayPopup::changeStatus);
    connect(m_grid, &MonthGridView::daySelected, m_nav, &MonthNavigator::selectDay);
    connect(m_grid, &MonthGridView::dayPressed, m_dayPopup, &DayPopup::dayPressed);
    connect(m_grid, &MonthGridView::weekdayMenuRequested, m_actions,
            &CalendarActions::openWeekdayPopup);
    connect(m_grid, &MonthGridView::dayActivated, m_opener, &EditorOpener::openForIndicator);
    connect(m_grid, &MonthGridView::blankCellActivated, this, &CalendarWindow::toggleMini);
    connect(m_grid, &MonthGridView::dragStarted, this, &CalendarWindow::dragStarted);
    connect(m_grid, &MonthGridView::enterPressed, m_opener, &EditorOpener::openByAction);
    connect(m_grid, &MonthGridView::menuKeyPressed, m_dayPopup, &DayPopup::openByKey);
    connect(m_grid, &MonthGridView::arrowKeyPressed, m_nav, &MonthNavigator::arrowKey);

    m_statusBar = new CalendarStatusBar(m_client);

    m_indicatorLoader = new QLabel(m_client);
    m_indicatorLoader->setObjectName(QStringLiteral("Picture2"));
    m_indicatorLoader->hide();
}

void CalendarWindow::connectHeader()
{
    connect(m_header, &DateHeader::monthStepRequested, m_nav, &MonthNavigator::monthButton);
    connect(m_header, &DateHeader::yearChosen, m_nav, &MonthNavigator::yearChosen);
    connect(m_header, &DateHeader::dateTyped, m_nav, &MonthNavigator::dateTyped);
    // Focus goes back to the grid, where the arrow, Enter and menu keys are handled.
    connect(m_header, &DateHeader::dateBoxClosed, this, [this] { m_grid->setFocus(); });
    connect(m_header, &DateHeader::popupRequested, this,
            [this](const QPoint &at) { m_actions->datePopup()->popup(at); });
}

void CalendarWindow::applyLook()
{
    m_grid->monthPainter().setLook(MonthLookFromSettings());
    m_grid->redrawBackground();
    m_grid->fullRepaint();
}

void CalendarWindow::applyPreferences()
{
    setWindowTitle(AppSettings().display.calendarTitle);
    // Style and layout come before applyLook(), so the new look is painted at the grid's final
    // size. The layout also picks up a changed month title font size.
    applyHeaderStyle();
    relayout();
    applyLook();
    updateWeekdayChecks();
}

void CalendarWindow::holidaysChanged()
{
    m_nav->rebuildMonthData();
    applyLook();
}

void CalendarWindow::settingsChanged(const QStringList &sections)
{
    const Settings &s = AppSettings();
    if (sections.contains(QLatin1String("Status Labels")))
        m_actions->setStatusLabelNames(s.statusLabelNames());
    if (sections.contains(QLatin1String("Display"))) {
        // Only a changed level is set again: setting it makes the window flicker.
        if (m_firstActivationDone && s.display.transparencyPercent != m_transparencyShown) {
            m_transparencyShown = s.display.transparencyPercent;
            SetTransparency(this, m_transparencyShown > 0);
        }
        applyPreferences();
    }
    // holidaysChanged() already ends in applyLook(), so a change to both sections repaints only
    // once here.
    if (sections.contains(QLatin1String("Holidays")))
        holidaysChanged();
    else if (sections.contains(QLatin1String("Status Labels")))
        applyLook();
}

void CalendarWindow::applyHeaderStyle()
{
    m_header->applyStyle(m_mini, ResolveSystemColour(15));
    QPalette clientPal = m_client->palette();
    clientPal.setColor(QPalette::Window, ResolveSystemColour(15));
    m_client->setPalette(clientPal);
    m_statusBar->applyColours();
}

// ---------------------------------------------------------------------------
// Life cycle

void CalendarWindow::load()
{
    Settings &s = AppSettings();
    SessionState &app = sessionState();
    // Today is selected before the header format is applied, because applyHeaderFormat() writes
    // the selected date into the header.
    m_selection->setDate(SelectedDate::fromDate(Clock::instance()->today()));
    applyHeaderStyle();
    // Only 1 and 3 are accepted from the settings; a stored 2 or 7 is treated as 0.
    applyHeaderFormat(s.display.dateHeaderFormat == 1 || s.display.dateHeaderFormat == 3
                          ? s.display.dateHeaderFormat
                          : 0);
    PlaceCalendarWindow(this);

    m_store.clear();
    m_store.setDataDir(app.dataDir);
    // One writer per calendar: waits briefly for a tellaro-cli change to end;
    // a calendar another running calendar holds is shown but never written.
    m_lock = std::make_unique<DataDirLock>(app.dataDir);
    if (!m_lock->acquire()) {
        m_store.setReadOnly(tr("Not saved: %1").arg(m_lock->errorText()));
        ShowMessage(m_lock->errorText() + QLatin1Char('\n') +
                        tr("It is shown here read-only: changes are not saved."),
                    s.display.calendarTitle, PromptIcon::Warning);
    }

    action(QStringLiteral("mnuViewStat"))->setChecked(s.interface.showStatusBar);
    action(QStringLiteral("mnuViewWD"))->setChecked(s.interface.showWeekdayBar);
    AttachCalendarMenu(this);
    m_actions->setStatusLabelNames(s.statusLabelNames());
    updateEditorItems();

    m_grid->monthPainter().setLook(MonthLookFromSettings());
    updateWeekdayChecks();
    setWindowTitle(s.display.calendarTitle);
    m_statusBar->updateClock(isMinimized());
}

void CalendarWindow::setClockText(const QString &text)
{
    m_statusBar->setClockText(text);
}

void CalendarWindow::midnightPassed(const QDate &today)
{
    m_nav->midnightPassed(today);
}

void CalendarWindow::updateEditorItems()
{
    m_actions->enableEditorItems(m_opener->editors(), sel().day == 32);
}

bool CalendarWindow::event(QEvent *e)
{
    // Offscreen and some window managers never activate: the first show counts too.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) &&
        !m_activationStarted) {
        // Set before the call is queued, so a Show followed by an activation starts only one
        // firstActivation().
        m_activationStarted = true;
        // Let the activation finish before the start-up work runs.
        QTimer::singleShot(0, this, &CalendarWindow::firstActivation);
    }
    return QMainWindow::event(e);
}

// Runs the second stage of start-up. Each processEvents() lets waiting paints and input through,
// and each is followed by gone(), because a close in between may have deleted the window. Leaving
// early skips startedUp().
void CalendarWindow::firstActivation()
{
    if (m_closing)
        return;
    // Events let through below may close (and delete) this window.
    const QPointer<CalendarWindow> self(this);
    // The pointer is tested first: m_closing cannot be read once the window is deleted.
    const auto gone = [&self] { return !self || self->m_closing; };
    showSelectedMonth();

    for (const QString &file : IndicatorPictureFiles()) {
        m_indicatorLoader->setPixmap(QPixmap(file));
        m_indicatorLoader->adjustSize();
    }
    m_grid->monthPainter().setIndicatorFiles(IndicatorPictureFiles());
    QCoreApplication::processEvents();
    if (gone())
        return;
    // True means that a purge was due, even if it failed; events then get another turn.
    if (runStartupPurge()) {
        QCoreApplication::processEvents();
        if (gone())
            return;
    }

    if (m_splash)
        m_splash->close();
    unsetCursor();
    // Must be set before relayout(), which shows and paints the grid only with this flag up.
    m_firstActivationDone = true;
    m_grid->setInputActive(true);
    // Remembered so that settingsChanged() sets the transparency again only when the level
    // differs.
    m_transparencyShown = AppSettings().display.transparencyPercent;
    SetTransparency(this, m_transparencyShown > 0);
    relayout(); // shows the grid now that the start-up work is done
    QCoreApplication::processEvents();
    if (gone())
        return;

    if (sessionState().exitAfterStart) {
        close();
        return;
    }
    m_opener->openAtStartup();
    // Last, so the tip stays above the editors opened for today; it does not
    // hold the start-up.
    if (AppSettings().interface.showTips && !sessionState().tipOfTheDayShown &&
        m_actions->isAvailable(CalendarFeature::TipOfTheDay)) {
        // Marked before the signal, so a later start-up in the same session does not show the tip
        // again.
        sessionState().tipOfTheDayShown = true;
        Q_EMIT m_actions->tipOfTheDayRequested();
    }
    m_grid->setFocus();
    Q_EMIT startedUp();
}

bool CalendarWindow::runStartupPurge()
{
    const Settings &s = AppSettings();
    // The value 0 purges here at start-up; 1 is handled in queryUnload().
    if (!s.actions.purgeOldData || s.actions.purgeWhen != 0)
        return false;
    if (m_splash)
        m_splash->setActivity(PurgeSplashText());
    const PurgeResult result = purgeOnRunner();
    // A failed purge is only reported in the status text; start-up goes on.
    if (!result.succeeded())
        SetStatusText(result.text());
    // The purge may have reloaded the store, so the month data built earlier is out of date.
    m_nav->rebuildMonthData();
    return true;
}

PurgeResult CalendarWindow::purgeOnRunner()
{
    const Settings &s = AppSettings();
    const QDate cutOff = PurgeCutOff(Clock::instance()->today(), s.actions.purgeAge,
                                     PurgeUnit(s.actions.purgeAgeUnit));
    if (m_store.isReadOnly())
        return PurgeOldData(m_store, cutOff); // refused, touching nothing
    // The worker reads and writes the files: what the window holds goes there first.
    FileError error;
    // If either save fails the purge is given up, since it would work on files that lack the
    // window's edits.
    if (!m_store.saveNotesYear(&error) || !m_store.saveScheduleMonth(&error)) {
        PurgeResult unsaved;
        unsaved.setFailed(error);
        return unsaved;
    }
    // The worker fills this result and the function reads it once runToEnd() has returned; both
    // hold a share, so it lives as long as either needs it.
    auto result = std::make_shared<PurgeResult>();
    OperationRunner runner;
    connect(&runner, &OperationRunner::progressed, this,
            [](const OperationProgress &p) { SetStatusText(p.status); });
    // The worker gets a copied path and opens a store of its own, so it does not share m_store
    // with the window.
    const QString dataDir = m_store.dataDir();
    runner.runToEnd([dataDir, cutOff, result](const OperationControl &control) {
        CalendarStore store;
        store.setDataDir(dataDir);
        *result = PurgeOldData(store, cutOff, control);
        return OperationResult(*result);
    });
    // Without this the window would still hold the purged entries and a later save could write
    // them back.
    m_store.reloadFromFiles();
    return *result;
}

void CalendarWindow::closeEvent(QCloseEvent *e)
{
    if (!m_closing) {
        // Raised before the closing work starts, because that work may let further events in. A
        // second close event then skips the saving, relayout() does nothing and a pending
        // firstActivation() returns.
        m_closing = true;
        m_trayKeeper->windowClosing();
        queryUnload();
        unload();
    }
    e->accept();
    Q_EMIT unloaded();
}

void CalendarWindow::recordWindowRect()
{
    RememberCalendarRect(this, m_mini);
}

void CalendarWindow::queryUnload()
{
    Settings &s = AppSettings();
    // relayout() would clear this again, but it returns early once m_closing is set.
    sessionState().paintSuppressed = true;
    setCursor(Qt::WaitCursor);
    Q_EMIT closing();
    m_grid->cancelHold();

    s.interface.closedMini = false;
    // 0 is normal, 1 minimised and 2 maximised, as PlaceCalendarWindow() reads them. Only the
    // normal state records a rectangle here, so closing a maximised window keeps the last normal
    // one.
    s.interface.windowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    if (s.interface.windowState == 0) {
        recordWindowRect();
        s.interface.closedMini = m_mini;
    }
    // The editors close before the purge and the final save, so whatever they put in the store on
    // closing is still written. They also do not follow the jump to today below.
    m_opener->closeAll();
    m_grid->monthPainter().setIndicators({});

    m_selection->setDate(SelectedDate::fromDate(Clock::instance()->today()));
    showSelectedMonth();

    if (s.actions.purgeOldData && s.actions.purgeWhen == 1)
        purgeOnRunner();
}

void CalendarWindow::unload()
{
    if (sessionState().helpOpened)
        QuitHelp();
    m_store.saveNotesYear();
    FileError error;
    {
        // Closing waits for no keyring question.
        const PasswordQuestionsHeld closing;
        // Saved after queryUnload() has put the window state and rectangle into the settings.
        if (!SaveSettings(&error))
            ShowMessage(error.text());
        // A pending calendar switch skips the profile; this is why RequestCalendarReload() raises
        // its flag before it closes the window.
        if (!sessionState().reloadRequested && !WriteProfile(&error))
            ShowMessage(error.text());
    }
    unsetCursor();
    // Released after the writes above, so another writer cannot get in between them.
    if (m_lock)
        m_lock->release();
}

void CalendarWindow::fileSave()
{
    PlaySound(Sound::Click);
    // Recorded first, so that the settings saved below include the current rectangle.
    recordWindowRect();
    m_store.saveNotesYear();
    m_store.saveScheduleMonth();
    FileError error;
    if (!SaveSettings(&error))
        ShowMessage(error.text());
    if (!WriteProfile(&error))
        ShowMessage(error.text());
    const QString notice = TakePasswordStorageNotice();
    if (!notice.isEmpty())
        ShowMessage(notice);
}

void CalendarWindow::fileRestore()
{
    PlaySound(Sound::Click);
    // The notes year is read from its file again, so the month data must be rebuilt from it before
    // the grid is repainted.
    m_store.reloadNotesYear();
    m_nav->rebuildMonthData();
    m_grid->fullRepaint();
}

void CalendarWindow::showFileError(const FileError &error)
{
    ShowMessage(error.text(), windowTitle(), PromptIcon::Warning);
}

void CalendarWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // Minimising can come without a resize of the client area, so state changes ask for a layout
    // themselves.
    if (e->type() == QEvent::WindowStateChange)
        relayout();
}

// ---------------------------------------------------------------------------
// Layout and mini mode

void CalendarWindow::relayout()
{
    // Layout changes header text and geometry, which can cause another layout; the flag stops that
    // from nesting. During closing nothing is laid out.
    if (m_relayoutRunning || m_closing)
        return;
    // A minimised window has no useful size: the geometry and m_mini keep their last values, and
    // only the editors and the tray are told.
    if (isMinimized()) {
        m_opener->minimiseAll(true);
        m_trayKeeper->windowMinimised();
        return;
    }
    m_trayKeeper->windowRestored();
    m_relayoutRunning = true;
    m_header->setRelayoutRunning(true);
    m_header->closeDateBox();
    const int formW = m_client->width();
    const int formH = m_client->height();
    const bool mini = IsMiniSize(this);

    // m_prevMiniKnown forces the first pass, when there is no earlier mode to compare with.
    if (!m_prevMiniKnown || mini != m_prevMini)
        m_actions->setMiniMode(mini);
    m_statusBar->hide();
    m_topLine->hide();
    m_mini = mini;
    m_grid->setMini(mini);
    m_grid->setFormSize(formW, formH);
    // Comes after m_mini is updated, because the header style depends on it.
    if (mini != m_prevMini || !m_prevMiniKnown)
        applyHeaderStyle();

    if (mini) {
        if (windowState() == Qt::WindowNoState)
            recordWindowRect();
        m_grid->hide();
        // Only the long format gives way to the mini one; the flag tells layoutFullSize() to put
        // it back. Other formats stay as they are in both modes.
        if (m_header->format() == LongDateFormat && !m_miniSwitchedHeader) {
            m_miniSwitchedHeader = true;
            applyHeaderFormat(MiniMonthYearFormat);
        }
        // The top 20 pixels are left to the date header: a client area 150 high gives a grid of
        // 130, and never less than 1.
        m_grid->setGeometry(0, 20, formW, std::max(1, formH - 20));
        layoutDateHeader();
    } else {
        layoutFullSize(formW, formH);
    }
    if (m_firstActivationDone)
        m_grid->show();
    sessionState().paintSuppressed = false;
    m_relayoutRunning = false;
    m_header->setRelayoutRunning(false);
    if (m_firstActivationDone) {
        m_grid->fullRepaint();
        update();
    }
    if (AppSettings().display.windowsOnTop && m_firstActivationDone)
        m_opener->minimiseAll(false);
    m_prevMini = mini;
    m_prevMiniKnown = true;
}

void CalendarWindow::layoutFullSize(int formW, int formH)
{
    const Settings &s = AppSettings();
    sessionState().paintSuppressed = true;
    if (m_miniSwitchedHeader) {
        m_miniSwitchedHeader = false;
        applyHeaderFormat(LongDateFormat);
        // applyHeaderFormat() clears the mark when it ends, so it is set again for the rest of the
        // layout.
        sessionState().paintSuppressed = true;
    }
    layoutDateHeader();
    const QLabel *header = m_header->label();
    const int reserve =
        s.interface.showStatusBar ? header->height() + m_statusBar->height() + 10 : 32;
    m_grid->hide();
    // With the header at y 4 and 30 high, a status bar 20 high and a client height of 600, the
    // reserve is 60, the grid starts at 36 and is 538 high. It ends at 574, above the panes at
    // 579.
    const int top = header->y() * 3 / 2 + header->height();
    const int height = s.interface.showStatusBar ? formH - reserve - 2 : formH - reserve + 2;
    m_grid->setGeometry(2, top, std::max(1, formW - 4), std::max(1, height));
    // Two pixels too wide on either side, so the frame's left and right edges fall outside the
    // client area.
    m_topLine->setGeometry(-2, 0, formW + 4, 4);
    if (windowState() == Qt::WindowNoState)
        recordWindowRect();
    m_topLine->show();
    if (s.interface.showStatusBar)
        m_statusBar->place(formW, formH);
}

void CalendarWindow::layoutDateHeader()
{
    m_header->layoutDateHeader(m_client->width(), m_mini,
                               AppSettings().display.monthTitleFont.size);
}

// ---------------------------------------------------------------------------
// Header and month display

QString CalendarWindow::headerText() const
{
    return m_header->text();
}

int CalendarWindow::headerFormat() const
{
    return m_header->format();
}

void CalendarWindow::applyHeaderFormat(int format)
{
    if (format != ShortDateFormat && format != MonthYearFormat && format != MiniMonthYearFormat)
        format = LongDateFormat;
    // The mini format is not stored, so the format chosen for full size survives a spell in mini
    // mode and a restart from it.
    if (format != MiniMonthYearFormat)
        AppSettings().display.dateHeaderFormat = qint16(format);
    m_header->setFormat(format);
    m_actions->checkHeaderFormat(format);
    sessionState().paintSuppressed = true;
    m_nav->setHeaderText(HeaderText(format, sel().toDate()));
    layoutDateHeader();
    sessionState().paintSuppressed = false;
}

void CalendarWindow::showSelectedMonth()
{
    m_nav->showSelectedMonth();
}

void CalendarWindow::selectDate(const SelectedDate &date)
{
    m_nav->selectDate(date);
}

void CalendarWindow::repaintSelection()
{
    m_nav->repaintSelection();
}

void CalendarWindow::updateWeekdayChecks()
{
    if (m_firstActivationDone)
        m_grid->redrawWeekdayBar();
    m_actions->checkWeekdayAlign(AppSettings().display.weekdayAlignment);
}

// ---------------------------------------------------------------------------
// Events of the window's parts

bool CalendarWindow::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if (watched == m_client) {
        if (type == QEvent::Resize) {
            relayout();
        } else if (type == QEvent::MouseMove) {
            // Moves a control ignores reach here too; only the bare
            // background clears the control's help text.
            const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
            if (!m_client->childAt(at))
                SetStatusText(QString());
        } else if (type == QEvent::MouseButtonPress) {
            m_header->hideSpinner();
        }
        // Events are only watched here; the client area still handles them.
        return false;
    }
    return QMainWindow::eventFilter(watched, e);
}

void CalendarWindow::toggleMini()
{
    // m_mini is not changed here. The new size reaches relayout() through the resize, and
    // IsMiniSize() decides the mode from the frame that results.
    SwitchCalendarSize(this, m_mini, &m_miniWasMaximised);
}

// ---------------------------------------------------------------------------
// View menu, weekday popup, clock

void CalendarWindow::toggleWeekBar()
{
    PlaySound(Sound::Click);
    Settings &s = AppSettings();
    s.interface.showWeekdayBar = !s.interface.showWeekdayBar;
    action(QStringLiteral("mnuViewWD"))->setChecked(s.interface.showWeekdayBar);
    // The look is read from the settings, so the new value must be stored before this.
    applyLook();
}

void CalendarWindow::toggleStatusBar()
{
    PlaySound(Sound::Click);
    Settings &s = AppSettings();
    s.interface.showStatusBar = !s.interface.showStatusBar;
    action(QStringLiteral("mnuViewStat"))->setChecked(s.interface.showStatusBar);
    // The grid's height depends on whether the bar is shown, so a repaint alone would not do.
    relayout();
}

void CalendarWindow::setWeekdayAlign(int align)
{
    PlaySound(Sound::Click);
    AppSettings().display.weekdayAlignment = qint16(align);
    // Only the weekday bar needs redrawing, through updateWeekdayChecks(), so applyLook() and its
    // full repaint are not used.
    m_grid->monthPainter().setLook(MonthLookFromSettings());
    updateWeekdayChecks();
}

} // namespace tellaro
