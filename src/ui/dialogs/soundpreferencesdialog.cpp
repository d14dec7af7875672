/*
 * Edits the sound settings, writing each change to the settings at once so that it takes effect
 * while the dialog is still open. The constructor remembers the starting values, showValues fills
 * the controls from the settings, and reject writes the remembered values back. While showValues
 * runs, m_filling keeps the change handlers from treating the filling as user input. The default
 * alarm is picked with a scroll bar whose steps are translated to and from the stored alarm
 * numbers. Sounds are held back until the window has become active.
 */
#include "ui/dialogs/soundpreferencesdialog.h"

#include "core/settings/sessionstate.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"
#include "core/platform/textpaths.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/sounds.h"
#include "core/settings/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tellaro {

namespace {

// The stored alarm number for each scroll bar step: step 0 is 1, step 1 is 3, step 2 is 6 and step
// 3 is 99. The position in this table is the step, so a change of order or length also affects the
// scroll range, the clamp in alarmSndForStep and the names in alarmSoundName.
constexpr int kAlarmValues[4] = {1, 3, 6, 99};

QRadioButton *makeOption(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *makeCaption(QWidget *parent, const QString &caption, const char *name)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Two options in a row, each pair its own group.
QHBoxLayout *pair(QRadioButton *a, QRadioButton *b)
{
    // The radio buttons all have the dialog as parent, and without groups Qt would let only one of
    // them be checked at a time. The group belongs to the first button and is deleted with it.
    auto *group = new QButtonGroup(a);
    group->addButton(a);
    group->addButton(b);
    auto *row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch(1);
    return row;
}

} // namespace

SoundPreferencesDialog::SoundPreferencesDialog(QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    setObjectName(QStringLiteral("frmSndOpt"));
    setWindowTitle(tr("Sound Preferences"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without tracking, Qt sends mouse moves only while a button is held down, and mouseMoveEvent
    // could not clear the status text on a plain hover.
    setMouseTracking(true);

    const Settings &s = AppSettings();
    // The values are matched by position, so their order has to follow the members of
    // m_remembered. reject reads them back by name.
    m_remembered = {s.sound.interfaceSounds,    s.sound.alarmsPlaySound,  s.sound.alarmSoundNumber,
                    s.sound.autoplayAudioNotes, s.sound.recordingQuality, s.sound.loopAlarm,
                    s.sound.desktopNotification};

    m_iSoundsOn = makeOption(this, tr("On"), "optISounds_0");
    m_iSoundsOff = makeOption(this, tr("Off"), "optISounds_1");
    m_alarmOn = makeOption(this, tr("On"), "optAlrmSnd_0");
    m_alarmOff = makeOption(this, tr("Off"), "optAlrmSnd_1");
    m_low = makeOption(this, tr("Low"), "optAudFmt_0");
    m_high = makeOption(this, tr("High"), "optAudFmt_1");
    // eventFilter also shows these tool tips as status text. The rates are for one channel: 11,025
    // samples of 1 byte make about 11K a second, and 22,050 samples of 2 bytes about 44K.
    m_low->setToolTip(tr("Record 8-bit, 11,025 Hz audio (uses 11K per second)"));
    m_high->setToolTip(tr("Record 16-bit, 22,050 Hz audio (uses 44K per second)"));

    m_soundBox = new QLabel(this);
    m_soundBox->setObjectName(QStringLiteral("txtAlarm"));
    m_soundBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_soundBox->setMinimumWidth(110);
    m_soundBox->setAutoFillBackground(true);
    m_soundBox->setBackgroundRole(QPalette::Base);
    // QLabel has no double-click signal, so the filter catches the double-click that opens the
    // wave file chooser.
    m_soundBox->installEventFilter(this);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    // One position for each entry of kAlarmValues.
    m_scroll->setRange(0, 3);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    m_scroll->setFixedHeight(m_soundBox->sizeHint().height() + 8);

    m_loop = new QCheckBox(tr("Loop alarm sound until answered"), this);
    m_loop->setObjectName(QStringLiteral("chkLoop"));
    m_autoPlay = new QCheckBox(tr("Autoplay audio notes on day select."), this);
    m_autoPlay->setObjectName(QStringLiteral("chkAudPlay"));
    m_notify = new QCheckBox(tr("Also show alarms as desktop &notifications"), this);
    m_notify->setObjectName(QStringLiteral("chkNotify"));

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *grid = new QGridLayout;
    grid->addWidget(makeCaption(this, tr("Interface sounds :"), "Label1_0"), 0, 0);
    grid->addLayout(pair(m_iSoundsOn, m_iSoundsOff), 0, 1);
    grid->addWidget(makeCaption(this, tr("Alarm playback :"), "Label1_1"), 1, 0);
    grid->addLayout(pair(m_alarmOn, m_alarmOff), 1, 1);
    grid->addWidget(makeCaption(this, tr("Default Alarm :"), "Label1_2"), 2, 0);
    auto *soundRow = new QHBoxLayout;
    soundRow->setSpacing(0);
    soundRow->addWidget(m_soundBox);
    soundRow->addWidget(m_scroll);
    soundRow->addStretch(1);
    grid->addLayout(soundRow, 2, 1);
    grid->addWidget(m_loop, 3, 1);
    grid->addWidget(makeCaption(this, tr("Audio note quality :"), "Label1_3"), 4, 0);
    grid->addLayout(pair(m_low, m_high), 4, 1);
    grid->addWidget(m_autoPlay, 5, 0, 1, 2);
    grid->addWidget(m_notify, 6, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The controls get their values before the handlers below are connected, so opening the dialog
    // changes no setting.
    showValues();

    // Watching the On button is enough: the pair is exclusive, so choosing Off makes On report
    // false.
    connect(m_iSoundsOn, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_filling)
            AppSettings().sound.interfaceSounds = on;
    });
    connect(m_alarmOn, &QRadioButton::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        AppSettings().sound.alarmsPlaySound = on ? QStringLiteral("T") : QStringLiteral("F");
        updateEnabled();
    });
    connect(m_scroll, &QScrollBar::valueChanged, this, &SoundPreferencesDialog::scrollChanged);
    connect(m_loop, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            AppSettings().sound.loopAlarm = on;
    });
    connect(m_notify, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            AppSettings().sound.desktopNotification = on;
    });
    // As with the pairs above, only one button is watched: High stores 1, and choosing Low
    // unchecks High and stores 0.
    connect(m_high, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_filling)
            AppSettings().sound.recordingQuality = on ? 1 : 0;
    });
    connect(m_autoPlay, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            AppSettings().sound.autoplayAudioNotes = on ? QStringLiteral("T") : QStringLiteral("F");
    });
    // Moves over these buttons go to them and not to the dialog, so they need tracking and the
    // filter of their own for the quality hint.
    for (QWidget *w : {static_cast<QWidget *>(m_low), static_cast<QWidget *>(m_high)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    connect(ok, &QPushButton::clicked, this, &SoundPreferencesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SoundPreferencesDialog::reject);
}

SoundPreferencesDialog::~SoundPreferencesDialog() = default;

// Steps outside the table are clamped to its ends: 3 gives 99, and so would 7.
int SoundPreferencesDialog::alarmSndForStep(int step)
{
    return kAlarmValues[std::clamp(step, 0, 3)];
}

// The reverse lookup: 3 gives step 1 and 99 gives step 3. A number not in the table, such as 5,
// gives step 2, so a damaged or unknown setting still has a position to show.
int SoundPreferencesDialog::stepForAlarmSnd(int alarmSnd)
{
    for (int i = 0; i < 4; ++i)
        if (kAlarmValues[i] == alarmSnd)
            return i;
    return 2;
}

// The name goes by the step, so an unknown number gets the same name as step 2, in line with the
// scroll bar. Step 3 is the user's own wave: its file name is shown only while the file exists,
// otherwise a general caption.
QString SoundPreferencesDialog::alarmSoundName(int alarmSnd)
{
    switch (stepForAlarmSnd(alarmSnd)) {
    case 0:
        return tr("BEEP");
    case 1:
        return tr("CHIME");
    case 2:
        return tr("CUKOO");
    default:
        break;
    }
    const Settings &s = AppSettings();
    if (!s.sound.alarmWaveFile.isEmpty() &&
        QFileInfo(JoinPath(s.sound.alarmWaveDir, s.sound.alarmWaveFile)).isFile())
        return s.sound.alarmWaveFile;
    return tr("My wave");
}

void SoundPreferencesDialog::showValues()
{
    const Settings &s = AppSettings();
    // Setting the controls emits the same signals as the user's clicks. With the flag up the
    // handlers return early, so an unknown alarm number shown as step 2 is not written back as 6.
    m_filling = true;
    (s.sound.interfaceSounds ? m_iSoundsOn : m_iSoundsOff)->setChecked(true);
    (s.sound.alarmsPlaySound == QLatin1String("T") ? m_alarmOn : m_alarmOff)->setChecked(true);
    m_scroll->setValue(stepForAlarmSnd(s.sound.alarmSoundNumber));
    m_soundBox->setText(alarmSoundName(s.sound.alarmSoundNumber));
    m_loop->setChecked(s.sound.loopAlarm);
    (s.sound.recordingQuality == 1 ? m_high : m_low)->setChecked(true);
    m_autoPlay->setChecked(s.sound.autoplayAudioNotes == QLatin1String("T"));
    m_notify->setChecked(s.sound.desktopNotification);
    m_filling = false;
    // Needed here because the handler of the alarm buttons returns before its own call while the
    // flag is up.
    updateEnabled();
}

// With alarm sounds off, the sound box, its scroll bar and the loop option have no use. Disabling
// the box also stops the double-click, since eventFilter tests for it.
void SoundPreferencesDialog::updateEnabled()
{
    const bool on = m_alarmOn->isChecked();
    m_soundBox->setEnabled(on);
    m_scroll->setEnabled(on);
    m_loop->setEnabled(on);
}

void SoundPreferencesDialog::scrollChanged(int step)
{
    if (m_filling)
        return;
    Settings &s = AppSettings();
    // Stored even while the thumb is being dragged, so the name follows the drag; only the sample
    // sound below is held back.
    s.sound.alarmSoundNumber = qint16(alarmSndForStep(step));
    m_soundBox->setText(alarmSoundName(s.sound.alarmSoundNumber));
    // Dragging the thumb only changes the value.
    if (m_active && !m_scroll->isSliderDown())
        PlaySound(AlarmSoundFor(s.sound.alarmSoundNumber));
}

// Asks for the user's own alarm wave and returns false, with nothing changed, when the chooser is
// cancelled. Folder and file name are stored apart, and alarmSoundName joins them again to test
// that the file exists.
bool SoundPreferencesDialog::chooseAlarmWave()
{
    Settings &s = AppSettings();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Open;
    request.title = tr("Select Alarm wave file");
    request.filter = tr("Wave Files") + QStringLiteral(" (*.wav)");
    // Starts in the folder of the last chosen wave, or in the data folder when none has been
    // stored.
    request.initialDirectory =
        s.sound.alarmWaveDir.isEmpty() ? sessionState().dataDir : s.sound.alarmWaveDir;
    request.defaultSuffix = QStringLiteral("wav");
    const QString path = ChooseFile(this, request);
    if (path.isEmpty())
        return false;
    s.sound.alarmWaveDir = DirectoryPart(path);
    s.sound.alarmWaveFile = FileNamePart(path);
    m_soundBox->setText(s.sound.alarmWaveFile);
    return true;
}

// The handlers have already changed the settings, so cancelling means writing the remembered
// values back. Escape and closing the window take this path as well, through QDialog.
void SoundPreferencesDialog::reject()
{
    Settings &s = AppSettings();
    s.sound.interfaceSounds = m_remembered.interfaceSounds;
    s.sound.alarmsPlaySound = m_remembered.alrmSnd;
    s.sound.alarmSoundNumber = m_remembered.alarmSnd;
    s.sound.autoplayAudioNotes = m_remembered.audPlay;
    s.sound.recordingQuality = m_remembered.audFmt;
    s.sound.loopAlarm = m_remembered.loopAlarm;
    s.sound.desktopNotification = m_remembered.alarmNotify;
    QDialog::reject();
}

// Reached from a window activation or, where none comes, from the timer of the first show. From
// here on scrollChanged may play the alarm sounds.
void SoundPreferencesDialog::activated()
{
    m_active = true;
    PlaySound(Sound::WindowOpen);
}

bool SoundPreferencesDialog::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        activated();
        break;
    case QEvent::Show:
        // A dialog can be shown more than once; only the first show places it, so a position the
        // user has chosen is kept.
        if (!m_placed) {
            m_placed = true;
            PlaceWindow(this, m_calendar);
            // Some platforms never activate a window shown offscreen: the
            // first show counts too.
            QTimer::singleShot(0, this, [this] {
                // The timer fires once control is back in the event loop. If an activation has
                // come by then, the opening sound has been played and must not be repeated.
                if (!m_active)
                    activated();
            });
        }
        break;
    default:
        break;
    }
    // Both events are only observed here, and the base class still has to handle them.
    return QDialog::event(e);
}

