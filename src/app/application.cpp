#include "app/application.h"
#include "core/platform/filemodes.h"
#include "core/platform/textpaths.h"

#include "app/commandserver.h"
#include "app/editorwindows.h"
#include "app/filewatcher.h"
#include "app/searchwindows.h"
#include "core/calendar/alarmservice.h"
#include "core/operations/caldavsync.h"
#include "core/platform/twips.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/dayclipboard.h"
#include "ui/calendar/monthgridview.h"
#include "ui/calendar/undocommands.h"
#include "ui/editors/audionotewindow.h"
#include "ui/dialogs/aboutdialog.h"
#include "ui/dialogs/actionpreferencesdialog.h"
#include "ui/dialogs/calendarprintcommands.h"
#include "ui/dialogs/dataimportwindow.h"
#include "ui/dialogs/displaypreferencesdialog.h"
#include "ui/dialogs/dropoptionsdialog.h"
#include "ui/dialogs/duplicatedialog.h"
#include "ui/dialogs/exportdialog.h"
#include "ui/dialogs/holidayoptionsdialog.h"
#include "ui/dialogs/soundpreferencesdialog.h"
#include "ui/dialogs/tipofthedaydialog.h"
#include "ui/dialogs/syncactions.h"
#include "ui/dialogs/wallpaperactions.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/alarmnotifier.h"
#include "ui/editors/alarmtimer.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/statuslabelsdialog.h"
#include "ui/widgets/sounds.h"

#include "core/settings/sessionstate.h"
#include "core/settings/commandline.h"
#include "ui/calendar/splashwindow.h"
#include "core/settings/helppages.h"
#include "core/platform/startuptexts.h"
#include "ui/calendar/calendarsmenu.h"
#include "ui/calendar/calendarwindow.h"
#include "core/calendar/holidays.h"
#include "core/operations/htmlexport.h"
#include "core/platform/prompter.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"
#include "core/store/changejournal.h"
#include "core/platform/systemdirs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace tellaro {

Q_LOGGING_CATEGORY(lcApp, "tellaro.app")

