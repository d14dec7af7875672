/*
 * Edits six settings for dropped text files, writing them to AppSettings() while the dialog is
 * open and not on OK. The constructor copies the six values to m_remembered, fills the controls
 * and connects them last, so loading writes nothing back. The size box takes another path: the
 * event filter sees it lose the focus and calls takeWarnSize(). The same filter drives the help
 * text in the status bar. reject() is the one way out that copies m_remembered back.
 */
#include "ui/dialogs/dropoptionsdialog.h"

#include "core/platform/prompter.h"
#include "core/platform/twips.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

namespace {

// The property holds a control's help text and also marks the control: eventFilter() treats a
// watched object without it as bare background.
const char *TipProperty = "tellaroTip";

// A text the size setting takes: a number, blanks around it allowed.
bool IsNumericText(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

DropOptionsDialog::DropOptionsDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmDDConf"));
    setWindowTitle(tr("Drag Drop options"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const Settings &s = AppSettings();
    // The braces fill Remembered by position, so the order here must follow its fields. The four
    // flags in the middle are all bool, and swapping two of them would still compile.
    m_remembered = {s.actions.dropTextExtensions, s.actions.dropNotePerParagraph,
                    s.actions.dropParseDates,     s.actions.dropUrlLinks,
                    s.actions.dropSizeWarning,    s.actions.dropWarnSizeK};

    // Both steps are needed: the property supplies the text, and without the filter eventFilter()
    // would not hear of the control.
    auto tip = [this](QWidget *w, const QString &text) {
        w->setProperty(TipProperty, text);
        w->installEventFilter(this);
    };

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    auto *typesLabel = new QLabel(tr("Allowed types"), panel);
    typesLabel->setObjectName(QStringLiteral("Label1"));
    m_extensions = new QLineEdit(s.actions.dropTextExtensions, panel);
    m_extensions->setObjectName(QStringLiteral("txtExt"));
    typesLabel->setBuddy(m_extensions);
    const QString typesTip =
        tr("File types (extensions) to be accepted as dropped files and parsed as text.");
    tip(typesLabel, typesTip);
    tip(m_extensions, typesTip);

    m_paraNote = new QCheckBox(tr("New note for each paragraph?"), panel);
    m_paraNote->setObjectName(QStringLiteral("chkDropNN"));
    m_paraNote->setChecked(s.actions.dropNotePerParagraph);
    tip(m_paraNote, tr("[Try to] break incomming text into multiple notes (by paragraph breaks)."));
    m_parseDates = new QCheckBox(tr("Attempt to parse date info?"), panel);
    m_parseDates->setObjectName(QStringLiteral("chkDropDateInf"));
    m_parseDates->setChecked(s.actions.dropParseDates);
    m_parseDates->setEnabled(false);
    tip(m_parseDates, tr("If checked, look for dates at the beginning of each line and copy the "
                         "following text to the relevant date."));
    m_urlLinks = new QCheckBox(tr("Treat URLs as links?"), panel);
    m_urlLinks->setObjectName(QStringLiteral("chkDropURL"));
    m_urlLinks->setChecked(s.actions.dropUrlLinks);
    m_urlLinks->setEnabled(false);
    tip(m_urlLinks, tr("Input URLs as calendar links, rather than text."));

    m_sizeWarn = new QCheckBox(tr("Warn if over "), panel);
    m_sizeWarn->setObjectName(QStringLiteral("chkDDSizeWarn"));
    m_sizeWarn->setChecked(s.actions.dropSizeWarning);
    m_warnSize = new QLineEdit(s.actions.dropWarnSizeK, panel);
    m_warnSize->setObjectName(QStringLiteral("Text1"));
    m_warnSize->setMaximumWidth(60);
    auto *kLabel = new QLabel(tr(" K in size"), panel);
    kLabel->setObjectName(QStringLiteral("Label2"));
    const QString sizeTip = tr("Display a prompt if the file being dropped is larger than entered here.");
    tip(m_sizeWarn, sizeTip);
    tip(m_warnSize, sizeTip);
    tip(kLabel, sizeTip);

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *grid = new QGridLayout(panel);
    grid->addWidget(typesLabel, 0, 0);
    grid->addWidget(m_extensions, 0, 1);
    grid->addWidget(m_paraNote, 1, 0, 1, 2);
    grid->addWidget(m_parseDates, 2, 0, 1, 2);
    grid->addWidget(m_urlLinks, 3, 0, 1, 2);
    auto *size = new QHBoxLayout;
    size->addWidget(m_sizeWarn);
    size->addWidget(m_warnSize);
    size->addWidget(kLabel);
    size->addStretch(1);
    grid->addLayout(size, 4, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // The layout holds the window at its size hint, so longer translated captions widen it instead
    // of being cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The bare background clears the help text.
    setMouseTracking(true);
    // Without tracking, mouse moves are reported only while a button is held. The dialog filters
    // its own events as well, so the margins outside the panel count as background too.
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    installEventFilter(this);

    connect(m_extensions, &QLineEdit::textChanged, this,
            [](const QString &text) { AppSettings().actions.dropTextExtensions = text; });
    // The pointer to member lets one lambda serve all four check boxes. It is captured by value
    // because the connection outlives this call.
    auto flag = [this](QCheckBox *box, bool Settings::Actions::*field) {
        connect(box, &QCheckBox::toggled, this,
                [field](bool on) { AppSettings().actions.*field = on; });
    };
    flag(m_paraNote, &Settings::Actions::dropNotePerParagraph);
    flag(m_parseDates, &Settings::Actions::dropParseDates);
    flag(m_urlLinks, &Settings::Actions::dropUrlLinks);
    flag(m_sizeWarn, &Settings::Actions::dropSizeWarning);
    connect(ok, &QPushButton::clicked, this, &DropOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DropOptionsDialog::reject);
}

DropOptionsDialog::~DropOptionsDialog() = default;

// Stores the text as typed, blanks included, so the setting stays a string that its readers have
// to convert. A refused text is replaced in the box by the last stored one, which keeps box and
// setting in step.
void DropOptionsDialog::takeWarnSize()
{
    const QString text = m_warnSize->text();
    if (IsNumericText(text)) {
        AppSettings().actions.dropWarnSizeK = text;
        return;
    }
    ShowMessage(tr("Please enter a numeric value"));
    m_warnSize->setText(AppSettings().actions.dropWarnSizeK);
}

void DropOptionsDialog::reject()
{
    // The settings are written before QDialog::reject() ends the dialog, so code that waits for
    // its result already reads the old values.
    Settings &s = AppSettings();
    s.actions.dropTextExtensions = m_remembered.textExt;
    s.actions.dropNotePerParagraph = m_remembered.paraNote;
    s.actions.dropParseDates = m_remembered.parseDates;
    s.actions.dropUrlLinks = m_remembered.urlLinks;
    s.actions.dropSizeWarning = m_remembered.sizeWarn;
    s.actions.dropWarnSizeK = m_remembered.warnSize;
    QDialog::reject();
}

void DropOptionsDialog::closeEvent(QCloseEvent *e)
{
    // The close box keeps what was changed.
    e->accept();
    // QDialog's own closeEvent() would call reject(), which undoes the edits here. It is therefore
    // not called, and the dialog ends through accept().
    QDialog::accept();
}

void DropOptionsDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show places the window, so a later one leaves it where the user moved it. The
    // shift is relative to pos() and has to follow PlaceWindow(). A twip is 1/1440 inch, which
    // makes 250 of them about 0.17 inch.
    if (!m_placed) {
        m_placed = true;
        PlaceWindow(this, m_owner ? m_owner : findCalendarWindow());
        move(pos() + QPoint(TwipsToPixels(250), 0));
    }
}

bool DropOptionsDialog::event(QEvent *e)
{
    // WindowActivate comes again whenever the window regains activation, for example after a
    // message box; the flag limits the sound to the first time.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        PlaySound(Sound::WindowOpen);
    }
    return QDialog::event(e);
}

bool DropOptionsDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Switching to another window counts as losing the focus too. The event is not consumed, so
    // the line edit still handles it afterwards.
    if (watched == m_warnSize && e->type() == QEvent::FocusOut)
        takeWarnSize();
    // Enter serves the mouse and FocusIn the keyboard. The text is cleared only by a mouse move
    // over an object without a tip, so merely leaving a control keeps its help on show.
    if (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn) {
        const QVariant tip = watched->property(TipProperty);
        if (tip.isValid())
            SetStatusText(tip.toString());
    } else if (e->type() == QEvent::MouseMove && !watched->property(TipProperty).isValid()) {
        SetStatusText(QString());
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace tellaro
