/*
 * Edits the notes of one day, showing one at a time. loadWorkingCopy splits the day's stored entry
 * into m_notes, and parseNotes shows the note at m_current. Typing, deleting and choosing a status
 * change that list and let save write the whole entry back to the store. The store's change signal
 * arrives in storeChanged, which reloads only when the entry differs from m_loadedEntry or the
 * day's storability changed. Menu items and picture buttons for adding and deleting meet in
 * buttonClick.
 */
#include "ui/editors/noteseditor.h"
#include "core/calendar/transferquestions.h"
#include "core/operations/tldformat.h"
#include "core/store/outputtarget.h"

#include "ui/widgets/paintedbutton.h"
#include <QDir>

#include "core/calendar/statuslabel.h"
#include "core/platform/errorreport.h"
#include "core/platform/textpaths.h"
#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "ui/editors/noteprint.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/minimumsize.h"
#include "ui/widgets/modifiedkeyguard.h"
#include "ui/widgets/ownboxes.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/transparency.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace tellaro {

Q_LOGGING_CATEGORY(lcNotes, "tellaro.editors.notes")

namespace {

// Chooser index of the entry that means no status. chooseStatus turns it into -1, while lower
// indexes serve directly as status numbers.
constexpr int ChooserNone = 5;

} // namespace

// ---------------------------------------------------------------- parts

// An image button imgBut(n): a picture that reports hover, press and click.
class NoteImageButton : public QLabel
{
public:
    NoteImageButton(int index, QWidget *parent)
        : QLabel(parent)
        , m_index(index)
    {
        setObjectName(QStringLiteral("imgBut_%1").arg(index));
        // Without tracking, Qt sends move events only while a mouse button is held, and onHover
        // would never run.
        setMouseTracking(true);
        setFixedSize(16, 16);
    }
    std::function<void(int)> onHover, onPress, onClick;

protected:
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton) && onHover)
            onHover(m_index);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && onPress)
            onPress(m_index);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A release counts as a click only if the pointer is still on the picture, so dragging off
        // it before letting go cancels.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick(m_index);
    }

private:
    int m_index;
};

// The window's client area: paints the button frames and reports the pointer
// over its bare background.
class NotesClient : public QWidget
{
public:
    explicit NotesClient(NotesEditor *window)
        : QWidget(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("frmNotesClient"));
        setMouseTracking(true);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_window->paintFrames(p);
    }
    void mouseMoveEvent(QMouseEvent *) override
    {
        // The buttons do not report the pointer leaving, so reaching the bare background is what
        // removes their frames and the status text.
        m_window->clearBar(-1);
        SetStatusText(QString());
    }

private:
    NotesEditor *m_window;
};

// ---------------------------------------------------------------- window

NotesEditor::NotesEditor(CalendarStore *store, const SelectedDate &date, QWidget *calendarWindow)
    : DayEditorWindow(store, date, calendarWindow)
{
    setObjectName(QStringLiteral("frmNotes"));
    // 2500 x 1500 twips.
    setMinimumSize(TwipsToPixels(2500), TwipsToPixels(1500));
    KeepMinimumSize(this);

    buildControls();
    buildMenus();
    fillChooser();

    if (m_store)
        connect(m_store, &CalendarStore::changed, this, &NotesEditor::storeChanged);

    // Load: the remembered rectangle.
    const Settings &s = AppSettings();
    // Without a positive width and height there is no remembered rectangle. m_placed is then left
    // alone, and showEvent chooses the position at the first show.
    if (s.interface.notesRect.width > 0 && s.interface.notesRect.height > 0) {
        move(TwipsToPixels(s.interface.notesRect.x), TwipsToPixels(s.interface.notesRect.y));
        resize(std::max(TwipsToPixels(s.interface.notesRect.width), TwipsToPixels(2500)),
               std::max(TwipsToPixels(s.interface.notesRect.height), TwipsToPixels(1500)));
        m_placed = true;
    } else {
        resize(420, 300);
    }
    // Together with the m_loadedEntry that loadWorkingCopy sets, this is the state storeChanged
    // compares with later.
    m_storable = canStore();
    loadWorkingCopy();
    setWindowTitle(captionFor(m_date));
    layoutToolbar();
    relayout(350);
    parseNotes(m_current);
    updateCtrls();
    updateEditable();
}

