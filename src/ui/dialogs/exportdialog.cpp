#include "ui/dialogs/exportdialog.h"
#include "core/platform/textpaths.h"
#include "core/store/outputtarget.h"

#include "core/operations/icalexchange.h"
#include "core/calendar/holidays.h"
#include "core/operations/htmlexport.h"
#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/platform/clock.h"
#include "core/platform/exportdirectory.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/platform/systemdirs.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/helppages.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/dialogs/uploadoptionsdialog.h"
#include "ui/dialogs/uploadprogresswindow.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/ownboxes.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace tellaro {

namespace {

const char kHelpLine[] = "tellaroHelpLine";

QString DateRangeText()
{
    return ExportDialog::tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
}

bool IsCalendarDirectory(const QString &dir, const QString &dataDir)
{
    // Known or not: a directory holding a calendar's files counts too.
    return tellaro::IsCalendarDirectory(dir, KnownCalendarDirectories() << dataDir);
}

QString CalendarDirectoryRefusal(ExportDialog::Mode mode)
{
    if (mode == ExportDialog::Mode::Html)
        return ExportDialog::tr(
                   "Sorry, I cannot use my own data directory as an export directory.") +
               QLatin1Char('\n') +
               ExportDialog::tr("Please select a different directory to export html files to.");
    return ExportDialog::tr("Sorry, I cannot use a calendar's data directory as an export "
                            "directory.\nPlease select a different directory to export the data "
                            "file to.");
}

const QString kTrue = QStringLiteral("True");

void MarkAsProfileValue(QWidget *caption)
{
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 192));
    caption->setPalette(pal);
}

} // namespace

// The export's result travels from the worker to the window in here.
struct ExportOutcome
{
    TldExportResult result;
};

ExportDialog::ExportDialog(Mode mode, CalendarStore *store, const QDate &selected,
                           QWidget *calendar)
    : QDialog(calendar)
    , m_mode(mode)
    , m_store(store)
    , m_calendar(calendar)
    , m_runner(new OperationRunner(this))
    , m_progress(new OperationProgressView(this))
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(tr("Export to ") + modeTexts().caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, AppSettings().NSOnTop);
    setMouseTracking(true);
    buildControls();
    presetValues(selected);
    m_progress->follow(m_runner);
}

ExportDialog::~ExportDialog() = default;

ExportDialog::ModeTexts ExportDialog::modeTexts() const
{
    switch (m_mode) {
    case Mode::Html:
        return {tr("HTML"), tr("Name for your ") + tr("html ") + tr("export file."),
                tr("Directory to create html files in.  Existing files of the same names (i.e. "
                   "Tl111997.htm) will be overwritten! ")};
    case Mode::DataFile:
        break;
    case Mode::ICalendar:
        return {tr("iCalendar File"), tr("Name for your ") + tr("iCalendar file."),
                tr("Directory to create this iCalendar file in.")};
    }
    return {tr("TLD File"), tr("Name for your ") + tr("export file."),
            tr("Directory to create this export data file in.")};
}

QString &ExportDialog::directorySetting() const
{
    return m_mode == Mode::Html ? AppSettings().htmExpDir : AppSettings().tldExpDir;
}

QString &ExportDialog::nameSetting() const
{
    return m_mode == Mode::Html ? AppSettings().htmFileName : AppSettings().tldTitle;
}

