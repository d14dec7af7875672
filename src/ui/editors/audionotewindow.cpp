/*
 * Plays, records and edits the audio note of one day. The bar and the picture buttons pass mouse
 * and keys to the window, which drives the AudioNoteDevice it owns; statusUpdate then copies the
 * device's mode and position back into labels, line and buttons, on a 60 ms timer while sound
 * runs. Two dates are kept apart: m_date is the selected day, m_openDate the day whose recording
 * is open, and saving goes by the latter. Activating the window saves a changed recording, closes
 * it and opens the selected day. Places on the bar are held in twips and converted to milliseconds
 * by their share of the length.
 */
#include "ui/editors/audionotewindow.h"
#include "ui/widgets/paintedbutton.h"

#include "core/calendar/transferquestions.h"
#include "core/platform/textpaths.h"
#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/changejournal.h"
#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"
#include "ui/editors/audiobuttons.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/ownboxes.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/windowconventions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcAudioWindow, "tellaro.editors.audio")

namespace tellaro {

namespace {

const QColor kBand(0, 192, 192);
const QColor kMarker(0, 192, 255);
const QColor kGridLine(0, 0, 255);
const QColor kPlayLine(0, 255, 255);
const QColor kRecordLine(255, 0, 0);

} // namespace

// ---------------------------------------------------------------- MonthGridView

// The position bar: paints the band, the tenth lines and the insertion
// marker, sets the insertion point on a left click or with the arrow keys.
class AudioBar : public QFrame
{
public:
    AudioBar(AudioNoteWindow *window, QWidget *parent)
        : QFrame(parent)
        , m_window(window)
    {
        setObjectName(QStringLiteral("Picture1"));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        // Lets the bar take the focus by click and Tab; the arrow keys reach keyPressEvent only
        // while it has it.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

    // The width inside the frame. Insertion point and play line run from 0 to this value, so
    // changing the frame changes their scale too.
    int innerWidthTwips() const { return PixelsToTwips(contentsRect().width()); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect c = contentsRect();
        p.setClipRect(c);
        p.translate(c.topLeft());
        const int w = c.width();
        const int wTwips = innerWidthTwips();
        p.fillRect(QRect(0, 0, w, c.height()), Qt::black);
        // The height is the difference of two converted edges, not a converted height, so that
        // this band and the black ones share their edges whatever the rounding does.
        p.fillRect(QRect(0, TwipsToPixels(200), w, TwipsToPixels(400) - TwipsToPixels(200)), kBand);
        p.setPen(kGridLine);
        for (int i = 1; i <= 10; ++i) {
            // Multiplying before dividing keeps the loss below one twip for each line; a rounded
            // tenth would add its error up over ten lines.
            const int x = TwipsToPixels(i * wTwips / 10);
            p.drawLine(x, 0, x, TwipsToPixels(600));
        }
        // The marker's rows are cleared by these bands on every paint.
        p.fillRect(QRect(0, 0, w, TwipsToPixels(150)), Qt::black);
        p.fillRect(QRect(0, TwipsToPixels(450), w, TwipsToPixels(600) - TwipsToPixels(450)),
                   Qt::black);
        p.setPen(kMarker);
        const int at = m_window->m_insertionX;
        // Draws two arrowheads that point at the band from above and below. At o = 0 each is a
        // single point, on 150 and 450 twips; at o = 60 the rows lie at 90 and 510 and reach 60
        // twips to either side.
        for (int o = 0; o <= 60; o += 15) {
            for (int x = at - o; x <= at + o; x += 15) {
                p.drawPoint(TwipsToPixels(x), TwipsToPixels(150 - o));
                p.drawPoint(TwipsToPixels(x), TwipsToPixels(450 + o));
            }
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // The event's position counts from the widget's edge, so the frame is taken off before
        // converting. The clamp turns a press on the frame itself into the nearest end of the bar.
        const int x = PixelsToTwips(qRound(e->position().x()) - contentsRect().left());
        m_window->barPress(std::clamp(x, 0, innerWidthTwips()));
    }
    void mouseMoveEvent(QMouseEvent *) override
    {
        SetStatusText(AudioNoteWindow::tr(
            "Audio playback, record position.  Click to set record insertion point."));
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Other keys go to the base class, which leaves them unhandled so that they can travel on
        // to the window.
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)
            m_window->barKey(e->key());
        else
            QFrame::keyPressEvent(e);
    }

private:
    AudioNoteWindow *m_window;
};

// ---------------------------------------------------------------- Image2

// One of the nine image buttons; the window draws its bevel.
class AudioButton : public QLabel
{
public:
    AudioButton(AudioNoteWindow *window, int index, QWidget *parent)
        : QLabel(parent)
        , m_window(window)
        , m_index(index)
    {
        setObjectName(QStringLiteral("Image2_%1").arg(index));
        setMouseTracking(true);
        setAlignment(Qt::AlignCenter);
        setFixedSize(AudioButtonPictureSize, AudioButtonPictureSize);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_window->buttonPress(m_index, e->button()); }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // Qt reports the second of two quick presses as a double click instead of a press. For
        // buttons other than the left it is passed on as a plain press, or every second quick
        // click would get lost.
        if (e->button() == Qt::LeftButton)
            m_window->buttonDoubleClick(m_index);
        else
            m_window->buttonPress(m_index, e->button());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The label keeps the mouse from press to release, so the release may come from outside
        // it. The window needs that event anyway to raise the button, and the flag to tell whether
        // it was a click.
        m_window->buttonRelease(m_index, e->button(), rect().contains(e->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // With a button held the text is left as it is.
        if (e->buttons() == Qt::NoButton)
            SetStatusText(AudioNoteWindow::buttonStatusText(m_index, m_window->recordMode()));
    }

private:
    AudioNoteWindow *m_window;
    int m_index;
};

// ---------------------------------------------------------------- window

AudioNoteWindow::AudioNoteWindow(CalendarStore *store, const SelectedDate &date,
                                 QWidget *calendarWindow)
    : QWidget(OwnerWhileOnTop(calendarWindow), Qt::Window | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinimizeButtonHint |
                                                   Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_calendarWindow(calendarWindow)
    , m_date(date)
    , m_openDate(date)
    , m_lineColour(kPlayLine)
{
    setObjectName(QStringLiteral("frmAudio"));
    // Closing destroys the window, so whoever keeps a pointer to it has to let go when unloaded()
    // is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // 5595 x 1950 twips with its frame.
    setFixedSize(373, 110);

    m_device = new AudioNoteDevice(this);
    // The device can fail outside any call made here, in the middle of playing for instance; the
    // display is then brought in line with the mode it fell back to.
    connect(m_device, &AudioNoteDevice::errorOccurred, this, [this](const FileError &error) {
        report(error);
        statusUpdate();
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, &AudioNoteWindow::statusUpdate);
    m_holdDelay = new QTimer(this);
    m_holdDelay->setSingleShot(true);
    m_holdDelay->setInterval(250);
    m_holdRepeat = new QTimer(this);
    // One step per status tick: fast enough to feel held, slow enough to see.
    m_holdRepeat->setInterval(60);
    // Holding Rewind or Forward gives the first step after 250 ms and then one every 60 ms. Both
    // timers are stopped on release, so a short press does not get here and is handled as a click.
    connect(m_holdDelay, &QTimer::timeout, this, [this] {
        holdStep();
        m_holdRepeat->start();
    });
    connect(m_holdRepeat, &QTimer::timeout, this, &AudioNoteWindow::holdStep);

    buildControls();

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Keeps m_cameFrom up to date, by which event() decides whether an activation counts.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AudioNoteWindow::focusWindowChanged);

    // Load.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ResolveSystemColour(15));
    setPalette(pal);
    setAutoFillBackground(true);
    const Settings &s = AppSettings();
    move(TwipsToPixels(s.interface.audioPosition.x), TwipsToPixels(s.interface.audioPosition.y));
    // Only the path is worked out here. The device stays closed until the first activation calls
    // openDay.
    m_openPath = dayPath(m_openDate);
    setWindowTitle(captionFor(m_date));
}

AudioNoteWindow::~AudioNoteWindow()
{
    // The sound server's streams run the event loop while they close. Inside
    // this destructor that could deliver a pending delete to this very window,
    // so the device goes later, from the event loop, as one piece.
    if (m_device) {
        // The disconnect keeps a late error from calling into a window that is going away, and
        // clearing the parent takes the device out of the children that QObject deletes together
        // with it.
        m_device->disconnect(this);
        m_device->setParent(nullptr);
        m_device->deleteLater();
    }
}

// Creates everything that has a place in the window. Bar, buttons and the three lower labels stay
// hidden until the first activation shows them. The show calls at the end need all labels to
// exist.
void AudioNoteWindow::buildControls()
{
    m_bar = new AudioBar(this, this);
    m_bar->setGeometry(11, 6, 350, 48); // 5250 x 720 twips
    m_bar->hide();
    m_line = new QWidget(m_bar);
    m_line->setObjectName(QStringLiteral("Line1"));
    m_line->setAutoFillBackground(true);
    // The line lies on top of the bar; without this a click on it would not reach the bar to set
    // the insertion point.
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeLine(0);

    // Buttons count from 1, and the arrays leave place 0 empty so that the number is the index. At
    // 27 pixels apart the ninth starts at 14 + 8 * 27 = 230 and ends at 250, clear of the status
    // label at 262.
    for (int i = 1; i <= 9; ++i) {
        auto *b = new AudioButton(this, i, this);
        b->setPixmap(AudioButtonPicture(i, m_recordMode));
        static const char *const names[] = {"",     "Save",   "Rewind", "Forward", "Play",
                                            "Stop", "Record", "Delete", "Revert",  "Record mode"};
        MakeAccessibleButton(b, tr(names[i]), buttonStatusText(i, m_recordMode));
        b->move(14 + (i - 1) * 27, 62);
        b->hide();
        m_buttons[size_t(i)] = b;
    }

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label2"));
    m_status->setGeometry(262, 62, 100, 20);
    m_status->setAlignment(Qt::AlignCenter);

    const QRect labelRects[3] = {QRect(8, 88, 118, 16), QRect(128, 88, 112, 16),
                                 QRect(242, 88, 124, 16)};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label3_%1").arg(i));
        l->setGeometry(labelRects[i]);
        l->hide();
        m_labels[size_t(i)] = l;
    }
    m_labels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {m_labels[0], m_labels[1], m_labels[2], m_status}) {
        l->setMouseTracking(true);
        // The labels have no class of their own; the window's eventFilter supplies their hover
        // texts.
        l->installEventFilter(this);
    }
    showPosition();
    showLength();
    showInsertion(QStringLiteral(" "));
}

void AudioNoteWindow::setDateSource(std::function<SelectedDate()> source)
{
    // Asked at each activation that counts, where its answer replaces m_date. Without a source the
    // date last set stays.
    m_dateSource = std::move(source);
}

void AudioNoteWindow::setSelectedDate(const SelectedDate &date)
{
    // Only notes the day. The recording that is open stays open until the next activation saves it
    // and moves on.
    m_date = date;
}

int AudioNoteWindow::barWidthTwips() const
{
    return m_bar->innerWidthTwips();
}

bool AudioNoteWindow::buttonSunken(int button) const
{
    return button >= 1 && button <= 9 && m_sunken[size_t(button)];
}

// 83456 ms becomes "1:23.456". Negative times count as 0, and minutes run on past 59, so an hour
// reads "60:00.000".
QString AudioNoteWindow::timeText(qint64 ms)
{
    ms = qMax<qint64>(0, ms);
    const qint64 rest = ms % 60000;
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(rest / 1000, 2, 10, QLatin1Char('0'))
        .arg(rest % 1000, 3, 10, QLatin1Char('0'));
}

QString AudioNoteWindow::captionFor(const SelectedDate &date)
{
    // Day 32 stands for a note on the month as a whole. It makes no valid QDate, so the caption is
    // built from the first of the month and names only month and year.
    if (date.day == 32)
        return tr("Audio for ") +
               QLocale().toString(QDate(date.year, date.month, 1), QStringLiteral("MMMM yyyy"));
    return tr("Audio for ") +
           QLocale().toString(QDate(date.year, date.month, date.day), QLocale::ShortFormat);
}

QString AudioNoteWindow::buttonStatusText(int button, int recordMode)
{
    QString action;
    QString hint;
    switch (button) {
    case 1:
        action = tr("save audio file");
        break;
    case 2:
        action = tr("rewind");
        hint = tr("Use left button for fast rewind, right button for slow.");
        break;
    case 3:
        action = tr("Move forward");
        hint = tr("Use left button for fast forward, right button for slow.");
        break;
    case 4:
        action = tr("play audio");
        break;
    case 5:
        action = tr("stop playback");
        break;
    case 6:
        action = tr("record audio");
        break;
    case 7:
        action = tr("delete audio");
        break;
    case 8:
        action = tr("revert to saved audio");
        break;
    case 9:
        // Names the mode a click would switch to, not the present one: mode 1, overwrite, offers
        // insert.
        action = tr("change record mode to ") + (recordMode == 1 ? tr("insert") : tr("overwrite"));
        break;
    default:
        return {};
    }
    return tr("Click to ") + action + QStringLiteral(".  ") + hint;
}

QString AudioNoteWindow::dataDir() const
{
    // The store's folder goes first; the session's is used when there is no store or its folder is
    // empty.
    if (m_store && !m_store->dataDir().isEmpty())
        return m_store->dataDir();
    return sessionState().dataDir;
}

QString AudioNoteWindow::dayPath(const SelectedDate &date) const
{
    return ResolveDataFile(dataDir(), AudioNoteFileName(date.month, date.day, date.year));
}

// ---------------------------------------------------------------- activation

void AudioNoteWindow::focusWindowChanged(QWindow *window)
{
    // Remembers the last other window of the program that had the focus; the
    // activation decides by it whether the window comes from another window.
    if (window && window != windowHandle())
        m_cameFrom = window;
}

// An activation that counts makes activate() save and reopen the recording, which must not happen
// merely because a question of this window was answered.
bool AudioNoteWindow::cameFromAnotherWindow() const
{
    QWindow *from = m_cameFrom;
    // Gone: one of the message boxes this window showed (they live only while
    // asked), or the focus came from outside the program.
    if (!from)
        return false;
    // Looks for the widget that belongs to the remembered window in order to see its parent. A
    // window with no widget of its own counts as another window.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != from)
            continue;
        // A box this window put up hands the focus back; that is no change
        // of window.
        const bool ownBox =
            qobject_cast<QDialog *>(w) && w->parentWidget() && w->parentWidget()->window() == this;
        return !ownBox;
    }
    return true;
}

bool AudioNoteWindow::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (!m_activatedOnce || cameFromAnotherWindow())
            activate();
        // Used up by this activation; the next one is judged by focus changes that come after it.
        m_cameFrom = nullptr;
        break;
    case QEvent::Show:
        // Some platforms never activate a window shown offscreen: the first
        // show counts too.
        if (!m_activatedOnce)
            QTimer::singleShot(0, this, [this] {
                // Asked a second time because a real activation may have arrived before this call
                // ran.
                if (!m_activatedOnce)
                    activate();
            });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void AudioNoteWindow::activateNow()
{
    activate();
}

// Brings the window to the selected day. The order matters: until openDay runs, m_openDate and
// m_openPath still name the old day, so the save goes to the file the recording belongs to.
void AudioNoteWindow::activate()
{
    // Closing the device can run the event loop, and an activation delivered from there must not
    // start the same work again inside this one.
    if (m_unloading || m_activating)
        return;
    m_activating = true;
    const bool first = !m_activatedOnce;
    m_activatedOnce = true;
    PlaySound(Sound::Stop);
    if (first) {
        for (QLabel *l : m_labels)
            l->show();
        for (int i = 1; i <= 9; ++i)
            m_buttons[size_t(i)]->show();
        m_bar->show();
        m_bar->setFocus();
        update();
    }
    if (m_dateSource)
        m_date = m_dateSource();

    if (m_device->mode() != AudioNoteDevice::Mode::NotOpen && m_device->isModified() &&
        !saveWaveFile()) {
        // The recording could not be written: keep it open on its own day,
        // so it can be saved once the cause is fixed.
        setWindowTitle(captionFor(m_openDate));
        statusUpdate();
        // Has to be reset on this way out as well, or later activations would all be turned away.
        // The next one tries the save again before it moves to m_date.
        m_activating = false;
        return;
    }
    setWindowTitle(captionFor(m_date));
    m_device->close();
    openDay(m_date);
    if (AppSettings().display.windowsOnTop && windowState() == Qt::WindowNoState)
        raise();
    statusUpdate();
    m_activating = false;
}

// Makes the window let go of a day's file, saving a changed recording first. Does nothing for a
// day that is not the open one or when no recording is open.
void AudioNoteWindow::releaseDay(const SelectedDate &date)
{
    if (!(m_openDate == date) || m_device->mode() == AudioNoteDevice::Mode::NotOpen)
        return;
    // A recording ends at once (a second stop), not after the sound server's tail.
    if (m_device->mode() == AudioNoteDevice::Mode::Recording)
        m_device->stop();
    m_device->stop();
    saveWaveFile();
    m_device->close();
    statusUpdate();
}

// Counterpart of releaseDay: reads the day again as it now is on disk. Whatever the device still
// holds is dropped without saving, and position and insertion point start over.
void AudioNoteWindow::reopenDay(const SelectedDate &date)
{
    if (!(m_openDate == date) || m_unloading)
        return;
    m_device->close();
    openDay(m_openDate);
    statusUpdate();
}

// Does not close what is open; callers do that first, after saving if they want to keep it. Date
// and path are set even when opening fails, so the window still belongs to that day and shows zero
// lengths.
bool AudioNoteWindow::openDay(const SelectedDate &date)
{
    m_openDate = date;
    m_openPath = dayPath(date);
    FileError error;
    bool ok;
    // A day without a file gets a new recording in the quality set; a file appears under the day's
    // path only once it is saved.
    if (QFileInfo(m_openPath).isFile())
        ok = m_device->open(m_openPath, &error);
    else
        ok = m_device->openNew(AppSettings().sound.recordingQuality, &error);
    m_positionMs = 0;
    m_lengthMs = 0;
    m_insertionX = 20;
    if (ok) {
        m_device->seek(0);
        m_lengthMs = m_device->lengthMs();
    }
    // Must follow the reading of the length, since insertionFor works out its share from
    // m_lengthMs.
    m_insertionMs = insertionFor(m_insertionX);
    placeLine(0);
    showPosition();
    showLength();
    showInsertion(QStringLiteral(" "));
    m_bar->update();
    if (!ok) {
        qCInfo(lcAudioWindow) << "cannot open" << m_openPath << error.text();
        report(error);
    }
    return ok;
}

// ---------------------------------------------------------------- saving

QString AudioNoteWindow::stepName(const char *action) const
{
    // The action arrives as a literal marked with QT_TR_NOOP and is translated only here. The day
    // filled in is that of the open recording, not the selected one.
    return tr(action).arg(
        JournalDayText(QDate(m_openDate.year, m_openDate.month, m_openDate.day)));
}

// Returns true when there is nothing to save, so callers can read false as "the write failed"; the
// failure has been reported by then.
bool AudioNoteWindow::saveWaveFile()
{
    if (m_device->mode() == AudioNoteDevice::Mode::NotOpen || !m_device->isModified())
        return true;
    // Needs a name: the object lives until the function returns and so spans the write, whereas a
    // temporary would be gone before it.
    const JournalStep step(dataDir(), stepName(QT_TR_NOOP("Record audio note %1")));
    // Looked up before saving, because an empty recording can take the file away. Listeners are
    // told if the file was there before or is there after, which covers creating, changing and
    // removing; an empty recording that had no file tells no one.
    const bool existed = QFileInfo::exists(m_openPath);
    FileError error;
    bool ok;
    if (m_device->lengthMs() <= 0) {
        // An empty recording leaves no file.
        m_device->clear();
        ok = m_device->save(m_openPath, true, &error);
        if (ok)
            m_device->close();
    } else {
        ok = m_device->save(m_openPath, true, &error);
    }
    if (!ok) {
        report(error);
        return false;
    }
    if (existed || QFileInfo::exists(m_openPath))
        notifyFileChanged();
    return true;
}

bool AudioNoteWindow::saveNow()
{
    // Save pressed by hand: unlike saveWaveFile it writes even an unchanged recording, and false
    // can also mean that none is open.
    if (m_device->mode() == AudioNoteDevice::Mode::NotOpen)
        return false;
    const JournalStep step(dataDir(), stepName(QT_TR_NOOP("Record audio note %1")));
    const bool existed = QFileInfo::exists(m_openPath);
    FileError error;
    if (!m_device->save(m_openPath, true, &error)) {
        report(error);
        return false;
    }
    if (existed || QFileInfo::exists(m_openPath))
        notifyFileChanged();
    return true;
}

void AudioNoteWindow::notifyFileChanged()
{
    Q_EMIT audioFileChanged(m_openDate.year, m_openDate.month, m_openDate.day);
    // The grid takes the day's kinds from the store's listeners.
    if (m_store)
        m_store->markChanged();
}

void AudioNoteWindow::report(const FileError &error)
{
    ReportAudioError(error);
}

void AudioNoteWindow::eraseFile()
{
    if (!AskYesNo(tr("Erase Audio File"),
                  tr("Are you sure you want to erase the Audio File of %1?")
                      .arg(QuestionDateText(m_openDate.day, m_openDate.month, m_openDate.year))))
        return;
    // Closed before the file is removed, so no changed recording is left that an activation could
    // write back.
    m_device->close();
    if (QFileInfo::exists(m_openPath)) {
        const JournalStep step(dataDir(), stepName(QT_TR_NOOP("Erase audio note %1")));
        FileError why;
        // If the removal fails, the file is still there and openDay below opens it again.
        if (RemoveDataFile(m_openPath, &why)) {
            notifyFileChanged();
        } else {
            report(FileError::make(FileError::Failed, {}, {},
                                   tr("Cannot delete %1: %2").arg(m_openPath, why.text())));
        }
    }
    activateWindow();
    // A new, empty recording, so the day can be recorded again at once.
    openDay(m_openDate);
}

void AudioNoteWindow::revert()
{
    if (!AskYesNo(tr("Revert"),
                  tr("Are you sure you want to revert to the last saved copy of this file?")))
        return;
    // No save before this close: dropping the unsaved changes is the purpose, and openDay then
    // reads the file again.
    m_device->close();
    // Without a saved copy the recording starts empty again.
    openDay(m_openDate);
}

// ---------------------------------------------------------------- buttons

void AudioNoteWindow::clickButton(int button)
{
    // Used by Play and Record only; the other actions test the mode themselves where they need to.
    const bool open = m_device->mode() != AudioNoteDevice::Mode::NotOpen;
    FileError error;
    switch (button) {
    case 1:
        saveNow();
        break;
    case 2:
    case 3:
        seekStep(button);
        break;
    case 4:
        if (open) {
            // Play goes on from the present position, but at the end it starts over: 5000 of 5000
            // ms plays from 0.
            qint64 from = m_device->positionMs();
            if (from >= m_device->lengthMs())
                from = 0;
            if (!m_device->play(from, &error))
                report(error);
        }
        break;
    case 5:
        m_device->stop();
        break;
    case 6:
        // Recording starts at the insertion point of the bar, not at the play position. The mode
        // is handed over at the start, so a later press of button 9 counts for the next recording.
        if (open && !m_device->record(m_insertionMs,
                                      m_recordMode == 1 ? AudioNoteDevice::RecordMode::Overwrite
                                                        : AudioNoteDevice::RecordMode::Insert,
                                      &error))
            report(error);
        break;
    case 7:
        eraseFile();
        break;
    case 8:
        revert();
        break;
    case 9:
        m_recordMode = m_recordMode == 1 ? 0 : 1;
        m_buttons[9]->setPixmap(AudioButtonPicture(9, m_recordMode));
        SetStatusText(buttonStatusText(9, m_recordMode));
        break;
    default:
        return;
    }
    statusUpdate();
}

// Moves by a tenth of the length with the left button and a hundredth with the right: 6000 or 600
// ms in a minute's recording. The target stays between 0 and the length.
void AudioNoteWindow::seekStep(int button)
{
    if (m_device->mode() == AudioNoteDevice::Mode::NotOpen)
        return;
    const qint64 step = m_lengthMs / m_stepDivisor;
    const qint64 target = button == 2 ? qMax<qint64>(0, m_positionMs - step)
                                      : qMin<qint64>(m_lengthMs, m_positionMs + step);
    m_device->seek(target);
    // Takes the new position over into m_positionMs, from which the next step of a held button
    // counts on.
    statusUpdate();
}

void AudioNoteWindow::holdStep()
{
    // After a release m_holdButton is 0, and a repeat that still arrives stops the timer instead
    // of moving.
    if (m_holdButton == 2 || m_holdButton == 3)
        seekStep(m_holdButton);
    else
        m_holdRepeat->stop();
}

void AudioNoteWindow::buttonPress(int button, Qt::MouseButton mouse)
{
    m_afterDoubleClick = false;
    // Set on the press, since both the held steps and the click on release go by it.
    m_stepDivisor = mouse == Qt::LeftButton ? 10 : 100;
    // Play and Record are left out because they show what the device is doing: statusUpdate sinks
    // and raises them as the mode changes.
    if (button != 4 && button != 6) {
        m_sunken[size_t(button)] = true;
        update();
    }
    if (button == 2 || button == 3) {
        m_holdButton = button;
        m_holdRepeat->stop();
        m_holdDelay->start();
    }
}

void AudioNoteWindow::buttonRelease(int button, Qt::MouseButton mouse, bool inside)
{
    // Ends the holding first, whichever mouse button was let go and wherever, so that no step
    // follows the release.
    m_holdDelay->stop();
    m_holdRepeat->stop();
    m_holdButton = 0;
    if (button != 4 && button != 6) {
        m_sunken[size_t(button)] = false;
        update();
    }
    // The release that ends a double click is swallowed. Otherwise a double click on Rewind or
    // Forward would add a step to the jump, and one on button 9 would switch the mode back.
    if (m_afterDoubleClick) {
        m_afterDoubleClick = false;
        return;
    }
    if (mouse == Qt::LeftButton && inside)
        clickButton(button);
}

void AudioNoteWindow::buttonDoubleClick(int button)
{
    // Set for all buttons, also those for which a double click does nothing more, because each of
    // them gets the release that follows.
    m_afterDoubleClick = true;
    if (button != 2 && button != 3)
        return;
    // Rewind jumps to the start and Forward to the end.
    if (m_device->mode() != AudioNoteDevice::Mode::NotOpen)
        m_device->seek(button == 2 ? 0 : m_lengthMs);
    statusUpdate();
}

// ---------------------------------------------------------------- bar

qint64 AudioNoteWindow::insertionFor(int xTwips) const
{
    // Computes length * x / width, written as a division by width / x; the 0.01 keeps x = 0 from
    // dividing by zero. For 60000 ms, a bar 5000 twips wide and x = 2500 the result is 30000.12,
    // rounded to 30000.
    const int w = barWidthTwips();
    if (w <= 0)
        return 0;
    // Whole milliseconds, halves to even.
    return qint64(std::nearbyint(double(m_lengthMs) / (double(w) / (xTwips + 0.01))));
}

// Takes x as already limited to the bar; the bar's mouse handler and barKey both see to that.
void AudioNoteWindow::setInsertionX(int xTwips)
{
    m_insertionX = xTwips;
    m_insertionMs = insertionFor(xTwips);
    showInsertion(QStringLiteral("  "));
    m_bar->update();
}

void AudioNoteWindow::barPress(int xTwips)
{
    setInsertionX(xTwips);
}

void AudioNoteWindow::barKey(int key)
{
    const int w = barWidthTwips();
    // One hundredth of the bar, 50 twips on a width of 5000. From the opening place at 20 one step
    // left would pass the edge, so it ends at 0.
    const int step = w / 100;
    setInsertionX(key == Qt::Key_Left ? qMax(0, m_insertionX - step)
                                      : qMin(w, m_insertionX + step));
}

void AudioNoteWindow::placeLine(int xTwips)
{
    m_lineX = xTwips;
    const QRect c = m_bar->contentsRect();
    // The line is three pixels wide, and the -1 centres it on the position. The colour is set here
    // as well, so a change of m_lineColour shows at the next call.
    m_line->setGeometry(c.left() + TwipsToPixels(xTwips) - 1, c.top(), 3, c.height());
    QPalette pal = m_line->palette();
    pal.setColor(QPalette::Window, m_lineColour);
    m_line->setPalette(pal);
}

// ---------------------------------------------------------------- labels

void AudioNoteWindow::showPosition()
{
    m_labels[0]->setText(tr(" Position  ") + timeText(m_positionMs));
}

void AudioNoteWindow::showLength()
{
    m_labels[1]->setText(tr("Length  ") + timeText(m_lengthMs) + QLatin1Char(' '));
}

void AudioNoteWindow::showInsertion(const QString &tail)
{
    m_labels[2]->setText(tr(" Insertion  ") + timeText(m_insertionMs) + tail);
}

// ---------------------------------------------------------------- status

void AudioNoteWindow::statusUpdate()
{
    using Mode = AudioNoteDevice::Mode;
    // The one place where the device's state enters the display. It runs from the timer while
    // sound plays or records, and after actions that may have changed the device.
    const Mode mode = m_device->mode();
    // A device that is not open has no word of its own, so the last one stays on the label and no
    // change is noticed below.
    QString word = m_lastWord;
    switch (mode) {
    case Mode::Playing:
        word = tr("Playing");
        m_lineColour = kPlayLine;
        m_timer->start();
        break;
    case Mode::Recording:
        word = tr("Recording");
        m_lineColour = kRecordLine;
        m_timer->start();
        break;
    case Mode::Stopped:
        word = tr("Stopped");
        m_lineColour = kPlayLine;
        m_timer->stop();
        break;
    case Mode::NotOpen:
        m_timer->stop();
        break;
    }
    m_status->setText(word);

    const qint64 position = m_device->positionMs();
    if (position != m_positionMs) {
        m_positionMs = position;
        showPosition();
        // The length grows only while recording, so only then is it read again along with the
        // position.
        if (mode == Mode::Recording) {
            m_lengthMs = m_device->lengthMs();
            showLength();
        }
        // When the position has run past the known length, the line stays where it was.
        if (m_lengthMs >= m_positionMs) {
            const int w = barWidthTwips();
            // Width times the share played, with small terms that keep the divisors from being
            // zero. For a width of 5000, 15000 of 60000 ms gives 1249; the very end gives 4995, a
            // hair short of the edge.
            const double x = m_lengthMs > 0
                                 ? w / (double(m_lengthMs) / (double(m_positionMs) + 0.001) + 0.001)
                                 : 0.0;
            placeLine(int(std::clamp(x, 0.0, double(w))));
        }
        m_bar->update();
    }
    placeLine(m_lineX); // the colour may have changed

    // Changes of mode are recognised by the words on the label, so the three translations must
    // differ from one another. The old word raises its button before the new one sinks its own,
    // which is why m_lastWord is replaced last.
    if (word != m_lastWord) {
        if (m_lastWord == tr("Playing"))
            m_sunken[4] = false;
        else if (m_lastWord == tr("Recording"))
            m_sunken[6] = false;
        if (word == tr("Playing")) {
            m_sunken[4] = true;
        } else if (word == tr("Recording")) {
            m_sunken[6] = true;
        } else if (word == tr("Stopped")) {
            // Read once more after stopping, as the recording may have grown since the last tick.
            m_lengthMs = m_device->lengthMs();
            showLength();
        }
        m_lastWord = word;
        update();
    }
}

// ---------------------------------------------------------------- painting, hover

void AudioNoteWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The bevels are painted by the window around the buttons, not by the buttons. That is why a
    // change in m_sunken calls update() on the window.
    DrawBevel(p, rect().adjusted(1, 1, -2, -2), 0, BevelStyle::Raised, 1);
    for (int i = 1; i <= 9; ++i) {
        const AudioButton *b = m_buttons[size_t(i)];
        // Before the first activation the buttons are hidden and get no frame either.
        if (!b->isVisible())
            continue;
        DrawBevel(p, b->geometry(), 2, BevelStyle::Sunken, 2);
        DrawBevel(p, b->geometry(), 1,
                  m_sunken[size_t(i)] ? BevelStyle::Sunken : BevelStyle::Raised, 2);
    }
}

