#include "ui/dialogs/exportdialog.h"

#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/platform/exportdirectory.h"
#include "core/platform/prompter.h"
#include "core/platform/systemdirs.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/widgets/choosers.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    QStringList calendars = KnownCalendarDirectories();
    calendars << dataDir;
    for (const QString &calendar : calendars) {
        if (IsSameDirectory(calendar, dir))
            return true;
    }
    return false;
}

QString CalendarDirectoryRefusal()
{
    return ExportDialog::tr("Sorry, I cannot use a calendar's data directory as an export "
                            "directory.\nPlease select a different directory to export the data "
                            "file to.");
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
    case Mode::DataFile:
        break;
    }
    return {tr("TLD File"), tr("Name for your ") + tr("export file."),
            tr("Directory to create this export data file in.")};
}

QString &ExportDialog::directorySetting() const
{
    return AppSettings().tldExpDir;
}

QString &ExportDialog::nameSetting() const
{
    return AppSettings().tldTitle;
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
    grid->addWidget(exclusionCaption, 3, 0);
    grid->addWidget(m_exclusions, 3, 1, 1, 2);
    grid->addWidget(m_schedules, 4, 1, 1, 2);
    grid->addWidget(m_audio, 5, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // Values kept in the profile of a calendar other than the default one.
    m_profileCaptions = {dirCaption, nameCaption};
    if (!IsDefaultCalendarName(sessionState().activeCalendarName)) {
        for (QLabel *caption : m_profileCaptions) {
            QPalette pal = caption->palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 192));
            caption->setPalette(pal);
        }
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
    m_start->setText(FormatExchangeDate(selected));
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
            ShowMessage(CalendarDirectoryRefusal());
            continue;
        }
        if (!chosen.endsWith(QLatin1Char('/')))
            chosen += QLatin1Char('/');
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
        } else if (date->year() < TldFirstYear || date->year() > TldLastYear) {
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
    if (nameSetting().isEmpty()) {
        ShowMessage(tr("You must have a title for the file"));
        m_name->setFocus();
        return false;
    }
    if (IsCalendarDirectory(directorySetting(), m_store->dataDir())) {
        ShowMessage(CalendarDirectoryRefusal());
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

void ExportDialog::setRunning(bool running)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_start, m_end, m_name, m_change,
                                                      m_exclusions, m_schedules, m_audio,
                                                      m_export})
        w->setEnabled(!running);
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

void ExportDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_placed) {
        m_placed = true;
        PlaceWindow(this, m_calendar);
    }
}

void ExportDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

bool ExportDialog::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn) {
        const QVariant help = watched->property(kHelpLine);
        if (help.isValid())
            SetStatusText(help.toString());
    }
    return QDialog::eventFilter(watched, e);
}

void ExportDialog::mouseMoveEvent(QMouseEvent *e)
{
    SetStatusText(QString());
    QDialog::mouseMoveEvent(e);
}

} // namespace tellaro