void ExportDialog::buildControls()
{
    const ModeTexts texts = modeTexts();
    auto *datesCaption = new QLabel(tr("Export dates"), this);
    datesCaption->setObjectName(QStringLiteral("lblDates"));
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("txDate_0"));
    auto *to = new QLabel(tr(" to "), this);
    to->setObjectName(QStringLiteral("lblTo"));
    m_end = new QLineEdit(this);
    m_end->setObjectName(QStringLiteral("txDate_1"));

    auto *dirCaption = new QLabel(tr("Export to dir"), this);
    dirCaption->setObjectName(QStringLiteral("lblDir"));
    m_directory = new QLabel(this);
    m_directory->setObjectName(QStringLiteral("Label1"));
    m_directory->setFrameShape(QFrame::Box);
    m_directory->setMinimumWidth(280);
    m_directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_change = new QPushButton(tr("Change"), this);
    m_change->setObjectName(QStringLiteral("Command2"));

    auto *nameCaption = new QLabel(tr("Export file"), this);
    nameCaption->setObjectName(QStringLiteral("lblName"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1_0"));

    auto *exclusionCaption = new QLabel(tr("Exclude status"), this);
    exclusionCaption->setObjectName(QStringLiteral("lblExclude"));
    m_exclusions = new QComboBox(this);
    m_exclusions->setObjectName(QStringLiteral("Combo1"));
    m_schedules = new QCheckBox(tr("Include schedules"), this);
    m_schedules->setObjectName(QStringLiteral("Check1_0"));
    m_audio = new QCheckBox(tr("Include audio"), this);
    m_audio->setObjectName(QStringLiteral("Check1_1"));

    m_export = new QPushButton(tr("&Export"), this);
    m_export->setObjectName(QStringLiteral("Command1_0"));
    m_export->setDefault(true);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *grid = new QGridLayout;
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_start);
    dates->addWidget(to);
    dates->addWidget(m_end);
    grid->addWidget(datesCaption, 0, 0);
    grid->addLayout(dates, 0, 1, 1, 2);
    grid->addWidget(dirCaption, 1, 0);
    grid->addWidget(m_directory, 1, 1);
    grid->addWidget(m_change, 1, 2);
    grid->addWidget(nameCaption, 2, 0);
    grid->addWidget(m_name, 2, 1, 1, 2);
    grid->addWidget(exclusionCaption, 4, 0);
    grid->addWidget(m_exclusions, 4, 1, 1, 2);
    grid->addWidget(m_schedules, 5, 1, 1, 2);
    grid->addWidget(m_audio, 6, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    m_profileCaptions = {dirCaption, nameCaption};
    if (m_mode == Mode::Html)
        buildHtmlControls(grid, 3);

    // Values kept in the profile of a calendar other than the default one.
    if (!IsDefaultCalendarName(sessionState().activeCalendarName)) {
        for (QWidget *caption : std::as_const(m_profileCaptions))
            MarkAsProfileValue(caption);
    }

    setHelpLine(m_start, tr("Export ") + tr("start") + tr(" date"));
    setHelpLine(m_end, tr("Export ") + tr("end") + tr(" date"));
    setHelpLine(datesCaption, tr("Selects the range of dates to export."));
    setHelpLine(m_directory, texts.dirHelp);
    setHelpLine(dirCaption, texts.dirHelp);
    setHelpLine(m_name, texts.nameHelp);
    setHelpLine(nameCaption, texts.nameHelp);
    setHelpLine(m_schedules, m_schedules->text() + tr(" in data being exported."));
    setHelpLine(m_audio, m_audio->text() + tr(" in data being exported."));
    setHelpLine(m_export, tr("Begin export."));
    setHelpLine(m_cancel, tr("Cancel export"));
    const QString exclusionHelp = tr("Excludes notes with the selected status label from your "
                                     "export");
    setHelpLine(exclusionCaption, exclusionHelp);
    setHelpLine(m_exclusions, exclusionHelp);
    setHelpLine(m_change, tr("Select export directory"));

    // The iCalendar file holds every note and slot of the range: nothing to choose.
    if (m_mode == Mode::ICalendar) {
        for (QWidget *w : std::initializer_list<QWidget *>{exclusionCaption, m_exclusions,
                                                          m_schedules, m_audio})
            w->hide();
    }

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        nameSetting() = text;
    });
    connect(m_exclusions, &QComboBox::activated, this,
            [](int index) { AppSettings().htmXStatL = qint16(index); });
    connect(m_schedules, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().htmISched = on; });
    connect(m_audio, &QCheckBox::clicked, this, [](bool on) { AppSettings().htmIAudio = on; });
    connect(m_change, &QPushButton::clicked, this, &ExportDialog::changeDirectory);
    connect(m_export, &QPushButton::clicked, this, &ExportDialog::startExport);
    connect(m_cancel, &QPushButton::clicked, this, &ExportDialog::reject);
}

