/*
 * Builds the search dialog, ties its controls to the search settings and carries a search from the
 * phrase to an opened result. startSearch() copies settings and shown month into SearchOptions and
 * hands them to the runner; the worker fills a shared SearchOutcome, which searchFinished() turns
 * into m_results and list rows. Row numbers index m_results, and openResult() answers a chosen row
 * with signals rather than opening anything itself. While m_filling is set, control changes are
 * not written back to the settings. Closing passes through reject() and done(), which store the
 * phrase and the window's place.
 */
#include "ui/dialogs/findwindow.h"

#include "core/calendar/statuslabel.h"
#include "core/platform/prompter.h"
#include "core/platform/twips.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/statushelp.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace tellaro {

namespace {

// The status help of a control, shown also as the pointer moves over it.
void SetTip(QWidget *widget, const QString &tip)
{
    SetStatusHelp(widget, tip);
    // Without tracking, Qt sends move events only while a mouse button is held down.
    widget->setMouseTracking(true);
}

} // namespace

FindWindow::FindWindow(CalendarStore *store, QWidget *calendarWindow)
    : QDialog(calendarWindow)
    , m_store(store)
    , m_calendar(calendarWindow)
    , m_runner(new OperationRunner(this))
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Find"));
    setModal(false);
    // Closing destroys the window, so whoever keeps a pointer to it must expect it to go away.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Topmost whatever NSOnTop says.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The controls must exist, and their signals be connected, before showSettings() fills them.
    buildControls();
    showSettings();
    // A search's progress owns the status bar.
    WatchStatusHelp(this, [this] { return m_runner->isRunning(); });

    connect(m_runner, &OperationRunner::progressed, this,
            [](const OperationProgress &p) { SetStatusText(p.status); });
    connect(m_runner, &OperationRunner::finished, this,
            [this](bool, bool cancelled) { searchFinished(cancelled); });
}

FindWindow::~FindWindow() = default;

