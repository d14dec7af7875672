/*
 * Shows one due alarm and keeps its window open until a button has dealt with it. Each answer goes
 * through buttonPressed(), which locks the main buttons, and ends in finish(), which stops the
 * sound and accepts the dialog. Remove, move and snooze are handed to the alarm service, and a
 * failed removal or move is reported before the window closes. A declined question or a cancelled
 * move unlocks the buttons instead, so the alarm still waits. Two flags steer this: m_pressed
 * silences the window, m_closing lets it close.
 */
#include "ui/editors/alarmalertwindow.h"

#include "core/calendar/alarmservice.h"
#include "core/calendar/transferquestions.h"
#include "core/platform/errorreport.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/transparency.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

Q_LOGGING_CATEGORY(lcRunAlarm, "tellaro.editors.runalarm")

namespace {
// The minutes offered, in list order; the first is the fallback when the remembered value is not
// among them.
constexpr int SnoozeChoices[] = {5, 10, 15};
} // namespace

// The window flags ask for a title bar without a close button. The move target starts at the
// alarm's own day and hour, so pressing "Move" without touching the lists counts as no move.
AlarmAlertWindow::AlarmAlertWindow(AlarmService *alarms, const DueAlarm &alarm,
                                   QWidget *calendarWindow)
    : QDialog(calendarWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_alarms(alarms)
    , m_alarm(alarm)
    , m_targetDay(alarm.quarter.rowDate.day())
    , m_targetHour(alarm.quarter.hour)
{
    setObjectName(QStringLiteral("frmRunAlarm"));
    setWindowTitle(AlarmDialogCaption(alarm.quarter));
    setWindowModality(Qt::ApplicationModal);
    if (calendarWindow)
        setWindowIcon(calendarWindow->windowIcon());

    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("lblMsg"));
    QString message = alarm.fields.message;
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_msg->setText(message);
    // Without this the label would guess the format, and a message containing tags such as <b>
    // would be shown as rich text instead of as written.
    m_msg->setTextFormat(Qt::PlainText);
    m_msg->setWordWrap(true);
    m_msg->setMinimumSize(280, 70);
    m_msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char *names[4] = {"Command1_0", "Command1_1", "Command1_2", "cmdSnooze"};
    const QString captions[4] = {tr("Ignore"), tr("Remove"), tr("Reschedule"), tr("&Snooze")};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QLatin1String(names[i]));
        // QDialog lets Enter press an auto-default button. Turned off, so that Enter typed while
        // the window pops up does not answer the alarm.
        b->setAutoDefault(false);
        m_buttons << b;
        buttons->addWidget(b);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &AlarmAlertWindow::ignoreAlarm);
    connect(m_buttons[1], &QPushButton::clicked, this, &AlarmAlertWindow::removeAlarm);
    connect(m_buttons[2], &QPushButton::clicked, this, &AlarmAlertWindow::reschedule);
    connect(m_buttons[3], &QPushButton::clicked, this, &AlarmAlertWindow::snoozeAlarm);
    m_buttons[3]->setToolTip(tr("Show this alarm again after the chosen minutes."));

    // The snooze time beside its button; the last choice is remembered.
    m_snoozeMinutes = new QComboBox(this);
    m_snoozeMinutes->setObjectName(QStringLiteral("cboSnooze"));
    for (int minutes : SnoozeChoices)
        m_snoozeMinutes->addItem(tr("%1 minutes").arg(minutes), minutes);
    // Looks the value up by item data, not by row: a remembered 10 finds row 1, while 7 finds
    // nothing and gives row 0, 5 minutes. The signal is connected after this, so the fallback
    // alone does not change the setting.
    const int remembered = m_snoozeMinutes->findData(int(AppSettings().sound.snoozeMinutes));
    m_snoozeMinutes->setCurrentIndex(remembered < 0 ? 0 : remembered);
    connect(m_snoozeMinutes, &QComboBox::currentIndexChanged, this,
            [this] { AppSettings().sound.snoozeMinutes = qint16(snoozeMinutes()); });
    buttons->addWidget(m_snoozeMinutes);

    // The move panel, hidden until "Reschedule". Its days are those of the
    // alarm's month.
    const QDate rowDate = alarm.quarter.rowDate;
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Frame1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto *frameLabel = new QLabel(tr("Move Alarm to :"), m_panel);
    frameLabel->setObjectName(QStringLiteral("Label4"));
    auto *monthLabel =
        new QLabel(QStringLiteral("%1").arg(rowDate.month(), 2, 10, QLatin1Char('0')), m_panel);
    monthLabel->setObjectName(QStringLiteral("Label1"));
    m_days = new QComboBox(m_panel);
    m_days->setObjectName(QStringLiteral("Combo1"));
    // An invalid date has no month length, so the list then offers 31 days. Otherwise it ends with
    // the month, for example at 30 in April, and no day outside the month can be chosen.
    const int days = rowDate.isValid() ? rowDate.daysInMonth() : 31;
    for (int d = 1; d <= days; ++d)
        m_days->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    auto *yearLabel = new QLabel(QString::number(rowDate.year()), m_panel);
    yearLabel->setObjectName(QStringLiteral("Label3"));
    auto *atLabel = new QLabel(tr("AT"), m_panel);
    atLabel->setObjectName(QStringLiteral("Label2"));
    m_hours = new QComboBox(m_panel);
    m_hours->setObjectName(QStringLiteral("Combo2"));
    for (int h = 1; h <= 24; ++h)
        m_hours->addItem(AlarmHourListEntry(h));
    // Rows count from 0, days and hours from 1: day 17 at hour 9 selects rows 16 and 8. The bounds
    // keep an odd value inside the lists. The handlers below add the 1 again and are connected
    // after this, so the preset does not overwrite the targets.
    m_days->setCurrentIndex(qBound(0, m_targetDay - 1, m_days->count() - 1));
    m_hours->setCurrentIndex(qBound(0, m_targetHour - 1, 23));
    connect(m_days, &QComboBox::currentIndexChanged, this, [this](int i) { m_targetDay = i + 1; });
    connect(m_hours, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_targetHour = i + 1; });
    auto *move = new QPushButton(tr("Move"), m_panel);
    move->setObjectName(QStringLiteral("Command2_0"));
    auto *cancel = new QPushButton(tr("Cancel"), m_panel);
    cancel->setObjectName(QStringLiteral("Command2_1"));
    move->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(move, &QPushButton::clicked, this, &AlarmAlertWindow::moveAlarm);
    connect(cancel, &QPushButton::clicked, this, &AlarmAlertWindow::cancelMove);

    auto *when = new QHBoxLayout;
    when->addWidget(monthLabel);
    when->addWidget(new QLabel(QStringLiteral("/"), m_panel));
    when->addWidget(m_days);
    when->addWidget(new QLabel(QStringLiteral("/"), m_panel));
    when->addWidget(yearLabel);
    when->addWidget(atLabel);
    when->addWidget(m_hours);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch(1);
    panelButtons->addWidget(move);
    panelButtons->addWidget(cancel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(frameLabel);
    panelLayout->addLayout(when);
    panelLayout->addLayout(panelButtons);
    m_panel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_msg, 1);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);
    // The panel is hidden by now, so the window is sized for the message alone; showPanel() adapts
    // the height later.
    adjustSize();

    // A hidden calendar window gives no useful position, so the alert is then placed by its own
    // geometry.
    if (calendarWindow && calendarWindow->isVisible())
        PlaceWindow(this, calendarWindow);
    else
        PlaceWindow(this, this);

    ApplyDialogTransparency(this);
}