// The controls only the HTML mode shows: the page title (in grid row `row`,
// between the file name and the exclusion list) and, below the include
// boxes, holidays, pop-up windows, the note length and the upload.
void ExportDialog::buildHtmlControls(QGridLayout *grid, int row)
{
    const Settings &s = AppSettings();
    auto *titleCaption = new QLabel(tr("Html titles"), this);
    titleCaption->setObjectName(QStringLiteral("lblTitle"));
    m_title = new QLineEdit(s.htmDocTitle, this);
    m_title->setObjectName(QStringLiteral("Text1_1"));
    grid->addWidget(titleCaption, row, 0);
    grid->addWidget(m_title, row, 1, 1, 2);

    m_holidays = new QCheckBox(tr("Include holidays"), this);
    m_holidays->setObjectName(QStringLiteral("Check1_2"));
    m_holidays->setChecked(s.htmIHoliday);
    m_popups = new QCheckBox(tr("Use Javascript windows"), this);
    m_popups->setObjectName(QStringLiteral("ckJSWind"));
    m_popups->setChecked(s.htmIJavascript);

    auto *showCaption = new QLabel(tr("Show  "), this);
    showCaption->setObjectName(QStringLiteral("lblShow"));
    m_noteChars = new QLineEdit(QString::number(s.htmNoteChars), this);
    m_noteChars->setObjectName(QStringLiteral("txtNChars"));
    m_noteChars->setMaximumWidth(60);
    auto *charsCaption = new QLabel(tr(" characters of notes"), this);
    charsCaption->setObjectName(QStringLiteral("lblChars"));
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(showCaption);
    noteRow->addWidget(m_noteChars);
    noteRow->addWidget(charsCaption);
    noteRow->addStretch();

    m_autoUpload = new QCheckBox(tr("Automatic Upload"), this);
    m_autoUpload->setObjectName(QStringLiteral("ckUpload"));
    m_autoUpload->setChecked(s.AutoUpload == kTrue);
    m_uploadOptions = new QPushButton(tr("Upload Settings"), this);
    m_uploadOptions->setObjectName(QStringLiteral("cmdUOpt"));
    m_uploadOptions->setEnabled(m_autoUpload->isChecked());
    auto *uploadRow = new QHBoxLayout;
    uploadRow->addWidget(m_autoUpload);
    uploadRow->addWidget(m_uploadOptions);
    uploadRow->addStretch();

    grid->addWidget(m_holidays, 7, 1, 1, 2);
    grid->addWidget(m_popups, 8, 1, 1, 2);
    grid->addLayout(noteRow, 9, 1, 1, 2);
    grid->addLayout(uploadRow, 10, 1, 1, 2);

    m_profileCaptions << titleCaption << m_autoUpload;

    const QString titleHelp = tr("Title shown on every page of your html calendar.");
    setHelpLine(titleCaption, titleHelp);
    setHelpLine(m_title, titleHelp);
    setHelpLine(m_holidays, m_holidays->text() + tr(" in data being exported."));
    setHelpLine(m_popups, tr("Opens schedules and notes in small windows of their own "
                             "(JavaScript)."));
    const QString charsHelp = tr("A single note longer than this is cut in the day and gets a "
                                 "page of its own.  0 shows every note whole.");
    for (QWidget *w : {static_cast<QWidget *>(showCaption), static_cast<QWidget *>(m_noteChars),
                       static_cast<QWidget *>(charsCaption)})
        setHelpLine(w, charsHelp);
    setHelpLine(m_autoUpload, tr("Uploads the html calendar to your web site by FTP after the "
                                 "export."));
    setHelpLine(m_uploadOptions, tr("Change the server, directory, user name and password of "
                                    "the upload."));

    connect(m_title, &QLineEdit::textChanged, this,
            [](const QString &text) { AppSettings().htmDocTitle = text; });
    connect(m_holidays, &QCheckBox::clicked, this, [](bool on) { AppSettings().htmIHoliday = on; });
    connect(m_popups, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().htmIJavascript = on; });
    // Only a number is taken; anything else leaves the setting as it was.
    connect(m_noteChars, &QLineEdit::textChanged, this, [](const QString &text) {
        bool numeric = false;
        const int chars = text.trimmed().toInt(&numeric);
        if (numeric && chars >= -32768 && chars <= 32767)
            AppSettings().htmNoteChars = qint16(chars);
    });
    connect(m_autoUpload, &QCheckBox::clicked, this, [this](bool on) {
        AppSettings().AutoUpload = on ? kTrue : QStringLiteral("False");
        m_uploadOptions->setEnabled(on);
    });
    connect(m_uploadOptions, &QPushButton::clicked, this, [this] {
        UploadOptionsDialog options(this);
        options.exec();
    });

    // Every control's context help is the web export's page.
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(HelpTopic::WebExport); });

    // The growing row of dots of the export must not widen the window.
    if (auto *status = m_progress->findChild<QLabel *>(QStringLiteral("lblOperationStatus")))
        status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ExportDialog::setHelpLine(QWidget *widget, const QString &text)
{
    widget->setProperty(kHelpLine, text);
    widget->installEventFilter(this);
}

