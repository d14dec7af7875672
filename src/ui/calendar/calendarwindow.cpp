#include "ui/calendar/calendarwindow.h"

#include "app/application.h"
#include "core/settings/sessionstate.h"
#include "ui/calendar/splashwindow.h"
#include "ui/widgets/helpwindow.h"
#include "core/platform/startuptexts.h"
#include "ui/calendar/monthlook.h"
#include "ui/calendar/monthgridview.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/statustext.h"
#include "core/platform/textpaths.h"
#include "ui/editors/alarmtimer.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/statuslabelsdialog.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/dialogs/soundpreferencesdialog.h"
#include "ui/widgets/sounds.h"
#include "core/calendar/statuslabel.h"
#include "ui/dialogs/holidayoptionsdialog.h"
#include "core/calendar/holidays.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "ui/calendar/calendarsmenu.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"
#include "core/store/datadirlock.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"
#include "core/store/purge.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <tuple>

namespace tellaro {

Q_LOGGING_CATEGORY(lcCalendar, "tellaro.calendar")

namespace {

constexpr int NavButtonWidth = 24;
constexpr int SpinnerWidth = 17;
constexpr int ClockLeft = 8;
constexpr int ClockWidth = 73;
constexpr int TwipsPerPixelNow = 15; // Qt works in device-independent pixels
constexpr int SpinnerBase = 10099;   // the spinner's value is 10099 - year, so "up" raises the year

QString headerHelpText()
{
    return QObject::tr("Click to the right of the year to change years.  Double-click to enter a "
                       "date directly.  Right-click for more options.");
}

QColor systemColour(int index)
{
    return ResolveColour(SystemColourFlag | quint32(index));
}

// An action that a later part of the program has connected sets this
// property; until then the calendar keeps it disabled.
bool isWired(const QAction *a)
{
    return a && a->property("wired").toBool();
}

QString clockText(const QTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(t, format.trimmed());
}

} // namespace

CalendarHooks &CalendarWindowHooks()
{
    static CalendarHooks hooks = [] {
        CalendarHooks h;
        h.showAudio = [](CalendarWindow *c) {
            ShowAudioWindow(&c->store(), c, [c] { return c->selectedDate(); });
        };
        return h;
    }();
    return hooks;
}

CalendarWindow::CalendarWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCal"));
    setAttribute(Qt::WA_DeleteOnClose);
    // 3000 x 2500 twips.
    setMinimumSize(3000 / TwipsPerPixelNow, 2500 / TwipsPerPixelNow);
    buildMenus();
    buildPopups();
    buildControls();
    connect(&m_store, &CalendarStore::fileError, this, &CalendarWindow::showFileError);
    connect(&m_store, &CalendarStore::changed, this, [this] {
        rebuildMonthData();
        // Before the first activation the grid is hidden and is painted in full then.
        if (!m_inShowMonth && m_firstActivationDone)
            SelectionRepaint();
    });
    resize(800, 600);
    load();
}

CalendarWindow::~CalendarWindow()
{
    if (StatusTextLabel() == m_label2[1])
        RegisterStatusTextLabel(nullptr);
}

QAction *CalendarWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

