/*
 * Shows one day's schedule as a grid with a single text box laid over the slot being edited.
 * m_cursor holds the selected hour, slot and column, while m_editHour holds the hour the box
 * writes to, so the two have to be brought into line before the box is filled. placeEditBox()
 * fills the box from the store and editTextChanged() writes each change straight back, with
 * m_filling keeping the first from triggering the second. A new date waits in m_pendingDate until
 * load() takes it over. The grid owns the answer to whether a day can be edited, and canEdit()
 * passes it on to the reading, writing and printing methods.
 */
#include "ui/editors/scheduleeditor.h"
#include "core/calendar/transferquestions.h"
#include "core/operations/tldformat.h"
#include "core/store/outputtarget.h"

#include "ui/editors/schedulegridaccessible.h"
#include <QDir>

#include "core/platform/clock.h"
#include "core/platform/errorreport.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/platform/textpaths.h"
#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/editors/alarmeditordialog.h"
#include "ui/editors/scheduleprint.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/modifiedkeyguard.h"
#include "ui/widgets/ownboxes.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace tellaro {

Q_LOGGING_CATEGORY(lcSched, "tellaro.editors.schedule")

namespace {

const QColor EditBoxColour(0xC0, 0xFF, 0xFF); // &H00FFFFC0& as blue-green-red

} // namespace

const std::array<std::array<QString, 25>, 4> &ScheduleSlotCaptions()
{
    // The built table is made once, on the first call, and returned as long as entry [0][1] of the
    // session's table is empty; after that the session's own captions win.
    static const auto built = BuildSlotCaptions();
    return sessionState().slotCaptions[0][1].isEmpty() ? built : sessionState().slotCaptions;
}

// ---------------------------------------------------------------- window