namespace {
Application *g_app = nullptr;

// Copy, paste, delete and drag of days, and text files dropped onto them.
void wireDayClipboard(CalendarWindow *window, EditorWindows *editors)
{
    auto *clipboard = new DayClipboard(&window->store(), window->grid(), window);
    CalendarActions *actions = window->actions();
    QObject::connect(actions, &CalendarActions::copyRequested, clipboard,
                     [window, clipboard] { clipboard->copy(window->selectedDate()); });
    QObject::connect(actions, &CalendarActions::pasteRequested, clipboard,
                     [window, clipboard] { clipboard->paste(window->selectedDate()); });
    QObject::connect(actions, &CalendarActions::deleteRequested, clipboard,
                     [window, clipboard] { clipboard->deleteDay(window->selectedDate()); });
    // Paste is there while something is copied.
    QObject::connect(clipboard, &DayClipboard::pasteAvailableChanged, actions,
                     [actions](bool available) {
                         actions->setAvailable(CalendarFeature::Paste, available);
                     });
    actions->setAvailable(CalendarFeature::Copy);
    actions->setAvailable(CalendarFeature::Delete);
    QObject::connect(window, &CalendarWindow::dragStarted, clipboard, [window, clipboard](int day) {
        SelectedDate source = window->selectedDate();
        source.day = day;
        clipboard->startDrag(source);
    });
    // An audio window showing the day lets its file go and opens it again.
    QObject::connect(clipboard, &DayClipboard::audioAboutToChange, window,
                     [editors](const SelectedDate &day) {
                         if (AudioNoteWindow *audio = editors->audioWindow())
                             audio->releaseDay(day);
                     });
    QObject::connect(clipboard, &DayClipboard::audioChanged, window,
                     [editors](const SelectedDate &day) {
                         if (AudioNoteWindow *audio = editors->audioWindow())
                             audio->reopenDay(day);
                     });
}

// Timer1 and the alarms: the clock ticks the core alarm service, whose each
// due alarm opens an alarm window and goes to the desktop's notification
// centre; the notification's action brings back that alarm and opens the
// schedule at it. Nothing on this route waits for an alarm's answer.
void wireClockAndAlarms(CalendarWindow *window, EditorWindows *editors)
{
    auto *alarms = new AlarmService(&window->store(), window);
    auto *ticker = new AlarmTimer(alarms, window);
    QObject::connect(ticker, &AlarmTimer::clockTextChanged, window, &CalendarWindow::setClockText);
    QObject::connect(ticker, &AlarmTimer::midnightPassed, window, &CalendarWindow::midnightPassed);
    QObject::connect(window, &CalendarWindow::closing, ticker,
                     [ticker] { ticker->timer()->stop(); });

    auto *alerts = new AlarmAlerts(alarms, window);
    auto *notifier = new AlarmNotifier(window);
    QObject::connect(alarms, &AlarmService::alarmDue, alerts, &AlarmAlerts::show);
    QObject::connect(alarms, &AlarmService::alarmDue, notifier, &AlarmNotifier::notify);
    QObject::connect(notifier, &AlarmNotifier::openScheduleRequested, window,
                     [window, editors](const DueAlarm &alarm) {
                         const AlarmQuarter &q = alarm.quarter;
                         if (window->isMinimized())
                             window->showNormal();
                         window->selectDate(SelectedDate::fromDate(q.rowDate));
                         editors->open(EditorKind::Schedule);
                         if (ScheduleEditor *schedule = editors->scheduleEditor())
                             schedule->showSlot(q.hour, q.slot);
                     });
}

// Edit > "Duplicate", the day popup's "Duplicate" and Edit > "Range Delete":
// the window frmDupe in its two modes over the selected day.
void wireDuplicate(CalendarWindow *window, EditorWindows *editors)
{
    CalendarActions *actions = window->actions();
    auto open = [window, editors](DuplicateDialog::Mode mode) {
        PlaySound(Sound::Click);
        DuplicateDialog dialog(mode, &window->store(), window->selectedDate(), window);
        // An audio window lets its file go while the files change, and opens
        // it again afterwards.
        QObject::connect(&dialog, &DuplicateDialog::dataAboutToChange, window, [editors] {
            if (AudioNoteWindow *audio = editors->audioWindow())
                audio->releaseDay(audio->shownDate());
        });
        QObject::connect(&dialog, &DuplicateDialog::dataChanged, window, [window, editors] {
            if (AudioNoteWindow *audio = editors->audioWindow())
                audio->reopenDay(audio->shownDate());
            window->showSelectedMonth(); // the grid in full
        });
        dialog.exec();
    };
    QObject::connect(actions, &CalendarActions::duplicateRequested, window,
                     [open] { open(DuplicateDialog::Mode::Duplicate); });
    QObject::connect(actions, &CalendarActions::rangeDeleteRequested, window,
                     [open] { open(DuplicateDialog::Mode::RangeDelete); });
    actions->setAvailable(CalendarFeature::Duplicate);
    actions->setAvailable(CalendarFeature::RangeDelete);
}

// tellaro-cli's commands on this calendar run here while it is open, and files
// other programs change under it are shown (both only for a calendar this
// window holds: one shown read-only is another calendar's to serve).
void wireOtherWriters(CalendarWindow *window, EditorWindows *editors)
{
    if (window->store().isReadOnly())
        return;
    auto *server = new CommandServer(window);
    server->listen();
    QObject::connect(server, &CommandServer::dataAboutToChange, window, [editors] {
        if (AudioNoteWindow *audio = editors->audioWindow())
            audio->releaseDay(audio->shownDate());
    });
    QObject::connect(server, &CommandServer::dataChanged, window, [window, editors] {
        if (AudioNoteWindow *audio = editors->audioWindow())
            audio->reopenDay(audio->shownDate());
        window->applyLook(); // the whole month: the command may have changed any day
    });
    QObject::connect(server, &CommandServer::settingsChanged, window, [window, editors] {
        window->applyPreferences();
        editors->applyLook();
    });
    new FileWatcher(window);
}

// Edit > Undo and Redo over the calendar's undo history.
void wireUndo(CalendarWindow *window, EditorWindows *editors)
{
    CalendarActions *actions = window->actions();
    actions->setAvailable(CalendarFeature::Undo);
    auto *undo = new UndoCommands(&window->store(), actions, window);
    QObject::connect(undo, &UndoCommands::dataAboutToChange, window, [editors] {
        if (AudioNoteWindow *audio = editors->audioWindow())
            audio->releaseDay(audio->shownDate());
    });
    QObject::connect(undo, &UndoCommands::dataChanged, window, [window, editors] {
        if (AudioNoteWindow *audio = editors->audioWindow())
            audio->reopenDay(audio->shownDate());
        window->showSelectedMonth();
    });
}

// What the settings need to know of the screen, in their units.
SettingsEnvironment screenEnvironment()
{
    SettingsEnvironment env;
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        env.screenWidthTwips = PixelsToTwips(s->geometry().width());
        env.screenHeightTwips = PixelsToTwips(s->geometry().height());
    }
    const QColor base = QApplication::palette().color(QPalette::Base);
    env.systemWindowColour = base.red() + 256 * base.green() + 65536 * base.blue();
    return env;
}

} // namespace