void ExportDialog::presetValues(const QDate &selected)
{
    const Settings &s = AppSettings();
    if (directorySetting().isEmpty())
        directorySetting() = DefaultExportDirectory();
    // The web calendar presets the whole selected month.
    m_start->setText(FormatExchangeDate(
        m_mode == Mode::Html ? QDate(selected.year(), selected.month(), 1) : selected));
    m_end->setText(FormatExchangeDate(QDate(selected.year(), selected.month(),
                                            selected.daysInMonth())));
    m_directory->setText(QDir::toNativeSeparators(directorySetting()));
    m_name->setText(nameSetting());
    m_exclusions->addItem(tr("No exclusions"));
    for (const QString &label : s.StatLab)
        m_exclusions->addItem(label);
    m_exclusions->setCurrentIndex(qBound(0, int(s.htmXStatL), 5));
    m_schedules->setChecked(s.htmISched);
    m_audio->setChecked(s.htmIAudio);
}

void ExportDialog::changeDirectory()
{
    const QString current = directorySetting();
    for (;;) {
        QString chosen = BrowseForFolder(this, current);
        if (chosen.isEmpty())
            return;
        if (IsSystemDirectory(chosen)) {
            ShowMessage(tr("Sorry, I can't export to your Windows or System directories"));
            continue;
        }
        if (IsCalendarDirectory(chosen, m_store->dataDir())) {
            ShowMessage(CalendarDirectoryRefusal(m_mode));
            continue;
        }
        chosen = WithTrailingSlash(chosen);
        if (chosen == current || IsSameDirectory(chosen, current))
            return;
        directorySetting() = chosen;
        m_directory->setText(QDir::toNativeSeparators(chosen));
        return;
    }
}

bool ExportDialog::checkDate(QLineEdit *box, QDate *date)
{
    const QString text = box->text().trimmed();
    QString message;
    QString title;
    if (text.isEmpty()) {
        message = tr("Invalid Date.");
    } else {
        *date = ParseExchangeDate(text);
        if (!date->isValid()) {
            message = tr("Invalid Date.  ") + DateRangeText();
        } else if (date->year() < FirstDataYear || date->year() > LastDataYear) {
            message = tr("Sorry, but my memory isn't that long and I'm confused by that date!  ") +
                      DateRangeText() + tr("  I think I can handle that.");
            title = tr("Error! Temporal Disfunction!");
        }
    }
    if (message.isEmpty())
        return true;
    ShowMessage(message, title);
    box->setFocus();
    return false;
}

