/*
 * Shows one tip at a time in a small fixed-size dialog and remembers in AppSettings() which one
 * came last. The constructor and nextTip() both advance the stored number through NextTipNumber()
 * before showTip() displays it, so opening the dialog already moves on by one. The text box is
 * given the focus whenever the window becomes active, and an event filter on it turns F1 into the
 * help topic of the tip on show. ShowTipOfTheDay() keeps at most one such dialog alive at a time.
 */
#include "ui/dialogs/tipofthedaydialog.h"

#include "core/platform/twips.h"
#include "core/settings/settings.h"
#include "core/settings/tipsoftheday.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/helpwindow.h"
#include "ui/widgets/placewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace tellaro {

namespace {

// The window's fixed size in twips.
constexpr int kWidthTwips = 5865;
constexpr int kHeightTwips = 3030;

} // namespace

TipOfTheDayDialog::TipOfTheDayDialog(QWidget *calendarWindow)
    : QDialog(calendarWindow)
    , m_calendar(calendarWindow)
{
    setObjectName(QStringLiteral("frmTT"));
    setWindowTitle(tr("Tellaro Tip of the day"));
    setModal(true);
    // A dialog frame without the close box: "Close" ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // At 96 dpi a pixel is 15 twips, which makes the window 391 by 202 pixels. The positions below
    // are in pixels and count from these two values.
    const int width = TwipsToPixels(kWidthTwips);
    const int height = TwipsToPixels(kHeightTwips);
    setFixedSize(width, height);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture->setGeometry(8, 8, 48, 48);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 225));
    palette.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(palette);
    QFont font = m_text->font();
    font.setPointSize(10);
    m_text->setFont(font);
    m_text->setGeometry(64, 6, width - 64 - 6, height - 6 - 36);
    // The edit receives key presses before the dialog does, so F1 has to be caught by a filter on
    // it.
    m_text->installEventFilter(this);

    m_showAtStart = new QCheckBox(tr("Show tips at startup?"), this);
    m_showAtStart->setObjectName(QStringLiteral("chkShowTips"));
    m_showAtStart->setChecked(AppSettings().interface.showTips);
    m_showAtStart->adjustSize();
    m_showAtStart->move(64, height - 30);
    connect(m_showAtStart, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().interface.showTips = on; });

    m_next = new QPushButton(tr("Next Tip"), this);
    m_next->setObjectName(QStringLiteral("cmdNextTip"));
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // QDialog makes its push buttons auto-default; without this, Enter in the text would press one
    // of them.
    for (QPushButton *b : {m_next, m_close})
        b->setAutoDefault(false);
    // Laid out from the right edge: with a width of 391, Close spans 305 to 385 and Next Tip 219
    // to 299, leaving 6 pixels between them and at the edge.
    m_close->setGeometry(width - 6 - 80, height - 32, 80, 26);
    m_next->setGeometry(width - 12 - 160, height - 32, 80, 26);
    connect(m_next, &QPushButton::clicked, this, &TipOfTheDayDialog::nextTip);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    Settings &s = AppSettings();
    s.interface.lastTip = qint16(NextTipNumber(s.interface.lastTip));
    showTip(s.interface.lastTip);
}

TipOfTheDayDialog::~TipOfTheDayDialog() = default;

HelpTopic TipOfTheDayDialog::helpTopic() const
{
    return TipHelpTopic(m_tip);
}

// Keeps m_tip in step with the text, because helpTopic() looks the topic up by m_tip. CR LF pairs
// become single line feeds.
void TipOfTheDayDialog::showTip(int number)
{
    m_tip = number;
    m_text->setPlainText(TipText(number).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TipOfTheDayDialog::nextTip()
{
    Settings &s = AppSettings();
    s.interface.lastTip = qint16(NextTipNumber(s.interface.lastTip));
    showTip(s.interface.lastTip);
    // The click moved the focus to the button; back in the text, F1 and the scrolling keys work
    // again.
    m_text->setFocus();
}

bool TipOfTheDayDialog::event(QEvent *e)
{
    // Placed on the first show only, so a dialog hidden and shown again stays where the user moved
    // it. Without a calendar window the dialog is its own reference.
    if (e->type() == QEvent::Show && !m_placed) {
        m_placed = true;
        PlaceWindow(this, m_calendar ? m_calendar.data() : this);
    } else if (e->type() == QEvent::WindowActivate) {
        m_text->setFocus();
    }
    return QDialog::event(e);
}

bool TipOfTheDayDialog::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_text && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        ShowHelp(helpTopic());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The static pointer turns null when closing deletes the dialog, so the next call builds a new one
// with the next tip. While a dialog lives, its tip stays and calendarWindow is ignored.
TipOfTheDayDialog *ShowTipOfTheDay(QWidget *calendarWindow)
{
    // No nested event loop: one inside the calendar's start-up would hold the
    // start-up until the tip is closed.
    static QPointer<TipOfTheDayDialog> shown;
    if (!shown) {
        shown = new TipOfTheDayDialog(calendarWindow);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->show();
    }
    shown->raise();
    shown->activateWindow();
    return shown;
}

} // namespace tellaro
