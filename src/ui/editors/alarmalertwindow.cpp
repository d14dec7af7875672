#include "ui/editors/alarmalertwindow.h"

#include "core/settings/sessionstate.h"
#include "core/platform/errorreport.h"
#include "ui/widgets/placewindow.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/sounds.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tellaro {

Q_LOGGING_CATEGORY(lcRunAlarm, "tellaro.editors.runalarm")

AlarmAlertWindow::AlarmAlertWindow(CalendarStore *store, const ScheduleMonth &alarmMonth,
                         const DueAlarm &alarm, QWidget *calendarWindow)
    : QDialog(calendarWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
    , m_month(alarmMonth)
    , m_alarm(alarm)
    , m_day(alarm.quarter.rowDate.day())
    , m_hour(alarm.quarter.hour)
    , m_slot(alarm.quarter.slot)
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
    m_msg->setTextFormat(Qt::PlainText);
    m_msg->setWordWrap(true);
    m_msg->setMinimumSize(280, 70);
    m_msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char *names[3] = {"Command1_0", "Command1_1", "Command1_2"};
    const QString captions[3] = {tr("Ignore"), tr("Remove"), tr("Reschedule")};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setObjectName(QLatin1String(names[i]));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &AlarmAlertWindow::ignoreAlarm);
    connect(m_buttons[1], &QPushButton::clicked, this, &AlarmAlertWindow::removeAlarm);
    connect(m_buttons[2], &QPushButton::clicked, this, &AlarmAlertWindow::reschedule);

    // The move panel, hidden until "Reschedule".
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Frame1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto *frameLabel = new QLabel(tr("Move Alarm to :"), m_panel);
    frameLabel->setObjectName(QStringLiteral("Label4"));
    auto *monthLabel =
        new QLabel(QStringLiteral("%1").arg(m_month.month(), 2, 10, QLatin1Char('0')), m_panel);
    monthLabel->setObjectName(QStringLiteral("Label1"));
    m_days = new QComboBox(m_panel);
    m_days->setObjectName(QStringLiteral("Combo1"));
    const QDate first(m_month.year(), m_month.month(), 1);
    const int days = first.isValid() ? first.daysInMonth() : 31;
    for (int d = 1; d <= days; ++d)
        m_days->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    auto *yearLabel = new QLabel(QString::number(m_month.year()), m_panel);
    yearLabel->setObjectName(QStringLiteral("Label3"));
    auto *atLabel = new QLabel(tr("AT"), m_panel);
    atLabel->setObjectName(QStringLiteral("Label2"));
    m_hours = new QComboBox(m_panel);
    m_hours->setObjectName(QStringLiteral("Combo2"));
    for (int h = 1; h <= 24; ++h)
        m_hours->addItem(AlarmHourListEntry(h));
    m_days->setCurrentIndex(qBound(0, m_targetDay - 1, m_days->count() - 1));
    m_hours->setCurrentIndex(m_targetHour - 1);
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
    adjustSize();

    if (calendarWindow && calendarWindow->isVisible())
        PlaceWindow(this, calendarWindow);
    else
        PlaceWindow(this, this);

    ApplyDialogTransparency(this);
}

AlarmAlertWindow::~AlarmAlertWindow() = default;

void AlarmAlertWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_soundStarted)
        return;
    m_soundStarted = true;
    if (AppSettings().AlrmSnd != QLatin1String("T"))
        return;
    // The alarm's own wave, when it has one, plays instead of the chosen sound;
    // with LoopAlarm the player repeats it until a button stops it.
    AlarmWaveOverride() = AlarmWavePath(m_alarm.fields.state);
    PlayAlarmSound();
    AlarmWaveOverride().clear();
}

void AlarmAlertWindow::buttonPressed()
{
    m_pressed = true;
    if (AppSettings().LoopAlarm)
        PlaySound(Sound::Stop);
    enableButtons(false);
}

void AlarmAlertWindow::enableButtons(bool on)
{
    for (QPushButton *b : m_buttons)
        b->setEnabled(on);
}

void AlarmAlertWindow::ignoreAlarm()
{
    buttonPressed();
    finish();
}

void AlarmAlertWindow::removeAlarm()
{
    buttonPressed();
    if (!AskSystemYesNo(tr("Are you sure?"), tr("Delete ") + windowTitle() + tr(" alarm."))) {
        enableButtons(true);
        return;
    }
    ScheduleSlot s = m_month.slot(m_day, m_hour, m_slot);
    s.alarm.clear();
    s.message.clear();
    m_month.setSlot(m_day, m_hour, m_slot, s);
    saveAlarmMonth({{m_day, m_hour, m_slot}});
    finish();
}

void AlarmAlertWindow::showPanel(bool on)
{
    m_msg->setVisible(!on);
    m_panel->setVisible(on);
    // The window takes the height of what it shows, so no empty band stays
    // after the panel goes.
    layout()->activate();
    resize(width(), sizeHint().height());
}

void AlarmAlertWindow::reschedule()
{
    buttonPressed();
    showPanel(true);
}

void AlarmAlertWindow::cancelMove()
{
    showPanel(false);
    enableButtons(true);
}

void AlarmAlertWindow::moveAlarm()
{
    showPanel(false);
    if (m_targetDay == m_day && m_targetHour == m_hour) {
        // Moved onto itself: nothing moves, and the alarm must not be lost.
        finish();
        return;
    }
    const ScheduleSlot target = m_month.slot(m_targetDay, m_targetHour, m_slot);
    if (target.alarmOn() || !target.message.isEmpty()) {
        if (!AskSystemYesNo(tr("Delete existing alarm?"),
                            tr("There is already an alarm at the selected day and hour."))) {
            enableButtons(true);
            return;
        }
    }
    const ScheduleSlot source = m_month.slot(m_day, m_hour, m_slot);
    ScheduleSlot moved = target;
    moved.alarm = source.alarm;
    moved.message = source.message;
    m_month.setSlot(m_targetDay, m_targetHour, m_slot, moved);
    ScheduleSlot emptied = source;
    emptied.alarm.clear();
    emptied.message.clear();
    m_month.setSlot(m_day, m_hour, m_slot, emptied);
    saveAlarmMonth({{m_targetDay, m_targetHour, m_slot}, {m_day, m_hour, m_slot}});
    finish();
}

void AlarmAlertWindow::saveAlarmMonth(const QList<std::array<int, 3>> &cells)
{
    FileError error;
    if (!SaveScheduleMonth(m_month, &error)) {
        qCWarning(lcRunAlarm).noquote() << "alarm month not written:" << error.text();
        ShowMessage(ErrorReportText(tr("Run Alarm"), FileError::make(FileError::AccessDenied, {}, {})) + QStringLiteral("\n\n") +
                        error.text(),
                    QCoreApplication::applicationName(), PromptIcon::Warning);
    }
    // The loaded month keeps its unsaved edits: only the changed alarm cells go over.
    if (!m_store || !m_store->hasScheduleMonth())
        return;
    const ScheduleMonth &loaded = m_store->scheduleMonth();
    if (loaded.month() != m_month.month() || loaded.year() != m_month.year())
        return;
    for (const auto &c : cells) {
        const ScheduleSlot from = m_month.slot(c[0], c[1], c[2]);
        ScheduleSlot to = loaded.slot(c[0], c[1], c[2]);
        to.alarm = from.alarm;
        to.message = from.message;
        m_store->setScheduleSlot(c[0], c[1], c[2], to);
    }
}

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

void AlarmAlertWindow::closeEvent(QCloseEvent *e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace tellaro
