/*
 * Drives two jobs from one window: copying a day or month note forward, and deleting a range of
 * dates. The controls are built and preset per mode, and most write their choice to
 * AppSettings().dialogs as they change. OK checks the input and hands a request to startRun(),
 * which has the calendar saved and then works on a separate store in the background. runFinished()
 * reloads the window's own store, announces the change and closes the window. m_busy marks the
 * time between, when progress texts own the status bar.
 */
#include "ui/dialogs/duplicatedialog.h"

#include "core/operations/duplicateday.h"
#include "core/operations/rangedelete.h"
#include "core/operations/tldformat.h"
#include "core/operations/typeddaterange.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/helppages.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "ui/widgets/calendarsavefirst.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statushelp.h"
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
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace tellaro {

namespace {

constexpr int kMonthsIndex = int(DuplicateUnit::Months);

} // namespace

// Builds the controls before presetting them, and watches the text boxes last, once they exist.
// The mode is fixed for the window's life, and everything below branches on it.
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
    if (calendar)
        setWindowIcon(calendar->windowIcon());

    if (m_mode == Mode::RangeDelete) {
        setWindowTitle(tr("Delete Date Range"));
    } else if (m_selected.day == NotesYear::MonthNote) {
        // A month note has a marker in place of a day number, so toDate() is no use for the title.
        // The first of the month stands in, and only month and year are printed.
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
    // The run's progress owns the status bar.
    WatchStatusHelp(this, [this] { return m_busy; });
    // buildControls() makes count and interval for duplicating, or the two date boxes for
    // deleting, so two of these four pointers are null in either mode.
    for (QLineEdit *box : {m_count, m_interval, m_from, m_to}) {
        if (box)
            box->installEventFilter(this);
    }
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
    // The index is shared: captions, m_what and the KindChoice positions must keep the order notes
    // 0, schedules 1, alarms 2, audio 3. The leading blank lets a caption follow a verb in the
    // help text, as in "Delete audio".
    const QStringList captions = {tr(" notes"), tr(" schedules"), tr(" alarms"), tr(" audio")};
    for (int i = 0; i < KindChoice::Count; ++i) {
        auto *box = new QCheckBox(captions.at(i), m_whatFrame);
        box->setObjectName(QStringLiteral("chkWhat_%1").arg(i));
        whatLayout->addWidget(box);
        SetStatusHelp(box,
                      (duplicate ? tr("Duplicate this day's") : tr("Delete")) + captions.at(i));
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
        // The position is the stored value: 0 for by date, 1 for by weekday. Both buttons share
        // one parent, which makes them exclude each other without a button group.
        const QStringList options = {tr("By Date"), tr("By Weekday")};
        const QStringList examples = {tr("11th of June to 11th of July."),
                                      tr("2nd Tuesday of June to 2nd Tuesday of July.")};
        auto *optionRow = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto *option = new QRadioButton(options.at(i), m_whenFrame);
            option->setObjectName(QStringLiteral("optDOW_%1").arg(i));
            SetStatusHelp(option,
                          tr("Copy ") + options.at(i) + tr(".  Example: ") + examples.at(i));
            optionRow->addWidget(option);
            m_byWeekday << option;
        }
        when->addLayout(optionRow, 2, 0, 1, 3);
        SetStatusHelp(m_count, tr("Number of times to duplicate"));
        SetStatusHelp(m_interval, tr("Duplication interval"));
        SetStatusHelp(m_unit, tr("Duplication interval"));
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
        SetStatusHelp(m_from, tr("Click to select start date, double-click to select \"today\"."));
        SetStatusHelp(m_to, tr("Click to select end date, double-click to select \"today\"."));
        SetStatusHelp(from, tr("Date to start deleting"));
        SetStatusHelp(to, tr("Date to end deletion"));
    }
    // The frames' bare background clears the text.
    SetStatusHelp(m_whatFrame, QString());
    SetStatusHelp(m_whenFrame, QString());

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

// Loads the controls from the settings, or from the selected date for a range. Values are set
// before the signals are connected, or are watched through signals that only user action sends, so
// presetting does not write back.
void DuplicateDialog::presetValues()
{
    const Settings &s = AppSettings();
    const bool monthNote = m_selected.day == NotesYear::MonthNote;
    const KindChoice kinds = KindChoice::fromDigits(
        m_mode == Mode::Duplicate ? s.dialogs.duplicateKinds : s.dialogs.rangeDeleteKinds);
    for (int i = 0; i < KindChoice::Count; ++i) {
        m_what.at(i)->setChecked(kinds.has(i));
        connect(m_what.at(i), &QCheckBox::toggled, this, &DuplicateDialog::kindToggled);
    }

    if (m_mode == Mode::RangeDelete) {
        const QDate from(m_selected.year, m_selected.month, monthNote ? 1 : m_selected.day);
        // With 11 June 2024 selected the range is preset to 11 June to 30 June; with the month
        // note of June it is 1 June to 1 July.
        const QDate to =
            monthNote ? from.addMonths(1) : QDate(from.year(), from.month(), from.daysInMonth());
        m_from->setText(FormatExchangeDate(from));
        m_to->setText(FormatExchangeDate(to));
        return;
    }

    // The boxes for schedules and alarms are disabled but keep their ticks. Code that asks what to
    // duplicate must therefore test isEnabled() as well as isChecked().
    if (monthNote) {
        m_unit->addItem(tr("Months"));
        m_what.at(1)->setEnabled(false);
        m_what.at(2)->setEnabled(false);
    } else {
        // The order must match DuplicateUnit, because the list index is what gets stored and later
        // cast to that type.
        m_unit->addItems({tr("Days"), tr("Weeks"), tr("Months"), tr("Quarters"), tr("Years")});
        // A stored index of 9 is brought down to 4, "Years"; a text that is no number converts to
        // 0, "Days".
        m_unit->setCurrentIndex(qBound(0, s.dialogs.duplicateUnit.toInt(), m_unit->count() - 1));
    }
    m_byWeekday.at(s.dialogs.duplicateByWeekday == 1 ? 1 : 0)->setChecked(true);
    m_count->setText(s.dialogs.duplicateCount);
    m_interval->setText(s.dialogs.duplicateInterval);
    updateWeekdayOptions();
    // activated() comes only from the user's choice, not from setCurrentIndex(), hence the direct
    // call to updateWeekdayOptions() just before.
    connect(m_unit, &QComboBox::activated, this, &DuplicateDialog::unitChosen);
    for (int i = 0; i < 2; ++i) {
        connect(m_byWeekday.at(i), &QRadioButton::clicked, this, [this, i] {
            if (m_selected.day != NotesYear::MonthNote)
                AppSettings().dialogs.duplicateByWeekday = qint16(i);
        });
    }
}

// Rebuilds the whole choice from the boxes and stores it as digits under the current mode's
// setting. Disabled boxes count with their ticks, so working on a month note does not erase the
// schedules and alarms choice kept for ordinary days.
void DuplicateDialog::kindToggled()
{
    KindChoice kinds;
    for (int i = 0; i < KindChoice::Count; ++i)
        kinds.set(i, m_what.at(i)->isChecked());
    (m_mode == Mode::Duplicate ? AppSettings().dialogs.duplicateKinds
                               : AppSettings().dialogs.rangeDeleteKinds) = kinds.digits();
}

void DuplicateDialog::unitChosen(int index)
{
    if (m_selected.day == NotesYear::MonthNote)
        return; // the month note's list holds only "Months"
    AppSettings().dialogs.duplicateUnit = QString::number(index);
    updateWeekdayOptions();
}

// The choice between date and weekday is offered only for steps of whole months on an ordinary
// day. It has to run after each change of the unit, and once after presetting.
void DuplicateDialog::updateWeekdayOptions()
{
    const bool shown =
        m_selected.day != NotesYear::MonthNote && m_unit->currentIndex() == kMonthsIndex;
    for (QRadioButton *option : std::as_const(m_byWeekday)) {
        option->setVisible(shown);
        option->setEnabled(shown);
    }
}

// Checks a count or interval and stores it in plain form: " 07 " is saved as "7". Text such as
// "abc", "0" or "1000" brings the message, and the box goes back to the last stored value. It runs
// when a box loses the focus and again from okClicked(), and startDuplicate() relies on it because
// it reads the settings and not the boxes.
bool DuplicateDialog::checkNumberBox(QLineEdit *box)
{
    // The message below can take the focus and send another FocusOut while the bad text is still
    // in the box. Without this guard the check would call itself and stack up messages.
    if (m_checkingNumber)
        return true;
    QString &stored = box == m_count ? AppSettings().dialogs.duplicateCount
                                     : AppSettings().dialogs.duplicateInterval;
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

void DuplicateDialog::okClicked()
{
    if (m_runner->isRunning())
        return;
    // Set before the checks, because until the run starts isRunning() is still false and could not
    // stop a second start. Each path that does not start a run has to go through refuse() to undo
    // this.
    m_ok->setEnabled(false);
    setCursor(Qt::WaitCursor);
    if (m_mode == Mode::Duplicate) {
        // A value typed and confirmed with Enter has not left its box yet.
        if (!checkDuplicateKinds() || !checkNumberBox(m_count) || !checkNumberBox(m_interval) ||
            !startDuplicate())
            refuse();
        return;
    }
    if (!startRangeDelete())
        refuse();
}

// A box that is ticked but disabled, as schedules can be for a month note, does not count as a
// choice.
bool DuplicateDialog::checkDuplicateKinds()
{
    for (QCheckBox *box : std::as_const(m_what))
        if (box->isChecked() && box->isEnabled())
            return true;
    const QString text = tr("Nothing to duplicate: no kind of data is ticked.");
    SetStatusText(text);
    ShowMessage(text);
    m_what.first()->setFocus();
    return false;
}

// Undoes the waiting state set by okClicked(), leaving the window open for another try.
void DuplicateDialog::refuse()
{
    unsetCursor();
    m_ok->setEnabled(true);
}

// What a run reports back to the window: the operation's result.
struct DuplicateDialog::RunOutcome
{
    OperationResult result;

    // Keeps the full result and passes on just success or failure, which is what the runner's work
    // function returns.
    bool take(const OperationResult &r)
    {
        result = r;
        return r.succeeded();
    }
};

// Starts the work in the background, or returns false if it could not start, in which case the
// window stays usable. The caller supplies only the operation itself; saving, signals and the way
// back to runFinished() are the same for both modes.
bool DuplicateDialog::startRun(const RunWork &work)
{
    CalendarSaveTexts texts;
    texts.readOnly = tr("This calendar is open in another Tellaro and is shown read-only here, so "
                        "nothing was changed.");
    texts.failed = tr("The calendar's data could not be saved, so nothing was changed.\n%1");
    // Copied here so that the work does not touch m_store, which belongs to the window. It opens
    // its own store on the same directory instead.
    const QString dataDir = m_store->dataDir();
    // Shared by the work, which fills it, and by the finished handler, which reads it, so it lives
    // until both have let go of it.
    auto outcome = std::make_shared<RunOutcome>();
    const bool started = SaveCalendarThenRun(
        m_store, m_runner, texts,
        [work, dataDir, outcome](const OperationControl &control) {
            CalendarStore store;
            store.setDataDir(dataDir);
            return work(store, control, outcome.get());
        },
        [this] {
            // The counterpart of dataChanged() in runFinished(). From here on m_busy keeps control
            // help from overwriting the progress text.
            Q_EMIT dataAboutToChange();
            m_busy = true;
        });
    if (!started)
        return false;
    // The connection ends after one call, so a later run on the same runner would not also report
    // this outcome. The two flags are ignored because the stored result says more.
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, outcome](bool, bool) { runFinished(outcome->result); }, Qt::SingleShotConnection);
    return true;
}

