/*
 * Edits the alarm of one schedule slot through a working copy of message, state and wave. loadSlot
 * fills that copy from the store's loaded month, and updateMarks compares the two after an edit to
 * decide whether Save is offered. The day, hour and slot are not kept here but asked of the
 * schedule window at each use, so loadSlot has to follow a move of its cursor. Save and Delete
 * first put the slot back into the loaded month and then write that month to its file. Stepping
 * away from a changed slot, or closing, first asks whether to save it.
 */
#include "ui/editors/alarmeditordialog.h"

#include "core/calendar/alarmcheck.h"
#include "core/calendar/transferquestions.h"
#include "core/platform/prompter.h"
#include "core/platform/textpaths.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tellaro {

Q_LOGGING_CATEGORY(lcSchAlm, "tellaro.editors.alarmeditor")

namespace {
// Key of the dynamic property that carries a control's status text from the constructor to
// eventFilter.
const char *TipProperty = "tellaroTip";
}

AlarmEditorDialog::AlarmEditorDialog(ScheduleEditor *schedule)
    : QDialog(schedule, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_sched(schedule)
{
    setObjectName(QStringLiteral("frmSchAlm"));
    setWindowTitle(tr("Alarms"));
    setModal(true);

    // Besides storing the text, this routes the control's events through eventFilter. The sound
    // label depends on that for its clicks as well, not only for its hint.
    auto tip = [this](QWidget *w, const QString &text) {
        w->setProperty(TipProperty, text);
        w->installEventFilter(this);
    };

    m_prev = new QPushButton(tr("<"), this);
    m_prev->setObjectName(QStringLiteral("cmdTime_0"));
    m_next = new QPushButton(tr(">"), this);
    m_next->setObjectName(QStringLiteral("cmdTime_1"));
    tip(m_prev, tr("Select ") + tr("previous") + tr(" time slot."));
    tip(m_next, tr("Select ") + tr("next") + tr(" time slot."));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    m_prev->setAutoDefault(false);
    m_next->setAutoDefault(false);

    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("Label1"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(110);
    tip(m_time,
        tr("Time slot for this alarm.  Click arrow buttons to select a different time slot."));

    auto *statusLabel = new QLabel(tr("Status "), this);
    statusLabel->setObjectName(QStringLiteral("Label2"));
    m_offBox = new QCheckBox(tr("Off"), this);
    m_offBox->setObjectName(QStringLiteral("Check1"));
    tip(m_offBox, tr("Enable or disable this alarm."));

    auto *soundLabel = new QLabel(tr("Sound "), this);
    soundLabel->setObjectName(QStringLiteral("Label3"));
    tip(soundLabel, tr("Wave file to play for this alarm.  Note: This requires \"Alarm playback\" "
                       "be enabled in Sound Preferences."));
    m_sound = new QLabel(this);
    m_sound->setObjectName(QStringLiteral("lbSound"));
    m_sound->setFrameShape(QFrame::Panel);
    m_sound->setFrameShadow(QFrame::Sunken);
    m_sound->setMinimumWidth(160);
    m_sound->setCursor(Qt::PointingHandCursor);
    tip(m_sound, tr("Click to select a new wave file to play when this alarm runs."));

    m_messageText = new QPlainTextEdit(this);
    m_messageText->setObjectName(QStringLiteral("Text1"));
    m_messageText->setTabChangesFocus(true);
    m_messageText->setMinimumHeight(80);
    tip(m_messageText, tr("\"Alert\" message to display in alarm dialog."));

    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("Command1_1"));
    tip(m_save, tr("Update this alarms status (save to data file)"));
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("Command1_2"));
    tip(m_delete, tr("Remove this alarm."));
    m_exit = new QPushButton(tr("Exit"), this);
    m_exit->setObjectName(QStringLiteral("Command1_0"));
    tip(m_exit, tr("Return to schedule screen."));
    for (QPushButton *b : {m_save, m_delete, m_exit})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_prev);
    top->addWidget(m_time, 1);
    top->addWidget(m_next);
    auto *grid = new QGridLayout;
    grid->addWidget(statusLabel, 0, 0);
    grid->addWidget(m_offBox, 0, 1);
    grid->addWidget(soundLabel, 1, 0);
    grid->addWidget(m_sound, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(m_messageText, 1);
    layout->addLayout(buttons);
    // With tracking on, the dialog gets mouse moves without a button held; its own filter uses
    // them to clear the status text once the pointer is back on the background.
    setMouseTracking(true);
    installEventFilter(this);

    connect(m_prev, &QPushButton::clicked, this, [this] { step(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(true); });
    connect(m_offBox, &QCheckBox::clicked, this, &AlarmEditorDialog::checkClicked);
    // loadSlot fills the text box too and so fires this signal; m_loading keeps that from being
    // taken for typing. The editor separates lines with "\n" and the stored message with "\r\n",
    // so "a\nb" is kept as "a\r\nb" and can be compared with the store as it is.
    connect(m_messageText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_message = m_messageText->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        updateMarks();
    });
    connect(m_save, &QPushButton::clicked, this, &AlarmEditorDialog::save);
    connect(m_delete, &QPushButton::clicked, this, &AlarmEditorDialog::deleteAlarm);
    connect(m_exit, &QPushButton::clicked, this, &AlarmEditorDialog::reject);

    // Runs once all controls exist, since it writes to nearly all of them, and before the size is
    // measured and fixed.
    loadSlot();
    adjustSize();
    setFixedSize(sizeHint());
    PlaceWindow(this, schedule);

    ApplyDialogTransparency(this);
}

