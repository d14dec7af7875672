/*
 * Edits the application settings live: the controls write to AppSettings() as they change, the
 * purge age only while it is in range. The constructor copies the old values into m_start before
 * it builds the two halves of the dialog, and reject writes that copy back. accept checks the
 * purge age and applies a changed login choice to the system. Help texts are held in m_help by
 * widget and shown through eventFilter. A new setting therefore needs a control, a place in
 * m_start and a line in reject.
 */
#include "ui/dialogs/actionpreferencesdialog.h"

#include "core/platform/startuptexts.h"

#include "core/platform/autostart.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tellaro {

namespace {

// index serves twice: as the suffix of the object name and as the button's id in the group.
// "optDC" with 1 gives optDC_1, and idClicked later hands back 1, which the callers turn into the
// stored value.
QRadioButton *radio(const QString &text, const char *name, int index, QButtonGroup *group, QWidget *parent)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name) + QLatin1Char('_') + QString::number(index));
    group->addButton(b, index);
    return b;
}

// The state is set before the caller can connect to toggled, so filling in the box does not write
// to the settings.
QCheckBox *check(const QString &text, const QString &name, bool on, QWidget *parent)
{
    auto *b = new QCheckBox(text, parent);
    b->setObjectName(name);
    b->setChecked(on);
    return b;
}

} // namespace