void FindWindow::buildControls()
{
    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setMouseTracking(true);
        return l;
    };
    QLabel *findLabel = label(tr("Fi&nd words:"), "Label1_0");
    m_phrase = new QLineEdit(this);
    m_phrase->setObjectName(QStringLiteral("Text1"));
    findLabel->setBuddy(m_phrase);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("Check1"));

    QLabel *searchLabel = label(tr("&Search:"), "Label1_1");
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("Combo1"));
    m_scope->addItems({tr("ALL"), tr("Notes"), tr("Sched")});
    searchLabel->setBuddy(m_scope);
    QLabel *inLabel = label(tr("in"), "Label1_3");
    m_currentMonth = new QRadioButton(tr("Current month"), this);
    m_currentMonth->setObjectName(QStringLiteral("Option1_0"));
    m_allDates = new QRadioButton(tr("All dates"), this);
    m_allDates->setObjectName(QStringLiteral("Option1_1"));

    m_filter = new QCheckBox(tr("Only match notes marked as "), this);
    m_filter->setObjectName(QStringLiteral("ckFilter"));
    m_label = new QComboBox(this);
    m_label->setObjectName(QStringLiteral("Combo3"));
    // Entries are added in label order, so a combo index is the label number itself and can be
    // stored as labelFilter without conversion.
    for (int i = 0; i < StatusLabelCount; ++i)
        m_label->addItem(StatusLabelOf(AppSettings(), i).name);

    m_resultsFrame = new QGroupBox(tr("Search Results"), this);
    m_resultsFrame->setObjectName(QStringLiteral("Label1_2"));
    m_list = new QListWidget(m_resultsFrame);
    m_list->setObjectName(QStringLiteral("List1"));
    auto *frameLayout = new QVBoxLayout(m_resultsFrame);
    frameLayout->addWidget(m_list);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter would press whichever has the
        // focus. With this off, Enter in the phrase box goes to Find, the one default button.
        b->setAutoDefault(false);
        return b;
    };
    m_find = button(tr("&Find"), "cmdNext");
    m_find->setDefault(true);
    m_cancel = button(tr("Cancel"), "cmdCancel");
    m_view = button(tr("&View"), "cmdView_0");
    m_goTo = button(tr("&Go To"), "cmdView_1");
    // Nothing is selected yet; listSelectionChanged() enables both buttons once a row is.
    m_view->setEnabled(false);
    m_goTo->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_phrase, 0, 1, 1, 3);
    grid->addWidget(m_find, 0, 4);
    grid->addWidget(m_matchCase, 1, 1, 1, 3);
    grid->addWidget(m_cancel, 1, 4);
    grid->addWidget(searchLabel, 2, 0);
    grid->addWidget(m_scope, 2, 1);
    grid->addWidget(inLabel, 2, 2);
    auto *options = new QHBoxLayout;
    options->addWidget(m_currentMonth);
    options->addWidget(m_allDates);
    grid->addLayout(options, 2, 3);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter);
    filterRow->addWidget(m_label, 1);
    grid->addLayout(filterRow, 3, 1, 1, 3);
    grid->addWidget(m_resultsFrame, 4, 0, 3, 4);
    grid->addWidget(m_view, 4, 4);
    grid->addWidget(m_goTo, 5, 4);
    grid->setRowStretch(6, 1);

    SetTip(m_phrase, tr("Word or phrase to find"));
    SetTip(findLabel, tr("Word or phrase to find"));
    SetTip(m_matchCase, tr("Match only if result has same Capitalization as search phrase"));
    SetTip(m_scope, tr("Where to look during search"));
    SetTip(searchLabel, tr("Where to look during search"));
    SetTip(m_currentMonth, tr("Search only in current month"));
    SetTip(m_allDates, tr("Search all dates "));
    SetTip(m_find, tr("Begin searching"));
    SetTip(m_cancel, tr("Exit search dialog"));
    SetTip(m_list, tr("List of matches to last search."));
    SetTip(m_view, tr("View selected list item"));
    SetTip(m_goTo, tr("Go to selected date"));

    // The lambdas below keep a reference to this Settings object and run long after this function
    // returns, so AppSettings() must go on giving the same object.
    Settings &s = AppSettings();
    connect(m_phrase, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            AppSettings().search.lastText = text;
    });
    connect(m_scope, &QComboBox::currentIndexChanged, this, &FindWindow::scopeChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, [this, &s](bool on) {
        if (!m_filling)
            s.search.matchCase = on ? 1 : 0;
    });
    // One connection covers both radio buttons: they share a parent and are mutually exclusive, so
    // choosing "All dates" switches this one off and stores 0.
    connect(m_currentMonth, &QRadioButton::toggled, this, [this, &s](bool on) {
        if (!m_filling)
            s.search.currentMonthOnly = on ? 1 : 0;
    });
    connect(m_filter, &QCheckBox::toggled, this, [this, &s](bool on) {
        m_label->setEnabled(on);
        if (!m_filling)
            s.search.labelFilterOn = on;
    });
    // The index is -1 when the combo has no current entry, and that must not reach the setting.
    connect(m_label, &QComboBox::currentIndexChanged, this, [this, &s](int index) {
        if (!m_filling && index >= 0)
            s.search.labelFilter = qint16(index);
    });
    connect(m_find, &QPushButton::clicked, this, &FindWindow::startSearch);
    connect(m_cancel, &QPushButton::clicked, this, &FindWindow::reject);
    connect(m_view, &QPushButton::clicked, this, [this] { viewResult(m_list->currentRow()); });
    connect(m_goTo, &QPushButton::clicked, this, [this] { goToResult(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &FindWindow::listSelectionChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { goToResult(m_list->row(item)); });
}

// Copies the settings into the controls with m_filling set, so that the signals this causes do not
// write half-filled values back.
void FindWindow::showSettings()
{
    const Settings &s = AppSettings();
    m_filling = true;
    // Values other than 1 and 2 are shown as 0, "ALL"; a stored 7, for example, selects the first
    // entry.
    m_scope->setCurrentIndex(s.search.searchIn == 1 ? 1 : s.search.searchIn == 2 ? 2 : 0);
    m_matchCase->setChecked(s.search.matchCase == 1);
    (s.search.currentMonthOnly == 1 ? m_currentMonth : m_allDates)->setChecked(true);
    if (s.search.labelFilter >= 0 && s.search.labelFilter < StatusLabelCount)
        m_label->setCurrentIndex(s.search.labelFilter);
    m_phrase->setText(s.search.lastText);
    // Until a search is made, the stored phrase counts as the last one searched, so Cancel puts it
    // back over anything typed meanwhile.
    m_lastSearched = s.search.lastText;
    m_filter->setChecked(s.search.labelFilterOn);
    // Set directly as well, because toggled is not emitted when the box already had the wanted
    // state.
    m_label->setEnabled(s.search.labelFilterOn);
    m_filling = false;
    // Called by hand because the combo emits nothing when its index stays the same, as with 0 on a
    // new window. As m_filling is already off, this also stores the index shown: a setting of 7
    // becomes 0.
    scopeChanged(m_scope->currentIndex());
}

void FindWindow::selectPhrase()
{
    m_phrase->setFocus(Qt::OtherFocusReason);
    m_phrase->selectAll();
}

void FindWindow::scopeChanged(int index)
{
    if (!m_filling && index >= 0)
        AppSettings().search.searchIn = qint16(index);
    // The status filter applies to notes only.
    const bool notes = index != 2;
    m_filter->setVisible(notes);
    m_label->setVisible(notes);
}

bool FindWindow::startSearch()
{
    if (m_runner->isRunning())
        return false;
    // The old results go before the phrase is checked, so a search for an empty phrase also leaves
    // an empty list. List and m_results are cleared together to keep rows and indexes matched.
    m_list->clear();
    m_results.clear();
    m_view->setEnabled(false);
    m_goTo->setEnabled(false);
    const Settings &s = AppSettings();
    // Remembered even when empty; a Cancel afterwards then stores the empty phrase.
    m_lastSearched = m_phrase->text();
    if (m_lastSearched.isEmpty()) {
        ShowMessage(tr("Nothing to find!"));
        return false;
    }
    if (!m_store)
        return false;

    // What the shown month holds must be on disk for the search to see it;
    // a failed write is shown by the calendar (the store reports it).
    m_store->saveNotesYear();
    m_store->saveScheduleMonth();

    // Everything the worker needs is copied here, on the window's thread, so the search touches
    // neither the store nor the controls while the user goes on working.
    SearchOptions options;
    options.phrase = m_lastSearched;
    options.scope = SearchScope(s.search.searchIn == 1 ? 1 : s.search.searchIn == 2 ? 2 : 0);
    options.matchCase = s.search.matchCase == 1;
    options.currentMonthOnly = s.search.currentMonthOnly == 1;
    options.year = m_store->scheduleMonth().year();
    options.month = m_store->scheduleMonth().month();
    options.labelFilter = s.search.labelFilterOn;
    options.label = s.search.labelFilter;
    const QString dataDir = m_store->dataDir();
    // Written by the worker, read here once the runner says it has ended.
    auto outcome = std::make_shared<SearchOutcome>();
    // Both the member and the worker's lambda own the outcome, so it lives as long as either needs
    // it.
    m_outcome = outcome;
    setCursor(Qt::WaitCursor);
    m_find->setEnabled(false);
    // The captures are copies, since these locals are gone before the work ends. The work reports
    // success only for an outcome of Done.
    m_runner->start([dataDir, options, outcome](const OperationControl &control) {
        *outcome = RunSearch(dataDir, options, control);
        return outcome->outcome == SearchOutcome::Outcome::Done;
    });
    return true;
}

bool FindWindow::isSearching() const
{
    return m_runner->isRunning();
}

void FindWindow::waitForSearch()
{
    m_runner->waitForFinished();
}

void FindWindow::searchFinished(bool cancelled)
{
    // Takes the outcome out of the member, so a further finished signal without a new search finds
    // null and lists nothing twice. The button and cursor are restored before that test, so they
    // come back in either case.
    const std::shared_ptr<SearchOutcome> outcome = std::exchange(m_outcome, nullptr);
    m_find->setEnabled(true);
    unsetCursor();
    if (!outcome)
        return;
    m_results = outcome->results;
    // Rows are added in the order of m_results, because openResult() uses the row as an index;
    // sorting the list alone would open the wrong matches.
    for (const SearchResult &r : std::as_const(m_results))
        m_list->addItem(SearchResultLine(r));
    // A cancelled search has not looked everywhere, so finding nothing so far is not reported as
    // no matches.
    if (m_results.isEmpty() && !cancelled)
        ShowMessage(tr("No matches found"));
    // A stopped or cancelled search keeps the matches it delivered: with 3 of them the text is a
    // space, the outcome's own text, then ", 3 matches found."
    SetStatusText(outcome->stopped() || cancelled
                      ? QLatin1Char(' ') + outcome->text() + tr(", ") +
                            QString::number(m_results.size()) + tr(" matches found.")
                      : SearchCompletedText(m_results.size()));
    if (!outcome->unreadable.isEmpty()) {
        QString text = tr("These data files could not be read; their notes and schedules "
                          "were not searched:");
        for (const FileError &e : std::as_const(outcome->unreadable))
            text += QLatin1Char('\n') + e.text();
        ShowMessage(text, tr("Find"), PromptIcon::Warning);
    }
}

void FindWindow::listSelectionChanged()
{
    // Both tests are needed: a list widget can have a current row that is not selected.
    const bool selected = m_list->currentRow() >= 0 && !m_list->selectedItems().isEmpty();
    m_view->setEnabled(selected);
    m_goTo->setEnabled(selected);
}

void FindWindow::viewResult(int row)
{
    openResult(row, false);
}

void FindWindow::goToResult(int row)
{
    openResult(row, true);
}

void FindWindow::openResult(int row, bool goTo)
{
    // currentRow() is -1 without a current item, so a call with nothing chosen ends here.
    if (row < 0 || row >= m_results.size())
        return;
    // A copy, because r is used again after the first signal, and a slot that starts a new search
    // would clear m_results.
    const SearchResult r = m_results.at(row);
    const SelectedDate date{r.year, r.month, r.day};
    const bool notes = r.kind == SearchResult::Kind::Notes;
    // An editor stores what is typed only into the year (notes) or month
    // (schedule) the calendar holds. A result outside it is viewed by going
    // to it, so that what the user types lands on the date found.
    const bool held =
        m_store &&
        (notes ? m_store->hasNotesYear() && m_store->notesYear().year() == r.year
               : m_store->hasScheduleMonth() && m_store->scheduleMonth().year() == r.year &&
                     m_store->scheduleMonth().month() == r.month);
    // The date is selected before the editor is requested, so the calendar can load it first. With
    // May 2024 held, a note from June 2024 opens directly, as notes need only the same year; a
    // schedule entry from June 2024 moves the calendar first.
    if (goTo || !held)
        Q_EMIT dateSelectionRequested(date);
    if (notes)
        Q_EMIT notesRequested(date, r.note);
    else
        Q_EMIT scheduleRequested(date, r.hour);
}

// During a search the first Cancel or Esc only asks it to stop and leaves the window open; a
// second one, after it has ended, closes.
void FindWindow::reject()
{
    if (m_runner->isRunning()) {
        m_runner->cancel();
        return;
    }
    // Typing has already changed the setting. If "lunch" was searched and "din" typed since,
    // "lunch" is stored again.
    AppSettings().search.lastText = m_lastSearched;
    // Ends in done(), which stores the window's place.
    QDialog::reject();
}

void FindWindow::done(int result)
{
    Settings &s = AppSettings();
    // Kept in twips, and converted back to pixels when the window is next shown.
    s.interface.findPosition.x = PixelsToTwips(pos().x());
    s.interface.findPosition.y = PixelsToTwips(pos().y());
    SetStatusText(QString());
    QDialog::done(result);
}

void FindWindow::closeEvent(QCloseEvent *e)
{
    // The close box closes even during a search: stop it first.
    if (m_runner->isRunning()) {
        m_runner->cancel();
        // The wait is required: QDialog::closeEvent() calls reject(), which during a run would
        // only cancel and return, leaving the window open.
        m_runner->waitForFinished();
    }
    QDialog::closeEvent(e);
}

bool FindWindow::event(QEvent *e)
{
    if (e->type() == QEvent::Show && !m_placed) {
        // Only the first show applies the stored place; showing the window again later leaves it
        // where the user moved it.
        m_placed = true;
        move(TwipsToPixels(AppSettings().interface.findPosition.x),
             TwipsToPixels(AppSettings().interface.findPosition.y));
    } else if (e->type() == QEvent::WindowActivate) {
        raise();
    }
    return QDialog::event(e);
}

} // namespace tellaro
