/*
 * Runs the window that sets up and starts a calendar export, and asks afterwards about viewing a
 * finished web calendar. An ExportFormat, picked once from the mode, supplies the captions,
 * settings and extra controls and does the run; the window owns the shared controls and the input
 * checks. Controls write to the settings as the user changes them, and the later checks read the
 * name and directory back from there. Export goes from startExport through checkInput to the
 * format's start, while cancelling goes through reject, which holds the window open as long as the
 * runner is busy.
 */
#include "ui/dialogs/exportdialog.h"
#include "core/platform/textpaths.h"
#include "core/store/outputtarget.h"

#include "core/operations/tldformat.h"
#include "core/operations/typeddaterange.h"
#include "core/platform/exportdirectory.h"
#include "core/platform/prompter.h"
#include "core/platform/systemdirs.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/htmlexportformat.h"
#include "ui/dialogs/icsexportformat.h"
#include "ui/dialogs/tldexportformat.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/ownboxes.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statushelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tellaro {

namespace {

// Adds the open calendar's own data directory to the known ones, so it is refused as a target even
// if it is missing from that list. The tellaro:: qualifier picks the function that takes a list;
// the calls further down pass a single directory and so land here.
bool IsCalendarDirectory(const QString &dir, const QString &dataDir)
{
    // Known or not: a directory holding a calendar's files counts too.
    return tellaro::IsCalendarDirectory(dir, KnownCalendarDirectories() << dataDir);
}

// Changes a copy of the caption's palette, so its other colours stay as they were. WindowText is
// the role a label draws its text with.
void MarkAsProfileValue(QWidget *caption)
{
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 192));
    caption->setPalette(pal);
}

// DataFile leaves the switch and reaches the last return, so a mode added without a case of its
// own would also get the TLD format.
std::unique_ptr<ExportFormat> MakeExportFormat(ExportDialog::Mode mode, ExportDialog *window)
{
    switch (mode) {
    case ExportDialog::Mode::Html:
        return std::make_unique<HtmlExportFormat>(window);
    case ExportDialog::Mode::ICalendar:
        return std::make_unique<IcsExportFormat>(window);
    case ExportDialog::Mode::DataFile:
        break;
    }
    return std::make_unique<TldExportFormat>(window);
}

} // namespace

// The order matters: the title and buildControls already ask m_format for texts, and presetValues
// fills widgets that buildControls creates. The format receives the window before those widgets
// exist, so its constructor must not use them.
ExportDialog::ExportDialog(Mode mode, CalendarStore *store, const QDate &selected,
                           QWidget *calendar)
    : QDialog(calendar)
    , m_store(store)
    , m_calendar(calendar)
    , m_runner(new OperationRunner(this))
    , m_progress(new OperationProgressView(this))
{
    m_format = MakeExportFormat(mode, this);
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(tr("Export to ") + m_format->caption());
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildControls();
    presetValues(selected);
    m_progress->follow(m_runner);
    // No help lines while an export or the upload after it runs.
    WatchStatusHelp(this, [this] { return m_runner->isRunning() || m_format->isUploading(); });
}

// Defined here because the header only forward-declares ExportFormat, and unique_ptr needs the
// complete type to delete it. As a member, m_format goes before the base class deletes the child
// widgets.
ExportDialog::~ExportDialog() = default;