QAction *CalendarWindow::addItem(QMenu *menu, const char *name, const QString &caption,
                         const QKeySequence &shortcut, bool enabled)
{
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

// ---------------------------------------------------------------------------
// Building the window

void CalendarWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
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
    QAction *restore =
        addItem(nullptr, "mnuFRestore", tr("&Restore"), QKeySequence(Qt::CTRL | Qt::Key_R));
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
    addItem(pref, "mnuSound", tr("&Sounds"));
    addItem(options, "mnuLabels", tr("Status &Labels"));
    addItem(options, "Holidays", tr("&Holidays"));
    connect(pref, &QMenu::aboutToShow, this, [this] { playSound(15); });

    QMenu *windows = top(tr("&Windows"), "mnuWindows");
    addItem(windows, "mnuWNotes", tr("&Notes"), {}, false);
    addItem(windows, "mnuWSched", tr("&Schedule"), {}, false);
    addItem(windows, "mnuWAudio", tr("&Audio"), {}, false);

    QMenu *help = top(tr("&Help"), "mnuHelp");
    addItem(help, "mnuHIndex", tr("&Index"));
    addItem(help, "mnuHOverview", tr("&Overview"));
    addItem(help, "mnuHSupport", tr("&Support"));
    help->addSeparator();
    addItem(help, "mnuTOD", tr("&Tip of the day"), {}, false);
    addItem(help, "mnuHAbout", tr("&About"), {}, false);

    // Ctrl+G works anywhere in the window.
    QAction *findDate =
        addItem(nullptr, "mnuFindDateKey", tr("Find Date"), QKeySequence(Qt::CTRL | Qt::Key_G));
    addAction(findDate);

    auto on = [this](const char *name, auto slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("mnuFExit", [this] {
        playSound(14);
        close();
    });
    on("mnuFSave", &CalendarWindow::fileSave);
    connect(restore, &QAction::triggered, this, &CalendarWindow::fileRestore);
    on("mnuViewWD", &CalendarWindow::toggleWeekBar);
    on("mnuViewStat", &CalendarWindow::toggleStatusBar);
    on("mnuWNotes", [this] { openEditor(0); });
    on("mnuWSched", [this] { openEditor(1); });
    on("mnuWAudio", [this] { openEditor(2); });
    on("mnuHIndex", [] { OpenHelpIndex(); });
    on("mnuHOverview", [] { ShowHelp(6); });
    on("mnuHSupport", [] { ShowHelp(3); });
    for (const char *name : {"mnuHIndex", "mnuHOverview", "mnuHSupport"})
        connect(action(QLatin1String(name)), &QAction::triggered, this, [this] { playSound(14); });
    on("mnuTOD", [this] {
        if (CalendarWindowHooks().tipOfTheDay)
            CalendarWindowHooks().tipOfTheDay(this);
    });
    on("mnuHAbout", [this] {
        playSound(14);
        if (CalendarWindowHooks().about)
            CalendarWindowHooks().about(this);
    });
    on("mnuSDate", [this] {
        if (CalendarWindowHooks().findDate)
            CalendarWindowHooks().findDate(this);
    });
    on("mnuFindDateKey", [this] {
        if (CalendarWindowHooks().findDate)
            CalendarWindowHooks().findDate(this);
    });
    on("mnuPrefD", [this] {
        if (CalendarWindowHooks().displayPreferences)
            CalendarWindowHooks().displayPreferences(this, QString());
    });
    on("mnuPrefA", [this] {
        if (CalendarWindowHooks().actionPreferences)
            CalendarWindowHooks().actionPreferences(this);
    });
    on("mnuSound", [this] {
        playSound(14);
        ShowSoundPreferences(this);
    });
    on("mnuLabels", [this] {
        playSound(14);
        StatusLabelsDialog dialog(this);
        dialog.exec();
        // OK keeps new names and styles, Cancel restores them: repaint either way.
        applyLook();
    });
    on("Holidays", [this] {
        playSound(14);
        HolidayOptionsDialog dialog(this);
        connect(&dialog, &HolidayOptionsDialog::holidaysChanged, this, [this] {
            rebuildMonthData();
            applyLook();
        });
        dialog.exec();
    });
}

void CalendarWindow::buildPopups()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    addItem(m_popup, "mnuPShowNotes", tr("Show Notes"));
    addItem(m_popup, "mnuPShowSched", tr("Show Sched"));
    addItem(m_popup, "mnuPShowAudio", tr("Show Audio"));
    m_popup->addSeparator();
    addItem(m_popup, "mnuPCopy", tr("Copy"), {}, false);
    addItem(m_popup, "mnuPPaste", tr("Paste"), {}, false);
    addItem(m_popup, "mnuPDelete", tr("Delete"), {}, false);
    addItem(m_popup, "mnuPDupe", tr("Duplicate"), {}, false);
    m_popup->addSeparator();
    m_statusMenu = m_popup->addMenu(tr("&Status"));
    m_statusMenu->setObjectName(QStringLiteral("mnuStat"));
    auto *group = new QActionGroup(this);
    for (int i = 0; i <= 5; ++i) {
        const QByteArray name =
            i < 5 ? QByteArray("mnuStat") + QByteArray::number(i) : QByteArray("mnuStatX");
        QAction *a = addItem(m_statusMenu, name.constData(), i < 5 ? QString() : tr("None"));
        a->setCheckable(true);
        group->addAction(a);
        const int label = i < 5 ? i : -1;
        connect(a, &QAction::triggered, this, [this, label] {
            playSound(14);
            // The store's changed() brings the selection repaint.
            ChangeStat(m_store, m_sel.year, m_sel.month, m_sel.day, m_hoveredDay, m_hoveredNote,
                       label);
        });
    }
    connect(action(QStringLiteral("mnuPShowNotes")), &QAction::triggered, this,
            [this] { openEditor(0); });
    connect(action(QStringLiteral("mnuPShowSched")), &QAction::triggered, this,
            [this] { openEditor(1); });
    connect(action(QStringLiteral("mnuPShowAudio")), &QAction::triggered, this,
            [this] { openEditor(2); });
    connect(m_popup, &QMenu::aboutToShow, this, [this] { playSound(15); });

    m_dpMenu = new QMenu(this);
    m_dpMenu->setObjectName(QStringLiteral("mnuDP"));
    addItem(m_dpMenu, "mnuDPToday", tr("Goto Today"));
    addItem(m_dpMenu, "mnuDPFind", tr("Find Date"), {}, false);
    addItem(m_dpMenu, "mnuDPFormat", tr("Format Date"), {}, false);
    QMenu *displayAs = m_dpMenu->addMenu(tr("Display as"));
    displayAs->setObjectName(QStringLiteral("mnuDPF"));
    auto *formats = new QActionGroup(this);
    for (auto [name, caption, format] :
         {std::tuple{"mnuDPF1", tr("Short Date"), 1}, std::tuple{"mnuDPF2", tr("Month, Year"), 3},
          std::tuple{"mnuDPF3", tr("Long Date"), 0}}) {
        QAction *a = addItem(displayAs, name, caption);
        a->setCheckable(true);
        formats->addAction(a);
        const int f = format;
        connect(a, &QAction::triggered, this, [this, f] {
            playSound(14);
            ApplyHeaderFormat(f);
        });
    }
    connect(action(QStringLiteral("mnuDPToday")), &QAction::triggered, this, &CalendarWindow::gotoToday);
    connect(action(QStringLiteral("mnuDPFind")), &QAction::triggered, this, [this] {
        if (CalendarWindowHooks().findDate)
            CalendarWindowHooks().findDate(this);
    });
    connect(action(QStringLiteral("mnuDPFormat")), &QAction::triggered, this, [this] {
        if (CalendarWindowHooks().displayPreferences)
            CalendarWindowHooks().displayPreferences(this, QStringLiteral("Calendar Month"));
    });

    m_wdMenu = new QMenu(this);
    m_wdMenu->setObjectName(QStringLiteral("mnuWD"));
    addItem(m_wdMenu, "mnuWDF", tr("Format WeekDay"), {}, false);
    addItem(m_wdMenu, "mnuWDH", tr("Hide Weekday"));
    m_alignMenu = m_wdMenu->addMenu(tr("Align Weekday"));
    m_alignMenu->setObjectName(QStringLiteral("mnuWDA"));
    auto *aligns = new QActionGroup(this);
    for (auto [name, caption, align] :
         {std::tuple{"mnuWDA_L", tr("Left"), 0}, std::tuple{"mnuWDA_C", tr("Center"), 2},
          std::tuple{"mnuWDA_R", tr("Right"), 1}}) {
        QAction *a = addItem(m_alignMenu, name, caption);
        a->setCheckable(true);
        aligns->addAction(a);
        const int value = align;
        connect(a, &QAction::triggered, this, [this, value] { setWeekdayAlign(value); });
    }
    connect(action(QStringLiteral("mnuWDH")), &QAction::triggered, this, &CalendarWindow::toggleWeekBar);
    connect(action(QStringLiteral("mnuWDF")), &QAction::triggered, this, [this] {
        if (!CalendarWindowHooks().displayPreferences)
            return;
        const bool calendar = action(QStringLiteral("mnuWDF"))->text() == tr("Format Calendar");
        CalendarWindowHooks().displayPreferences(this, calendar
                                                           ? QStringLiteral("Calendar dates")
                                                           : QStringLiteral("Calendar weekdays"));
    });
    // The blank-cell form of the menu hides two items; they come back afterwards.
    connect(m_wdMenu, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            action(QStringLiteral("mnuWDH"))->setVisible(true);
            m_alignMenu->menuAction()->setVisible(true);
        });
    });
}

void CalendarWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmCalClient"));
    m_client->setMouseTracking(true);
    m_client->setAutoFillBackground(true);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_label3 = new QFrame(m_client);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setFrameShape(QFrame::Box);
    m_label3->setAutoFillBackground(true);
    {
        QPalette pal = m_label3->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
        m_label3->setPalette(pal);
    }

    m_label1 = new QLabel(m_client);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setAutoFillBackground(true);
    m_label1->setMouseTracking(true);
    m_label1->installEventFilter(this);

    for (int i = 0; i < 2; ++i) {
        m_nav[i] = new QPushButton(i == 0 ? QStringLiteral("<") : QStringLiteral(">"), m_client);
        m_nav[i]->setObjectName(i == 0 ? QStringLiteral("cNav_0") : QStringLiteral("cNav_1"));
        m_nav[i]->setFocusPolicy(Qt::StrongFocus);
        m_nav[i]->setMouseTracking(true);
        m_nav[i]->installEventFilter(this);
        m_nav[i]->resize(NavButtonWidth, 22);
        connect(m_nav[i], &QPushButton::clicked, this, [this, i] { monthButton(i == 0 ? -1 : 1); });
    }

    m_vscroll = new QScrollBar(Qt::Vertical, m_client);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll->setRange(100, 9999);
    m_vscroll->setSingleStep(1);
    m_vscroll->setPageStep(10);
    m_vscroll->resize(SpinnerWidth, 24);
    m_vscroll->hide();
    m_vscroll->installEventFilter(this);
    connect(m_vscroll, &QScrollBar::valueChanged, this, &CalendarWindow::spinnerChanged);

    m_text1 = new QLineEdit(m_client);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->hide();
    m_text1->installEventFilter(this);

    m_grid = new MonthGridView(m_client);
    m_grid->installEventFilter(this);
    m_grid->setDataSource([this] { return m_data; });
    m_grid->hide();

    for (int i = 0; i < 2; ++i) {
        m_label2[i] = new QLabel(m_client);
        m_label2[i]->setObjectName(i == 0 ? QStringLiteral("Label2_0")
                                          : QStringLiteral("Label2_1"));
        m_label2[i]->setFrameShape(QFrame::Panel);
        m_label2[i]->setFrameShadow(QFrame::Sunken);
        m_label2[i]->setAutoFillBackground(true);
        m_label2[i]->setMouseTracking(true);
        m_label2[i]->installEventFilter(this);
        m_label2[i]->setIndent(4);
        m_label2[i]->resize(ClockWidth, m_label2[i]->fontMetrics().height() + 6);
        m_label2[i]->hide();
    }
    m_label2[0]->setAlignment(Qt::AlignCenter);
    RegisterStatusTextLabel(m_label2[1]);

    m_picture2 = new QLabel(m_client);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->hide();

    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setInterval(700);
    connect(m_hold, &QTimer::timeout, this, &CalendarWindow::holdElapsed);
}

void CalendarWindow::applyLook()
{
    m_grid->monthPainter().setLook(MonthLookFromSettings());
    m_grid->redrawBackground();
    m_grid->fullRepaint();
}

void CalendarWindow::applyHeaderStyle()
{
    const Settings &s = AppSettings();
    QPalette pal = m_label1->palette();
    pal.setColor(QPalette::Window, systemColour(15));
    pal.setColor(QPalette::WindowText, ResolveColour(quint32(s.MonthFontCol)));
    m_label1->setPalette(pal);
    QFont f(s.MonthFontName);
    f.setPointSizeF(m_mini ? 8 : std::max(1.0, s.MonthFontSize));
    f.setBold(s.MonthFontBold);
    f.setItalic(s.MonthFontItal);
    m_label1->setFont(f);

    QPalette clientPal = m_client->palette();
    clientPal.setColor(QPalette::Window, systemColour(15));
    m_client->setPalette(clientPal);
    for (QLabel *l : m_label2) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, systemColour(24));
        p.setColor(QPalette::WindowText, systemColour(23));
        l->setPalette(p);
    }
}

// ---------------------------------------------------------------------------
// Life cycle

void CalendarWindow::load()
{
    Settings &s = AppSettings();
    SessionState &app = App();
    m_sel = SelectedDate::fromDate(Clock::instance()->today());
    applyHeaderStyle();
    ApplyHeaderFormat(s.DatePickFormat == 1 || s.DatePickFormat == 3 ? s.DatePickFormat : 0);

    if (s.mWState == 2) {
        setWindowState(Qt::WindowMaximized);
    } else {
        app.PaintSuppressed = true;
        const bool mini = s.isMini;
        const int x = (mini ? s.DinkPosX : s.CalPosX) / TwipsPerPixelNow;
        const int y = (mini ? s.DinkPosY : s.CalPosY) / TwipsPerPixelNow;
        const int w = (mini ? s.DinkPosW : s.CalPosW) / TwipsPerPixelNow;
        const int h = (mini ? s.DinkPosH : s.CalPosH) / TwipsPerPixelNow;
        if (w > 0 && h > 0) {
            move(x, y);
            resize(w, h);
        }
        if (s.mWState == 1)
            setWindowState(Qt::WindowMinimized);
        app.PaintSuppressed = false;
    }

    m_store.clear();
    m_store.setDataDir(app.DataDir);
    // One writer per calendar: waits briefly for a tellaro-cli change to end;
    // a calendar another running calendar holds is shown but never written.
    m_lock = std::make_unique<DataDirLock>(app.DataDir);
    if (!m_lock->acquire()) {
        m_store.setReadOnly(tr("Not saved: %1").arg(m_lock->errorText()));
        ShowMessage(m_lock->errorText() + QLatin1Char('\n') +
                        tr("It is shown here read-only: changes are not saved."),
                    s.CalendarTitle, PromptIcon::Warning);
    }

    action(QStringLiteral("mnuViewStat"))->setChecked(s.UseStatusBar);
    action(QStringLiteral("mnuViewWD"))->setChecked(s.UseWeekBar);
    AttachCalendarMenu(this);
    for (int i = 0; i < 5; ++i)
        action(QStringLiteral("mnuStat%1").arg(i))->setText(s.StatLab[i]);
    updateHookedItems();

    m_grid->monthPainter().setLook(MonthLookFromSettings());
    set_wd_check();
    setWindowTitle(s.CalendarTitle);
    updateClock();
    // Timer1: the status-bar clock, the day change at midnight and the alarms.
    m_alarmTimer = new AlarmTimer(&m_store, this);
    connect(m_alarmTimer, &AlarmTimer::clockTextChanged, m_label2[0], &QLabel::setText);
    connect(m_alarmTimer, &AlarmTimer::midnightPassed, this, [this](const QDate &today) {
        const SelectedDate now = SelectedDate::fromDate(today);
        if (now == m_sel)
            return;
        m_sel = now;
        ShowSelectedMonth();
    });
}

void CalendarWindow::updateHookedItems()
{
    const CalendarHooks &h = CalendarWindowHooks();
    auto enable = [this](const char *name, bool on) {
        action(QLatin1String(name))->setEnabled(on);
    };
    enable("mnuWNotes", true);
    enable("mnuWSched", m_sel.day != 32);
    enable("mnuWAudio", bool(h.showAudio));
    enable("mnuPShowNotes", true);
    enable("mnuPShowSched", true);
    enable("mnuPShowAudio", bool(h.showAudio));
    enable("mnuSDate", bool(h.findDate));
    enable("mnuDPFind", bool(h.findDate));
    enable("mnuDPFormat", bool(h.displayPreferences));
    enable("mnuWDF", bool(h.displayPreferences));
    enable("mnuPrefD", bool(h.displayPreferences));
    enable("mnuPrefA", bool(h.actionPreferences));
    enable("mnuTOD", bool(h.tipOfTheDay));
    enable("mnuHAbout", bool(h.about));
}

bool CalendarWindow::event(QEvent *e)
{
    // Offscreen and some window managers never activate: the first show counts too.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) &&
        !m_activationStarted) {
        m_activationStarted = true;
        // Let the activation finish before the start-up work runs.
        QTimer::singleShot(0, this, &CalendarWindow::firstActivation);
    }
    return QMainWindow::event(e);
}