bool SoundPreferencesDialog::eventFilter(QObject *watched, QEvent *e)
{
    // The test for the enabled state keeps the chooser closed while alarm sounds are off. A
    // handled double-click goes no further.
    if (watched == m_soundBox && e->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && m_soundBox->isEnabled()) {
        chooseAlarmWave();
        return true;
    }
    if (e->type() == QEvent::MouseMove && (watched == m_low || watched == m_high)) {
        // With no button held the move ends here. While one is held it goes on to the radio
        // button, which needs it to follow a press that leaves its area.
        SetStatusText(static_cast<QWidget *>(watched)->toolTip());
        // Not on to the background, which clears the text.
        if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Receives the moves over the dialog's background and removes the quality hint once the pointer
// has left the two buttons.
void SoundPreferencesDialog::mouseMoveEvent(QMouseEvent *e)
{
    SetStatusText(QString());
    QDialog::mouseMoveEvent(e);
}

// Blocks until the dialog closes and returns QDialog's result, Accepted for OK and Rejected for
// Cancel. The settings are already up to date at that point, so the caller has nothing to copy.
int ShowSoundPreferences(QWidget *calendarWindow)
{
    SoundPreferencesDialog dialog(calendarWindow);
    return dialog.exec();
}

} // namespace tellaro