ScheduleEditor::ScheduleEditor(CalendarStore *store, const SelectedDate &date,
                               QWidget *calendarWindow)
    : DayEditorWindow(store, date, calendarWindow)
    , m_pendingDate(date)
{
    setObjectName(QStringLiteral("frmSched"));

    // Mouse tracking makes move events arrive with no button held, which eventFilter() needs to
    // clear the column tip once the pointer is beside the grid.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmSchedClient"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    InstallScheduleGridAccessibility();
    m_grid = new ScheduleGridView(central);
    m_grid->setDay(store, date);
    connect(m_grid, &ScheduleGridView::pressed, this, &ScheduleEditor::gridPress);
    connect(m_grid, &ScheduleGridView::clicked, this, &ScheduleEditor::gridClick);
    connect(m_grid, &ScheduleGridView::doubleClicked, this, &ScheduleEditor::gridDoubleClick);
    connect(m_grid, &ScheduleGridView::keyPressed, this, &ScheduleEditor::gridKey);
    connect(m_grid, &ScheduleGridView::hovered, this, &ScheduleEditor::showColumnTip);
    // Row positions can differ after a repaint, so the open box is moved to its row again each
    // time the grid has painted, as long as this window is the active one.
    connect(m_grid, &ScheduleGridView::painted, this, [this] {
        if (isActiveWindow() && m_editing)
            positionEditBox();
    });
    // The value is the number of hours scrolled off the top: at 0 the first hour in view is 1. The
    // maximum of 8 holds only until relayout() sets one that fits the view and the window height.
    m_scroll = new QScrollBar(Qt::Vertical, central);
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    m_scroll->setRange(0, 8);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll, &QScrollBar::valueChanged, this, &ScheduleEditor::setFirstHour);

    // The box is a child of the grid, so its geometry is in grid coordinates and rowTop() can be
    // used for it without conversion.
    m_edit = new QPlainTextEdit(m_grid);
    m_edit->setObjectName(QStringLiteral("Text1"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->document()->setDocumentMargin(0);
    m_edit->setTabChangesFocus(true);
    m_edit->hide();
    m_edit->installEventFilter(this);
    ModifiedKeyGuard::install(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &ScheduleEditor::editTextChanged);

    buildMenus();
    applyEditorFont();

    // A null store is accepted here; the window then simply has no changes to listen to.
    if (m_store)
        connect(m_store, &CalendarStore::changed, this, &ScheduleEditor::storeChanged);

    // Load: the remembered rectangle, cursor hour 0 with the alarm column clicked.
    const Settings &s = AppSettings();
    setMinimumSize(TwipsToPixels(1700), TwipsToPixels(1400));
    // A remembered width or height of zero or less means there is no usable rectangle; the
    // position is then ignored too and a fixed size applies.
    if (s.interface.scheduleRect.width > 0 && s.interface.scheduleRect.height > 0) {
        move(TwipsToPixels(s.interface.scheduleRect.x), TwipsToPixels(s.interface.scheduleRect.y));
        resize(TwipsToPixels(s.interface.scheduleRect.width),
               TwipsToPixels(s.interface.scheduleRect.height));
    } else {
        resize(420, 520);
    }
    m_cursor = ScheduleCursor{};
    resetEditHeights();
    setWindowTitle(captionFor(m_date));
}

ScheduleEditor::~ScheduleEditor() = default;

QString ScheduleEditor::captionFor(const SelectedDate &date)
{
    // Day 32 is no calendar day, so it is caught before a QDate is made from it.
    if (date.day == 32)
        return tr("Invalid Schedule Date");
    const QDate d(date.year, date.month, date.day);
    return tr("Schedule - ") + QLocale().toString(d, QLocale::ShortFormat);
}

void ScheduleEditor::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto item = [this](QMenu *menu, const char *name, const QString &caption,
                       const QKeySequence &key = {}) {
        auto *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };

    QMenu *file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(item(file, "mnuFPrint", tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &ScheduleEditor::filePrint);
    connect(item(file, "mnuFExit", tr("E&xit")), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_copy = item(edit, "mnuECopy", tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    m_paste = item(edit, "mnuEPaste", tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    m_delete = item(edit, "mnuEDelete", tr("Delete"), QKeySequence(Qt::Key_Delete));
    connect(m_copy, &QAction::triggered, this, &ScheduleEditor::editCopy);
    connect(m_paste, &QAction::triggered, this, &ScheduleEditor::editPaste);
    connect(m_delete, &QAction::triggered, this, &ScheduleEditor::editDelete);

    QMenu *view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // The three arrays run in parallel and their order is fixed by setView(), which ticks
    // m_viewActions[0] for 60, [1] for 30 and [2] for 15 minutes.
    const char *names[3] = {"mnuInt60", "mnuInt30", "mnuInt15"};
    const QString captions[3] = {tr("1 hour"), tr("30 min"), tr("15 min")};
    const int values[3] = {60, 30, 15};
    for (int i = 0; i < 3; ++i) {
        m_viewActions[i] = item(view, names[i], captions[i]);
        m_viewActions[i]->setCheckable(true);
        // The lambda captures this per-pass copy by value, because it runs long after the loop and
        // its arrays are gone.
        const int value = values[i];
        connect(m_viewActions[i], &QAction::triggered, this, [this, value] { setView(value); });
    }

    m_optionsMenu = bar->addMenu(tr("&Options"));
    m_optionsMenu->setObjectName(QStringLiteral("mnuOptions"));
    connect(item(m_optionsMenu, "mnufmtFont", tr("Format Font")), &QAction::triggered, this,
            &ScheduleEditor::formatFont);
}

void ScheduleEditor::setSelectedDate(const SelectedDate &date)
{
    // Shown from the next activation on; until then the window keeps the day it shows.
    m_pendingDate = date;
}

void ScheduleEditor::setFindResultHour(int hour)
{
    // Hours outside 1..24 become 0, which load() takes as no hour to go to.
    m_findHour = (hour >= 1 && hour <= 24) ? hour : 0;
}

void ScheduleEditor::showSlot(int hour, int slot)
{
    if (hour < 1 || hour > 24)
        return;
    // Cursor and m_editHour are set together, and scrolling comes before gridClickHandling(),
    // because that method ignores an hour above the visible part. With eight hours scrolled off, a
    // call for hour 5 would otherwise stop there without opening the box.
    m_cursor.hour = hour;
    m_cursor.slot = SlotInView(slot, slotsPerHour());
    m_cursor.column = ScheduleCursor::TextColumn;
    m_editHour = hour;
    scrollToEditBox();
    gridClickHandling();
    m_grid->update();
}

bool ScheduleEditor::canEdit() const
{
    return m_grid->showsDay();
}

int ScheduleEditor::editSlot() const
{
    // In the one-hour view each hour has just slot 0, so the cursor's slot is not consulted.
    return slotsPerHour() == 1 ? 0 : m_cursor.slot;
}

QString ScheduleEditor::slotText(int hour, int slot) const
{
    if (!canEdit())
        return {};
    return m_store->scheduleMonth().field(m_date.day, hour, slot, 1);
}

void ScheduleEditor::setSlotText(int hour, int slot, const QString &text)
{
    if (!canEdit() || hour < 1 || hour > 24)
        return;
    // The whole slot is read, one member changed and the slot written back, so its alarm and
    // message survive a text edit. Equal text returns early and causes no write.
    ScheduleSlot s = m_store->scheduleMonth().slot(m_date.day, hour, slot);
    if (s.text == text)
        return;
    s.text = text;
    m_store->setScheduleSlot(m_date.day, hour, slot, s);
}

// ---------------------------------------------------------------- activation

bool ScheduleEditor::event(QEvent *e)
{
    // While m_ready is false, gridClickHandling() takes over the hour but neither opens the box
    // nor touches the Edit menu. load() sets it again at its end.
    if (e->type() == QEvent::WindowDeactivate)
        m_ready = false;
    return DayEditorWindow::event(e);
}

void ScheduleEditor::followSelection(const CalendarSelection &selection)
{
    // Only the pending date changes here; load() compares it with m_date to find out whether the
    // day is new.
    m_pendingDate = selection.date();
}

bool ScheduleEditor::load(Load how)
{
    // A quiet refresh leaves fonts, view, hour and scroll position alone.
    const bool quiet = how == Load::Refresh;
    // This has to be worked out before the next line makes both dates equal.
    const bool newDate = !(m_pendingDate == m_date);
    m_date = m_pendingDate;
    m_grid->setDay(m_store, m_date);
    // Day 32 has no schedule, so the box is closed and the load reported as not done, before
    // anything reads slots for that day.
    if (m_date.day == 32) {
        setWindowTitle(captionFor(m_date));
        m_edit->hide();
        m_editing = false;
        return false;
    }
    const bool first = !wasActivated() && !quiet;
    if (!quiet) {
        if (!wasActivated())
            PlaySound(Sound::WindowOpen);
        // The font goes in before setView(), which lays out the window and places the box by the
        // row measures. setView() also refills the box, and by now m_date and the grid already
        // stand on the new day.
        applyEditorFont();
        m_grid->setAlarmColumnWidth(TwipsToPixels(250));
        setView(AppSettings().display.scheduleInterval);
    }
    // Heights grown for the text of the previous day must not carry over to this one.
    resetEditHeights();
    setWindowTitle(captionFor(m_date));
    // The box must never hold another day's text: the next keystroke would store it here.
    if (!canEdit()) {
        m_edit->hide();
        m_editing = false;
    } else if (newDate && m_edit->isVisible()) {
        placeEditBox();
    }
    if (first) {
        // A setting of 0 or less means the current hour. The clock counts 0..23 and the schedule
        // 1..24, so at 14:10 the cursor goes to hour 14, while at 00:20 hour 0 is raised to 1.
        int hour = AppSettings().interface.scheduleOpenHour;
        if (hour <= 0)
            hour = Clock::instance()->now().time().hour();
        m_cursor.hour = qBound(1, hour, 24);
        m_editHour = m_cursor.hour;
        placeEditBox();
    }
    if (m_findHour > 0) {
        m_cursor.hour = m_findHour;
        m_cursor.slot = 0;
        m_editHour = m_findHour;
        // The box must hold the found hour's text, or the next key would
        // store the text it held for another hour there.
        placeEditBox();
    }
    gridClickHandling();
    m_grid->update();
    // Other activations skip this, so the user finds the scroll position as it was left.
    if (first || m_findHour > 0)
        scrollToEditBox();
    // From here on clicks also update the box and the Edit menu. After a deactivation, the
    // gridClickHandling() call above could only take over the hour.
    m_ready = true;
    // A quiet refresh is no activation: the first real one still places the
    // cursor at OpenSchedHour.
    return !quiet;
}

void ScheduleEditor::applyEditorFont()
{
    const Settings &s = AppSettings();
    QFont f(s.display.editorFont.name);
    // A size of zero or less falls back to 12 points, as QFont does not accept such sizes.
    f.setPointSizeF(s.display.editorFont.size > 0 ? s.display.editorFont.size : 12);
    f.setBold(s.display.editorFont.bold);
    f.setItalic(s.display.editorFont.italic);
    m_font = f;
    m_grid->setEditorFont(f, ResolveColour(s.display.editorFont.colour));
    m_edit->setFont(f);
    setFont(f);
    // setFont() on the window reaches its child widgets too, so the menu bar is given the
    // application's menu font back.
    menuBar()->setFont(QApplication::font(menuBar()));
    // The box has a fixed light background, so its text is fixed to black; the chosen editor
    // colour goes to the grid alone.
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, EditBoxColour);
    pal.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(pal);
}

void ScheduleEditor::resetEditHeights()
{
    // There is one height per hour, not per slot. Each starts at a single row and is changed by
    // editTextChanged() as the text grows or shrinks.
    m_editHeights.fill(rowHeight());
}

void ScheduleEditor::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    relayout();
}

void ScheduleEditor::relayout()
{
    QWidget *c = centralWidget();
    // A minimised window has no useful size to lay out, so the last geometry stays.
    if (!c || isMinimized())
        return;
    const int sbw = m_scroll->sizeHint().width();
    m_scroll->setGeometry(c->width() - sbw - TwipsToPixels(30), 0, sbw, c->height());
    m_grid->setGeometry(TwipsToPixels(30), TwipsToPixels(15),
                        qMax(10, c->width() - sbw - TwipsToPixels(90)), c->height());
    // Small windows still reach hour 24.
    const int perHour = slotsPerHour();
    const int specMax = perHour == 4 ? 22 : (perHour == 2 ? 16 : 8);
    // In the one-hour view with 10 hours visible this gives max(8, 14) = 14, so the last position
    // shows hours 15 to 24. With 20 visible it gives max(8, 4) = 8. If the value lies above the
    // new maximum, Qt lowers it and setFirstHour() follows through valueChanged.
    m_scroll->setMaximum(qMax(specMax, 24 - m_grid->visibleHours()));
    if (m_edit->isVisible())
        positionEditBox();
    m_grid->update();
}

// ---------------------------------------------------------------- view and edit box

void ScheduleEditor::setView(int schedInt)
{
    // An interval other than 60, 30 or 15 is treated as one hour, so exactly one menu entry is
    // ticked.
    if (schedInt != 60 && schedInt != 30 && schedInt != 15)
        schedInt = 60;
    // The choice goes into the shared settings, from which load() takes it at the next activation.
    AppSettings().display.scheduleInterval = qint16(schedInt);
    m_viewActions[0]->setChecked(schedInt == 60);
    m_viewActions[1]->setChecked(schedInt == 30);
    m_viewActions[2]->setChecked(schedInt == 15);
    m_grid->setSlotsPerHour(SlotsPerHour(schedInt));
    // The new interval has to be in place before this, since the cursor's slot is mapped into the
    // view that now applies; a slot of the 15-minute view may have no row of its own in a coarser
    // one.
    m_cursor.slot = SlotInView(m_cursor.slot, slotsPerHour());
    relayout();
    m_grid->update();
    placeEditBox();
}

void ScheduleEditor::placeEditBox()
{
    if (!canEdit() || m_editHour < 1 || m_editHour > 24)
        return;
    // setPlainText() emits textChanged at once. Without the flag, editTextChanged() would treat
    // the filling as typing and write it to the store.
    m_filling = true;
    const QString text = ToEditText(slotText(m_editHour, editSlot()));
    // Setting equal text again would clear the box's undo history for nothing.
    if (m_edit->toPlainText() != text)
        m_edit->setPlainText(text);
    m_filling = false;
    positionEditBox();
    AnnounceScheduleSlot(m_grid, m_edit, m_editHour, editSlot());
    m_edit->moveCursor(QTextCursor::End);
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_editing = true;
}

void ScheduleEditor::positionEditBox()
{
    if (m_editHour < 1 || m_editHour > 24)
        return;
    // The height belongs to the hour, so a box with several lines covers the rows below it. The
    // lower limits of 20 and 8 pixels keep it usable in a very small window.
    const int y = m_grid->rowTop(m_editHour, editSlot());
    m_edit->setGeometry(m_grid->textColumnLeft() + TwipsToPixels(5), y,
                        qMax(20, m_grid->textColumnWidth() - TwipsToPixels(60)),
                        qMax(8, m_editHeights[m_editHour] - TwipsToPixels(30)));
}

int ScheduleEditor::textHeight(const QString &text) const
{
    const QFontMetrics fm(m_font);
    // The box's own margins come on top, so a grown box shows all its lines.
    const int margins = 2 * int(m_edit->document()->documentMargin()) + 2;
    if (text.isEmpty())
        return fm.height() + margins;
    // This must stay the width positionEditBox() gives the box, less the margins, or lines would
    // wrap differently here than on screen. The 100000 is just a height that no text reaches.
    const int width = qMax(20, m_grid->textColumnWidth() - TwipsToPixels(60)) - margins;
    return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() + margins;
}

void ScheduleEditor::editTextChanged()
{
    // Changes made by the program itself, and those made while no day can be edited, are not
    // stored.
    if (m_filling || !canEdit() || m_editHour < 1)
        return;
    const QString text = m_edit->toPlainText();
    // Each change is stored at once, which is why other methods can hide or refill the box without
    // saving it first.
    setSlotText(m_editHour, editSlot(), ToStoredText(text));
    // positionEditBox() takes 30 twips off again, so 15 remain as room below the text.
    const int h = textHeight(text) + TwipsToPixels(45);
    if (h != m_editHeights[m_editHour]) {
        m_editHeights[m_editHour] = h;
        positionEditBox();
    }
}

void ScheduleEditor::editFocusLost()
{
    // Hiding loses nothing, as the text went into the store while it was typed.
    m_edit->hide();
    m_editing = false;
    // Runs after the focus has settled, so a press on the grid places the box first.
    QTimer::singleShot(0, this, [this] {
        // If the window is still active and the box has not regained the focus, the box is opened
        // again for the text column. A closing window is left alone, and with this object as
        // context the timer does nothing once the window is destroyed.
        if (isActiveWindow() && !m_edit->hasFocus() && !isUnloading())
            gridClickHandling();
    });
}

void ScheduleEditor::moveCursor(bool down)
{
    // When the step is refused, the box, the scroll position and the menu stay as they are.
    if (!StepScheduleCursor(&m_cursor, slotsPerHour(), down))
        return;
    gridClickHandling();
    placeEditBox();
    // The box's position after the step decides whether to scroll, by one hour at most. It is then
    // placed again, because scrolling moves the rows beneath it.
    const int top = m_edit->y();
    const int first = firstHour();
    if (top < rowHeight() + TwipsToPixels(15) && first > 0)
        m_scroll->setValue(first - 1);
    else if (top + rowHeight() > m_grid->height() && first < m_scroll->maximum())
        m_scroll->setValue(first + 1);
    placeEditBox();
}

void ScheduleEditor::scrollToEditBox()
{
    // Each setValue() reaches setFirstHour() at once, so the next pass measures the new position.
    // The limit of 30 covers the whole scroll range and also ends the loop when the grid is too
    // low for a row to satisfy both edges, where it would swing back and forth.
    for (int guard = 0; guard < 30; ++guard) {
        const int y = m_grid->rowTop(m_editHour, editSlot());
        const int first = firstHour();
        if (y + rowHeight() > m_grid->height() && first < m_scroll->maximum())
            m_scroll->setValue(first + 1);
        else if (y < rowHeight() + TwipsToPixels(15) && first > 0)
            m_scroll->setValue(first - 1);
        else
            break;
    }
    if (m_editing)
        positionEditBox();
}

void ScheduleEditor::setFirstHour(int hour)
{
    // The scroll bar drives this through valueChanged, so code that wants to scroll sets the bar's
    // value and keeps bar and grid in step.
    m_grid->setFirstHour(hour);
    if (m_editing)
        positionEditBox();
}

void ScheduleEditor::storeChanged()
{
    // Someone else (an alarm dialog, a paste on the calendar) changed the slot
    // the box shows: show the stored text rather than overwrite it later.
    if (m_editing && canEdit() && m_editHour >= 1) {
        const QString stored = ToEditText(slotText(m_editHour, editSlot()));
        // The window's own writes can arrive here too. Their text matches the box, so the caret
        // stays where the user is typing.
        if (stored != m_edit->toPlainText()) {
            m_filling = true;
            m_edit->setPlainText(stored);
            m_edit->moveCursor(QTextCursor::End);
            m_filling = false;
        }
    }
    m_grid->update();
}

// ---------------------------------------------------------------- keys and mouse

bool ScheduleEditor::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_edit) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            // Up and Down move between slots, even when the text has several lines; returning true
            // keeps the key from the text box.
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                moveCursor(k->key() == Qt::Key_Down);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // Opening a menu takes the focus as well, but the box stays open then, so the Edit
            // menu acts on the slot still being shown.
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                editFocusLost();
        }
    } else if (watched == centralWidget() && e->type() == QEvent::MouseMove) {
        if (!m_printing)
            SetStatusText(QString());
    }
    return QMainWindow::eventFilter(watched, e);
}

