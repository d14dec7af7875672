#include "ui/dialogs/duplicatedialog.h"

#include "core/operations/duplicateday.h"
#include "core/operations/rangedelete.h"
#include "core/operations/tldformat.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/helppages.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <memory>

namespace tellaro {

namespace {

const char kHelpLine[] = "tellaroHelpLine";
constexpr int kMonthsIndex = int(DuplicateUnit::Months);

QString DateRangeText()
{
    return DuplicateDialog::tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
}

// A date typed into a From or To box: the form the boxes are filled with,
// the locale's short form or ISO (as the export window reads them). A year
// of other than four digits is read too, so that a year before 1000 can be
// named as such instead of being no date at all.
QDate ReadBoxDate(const QString &text)
{
    const QDate date = ParseExchangeDate(text);
    if (date.isValid())
        return date;
    static const QRegularExpression shortYear(QStringLiteral("^(.*\\D)(\\d{1,3})$"));
    const QRegularExpressionMatch m = shortYear.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return ParseExchangeDate(m.captured(1) +
                             m.captured(2).rightJustified(4, QLatin1Char('0')));
}

} // namespace

DuplicateDialog::DuplicateDialog(Mode mode, CalendarStore *store, const SelectedDate &selected,
                                 QWidget *calendar)
    : QDialog(calendar)
    , m_mode(mode)
    , m_store(store)
    , m_selected(selected)
    , m_calendar(calendar)
    , m_runner(new OperationRunner(this))
    , m_progress(new OperationProgressView(this))
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmDupe"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, AppSettings().NSOnTop);
    setMouseTracking(true);
    if (calendar)
        setWindowIcon(calendar->windowIcon());
    const Settings &s = AppSettings();
    if (s.TranspWind == QLatin1String("All") && s.TranspLevel > 0 &&
        sessionState().layeredWindowsAvailable)
        setWindowOpacity(std::nearbyint(255 - s.TranspLevel * 2.55) / 255.0);

    if (m_mode == Mode::RangeDelete) {
        setWindowTitle(tr("Delete Date Range"));
    } else if (m_selected.day == NotesYear::MonthNote) {
        setWindowTitle(tr("Duplicate ") +
                       QLocale().toString(QDate(m_selected.year, m_selected.month, 1),
                                          QStringLiteral("MMMM yyyy")) +
                       tr(" (month notes)"));
    } else {
        setWindowTitle(tr("Duplicate ") +
                       QLocale().toString(m_selected.toDate(), QLocale::ShortFormat) +
                       tr(" Data "));
    }
    buildControls();
    presetValues();
    m_progress->follow(m_runner);
    m_progress->cancelButton()->hide(); // "&Cancel" stops the run
    connect(m_runner, &OperationRunner::progressed, this,
            [](const OperationProgress &p) { SetStatusText(p.status); });
}

DuplicateDialog::~DuplicateDialog() = default;

bool DuplicateDialog::isRunning() const
{
    return m_runner->isRunning();
}