void CalendarWindow::firstActivation()
{
    if (m_closing)
        return;
    // Events let through below may close (and delete) this window.
    const QPointer<CalendarWindow> self(this);
    const auto gone = [&self] { return !self || self->m_closing; };
    Settings &s = AppSettings();
    ShowSelectedMonth();

    std::array<QImage, 4> pictures;
    for (int i = 0; i < 4; ++i) {
        const QImage img(QStringLiteral(":/calendar/indicator%1.png").arg(17 + i));
        m_picture2->setPixmap(QPixmap::fromImage(img));
        m_picture2->adjustSize();
        pictures[i] = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    m_grid->monthPainter().setIndicators(pictures);
    QCoreApplication::processEvents();
    if (gone())
        return;

    if (s.purge && s.purgeW == 0) {
        SplashWindow *splash = Application::instance() ? Application::instance()->splash() : nullptr;
        PurgeCallbacks cb;
        cb.splashText = [splash](const QString &t) {
            if (splash)
                splash->setActivity(t);
        };
        cb.statusText = [](const QString &t) { SetStatusText(t); };
        PurgeOldData(m_store,
                     PurgeCutOff(Clock::instance()->today(), s.purgeN, PurgeUnit(s.purgeI)), cb);
        rebuildMonthData();
        QCoreApplication::processEvents();
    if (gone())
        return;
    }

    if (Application::instance() && Application::instance()->splash())
        Application::instance()->splash()->close();
    unsetCursor();
    m_firstActivationDone = true;
    relayout(); // shows the grid now that the start-up work is done
    QCoreApplication::processEvents();
    if (gone())
        return;

    if (App().ExitAfterStart) {
        close();
        return;
    }
    const CalendarHooks &h = CalendarWindowHooks();
    if (s.useTips && h.tipOfTheDay)
        h.tipOfTheDay(this);
    const QDate today = Clock::instance()->today();
    if (m_sel.year == today.year() && m_sel.month == today.month()) {
        const int kinds = m_data.kinds[today.day()];
        if (s.autoN && (kinds & KindNotes))
            openEditor(0);
        if (s.autoS && (kinds & KindSchedule))
            openEditor(1);
        if (s.autoA && (kinds & KindAudio))
            openEditor(2);
    }
    m_grid->setFocus();
}

void CalendarWindow::closeEvent(QCloseEvent *e)
{
    if (!m_closing) {
        m_closing = true;
        queryUnload();
        unload();
    }
    e->accept();
    Q_EMIT unloaded();
}

void CalendarWindow::recordWindowRect()
{
    Settings &s = AppSettings();
    const QRect r(pos(), size());
    if (m_mini) {
        s.DinkPosX = r.x() * TwipsPerPixelNow;
        s.DinkPosY = r.y() * TwipsPerPixelNow;
        s.DinkPosW = r.width() * TwipsPerPixelNow;
        s.DinkPosH = r.height() * TwipsPerPixelNow;
    } else {
        s.CalPosX = r.x() * TwipsPerPixelNow;
        s.CalPosY = r.y() * TwipsPerPixelNow;
        s.CalPosW = r.width() * TwipsPerPixelNow;
        s.CalPosH = r.height() * TwipsPerPixelNow;
    }
}

void CalendarWindow::queryUnload()
{
    Settings &s = AppSettings();
    App().PaintSuppressed = true;
    setCursor(Qt::WaitCursor);
    if (m_alarmTimer)
        m_alarmTimer->timer()->stop();
    cancelHold();

    s.isMini = false;
    s.mWState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    if (s.mWState == 0) {
        recordWindowRect();
        s.isMini = m_mini;
    }
    closeEditors();
    m_grid->monthPainter().setIndicators({});

    m_sel = SelectedDate::fromDate(Clock::instance()->today());
    ShowSelectedMonth();

    if (s.purge && s.purgeW == 1)
        PurgeOldData(m_store,
                     PurgeCutOff(Clock::instance()->today(), s.purgeN, PurgeUnit(s.purgeI)));
}

void CalendarWindow::unload()
{
    if (App().HelpOpened)
        QuitHelp();
    m_store.saveNotesYear();
    QString error;
    if (!SaveSettings(&error))
        ShowMessage(error);
    if (!App().ReloadRequested && !WriteProfile(&error))
        ShowMessage(error);
    unsetCursor();
    if (m_lock)
        m_lock->release();
}

void CalendarWindow::fileSave()
{
    playSound(14);
    recordWindowRect();
    m_store.saveNotesYear();
    m_store.saveScheduleMonth();
    QString error;
    if (!SaveSettings(&error))
        ShowMessage(error);
    if (!WriteProfile(&error))
        ShowMessage(error);
}

void CalendarWindow::fileRestore()
{
    playSound(14);
    m_store.reloadNotesYear();
    rebuildMonthData();
    m_grid->fullRepaint();
}

void CalendarWindow::showFileError(const FileError &error)
{
    ShowMessage(error.text(), windowTitle(), PromptIcon::Warning);
}

void CalendarWindow::playSound(int number)
{
    PlayNumberedSound(number);
}

void CalendarWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        relayout();
}

// ---------------------------------------------------------------------------
// Layout and mini mode

void CalendarWindow::relayout()
{
    if (m_relayoutRunning || m_closing)
        return;
    const Settings &s = AppSettings();
    if (isMinimized()) {
        minimiseEditors(true);
        return;
    }
    m_relayoutRunning = true;
    m_text1->hide();
    m_dateBoxOpen = false;
    const int formW = m_client->width();
    const int formH = m_client->height();
    const QRect outer = frameGeometry();
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1920, 1080);
    const bool mini =
        outer.height() < screenRect.height() / 3 || outer.width() < screenRect.width() / 3;

    if (!m_prevMiniKnown || mini != m_prevMini) {
        for (QMenu *m : std::as_const(m_topMenus))
            m->menuAction()->setVisible(!mini);
        menuBar()->setVisible(!mini);
        action(QStringLiteral("mnuDPF3"))->setVisible(!mini);
    }
    for (QLabel *l : m_label2)
        l->hide();
    m_nav[0]->hide();
    m_nav[1]->hide();
    m_label3->hide();
    m_mini = mini;
    m_grid->setMini(mini);
    m_grid->setFormSize(formW, formH);
    if (mini != m_prevMini || !m_prevMiniKnown)
        applyHeaderStyle();

    if (mini) {
        if (windowState() == Qt::WindowNoState)
            recordWindowRect();
        m_grid->hide();
        if (m_headerFormat == LongDateFormat && !m_miniSwitchedHeader) {
            m_miniSwitchedHeader = true;
            ApplyHeaderFormat(MiniMonthYearFormat);
        }
        m_grid->setGeometry(0, 20, formW, std::max(1, formH - 20));
        Move_DateNav();
    } else {
        App().PaintSuppressed = true;
        if (m_miniSwitchedHeader) {
            m_miniSwitchedHeader = false;
            ApplyHeaderFormat(LongDateFormat);
            App().PaintSuppressed = true;
        }
        Move_DateNav();
        const int tpp = TwipsPerPixelNow;
        const int reserve = s.UseStatusBar
                                ? m_label1->height() + m_label2[1]->height() + 10 + 2 * (15 - tpp)
                                : 32 + 3 * (15 - tpp);
        m_grid->hide();
        const int top = m_label1->y() * 3 / 2 + m_label1->height();
        const int height = s.UseStatusBar ? formH - reserve - 2 : formH - reserve + 2;
        m_grid->setGeometry(2, top, std::max(1, formW - 4), std::max(1, height));
        m_label3->setGeometry(-2, 0, formW + 4, 4);
        if (windowState() == Qt::WindowNoState)
            recordWindowRect();
        m_label3->show();
        if (s.UseStatusBar) {
            QLabel *clock = m_label2[0];
            QLabel *text = m_label2[1];
            clock->setGeometry(ClockLeft, formH - clock->height() - 1, ClockWidth, clock->height());
            text->setGeometry(ClockLeft + ClockWidth + 3, formH - text->height() - 1,
                              std::max(1, formW - (ClockLeft + ClockWidth + 5)), text->height());
            clock->show();
            text->show();
        }
    }
    if (m_firstActivationDone)
        m_grid->show();
    App().PaintSuppressed = false;
    m_relayoutRunning = false;
    if (m_firstActivationDone) {
        m_grid->fullRepaint();
        update();
    }
    if (s.NSOnTop && m_firstActivationDone)
        minimiseEditors(false);
    m_prevMini = mini;
    m_prevMiniKnown = true;
}