bool ExportDialog::checkInput(QDate *start, QDate *end)
{
    if (!checkDate(m_start, start) || !checkDate(m_end, end))
        return false;
    if (*end <= *start) {
        ShowMessage(tr("Please enter a") + tr(" \"to\" date later than ") + m_start->text());
        m_end->setFocus();
        return false;
    }
    if (m_mode == Mode::Html && AppSettings().htmDocTitle.isEmpty()) {
        ShowMessage(tr("You must have a title for the page"));
        m_title->setFocus();
        return false;
    }
    // Also in HTML mode: without a name the one-month page would be ".htm".
    if (nameSetting().isEmpty()) {
        ShowMessage(tr("You must have a title for the file"));
        m_name->setFocus();
        return false;
    }
    if (IsCalendarDirectory(directorySetting(), m_store->dataDir())) {
        ShowMessage(CalendarDirectoryRefusal(m_mode));
        m_change->setFocus();
        return false;
    }
    return true;
}

void ExportDialog::startExport()
{
    if (m_runner->isRunning())
        return;
    QDate start;
    QDate end;
    if (!checkInput(&start, &end))
        return;
    // The worker reads the files: what the calendar holds in memory goes there first.
    FileError error;
    if (!m_store->saveNotesYear(&error) || !m_store->saveScheduleMonth(&error)) {
        ShowMessage(tr("The calendar's data could not be saved, so nothing was exported.\n%1")
                        .arg(QDir::toNativeSeparators(error.path) + QStringLiteral(": ") +
                             error.reason));
        return;
    }
    switch (m_mode) {
    case Mode::DataFile:
        startDataFileExport(start, end);
        break;
    case Mode::ICalendar:
        startICalendarExport(start, end);
        break;
    case Mode::Html:
        startHtmlExport(start, end);
        break;
    }
}

void ExportDialog::startDataFileExport(const QDate &start, const QDate &end)
{
    const Settings &s = AppSettings();
    TldExportRequest request;
    request.dataDir = m_store->dataDir();
    request.filePath = QDir(directorySetting()).filePath(nameSetting() + QStringLiteral(".tld"));
    request.start = start;
    request.end = end;
    request.schedules = s.htmISched;
    request.audio = s.htmIAudio;
    request.excludedLabel = s.htmXStatL;
    request.calendarDirectories = KnownCalendarDirectories();

    auto outcome = std::make_shared<ExportOutcome>();
    OperationRunner *runner = m_runner;
    setRunning(true);
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, outcome] { exportFinished(outcome->result); }, Qt::SingleShotConnection);
    m_runner->start([request, outcome, runner](const OperationControl &control) {
        TldQuestionBoxes questions(runner, control);
        outcome->result = ExportTLD(request, questions, control);
        return outcome->result.succeeded();
    });
}

void ExportDialog::startHtmlExport(const QDate &start, const QDate &end)
{
    directorySetting() = WithTrailingSlash(directorySetting());
    const SessionState &app = sessionState();
    // The worker gets copies of everything it reads; colours stored as
    // references to the desktop's colours are resolved here, on the GUI thread.
    HtmlExportJob job;
    job.start = start;
    job.end = end;
    job.dataDir = m_store->dataDir();
    job.exportDir = directorySetting();
    job.imagesDir = app.appDir;
    job.settings = AppSettings();
    job.holidays = CurrentHolidayRules();
    job.weekdayNames = app.weekdayNames.size() == 7 ? app.weekdayNames : BuildWeekdayNames();
    job.versionText = app.versionText.isEmpty() ? VersionText() : app.versionText;
    job.now = Clock::instance()->now();
    job.resolveColour = PaletteColourResolver();

    m_web = WebCalendarOutcome();
    auto outcome = std::make_shared<HtmlExportResult>();
    setRunning(true);
    SetStatusText(tr("Exporting Calendar to HTML") + QStringLiteral("..."));
    connect(m_runner, &OperationRunner::progressed, this,
            [](const OperationProgress &p) { SetStatusText(p.status); });
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, outcome](bool, bool cancelled) {
            disconnect(m_runner, &OperationRunner::progressed, this, nullptr);
            htmlExportFinished(*outcome, cancelled);
        },
        Qt::SingleShotConnection);
    m_runner->start([job, outcome](const OperationControl &control) {
        *outcome = ExportHtmlCalendar(job, control);
        return outcome->succeeded;
    });
}