AlarmEditorDialog::~AlarmEditorDialog() = default;

int AlarmEditorDialog::hour() const
{
    return m_sched->currentEditHour();
}

int AlarmEditorDialog::slot() const
{
    return m_sched->editSlot();
}

QString AlarmEditorDialog::dayText() const
{
    const SelectedDate d = m_sched->selectedDate();
    return QuestionDateText(d.day, d.month, d.year);
}

QString AlarmEditorDialog::timeLabel() const
{
    return AlarmEditorTimeLabel(hour(), slot());
}

// Replaces the working copy with what the loaded month holds for the current slot. Unsaved edits
// are lost here, so step asks about them beforehand.
void AlarmEditorDialog::loadSlot()
{
    m_loading = true;
    const ScheduleSlot stored =
        m_sched->store()->scheduleMonth().slot(m_sched->selectedDate().day, hour(), slot());
    m_time->setText(timeLabel());
    m_message = stored.message;
    // The first character of the stored text is the state and the rest is the wave path: "T/a.wav"
    // gives "T" and "/a.wav". A text of one character is a state without a wave, and an empty one
    // leaves both empty.
    if (stored.alarm.size() < 2) {
        m_state = stored.alarm;
        m_wave.clear();
    } else {
        m_state = stored.alarm.left(1);
        m_wave = stored.alarm.mid(1);
    }
    QString shown = m_message;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_messageText->setPlainText(shown);
    m_sound->setText(FileNamePart(m_wave));
    const bool on = m_state == QLatin1String("T");
    // setChecked does not emit clicked, so loading a slot does not run checkClicked. Only "T"
    // counts as on; "F" and an empty state both show as off.
    m_offBox->setChecked(on);
    m_offBox->setText(on ? tr("On") : tr("Off"));
    m_sound->setEnabled(on);
    m_msgChanged = m_stateChanged = m_waveChanged = false;
    m_save->setEnabled(false);
    // A stored wave has a state letter in front of it, so testing message and state also covers a
    // slot that holds nothing but a wave.
    m_delete->setEnabled(!(m_message.isEmpty() && m_state.isEmpty()));
    m_loading = false;
}

// Compares with the loaded month rather than with the last edit, so typing a change and taking it
// back turns Save off again.
void AlarmEditorDialog::updateMarks()
{
    const ScheduleSlot stored =
        m_sched->store()->scheduleMonth().slot(m_sched->selectedDate().day, hour(), slot());
    m_msgChanged = m_message != stored.message;
    // Compares on and off instead of the letters: an alarm loaded as "F", switched on and off
    // again, has an empty state by then but is no change.
    m_stateChanged = (m_state == QLatin1String("T")) != stored.alarmOn();
    m_waveChanged = m_wave != stored.alarmWave();
    m_save->setEnabled(changed());
}

// Leaves m_wave alone, so switching the alarm off and on again brings its wave back.
void AlarmEditorDialog::checkClicked()
{
    const bool on = m_offBox->isChecked();
    m_state = on ? QStringLiteral("T") : QString();
    m_offBox->setText(on ? tr("On") : tr("Off"));
    m_sound->setEnabled(on);
    updateMarks();
}

// Writes the month as it stands in memory, so the edited slot must have been set in the store
// before.
bool AlarmEditorDialog::writeMonth()
{
    FileError error;
    if (!m_sched->store()->saveScheduleMonth(&error)) {
        qCWarning(lcSchAlm).noquote() << "alarm not written:" << error.text();
        return false;
    }
    return true;
}

// Reads the slot afresh and replaces only message and alarm, which keeps its other fields.
// Switched off with the wave "/a.wav", the alarm is stored as "F/a.wav"; without the "F", loadSlot
// would take the "/" for the state.
void AlarmEditorDialog::save()
{
    ScheduleSlot s =
        m_sched->store()->scheduleMonth().slot(m_sched->selectedDate().day, hour(), slot());
    s.message = m_message;
    // An alarm switched off keeps its wave behind "F", so the path stays whole.
    if (m_state.isEmpty() && !m_wave.isEmpty())
        s.alarm = QStringLiteral("F") + m_wave;
    else
        s.alarm = m_state + m_wave;
    m_sched->cursor().hour = hour();
    m_sched->cursor().column = ScheduleCursor::AlarmColumn;
    m_sched->store()->setScheduleSlot(m_sched->selectedDate().day, hour(), slot(), s);
    writeMonth();
    // Reloading clears the change marks and disables Save, and it sets Delete to suit what the
    // slot holds now.
    loadSlot();
}