NotesEditor::~NotesEditor() = default;

void NotesEditor::buildControls()
{
    m_client = new NotesClient(this);
    setCentralWidget(m_client);

    m_noteCaption = new QLabel(tr("Note"), m_client);
    m_noteCaption->setObjectName(QStringLiteral("Label2"));
    m_curNote = new QLabel(m_client);
    m_curNote->setObjectName(QStringLiteral("lbCurnote"));
    m_curNote->setAlignment(Qt::AlignCenter);
    m_noteNum = new QLabel(m_client);
    m_noteNum->setObjectName(QStringLiteral("lbNotenum"));
    m_statusCaption = new QLabel(tr("Status "), m_client);
    m_statusCaption->setObjectName(QStringLiteral("Label1"));
    // The labels cover parts of the client, which gets no moves there. Through the filter a move
    // over them also clears the button frames.
    for (QLabel *l : {m_noteCaption, m_curNote, m_noteNum, m_statusCaption}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }

    const QString pictures[4] = {
        QStringLiteral(":/notes/prevon.xpm"), QStringLiteral(":/notes/nexton.xpm"),
        QStringLiteral(":/notes/new.xpm"), QStringLiteral(":/notes/delete.xpm")};
    const QString tips[4] = {tr("Move to the previous note"), tr("Move to the next note"),
                             tr("Add a new note"), tr("Delete the current note")};
    for (int i = 0; i < 4; ++i) {
        // The index ties together m_buttons, m_buttonFrames and the switch in buttonClick: 0
        // previous, 1 next, 2 new, 3 delete. Changing the order here means changing it in each of
        // them.
        auto *b = new NoteImageButton(i, m_client);
        b->setPixmap(QPixmap(pictures[i]));
        b->setToolTip(tips[i]);
        MakeAccessibleButton(b, tips[i]);
        b->onHover = [this](int n) { buttonHover(n); };
        b->onPress = [this](int n) { buttonPress(n); };
        b->onClick = [this](int n) { buttonClick(n); };
        m_buttons[i] = b;
    }
    // The pictures of the previous and next buttons, kept out of sight.
    for (int i = 0; i < 2; ++i) {
        m_enabledArrows[i] = new QLabel(m_client);
        m_enabledArrows[i]->setObjectName(QStringLiteral("ImgOn_%1").arg(i));
        m_enabledArrows[i]->setPixmap(QPixmap(i == 0 ? QStringLiteral(":/notes/prevon.xpm")
                                                     : QStringLiteral(":/notes/nexton.xpm")));
        m_enabledArrows[i]->hide();
        m_disabledArrows[i] = new QLabel(m_client);
        m_disabledArrows[i]->setObjectName(QStringLiteral("ImgDis_%1").arg(i));
        m_disabledArrows[i]->setPixmap(QPixmap(i == 0 ? QStringLiteral(":/notes/prevdis.xpm")
                                                      : QStringLiteral(":/notes/nextdis.xpm")));
        m_disabledArrows[i]->hide();
    }

    m_statusChooser = new QComboBox(m_client);
    m_statusChooser->setObjectName(QStringLiteral("Combo1"));
    // activated comes only from a choice by the user, so the setCurrentIndex calls in parseNotes
    // and fillChooser do not run chooseStatus and store anything.
    connect(m_statusChooser, &QComboBox::activated, this, &NotesEditor::chooseStatus);

    m_noteText = new QPlainTextEdit(m_client);
    m_noteText->setObjectName(QStringLiteral("Text1"));
    m_noteText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_noteText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_noteText->setToolTip(
        tr("Notes for selected day.  Notes you type will be automatically saved."));
    // Focus events go to the edit itself but mouse moves go to its viewport, so eventFilter has to
    // watch both.
    m_noteText->installEventFilter(this);
    ModifiedKeyGuard::install(m_noteText);
    m_noteText->viewport()->installEventFilter(this);
    m_noteText->viewport()->setMouseTracking(true);
    // This signal also comes when the program sets the text; m_filling tells textEdited the two
    // apart.
    connect(m_noteText, &QPlainTextEdit::textChanged, this, &NotesEditor::textEdited);

    m_toolbarLine = new QFrame(m_client);
    m_toolbarLine->setObjectName(QStringLiteral("Line1"));
    m_toolbarLine->setFrameShape(QFrame::NoFrame);
    m_toolbarLine->setAutoFillBackground(true);
    QPalette lp = m_toolbarLine->palette();
    lp.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_toolbarLine->setPalette(lp);
}