void ExportDialog::buildControls()
{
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
    // Pressing Enter in one of the date or name boxes triggers the export.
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

    // Set before addControls and coloured after it, so a caption added to the list in between
    // would be coloured as well.
    m_profileCaptions = {dirCaption, nameCaption};
    // Rows 3 and 7 are where the shared controls leave room: row 3 is skipped between the file
    // name and the exclusions, and row 7 is the first one below the audio box.
    m_format->addControls(grid, 3, 7);

    // Values kept in the profile of a calendar other than the default one.
    if (!IsDefaultCalendarName(sessionState().activeCalendarName)) {
        for (QWidget *caption : std::as_const(m_profileCaptions))
            MarkAsProfileValue(caption);
    }

    const QString dirHelp = m_format->directoryHelp();
    const QString nameHelp = m_format->nameHelp();
    SetStatusHelp(m_start, tr("Export ") + tr("start") + tr(" date"));
    SetStatusHelp(m_end, tr("Export ") + tr("end") + tr(" date"));
    SetStatusHelp(datesCaption, tr("Selects the range of dates to export."));
    SetStatusHelp(m_directory, dirHelp);
    SetStatusHelp(dirCaption, dirHelp);
    SetStatusHelp(m_name, nameHelp);
    SetStatusHelp(nameCaption, nameHelp);
    // Builds the help from the box's own text, giving "Include schedules in data being exported."
    SetStatusHelp(m_schedules, m_schedules->text() + tr(" in data being exported."));
    SetStatusHelp(m_audio, m_audio->text() + tr(" in data being exported."));
    SetStatusHelp(m_export, tr("Begin export."));
    SetStatusHelp(m_cancel, tr("Cancel export"));
    const QString exclusionHelp = tr("Excludes notes with the selected status label from your "
                                     "export");
    SetStatusHelp(exclusionCaption, exclusionHelp);
    SetStatusHelp(m_exclusions, exclusionHelp);
    SetStatusHelp(m_change, tr("Select export directory"));

    // The controls are hidden, not left out, because presetValues and setRunning use their
    // pointers in every mode.
    if (!m_format->hasChoices()) {
        for (QWidget *w : std::initializer_list<QWidget *>{exclusionCaption, m_exclusions,
                                                          m_schedules, m_audio})
            w->hide();
    }

    // textChanged also fires for setText, so the preset name is written back to the setting it
    // came from, which changes nothing. Typing is stored at once, and closing the window with
    // Cancel does not undo it.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_format->nameSetting() = text;
    });
    // activated, like clicked below, reports user actions and not changes made by code, so filling
    // in the presets does not write these settings.
    connect(m_exclusions, &QComboBox::activated, this,
            [](int index) { AppSettings().exchange.excludedLabel = qint16(index); });
    connect(m_schedules, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().exchange.includeSchedules = on; });
    connect(m_audio, &QCheckBox::clicked, this,
            [](bool on) { AppSettings().exchange.includeAudio = on; });
    connect(m_change, &QPushButton::clicked, this, &ExportDialog::changeDirectory);
    connect(m_export, &QPushButton::clicked, this, &ExportDialog::startExport);
    connect(m_cancel, &QPushButton::clicked, this, &ExportDialog::reject);
}

void ExportDialog::presetValues(const QDate &selected)
{
    const Settings &s = AppSettings();
    // A reference, so when no directory is set yet the default one is stored in the settings as
    // soon as the window opens, even if nothing is exported.
    QString &directory = m_format->directorySetting();
    if (directory.isEmpty())
        directory = DefaultExportDirectory();
    m_start->setText(FormatExchangeDate(m_format->presetStart(selected)));
    // The range ends on the last day of the selected month: 10 February 2024 gives 29 February
    // 2024. The start is left to the format.
    m_end->setText(FormatExchangeDate(QDate(selected.year(), selected.month(),
                                            selected.daysInMonth())));
    m_directory->setText(QDir::toNativeSeparators(directory));
    m_name->setText(m_format->nameSetting());
    m_exclusions->addItem(tr("No exclusions"));
    for (const QString &label : s.statusLabelNames())
        m_exclusions->addItem(label);
    // Entry 0 is "No exclusions", so the status labels count from 1 and a stored 3 selects the
    // third label. A stored value outside 0 to 5 is pulled to the nearer end, 9 to 5 for instance,
    // but the setting itself keeps its value until the user picks an entry.
    m_exclusions->setCurrentIndex(qBound(0, int(s.exchange.excludedLabel), 5));
    m_schedules->setChecked(s.exchange.includeSchedules);
    m_audio->setChecked(s.exchange.includeAudio);
}

void ExportDialog::changeDirectory()
{
    const QString current = m_format->directorySetting();
    // A refused directory brings the chooser up again, starting from the current directory. The
    // loop ends when the user cancels, picks the directory already set, or picks an acceptable
    // one.
    for (;;) {
        QString chosen = BrowseForFolder(this, current);
        if (chosen.isEmpty())
            return;
        if (IsSystemDirectory(chosen)) {
            ShowMessage(tr("Sorry, I can't export to your Windows or System directories"));
            continue;
        }
        if (IsCalendarDirectory(chosen, m_store->dataDir())) {
            ShowMessage(m_format->calendarDirectoryRefusal());
            continue;
        }
        // The slash is added before comparing and saving, so a directory stored from here ends in
        // one.
        chosen = WithTrailingSlash(chosen);
        // The second test catches the same directory spelled differently; the setting then keeps
        // its present spelling.
        if (chosen == current || IsSameDirectory(chosen, current))
            return;
        m_format->directorySetting() = chosen;
        m_directory->setText(QDir::toNativeSeparators(chosen));
        return;
    }
}