void CalendarWindow::Move_DateNav()
{
    const Settings &s = AppSettings();
    m_label1->hide();
    m_nav[0]->hide();
    m_nav[1]->hide();
    const QString sample = HeaderText(m_headerFormat, QDate(2000, 12, 27));
    QFont f = m_label1->font();
    int top;
    int navTop;
    if (m_mini) {
        f.setPointSizeF(8);
        top = 2;
        navTop = 0;
        m_vscroll->resize(SpinnerWidth, 19);
    } else {
        f.setPointSizeF(std::max(1.0, s.MonthFontSize));
        top = 8;
        navTop = 6;
        m_vscroll->resize(SpinnerWidth, 24);
    }
    m_label1->setFont(f);
    const QFontMetrics fm(f);
    const int labelH = fm.height() + 2;
    const int labelW = fm.horizontalAdvance(sample) + 2 * m_vscroll->width();
    const int formW = m_client->width();
    const int left = formW / 2 - labelW / 2;
    m_label1->setGeometry(left, top, labelW, labelH);
    m_nav[0]->setGeometry(left - NavButtonWidth - 1, navTop, NavButtonWidth, labelH + 3);
    m_nav[1]->setGeometry(left + labelW + 1, navTop, NavButtonWidth, labelH + 3);
    m_label1->show();
    m_nav[0]->show();
    m_nav[1]->show();
    placeSpinner();
}

void CalendarWindow::placeSpinner()
{
    m_vscroll->move(m_nav[1]->x() - m_vscroll->width(), m_mini ? 0 : 3);
}

// ---------------------------------------------------------------------------
// Header and month display

QString CalendarWindow::headerText() const
{
    return m_label1->text();
}

void CalendarWindow::ApplyHeaderFormat(int format)
{
    if (format != ShortDateFormat && format != MonthYearFormat && format != MiniMonthYearFormat)
        format = LongDateFormat;
    if (format != MiniMonthYearFormat)
        AppSettings().DatePickFormat = qint16(format);
    m_headerFormat = format;
    const char *item = format == ShortDateFormat  ? "mnuDPF1"
                       : format == LongDateFormat ? "mnuDPF3"
                                                  : "mnuDPF2";
    action(QLatin1String(item))->setChecked(true);
    m_headerFormatText = HeaderFormatText(format);
    App().PaintSuppressed = true;
    setHeaderText(HeaderText(format, m_sel.toDate()));
    Move_DateNav();
    App().PaintSuppressed = false;
}

void CalendarWindow::setHeaderText(const QString &text)
{
    const bool changed = m_label1->text() != text;
    m_label1->setText(text);
    if (App().PaintSuppressed || m_inShowMonth)
        return;
    const bool otherMonth = m_data.year != m_sel.year || m_data.month != m_sel.month;
    if (changed || otherMonth) {
        ShowSelectedMonth();
        placeSpinner();
    }
}

void CalendarWindow::setHeaderTextQuietly()
{
    App().PaintSuppressed = true;
    setHeaderText(HeaderText(m_headerFormat, m_sel.toDate()));
    App().PaintSuppressed = false;
}

void CalendarWindow::ShowSelectedMonth()
{
    if (m_inShowMonth)
        return;
    m_inShowMonth = true;
    m_label1->setText(HeaderText(m_headerFormat, m_sel.toDate()));
    placeSpinner();
    m_store.SwitchScheduleMonth(m_sel.month, m_sel.year);
    m_store.SwitchNotesYear(m_sel.year);
    rebuildMonthData();
    PaintRequest &st = m_grid->state();
    st.partial = false;
    st.hover = false;
    st.selectedDay = m_sel.day;
    st.previousDay = m_sel.day;
    st.hoverDay = 0;
    st.hoverNote = 0;
    m_prevHoverDay = 0;
    m_prevHoverNote = 0;
    m_grid->fullRepaint();
    m_inShowMonth = false;
    updateHookedItems();
}

void CalendarWindow::selectDate(const SelectedDate &date)
{
    const bool otherMonth =
        !date.sameMonth(m_sel) || m_data.year != date.year || m_data.month != date.month;
    m_sel = date;
    if (otherMonth) {
        ShowSelectedMonth();
        return;
    }
    if (m_sel.day != 32)
        setHeaderTextQuietly();
    SelectionRepaint();
    updateHookedItems();
}

void CalendarWindow::rebuildMonthData()
{
    const bool notesHere = m_store.notesYear().year() == m_sel.year;
    const ScheduleMonth &sched = m_store.scheduleMonth();
    const bool schedHere = sched.year() == m_sel.year && sched.month() == m_sel.month;
    // While an operation walks other months, the grid keeps what it shows.
    if (!notesHere && !schedHere && m_data.year == m_sel.year && m_data.month == m_sel.month)
        return;
    m_data = MonthDataFromStore(m_store, m_sel.year, m_sel.month);
}

int CalendarWindow::monthLength() const
{
    return MonthLength(m_sel.year, m_sel.month);
}

int CalendarWindow::weekStart() const
{
    return m_grid->monthPainter().look().WeekStartDay;
}

int CalendarWindow::firstWeekday() const
{
    return MonthShape(m_sel.year, m_sel.month).firstWeekday;
}

bool CalendarWindow::isDayOrMonthNote(int day) const
{
    return day == 32 || (day >= 1 && day <= monthLength());
}