void NotesEditor::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto item = [](QMenu *menu, const char *name, const QString &caption,
                   const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    QMenu *file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_new = item(file, "mnuNew", tr("&New"));
    m_del = item(file, "mnuDel", tr("&Delete"));
    m_print = item(file, "mnuPrint", tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *close = item(file, "mnuExit", tr("&Close"));
    // New and Delete take the button's path, so they share its enabled check and wait cursor.
    connect(m_new, &QAction::triggered, this, [this] { buttonClick(2); });
    connect(m_del, &QAction::triggered, this, [this] { buttonClick(3); });
    connect(m_print, &QAction::triggered, this, &NotesEditor::filePrint);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    m_format = item(options, "mnuOptFormat", tr("&Format Text"));
    connect(m_format, &QAction::triggered, this, &NotesEditor::formatText);

    // Closes the window wherever the focus is inside it. Typed text is not lost, because
    // textEdited has stored it by then.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

QString NotesEditor::captionFor(const SelectedDate &date)
{
    // Day 32 stands for the month as a whole and would make an invalid QDate, so the first of the
    // month is formatted without its day: day 32 of March 2024 gives "Notes - March 2024" in an
    // English locale.
    if (date.day == 32)
        return tr("Notes - ") +
               QLocale().toString(QDate(date.year, date.month, 1), QStringLiteral("MMMM yyyy"));
    return tr("Notes - ") +
           QLocale().toString(QDate(date.year, date.month, date.day), QLocale::ShortFormat);
}

// Changes only the date, not the shown text. canStore and save use the new date at once, so a load
// has to follow before anything is edited, or the old day's notes would be stored under the new
// one.
void NotesEditor::setSelectedDate(const SelectedDate &date)
{
    m_date = date;
}

void NotesEditor::setNoteToShow(int note)
{
    m_noteToShow = note;
}

bool NotesEditor::canStore() const
{
    // Entries are addressed by month and day alone, so without the year check an edit would land
    // in whatever year the store has loaded.
    return m_store && m_store->hasNotesYear() && m_store->notesYear().year() == m_date.year &&
           m_date.month >= 1 && m_date.month <= 12 && m_date.day >= 1 &&
           m_date.day <= NotesYear::Entries;
}

// ---------------------------------------------------------------- activation

void NotesEditor::showEvent(QShowEvent *e)
{
    // Runs at the first show only, so a window the user has moved is not put back when it is shown
    // again.
    if (!m_placed) {
        m_placed = true;
        PlaceWindow(this, calendarWindow() ? calendarWindow() : this);
    }
    DayEditorWindow::showEvent(e);
}

void NotesEditor::showDate(const SelectedDate &date, int noteToShow)
{
    m_date = date;
    m_noteToShow = noteToShow;
    // Given keeps runLoad from calling followSelection, which would replace the day and note just
    // set.
    runLoad(Load::Given);
}

void NotesEditor::followSelection(const CalendarSelection &selection)
{
    m_date = selection.date();
    m_noteToShow = selection.noteToShow();
}

bool NotesEditor::load(Load)
{
    applyColoursAndFont();
    fillChooser();
    layoutToolbar();
    relayout(375);
    m_storable = canStore();
    loadWorkingCopy();
    // m_noteToShow counts from 1, and 0 or less means the first note. Asking for note 5 of a day
    // with three gives min(4, 2) = 2, the last one. The working copy has to be loaded before this,
    // since lastIndex() depends on it.
    m_current = m_noteToShow > 0 ? std::min(m_noteToShow - 1, lastIndex()) : 0;
    parseNotes(m_current);
    updateCtrls();
    setWindowTitle(captionFor(m_date));
    m_noteText->setVisible(true);
    m_print->setEnabled(!m_noteText->toPlainText().isEmpty());
    updateEditable();
    PlaySound(Sound::WindowOpen);
    return true;
}

void NotesEditor::applyColoursAndFont()
{
    const QColor face = ResolveSystemColour(15);
    for (QWidget *w : {static_cast<QWidget *>(m_client), static_cast<QWidget *>(m_curNote),
                       static_cast<QWidget *>(m_noteNum)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, face);
        w->setPalette(pal);
    }
    const Settings &s = AppSettings();
    QFont f(s.display.editorFont.name);
    // Qt accepts only sizes above zero; 12 is also what NotePrintStyleFromSettings falls back to.
    f.setPointSizeF(s.display.editorFont.size > 0 ? s.display.editorFont.size : 12);
    f.setBold(s.display.editorFont.bold);
    f.setItalic(s.display.editorFont.italic);
    // The colours follow the shown note's label (parseNotes), not EditFontCol.
    m_noteText->setFont(f);
}

void NotesEditor::fillChooser()
{
    // Label names may have changed in the label window since the last fill.
    const QStringList items = StatusChooserItems(AppSettings());
    // A different number of items means a rebuild, after which the old index is selected again. At
    // the first fill the empty box reports -1, which becomes ChooserNone. With an equal number the
    // texts are replaced in place and the selection is not touched.
    if (m_statusChooser->count() != items.size()) {
        const int index = m_statusChooser->currentIndex();
        m_statusChooser->clear();
        m_statusChooser->addItems(items);
        m_statusChooser->setCurrentIndex(index >= 0 ? index : ChooserNone);
        return;
    }
    for (int i = 0; i < items.size(); ++i)
        m_statusChooser->setItemText(i, items[i]);
}

void NotesEditor::layoutToolbar()
{
    // The toolbar row, left to right, each gap in twips.
    const int rowH = TwipsToPixels(350) - 2;
    // Centres a control in the row, with 0 as the limit for one taller than the row. If 350 twips
    // come to 23 pixels, rowH is 21 and a 16-pixel button sits at (21 - 16) / 2 = 2.
    auto centreY = [rowH](int h) { return std::max(0, (rowH - h) / 2); };
    const QFontMetrics fm(m_curNote->font());
    m_noteCaption->adjustSize();
    // Wide enough for three digits whatever the number shown, so the controls to the right do not
    // shift when it grows.
    m_curNote->resize(fm.horizontalAdvance(QStringLiteral("888")) + 2, fm.height());
    m_noteNum->resize(fm.horizontalAdvance(tr("of ") + QStringLiteral("888")) + 2, fm.height());
    m_statusCaption->adjustSize();
    // Only the height is set here; the width belongs to relayout.
    m_statusChooser->resize(m_statusChooser->width(), m_statusChooser->sizeHint().height());

    int x = TwipsToPixels(50);
    m_noteCaption->move(x, centreY(m_noteCaption->height()));
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the first one
    // past it.
    x = m_noteCaption->geometry().right() + 1 + TwipsToPixels(75);
    m_buttons[0]->move(x, centreY(16));
    x += 16 + TwipsToPixels(60);
    m_curNote->move(x, centreY(m_curNote->height()));
    x += m_curNote->width() + TwipsToPixels(60);
    m_buttons[1]->move(x, centreY(16));
    x += 16 + TwipsToPixels(60);
    m_noteNum->move(x, centreY(m_noteNum->height()));
    x += m_noteNum->width() + TwipsToPixels(75);
    m_buttons[2]->move(x, centreY(16));
    x += 16 + TwipsToPixels(30);
    m_buttons[3]->move(x, centreY(16));
    x += 16 + TwipsToPixels(75);
    m_statusCaption->move(x, centreY(m_statusCaption->height()));
    m_statusChooser->move(m_statusCaption->geometry().right() + 1,
                          centreY(m_statusChooser->height()));
}

void NotesEditor::relayout(int textTopTwips)
{
    // A resize may arrive before buildControls has made the client.
    if (!m_client)
        return;
    const int cw = m_client->width();
    const int ch = m_client->height();
    m_noteText->hide();
    m_noteText->setGeometry(TwipsToPixels(50), TwipsToPixels(textTopTwips),
                            std::max(0, cw - TwipsToPixels(100)),
                            std::max(0, ch - TwipsToPixels(400)));
    m_toolbarLine->setGeometry(TwipsToPixels(50), TwipsToPixels(350) - 3,
                               std::max(0, cw - TwipsToPixels(60) - TwipsToPixels(50)), 1);
    // A third of the text's width less 333 twips, and at most 2500 twips. At 15 twips to the
    // pixel, text 300 pixels wide gives about 100 - 22 = 78 pixels; text 60 pixels wide gives a
    // negative width, and the chooser is hidden.
    const int chooserW =
        std::min(m_noteText->width() / 3 - TwipsToPixels(333), TwipsToPixels(2500));
    m_statusChooser->resize(std::max(0, chooserW), m_statusChooser->height());
    // Tested after the resize above, because it reads the chooser's new right edge. Caption and
    // chooser appear and vanish together.
    const bool fits =
        chooserW > 0 && m_statusChooser->geometry().right() <= m_noteText->geometry().right();
    m_statusCaption->setVisible(fits);
    m_statusChooser->setVisible(fits);
    m_noteText->show();
    m_client->update();
}

void NotesEditor::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    relayout(350);
}

// ---------------------------------------------------------------- working copy

void NotesEditor::loadWorkingCopy()
{
    // A day of another year than the loaded one shows no notes.
    const QString entry =
        canStore() ? m_store->notesYear().entry(m_date.month, m_date.day) : QString();
    m_notes = SplitNoteEntry(entry);
    m_loadedEntry = entry;
    // std::clamp needs an upper bound of at least 0, so the working copy must hold one note even
    // when the entry is empty.
    m_current = std::clamp(m_current, 0, lastIndex());
}

void NotesEditor::parseNotes(int index)
{
    if (index < 0 || index > lastIndex())
        return;
    const QString note = m_notes[index];
    QString shown = note;
    QColor fore = ResolveSystemColour(8);
    QColor back = ResolveSystemColour(5);
    // A status mark takes the first four characters of a note. It is cut off for display, and
    // textEdited puts it back from m_status when it stores the text.
    if (note.startsWith(QLatin1String("<C"))) {
        m_status = NoteStatus(note);
        // A digit that names no label shows as the first label; it is kept.
        const int label = m_status >= 0 && m_status < StatusLabelCount ? m_status : 0;
        m_statusChooser->setCurrentIndex(label);
        const StatusLabel l = StatusLabelOf(AppSettings(), label);
        fore = ResolveColour(l.foreColour);
        back = ResolveColour(l.backColour);
        shown = note.mid(4);
    } else {
        m_status = -1;
        m_statusChooser->setCurrentIndex(ChooserNone);
    }
    QPalette pal = m_noteText->palette();
    pal.setColor(QPalette::Text, fore);
    pal.setColor(QPalette::Base, back);
    m_noteText->setPalette(pal);
    // The same text again (another writer changed other notes of the day)
    // keeps the cursor where the user is typing.
    const QString text = ToEditText(shown);
    if (m_noteText->toPlainText() != text) {
        // Keeps textEdited from taking the fill for typing. setPlainText also resets the undo
        // history, so undo cannot bring the previous note's text into this one.
        m_filling = true;
        m_noteText->setPlainText(text);
        m_filling = false;
    }
    m_print->setEnabled(!m_noteText->toPlainText().isEmpty());
    // False until the window itself is shown, so the constructor's call does not ask for the
    // focus.
    if (m_noteText->isVisible())
        m_noteText->setFocus(Qt::OtherFocusReason);
}

void NotesEditor::updateCtrls()
{
    // Indexes count from 0 and the labels from 1: with m_current 1 and three notes they read "2"
    // and "of 3", and both arrows are enabled.
    m_curNote->setText(QString::number(m_current + 1));
    m_noteNum->setText(tr("of ") + QString::number(lastIndex() + 1));
    const bool prev = m_current > 0;
    const bool next = m_current < lastIndex();
    m_buttons[0]->setEnabled(prev);
    m_buttons[0]->setPixmap(prev ? m_enabledArrows[0]->pixmap() : m_disabledArrows[0]->pixmap());
    m_buttons[1]->setEnabled(next);
    m_buttons[1]->setPixmap(next ? m_enabledArrows[1]->pixmap() : m_disabledArrows[1]->pixmap());
}

void NotesEditor::updateEditable()
{
    // The previous and next buttons are left to updateCtrls, since moving between notes stores
    // nothing.
    const bool on = canStore();
    m_noteText->setReadOnly(!on);
    m_buttons[2]->setEnabled(on);
    m_buttons[3]->setEnabled(on);
    m_new->setEnabled(on);
    m_del->setEnabled(on);
    m_statusChooser->setEnabled(on);
    // The command is offered only while something is connected to the signal. This is asked again
    // at each load because a receiver can connect only after the constructor has run.
    m_format->setEnabled(
        isSignalConnected(QMetaMethod::fromSignal(&NotesEditor::formatTextRequested)));
}

void NotesEditor::save()
{
    if (!canStore()) {
        qCWarning(lcNotes) << "notes not stored: the year" << m_date.year << "is not loaded";
        return;
    }
    const QString entry = m_notes.size() == 1 ? m_notes.first() : JoinNotes(m_notes);
    // Set before the store is written, so that if the store announces the change during
    // setNoteEntry, storeChanged finds its own entry and does not reload under the user's typing.
    m_loadedEntry = entry;
    // An entry equal to the stored one causes neither a write nor a noteStored signal.
    if (m_store->notesYear().entry(m_date.month, m_date.day) == entry)
        return;
    m_store->setNoteEntry(m_date.month, m_date.day, entry);
    Q_EMIT noteStored(m_date.year, m_date.month, m_date.day);
}

void NotesEditor::textEdited()
{
    if (m_filling || m_current < 0 || m_current > lastIndex())
        return;
    const QString text = ToStoredText(m_noteText->toPlainText());
    // Text that has been emptied is stored without its mark. m_status keeps the status meanwhile,
    // so typing again in the same note marks it as before.
    const QString note = m_status != -1 && !text.isEmpty() ? MarkNote(m_status, text) : text;
    m_print->setEnabled(!text.isEmpty());
    if (note == m_notes[m_current])
        return;
    m_notes[m_current] = note;
    save();
}

void NotesEditor::storeChanged()
{
    // The year under the window was switched away or back, or the shown
    // day's notes were changed elsewhere (a drop, a paste, a status from the
    // grid): reload, so that the next keystroke neither overwrites that
    // change nor goes where it cannot be stored.
    const bool storable = canStore();
    const QString now = storable ? m_store->notesYear().entry(m_date.month, m_date.day) : QString();
    // Both equal means the signal came from this window's own save or from a change to another
    // day, and the text and cursor are left alone.
    if (storable == m_storable && now == m_loadedEntry)
        return;
    m_storable = storable;
    loadWorkingCopy();
    parseNotes(m_current);
    updateCtrls();
    updateEditable();
}

// ---------------------------------------------------------------- operations

void NotesEditor::previousNote()
{
    // Nothing has to be saved before moving, because textEdited stored the shown note at its last
    // change.
    if (m_current > 0)
        --m_current;
    updateCtrls();
    parseNotes(m_current);
}

void NotesEditor::nextNote()
{
    if (m_current < lastIndex())
        ++m_current;
    updateCtrls();
    parseNotes(m_current);
}

// m_loadedEntry stays as it is because the store still holds the same entry. Until something is
// saved, the empty note exists only in m_notes, and a reload drops it.
void NotesEditor::newNote()
{
    if (!canStore())
        return;
    // Inserted after the shown note; stored with the next change.
    m_notes.insert(m_current + 1, QString());
    ++m_current;
    updateCtrls();
    // The empty note has no mark, so this also sets m_status back to -1 and the chooser to its
    // entry without a status.
    parseNotes(m_current);
}

void NotesEditor::deleteNote()
{
    if (!canStore())
        return;
    // The last remaining note is emptied and not removed, so the list never becomes empty and
    // index 0 stays valid.
    if (lastIndex() == 0) {
        m_notes[0].clear();
    } else {
        m_notes.removeAt(m_current);
        // Removing the last of three notes leaves m_current at 2 with a last index of 1, so it
        // steps back to 1. Elsewhere the index stays and the following note moves into its place.
        if (m_current > lastIndex())
            m_current = lastIndex();
    }
    updateCtrls();
    parseNotes(m_current);
    save();
}

void NotesEditor::chooseStatus(int entry)
{
    if (!canStore() || entry < 0 || entry > ChooserNone)
        return;
    // Read from the editor and not from m_notes, so the old mark is already off and only the new
    // one is added.
    const QString text = ToStoredText(m_noteText->toPlainText());
    m_status = entry == ChooserNone ? -1 : entry;
    m_notes[m_current] = MarkNote(m_status, text);
    // Shows the note again to take on the colours of the new label; its text is the same, so the
    // cursor stays where it was.
    parseNotes(m_current);
    save();
}

// ---------------------------------------------------------------- buttons

void NotesEditor::buttonHover(int index)
{
    // The texts are only marked for translation here; tr() looks them up at each hover, in the
    // language then in use.
    static const char *const tips[4] = {
        QT_TR_NOOP("Move to the previous note"), QT_TR_NOOP("Move to the next note"),
        QT_TR_NOOP("Add a new note"), QT_TR_NOOP("Delete the current note")};
    SetStatusText(tr(tips[index]));
    clearBar(index);
    // Frame states are 0 for none, 1 for raised and 2 for sunken. Only 0 becomes 1, so moving over
    // a pressed button does not raise it, and further moves cause no repaint.
    if (m_buttonFrames[index] == 0) {
        m_buttonFrames[index] = 1;
        m_client->update();
    }
}

void NotesEditor::buttonPress(int index)
{
    m_buttonFrames[index] = 2;
    m_client->update();
}

void NotesEditor::buttonClick(int index)
{
    // The menu items pass through here too, so the range and enabled state are checked in this one
    // place. The range check also means that the default case below can only be 3.
    if (index < 0 || index > 3 || !m_buttons[index]->isEnabled())
        return;
    m_buttons[index]->setCursor(Qt::WaitCursor);
    switch (index) {
    case 0:
        previousNote();
        break;
    case 1:
        nextNote();
        break;
    case 2:
        newNote();
        break;
    default:
        deleteNote();
        break;
    }
    m_buttons[index]->unsetCursor();
    clearBar(-1);
}

// Removes the frame of each button but exclude; -1 matches no button and clears them all. The
// client is repainted only if a frame was there, as this runs on every mouse move.
void NotesEditor::clearBar(int exclude)
{
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        if (i != exclude && m_buttonFrames[i] != 0) {
            m_buttonFrames[i] = 0;
            changed = true;
        }
    }
    if (changed)
        m_client->update();
}