AlarmAlertWindow::~AlarmAlertWindow() = default;

int AlarmAlertWindow::snoozeMinutes() const
{
    return m_snoozeMinutes->currentData().toInt();
}

// The sound belongs to the first show only; a later show event must not start it again.
void AlarmAlertWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_soundStarted)
        return;
    m_soundStarted = true;
    playSound();
}

// Called on the first show and again by AlarmAlerts when another alert has been answered. A window
// whose button was already pressed stays silent then, even if its move panel or question is still
// open.
void AlarmAlertWindow::playSound()
{
    if (m_pressed || m_closing || AppSettings().sound.alarmsPlaySound != QLatin1String("T"))
        return;
    // The alarm's own wave, when it has one, plays instead of the chosen sound;
    // with LoopAlarm the player repeats it until a button stops it.
    AlarmWaveOverride() = AlarmWavePath(m_alarm.fields.state);
    // Plays while the override is set. It is cleared straight afterwards so that it does not carry
    // over to the next alarm's sound.
    PlayAlarmSound();
    AlarmWaveOverride().clear();
}

// The first step of each main button. Locking the buttons keeps a second answer from starting
// while a question or the move panel is open; a path that does not end in finish() must unlock
// them with enableButtons(true).
void AlarmAlertWindow::buttonPressed()
{
    m_pressed = true;
    if (AppSettings().sound.loopAlarm)
        PlaySound(Sound::Stop);
    enableButtons(false);
}

void AlarmAlertWindow::enableButtons(bool on)
{
    for (QPushButton *b : m_buttons)
        b->setEnabled(on);
    m_snoozeMinutes->setEnabled(on);
}