void DuplicateDialog::buildControls()
{
    const bool duplicate = m_mode == Mode::Duplicate;
    m_whatFrame = new QGroupBox(tr("WHAT"), this);
    m_whatFrame->setObjectName(QStringLiteral("Frame1_0"));
    auto *whatLayout = new QVBoxLayout(m_whatFrame);
    const QStringList captions = {tr(" notes"), tr(" schedules"), tr(" alarms"), tr(" audio")};
    for (int i = 0; i < KindChoice::Count; ++i) {
        auto *box = new QCheckBox(captions.at(i), m_whatFrame);
        box->setObjectName(QStringLiteral("chkWhat_%1").arg(i));
        whatLayout->addWidget(box);
        setHelpLine(box, (duplicate ? tr("Duplicate this day's") : tr("Delete")) + captions.at(i));
        m_what << box;
    }

    m_whenFrame = new QGroupBox(tr("WHEN"), this);
    auto *when = new QGridLayout(m_whenFrame);
    if (duplicate) {
        m_whenFrame->setObjectName(QStringLiteral("Frame1_1"));
        // "Duplicate [count] Times": the count box sits inside the sentence.
        auto *times = new QLabel(tr("Duplicate"), m_whenFrame);
        times->setObjectName(QStringLiteral("Label2_1"));
        auto *timesEnd = new QLabel(tr("Times"), m_whenFrame);
        timesEnd->setObjectName(QStringLiteral("lblTimes"));
        m_count = new QLineEdit(m_whenFrame);
        m_count->setObjectName(QStringLiteral("txtNumD"));
        m_count->setMaximumWidth(60);
        auto *every = new QLabel(tr("Every"), m_whenFrame);
        every->setObjectName(QStringLiteral("Label2_0"));
        m_interval = new QLineEdit(m_whenFrame);
        m_interval->setObjectName(QStringLiteral("txtInt"));
        m_interval->setMaximumWidth(60);
        m_unit = new QComboBox(m_whenFrame);
        m_unit->setObjectName(QStringLiteral("Combo1"));
        when->addWidget(times, 0, 0);
        when->addWidget(m_count, 0, 1);
        when->addWidget(timesEnd, 0, 2);
        when->addWidget(every, 1, 0);
        when->addWidget(m_interval, 1, 1);
        when->addWidget(m_unit, 1, 2);
        const QStringList options = {tr("By Date"), tr("By Weekday")};
        const QStringList examples = {tr("11th of June to 11th of July."),
                                      tr("2nd Tuesday of June to 2nd Tuesday of July.")};
        auto *optionRow = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto *option = new QRadioButton(options.at(i), m_whenFrame);
            option->setObjectName(QStringLiteral("optDOW_%1").arg(i));
            setHelpLine(option, tr("Copy ") + options.at(i) + tr(".  Example: ") + examples.at(i));
            optionRow->addWidget(option);
            m_byWeekday << option;
        }
        when->addLayout(optionRow, 2, 0, 1, 3);
        setHelpLine(m_count, tr("Number of times to duplicate"));
        setHelpLine(m_interval, tr("Duplication interval"));
        setHelpLine(m_unit, tr("Duplication interval"));
    } else {
        m_whenFrame->setObjectName(QStringLiteral("Frame1_2"));
        auto *from = new QLabel(tr("From:"), m_whenFrame);
        from->setObjectName(QStringLiteral("Label2_3"));
        m_from = new QLineEdit(m_whenFrame);
        m_from->setObjectName(QStringLiteral("txDate_0"));
        auto *to = new QLabel(tr("To:"), m_whenFrame);
        to->setObjectName(QStringLiteral("Label2_2"));
        m_to = new QLineEdit(m_whenFrame);
        m_to->setObjectName(QStringLiteral("txDate_1"));
        when->addWidget(from, 0, 0);
        when->addWidget(m_from, 0, 1);
        when->addWidget(to, 1, 0);
        when->addWidget(m_to, 1, 1);
        setHelpLine(m_from,
                    tr("Click to select start date, double-click to select \"today\"."));
        setHelpLine(m_to, tr("Click to select end date, double-click to select \"today\"."));
        setHelpLine(from, tr("Date to start deleting"));
        setHelpLine(to, tr("Date to end deletion"));
    }
    // The frames' bare background clears the text.
    setHelpLine(m_whatFrame, QString());
    setHelpLine(m_whenFrame, QString());

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1_0"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *frames = new QHBoxLayout;
    frames->addWidget(m_whatFrame);
    frames->addWidget(m_whenFrame, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &DuplicateDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &DuplicateDialog::reject);
}

void DuplicateDialog::setHelpLine(QWidget *widget, const QString &text)
{
    widget->setProperty(kHelpLine, text);
    widget->installEventFilter(this);
}

void DuplicateDialog::presetValues()
{
    const Settings &s = AppSettings();
    const bool monthNote = m_selected.day == NotesYear::MonthNote;
    const KindChoice kinds =
        KindChoice::fromDigits(m_mode == Mode::Duplicate ? s.DW : s.DelSel);
    for (int i = 0; i < KindChoice::Count; ++i) {
        m_what.at(i)->setChecked(kinds.has(i));
        connect(m_what.at(i), &QCheckBox::toggled, this, &DuplicateDialog::kindToggled);
    }

    if (m_mode == Mode::RangeDelete) {
        const QDate from(m_selected.year, m_selected.month, monthNote ? 1 : m_selected.day);
        const QDate to = monthNote ? from.addMonths(1)
                                   : QDate(from.year(), from.month(), from.daysInMonth());
        m_from->setText(FormatExchangeDate(from));
        m_to->setText(FormatExchangeDate(to));
        return;
    }

    if (monthNote) {
        m_unit->addItem(tr("Months"));
        m_what.at(1)->setEnabled(false);
        m_what.at(2)->setEnabled(false);
    } else {
        m_unit->addItems({tr("Days"), tr("Weeks"), tr("Months"), tr("Quarters"), tr("Years")});
        m_unit->setCurrentIndex(qBound(0, s.DV.toInt(), m_unit->count() - 1));
    }
    m_byWeekday.at(s.DupeDOW == 1 ? 1 : 0)->setChecked(true);
    m_count->setText(s.DN);
    m_interval->setText(s.DI);
    updateWeekdayOptions();
    connect(m_unit, &QComboBox::activated, this, &DuplicateDialog::unitChosen);
    for (int i = 0; i < 2; ++i) {
        connect(m_byWeekday.at(i), &QRadioButton::clicked, this, [this, i] {
            if (m_selected.day != NotesYear::MonthNote)
                AppSettings().DupeDOW = qint16(i);
        });
    }
}

