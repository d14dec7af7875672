/*
 * Edits the fonts, colours and other display settings of the calendar with a live preview beside
 * the controls. Most controls write straight into AppSettings() and then call changed(), which
 * redraws the samples and enables Apply; the transparency percentage is stored only after a range
 * check. apply() merely announces the settings to the rest of the program. Because edits take
 * effect at once, the constructor captures the look first and reject() puts it back. selectItem()
 * is the hub that loads the item controls from the settings, whether the item comes from the list,
 * the preview or a double-click on a sample.
 */
#include "ui/dialogs/displaypreferencesdialog.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"
#include "ui/dialogs/displaypreview.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/lookfont.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/transparency.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace tellaro {

namespace {

// Shows a colour on a button through its style sheet, as the colour boxes here are ordinary push
// buttons.
void paintBox(QPushButton *box, Colour colour)
{
    box->setStyleSheet(QStringLiteral("background-color: %1").arg(ResolveColour(colour).name()));
}

// The stored codes are 0 left, 1 right and 2 centre, the same values the Align menu in
// eventFilter() writes. An unknown code counts as left.
Qt::Alignment weekdayAlignment(int align)
{
    return align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

DisplayPreferencesDialog::DisplayPreferencesDialog(int item, QWidget *calendarWindow)
    : QDialog(calendarWindow)
    , m_start(CaptureDisplayLook(AppSettings()))
    , m_item(item >= 0 && item < DisplayItemCount ? item : 0)
{
    setObjectName(QStringLiteral("frmFCOpt"));
    setWindowTitle(tr("Display Preferences"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));
    m_apply = new QPushButton(tr("&Apply"), this);
    m_apply->setObjectName(QStringLiteral("Command1_2"));
    auto *reset = new QPushButton(tr("Reset to defaults"), this);
    reset->setObjectName(QStringLiteral("Command3"));
    connect(ok, &QPushButton::clicked, this, &DisplayPreferencesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DisplayPreferencesDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &DisplayPreferencesDialog::apply);
    connect(reset, &QPushButton::clicked, this, &DisplayPreferencesDialog::resetToDefaults);
    help(ok, tr("Close and save changes"));
    help(cancel, tr("Close and undo changes"));
    help(m_apply, tr("Immediately update the calendar display to reflect selected options."));
    help(reset, tr("Reset calendar colors and fonts to default values.  Colors will match your "
                   "Windows theme "
                   "settings."));

    auto *right = new QVBoxLayout;
    right->addWidget(buildItemControls());
    right->addWidget(buildOptions());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildLabels(), 0, Qt::AlignTop);
    layout->addLayout(right);
    // Needs the weekday label, the editor sample and the preview, which buildLabels() has just
    // created.
    updateLabels();
}

QWidget *DisplayPreferencesDialog::buildItemControls()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    auto *itemLabel = new QLabel(tr("Item"), box);
    m_items = new QComboBox(box);
    m_items->setObjectName(QStringLiteral("Combo1"));
    // The position in this list is cast to DisplayItem, so the order must follow that enum. The
    // entries are added before the signal is connected; otherwise the first one would run
    // selectItem() while the font and colour controls do not exist yet.
    m_items->addItems({tr("Calendar Month"), tr("Calendar weekdays"), tr("Calendar dates"),
                       tr("Calendar highlights"), tr("Calendar notes"), tr("Calendar background"),
                       tr("Editor windows"), tr("Today highlight")});
    help(m_items, tr("Select the item you wish to customize"));
    help(itemLabel, tr("Select the item you wish to customize"));
    connect(m_items, &QComboBox::currentIndexChanged, this, &DisplayPreferencesDialog::selectItem);

