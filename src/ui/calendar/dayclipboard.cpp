/*
 * Copies, pastes, deletes and drags whole calendar days, and turns dropped local files into notes.
 * The methods that move or delete a day ask first, then announce the audio change, write to the
 * store inside a named StoreStep, finish the step and announce the audio again before showing an
 * error. An event filter on the grid judges what is dragged over it, marks the cell under the
 * pointer and, on a drop, queues the work for the event loop. The copied day stays in m_copy,
 * apart from the day being dragged.
 */
#include "ui/calendar/dayclipboard.h"
#include "core/calendar/transfersteps.h"
#include "core/store/storestep.h"

#include "core/calendar/monthgeometry.h"
#include "core/calendar/textfiledrop.h"
#include "core/calendar/transferquestions.h"
#include "core/platform/prompter.h"
#include "core/platform/textpaths.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/monthgridview.h"
#include "ui/widgets/sounds.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace tellaro {

namespace {

// What a dragged day carries: the process and the calendar it comes from, so
// a drop from another program or calendar is never taken for one of ours.
QByteArray EncodeDay(const QString &dataDir, const SelectedDate &day)
{
    // The folder is filled in last: a percent sign and digit in its path would otherwise be taken
    // for a place marker by a later arg().
    return QStringLiteral("%1\n%2\n%3\n%4\n%5")
        .arg(QCoreApplication::applicationPid())
        .arg(day.year)
        .arg(day.month)
        .arg(day.day)
        .arg(dataDir)
        .toUtf8();
}

bool DecodeDay(const QByteArray &bytes, const QString &dataDir, SelectedDate *day)
{
    const QStringList parts = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Process and folder are compared before anything is written, so *day keeps its old value when
    // the data is refused.
    if (parts.size() != 5 || parts.at(0).toLongLong() != QCoreApplication::applicationPid() ||
        parts.at(4) != dataDir)
        return false;
    *day = {parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt()};
    return true;
}

} // namespace

QString DayClipboard::mimeType()
{
    return QStringLiteral("application/x-tellaro-day");
}