void DuplicateDialog::kindToggled()
{
    KindChoice kinds;
    for (int i = 0; i < KindChoice::Count; ++i)
        kinds.set(i, m_what.at(i)->isChecked());
    (m_mode == Mode::Duplicate ? AppSettings().DW : AppSettings().DelSel) = kinds.digits();
}

void DuplicateDialog::unitChosen(int index)
{
    if (m_selected.day == NotesYear::MonthNote)
        return; // the month note's list holds only "Months"
    AppSettings().DV = QString::number(index);
    updateWeekdayOptions();
}

void DuplicateDialog::updateWeekdayOptions()
{
    const bool shown =
        m_selected.day != NotesYear::MonthNote && m_unit->currentIndex() == kMonthsIndex;
    for (QRadioButton *option : std::as_const(m_byWeekday)) {
        option->setVisible(shown);
        option->setEnabled(shown);
    }
}

bool DuplicateDialog::checkNumberBox(QLineEdit *box)
{
    if (m_checkingNumber)
        return true;
    QString &stored = box == m_count ? AppSettings().DN : AppSettings().DI;
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    if (ok && value >= 1 && value <= 999) {
        stored = QString::number(value);
        return true;
    }
    m_checkingNumber = true;
    ShowMessage(tr("Please Select a value between 1 and 999"));
    box->setText(stored);
    m_checkingNumber = false;
    return false;
}

bool DuplicateDialog::checkDateBox(QLineEdit *box, QDate *date)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        box->setFocus();
        return false;
    }
    *date = ReadBoxDate(text);
    if (!date->isValid()) {
        ShowMessage(tr("Invalid Date.  ") + DateRangeText());
        box->setFocus();
        return false;
    }
    if (date->year() < FirstDataYear || date->year() > LastDataYear) {
        ShowMessage(tr("My memory isn't that long. I'm confused by that date!  ") +
                        DateRangeText() + tr("  I think I can handle that."),
                    tr("Error! Temporal Dysfunction!"));
        box->setFocus();
        return false;
    }
    return true;
}

void DuplicateDialog::okClicked()
{
    if (m_runner->isRunning())
        return;
    m_ok->setEnabled(false);
    setCursor(Qt::WaitCursor);
    if (m_mode == Mode::Duplicate) {
        // A value typed and confirmed with Enter has not left its box yet.
        if (!checkNumberBox(m_count) || !checkNumberBox(m_interval) || !saveCalendar()) {
            refuse();
            return;
        }
        startDuplicate();
        return;
    }
    if (!startRangeDelete())
        refuse();
}

void DuplicateDialog::refuse()
{
    unsetCursor();
    m_ok->setEnabled(true);
}

bool DuplicateDialog::saveCalendar()
{
    if (m_store->isReadOnly()) {
        ShowMessage(tr("This calendar is open in another Tellaro and is shown read-only here, so "
                       "nothing was changed."));
        return false;
    }
    // The worker reads and writes the files: what the calendar holds goes there first.
    FileError error;
    if (!m_store->saveNotesYear(&error) || !m_store->saveScheduleMonth(&error)) {
        ShowMessage(tr("The calendar's data could not be saved, so nothing was changed.\n%1")
                        .arg(QDir::toNativeSeparators(error.path) + QStringLiteral(": ") +
                             error.reason));
        return false;
    }
    return true;
}

// What a run reports back to the window.
struct DuplicateDialog::RunOutcome
{
    bool failed = false;
    FileError error;

    // Keeps what the operation's result says; true when it succeeded.
    template <typename Result>
    bool take(const Result &result)
    {
        failed = result.outcome == Result::Outcome::Failed;
        error = result.error;
        return result.succeeded();
    }
};

void DuplicateDialog::startRun(const RunWork &work)
{
    const QString dataDir = m_store->dataDir();
    auto outcome = std::make_shared<RunOutcome>();
    Q_EMIT dataAboutToChange();
    m_busy = true;
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, outcome](bool, bool cancelled) {
            runFinished(cancelled, outcome->failed, outcome->error);
        },
        Qt::SingleShotConnection);
    m_runner->start([work, dataDir, outcome](const OperationControl &control) {
        CalendarStore store;
        store.setDataDir(dataDir);
        return work(store, control, outcome.get());
    });
}