void AlarmAlertWindow::ignoreAlarm()
{
    buttonPressed();
    finish();
}

// Asks first, and a "No" leaves the alarm as it was with the buttons usable again. After a "Yes"
// the window closes even if the removal failed, once the failure has been shown.
void AlarmAlertWindow::removeAlarm()
{
    buttonPressed();
    const QDate day = m_alarm.quarter.rowDate;
    if (!AskSystemYesNo(
            tr("Are you sure?"),
            tr("Delete ") + windowTitle() +
                tr(" alarm of %1.").arg(QuestionDateText(day.day(), day.month(), day.year())))) {
        enableButtons(true);
        return;
    }
    FileError error;
    if (!m_alarms || !m_alarms->removeAlarm(m_alarm, &error))
        reportFailure(error);
    finish();
}

// Message and panel take turns in the same place, so exactly one of them is shown.
void AlarmAlertWindow::showPanel(bool on)
{
    m_msg->setVisible(!on);
    m_panel->setVisible(on);
    // The window takes the height of what it shows, so no empty band stays
    // after the panel goes.
    layout()->activate();
    // The layout was activated just before so that sizeHint() already reflects the swap; the width
    // stays as it is.
    resize(width(), sizeHint().height());
}

// Only opens the panel. The main buttons stay locked until moveAlarm() or cancelMove() takes over.
void AlarmAlertWindow::reschedule()
{
    buttonPressed();
    showPanel(true);
}

// The day and hour picked so far stay in the lists and in the targets, so the next "Reschedule"
// opens with them.
void AlarmAlertWindow::cancelMove()
{
    showPanel(false);
    enableButtons(true);
}

// Moves within the alarm's own month, since only day and hour can be chosen. An unchanged target
// is sorted out before the slot check, where the alarm could otherwise meet itself. For an alarm
// on day 17 at hour 9, a target of 17 and 9 just closes the window.
void AlarmAlertWindow::moveAlarm()
{
    showPanel(false);
    const AlarmQuarter &q = m_alarm.quarter;
    if (m_targetDay == q.rowDate.day() && m_targetHour == q.hour) {
        // Moved onto itself: nothing moves, and the alarm must not be lost.
        finish();
        return;
    }
    // An occupied target is given up only with the user's consent. On "No" nothing has been
    // changed yet, and the window goes back to the message with its buttons unlocked.
    if (m_alarms && m_alarms->slotTaken(m_alarm, m_targetDay, m_targetHour)) {
        const QDate month = m_alarm.quarter.rowDate;
        if (!AskSystemYesNo(tr("Delete the existing alarm of %1?")
                                .arg(QuestionDateText(m_targetDay, month.month(), month.year())),
                            tr("There is already an alarm at the selected day and hour."))) {
            enableButtons(true);
            return;
        }
    }
    FileError error;
    if (!m_alarms || !m_alarms->moveAlarm(m_alarm, m_targetDay, m_targetHour, &error))
        reportFailure(error);
    finish();
}

void AlarmAlertWindow::snoozeAlarm()
{
    buttonPressed();
    // Stored here as well because the list's signal fires only on a change: with the fallback of 5
    // minutes left untouched, this is what makes it the remembered choice.
    AppSettings().sound.snoozeMinutes = qint16(snoozeMinutes());
    if (m_alarms)
        m_alarms->snooze(m_alarm, snoozeMinutes());
    finish();
}

// Logs the reason and shows it in a message box. For kinds other than Failed and BadFormat, the
// error's own text is added below the general one, after a blank line, unless the error is null.
void AlarmAlertWindow::reportFailure(const FileError &error)
{
    qCWarning(lcRunAlarm).noquote() << "alarm month not written:" << error.text();
    QString text = ErrorReportText(tr("Run Alarm"), error);
    // The fixed texts of the other kinds do not name the file or the reason.
    if (error.kind != FileError::Failed && error.kind != FileError::BadFormat && !error.isNull())
        text += QStringLiteral("\n\n") + error.text();
    ShowMessage(text, QCoreApplication::applicationName(), PromptIcon::Warning);
}

// The single way out. m_closing must be set before accept(), because closeEvent() ignores a close
// event while it is false. The sound is stopped whether or not it loops, and the finished signal
// from accept() lets AlarmAlerts drop the window and delete it.
void AlarmAlertWindow::finish()
{
    m_closing = true;
    PlaySound(Sound::Stop);
    accept();
}

void AlarmAlertWindow::reject()
{
    // No close box and no Esc: the alarm is answered with the buttons.
}

// Also turns away close requests from the window system, such as a keyboard shortcut, which the
// absent close button does not prevent.
void AlarmAlertWindow::closeEvent(QCloseEvent *e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace tellaro