void CalendarWindow::SelectionRepaint()
{
    PaintRequest &st = m_grid->state();
    st.selectedDay = m_sel.day;
    st.partial = true;
    st.hover = false;
    m_grid->Paint();
    st.partial = false;
    st.previousDay = st.selectedDay;
}

void CalendarWindow::set_wd_check()
{
    if (m_firstActivationDone)
        m_grid->redrawWeekdayBar();
    const int align = AppSettings().WdayAlign;
    action(QStringLiteral("mnuWDA_L"))->setChecked(align == 0);
    action(QStringLiteral("mnuWDA_R"))->setChecked(align == 1);
    action(QStringLiteral("mnuWDA_C"))->setChecked(align == 2);
}

int CalendarWindow::hoveredDay() const
{
    return m_hoveredDay;
}

int CalendarWindow::hoveredNote() const
{
    return m_hoveredNote;
}

void CalendarWindow::QuietRefreshEditors()
{
    const int kinds = m_sel.day >= 1 && m_sel.day <= 32 ? m_data.kinds[m_sel.day] : 0;
    if ((kinds & KindSchedule) && m_scheduleWindowOpen && m_sched) {
        m_editorRefreshInProgress = true;
        m_sched->setSelectedDate(m_sel);
        m_sched->refreshQuietly();
        QCoreApplication::processEvents();
        m_editorRefreshInProgress = false;
        m_grid->setFocus();
    }
    if ((kinds & KindNotes) && NotesEditorVisible()) {
        m_editorRefreshInProgress = true;
        RefreshNotesEditorQuietly();
        QCoreApplication::processEvents();
        m_editorRefreshInProgress = false;
        m_grid->setFocus();
    }
}

// ---------------------------------------------------------------------------
// Events of the window's parts