void ScheduleEditor::keyPressEvent(QKeyEvent *e)
{
    // The box's own Escape is handled in eventFilter(); this one serves when the focus is
    // elsewhere in the window.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void ScheduleEditor::gridPress(QMouseEvent *e)
{
    if (!canEdit())
        return;
    // A right press opens the Options menu without moving the cursor or the box.
    if (e->button() == Qt::RightButton) {
        m_optionsMenu->popup(e->globalPosition().toPoint());
        return;
    }
    const QPoint pos = e->position().toPoint();
    m_cursor.column = m_grid->columnAt(pos.x());
    int hour = 0;
    int slot = 0;
    // A press that hits no row changes only the column and keeps the former hour and slot.
    if (m_grid->slotAt(pos.y(), &hour, &slot)) {
        m_cursor.hour = hour;
        m_cursor.slot = slot;
    }
    // The box goes where the press was, whichever column it hit.
    m_editHour = m_cursor.hour;
    placeEditBox();
}

void ScheduleEditor::gridClick()
{
    gridClickHandling();
}

void ScheduleEditor::gridDoubleClick(QMouseEvent *e)
{
    // The press handling runs first, so the column test and the alarm editor both work with the
    // row that was double-clicked.
    gridPress(e);
    if (canEdit() && e->button() == Qt::LeftButton &&
        m_cursor.column == ScheduleCursor::AlarmColumn)
        openAlarmEditor();
}

void ScheduleEditor::gridKey(QKeyEvent *e)
{
    if (!canEdit())
        return;
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    showColumnTip(m_cursor.column);
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_cursor.column == ScheduleCursor::AlarmColumn)
            openAlarmEditor();
        else if (m_cursor.column == ScheduleCursor::TextColumn)
            placeEditBox();
        return;
    }
    // Arrow and bare modifier keys, and keys combined with Alt or Ctrl, do not open the box; other
    // keys do.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
        return;
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return;
    placeEditBox();
}