    m_fonts = new QComboBox(box);
    m_fonts->setObjectName(QStringLiteral("Combo2"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_fonts->addItems(families);
    // textActivated comes only from a choice by the user. When selectItem() fills the box for
    // another item, nothing is written back to the settings.
    connect(m_fonts, &QComboBox::textActivated, this, [this](const QString &family) {
        // FieldsOf() gives pointers into the settings themselves, null for what the item does not
        // have, so an assignment through them is the actual edit.
        DisplayItemFields f = FieldsOf(AppSettings(), DisplayItem(m_item));
        if (!f.fontName)
            return;
        *f.fontName = family;
        changed();
    });
    m_sizes = new QComboBox(box);
    m_sizes->setObjectName(QStringLiteral("Combo3"));
    connect(m_sizes, &QComboBox::textActivated, this, [this](const QString &size) {
        DisplayItemFields f = FieldsOf(AppSettings(), DisplayItem(m_item));
        if (!f.fontSize)
            return;
        *f.fontSize = size.toInt();
        changed();
    });

    m_colour = new QPushButton(box);
    m_colour->setObjectName(QStringLiteral("Label2_2"));
    m_colour->setFixedSize(40, 22);
    connect(m_colour, &QPushButton::clicked, this, [this] { chooseColour(false); });
    m_back = new QPushButton(box);
    m_back->setObjectName(QStringLiteral("Label2_3"));
    m_back->setFixedSize(40, 22);
    connect(m_back, &QPushButton::clicked, this, [this] { chooseColour(true); });
    m_bold = new QPushButton(tr("B"), box);
    m_bold->setObjectName(QStringLiteral("cmdBold"));
    m_bold->setCheckable(true);
    m_bold->setFixedWidth(28);
    // The checkable button has already flipped itself when clicked arrives; toggleStyle() then
    // sets it from the stored flag, so the setting decides what is shown.
    connect(m_bold, &QPushButton::clicked, this, [this] { toggleStyle(false); });
    m_italic = new QPushButton(tr("I"), box);
    m_italic->setObjectName(QStringLiteral("cmdItalic"));
    m_italic->setCheckable(true);
    m_italic->setFixedWidth(28);
    connect(m_italic, &QPushButton::clicked, this, [this] { toggleStyle(true); });
    QFont boldFace = m_bold->font();
    boldFace.setBold(true);
    m_bold->setFont(boldFace);
    QFont italicFace = m_italic->font();
    italicFace.setItalic(true);
    m_italic->setFont(italicFace);

    grid->addWidget(itemLabel, 0, 0);
    grid->addWidget(m_items, 0, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Font"), box), 1, 0);
    grid->addWidget(m_fonts, 1, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Size"), box), 2, 0);
    grid->addWidget(m_sizes, 2, 1);
    grid->addWidget(m_bold, 2, 2);
    grid->addWidget(m_italic, 2, 3);
    auto *colours = new QHBoxLayout;
    colours->addWidget(new QLabel(tr("Color"), box));
    colours->addWidget(m_colour);
    auto *backCaption = new QLabel(tr("Back"), box);
    // selectItem() looks this label up by its object name to show or hide it, so the name must be
    // the same in both places.
    backCaption->setObjectName(QStringLiteral("lblBack"));
    colours->addWidget(backCaption);
    colours->addWidget(m_back);
    colours->addStretch();
    grid->addLayout(colours, 3, 0, 1, 5);
    m_currentFont = new QLabel(box);
    m_currentFont->setObjectName(QStringLiteral("lblCurrentFont"));
    m_currentFont->setWordWrap(true);
    grid->addWidget(m_currentFont, 4, 0, 1, 5);
    return box;
}

QWidget *DisplayPreferencesDialog::buildOptions()
{
    Settings &s = AppSettings();
    auto *box = new QGroupBox(tr("Options"), this);
    auto *grid = new QGridLayout(box);

    auto *titleCaption = new QLabel(tr("Calendar title"), box);
    titleCaption->setObjectName(QStringLiteral("lblTitle"));
    // Another calendar's title lives in its own profile: say so by colour.
    if (sessionState().activeCalendarName.toLower() != QLatin1String("default"))
        titleCaption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192)"));
    auto *title = new QLineEdit(s.display.calendarTitle, box);
    title->setObjectName(QStringLiteral("txtTitle"));
    help(title, tr("Title of the calendar in the program title bar, printouts and html exports."));
    connect(title, &QLineEdit::textEdited, this, [this](const QString &text) {
        AppSettings().display.calendarTitle = text;
        changed();
    });

    auto *weekStart = new QComboBox(box);
    weekStart->setObjectName(QStringLiteral("Combo4"));
    weekStart->addItems(sessionState().weekdayNames);
    // The setting is an index into weekdayNames, where 0 is Sunday, as the lookup in
    // updateLabels() shows.
    weekStart->setCurrentIndex(s.display.weekStartDay);
    help(weekStart, tr("Sets the weekday which begins the calendar."));
    connect(weekStart, &QComboBox::activated, this, [this](int index) {
        AppSettings().display.weekStartDay = qint16(index);
        SetStatusText(tr("Sets the weekday which begins the calendar."));
        changed();
    });

    m_transparency = new QLineEdit(QString::number(s.display.transparencyPercent), box);
    m_transparency->setObjectName(QStringLiteral("txTransp"));
    // help() installs the same filter again just below. Qt moves an installed filter instead of
    // adding it twice, so each event still reaches eventFilter() once.
    m_transparency->installEventFilter(this);
    help(m_transparency,
         tr("This controls the level of transparency applied to the calendar.  Zero is not "
            "transparent."));
    // Typing only marks a change. The number is stored later, when the box loses the focus or the
    // dialog is accepted or closed, so a half-typed value such as "8" on the way to "80" does not
    // get in.
    connect(m_transparency, &QLineEdit::textEdited, this, [this] { changed(); });
    auto *transpCaption = new QLabel(tr("percent transparency for"), box);
    transpCaption->setObjectName(QStringLiteral("lbTransp"));
    help(
        transpCaption,
        tr("Transparency allows your desktop or other programs to be visible behind the calendar.  "
           "This uses a LOT of video memory and will slow down calendar refresh speed."));
    auto *which = new QButtonGroup(this);
    auto *calendarOnly = new QRadioButton(tr("Calendar"), box);
    calendarOnly->setObjectName(QStringLiteral("optTrans_0"));
    auto *allWindows = new QRadioButton(tr("all windows"), box);
    allWindows->setObjectName(QStringLiteral("optTrans_1"));
    which->addButton(calendarOnly, 0);
    which->addButton(allWindows, 1);
    (s.display.transparentWindows == QLatin1String("All") ? allWindows : calendarOnly)->setChecked(true);
    help(calendarOnly, tr("Determines which program windows are transparent."));
    help(allWindows, tr("Determines which program windows are transparent."));
    // The button ids carry the meaning: 1 is stored as "All", 0 as "Cal". On loading, any text
    // other than "All" selects the calendar alone.
    connect(which, &QButtonGroup::idClicked, this, [this](int id) {
        AppSettings().display.transparentWindows = id == 1 ? QStringLiteral("All") : QStringLiteral("Cal");
        changed();
    });
    const bool layered = sessionState().layeredWindowsAvailable;
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it from labels, edits and radio buttons.
    for (QWidget *w :
         {static_cast<QWidget *>(m_transparency), static_cast<QWidget *>(transpCaption),
          static_cast<QWidget *>(calendarOnly), static_cast<QWidget *>(allWindows)})
        w->setEnabled(layered);

    auto *indicatorCaption = new QLabel(tr("Indicate notes, schedules, audio with"), box);
    help(indicatorCaption,
         tr("How to indicate that there's data (notes, schedule, audio) for a given day."));
    m_indicator = new QButtonGroup(this);
    auto *icon = new QRadioButton(tr("Icon"), box);
    icon->setObjectName(QStringLiteral("optInd_0"));
    auto *letter = new QRadioButton(tr("Letter"), box);
    letter->setObjectName(QStringLiteral("optInd_1"));
    m_indicator->addButton(icon, 0);
    m_indicator->addButton(letter, 1);
    (s.display.indicatorIcons ? icon : letter)->setChecked(true);
    connect(m_indicator, &QButtonGroup::idClicked, this, [this](int id) {
        AppSettings().display.indicatorIcons = id == 0;
        changed();
    });

    // One row of the check box table: each box is built from it in the loop below and bound to the
    // setting it points at.
    struct Option
    {
        const char *name;
        QString caption;
        // Points into AppSettings(); read once for the initial state and written at each toggle.
        bool *setting;
        QString tip;
        // False for a box that should not enable Apply; toggling it then only repaints the
        // preview.
        bool enablesApply;
    };
    const Option options[] = {
        {"chkDispNote", tr("Show notes in calendar"), &s.display.showGridNotes,
         tr("Drawing notes in the calendar can significantly slow display speed.  Uncheck this "
            "option to speed "
            "redraw."),
         true},
        {"chkOnTop", tr("Editors always on top"), &s.display.windowsOnTop,
         tr("Makes data windows \"float\" above calendar window"), true},
        {"chkWordWrap", tr("Wordwrap notes"), &s.display.wrapGridNotes,
         tr("If you use carriage returns in notes, turning wordwrap off can display more lines "
            "(though lines will "
            "be clipped)"),
         true},
        {"ChkTaskBar", tr("Minimize to TaskBar"), &s.interface.hideInTray, QString(), false},
        {"chkDrwBox", tr("Box around dates"), &s.display.boxDayNumbers, tr("Makes dates easier to read."), true},
        {"chkDrwLine", tr("Use 3D calendar lines"), &s.display.raisedGridLines,
         tr("Drawing style of the calendar grid."), true},
    };
    auto *checks = new QGridLayout;
    int row = 0;
    for (const Option &o : options) {
        auto *b = new QCheckBox(o.caption, box);
        b->setObjectName(QLatin1String(o.name));
        // Set before the signal is connected. m_preview is created later, by buildLabels(), and
        // the handler must not run before that.
        b->setChecked(*o.setting);
        if (!o.tip.isEmpty())
            help(b, o.tip);
        // The handler copies the pointer and the flag because the table is gone when this method
        // returns. The settings object itself has to outlive the dialog.
        bool *setting = o.setting;
        const bool enablesApply = o.enablesApply;
        connect(b, &QCheckBox::toggled, this, [this, setting, enablesApply](bool on) {
            *setting = on;
            if (enablesApply)
                changed();
            else
                m_preview->update();
        });
        checks->addWidget(b, row / 2, row % 2);
        ++row;
    }

    grid->addWidget(titleCaption, 0, 0);
    grid->addWidget(title, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Start week at"), box), 1, 0);
    grid->addWidget(weekStart, 1, 1);
    grid->addWidget(m_transparency, 2, 0);
    grid->addWidget(transpCaption, 2, 1);
    grid->addWidget(calendarOnly, 2, 2);
    grid->addWidget(allWindows, 2, 3);
    grid->addWidget(indicatorCaption, 3, 0, 1, 2);
    grid->addWidget(icon, 3, 2);
    grid->addWidget(letter, 3, 3);
    grid->addLayout(checks, 4, 0, 1, 4);
    return box;
}

QWidget *DisplayPreferencesDialog::buildLabels()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(1);
    m_weekday = new QLabel(box);
    m_weekday->setObjectName(QStringLiteral("Label1_0"));
    m_weekday->setFixedWidth(160);
    m_weekday->installEventFilter(this);
    m_preview = new DisplayPreview(box);
    connect(m_preview, &DisplayPreview::itemChosen, this, &DisplayPreferencesDialog::selectItem);
    connect(m_preview, &DisplayPreview::indicatorsToggled, this, [this] {
        AppSettings().display.indicatorIcons = !AppSettings().display.indicatorIcons;
        // setChecked() does not emit idClicked, so keeping the radio buttons in step does not
        // store the setting a second time.
        m_indicator->button(AppSettings().display.indicatorIcons ? 0 : 1)->setChecked(true);
        changed();
    });
    m_editorText = new QLabel(tr("Editor Text"), box);
    m_editorText->setObjectName(QStringLiteral("Label1_1"));
    m_editorText->installEventFilter(this);
    help(m_editorText, tr("Preview of editor (notes, schedule) text."));
    layout->addWidget(m_weekday);
    layout->addWidget(m_preview);
    layout->addSpacing(3);
    layout->addWidget(m_editorText);
    layout->addStretch();
    return box;
}

// Registers one help text for both the tooltip and the status line. eventFilter() looks the widget
// up in m_help when the mouse enters it or it gets the focus.
void DisplayPreferencesDialog::help(QWidget *w, const QString &text)
{
    m_help.insert(w, text);
    w->setToolTip(text);
    w->installEventFilter(this);
}

void DisplayPreferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup below belongs to the first show. m_loading is cleared at its end, so a later show
    // keeps the item and the Apply state as they are.
    if (!m_loading)
        return;
    if (parentWidget())
        PlaceWindow(this, parentWidget());
    PlaySound(Sound::WindowOpen);
    m_apply->setEnabled(false);
    const int item = m_item;
    m_items->setCurrentIndex(item);
    // Called explicitly because setCurrentIndex() emits nothing when the index stays the same, as
    // with item 0, and the controls would remain unfilled.
    selectItem(item);
    m_items->setFocus();
    // Last on purpose: while the flag is set, changed() neither enables Apply nor records a
    // change.
    m_loading = false;
}

void DisplayPreferencesDialog::selectItem(int item)
{
    // The combo box reports -1 when nothing is selected; that and any other index out of range
    // leave the current item alone.
    if (item < 0 || item >= DisplayItemCount)
        return;
    m_item = item;
    // A call from the preview or a sample arrives with the list still on the old item. Moving the
    // list emits its signal, and the nested call, now finding the index equal, does the work
    // below; going on here as well would do it twice.
    if (m_items->currentIndex() != item) {
        m_items->setCurrentIndex(item); // runs selectItem again
        return;
    }
    Settings &s = AppSettings();
    const DisplayItemFields f = FieldsOf(s, DisplayItem(item));
    // An item with a background colour shows the second colour box in place of the bold and italic
    // buttons.
    const bool twoColours = f.back != nullptr;
    m_back->setVisible(twoColours);
    findChild<QLabel *>(QStringLiteral("lblBack"))->setVisible(twoColours);
    m_bold->setVisible(!twoColours);
    m_italic->setVisible(!twoColours);
    m_fonts->setEnabled(f.fontName);
    m_sizes->setEnabled(f.fontName);
    m_bold->setEnabled(f.fontName);
    m_italic->setEnabled(f.fontName);
    m_bold->setChecked(f.bold && *f.bold);
    m_italic->setChecked(f.italic && *f.italic);
    if (f.fontName) {
        // MatchFixedString ignores case, so a stored "arial" finds "Arial". An empty name gives -1
        // and leaves the box without a selection.
        int at = m_fonts->findText(*f.fontName, Qt::MatchFixedString);
        if (at < 0 && !f.fontName->isEmpty()) {
            // A family this system lacks still shows as the one chosen.
            m_fonts->insertItem(0, *f.fontName);
            at = 0;
        }
        m_fonts->setCurrentIndex(at);
    }
    // The sizes on offer depend on the item, so the list is rebuilt at each selection.
    m_sizes->clear();
    for (int size : DisplayItemSizes(DisplayItem(item)))
        m_sizes->addItem(QString::number(size));
    // The stored size may be fractional: 9.75 selects "10" without changing the setting. A size
    // not in the list leaves the box without a selection.
    if (f.fontSize)
        m_sizes->setCurrentIndex(m_sizes->findText(QString::number(int(std::lround(*f.fontSize)))));
    showColours();
    showCurrentFont();
    const QString name = m_items->itemText(item);
    m_help[m_colour] = tr("Set foreground color for ") + name;
    m_help[m_back] = tr("Set background color for ") + name;
    m_help[m_bold] =
        tr("Set ") + name + tr(" font to ") + (m_bold->isChecked() ? tr("regular") : tr("bold"));
    m_help[m_italic] = tr("Set ") + name + tr(" font to ") +
                       (m_italic->isChecked() ? tr("regular") : tr("italic"));
}

void DisplayPreferencesDialog::showColours()
{
    const DisplayItemFields f = FieldsOf(AppSettings(), DisplayItem(m_item));
    // Only the background is tested for null, so FieldsOf() must supply a foreground colour for
    // each item.
    paintBox(m_colour, *f.colour);
    if (f.back)
        paintBox(m_back, *f.back);
}

void DisplayPreferencesDialog::showCurrentFont()
{
    // The label is the last control made in buildItemControls(), and there is nothing to write to
    // before that.
    if (!m_currentFont)
        return;
    const DisplayItemFields f = FieldsOf(AppSettings(), DisplayItem(m_item));
    if (!f.fontName) {
        m_currentFont->setText(tr("This item has no font."));
        return;
    }
    // Shown unrounded, so the text can say 9.75 pt while the size box stands at 10.
    const double size = f.fontSize ? *f.fontSize : 0;
    const bool bold = f.bold && *f.bold;
    const bool italic = f.italic && *f.italic;
    QString text = tr("Current font: %1, %2 pt").arg(*f.fontName, QString::number(size));
    if (bold)
        text += tr(", bold");
    if (italic)
        text += tr(", italic");
    // QFontInfo tells which family the system really uses for the request; a name that differs in
    // more than case means the font was substituted.
    const QString shownIn = QFontInfo(LookFont(*f.fontName, size, bold, italic)).family();
    if (shownIn.compare(*f.fontName, Qt::CaseInsensitive) != 0)
        text += tr(" (not on this system: shown in %1)").arg(shownIn);
    m_currentFont->setText(text);
}

// Called after an edit has been written to the settings. The font line is refreshed even during
// loading, the rest only after it.
void DisplayPreferencesDialog::changed()
{
    showCurrentFont();
    if (m_loading)
        return;
    // Stays set after Apply, because reject() needs to know that other windows may already show
    // the new look.
    m_changed = true;
    m_apply->setEnabled(true);
    updateLabels();
}

void DisplayPreferencesDialog::updateLabels()
{
    const Settings &s = AppSettings();
    // The sample is drawn at two thirds of the stored size: 18 becomes 12.
    m_weekday->setFont(
        LookFont(s.display.weekdayFont.name, s.display.weekdayFont.size / 1.5, s.display.weekdayFont.bold, s.display.weekdayFont.italic));
    m_weekday->setStyleSheet(QStringLiteral("color: %1").arg(ResolveColour(s.display.weekdayFont.colour).name()));
    m_weekday->setAlignment(weekdayAlignment(s.display.weekdayAlignment) | Qt::AlignVCenter);
    m_editorText->setFont(LookFont(s.display.editorFont.name, s.display.editorFont.size, s.display.editorFont.bold, s.display.editorFont.italic));
    m_editorText->setStyleSheet(
        QStringLiteral("color: %1").arg(ResolveColour(s.display.editorFont.colour).name()));
    m_preview->refit();
    const QDate today = Clock::instance()->today();
    // The preview's day is capped at the length of the current month, since QDate(year, 4, 31)
    // would be invalid and have no weekday.
    const QDate day(today.year(), today.month(),
                    std::min(m_preview->shownDay(), today.daysInMonth()));
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, the first entry of
    // weekdayNames. value() gives an empty text if the list is too short.
    m_weekday->setText(sessionState().weekdayNames.value(day.dayOfWeek() % 7));
}

void DisplayPreferencesDialog::chooseColour(bool back)
{
    Settings &s = AppSettings();
    const DisplayItemFields f = FieldsOf(s, DisplayItem(m_item));
    Colour *target = back ? f.back : f.colour;
    if (!target)
        return;
    // The chooser works on a copy, so the setting keeps its colour when the choice is cancelled.
    Colour chosen = *target;
    if (!ChooseColour(this, &chosen, &s.customColours))
        return;
    *target = chosen;
    showColours();
    changed();
}

void DisplayPreferencesDialog::toggleStyle(bool italic)
{
    const DisplayItemFields f = FieldsOf(AppSettings(), DisplayItem(m_item));
    bool *flag = italic ? f.italic : f.bold;
    if (!flag)
        return;
    *flag = !*flag;
    (italic ? m_italic : m_bold)->setChecked(*flag);
    // Reloads the controls from the settings, as several of them depend on the style just changed.
    selectItem(m_item);
    changed();
}

void DisplayPreferencesDialog::resetToDefaults()
{
    // The palette's base colour is passed in so that the defaults can follow the current desktop
    // theme. The reset is an edit like the others, and Cancel can still undo it.
    ResetDisplayFonts(AppSettings(), ColourValue(QApplication::palette().color(QPalette::Base)));
    m_changed = true;
    m_apply->setEnabled(true);
    updateLabels();
    // The font, size, style and colour controls still show the old values until the item is loaded
    // again.
    selectItem(m_item);
}

// Stores the typed percentage if it is in range. Returns false only after a message about a number
// out of range, which accept() takes as a reason to stay open.
bool DisplayPreferencesDialog::checkTransparency()
{
    bool ok = false;
    const double typed = m_transparency->text().trimmed().toDouble(&ok);
    SetStatusText(QString());
    if (!ok)
        return true; // nothing usable typed: the stored value stays
    // Rounded before the check, so 85.4 is tested and stored as 85, while 85.5 becomes 86 and is
    // refused.
    const int percent = int(std::lround(typed));
    const TransparencyRange range = CheckTransparency(percent);
    if (range == TransparencyRange::Valid) {
        AppSettings().display.transparencyPercent = qint16(percent);
        return true;
    }
    const QString start = tr("Please set the transparency percentage to a value ");
    ShowMessage(start + (range == TransparencyRange::BelowZero
                             ? tr("greater than or equal to zero.")
                             : tr("less than or equal to eighty five.")),
                tr("Invalid value"));
    // With the box empty the next check finds no number and passes, so the user is not held here
    // and the stored percentage stays in force.
    m_transparency->clear();
    m_transparency->setFocus();
    return false;
}

// Writes no setting itself; whatever is to be announced must already be in AppSettings(), which is
// why accept() stores the percentage first and reject() restores the old look first.
void DisplayPreferencesDialog::apply()
{
    // The calendar window and the open editors follow through the notifier.
    SettingsNotifier::instance()->announce({QStringLiteral("Display")});
    m_apply->setEnabled(false);
}

void DisplayPreferencesDialog::accept()
{
    if (!checkTransparency())
        return;
    apply();
    QDialog::accept();
}

void DisplayPreferencesDialog::closeEvent(QCloseEvent *event)
{
    // Kept without a word: a percentage typed out of range is simply dropped.
    bool ok = false;
    // Text that is no number converts to 0, which would pass as a valid percentage; ok has to be
    // tested along with the range.
    const int percent = int(std::lround(m_transparency->text().trimmed().toDouble(&ok)));
    if (ok && CheckTransparency(percent) == TransparencyRange::Valid)
        AppSettings().display.transparencyPercent = qint16(percent);
    // Puts the stored number back in the box, so that a loss of focus while the window closes does
    // not check the dropped text and raise a message.
    m_transparency->setText(QString::number(AppSettings().display.transparencyPercent));
    // QDialog::closeEvent() is not called because it would run reject(), and that would undo the
    // changes this way of closing is meant to keep.
    event->accept();
    done(QDialog::Accepted);
}

void DisplayPreferencesDialog::reject()
{
    // Must come before apply(), as windows that react to the announcement would otherwise read the
    // edited values again.
    RestoreDisplayLook(AppSettings(), m_start);
    // Without a recorded change there is nothing for other windows to take back, and the
    // announcement is spared.
    if (m_changed)
        apply();
    QDialog::reject();
}

bool DisplayPreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Not swallowed: the line edit needs its own FocusOut to end editing, so the event goes on to
    // the base class.
    if (watched == m_transparency && type == QEvent::FocusOut)
        checkTransparency();
    if ((type == QEvent::Enter || type == QEvent::FocusIn) && m_help.contains(watched))
        SetStatusText(m_help.value(watched));
    if (type == QEvent::MouseButtonDblClick && (watched == m_weekday || watched == m_editorText)) {
        // 1 and 6 are the positions of "Calendar weekdays" and "Editor windows" in the item list.
        selectItem(watched == m_weekday ? 1 : 6);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && watched == m_weekday) {
        QMenu align(tr("Align"), this);
        align.setObjectName(QStringLiteral("mnuAlign"));
        const std::pair<QString, int> choices[] = {
            {tr("Align Left"), 0}, {tr("Align Center"), 2}, {tr("Align Right"), 1}};
        for (const auto &[caption, value] : choices) {
            QAction *a = align.addAction(caption);
            a->setCheckable(true);
            a->setChecked(AppSettings().display.weekdayAlignment == value);
            // A structured binding cannot be captured by a lambda before C++20, hence the plain
            // copy.
            const int v = value;
            connect(a, &QAction::triggered, this, [this, v] {
                AppSettings().display.weekdayAlignment = qint16(v);
                updateLabels();
            });
        }
        // exec() returns only when the menu has closed, so the local menu and its actions live
        // long enough for the triggered handler.
        align.exec(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tellaro
