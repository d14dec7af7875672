/*
 * Lets the user name a new calendar, give it a title and choose whether it starts blank or with
 * the current calendar's data. The OK button runs the creation in a fixed order: check the name,
 * make the directory under the application directory, copy data if asked, write a profile there,
 * then leave a reload request in the session state. Opening the new calendar is left to whoever
 * reads that request. A refusal or a failed directory leaves the dialog open for another try.
 * Apart from this, controls carry hint texts that reach the status display through focus, enter
 * and mouse-move events.
 */
#include "ui/calendar/newcalendardialog.h"
#include "core/platform/filemodes.h"
#include "core/platform/textpaths.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"

#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/sounds.h"
#include "core/platform/prompter.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Copy problems are logged under this category rather than shown in a message box.
Q_LOGGING_CATEGORY(lcNewCalendar, "tellaro.settings.newcalendar")

namespace tellaro {

namespace {

// Tested in this order; the message lists them in the same order. The point
// and the slash keep every name a single directory inside AppDir ("." and ".."
// included).
const QString kInvalidCharacters = QStringLiteral("\"+,./:;[\\]|");

// Key under which a widget carries its hint; setTag writes it, and both eventFilter and
// mouseMoveEvent read it.
const char kTagProperty[] = "tellaroTag";

} // namespace

// Builds the controls around a proposed free name and the current calendar title. The calendar may
// be null: the dialog then has no parent, and copying skips the save of the window's pending data.
NewCalendarDialog::NewCalendarDialog(CalendarWindow *calendar)
    : QDialog(calendar, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_calendar(calendar)
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmNewCal"));
    setWindowTitle(tr("New Calendar options"));
    // Changing a window flag hides a visible window, so this belongs here, before the first show.
    setWindowFlag(Qt::WindowStaysOnTopHint, AppSettings().display.windowsOnTop);
    if (calendar)
        setWindowIcon(calendar->windowIcon());
    // Without tracking, mouseMoveEvent would run only while a button is held, and hints would not
    // follow the pointer.
    setMouseTracking(true);

    auto *nameLabel = new QLabel(tr("Calendar name"), this);
    nameLabel->setObjectName(QStringLiteral("Label1_0"));
    m_name = new QLineEdit(proposeCalendarName(sessionState().appDir), this);
    m_name->setObjectName(QStringLiteral("Text1_0"));
    nameLabel->setBuddy(m_name);
    auto *titleLabel = new QLabel(tr("Calendar titles"), this);
    titleLabel->setObjectName(QStringLiteral("Label1_1"));
    m_title = new QLineEdit(AppSettings().display.calendarTitle, this);
    m_title->setObjectName(QStringLiteral("Text1_1"));
    titleLabel->setBuddy(m_title);

    auto *frame = new QGroupBox(tr("Calendar data"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    // The two radio buttons exclude each other because they share the frame as parent, so testing
    // m_copy alone is enough later.
    m_empty = new QRadioButton(tr("empty"), frame);
    m_empty->setObjectName(QStringLiteral("Option1_0"));
    m_empty->setChecked(true);
    m_copy = new QRadioButton(tr("copy current"), frame);
    m_copy->setObjectName(QStringLiteral("Option1_1"));

    auto *ok = new QPushButton(tr("&OK, create calendar"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    // Enter in a text field creates the calendar; Cancel gives up autoDefault below so that
    // focusing it does not take over the default role.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));
    cancel->setAutoDefault(false);

    const QString nameTag = tr("Name of the new calendar");
    setTag(nameLabel, nameTag);
    setTag(m_name, nameTag);
    const QString titleTag = tr("Same as 'calendar title' option in display preferences.");
    setTag(titleLabel, titleTag);
    setTag(m_title, titleTag);
    setTag(frame, tr("What should the new calendar contain?"));
    setTag(m_empty, tr("New calendar will be blank"));
    setTag(m_copy, tr("Copy data files from the current calendar to the new calendar"));
    setTag(ok, tr("Close and save changes"));
    setTag(cancel, tr("Close and undo changes"));

    auto *fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(titleLabel, 1, 0);
    fields->addWidget(m_title, 1, 1);

    auto *options = new QHBoxLayout(frame);
    options->addWidget(m_empty);
    options->addWidget(m_copy);
    options->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // A fixed frame of 4110 x 2130 twips at least, grown to what the fonts need.
    setFixedSize(sizeHint().expandedTo(TwipsToPixels(4110, 2130)));

    // The slot's bool result is dropped here; the dialog closes through the accept() call inside
    // createCalendar.
    connect(ok, &QPushButton::clicked, this, &NewCalendarDialog::createCalendar);
    connect(cancel, &QPushButton::clicked, this, &NewCalendarDialog::reject);
    m_name->setFocus();
    // With the proposal selected, typing replaces it at once.
    m_name->selectAll();
}

NewCalendarDialog::~NewCalendarDialog() = default;

// Counts up until nothing, file or directory, has the name: with NewCal and NewCal1 present the
// result is NewCal2. The name is appended directly, so appDir must end with a separator.
QString NewCalendarDialog::proposeCalendarName(const QString &appDir)
{
    const QString stem = QStringLiteral("NewCal");
    QString name = stem;
    for (int counter = 1; QFileInfo::exists(appDir + name); ++counter)
        name = stem.left(6) + QString::number(counter);
    return name;
}

// Returns the first forbidden character in the order of the list, not of the name: "a:b/c" yields
// the slash. A null QChar means that none was found, which is how createCalendar reads it.
QChar NewCalendarDialog::invalidNameCharacter(const QString &name)
{
    for (const QChar c : kInvalidCharacters) {
        if (name.contains(c))
            return c;
    }
    return QChar();
}

// Returns the focus to the name field after the message, so the user can correct the name in the
// open dialog.
void NewCalendarDialog::refuseName(const QString &message)
{
    ShowMessage(message);
    m_name->setFocus();
}

// Returns true only after accept(). The name checks come before anything touches the disk, so a
// refused name leaves no directory behind.
bool NewCalendarDialog::createCalendar()
{
    const QString name = m_name->text();
    const QChar bad = invalidNameCharacter(name);
    if (!bad.isNull()) {
        QString message = tr("Invalid character (") + bad + tr(") in calendar name.") +
                          QLatin1Char('\n') + tr("Please don't use characters ");
        for (const QChar c : kInvalidCharacters)
            message += c + QLatin1Char(' ');
        refuseName(message);
        return false;
    }
    // An empty name would be AppDir itself; "default" opens the default
    // calendar, so a calendar of that name could never be opened.
    if (name.isEmpty()) {
        refuseName(tr("Please type a name for the new calendar."));
        return false;
    }
    if (IsDefaultCalendarName(name)) {
        refuseName(tr("The name ") + name + tr(" is reserved for the default calendar."));
        return false;
    }

    const SessionState &app = sessionState();
    const QString dir = app.appDir + name;
    if (QFileInfo(dir).isDir()) {
        const QString question =
            tr("Folder ") + dir + tr(" already exists.") + QStringLiteral("\n\n") +
            tr("Warning: If you use this name, existing files in the ") + name + tr(" directory") +
            QLatin1Char('\n') +
            tr("might be overwritten or deleted.  Are you sure you want to do this?");
        if (!AskSystemYesNo(question, tr("Path already exists!"))) {
            ShowMessage(tr("New calendar generation cancelled"));
            return false;
        }
    } else {
        // Reached also when a plain file has this name, since isDir() is false for it.
        MakePrivateDirectory(dir); // a failure is told just below
    }
    // Tests the outcome on disk, which covers both a failed creation and a plain file in the way.
    if (!QFileInfo(dir).isDir()) {
        ShowMessage(tr("Sorry, unable to create calendar directory!") + QStringLiteral("\n\n") +
                    tr("Calendar generation cancelled."));
        return false;
    }

    const QString dataDir = dir + QLatin1Char('/');
    if (m_copy->isChecked())
        copyCalendarData(dataDir);

    // The new title goes into a local Settings object, so the running calendar keeps its own title
    // while the other settings carry over to the new profile.
    Settings profile = AppSettings();
    profile.display.calendarTitle = m_title->text();
    FileError error;
    if (!WriteCalendarProfile(profile, dataDir, name, &error))
        ShowMessage(error.text());

    // Set before accept(), so code that runs when the dialog finishes already finds the request.
    sessionState().pendingCalendar = name;
    sessionState().reloadRequested = true;
    accept();
    return true;
}

// Expects toDir to exist and to end with a slash: its canonical path is compared below, and file
// names are appended to it directly.
void NewCalendarDialog::copyCalendarData(const QString &toDir)
{
    const QString fromDir = sessionState().dataDir;
    // Creating over the active calendar's own directory: copying onto
    // themselves would destroy the files.
    const QString from = QFileInfo(fromDir).canonicalFilePath();
    // Canonical paths resolve links and relative parts, so two spellings of one directory compare
    // equal. An empty result means the source directory does not exist.
    if (from.isEmpty() || from == QFileInfo(toDir).canonicalFilePath()) {
        qCInfo(lcNewCalendar) << "nothing to copy from" << fromDir << "to" << toDir;
        return;
    }
    // What the window shows, not only what was last saved.
    if (m_calendar) {
        // Both saves must precede the listing below, or a file they write for the first time would
        // be missing from it.
        m_calendar->store().saveNotesYear();
        m_calendar->store().saveScheduleMonth();
    }
    // The notes years and schedule months, then the audio notes; linked
    // files are refused by the copy, as the store refuses them.
    const DataFileListing listing = ListDataFiles(
        fromDir, {DataFileKind::NotesYear, DataFileKind::ScheduleMonth, DataFileKind::AudioNote});
    // Links go through the same call so that their refusal is logged by name. One failed file does
    // not stop the rest.
    for (const QList<DataFileName> *files : {&listing.files, &listing.links}) {
        for (const DataFileName &file : *files) {
            FileError error;
            if (!CopyDataFile(WithTrailingSlash(fromDir) + file.name, toDir + file.name,
                              FileSharing::Private, &error))
                qCWarning(lcNewCalendar) << "cannot copy" << file.name << error.text();
        }
    }
}

// Stores the hint and installs the dialog as event filter; without the filter, focus and enter
// events would not show it.
void NewCalendarDialog::setTag(QWidget *widget, const QString &tag)
{
    widget->setProperty(kTagProperty, tag);
    widget->installEventFilter(this);
}

// Only observes: the event goes on to the base class, so the widget still handles it.
bool NewCalendarDialog::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::Enter)
        SetStatusText(watched->property(kTagProperty).toString());
    return QDialog::eventFilter(watched, e);
}

void NewCalendarDialog::mouseMoveEvent(QMouseEvent *e)
{
    // Moves over controls that do not track the mouse arrive here too.
    QString tag;
    // Climbs from the innermost child to the nearest tagged widget: empty space inside the frame
    // shows the frame's hint, while a radio button shows its own. Over the bare dialog the tag
    // stays empty and clears the status text.
    for (QWidget *w = childAt(e->position().toPoint()); w && w != this; w = w->parentWidget()) {
        const QVariant v = w->property(kTagProperty);
        if (v.isValid()) {
            tag = v.toString();
            break;
        }
    }
    SetStatusText(tag);
    QDialog::mouseMoveEvent(e);
}

void NewCalendarDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Activation changes also arrive when the window loses focus; isActiveWindow() limits the
    // sound to gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

} // namespace tellaro