void ScheduleEditor::showColumnTip(int column)
{
    // While printing, the status line belongs to the printout's progress texts.
    if (m_printing)
        return;
    switch (column) {
    case ScheduleCursor::TimeColumn:
        SetStatusText(tr("Time Slot"));
        break;
    case ScheduleCursor::AlarmColumn:
        SetStatusText(tr("Alarm status.  Double click to edit.  Colored icon = alarm is set.  "
                         "Grey icon = there's a message, but alarm is off."));
        break;
    default:
        SetStatusText(tr("Schedule notes for each time slot.  Click to enter notes."));
        break;
    }
}

void ScheduleEditor::gridClickHandling()
{
    // This brings m_editHour, the box and the Edit menu into line with the cursor. Hours scrolled
    // off the top are ignored: with firstHour() at 8, the first one accepted is 9.
    if (!canEdit() || m_cursor.hour <= firstHour() || m_cursor.hour > 24)
        return;
    m_editHour = m_cursor.hour;
    if (!m_ready)
        return;
    const ScheduleMonth &month = m_store->scheduleMonth();
    const int slot = editSlot();
    if (m_cursor.column == ScheduleCursor::AlarmColumn) {
        const bool on = month.slot(m_date.day, m_editHour, slot).alarmOn();
        m_copy->setEnabled(on);
        m_delete->setEnabled(on);
        // Copying remembers only a place, so Paste is enabled only while that place still has an
        // alarm switched on for the day shown.
        m_paste->setEnabled(m_copiedAlarmHour > 0 &&
                            month.slot(m_date.day, m_copiedAlarmHour, m_copiedAlarmSlot).alarmOn());
    } else if (m_cursor.column == ScheduleCursor::TextColumn) {
        placeEditBox();
        const bool has = !month.field(m_date.day, m_editHour, slot, 1).isEmpty();
        m_copy->setEnabled(has);
        m_delete->setEnabled(has);
        m_paste->setEnabled(
            m_copiedTextHour > 0 &&
            !month.field(m_date.day, m_copiedTextHour, m_copiedTextSlot, 1).isEmpty());
    }
}