void AudioNoteWindow::mouseMoveEvent(QMouseEvent *)
{
    // Reached only from the background: the buttons and the bar set texts of their own, and the
    // filter keeps the labels' moves away.
    SetStatusText(QString());
}

bool AudioNoteWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseMove) {
        QString text;
        if (watched == m_labels[0])
            text = tr("Current position of audio playback");
        else if (watched == m_labels[1])
            text = tr("Total length of audio file in seconds");
        else if (watched == m_labels[2])
            text = tr("Record insertion point");
        else if (watched == m_status)
            text = tr("Displays audio status message");
        if (!text.isEmpty()) {
            SetStatusText(text);
            return true; // not on to the background, which clears the text
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- unload

void AudioNoteWindow::closeEvent(QCloseEvent *e)
{
    // The flag lets the work below run only once, and it keeps activate() and reopenDay() from
    // opening the recording again while the window goes down.
    if (!m_unloading) {
        m_unloading = true;
        m_timer->stop();
        m_holdDelay->stop();
        m_holdRepeat->stop();
        saveWaveFile();
        m_device->stop();
        m_device->close();
        // Only the place of a normal window is remembered; minimised, maximised or full screen it
        // would not be one to return to. It is stored in twips, which the constructor converts
        // back.
        if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            Settings &s = AppSettings();
            s.interface.audioPosition.x = PixelsToTwips(pos().x());
            s.interface.audioPosition.y = PixelsToTwips(pos().y());
        }
        // Comes last, when the device is closed and the position stored, so receivers find both
        // settled.
        Q_EMIT unloaded();
    }
    e->accept();
}

// Plays a day's note without opening the window, if the setting asks for it. Path and name are
// built as in dayPath, so in the same data folder it is the file the window would open. True means
// that a file was handed over for playing, false that autoplay is off or the day has none.
bool PlayDayAudioNote(const QString &dataDir, const SelectedDate &date)
{
    if (AppSettings().sound.autoplayAudioNotes != QLatin1String("T"))
        return false;
    const QString path =
        ResolveDataFile(dataDir, AudioNoteFileName(date.month, date.day, date.year));
    if (!QFileInfo(path).isFile())
        return false;
    PlayWaveFile(path);
    return true;
}

} // namespace tellaro
