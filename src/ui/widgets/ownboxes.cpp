/*
 * Runs the program's two modal question boxes and reports which button was pressed. AskYesNo packs
 * its arguments into a PromptRequest for Prompt; ShowOwnBox takes a request, picks the dialog by
 * its kind, fills it, runs exec() and turns the outcome into a button index. Both dialogs place
 * their children by hand instead of through Qt layouts, so a change of question text or boldness
 * must be followed by another pass of the sizing code. When the program shows a box, it is placed
 * on the screen, given its focus and accompanied by the window-open sound.
 */
#include "ui/widgets/ownboxes.h"

#include "ui/widgets/placewindow.h"
#include "core/platform/twips.h"
#include "core/platform/textpaths.h"
#include "ui/widgets/sounds.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace tellaro {

namespace {

// CustomizeWindowHint switches off the default title bar decorations, so the title has to be
// requested explicitly; neither a system menu nor a close button is.
const Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The parent owns the button. The index is both its place in the dialog's array and part of its
// object name, so index 1 gives Command1_1.
QPushButton *makeButton(QWidget *parent, int index, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QStringLiteral("Command1_%1").arg(index));
    // An auto-default button takes over Enter while it has the focus, so tabbing changes what
    // Enter presses.
    b->setAutoDefault(true);
    return b;
}

void setLabelBold(QLabel *label, bool bold)
{
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

// Call this before the box is shown: changing window flags hides a window that is already visible.
void applyOnTop(QWidget *w)
{
    w->setWindowFlag(Qt::WindowStaysOnTopHint, AppSettings().display.windowsOnTop);
}

} // namespace

// --- YesNoDialog

YesNoDialog::YesNoDialog(QWidget *parent)
    : QDialog(parent, kBoxFlags)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    setLabelBold(m_label, true);
    m_buttons[0] = makeButton(this, 0, tr("&Yes"));
    m_buttons[1] = makeButton(this, 1, tr("&No"));
    m_buttons[0]->setDefault(true);
    connect(m_buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    layoutBox();
}

void YesNoDialog::setQuestion(const QString &caption, const QString &question, bool bold)
{
    setWindowTitle(caption);
    m_label->setText(question);
    setLabelBold(m_label, bold);
    layoutBox();
}

QPushButton *YesNoDialog::button(int index) const
{
    return index >= 0 && index < 2 ? m_buttons[index] : nullptr;
}

// Works from fixed width to height: the label is wrapped to the width, and its height then decides
// how tall the box gets. With bh = 24 the height includes 24 * 7 / 4 = 42 pixels for the button
// row, which starts 36 pixels above the bottom and so leaves 12 below the buttons.
void YesNoDialog::layoutBox()
{
    const int width = TwipsToPixels(3765);
    const int margin = 12;
    const int labelWidth = width - 2 * margin;
    const int labelHeight = qMax(m_label->heightForWidth(labelWidth), m_label->sizeHint().height());
    m_label->setGeometry(margin, margin, labelWidth, labelHeight);

    int bw = 0;
    int bh = 0;
    for (QPushButton *b : m_buttons) {
        // Both buttons get the width of the wider caption, at least 75 pixels, so a long
        // translation widens them together.
        bw = qMax(bw, qMax(b->sizeHint().width(), 75));
        bh = qMax(bh, b->sizeHint().height());
    }
    // Height and button row as the box has always measured them, in pixels.
    const int height = TwipsToPixels(850) + labelHeight + bh * 7 / 4;
    setFixedSize(width, height);
    const int top = height - bh * 3 / 2;
    const int gap = 12;
    // Centres the pair. With width 250 and bw 75, left is (250 - 150 - 12) / 2 = 44; the second
    // button starts at 131 and ends at 206, leaving 44 on the right too.
    const int left = (width - 2 * bw - gap) / 2;
    m_buttons[0]->setGeometry(left, top, bw, bh);
    m_buttons[1]->setGeometry(left + bw + gap, top, bw, bh);
    m_buttons[0]->show();
    m_buttons[1]->show();
}

void YesNoDialog::showEvent(QShowEvent *e)
{
    // Measured again because style or font may have changed since the text was set, and before
    // PlaceWindow, which centres by the size of the frame.
    layoutBox();
    // Spontaneous show events come from the window system, for instance after restoring a window.
    // Skipping them leaves the box where the user moved it and does not repeat the sound.
    if (!e->spontaneous()) {
        // Naming the box itself as the reference centres it on its own screen.
        PlaceWindow(this, this);
        m_buttons[0]->setFocus();
        PlaySound(Sound::WindowOpen);
    }
    QDialog::showEvent(e);
}

// --- MergeReplaceDialog

MergeReplaceDialog::MergeReplaceDialog(QWidget *parent)
    : QDialog(parent, kBoxFlags)
{
    setObjectName(QStringLiteral("frmDrop"));
    setModal(true);
    setWindowTitle(tr("Existing Data"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    setLabelBold(m_label, true);
    m_check = new QCheckBox(tr("Stop Bugging Me!"), this);
    m_check->setObjectName(QStringLiteral("Check1"));
    m_buttons[0] = makeButton(this, 0, tr("&Merge"));
    m_buttons[1] = makeButton(this, 1, tr("&Replace"));
    m_buttons[2] = makeButton(this, 2, tr("&Cancel"));
    for (int i = 0; i < 3; ++i) {
        // i is captured by value, so each button keeps its own index, which is also the answer it
        // gives.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            m_answer = i;
            if (i == 2)
                reject();
            else
                accept();
        });
    }
    // Esc and every other way of closing the box answer "&Cancel".
    connect(this, &QDialog::rejected, this, [this] { m_answer = 2; });
    // Gives the box a complete state even if it is shown without a further setup() call: check box
    // visible, bold text, "&Cancel" as default.
    setup(windowTitle(), QString(), true, 2, true);
}