// Copies everything the run needs into a request on the GUI thread, so the background work reads
// neither controls nor settings for it. Count and interval come from the settings, which
// okClicked() has just had checked.
bool DuplicateDialog::startDuplicate()
{
    const Settings &s = AppSettings();
    DuplicateRequest request;
    request.year = m_selected.year;
    request.month = m_selected.month;
    request.day = m_selected.day;
    for (int i = 0; i < KindChoice::Count; ++i)
        request.kinds.set(i, m_what.at(i)->isChecked() && m_what.at(i)->isEnabled());
    request.count = s.dialogs.duplicateCount.toInt();
    request.interval = s.dialogs.duplicateInterval.toInt();
    // Stored numbers are brought into range before the cast, so an odd setting cannot yield a
    // value outside the enumeration.
    request.unit =
        DuplicateUnit(qBound(0, s.dialogs.duplicateUnit.toInt(), int(DuplicateUnit::Years)));
    request.byWeekday = s.dialogs.duplicateByWeekday == 1;
    request.method = DuplicateMethod(qBound(0, int(s.actions.existingDataChoice), 2));

    OperationRunner *runner = m_runner;
    // The question can be asked late in the run, when the dialog may be gone; the guarded pointer
    // then reads as null.
    QPointer<DuplicateDialog> self(this);
    return startRun([request, runner, self](CalendarStore &store, const OperationControl &control,
                                            RunOutcome *outcome) {
        // The existing-data box, on the GUI thread; the window stops being
        // topmost meanwhile so the box is never hidden behind it.
        const DuplicateQuestion ask = [runner, control, self](const QString &caption,
                                                              const QString &text) {
            const int answer = runner->askOnGuiThread(
                control,
                [caption, text, self] {
                    // Remembers whether the flag was really dropped, so it is put back only in
                    // that case. self is tested again afterwards because the dialog could be
                    // destroyed while the box is open.
                    const bool onTop = AppSettings().display.windowsOnTop && self;
                    if (onTop)
                        self->setOnTop(false);
                    const MergeOrReplaceAnswer a = AskDuplicateConflict(caption, text);
                    if (onTop && self)
                        self->setOnTop(true);
                    // Packs the answer into the one integer that askOnGuiThread() returns: the
                    // choice in the two low bits, "remembered" as 4. Choice 2 with remembered
                    // travels as 6, and 6 & 3 gives 2 again while 6 & 4 is not zero. The choice
                    // values must stay within 0 to 3.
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

// Goes from the cheapest check to the final question: a ticked kind, two valid dates, then the
// user's consent. A false from any step leaves the data untouched and sends okClicked() to
// refuse().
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
    if (!checkDates(&request.from, &request.to))
        return false;
    // The sentence quotes the boxes as typed, so the user confirms the same text that checkDates()
    // has just accepted.
    if (!AskSystemYesNo(tr("All ") + kinds.sentenceList() + tr(" will be deleted from ") +
                            m_from->text() + tr(" to ") + m_to->text() + tr(".") +
                            QStringLiteral("\n\n") + tr("Are you sure you want to do this?"),
                        tr("Delete these events?")))
        return false;
    request.kinds = kinds;
    request.pauses = true;

    return startRun(
        [request](CalendarStore &store, const OperationControl &control, RunOutcome *outcome) {
            return outcome->take(DeleteDateRange(store, request, control));
        });
}

// Fills from and to only on success; otherwise it explains the problem, moves the focus to the box
// at fault and returns false, leaving both as they were.
bool DuplicateDialog::checkDates(QDate *from, QDate *to)
{
    using Problem = TypedDateRange::Problem;
    const TypedDateRange range =
        CheckTypedDateRange(m_from->text(), m_to->text(), TypedDateRange::End::AfterStart);
    if (range.ok()) {
        *from = range.start;
        *to = range.end;
        return true;
    }
    const QString dates = tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
    // Each problem has its own wording. The "to" date is refused against the "from" text, which is
    // quoted as the user typed it.
    switch (range.problem) {
    case Problem::NotADate:
        ShowMessage(tr("Invalid Date.  ") + dates);
        break;
    case Problem::OutOfRange:
        ShowMessage(tr("My memory isn't that long. I'm confused by that date!  ") + dates +
                        tr("  I think I can handle that."),
                    tr("Error! Temporal Dysfunction!"));
        break;
    case Problem::EndTooEarly:
        ShowMessage(tr("Please enter a") + tr(" \"to\" date later than ") + m_from->text());
        break;
    default:
        break; // an empty box: only the focus goes there
    }
    (range.box == TypedDateRange::Box::Start ? m_from : m_to)->setFocus();
    return false;
}

// Runs on the GUI thread once the work has ended, whether it succeeded, failed or was stopped. The
// store is reloaded before dataChanged() goes out, because listeners that read it earlier would
// still get the old data.
void DuplicateDialog::runFinished(const OperationResult &result)
{
    m_busy = false;
    // The store wrote what it held before the run; it reads the files again.
    m_store->reloadFromFiles();
    Q_EMIT dataChanged();
    unsetCursor();
    if (result.failed()) {
        PromptRequest r;
        r.title = m_mode == Mode::Duplicate ? tr("Error encountered while duplicating!")
                                            : tr("Error encountered while deleting!");
        r.text = result.text();
        r.icon = PromptIcon::Warning;
        r.buttons = {tr("OK"), tr("Cancel")};
        Prompt(r); // the answer is ignored
    }
    // Kept for whoever opened the window. The dialog code alone does not tell success from
    // failure: a failed run that was not stopped also ends as Accepted.
    m_lastResult = result;
    SetStatusText(result.text());
    // Goes through this class's done(), which closes the window only if the runner no longer
    // counts as running.
    done(result.stopped() ? QDialog::Rejected : QDialog::Accepted);
}

// Serves "&Cancel", Esc and the close box. During a run it only asks for a stop and returns; the
// window then stays until runFinished() closes it with the result.
void DuplicateDialog::reject()
{
    if (m_runner->isRunning()) {
        // The run stops before its next day; the window closes when it has.
        m_runner->cancel();
        return;
    }
    // Closed before anything ran: nothing was done, and the status bar says so.
    SetStatusText(m_mode == Mode::Duplicate ? tr("Nothing was duplicated")
                                            : tr("Nothing was deleted"));
    QDialog::reject();
}

// Guards against closing under a running operation, whichever way the call came. The result passed
// in is dropped in that case, since the one from runFinished() takes its place.
void DuplicateDialog::done(int result)
{
    if (m_runner->isRunning()) {
        m_runner->cancel();
        m_runner->waitForFinished(); // runFinished closes the window
        return;
    }
    QDialog::done(result);
}

// Does nothing as long as the widget has no native window, which is so until it is first shown.
void DuplicateDialog::setOnTop(bool onTop)
{
    // Through the window itself: changing the widget's flags would hide it.
    if (QWindow *w = windowHandle())
        w->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void DuplicateDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // ActivationChange is sent both on gaining and on losing activation, so isActiveWindow() picks
    // out the first. The sound plays at each return to the window, not just at opening.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

bool DuplicateDialog::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    // The check does not swallow the event, so the line edit still finishes losing its focus.
    if (type == QEvent::FocusOut && (watched == m_count || watched == m_interval)) {
        checkNumberBox(static_cast<QLineEdit *>(watched));
    } else if (type == QEvent::MouseButtonDblClick && (watched == m_from || watched == m_to)) {
        static_cast<QLineEdit *>(watched)->setText(FormatExchangeDate(Clock::instance()->today()));
        // Consumed, because the line edit would otherwise go on to select a word in the new date.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void DuplicateDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelp(m_mode == Mode::RangeDelete ? HelpTopic::RangeDelete : HelpTopic::Duplicate);
        return;
    }
    // The base class has to see the other keys: it turns Esc into reject() and Enter into a click
    // on the default button.
    QDialog::keyPressEvent(e);
}

} // namespace tellaro