Application::Application(const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(arguments)
{
    g_app = this;
}

Application::~Application()
{
    if (g_app == this)
        g_app = nullptr;
}

CalendarWindow *Application::calendarWindow() const
{
    return m_cal;
}

SplashWindow *Application::splash() const
{
    return m_splash;
}

Application *Application::instance()
{
    return g_app;
}

EditorWindows *Application::wireCalendarWindow(CalendarWindow *window, SplashWindow *splash)
{
    window->setSplash(splash);
    auto *editors = new EditorWindows(window);
    window->setEditors(editors);

    wireClockAndAlarms(window, editors);
    wireOtherWriters(window, editors);

    // A feature is hooked up here: one connect to its CalendarActions signal
    // and setAvailable, which enables its menu items.
    CalendarActions *actions = window->actions();
    connect(actions, &CalendarActions::soundPreferencesRequested, window,
            [window] { ShowSoundPreferences(window); });
    actions->setAvailable(CalendarFeature::SoundPreferences);
    connect(actions, &CalendarActions::statusLabelsRequested, window, [window] {
        StatusLabelsDialog dialog(window);
        dialog.exec();
    });
    actions->setAvailable(CalendarFeature::StatusLabels);
    connect(actions, &CalendarActions::holidaysRequested, window, [window] {
        HolidayOptionsDialog dialog(window);
        dialog.exec();
    });
    actions->setAvailable(CalendarFeature::Holidays);

    auto *search = new SearchWindows(window, editors);
    connect(actions, &CalendarActions::findRequested, search, &SearchWindows::showFind);
    actions->setAvailable(CalendarFeature::Find);
    connect(actions, &CalendarActions::findDateRequested, search, &SearchWindows::showDateFinder);
    actions->setAvailable(CalendarFeature::FindDate);
    connect(actions, &CalendarActions::tipOfTheDayRequested, window, [window] {
        // It does not hold the calendar; it must not outlive its closing.
        connect(window, &CalendarWindow::closing, ShowTipOfTheDay(window), &QWidget::close,
                Qt::UniqueConnection);
    });
    actions->setAvailable(CalendarFeature::TipOfTheDay);
    connect(actions, &CalendarActions::aboutRequested, window,
            [window] { ShowAbout(window, true); });
    actions->setAvailable(CalendarFeature::About);
    wireDayClipboard(window, editors);
    wirePreferences(window, editors);
    connect(actions, &CalendarActions::exportFileRequested, window, [window] {
        PlaySound(Sound::Click);
        ExportDialog dialog(ExportDialog::Mode::DataFile, &window->store(),
                            window->selectedDate().toDate(), window);
        dialog.exec();
    });
    actions->setAvailable(CalendarFeature::ExportFile);
    connect(actions, &CalendarActions::exportICalendarRequested, window, [window] {
        PlaySound(Sound::Click);
        ExportDialog dialog(ExportDialog::Mode::ICalendar, &window->store(),
                            window->selectedDate().toDate(), window);
        dialog.exec();
    });
    actions->setAvailable(CalendarFeature::ExportICalendar);
    // The web calendar: the window in HTML mode, its upload, then the question.
    connect(actions, &CalendarActions::exportHtmlRequested, window, [window] {
        PlaySound(Sound::Click);
        ExportDialog dialog(ExportDialog::Mode::Html, &window->store(),
                            window->selectedDate().toDate(), window);
        if (dialog.exec() == QDialog::Accepted)
            OfferToViewWebCalendar(dialog.webCalendarOutcome());
    });
    actions->setAvailable(CalendarFeature::ExportHtml);
    // The store's reload after an import repaints the grid.
    connect(actions, &CalendarActions::importRequested, window, [window] {
        PlaySound(Sound::Click);
        DataImportWindow::importDataFile(&window->store(), window, window->selectedDate().toDate());
    });
    actions->setAvailable(CalendarFeature::Import);
    wireDuplicate(window, editors);
    wireUndo(window, editors);

    // The wallpaper: the two File menu items and the automatic moments.
    auto *wallpaper = new WallpaperActions(window);
    connect(actions, &CalendarActions::makeWallpaperRequested, wallpaper,
            &WallpaperActions::chooseSizeAndMake);
    connect(actions, &CalendarActions::clearWallpaperRequested, wallpaper,
            &WallpaperActions::clear);
    actions->setAvailable(CalendarFeature::MakeWallpaper);
    actions->setAvailable(CalendarFeature::ClearWallpaper);
    connect(window, &CalendarWindow::startedUp, wallpaper, &WallpaperActions::atStartUp);
    connect(window, &CalendarWindow::closing, wallpaper, &WallpaperActions::atExit);
    connect(&window->store(), &CalendarStore::notesYearSaved, wallpaper,
            &WallpaperActions::notesYearSaved);

    // File > Synchronise and the automatic CalDAV passes.
    auto *sync = new SyncActions(window);
    connect(actions, &CalendarActions::synchroniseRequested, sync, &SyncActions::synchronise);
    actions->setAvailable(CalendarFeature::Synchronise);
    connect(window, &CalendarWindow::startedUp, sync, &SyncActions::atStartUp);
    connect(window, &CalendarWindow::closing, sync, &SyncActions::atExit);

    // File > Print, Print Range and Page Setup: the shown month's printouts.
    auto *printing = new CalendarPrintCommands(
        &window->store(), [window] { return window->selectedDate().toDate(); }, window, window);
    connect(actions, &CalendarActions::printRequested, printing,
            &CalendarPrintCommands::printShownMonth);
    connect(actions, &CalendarActions::printRangeRequested, printing,
            &CalendarPrintCommands::printRange);
    connect(actions, &CalendarActions::pageSetupRequested, printing,
            &CalendarPrintCommands::pageSetup);
    for (CalendarFeature f :
         {CalendarFeature::Print, CalendarFeature::PrintRange, CalendarFeature::PageSetup})
        actions->setAvailable(f);
    return editors;
}

void Application::wirePreferences(CalendarWindow *window, EditorWindows *editors)
{
    CalendarActions *actions = window->actions();
    // Options > Display opens on the item last chosen there.
    auto lastItem = std::make_shared<int>(0);
    auto showDisplay = [window, lastItem](int item) {
        DisplayPreferencesDialog dialog(item, window);
        dialog.exec();
        *lastItem = dialog.currentItem();
    };
    connect(actions, &CalendarActions::displayPreferencesRequested, window,
            [showDisplay, lastItem](const QString &item) {
                static const QStringList items{QStringLiteral("Calendar Month"), QStringLiteral("Calendar weekdays"),
                                               QStringLiteral("Calendar dates")};
                showDisplay(item.isEmpty() ? *lastItem : std::max(0, int(items.indexOf(item))));
            });
    connect(editors, &EditorWindows::formatTextRequested, window,
            [showDisplay] { showDisplay(int(DisplayItem::Editor)); });
    actions->setAvailable(CalendarFeature::DisplayPreferences);

    connect(actions, &CalendarActions::actionPreferencesRequested, window, [window] {
        ActionPreferencesDialog dialog(window);
        connect(&dialog, &ActionPreferencesDialog::dropOptionsRequested, &dialog, [&dialog] {
            DropOptionsDialog options(&dialog);
            options.exec();
        });
        dialog.exec();
    });
    actions->setAvailable(CalendarFeature::ActionPreferences);
}

bool Application::start()
{
    SessionState &app = sessionState();
    app.versionText = VersionText();

    m_splash = new SplashWindow;
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    QCoreApplication::processEvents();

    app.appDir = DefaultAppDir();
    FileError dirError;
    if (!MakePrivateDirectory(app.appDir, &dirError))
        qCWarning(lcApp) << dirError.text();
    // Files we ship are copied at first start; a user's own copies are kept.
    FileError copyError;
    if (!InstallShippedHolidays(app.appDir, &copyError))
        qCWarning(lcApp) << copyError.text();
    if (!InstallHelpPages(app.appDir, &copyError))
        qCWarning(lcApp) << copyError.text();
    // The web calendar's pictures: without them the pages get the built-in ones.
    FileError pictureError;
    if (!InstallHtmlPictures(app.appDir, &pictureError)) {
        qCWarning(lcApp).noquote() << pictureError.text();
        ShowMessage(tr("The pictures of the web calendar could not be copied to %1.")
                            .arg(QDir::toNativeSeparators(app.appDir)) +
                        QStringLiteral("\n\n") + pictureError.text() + QStringLiteral("\n\n") +
                        tr("Web calendar pages will use the built-in pictures."),
                    QString(), PromptIcon::Warning);
    }

    const CommandLine cl = ParseCommandLine(JoinCommandLine(m_arguments));
    if (!cl.message.isEmpty())
        ShowMessage(cl.message);
    app.dataDirFromCommandLine = cl.dataDirFromCommandLine;
    app.resetWindowPositions = cl.resetWindowPositions;
    app.exitAfterStart = cl.exitAfterStart;
    app.dataDir = WithTrailingSlash(ChooseDataDir(cl.dataDir, app.appDir));
    FileError error;
    if (!LoadSettings(screenEnvironment(), SettingsLoad::StartUp, &error) && !error.isNull())
        ShowMessage(error.text());

    app.weekdayNames = BuildWeekdayNames();
    app.slotCaptions = BuildSlotCaptions();

    reloadPass();
    return true;
}

void Application::reloadPass()
{
    FileError error;
    if (!ChooseCalendarData(screenEnvironment(), &error) && !error.isNull())
        ShowMessage(error.text());
    // A calendar may carry its own holidays file, so each pass reads it again.
    LoadHolidayRules();
    m_cal = new CalendarWindow;
    connect(m_cal, &CalendarWindow::unloaded, this, &Application::calendarUnloaded, Qt::QueuedConnection);
    wireCalendarWindow(m_cal, m_splash);
    m_cal->show();
    Q_EMIT calendarOpened(m_cal);
}

void Application::requestReload(const QString &name)
{
    sessionState().pendingCalendar = name;
    sessionState().reloadRequested = true;
    if (m_cal)
        m_cal->close();
}

void Application::closeForExit()
{
    sessionState().reloadRequested = false;
    sessionState().pendingCalendar.clear();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // A modal box holds the close up: dismiss it, let its caller finish,
        // then try again. done() ends a dialog that refuses its close box
        // (the alarm window wants an answer, but the session is ending).
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        QTimer::singleShot(0, this, &Application::closeForExit);
        return;
    }
    if (m_cal) {
        m_cal->close();
    } else {
        QCoreApplication::quit();
    }
}