// Stops at the first problem, so the user sees one message at a time. The dates are handed out
// before the format, name and directory are checked, so the caller may use them only when the
// result is true.
bool ExportDialog::checkInput(QDate *start, QDate *end)
{
    using Problem = TypedDateRange::Problem;
    const TypedDateRange range =
        CheckTypedDateRange(m_start->text(), m_end->text(), TypedDateRange::End::AfterStart);
    if (!range.ok()) {
        const QString dates = tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
        switch (range.problem) {
        case Problem::Empty:
            ShowMessage(tr("Invalid Date."));
            break;
        case Problem::NotADate:
            ShowMessage(tr("Invalid Date.  ") + dates);
            break;
        case Problem::OutOfRange:
            ShowMessage(tr("Sorry, but my memory isn't that long and I'm confused by that date!  ") +
                            dates + tr("  I think I can handle that."),
                        tr("Error! Temporal Disfunction!"));
            break;
        default:
            ShowMessage(tr("Please enter a") + tr(" \"to\" date later than ") + m_start->text());
            break;
        }
        (range.box == TypedDateRange::Box::Start ? m_start : m_end)->setFocus();
        return false;
    }
    *start = range.start;
    *end = range.end;
    // No message is shown here on failure, so explaining it is left to the format.
    if (!m_format->checkInput())
        return false;
    // Also for the web calendar: without a name the one-month page would be ".htm".
    if (m_format->nameSetting().isEmpty()) {
        ShowMessage(tr("You must have a title for the file"));
        m_name->setFocus();
        return false;
    }
    // changeDirectory refuses such a directory too, but the setting may hold a stored or default
    // one that never passed through the chooser.
    if (IsCalendarDirectory(m_format->directorySetting(), m_store->dataDir())) {
        ShowMessage(m_format->calendarDirectoryRefusal());
        m_change->setFocus();
        return false;
    }
    return true;
}

void ExportDialog::startExport()
{
    // Prevents a second run from being started on the same runner.
    if (m_runner->isRunning())
        return;
    QDate start;
    QDate end;
    if (checkInput(&start, &end))
        m_format->start(start, end);
}

void ExportDialog::setRunning(bool running)
{
    // Cancel is deliberately absent from this list: it must stay enabled so that a run can be
    // stopped.
    for (QWidget *w : std::initializer_list<QWidget *>{m_start, m_end, m_name, m_change,
                                                       m_exclusions, m_schedules, m_audio,
                                                       m_export})
        w->setEnabled(!running);
    m_format->setRunning(running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

bool ExportDialog::isExporting() const
{
    return m_runner->isRunning();
}

bool ExportDialog::isUploading() const
{
    return m_format->isUploading();
}

void ExportDialog::reject()
{
    // Cancelling only asks the run to stop, so the window stays open for now. The wish to close is
    // noted before cancel() is called, so it is already in place should the run end during that
    // call.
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
    // This event arrives both when the window gains and when it loses activation; the second test
    // keeps the gains. The sound therefore also plays when the user comes back to the window, not
    // just when it opens.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

// Tests uploadRan first, because the upload result means nothing without an upload. That first
// text carries its own question, while the other two end with the shared one in view. The strings
// go through ExportDialog::tr since a free function has no translation context of its own.
QString WebCalendarFinishedText(const WebCalendarOutcome &outcome)
{
    const QString view =
        QStringLiteral("\n\n") +
        ExportDialog::tr("Do you want to view the html calendar (local copy) now?");
    if (!outcome.uploadRan)
        return ExportDialog::tr("You should create a link to \"") + outcome.lastPageName +
               ExportDialog::tr("\" on your home page and upload the calendar files to your web "
                                "site.   Do you want to view the html calendar now?");
    // A remark gets a paragraph of its own between the server name and the question; without one,
    // the question follows the server name directly.
    if (outcome.upload.succeeded)
        return ExportDialog::tr("Uploaded calendar to ") + AppSettings().exchange.ftpServer +
               (outcome.upload.remark.isEmpty() ? QString()
                                                : QStringLiteral("\n\n") + outcome.upload.remark) +
               view;
    // The sentence added here starts with a full stop, so it continues straight on from the
    // upload's error text.
    return outcome.upload.text +
           ExportDialog::tr(".  You'll need to check your upload settings and try again, or "
                            "upload the files manually.") +
           view;
}

// A run without an upload counts as finished, not failed. The result is false both when the user
// declines and when the desktop cannot open the page, so a caller cannot tell the two apart.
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
    // fromLocalFile turns the path into a proper file URL, so spaces or a drive letter in it are
    // not misread as parts of a URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(outcome.lastPagePath));
}

} // namespace tellaro