void DuplicateDialog::startDuplicate()
{
    const Settings &s = AppSettings();
    DuplicateRequest request;
    request.year = m_selected.year;
    request.month = m_selected.month;
    request.day = m_selected.day;
    for (int i = 0; i < KindChoice::Count; ++i)
        request.kinds.set(i, m_what.at(i)->isChecked() && m_what.at(i)->isEnabled());
    request.count = s.DN.toInt();
    request.interval = s.DI.toInt();
    request.unit = DuplicateUnit(qBound(0, s.DV.toInt(), int(DuplicateUnit::Years)));
    request.byWeekday = s.DupeDOW == 1;
    request.method = DuplicateMethod(qBound(0, int(s.dropAction), 2));

    OperationRunner *runner = m_runner;
    QPointer<DuplicateDialog> self(this);
    startRun([request, runner, self](CalendarStore &store, const OperationControl &control,
                                     RunOutcome *outcome) {
        // The existing-data box, on the GUI thread; the window stops being
        // topmost meanwhile so the box is never hidden behind it.
        const DuplicateQuestion ask = [runner, control, self](const QString &caption,
                                                                const QString &text) {
            const int answer = runner->askOnGuiThread(
                control,
                [caption, text, self] {
                    const bool onTop = AppSettings().NSOnTop && self;
                    if (onTop)
                        self->setOnTop(false);
                    const MergeOrReplaceAnswer a = AskDuplicateConflict(caption, text);
                    if (onTop && self)
                        self->setOnTop(true);
                    return int(a.choice) | (a.remembered ? 4 : 0);
                },
                int(TransferChoice::Cancel));
            MergeOrReplaceAnswer a;
            a.choice = TransferChoice(answer & 3);
            a.remembered = (answer & 4) != 0;
            return a;
        };
        return outcome->take(DuplicateDay(store, request, ask, control));
    });
}

bool DuplicateDialog::startRangeDelete()
{
    KindChoice kinds;
    for (int i = 0; i < KindChoice::Count; ++i)
        kinds.set(i, m_what.at(i)->isChecked());
    if (!kinds.any()) {
        ShowMessage(tr("Please select something to delete."));
        m_what.first()->setFocus();
        return false;
    }
    RangeDeleteRequest request;
    if (!checkDateBox(m_from, &request.from) || !checkDateBox(m_to, &request.to))
        return false;
    if (request.to <= request.from) {
        ShowMessage(tr("Please enter a") + tr(" \"to\" date later than ") + m_from->text());
        m_to->setFocus();
        return false;
    }
    if (!AskSystemYesNo(tr("All ") + kinds.sentenceList() + tr(" will be deleted from ") +
                            m_from->text() + tr(" to ") + m_to->text() + tr(".") +
                            QStringLiteral("\n\n") + tr("Are you sure you want to do this?"),
                        tr("Delete these events?")))
        return false;
    if (!saveCalendar())
        return false;
    request.kinds = kinds;
    request.pauses = true;

    startRun([request](CalendarStore &store, const OperationControl &control, RunOutcome *outcome) {
        return outcome->take(DeleteDateRange(store, request, control));
    });
    return true;
}

void DuplicateDialog::runFinished(bool cancelled, bool failed, const FileError &error)
{
    m_busy = false;
    // The store wrote what it held before the run; it reads the files again.
    m_store->reloadFromFiles();
    Q_EMIT dataChanged();
    unsetCursor();
    if (failed) {
        PromptRequest r;
        r.title = tr("Error encountered while duplicating!");
        r.text = error.text();
        r.icon = PromptIcon::Warning;
        r.buttons = {tr("OK"), tr("Cancel")};
        Prompt(r); // the answer is ignored
    }
    SetStatusText(tr("Finished"));
    done(cancelled ? QDialog::Rejected : QDialog::Accepted);
}

void DuplicateDialog::reject()
{
    if (m_runner->isRunning()) {
        // The run stops before its next day; the window closes when it has.
        m_runner->cancel();
        return;
    }
    SetStatusText(tr("Finished"));
    QDialog::reject();
}

void DuplicateDialog::done(int result)
{
    if (m_runner->isRunning()) {
        m_runner->cancel();
        m_runner->waitForFinished(); // runFinished closes the window
        return;
    }
    QDialog::done(result);
}

void DuplicateDialog::setOnTop(bool onTop)
{
    // Through the window itself: changing the widget's flags would hide it.
    if (QWindow *w = windowHandle())
        w->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void DuplicateDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

bool DuplicateDialog::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if ((type == QEvent::Enter || type == QEvent::FocusIn) && !m_busy) {
        const QVariant help = watched->property(kHelpLine);
        if (help.isValid())
            SetStatusText(help.toString());
    } else if (type == QEvent::FocusOut && (watched == m_count || watched == m_interval)) {
        checkNumberBox(static_cast<QLineEdit *>(watched));
    } else if (type == QEvent::MouseButtonDblClick && (watched == m_from || watched == m_to)) {
        static_cast<QLineEdit *>(watched)->setText(
            FormatExchangeDate(Clock::instance()->today()));
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void DuplicateDialog::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_busy)
        SetStatusText(QString());
    QDialog::mouseMoveEvent(e);
}

void DuplicateDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelp(m_mode == Mode::RangeDelete ? HelpTopic::RangeDelete : HelpTopic::Duplicate);
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tellaro