void Application::calendarUnloaded()
{
    SessionState &app = sessionState();
    if (!app.reloadRequested) {
        if (m_splash)
            m_splash->close();
        Q_EMIT finished();
        QCoreApplication::quit();
        return;
    }
    if (!m_splash) {
        m_splash = new SplashWindow;
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_splash->setActivity(tr("Reloading calendar..."));
    m_splash->show();
    QCoreApplication::processEvents();
    switchCalendar();
    removeDeletedCalendar();
    reloadPass();
}

void Application::removeDeletedCalendar()
{
    SessionState &app = sessionState();
    const QString target = app.calendarToRemove;
    app.calendarToRemove.clear();
    // Only a calendar directory directly inside AppDir is ever emptied.
    if (target.isEmpty() || !IsCalendarDirectoryInside(target, app.appDir))
        return;
    // Only the calendar's own files go; a directory that still holds
    // subdirectories stays, as does anything we cannot remove.
    // Its undo history holds earlier copies of those files: it goes too.
    ClearJournal(target);
    // The keyring keeps the password of its sync account outside the directory.
    if (FileError keyringError; !ForgetSyncAccount(target, &keyringError))
        qCWarning(lcApp).noquote() << "the sync password of" << target
                                   << "stays in the keyring:" << keyringError.text();
    QDir dir(target);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &f : files)
        dir.remove(f);
    QDir().rmdir(target);
}

void Application::switchCalendar()
{
    SessionState &app = sessionState();
    app.activeCalendarName = app.pendingCalendar;
    if (app.activeCalendarName.isEmpty()
        || app.activeCalendarName.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        app.dataDir = app.appDir;
    else
        app.dataDir = app.appDir + app.activeCalendarName + QLatin1Char('/');
    app.reloadRequested = false;
    app.pendingCalendar.clear();
}


} // namespace tellaro