ActionPreferencesDialog::ActionPreferencesDialog(QWidget *calendarWindow)
    : QDialog(calendarWindow)
    , m_calendar(calendarWindow)
    , m_programPath(QCoreApplication::applicationFilePath())
{
    setObjectName(QStringLiteral("frmAPrefs"));
    setWindowTitle(tr("Action Preferences"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Lets mouseMoveEvent clear the status text as soon as the pointer is over the bare dialog,
    // with no button held.
    setMouseTracking(true);

    const Settings &s = AppSettings();
    // Taken before the controls exist, because the settings change while the dialog is open. The
    // values are matched to the parts of m_start by position, so a new one must stand here in the
    // same place as there; two swapped flags would still compile and come back exchanged on
    // Cancel.
    m_start = {
        s.actions.doubleClickOpens, s.actions.existingDataChoice, s.actions.purgeAge,
        s.actions.purgeAgeUnit,     s.actions.purgeWhen,          s.actions.startWithDesktop,
        s.actions.wallpaperMode,    s.actions.confirmPaste,       s.actions.confirmDelete,
        s.actions.confirmPrint,     s.actions.openNotesAtStart,   s.actions.openScheduleAtStart,
        s.actions.openAudioAtStart, s.actions.purgeOldData,       s.interface.trayOpensMaximised,
        s.actions.acceptDrops,      s.interface.scheduleOpenHour};

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));
    connect(ok, &QPushButton::clicked, this, &ActionPreferencesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ActionPreferencesDialog::reject);
    help(ok, tr("Close and save changes"));
    help(cancel, tr("Close and undo changes"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildChoices());
    layout->addWidget(buildAutomatic());
    layout->addLayout(buttons);
    // Needs both halves built: it reads the drag/drop box from the first and the purge box from
    // the second.
    updateEnabling();
    // Until this point storeWallpaperChoice returns early if m_loading is set, so building the
    // controls cannot overwrite the stored mode.
    m_loading = false;
}

// Builds the upper half: editor choice, prompts, paste rule, opening hour, drag/drop and full
// screen. Each control is given its stored value before its signal is connected, so showing a
// value does not count as a change.
QWidget *ActionPreferencesDialog::buildChoices()
{
    Settings &s = AppSettings();
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);

    auto *dcBox = new QGroupBox(tr("Double-click opens :"), box);
    help(dcBox, tr("Choses which editor opens when you double-click in calendar window"));
    auto *dcLayout = new QHBoxLayout(dcBox);
    m_doubleClick = new QButtonGroup(this);
    const QStringList editors = {tr("Notes"), tr("Sched"), tr("Audio")};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *b = radio(editors.at(i), "optDC", i, m_doubleClick, dcBox);
        help(b, tr("Choses which editor opens when you double-click in calendar window"));
        dcLayout->addWidget(b);
    }
    // A stored value outside 0 to 2 shows as Notes. The setting itself stays as it was until a
    // button is clicked.
    if (QAbstractButton *b =
            m_doubleClick->button(s.actions.doubleClickOpens >= 0 && s.actions.doubleClickOpens <= 2
                                      ? s.actions.doubleClickOpens
                                      : 0))
        b->setChecked(true);
    // idClicked comes from clicks, not from setChecked, and the id is the stored value: 0 Notes, 1
    // Sched, 2 Audio.
    connect(m_doubleClick, &QButtonGroup::idClicked, this,
            [](int id) { AppSettings().actions.doubleClickOpens = id; });

    auto *confBox = new QGroupBox(tr("Prompt before :"), box);
    auto *confLayout = new QHBoxLayout(confBox);
    // Pairs each caption with a pointer into the settings. The handlers below go on using these
    // pointers after this method returns, so AppSettings() must keep giving the same object while
    // the dialog lives.
    const std::array<std::pair<QString, bool *>, 3> confirms = {
        std::pair{tr("Paste"), &s.actions.confirmPaste},
        std::pair{tr("Delete"), &s.actions.confirmDelete},
        std::pair{tr("Print"), &s.actions.confirmPrint}};
    const QStringList confirmHelp = {tr("before pasting over existing data."), tr("deleting data."),
                                     tr("printing.")};
    for (int i = 0; i < 3; ++i) {
        bool *setting = confirms[i].second;
        QCheckBox *b = check(confirms[i].first, QStringLiteral("ckConf_%1").arg(i), *setting, confBox);
        help(b, tr("Ask for confirmation before ") + confirmHelp.at(i));
        // Captures the pointer by value: the array it came from is gone by the time the box is
        // toggled.
        connect(b, &QCheckBox::toggled, this, [setting](bool on) { *setting = on; });
        confLayout->addWidget(b);
    }

    auto *pasteBox = new QGroupBox(tr("On paste (if data):"), box);
    help(pasteBox, tr("Determines how paste, duplicate and drag/drop functions treat existing data in the date "
                      "being copied to."));
    auto *pasteLayout = new QHBoxLayout(pasteBox);
    m_onPaste = new QButtonGroup(this);
    const QStringList pasteHelp = {tr("Replaces all existing data (notes, schedule, audio) with incomming data"),
                                   tr("Merges text (notes and schedule).  If audio exists it is left as is."),
                                   tr("Offers you the choice whether to merge or replace.")};
    const QStringList pasteCaptions = {tr("Replace"), tr("Merge"), tr("Ask")};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *b = radio(pasteCaptions.at(i), "optDrag", i, m_onPaste, pasteBox);
        help(b, pasteHelp.at(i));
        pasteLayout->addWidget(b);
    }
    // The buttons run against the stored numbers: 2 checks button 0 and 1 checks button 1, while 0
    // or an unexpected value checks button 2, Ask. One button is therefore checked whatever was
    // stored.
    m_onPaste
        ->button(s.actions.existingDataChoice == 2   ? 0
                 : s.actions.existingDataChoice == 1 ? 1
                                                     : 2)
        ->setChecked(true);
    // Replace stores 2, Merge 1, Ask 0.
    connect(m_onPaste, &QButtonGroup::idClicked, this,
            [](int id) { AppSettings().actions.existingDataChoice = 2 - id; });

    auto *hourLabel = new QLabel(tr("Open schedule to:"), box);
    auto *hours = new QComboBox(box);
    hours->setObjectName(QStringLiteral("Combo3"));
    // This entry takes index 0, so the slot captions 1 to 24 sit at their own numbers and the
    // index can be stored as it is: the entry with caption 9 stores 9.
    hours->addItem(tr("Current Hour"));
    for (int h = 1; h <= 24; ++h)
        hours->addItem(sessionState().slotCaptions[0][h]);
    // An hour outside 0 to 24 shows as the current hour.
    hours->setCurrentIndex(s.interface.scheduleOpenHour >= 0 && s.interface.scheduleOpenHour <= 24
                               ? s.interface.scheduleOpenHour
                               : 0);
    // Must come after the list is filled: adding the first item already moves the index from -1 to
    // 0, and a handler connected earlier would store that 0 over the user's hour.
    connect(hours, &QComboBox::currentIndexChanged, this,
            [](int index) { AppSettings().interface.scheduleOpenHour = qint16(index); });

    m_dragDrop = check(tr("Accept drag/drop (text, url) on calendar"), QStringLiteral("ckDragdrop"),
                       s.actions.acceptDrops, box);
    help(m_dragDrop, tr("Allows the calendar to convert dropped files into notes."));
    connect(m_dragDrop, &QCheckBox::toggled, this, [this](bool on) {
        AppSettings().actions.acceptDrops = on;
        updateEnabling();
    });
    m_dropOptions = new QPushButton(tr("config"), box);
    m_dropOptions->setObjectName(QStringLiteral("cmdDDConfig"));
    // Signal to signal: the dialog only passes the request on, and whoever listens to
    // dropOptionsRequested opens the options.
    connect(m_dropOptions, &QPushButton::clicked, this, &ActionPreferencesDialog::dropOptionsRequested);
    QCheckBox *fullScreen =
        check(tr("Double-click taskbar icon opens calendar full screen"),
              QStringLiteral("chkTBfullscreen"), s.interface.trayOpensMaximised, box);
    help(fullScreen, tr("What it says.  Opens the calendar full screen when you double-click it's system tray icon"));
    connect(fullScreen, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().interface.trayOpensMaximised = on; });

    grid->addWidget(dcBox, 0, 0, 1, 2);
    grid->addWidget(confBox, 1, 0, 1, 2);
    grid->addWidget(pasteBox, 2, 0, 1, 2);
    grid->addWidget(hourLabel, 3, 0);
    grid->addWidget(hours, 3, 1);
    grid->addWidget(m_dragDrop, 4, 0);
    grid->addWidget(m_dropOptions, 4, 1);
    grid->addWidget(fullScreen, 5, 0, 1, 2);
    return box;
}