bool CalendarWindow::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if (watched == m_grid) {
        switch (type) {
        case QEvent::MouseMove:
            gridMouseMove(static_cast<QMouseEvent *>(e)->position().toPoint(), false);
            return false;
        case QEvent::MouseButtonPress:
            gridMousePress(static_cast<QMouseEvent *>(e));
            return true;
        case QEvent::MouseButtonRelease:
            gridMouseRelease(static_cast<QMouseEvent *>(e));
            return true;
        case QEvent::MouseButtonDblClick:
            gridDoubleClick(static_cast<QMouseEvent *>(e));
            return true;
        case QEvent::KeyPress:
            gridKey(static_cast<QKeyEvent *>(e));
            return e->isAccepted();
        case QEvent::FocusIn:
            hideSpinner();
            if (m_firstActivationDone)
                SelectionRepaint();
            return false;
        default:
            return false;
        }
    }
    if (watched == m_client) {
        if (type == QEvent::Resize) {
            relayout();
        } else if (type == QEvent::MouseMove) {
            SetStatusText(QString());
        } else if (type == QEvent::MouseButtonPress) {
            hideSpinner();
        }
        return false;
    }
    if (watched == m_label1) {
        if (type == QEvent::MouseMove || type == QEvent::Enter)
            SetStatusText(headerHelpText());
        else if (type == QEvent::MouseButtonPress) {
            headerPress(static_cast<QMouseEvent *>(e));
            return true;
        } else if (type == QEvent::MouseButtonDblClick) {
            if (!m_relayoutRunning)
                openDateBox();
            return true;
        }
        return false;
    }
    if (watched == m_nav[0] || watched == m_nav[1]) {
        if (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::FocusIn)
            SetStatusText(headerHelpText());
        if (type == QEvent::FocusIn)
            hideSpinner();
        if (type == QEvent::MouseButtonPress) {
            hideSpinner();
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() == Qt::RightButton) {
                m_dpMenu->popup(me->globalPosition().toPoint());
                return true;
            }
        }
        return false;
    }
    if (watched == m_vscroll) {
        if (type == QEvent::FocusOut)
            hideSpinner();
        return false;
    }
    if (watched == m_text1) {
        if (type == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(e);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                commitDateBox();
                return true;
            }
            if (ke->key() == Qt::Key_Escape) {
                // Escape leaves the selection as it was.
                m_dateBoxOpen = false;
                m_text1->setText(m_label1->text());
                m_text1->hide();
                m_grid->setFocus();
                return true;
            }
        } else if (type == QEvent::MouseButtonDblClick) {
            commitDateBox();
            return true;
        } else if (type == QEvent::FocusOut) {
            commitDateBox();
        } else if (type == QEvent::FocusIn) {
            hideSpinner();
        }
        return false;
    }
    if (watched == m_label2[0] && type == QEvent::MouseMove) {
        SetStatusText(tr("Current system time."));
        return false;
    }
    if (watched == m_label2[1] && type == QEvent::MouseMove) {
        SetStatusText(tr("?Helpful? Information."));
        return false;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// The grid: mouse

void CalendarWindow::gridMouseMove(const QPoint &pos, bool forceHover)
{
    if (!m_firstActivationDone)
        return;
    m_noteToShow = 0;
    const int offset = m_grid->offset();
    SetStatusText(pos.y() >= offset ? tr("Click to select a day.  Right click for more options.")
                                    : tr("Right click to select weekday font/color."));
    if (m_holdPending) {
        if (!m_holdPosKnown) {
            m_holdPos = pos;
            m_holdPosKnown = true;
        } else if (std::abs(pos.x() - m_holdPos.x()) > 1 || std::abs(pos.y() - m_holdPos.y()) > 1) {
            cancelHold();
        }
    }
    const GridGeometry &g = m_grid->geometry();
    const GridHit hit = HitTest(g, offset, pos.x(), pos.y(), weekStart(), firstWeekday());
    m_dayUnderMouse = hit.inBar ? 0 : hit.day;
    m_indicatorUnderMouse = 0;
    m_hoveredNote = 0;
    m_hoveredDay = 0;
    int note = 0;
    if (!hit.inBar) {
        const PaintMetrics &m = m_grid->metrics();
        if (hit.insideY < m.numberBoxH) {
            const int kinds = isDayOrMonthNote(hit.day) ? m_data.kinds[hit.day] : 0;
            m_indicatorUnderMouse = IndicatorAt(hit.insideX, hit.insideY, g.cellW, m.indicatorW,
                                                m.numberBoxH, kinds, AppSettings().DispNote);
        } else if (isDayOrMonthNote(hit.day)) {
            note = m_grid->notePositions().noteAt(hit.day, pos.y());
            const int day = note ? hit.day : 0;
            m_hoveredNote = note;
            m_hoveredDay = day;
            if (note)
                m_noteToShow = note;
            if (note != m_prevHoverNote || day != m_prevHoverDay || forceHover) {
                PaintRequest &st = m_grid->state();
                st.hoverDay = day;
                st.hoverNote = note;
                st.previousHoverDay = m_prevHoverDay;
                st.partial = true;
                st.hover = true;
                if (m_prevHoverDay != 0 && m_prevHoverDay != day) {
                    st.previousDay = m_prevHoverDay;
                    m_grid->Paint();
                    st.previousDay = st.selectedDay;
                }
                m_grid->Paint();
                st.partial = false;
                st.hover = false;
            }
            m_prevHoverNote = note;
            m_prevHoverDay = day;
        }
    }
    m_grid->setCursor(m_indicatorUnderMouse || note ? Qt::UpArrowCursor : Qt::ArrowCursor);
}

void CalendarWindow::gridMousePress(QMouseEvent *e)
{
    cancelHold();
    hideSpinner();
    m_grid->setFocus();
    const QPoint pos = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    const int offset = m_grid->offset();
    if (pos.y() < offset) {
        if (e->button() == Qt::RightButton)
            openWeekdayPopup(global, false);
        return;
    }
    const GridHit hit =
        HitTest(m_grid->geometry(), offset, pos.x(), pos.y(), weekStart(), firstWeekday());
    const int day = hit.day;
    m_lastPressedDay = day;
    if (!isDayOrMonthNote(day)) {
        if (e->button() == Qt::RightButton)
            openWeekdayPopup(global, true);
        return;
    }

    playSound(17);
    m_sel.day = day;
    if (day != 32)
        setHeaderTextQuietly();
    updateHookedItems();

    PaintRequest &st = m_grid->state();
    st.selectedDay = day;
    st.partial = true;
    st.hover = false;
    m_grid->Paint();
    gridMouseMove(pos, true);
    st.partial = false;
    st.previousDay = st.selectedDay;

    const int kinds = m_data.kinds[day];
    if (kinds & KindAudio)
        PlayDayAudioNote(m_store.dataDir(), m_sel);
    QuietRefreshEditors();
    enableDataItems(kinds);

    if (e->button() == Qt::RightButton) {
        const bool hovered = m_hoveredDay == day && m_hoveredNote > 0;
        QString note = m_data.notes[day];
        if (hovered)
            note = SplitNotes(note).value(m_hoveredNote - 1);
        prepareStatusMenu(kinds & KindNotes, note);
        openPopup(global, day == 32);
        return;
    }
    if (e->button() == Qt::LeftButton && kinds != 0) {
        m_holdPending = true;
        m_holdPosKnown = false;
        m_holdDay = day;
        m_hold->start();
    }
}

void CalendarWindow::gridMouseRelease(QMouseEvent *)
{
    cancelHold();
}

void CalendarWindow::cancelHold()
{
    m_holdPending = false;
    m_holdPosKnown = false;
    m_hold->stop();
}

void CalendarWindow::holdElapsed()
{
    if (!m_holdPending)
        return;
    m_holdPending = false;
    if (CalendarWindowHooks().startDrag)
        CalendarWindowHooks().startDrag(this, m_holdDay);
}

void CalendarWindow::gridDoubleClick(QMouseEvent *e)
{
    cancelHold();
    if (!isDayOrMonthNote(m_lastPressedDay)) {
        if (e->button() == Qt::LeftButton)
            toggleMini();
        return;
    }
    const int kinds = m_data.kinds[m_lastPressedDay];
    if (m_indicatorUnderMouse == 1 && (kinds & KindNotes))
        openEditor(0);
    else if (m_indicatorUnderMouse == 2 && (kinds & KindSchedule))
        openEditor(1);
    else if (m_indicatorUnderMouse == 3 && (kinds & KindAudio))
        openEditor(2);
    else
        openEditorByAction();
}

void CalendarWindow::toggleMini()
{
    Settings &s = AppSettings();
    auto rect = [](int x, int y, int w, int h) {
        return QRect(x / TwipsPerPixelNow, y / TwipsPerPixelNow, w / TwipsPerPixelNow,
                     h / TwipsPerPixelNow);
    };
    if (m_mini) {
        const QRect r = rect(s.CalPosX, s.CalPosY, s.CalPosW, s.CalPosH);
        const bool wasMax = m_miniWasMaximised;
        m_miniWasMaximised = false;
        if (r.width() > 0 && r.height() > 0) {
            move(r.topLeft());
            resize(r.size());
        }
        if (wasMax)
            showMaximized();
    } else {
        m_miniWasMaximised = isMaximized();
        if (m_miniWasMaximised)
            showNormal();
        QRect r = rect(s.DinkPosX, s.DinkPosY, s.DinkPosW, s.DinkPosH);
        if (r.width() <= 0 || r.height() <= 0)
            r = QRect(pos(), size() / 3);
        move(r.topLeft());
        resize(r.size());
    }
}

void CalendarWindow::openEditorByAction()
{
    const int action = AppSettings().dcAction;
    openEditor(action == 0 ? 0 : action == 1 ? 1 : 2);
}

void CalendarWindow::openEditor(int kind)
{
    const std::function<void(CalendarWindow *)> &audio = CalendarWindowHooks().showAudio;
    if (kind == 2 && !audio)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (kind == 0) {
        NotesEditorSource source;
        source.selectedDate = [this] { return m_sel; };
        source.noteToShow = [this] { return m_noteToShow; };
        ShowNotesEditor(&m_store, this, source);
    } else if (kind == 1) {
        if (!m_sched) {
            m_sched = new ScheduleEditor(&m_store, m_sel, this);
            connect(m_sched, &ScheduleEditor::unloaded, this, [this] { m_scheduleWindowOpen = false; });
        }
        m_scheduleWindowOpen = true;
        m_sched->setSelectedDate(m_sel);
        if (m_sched->isMinimized())
            m_sched->showNormal();
        else
            m_sched->show();
        m_sched->raise();
        m_sched->activateWindow();
        // Activation may come late or not at all (no window manager): load now.
        m_sched->refreshQuietly();
    } else {
        audio(this);
    }
    QApplication::restoreOverrideCursor();
}

void CalendarWindow::closeEditors()
{
    if (m_sched)
        m_sched->close();
    CloseNotesEditor();
    CloseAudioWindow();
    if (CalendarWindowHooks().closeEditors)
        CalendarWindowHooks().closeEditors(this);
}

void CalendarWindow::minimiseEditors(bool minimise)
{
    MinimiseNotesEditor(minimise);
    MinimiseAudioWindow(minimise);
    if (m_sched && m_sched->isVisible()) {
        if (minimise)
            m_sched->showMinimized();
        else if (m_sched->isMinimized() && AppSettings().NSOnTop)
            m_sched->showNormal();
    }
    if (CalendarWindowHooks().minimiseEditors)
        CalendarWindowHooks().minimiseEditors(this, minimise);
}

void CalendarWindow::enableDataItems(int kinds)
{
    for (const char *name : {"mnuPCopy", "mnuPDelete", "mnuPDupe", "mnuECopy", "mnuEDelete"}) {
        QAction *a = action(QLatin1String(name));
        a->setEnabled(kinds != 0 && isWired(a));
    }
}

void CalendarWindow::prepareStatusMenu(bool hasNotes, const QString &note)
{
    QAction *menu = m_statusMenu->menuAction();
    if (!hasNotes) {
        menu->setVisible(false);
        return;
    }
    menu->setVisible(true);
    const int label = NoteStatus(note);
    const QString name = label >= 0 && label <= 4 ? QStringLiteral("mnuStat%1").arg(label)
                                                  : QStringLiteral("mnuStatX");
    action(name)->setChecked(true);
}

void CalendarWindow::openPopup(const QPoint &globalPos, bool hideSched)
{
    action(QStringLiteral("mnuPShowSched"))->setVisible(!hideSched);
    m_popup->popup(globalPos);
}

void CalendarWindow::openWeekdayPopup(const QPoint &globalPos, bool blankCell)
{
    action(QStringLiteral("mnuWDF"))
        ->setText(blankCell ? tr("Format Calendar") : tr("Format Weekday"));
    action(QStringLiteral("mnuWDH"))->setVisible(!blankCell);
    m_alignMenu->menuAction()->setVisible(!blankCell);
    m_wdMenu->popup(globalPos);
}

// ---------------------------------------------------------------------------
// The grid: keyboard

void CalendarWindow::gridKey(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        openEditorByAction();
        e->accept();
        return;
    }
    if (key == Qt::Key_Space) {
        const int kinds = m_data.kinds[m_sel.day];
        enableDataItems(m_sel.day != 32 ? kinds : 0);
        prepareStatusMenu(kinds & KindNotes, m_data.notes[m_sel.day]);
        const GridGeometry &g = m_grid->geometry();
        QPoint at;
        if (m_sel.day == 32) {
            at = QPoint(3 * g.cellW + 1, g.barH + 5 * g.cellH + 1);
        } else {
            const CellOrigin o = m_grid->metrics().selectedCell;
            at = QPoint(o.x0 + 1, std::max(0, o.y0 + 1));
        }
        openPopup(m_grid->mapToGlobal(at), m_sel.day == 32);
        e->accept();
        return;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        e->ignore();
        return;
    }
    e->accept();
    const SelectedDate to = ArrowKeyMove(m_sel, key);
    const bool otherMonth = !to.sameMonth(m_sel);
    m_sel = to;
    if (otherMonth) {
        ShowSelectedMonth();
    } else {
        action(QStringLiteral("mnuPShowSched"))->setVisible(m_sel.day != 32);
        if (m_sel.day != 32)
            setHeaderTextQuietly();
        updateHookedItems();
    }
    if (otherMonth && key != Qt::Key_Left)
        return;
    playSound(17);
    SelectionRepaint();
    SetStatusText(
        tr("Keyboard controls: Arrow keys (change day), Enter (dbl-click) and Spacebar (menu)."));
    QuietRefreshEditors();
}