// ---------------------------------------------------------------- Edit menu

void ScheduleEditor::editCopy()
{
    if (!canEdit())
        return;
    // Only hour and slot are remembered, separately for alarms and texts, and the system clipboard
    // is not used. The content is read when pasting: copy hour 9, change its text, and Paste
    // delivers the changed text.
    if (m_cursor.column == ScheduleCursor::AlarmColumn) {
        m_copiedAlarmHour = m_cursor.hour;
        m_copiedAlarmSlot = editSlot();
    } else if (m_cursor.column == ScheduleCursor::TextColumn) {
        m_copiedTextHour = m_cursor.hour;
        m_copiedTextSlot = editSlot();
    }
    // Lets Paste become available as soon as there is something to paste.
    gridClickHandling();
}

void ScheduleEditor::editPaste()
{
    if (!canEdit())
        return;
    const int day = m_date.day;
    const int slot = editSlot();
    if (m_cursor.column == ScheduleCursor::AlarmColumn && m_copiedAlarmHour > 0) {
        const ScheduleSlot from =
            m_store->scheduleMonth().slot(day, m_copiedAlarmHour, m_copiedAlarmSlot);
        // The target slot is read first and only its alarm and message are replaced, so the text
        // already there stays.
        ScheduleSlot to = m_store->scheduleMonth().slot(day, m_editHour, slot);
        to.alarm = from.alarm;
        to.message = from.message;
        m_store->setScheduleSlot(day, m_editHour, slot, to);
        gridClickHandling();
    } else if (m_cursor.column == ScheduleCursor::TextColumn && m_copiedTextHour > 0) {
        setSlotText(m_editHour, slot,
                    m_store->scheduleMonth().field(day, m_copiedTextHour, m_copiedTextSlot, 1));
        // The store was changed behind the box, so the box is filled again to show the pasted
        // text.
        placeEditBox();
        gridClickHandling();
    } else {
        ShowMessage(tr("Nothing to Paste!"));
    }
}