void ExportDialog::htmlExportFinished(const HtmlExportResult &result, bool cancelled)
{
    setRunning(false);
    SetStatusText(QString());
    if (result.succeeded) {
        m_web.lastPageName = result.lastPageName;
        m_web.lastPagePath = result.lastPagePath;
        if (AppSettings().AutoUpload == kTrue)
            uploadAfterExport();
        QDialog::accept();
        return;
    }
    if (m_closeAfterRun) {
        QDialog::reject();
        return;
    }
    if (cancelled) {
        // Every page written so far is whole; the month pages after them are missing.
        m_progress->setStatusText(tr("The web calendar export was cancelled.  The pages written "
                                     "so far stay in %1.")
                                      .arg(QDir::toNativeSeparators(directorySetting())));
        return;
    }
    const QString message = tr("The web calendar could not be written.  ") + result.error.text();
    m_progress->setStatusText(message);
    ShowMessage(message, tr("Export to HTML"), PromptIcon::Critical);
}

// Shows the upload window (frmULStat) modally over the export window; it
// uploads the export directory and closes itself when done.
void ExportDialog::uploadAfterExport()
{
    m_uploading = true;
    SetStatusText(QString());
    UploadProgressWindow upload(directorySetting(), m_calendar ? m_calendar : this);
    upload.exec();
    m_uploading = false;
    m_web.uploadRan = true;
    m_web.upload = upload.result();
    // A window closed from outside before its upload ended.
    if (!m_web.upload.succeeded && m_web.upload.text.isEmpty())
        m_web.upload.text = QStringLiteral("User aborted upload");
}

void ExportDialog::exportFinished(const TldExportResult &result)
{
    setRunning(false);
    using Outcome = TldExportResult::Outcome;
    const QString message = result.message();
    m_progress->setStatusText(result.outcome == Outcome::Declined ? QString() : message);
    if (result.outcome == Outcome::Exported) {
        SetStatusText(message);
        if (!result.failedFiles.isEmpty())
            ShowMessage(message, tr("Export TLD File"), PromptIcon::Warning);
        QDialog::accept();
        return;
    }
    if (m_closeAfterRun) {
        QDialog::reject();
        return;
    }
    if (result.outcome == Outcome::Declined) {
        m_name->setFocus();
    } else if (result.outcome == Outcome::Failed) {
        ShowMessage(message, tr("Export TLD File"), PromptIcon::Critical);
    }
}

// The iCalendar export's result on its way from the worker.
struct IcsExportOutcome
{
    IcsExportResult result;
    bool declined = false;
};

void ExportDialog::startICalendarExport(const QDate &start, const QDate &end)
{
    const QString dataDir = m_store->dataDir();
    const QString path = QDir(directorySetting()).filePath(nameSetting() + QStringLiteral(".ics"));
    const Settings settings = AppSettings();
    auto outcome = std::make_shared<IcsExportOutcome>();
    OperationRunner *runner = m_runner;
    setRunning(true);
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, outcome, path] { iCalendarExportFinished(outcome->result, path, outcome->declined); },
        Qt::SingleShotConnection);
    m_runner->start([dataDir, path, start, end, settings, outcome, runner](const OperationControl &control) {
        if (QFileInfo::exists(path)) {
            TldQuestionBoxes questions(runner, control);
            if (!questions.confirmOverwrite(path)) {
                outcome->declined = true;
                return false;
            }
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        outcome->result = ExportIcs(dataDir, start, end, path, settings, control);
        return outcome->result.succeeded;
    });
}