void NotesEditor::paintFrames(QPainter &p)
{
    for (int i = 0; i < 4; ++i) {
        if (m_buttonFrames[i] != 0 && m_buttons[i]->isVisible())
            DrawBevel(p, m_buttons[i]->geometry(), 1,
                      m_buttonFrames[i] == 2 ? BevelStyle::Sunken : BevelStyle::Raised, 1);
    }
}

bool NotesEditor::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    const bool overText = watched == m_noteText || watched == m_noteText->viewport();
    // A move over a watched label or the text means the pointer is no longer on a button. The
    // event is still passed on, so the edit handles it as usual.
    if (type == QEvent::MouseMove) {
        clearBar(-1);
        if (overText)
            SetStatusText(m_noteText->toolTip());
    } else if (type == QEvent::FocusIn && watched == m_noteText) {
        SetStatusText(m_noteText->toolTip());
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- menus

void NotesEditor::formatText()
{
    PlaySound(Sound::Click);
    Q_EMIT formatTextRequested();
}

// Renews the font and the window's look without a load. The shown note keeps the text colours
// parseNotes gave it.
void NotesEditor::applyEditorLook()
{
    applyColoursAndFont();
    ApplyDialogTransparency(this);
}

void NotesEditor::filePrint()
{
    PlaySound(Sound::Click);
    if (!AskYesNo(
            tr("Print"),
            tr("Print Notes of %1?").arg(QuestionDateText(m_date.day, m_date.month, m_date.year))))
        return;

    QPrinter printer(QPrinter::HighResolution);
    // captionFor starts with the same translated prefix, so cutting its length leaves the date.
    // Slashes cannot stand in a file name: "Notes - 3/4/24" gives "Notes 3-4-24.pdf".
    QString name = windowTitle().mid(tr("Notes - ").size());
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The preview paints through the same printNote but passes no error, so a failure there is not
    // reported; only the real printout below reports one.
    if (!preparePrinter(&printer, tr("Print Notes"), tr("Notes %1.pdf").arg(name),
                        [this](QPrinter *p) { printNote(p, nullptr); }))
        return;
    FileError error;
    if (!printNote(&printer, &error))
        ReportError(tr("Print Notes"), error);
}

// Prints only the note on display, not the whole day, with the window's caption as its title.
bool NotesEditor::printNote(QPagedPaintDevice *device, FileError *error)
{
    SetStatusText(tr("Printing Notes") + QStringLiteral("..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the status text and wait cursor appear before the printing blocks the window. User
    // input is held back, so no key or click can change the note in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString text =
        m_current >= 0 && m_current <= lastIndex() ? NoteText(m_notes[m_current]) : QString();
    const bool ok = PrintNote(device, windowTitle(), text, NotePrintStyleFromSettings(), error);
    // Override cursors stack, so each one set needs one restore. PrintNote reports failure by its
    // return value, so this line is reached then too.
    QApplication::restoreOverrideCursor();
    SetStatusText(QString());
    return ok;
}

// ---------------------------------------------------------------- unload

void NotesEditor::saveRectangle()
{
    // The constructor of the next notes window reads this rectangle back.
    Settings &s = AppSettings();
    StoreWindowRectangle(this, s.interface.notesRect.x, s.interface.notesRect.y, s.interface.notesRect.width, s.interface.notesRect.height);
}

void NotesEditor::unload()
{
    // Only the rectangle is left to store, as the notes were written with each change.
    saveRectangle();
}

} // namespace tellaro
