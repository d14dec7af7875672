/*
 * Supplies what the export window needs for the web calendar: its texts, its own controls, the
 * input check and the run. The controls write each change straight into AppSettings(), and start()
 * copies those settings into a job for the worker. The worker leaves its result in a shared object
 * that finished() reads once the run is over. finished() then closes the window, after the
 * optional upload, or leaves it open with a message. webOutcome() is emptied before a run and
 * holds the last page and the upload's result afterwards.
 */
#include "ui/dialogs/htmlexportformat.h"

#include "core/calendar/holidays.h"
#include "core/operations/htmlexport.h"
#include "core/platform/clock.h"
#include "core/platform/textpaths.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/helppages.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/exportdialog.h"
#include "ui/dialogs/uploadoptionsdialog.h"
#include "ui/dialogs/uploadprogresswindow.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/statushelp.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <memory>

namespace tellaro {

namespace {

// The automatic upload setting is kept as text and compared exactly, so only this spelling counts
// as on. The tick box writes either this or "False".
const QString kTrue = QStringLiteral("True");

} // namespace

QString HtmlExportFormat::caption() const
{
    return tr("HTML");
}

QString HtmlExportFormat::nameHelp() const
{
    return tr("Name for your ") + tr("html ") + tr("export file.");
}

QString HtmlExportFormat::directoryHelp() const
{
    return tr("Directory to create html files in.  Existing files of the same names (i.e. "
              "Tl111997.htm) will be overwritten! ");
}

// Hands out the setting itself, not a copy: start() assigns through this reference, and the job
// and the upload window read the same value afterwards.
QString &HtmlExportFormat::directorySetting() const
{
    return AppSettings().exchange.webDir;
}

QString &HtmlExportFormat::nameSetting() const
{
    return AppSettings().exchange.webFileStem;
}

QString HtmlExportFormat::calendarDirectoryRefusal() const
{
    return tr("Sorry, I cannot use my own data directory as an export directory.") +
           QLatin1Char('\n') + tr("Please select a different directory to export html files to.");
}

// A selection of 17 May gives 1 May. Only the start is decided here.
QDate HtmlExportFormat::presetStart(const QDate &selected) const
{
    // The web calendar presets the whole selected month.
    return QDate(selected.year(), selected.month(), 1);
}

// Uses titleRow for the title and four rows from freeRow on, so the caller must keep those free.
// The controls get their values from the settings before any signal is connected, so filling them
// in writes nothing back.
void HtmlExportFormat::addControls(QGridLayout *grid, int titleRow, int freeRow)
{
    QWidget *parent = window();
    const Settings &s = AppSettings();
    auto *titleCaption = new QLabel(tr("Html titles"), parent);
    titleCaption->setObjectName(QStringLiteral("lblTitle"));
    m_title = new QLineEdit(s.exchange.webTitle, parent);
    m_title->setObjectName(QStringLiteral("Text1_1"));
    grid->addWidget(titleCaption, titleRow, 0);
    grid->addWidget(m_title, titleRow, 1, 1, 2);

    m_holidays = new QCheckBox(tr("Include holidays"), parent);
    m_holidays->setObjectName(QStringLiteral("Check1_2"));
    m_holidays->setChecked(s.exchange.includeHolidays);
    m_popups = new QCheckBox(tr("Use Javascript windows"), parent);
    m_popups->setObjectName(QStringLiteral("ckJSWind"));
    m_popups->setChecked(s.exchange.scriptPopups);

    auto *showCaption = new QLabel(tr("Show  "), parent);
    showCaption->setObjectName(QStringLiteral("lblShow"));
    m_noteChars = new QLineEdit(QString::number(s.exchange.noteCharsPerDay), parent);
    m_noteChars->setObjectName(QStringLiteral("txtNChars"));
    m_noteChars->setMaximumWidth(60);
    auto *charsCaption = new QLabel(tr(" characters of notes"), parent);
    charsCaption->setObjectName(QStringLiteral("lblChars"));
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(showCaption);
    noteRow->addWidget(m_noteChars);
    noteRow->addWidget(charsCaption);
    noteRow->addStretch();

    m_autoUpload = new QCheckBox(tr("Automatic Upload"), parent);
    m_autoUpload->setObjectName(QStringLiteral("ckUpload"));
    m_autoUpload->setChecked(s.exchange.autoUpload == kTrue);
    m_uploadOptions = new QPushButton(tr("Upload Settings"), parent);
    m_uploadOptions->setObjectName(QStringLiteral("cmdUOpt"));
    // The button can be pressed only while the box is ticked. The click handler below and
    // setRunning() keep to the same rule.
    m_uploadOptions->setEnabled(m_autoUpload->isChecked());
    auto *uploadRow = new QHBoxLayout;
    uploadRow->addWidget(m_autoUpload);
    uploadRow->addWidget(m_uploadOptions);
    uploadRow->addStretch();

    grid->addWidget(m_holidays, freeRow, 1, 1, 2);
    grid->addWidget(m_popups, freeRow + 1, 1, 1, 2);
    grid->addLayout(noteRow, freeRow + 2, 1, 1, 2);
    grid->addLayout(uploadRow, freeRow + 3, 1, 1, 2);

    addProfileCaption(titleCaption);
    addProfileCaption(m_autoUpload);

    const QString titleHelp = tr("Title shown on every page of your html calendar.");
    SetStatusHelp(titleCaption, titleHelp);
    SetStatusHelp(m_title, titleHelp);
    SetStatusHelp(m_holidays, m_holidays->text() + tr(" in data being exported."));
    SetStatusHelp(m_popups, tr("Opens schedules and notes in small windows of their own "
                               "(JavaScript)."));
    const QString charsHelp = tr("A single note longer than this is cut in the day and gets a "
                                 "page of its own.  0 shows every note whole.");
    for (QWidget *w : {static_cast<QWidget *>(showCaption), static_cast<QWidget *>(m_noteChars),
                       static_cast<QWidget *>(charsCaption)})
        SetStatusHelp(w, charsHelp);
    SetStatusHelp(m_autoUpload, tr("Uploads the html calendar to your web site by FTP after the "
                                   "export."));
    SetStatusHelp(m_uploadOptions, tr("Change the server, directory, user name and password of "
                                      "the upload."));

    connect(m_title, &QLineEdit::textChanged, this,
            [](const QString &text) { AppSettings().exchange.webTitle = text; });
    connect(m_holidays, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().exchange.includeHolidays = on; });
    connect(m_popups, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().exchange.scriptPopups = on; });
    // Only a number is taken; anything else leaves the setting as it was.
    connect(m_noteChars, &QLineEdit::textChanged, this, [](const QString &text) {
        bool numeric = false;
        const int chars = text.trimmed().toInt(&numeric);
        // The bounds are those of qint16. Without them 40000 would be stored as -25536; with them
        // it is ignored and the last accepted number stays.
        if (numeric && chars >= -32768 && chars <= 32767)
            AppSettings().exchange.noteCharsPerDay = qint16(chars);
    });
    connect(m_autoUpload, &QCheckBox::clicked, this, [this](bool on) {
        AppSettings().exchange.autoUpload = on ? kTrue : QStringLiteral("False");
        m_uploadOptions->setEnabled(on);
    });
    connect(m_uploadOptions, &QPushButton::clicked, this, [this] {
        UploadOptionsDialog options(window());
        options.exec();
    });

    // Every control's context help is the web export's page.
    auto *help = new QShortcut(QKeySequence::HelpContents, parent);
    // With the window as its context the key works whichever control of that window has the focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(HelpTopic::WebExport); });

    // The growing row of dots of the export must not widen the window.
    if (auto *status = progress()->findChild<QLabel *>(QStringLiteral("lblOperationStatus")))
        status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Looks at the setting instead of the box; the two agree because every change of the text is