void ScheduleEditor::editDelete()
{
    if (!canEdit() || m_editHour < 1)
        return;
    const int day = m_date.day;
    const int slot = editSlot();
    if (m_cursor.column == ScheduleCursor::AlarmColumn) {
        // Deleting in the alarm column clears the alarm and its message and keeps the text; in the
        // text column it is the other way round.
        ScheduleSlot s = m_store->scheduleMonth().slot(day, m_editHour, slot);
        s.alarm = QStringLiteral("F");
        s.message.clear();
        m_store->setScheduleSlot(day, m_editHour, slot, s);
        gridClickHandling();
    } else if (m_cursor.column == ScheduleCursor::TextColumn) {
        setSlotText(m_editHour, slot, QString());
        placeEditBox();
        gridClickHandling();
    }
}

// ---------------------------------------------------------------- Options, File

void ScheduleEditor::formatFont()
{
    PlaySound(Sound::Click);
    Q_EMIT formatTextRequested();
}

void ScheduleEditor::applyEditorLook()
{
    // The font comes first, since the time column, the row heights and the layout are then
    // measured anew with it.
    applyEditorFont();
    m_grid->resetTimeColumn();
    resetEditHeights();
    relayout();
    ApplyDialogTransparency(this);
}

void ScheduleEditor::filePrint()
{
    PlaySound(Sound::Click);
    if (!canEdit())
        return;
    if (!AskYesNo(tr("Print"), tr("Print Schedule of %1?")
                                   .arg(QuestionDateText(m_date.day, m_date.month, m_date.year))))
        return;

    QPrinter printer(QPrinter::HighResolution);
    const QDate d(m_date.year, m_date.month, m_date.day);
    // The function passed along draws the same pages on whatever printer it is handed and drops
    // errors; only the printout below reports them.
    if (!preparePrinter(&printer, tr("Print Schedule"),
                        QStringLiteral("Schedule %1.pdf").arg(d.toString(Qt::ISODate)),
                        [this](QPrinter *p) { printSchedule(p, nullptr); }))
        return;
    FileError error;
    if (!printSchedule(&printer, &error))
        ReportError(tr("Print Schedule"), error);
}