// ---------------------------------------------------------------------------
// Header, month buttons, year spinner and date box

void CalendarWindow::monthButton(int delta)
{
    hideSpinner();
    SelectedDate to;
    if (!MonthButtonMove(m_sel, delta, &to))
        return;
    m_sel = to;
    setHeaderText(HeaderText(m_headerFormat, m_sel.toDate()));
}

void CalendarWindow::hideSpinner()
{
    m_vscroll->hide();
}

void CalendarWindow::spinnerChanged(int value)
{
    if (m_spinnerSetting)
        return;
    m_sel = YearSpinnerMove(m_sel, SpinnerBase - value);
    setHeaderText(HeaderText(m_headerFormat, m_sel.toDate()));
}

void CalendarWindow::headerPress(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        hideSpinner();
        m_dpMenu->popup(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (m_vscroll->isVisible()) {
        hideSpinner();
        return;
    }
    const QFontMetrics fm(m_label1->font());
    const int zone = m_label1->width() -
                     fm.horizontalAdvance(QLatin1Char(' ') + QString::number(m_sel.year)) - 1;
    if (e->position().x() > zone) {
        m_spinnerSetting = true;
        m_vscroll->setValue(SpinnerBase - m_sel.year);
        m_spinnerSetting = false;
        placeSpinner();
        m_vscroll->show();
        m_vscroll->raise();
        m_vscroll->setFocus();
    }
}

void CalendarWindow::openDateBox()
{
    QString text = m_label1->text();
    if (!ParseTypedDate(text).isValid()) {
        const int f = m_headerFormat == MiniMonthYearFormat ? MonthYearFormat : m_headerFormat;
        text = QLocale().toString(m_sel.toDate(),
                                  f == 0 ? QStringLiteral("MMMM dd, yyyy") : HeaderFormatText(f));
    }
    m_text1->setText(text);
    m_text1->setFont(m_label1->font());
    m_text1->setGeometry(m_label1->x(), m_label1->y() - 5, m_label1->width(),
                         std::max(m_label1->height(), m_text1->sizeHint().height()));
    m_text1->setProperty("openedWith", text);
    m_dateBoxOpen = true;
    m_text1->show();
    m_text1->raise();
    m_text1->setFocus();
    m_text1->selectAll();
}

void CalendarWindow::commitDateBox()
{
    if (!m_dateBoxOpen)
        return;
    m_dateBoxOpen = false;
    const QString text = m_text1->text();
    m_text1->hide();
    // A text left as it was opened changes nothing (a month and year alone
    // would otherwise move the selection to the 1st).
    if (text == m_text1->property("openedWith").toString()) {
        m_grid->setFocus();
        return;
    }
    const QDate d = ParseTypedDate(text);
    if (d.isValid()) {
        m_sel = SelectedDate::fromDate(d);
        setHeaderText(HeaderText(m_headerFormat, d));
        if (m_data.year == m_sel.year && m_data.month == m_sel.month)
            SelectionRepaint();
    } else {
        ShowMessage(tr("invalid date"));
    }
    m_grid->setFocus();
}

void CalendarWindow::gotoToday()
{
    playSound(14);
    hideSpinner();
    selectDate(SelectedDate::fromDate(Clock::instance()->today()));
}

// ---------------------------------------------------------------------------
// View menu, weekday popup, clock

void CalendarWindow::toggleWeekBar()
{
    playSound(14);
    Settings &s = AppSettings();
    s.UseWeekBar = !s.UseWeekBar;
    action(QStringLiteral("mnuViewWD"))->setChecked(s.UseWeekBar);
    applyLook();
}

void CalendarWindow::toggleStatusBar()
{
    playSound(14);
    Settings &s = AppSettings();
    s.UseStatusBar = !s.UseStatusBar;
    action(QStringLiteral("mnuViewStat"))->setChecked(s.UseStatusBar);
    relayout();
}

void CalendarWindow::setWeekdayAlign(int align)
{
    playSound(14);
    AppSettings().WdayAlign = qint16(align);
    m_grid->monthPainter().setLook(MonthLookFromSettings());
    set_wd_check();
}

void CalendarWindow::updateClock()
{
    if (isMinimized() || !AppSettings().UseStatusBar)
        return;
    const QString text = clockText(Clock::instance()->now().time());
    if (m_label2[0]->text() != text)
        m_label2[0]->setText(text);
}

} // namespace tellaro