void ExportDialog::iCalendarExportFinished(const IcsExportResult &result, const QString &path,
                                           bool declined)
{
    setRunning(false);
    const QString shownPath = QDir::toNativeSeparators(path);
    if (result.succeeded) {
        const QString message = tr("%n event(s) exported to %1", nullptr, result.events).arg(shownPath);
        m_progress->setStatusText(message);
        SetStatusText(message);
        QDialog::accept();
        return;
    }
    if (m_closeAfterRun) {
        QDialog::reject();
        return;
    }
    if (declined) {
        m_progress->setStatusText(QString());
        m_name->setFocus();
        return;
    }
    const QString message = tr("The iCalendar file %1 was not written.\n%2").arg(shownPath, result.error.text());
    m_progress->setStatusText(tr("Export failed"));
    ShowMessage(message, tr("Export iCalendar File"), PromptIcon::Critical);
}

void ExportDialog::setRunning(bool running)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_start, m_end, m_name, m_change, m_exclusions, m_schedules, m_audio, m_export,
             m_title, m_holidays, m_popups, m_noteChars, m_autoUpload}) {
        if (w)
            w->setEnabled(!running);
    }
    if (m_uploadOptions)
        m_uploadOptions->setEnabled(!running && m_autoUpload->isChecked());
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

bool ExportDialog::isExporting() const
{
    return m_runner->isRunning();
}

void ExportDialog::reject()
{
    if (m_runner->isRunning()) {
        m_closeAfterRun = true;
        m_runner->cancel();
        return;
    }
    QDialog::reject();
}

void ExportDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

bool ExportDialog::eventFilter(QObject *watched, QEvent *e)
{
    // No help lines while the upload after an HTML export runs.
    if ((e->type() == QEvent::Enter || e->type() == QEvent::FocusIn) && !m_uploading) {
        const QVariant help = watched->property(kHelpLine);
        if (help.isValid())
            SetStatusText(help.toString());
    }
    return QDialog::eventFilter(watched, e);
}

void ExportDialog::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_uploading && !m_runner->isRunning())
        SetStatusText(QString());
    QDialog::mouseMoveEvent(e);
}

QString WebCalendarFinishedText(const WebCalendarOutcome &outcome)
{
    const QString view =
        QStringLiteral("\n\n") +
        ExportDialog::tr("Do you want to view the html calendar (local copy) now?");
    if (!outcome.uploadRan)
        return ExportDialog::tr("You should create a link to \"") + outcome.lastPageName +
               ExportDialog::tr("\" on your home page and upload the calendar files to your web "
                                "site.   Do you want to view the html calendar now?");
    if (outcome.upload.succeeded)
        return ExportDialog::tr("Uploaded calendar to ") + AppSettings().INSftpAddr +
               (outcome.upload.remark.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.upload.remark) +
               view;
    return outcome.upload.text +
           ExportDialog::tr(".  You'll need to check your upload settings and try again, or "
                            "upload the files manually.") +
           view;
}

bool OfferToViewWebCalendar(const WebCalendarOutcome &outcome)
{
    // A failed upload is shown as a failure, not in the box of a finished run.
    const bool failed = outcome.uploadRan && !outcome.upload.succeeded;
    const bool view = failed ? AskSystemYesNo(WebCalendarFinishedText(outcome),
                                              ExportDialog::tr("Web calendar not uploaded"), true,
                                              PromptIcon::Warning)
                             : AskYesNo(ExportDialog::tr("Web calendar finished"),
                                        WebCalendarFinishedText(outcome), false);
    if (!view)
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(outcome.lastPagePath));
}

} // namespace tellaro