bool ScheduleEditor::printSchedule(QPagedPaintDevice *device, FileError *error)
{
    if (!canEdit()) {
        Fail(error, FileError::make(FileError::PrinterFailed,
                                    tr("There is no schedule to print for this date."), QString()));
        return false;
    }
    // No column tips over the printout's status texts meanwhile.
    m_printing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintSchedule(
        device, windowTitle(), m_store->scheduleMonth(), m_date.day,
        [](const QString &status) { SetStatusText(status); }, error);
    // Qt stacks override cursors, so each one set needs its own restore. This and the reset of
    // m_printing come before the result is returned, so they happen for a failed printout as well.
    QApplication::restoreOverrideCursor();
    m_printing = false;
    SetStatusText(QString());
    return ok;
}

void ScheduleEditor::openAlarmEditor()
{
    if (!canEdit() || m_cursor.hour < 1 || m_cursor.hour > 24)
        return;
    m_editHour = m_cursor.hour;
    // exec() returns only when the dialog is closed, so the lines after it see the slots as the
    // user left them.
    AlarmEditorDialog editor(this);
    editor.exec();
    // The alarm editor may have moved the cursor and changed the slots.
    m_cursor.column = ScheduleCursor::AlarmColumn;
    // Scrolling first matters here too: gridClickHandling() would skip an hour above the view and
    // leave the menu states from before the dialog.
    scrollToEditBox();
    gridClickHandling();
    m_grid->update();
}

// ---------------------------------------------------------------- unload

void ScheduleEditor::saveRectangle()
{
    // These are the same four values the constructor reads back when the window is next created.
    Settings &s = AppSettings();
    StoreWindowRectangle(this, s.interface.scheduleRect.x, s.interface.scheduleRect.y,
                         s.interface.scheduleRect.width, s.interface.scheduleRect.height);
}

void ScheduleEditor::unload()
{
    // Hiding the box can make it lose the focus and start the delayed check of editFocusLost(),
    // which tests isUnloading() for this reason. The day is released last.
    m_edit->hide();
    saveRectangle();
    m_grid->clearDay();
}

} // namespace tellaro