// Builds the lower half: start at login, wallpaper, windows opened at startup and the purge. As in
// buildChoices, the values go in before the signals are connected.
QWidget *ActionPreferencesDialog::buildAutomatic()
{
    Settings &s = AppSettings();
    auto *box = new QGroupBox(tr("Automatic Actions"), this);
    help(box, tr("Things that happen without your intervention."));
    auto *grid = new QGridLayout(box);

    // Only a stored 1 counts as on; any other number shows the box empty.
    QCheckBox *atLogin = check(StartAtLoginCaption(), QStringLiteral("Check3"),
                               s.actions.startWithDesktop == 1, box);
    help(atLogin, StartAtLoginHelp());
    // Changes just the setting. The system's own login entry is left alone until accept, so Cancel
    // has nothing to take back there.
    connect(atLogin, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().actions.startWithDesktop = on ? 1 : 0; });

    // wallpaperMode packs two choices into one number: 10 for on, plus the moment, 0 startup, 1
    // exit or 2 save. 12 means on at every save; 2 means off, with save remembered for the next
    // time.
    m_wallpaper = check(tr("Make wallpaper on"), QStringLiteral("Check2"),
                        s.actions.wallpaperMode >= 10, box);
    help(m_wallpaper, tr("Captures the calendar and saves as a wallpaper file"));
    m_wallpaperMoment = new QButtonGroup(this);
    auto *moments = new QHBoxLayout;
    const QStringList momentCaptions = {tr("startup"), tr("exit"), tr("save")};
    const QStringList momentHelp = {tr("Create wallpaper on program startup."), tr("Create wallpaper on program shutdown."),
                                    tr("Create wallpaper any time calendar data is saved.")};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *b = radio(momentCaptions.at(i), "OptMWP", i, m_wallpaperMoment, box);
        help(b, momentHelp.at(i));
        moments->addWidget(b);
    }
    const int moment = s.actions.wallpaperMode % 10;
    // button() gives null for an id the group does not hold, so the moment is checked first: a
    // mode of 17 leaves 7 and falls back to startup.
    m_wallpaperMoment->button(moment >= 0 && moment <= 2 ? moment : 0)->setChecked(true);
    // Both signals lead to the same slot, because either control changes part of the one stored
    // number.
    connect(m_wallpaper, &QCheckBox::toggled, this, &ActionPreferencesDialog::storeWallpaperChoice);
    connect(m_wallpaperMoment, &QButtonGroup::idClicked, this, &ActionPreferencesDialog::storeWallpaperChoice);

    auto *openLabel = new QLabel(tr("If data, open on startup:"), box);
    help(openLabel, tr("At startup, the calendar will look for todays data and open relevant windows."));
    auto *opens = new QHBoxLayout;
    const std::array<std::pair<QString, bool *>, 3> autos = {
        std::pair{tr("Notes"), &s.actions.openNotesAtStart},
        std::pair{tr("Sched"), &s.actions.openScheduleAtStart},
        std::pair{tr("Audio"), &s.actions.openAudioAtStart}};
    for (int i = 0; i < 3; ++i) {
        bool *setting = autos[i].second;
        QCheckBox *b = check(autos[i].first, QStringLiteral("ckAuto_%1").arg(i), *setting, box);
        help(b, tr("At startup, the calendar will look for todays data and open relevant windows."));
        connect(b, &QCheckBox::toggled, this, [setting](bool on) { *setting = on; });
        opens->addWidget(b);
    }

    const QString purgeHelp = tr("Automatically delete old data");
    m_purge = check(tr("Purge data over"), QStringLiteral("Check1"), s.actions.purgeOldData, box);
    m_purgeAge = new QLineEdit(QString::number(s.actions.purgeAge), box);
    m_purgeAge->setObjectName(QStringLiteral("Text1"));
    // Two characters keep the number at 99 or below, but "0", "-1" or letters can still be typed,
    // hence the range checks below.
    m_purgeAge->setMaxLength(2);
    m_purgeAge->setMaximumWidth(40);
    m_purgeUnit = new QComboBox(box);
    m_purgeUnit->setObjectName(QStringLiteral("Combo1"));
    m_purgeUnit->addItems({tr("Days"), tr("Weeks"), tr("Months")});
    // An unknown unit is moved to the nearest entry: 5 shows Months, -1 shows Days.
    m_purgeUnit->setCurrentIndex(qBound(0, int(s.actions.purgeAgeUnit), 2));
    auto *oldAt = new QLabel(tr("old, at"), box);
    m_purgeMoment = new QComboBox(box);
    m_purgeMoment->setObjectName(QStringLiteral("Combo2"));
    m_purgeMoment->addItems({tr("Startup"), tr("Exit")});
    m_purgeMoment->setCurrentIndex(qBound(0, int(s.actions.purgeWhen), 1));
    for (QWidget *w : {static_cast<QWidget *>(m_purge), static_cast<QWidget *>(m_purgeAge),
                       static_cast<QWidget *>(m_purgeUnit), static_cast<QWidget *>(m_purgeMoment)})
        help(w, purgeHelp);
    connect(m_purge, &QCheckBox::toggled, this, [this](bool on) {
        AppSettings().actions.purgeOldData = on;
        updateEnabling();
    });
    // Only an age of 1 to 99 is stored: a 0 reaching the purge (say the program
    // is ended while the box holds it) would remove everything before today.
    connect(m_purgeAge, &QLineEdit::textEdited, this, [](const QString &text) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (ok && n >= 1 && n <= 99)
            AppSettings().actions.purgeAge = n;
    });
    // The handler above skips a bad age silently while the user is typing; this one reports it
    // when Enter is pressed or the focus leaves the box.
    connect(m_purgeAge, &QLineEdit::editingFinished, this, &ActionPreferencesDialog::checkPurgeAge);
    connect(m_purgeUnit, &QComboBox::currentIndexChanged, this,
            [](int i) { AppSettings().actions.purgeAgeUnit = i; });
    // The index is the stored value: 0 purges at startup, 1 at exit.
    connect(m_purgeMoment, &QComboBox::currentIndexChanged, this,
            [](int i) { AppSettings().actions.purgeWhen = i; });

    auto *purgeRow = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_purge), static_cast<QWidget *>(m_purgeAge),
                       static_cast<QWidget *>(m_purgeUnit), static_cast<QWidget *>(oldAt),
                       static_cast<QWidget *>(m_purgeMoment)})
        purgeRow->addWidget(w);
    purgeRow->addStretch();

    grid->addWidget(atLogin, 0, 0, 1, 2);
    grid->addWidget(m_wallpaper, 1, 0);
    grid->addLayout(moments, 1, 1);
    grid->addWidget(openLabel, 2, 0);
    grid->addLayout(opens, 2, 1);
    grid->addLayout(purgeRow, 3, 0, 1, 2);
    return box;
}