void AlarmEditorDialog::deleteAlarm()
{
    if (!AskSystemYesNo(tr("Are you sure?"),
                        tr("Delete ") + timeLabel() + tr(" alarm of %1.").arg(dayText())))
        return;
    // As in save, the slot is read first so that only its message and alarm are emptied; the wave
    // goes with the alarm text.
    ScheduleSlot s =
        m_sched->store()->scheduleMonth().slot(m_sched->selectedDate().day, hour(), slot());
    s.message.clear();
    s.alarm.clear();
    m_message.clear();
    m_state.clear();
    m_sched->cursor().hour = hour();
    m_sched->cursor().column = ScheduleCursor::AlarmColumn;
    m_sched->store()->setScheduleSlot(m_sched->selectedDate().day, hour(), slot(), s);
    loadSlot();
    writeMonth();
}

// Answering No changes nothing here. The edits go when the caller then loads another slot or
// closes the dialog.
void AlarmEditorDialog::askSaveChanges()
{
    if (!changed())
        return;
    if (AskSystemYesNo(tr("The alarm has been changed.") + tr("  Do you want to save the changes?"),
                       tr("Save ") + timeLabel() + tr(" alarm of %1?").arg(dayText())))
        save();
}

void AlarmEditorDialog::step(bool next)
{
    // Has to come before the cursor moves: save asks the schedule window for hour and slot and
    // would otherwise write the old text into the new slot.
    askSaveChanges();
    ScheduleCursor &c = m_sched->cursor();
    c.hour = hour();
    // Where no step is possible the editor stays on its slot, and edits the user declined to save
    // are still shown.
    if (!StepScheduleCursor(&c, m_sched->slotsPerHour(), next))
        return;
    // hour() reads the schedule window's edit hour, so this must follow the cursor before loadSlot
    // runs.
    m_sched->setCurrentEditHour(c.hour);
    loadSlot();
}

void AlarmEditorDialog::chooseWave()
{
    PlaySound(Sound::Stop);
    const QString path = ChooseOpenFile(this, tr("Select wave file for alarm"),
                                        tr("Alarm wave file") + QStringLiteral(" (*.wav)"),
                                        QString(), DirectoryPart(m_wave));
    // An empty path means the file dialog was cancelled, and the present wave stays.
    if (path.isEmpty())
        return;
    m_wave = JoinPath(DirectoryPart(path), FileNamePart(path));
    // The override is set only for the length of this preview call and emptied again, so later
    // sounds do not find it. The choice itself stays in the working copy until Save.
    AlarmWaveOverride() = m_wave;
    PlaySound(Sound::WavePreview);
    AlarmWaveOverride().clear();
    m_sound->setText(FileNamePart(m_wave));
    updateMarks();
}

void AlarmEditorDialog::clearWave()
{
    if (m_wave.isEmpty())
        return;
    if (!AskSystemYesNo(tr("Are you sure you want to clear the alarm wave file?"),
                        tr("Clear alarm wave selection")))
        return;
    m_wave.clear();
    m_sound->clear();
    updateMarks();
}

bool AlarmEditorDialog::event(QEvent *e)
{
    // The window is activated again whenever a question box or file dialog closes; the flag keeps
    // the opening sound to the first time.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        PlaySound(Sound::WindowOpen);
    }
    return QDialog::event(e);
}

bool AlarmEditorDialog::eventFilter(QObject *watched, QEvent *e)
{
    // A filter sees mouse presses even when the label is disabled, so the enabled test is what
    // blocks choosing a wave while the alarm is off. Left chooses a file, any other button clears
    // it.
    if (watched == m_sound && e->type() == QEvent::MouseButtonPress && m_sound->isEnabled()) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton)
            chooseWave();
        else
            clearWave();
        return true;
    }
    if (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn) {
        const QVariant tip = watched->property(TipProperty);
        if (tip.isValid())
            SetStatusText(tip.toString());
    } else if (watched == this && e->type() == QEvent::MouseMove) {
        SetStatusText(QString());
    }
    return QDialog::eventFilter(watched, e);
}

void AlarmEditorDialog::reject()
{
    // "Exit", Esc and the window's close all end here.
    if (m_closing)
        return;
    // Set before the question is asked, so that a second request to close meanwhile does not ask
    // again and closeEvent lets the real close through.
    m_closing = true;
    askSaveChanges();
    PlaySound(Sound::Stop);
    QDialog::reject();
}

void AlarmEditorDialog::closeEvent(QCloseEvent *e)
{
    // A close from the window frame is refused and turned into reject(), so it passes through the
    // same question as Exit.
    if (!m_closing) {
        e->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace tellaro