void MergeReplaceDialog::setup(const QString &caption, const QString &text, bool showCheckBox,
                    int defaultButton, bool bold)
{
    setWindowTitle(caption.isEmpty() ? tr("Existing Data") : caption);
    m_label->setText(text);
    setLabelBold(m_label, bold);
    m_check->setVisible(showCheckBox);
    if (defaultButton < 0 || defaultButton > 2)
        defaultButton = 2;
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->setDefault(i == defaultButton);

    const int width = TwipsToPixels(3810);
    const int margin = 8;
    const int labelWidth = width - 2 * margin;
    const int labelHeight = qMax(m_label->heightForWidth(labelWidth), m_label->sizeHint().height());
    m_label->setGeometry(margin, margin, labelWidth, labelHeight);
    // y runs down the box, past the label and then past the check box if it shows, so a hidden
    // check box leaves no gap.
    int y = margin + labelHeight + 6;
    if (showCheckBox) {
        m_check->setGeometry(margin, y, labelWidth, m_check->sizeHint().height());
        y += m_check->sizeHint().height() + 6;
    }
    int bh = 0;
    for (QPushButton *b : m_buttons)
        bh = qMax(bh, b->sizeHint().height());
    const int gap = 6;
    // Three equal columns, the remainder being dropped: a labelWidth of 238 gives (238 - 12) / 3 =
    // 75 and leaves one pixel over at the right.
    const int bw = (labelWidth - 2 * gap) / 3;
    // The box keeps its fixed size unless a long text needs more room.
    const int height = qMax(TwipsToPixels(1665), y + bh + margin);
    // Counted up from the bottom, so when the minimum height applies the spare room falls between
    // the text and the buttons.
    const int top = height - margin - bh;
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->setGeometry(margin + i * (bw + gap), top, bw, bh);
    setFixedSize(width, height);
}

// isVisibleTo() asks whether the check box would show if the dialog did. isVisible() would be
// false once exec() has returned and the dialog is hidden, which is when ShowOwnBox calls this.
bool MergeReplaceDialog::stopBugging() const
{
    return m_check->isVisibleTo(this) && m_check->isChecked();
}

QPushButton *MergeReplaceDialog::button(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[index] : nullptr;
}

void MergeReplaceDialog::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        // Forgets the answer of an earlier showing, so a box used twice starts from cancel again.
        m_answer = 2;
        PlaceWindow(this, parentWidget() ? parentWidget()->window() : this);
        QPushButton *focus = nullptr;
        // Without the check box the focus goes to "&Replace", whatever the default button is; with
        // it, the loop below looks for the default button.
        if (!m_check->isVisibleTo(this))
            focus = m_buttons[1];
        for (int i = 0; !focus && i < 3; ++i) {
            if (m_buttons[i]->isDefault())
                focus = m_buttons[i];
        }
        if (focus)
            focus->setFocus();
        PlaySound(Sound::WindowOpen);
    }
    QDialog::showEvent(e);
}

// --- entry points

PromptResult ShowOwnBox(const PromptRequest &request)
{
    // The owner may still be null when no window is active. The box then has no parent and is
    // centred on its own screen.
    QWidget *owner = findCalendarWindow();
    if (!owner)
        owner = QApplication::activeWindow();
    PromptResult r;
    if (request.kind == PromptKind::OwnExistingData) {
        MergeReplaceDialog box(owner);
        box.setup(request.title, request.text, !request.checkBoxText.isEmpty(),
                  request.defaultButton, !request.plainText);
        // An empty checkBoxText hides the check box, and stopBugging() then gives false.
        if (!request.checkBoxText.isEmpty())
            box.checkBox()->setText(request.checkBoxText);
        applyOnTop(&box);
        box.exec();
        r.button = box.answer();
        r.checked = box.stopBugging();
        return r;
    }
    YesNoDialog box(owner);
    box.setQuestion(request.title, request.text, !request.plainText);
    applyOnTop(&box);
    // exec() tells only accepted from rejected, so Esc gives 1 just as "&No" does.
    r.button = box.exec() == QDialog::Accepted ? 0 : 1;
    return r;
}

bool AskYesNo(const QString &caption, const QString &question, bool bold)
{
    PromptRequest r;
    r.kind = PromptKind::OwnYesNo;
    r.title = caption;
    r.text = question;
    // ShowOwnBox reads just the kind, title, text and plainText of such a request. The captions
    // and the default and escape indexes repeat what YesNoDialog builds in, so keep them in step
    // with its constructor.
    r.buttons = {YesNoDialog::tr("&Yes"), YesNoDialog::tr("&No")};
    r.defaultButton = 0;
    r.escapeButton = 1;
    r.plainText = !bold;
    return Prompt(r).button == 0;
}

} // namespace tellaro