// Registers one widget. Enter and FocusIn are not passed up from child to parent, so a group box
// and the buttons inside it each need their own call.
void ActionPreferencesDialog::help(QWidget *w, const QString &text)
{
    m_help.insert(w, text);
    w->installEventFilter(this);
}

// Greys out the controls that depend on a check box that is off. Only their state changes; the
// stored age, unit and moment stay for when the box is checked again.
void ActionPreferencesDialog::updateEnabling()
{
    m_dropOptions->setEnabled(m_dragDrop->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_purgeAge), static_cast<QWidget *>(m_purgeUnit),
                       static_cast<QWidget *>(m_purgeMoment)})
        w->setEnabled(m_purge->isChecked());
}

// Packs the check box and the moment into the one number that buildAutomatic takes apart: exit (id
// 1) gives 10 + 1 = 11 with the box checked and 1 without, so the moment survives switching off.
void ActionPreferencesDialog::storeWallpaperChoice()
{
    if (m_loading)
        return;
    AppSettings().actions.wallpaperMode =
        (m_wallpaper->isChecked() ? 10 : 0) + m_wallpaperMoment->checkedId();
}

// Stores the typed age and returns true when it is a whole number from 1 to 99. Otherwise it tells
// the user, restores the old age in both the setting and the box, and returns false, which makes
// accept keep the dialog open.
bool ActionPreferencesDialog::checkPurgeAge()
{
    bool ok = false;
    const int n = m_purgeAge->text().toInt(&ok);
    if (ok && n >= 1 && n <= 99) {
        AppSettings().actions.purgeAge = n;
        return true;
    }
    // A 0 would purge everything before today: the age the dialog began with comes back.
    ShowMessage(tr("Interval must be set between 1 and 99"));
    // The age from the start may itself be out of range, so it is bounded too: 0 becomes 1 and 150
    // becomes 99.
    AppSettings().actions.purgeAge = qBound(1, int(m_start.purgeN), 99);
    // setText does not emit textEdited, so the typing handler does not run; the setting has to be
    // written separately, as above.
    m_purgeAge->setText(QString::number(AppSettings().actions.purgeAge));
    m_purgeAge->setFocus();
    return false;
}