// stored at once. On refusal the focus goes to the title so the user can type it straight away.
bool HtmlExportFormat::checkInput()
{
    if (!AppSettings().exchange.webTitle.isEmpty())
        return true;
    ShowMessage(tr("You must have a title for the page"));
    m_title->setFocus();
    return false;
}

void HtmlExportFormat::setRunning(bool running)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_title, m_holidays, m_popups, m_noteChars, m_autoUpload})
        w->setEnabled(!running);
    // After a run the button must not simply come back on: it stays off when automatic upload is
    // not ticked.
    m_uploadOptions->setEnabled(!running && m_autoUpload->isChecked());
}

bool HtmlExportFormat::start(const QDate &start, const QDate &end)
{
    // The slash is written back into the setting, so the job, the message after a cancel and the
    // upload window all use one form of the directory.
    directorySetting() = WithTrailingSlash(directorySetting());
    const SessionState &app = sessionState();
    // The worker gets copies of everything it reads; colours stored as
    // references to the desktop's colours are resolved here, on the GUI thread.
    HtmlExportJob job;
    job.start = start;
    job.end = end;
    job.dataDir = store()->dataDir();
    job.exportDir = directorySetting();
    job.imagesDir = app.appDir;
    job.settings = AppSettings();
    job.holidays = CurrentHolidayRules();
    // Anything but a full week of seven names is replaced by a freshly built list, so the job does
    // not depend on the session having filled them in.
    job.weekdayNames = app.weekdayNames.size() == 7 ? app.weekdayNames : BuildWeekdayNames();
    job.versionText = app.versionText.isEmpty() ? VersionText() : app.versionText;
    // The time is read once here, so the job carries a single moment however long the export
    // takes.
    job.now = Clock::instance()->now();
    job.resolveColour = PaletteColourResolver();

    // Emptied before the run, so a cancelled or failed export cannot leave the page name or upload
    // result of an earlier one behind.
    webOutcome() = WebCalendarOutcome();
    // start() returns long before the result is read. Both lambdas hold this pointer, which keeps
    // the result alive until the last of them is gone.
    auto outcome = std::make_shared<HtmlExportResult>();
    // The job is captured by value. The runner is told only whether the export succeeded; the
    // error and the last page travel in outcome.
    const bool started = saveThenRun([job, outcome](const OperationControl &control) {
        *outcome = ExportHtmlCalendar(job, control);
        return outcome->succeeded();
    });
    if (!started)
        return false;
    SetStatusText(tr("Exporting Calendar to HTML") + QStringLiteral("..."));
    connect(runner(), &OperationRunner::progressed, this,
            [](const OperationProgress &p) { SetStatusText(p.status); });
    connect(
        runner(), &OperationRunner::finished, this,
        [this, outcome](bool, bool cancelled) {
            // The finished connection removes itself after one call, but this one would stay. If
            // the same runner served a second export, each step would then set the status text
            // twice.
            disconnect(runner(), &OperationRunner::progressed, this, nullptr);
            finished(*outcome, cancelled);
        },
        Qt::SingleShotConnection);
    return true;
}