DayClipboard::DayClipboard(CalendarStore *store, MonthGridView *grid, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_grid(grid)
{
    // Qt sends drag events only to a widget that accepts drops; the filter then sees them before
    // the grid does.
    m_grid->setAcceptDrops(true);
    m_grid->installEventFilter(this);
}

DayClipboard::~DayClipboard() = default;

void DayClipboard::copy(const SelectedDate &day)
{
    PlaySound(Sound::Click);
    m_copy = CopyDay(*m_store, day.day, day.month, day.year);
    // Sent whatever the day held; paste() tests isEmpty() itself and returns false for an empty
    // copy.
    Q_EMIT pasteAvailableChanged(true);
}

bool DayClipboard::paste(const SelectedDate &day)
{
    PlaySound(Sound::Click);
    if (m_copy.isEmpty())
        return false;
    // Asked before the audio signal and the store step, so a cancel returns with neither begun.
    const TransferChoice choice = ChoosePasteMode(*m_store, day.day, day.month, day.year);
    if (choice == TransferChoice::Cancel)
        return false;
    Q_EMIT audioAboutToChange(day);
    TransferOutcome outcome;
    FileError error;
    StoreStep step(*m_store, PasteStepName(m_copy.day, m_copy.month, m_copy.year, day.day,
                                           day.month, day.year));
    const bool ok = TransferDay(
        *m_store, m_copy, day.day, day.month, day.year,
        choice == TransferChoice::Merge ? TransferMode::Merge : TransferMode::Replace, &outcome,
        &error);
    step.finish();
    // Sent after a failed transfer too, so that a listener that let the audio file go can open it
    // again. The step is finished by then, and no message box runs inside it.
    Q_EMIT audioChanged(day);
    if (!ok)
        showError(tr("Paste"), error);
    // The result follows the outcome and not ok: after a failure the error is shown and anything()
    // still decides what the caller hears.
    return outcome.anything();
}

bool DayClipboard::deleteDay(const SelectedDate &day)
{
    PlaySound(Sound::Click);
    if (!ConfirmDeleteDay(day.day, day.month, day.year))
        return false;
    Q_EMIT audioAboutToChange(day);
    FileError error;
    StoreStep step(*m_store, DeleteDayStepName(day.day, day.month, day.year));
    const bool ok = DeleteDayData(
        *m_store, day.day, day.month, day.year,
        // A note being played lets its file go before it is deleted.
        [](const QString &) { PlaySound(Sound::Stop); }, nullptr, &error);
    step.finish();
    Q_EMIT audioChanged(day);
    // The copy is dropped whichever day it came from and whether or not the delete succeeded: copy
    // the 5th, delete the 9th, and nothing is left to paste.
    m_copy = DayCopy();
    Q_EMIT pasteAvailableChanged(false);
    if (!ok)
        showError(tr("Delete"), error);
    // True means that the user confirmed, even if an error was shown.
    return true;
}

bool DayClipboard::dropDay(const SelectedDate &source, const SelectedDate &target)
{
    // Both refusals come before the question, so letting a day go on its own cell asks nothing.
    if (source == target || !source.sameMonth(target))
        return false;
    const TransferChoice choice =
        ChooseDayDropMode(*m_store, target.day, target.month, target.year);
    if (choice == TransferChoice::Cancel)
        return false;
    // A local copy, so that dragging leaves m_copy, and with it what paste() would insert, as it
    // was.
    const DayCopy copy = CopyDay(*m_store, source.day, source.month, source.year);
    Q_EMIT audioAboutToChange(target);
    // The target stands in as the previously selected day, so both cells repaint.
    m_grid->state().previousDay = target.day;
    TransferOutcome outcome;
    FileError error;
    StoreStep step(*m_store, DragStepName(source.day, source.month, source.year, target.day,
                                          target.month, target.year));
    const bool ok = TransferDay(
        *m_store, copy, target.day, target.month, target.year,
        choice == TransferChoice::Merge ? TransferMode::Merge : TransferMode::Replace, &outcome,
        &error);
    step.finish();
    Q_EMIT audioChanged(target);
    PlaySound(Sound::Drop);
    if (!ok)
        showError(tr("Drag and drop"), error);
    return outcome.anything();
}

bool DayClipboard::dropFiles(const QList<QUrl> &urls, const SelectedDate &day)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // One foreign address doesn't stop the rest: of three addresses with one on the web, one
        // message appears and the two local files go on.
        if (url.isLocalFile())
            paths << url.toLocalFile();
        else
            ShowMessage(tr("Sorry, not supported yet"));
    }
    if (paths.isEmpty())
        return false;
    // Set before the store is written, as in dropDay(), so that it is in place when the change
    // brings the repaint.
    m_grid->state().previousDay = day.day;
    StoreStep step(*m_store, DropFilesStepName(paths, day.day, day.month, day.year));
    const TextDropReport report =
        DropTextFiles(*m_store, day.day, day.month, paths, TextDropOptions::fromSettings());
    step.finish();
    // One message for each error; the result depends only on whether the report says notes
    // changed.
    for (const FileError &error : report.errors)
        showError(tr("Drag and drop"), error);
    return report.changed;
}

void DayClipboard::startDrag(const SelectedDate &day)
{
    auto *mime = new QMimeData;
    mime->setData(mimeType(), EncodeDay(m_store->dataDir(), day));
    auto *drag = new QDrag(m_grid);
    // The drag owns the mime data from here on. The drag itself isn't deleted here, as Qt disposes
    // of it when the operation ends.
    drag->setMimeData(mime);
    // The day's own cell goes with the pointer, from where it was taken.
    QPixmap picture = m_grid->cellPicture(day.day);
    const QRect cell = m_grid->cellRect(day.day);
    if (!picture.isNull()) {
        QPixmap faded(picture.size());
        // Must match the source before painting starts: at ratio 2 a cell of 100 by 80 units has
        // 200 by 160 pixels, and only with the same ratio does drawing at (0, 0) fill the picture
        // exactly.
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.75);
        p.drawPixmap(0, 0, picture);
        p.end();
        drag->setPixmap(faded);
        // The grip point within the cell: an origin of (130, 95) in a cell starting at (100, 80)
        // gives (30, 15). A point outside the cell falls back to its centre.
        const QPoint at = m_grid->dragOrigin() - cell.topLeft();
        drag->setHotSpot(QRect(QPoint(0, 0), cell.size()).contains(at)
                             ? at
                             : QPoint(cell.width() / 2, cell.height() / 2));
    } else {
        const QIcon icon = m_grid->window()->windowIcon();
        if (!icon.isNull())
            drag->setPixmap(icon.pixmap(32, 32));
    }
    // Set before exec(), which blocks while drag events keep reaching eventFilter(); the filter
    // compares the cell under the pointer with this day.
    m_dragSource = day.day;
    m_dragging = true;
    drag->exec(Qt::CopyAction);
    m_dragging = false;
    m_dragSource = 0;
    m_grid->setDropTargetDay(0);
}