void ActionPreferencesDialog::accept()
{
    // OK can be reached while the box holds a bad age, so it is checked once more before the
    // dialog may close.
    if (!checkPurgeAge())
        return;
    Settings &s = AppSettings();
    // The login entry is touched only when the choice differs from the one at the start. A failure
    // is shown, and the dialog still closes.
    if (s.actions.startWithDesktop != m_start.loadAtStartup) {
        FileError error;
        if (!SetStartAtLogin(s.actions.startWithDesktop == 1, m_programPath, &error))
            ShowMessage(tr("The login start entry could not be changed: %1").arg(error.text()));
    }
    QDialog::accept();
}

// Also reached through Esc and the close box, which QDialog sends here. All values taken in the
// constructor are put back, this time by name; the login entry needs no undoing, as only accept
// changes it.
void ActionPreferencesDialog::reject()
{
    Settings &s = AppSettings();
    s.actions.doubleClickOpens = m_start.dcAction;
    s.actions.existingDataChoice = m_start.dropAction;
    // Bounded as in checkPurgeAge, so a cancelled dialog also leaves an age from 1 to 99, even if
    // it began with another.
    s.actions.purgeAge = qBound(1, int(m_start.purgeN), 99);
    s.actions.purgeAgeUnit = m_start.purgeI;
    s.actions.purgeWhen = m_start.purgeW;
    s.actions.startWithDesktop = m_start.loadAtStartup;
    s.actions.wallpaperMode = m_start.makeWallPaper;
    s.actions.confirmPaste = m_start.confP;
    s.actions.confirmDelete = m_start.confD;
    s.actions.confirmPrint = m_start.confPR;
    s.actions.openNotesAtStart = m_start.autoN;
    s.actions.openScheduleAtStart = m_start.autoS;
    s.actions.openAudioAtStart = m_start.autoA;
    s.actions.purgeOldData = m_start.purge;
    s.interface.trayOpensMaximised = m_start.tbarFS;
    s.actions.acceptDrops = m_start.doDragDrop;
    s.interface.scheduleOpenHour = m_start.openSchedHour;
    QDialog::reject();
}

bool ActionPreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // FocusIn gives keyboard users the same help as the mouse. The event is only observed and goes
    // on to its widget.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) && m_help.contains(watched))
        SetStatusText(m_help.value(watched));
    return QDialog::eventFilter(watched, event);
}

void ActionPreferencesDialog::mouseMoveEvent(QMouseEvent *event)
{
    SetStatusText(QString());
    QDialog::mouseMoveEvent(event);
}

void ActionPreferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_placed keeps placing and sound to the first show, so a dialog hidden and shown again is
    // neither moved nor announced. Without a calendar window the position is left to Qt.
    if (!m_placed) {
        m_placed = true;
        if (m_calendar)
            PlaceWindow(this, m_calendar);
        PlaySound(Sound::WindowOpen);
    }
}

} // namespace tellaro