// Success is tested first, so a result that succeeded closes the window even if cancelled is set.
// Next comes closedAfterRun(), which ends the matter without a message, and only then are a cancel
// and an error told apart.
void HtmlExportFormat::finished(const HtmlExportResult &result, bool cancelled)
{
    runEnded();
    SetStatusText(QString());
    if (result.succeeded()) {
        webOutcome().lastPageName = result.lastPageName;
        webOutcome().lastPagePath = result.lastPagePath;
        // The upload window is modal, so accept() below waits until it has closed. A failed upload
        // does not keep the export window open; how it went is left in webOutcome().
        if (AppSettings().exchange.autoUpload == kTrue)
            uploadAfterExport();
        accept();
        return;
    }
    if (closedAfterRun())
        return;
    if (cancelled) {
        // Every page written so far is whole; the month pages after them are missing.
        progress()->setStatusText(tr("The web calendar export was cancelled.  The pages written "
                                     "so far stay in %1.")
                                      .arg(QDir::toNativeSeparators(directorySetting())));
        return;
    }
    const QString message = tr("The web calendar could not be written.  ") + result.error.text();
    progress()->setStatusText(message);
    ShowMessage(message, tr("Export to HTML"), PromptIcon::Critical);
}

// Shows the upload window (frmULStat) modally over the export window; it
// uploads the export directory and closes itself when done.
void HtmlExportFormat::uploadAfterExport()
{
    // exec() runs its own event loop, so other code can call isUploading() before it returns. The
    // flag covers exactly that time.
    m_uploading = true;
    SetStatusText(QString());
    UploadProgressWindow upload(directorySetting(), calendarWindow() ? calendarWindow() : window());
    upload.exec();
    m_uploading = false;
    WebCalendarOutcome &web = webOutcome();
    // Records that an upload was tried, not that it worked; success and text are in the result
    // stored next.
    web.uploadRan = true;
    web.upload = upload.result();
    // A window closed from outside before its upload ended.
    if (!web.upload.succeeded && web.upload.text.isEmpty())
        web.upload.text = QStringLiteral("User aborted upload");
}

} // namespace tellaro