int DayClipboard::dayAt(const QPoint &pos) const
{
    const SelectedDate shown = shownMonthDay(1);
    const GridHit hit = HitTest(m_grid->geometry(), m_grid->offset(), pos.x(), pos.y(),
                                m_grid->monthPainter().look().WeekStartDay,
                                MonthShape(shown.year, shown.month).firstWeekday);
    if (hit.inBar)
        return 0;
    // 32, the month note, is valid in every month, while other days must exist in the one shown: a
    // hit of 31 in April gives 0.
    if (hit.day == 32 || (hit.day >= 1 && hit.day <= MonthLength(shown.year, shown.month)))
        return hit.day;
    return 0;
}

SelectedDate DayClipboard::shownMonthDay(int day) const
{
    const ScheduleMonth &month = m_store->scheduleMonth();
    return {month.year(), month.month(), day};
}

bool DayClipboard::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_grid)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDropEvent *>(e);
        const QMimeData *mime = d->mimeData();
        SelectedDate source;
        const bool ours = mime->hasFormat(mimeType()) &&
                          DecodeDay(mime->data(mimeType()), m_store->dataDir(), &source);
        // The acceptDrops setting governs files only; a day of our own is taken regardless of it.
        const bool files = !ours && mime->hasUrls() && AppSettings().actions.acceptDrops;
        if (ours || files) {
            // Copy is forced because a file manager told that its files were moved might delete
            // the originals.
            d->setDropAction(Qt::CopyAction);
            d->accept();
        } else {
            d->ignore();
        }
        // The day it would land on stands out; a day dropped on itself does nothing.
        const int target = ours || files ? dayAt(d->position().toPoint()) : 0;
        // Day 0 clears the mark. With the 12th being dragged, the 12th itself gives 0 and the 13th
        // is marked.
        m_grid->setDropTargetDay(ours && target == m_dragSource ? 0 : target);
        return true;
    }
    case QEvent::DragLeave:
        m_grid->setDropTargetDay(0);
        return QObject::eventFilter(watched, e);
    case QEvent::Drop:
        m_grid->setDropTargetDay(0);
        return handleDrop(static_cast<QDropEvent *>(e));
    default:
        return QObject::eventFilter(watched, e);
    }
}

bool DayClipboard::handleDrop(QDropEvent *e)
{
    const QMimeData *mime = e->mimeData();
    const int day = dayAt(e->position().toPoint());
    SelectedDate source;
    const bool ours = mime->hasFormat(mimeType()) &&
                      DecodeDay(mime->data(mimeType()), m_store->dataDir(), &source);
    const QList<QUrl> urls =
        !ours && AppSettings().actions.acceptDrops ? mime->urls() : QList<QUrl>();
    // A refused drop is ignored towards its source, yet true is returned so that the grid doesn't
    // handle it as well.
    if (day == 0 || (!ours && urls.isEmpty())) {
        e->ignore();
        return true;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // Questions are asked once the drag has let the mouse go.
    const SelectedDate target = shownMonthDay(day);
    // Everything is captured by value because the event and its mime data may be gone when this
    // runs. Having this object as context drops the call if the object is destroyed first.
    QTimer::singleShot(0, this, [this, ours, source, target, urls] {
        if (ours)
            dropDay(source, target);
        else
            dropFiles(urls, target);
    });
    return true;
}

void DayClipboard::showError(const QString &title, const FileError &error)
{
    ShowMessage(error.text(), title, PromptIcon::Warning);
}

} // namespace tellaro
