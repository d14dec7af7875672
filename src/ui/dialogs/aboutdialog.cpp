/*
 * Builds the modal about box, places it when first shown and closes it on a left click on the logo
 * or the text above it. ShowAbout keeps the dialog on the stack and blocks until it closes. Mouse
 * moves over the watched children arrive in eventFilter and those over the bare box in
 * mouseMoveEvent. Together these set and clear the status text, but only when the box was opened
 * from the menu.
 */
#include "ui/dialogs/aboutdialog.h"

#include "core/platform/startuptexts.h"
#include "core/platform/twips.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

namespace {

// Sizes are in twips, 1440 to the inch. At 96 dots an inch that is 15 twips a pixel, so the box
// measures 224 x 220 pixels.
constexpr int kWidthTwips = 3360;
constexpr int kHeightTwips = 3300;
constexpr int kRaiseTwips = 100;

} // namespace

// The calendar window becomes the owner only when the box comes from the menu. m_calendar
// remembers it in both cases for placing, and as a QPointer turns null if that window is
// destroyed.
AboutDialog::AboutDialog(QWidget *calendarWindow, bool fromMenu)
    : QDialog(fromMenu ? calendarWindow : nullptr)
    , m_calendar(calendarWindow)
    , m_fromMenu(fromMenu)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(VersionText());
    setModal(true);
    // This call replaces the whole set of flags. CustomizeWindowHint drops the default title bar
    // buttons, so only the caption and the close button are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(kWidthTwips, kHeightTwips));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Without tracking, moves would arrive only while a mouse button is held, and the status text
    // would not follow the pointer.
    setMouseTracking(true);

    m_madeBy = new QLabel(tr("Tellaro was created by"), this);
    m_madeBy->setObjectName(QStringLiteral("Label2"));
    m_madeBy->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_madeBy->setAlignment(Qt::AlignCenter);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Image2"));
    m_logo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setTextFormat(Qt::RichText);
    m_logo->setText(QStringLiteral(
        "<div style='font-size:22pt; font-weight:bold; color:#1f4e79'>NORVALE</div>"
        "<div style='font-size:9pt; letter-spacing:3px; color:#555555'>SOFTWARE</div>"));
    m_logo->setAutoFillBackground(true);
    m_logo->setBackgroundRole(QPalette::Base);
    m_logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_visit = new QPushButton(tr("Visit Norvale web site"), this);
    m_visit->setObjectName(QStringLiteral("Command1"));
    // An auto-default button takes over Enter when it has the focus; switched off, Enter stays
    // with Close.
    m_visit->setAutoDefault(false);
    auto *version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &AboutDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_madeBy);
    layout->addWidget(m_logo, 1);
    layout->addWidget(version);
    layout->addWidget(m_visit);
    layout->addWidget(close);
    // The casts give the list a single element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(m_madeBy), static_cast<QWidget *>(m_logo),
                       static_cast<QWidget *>(m_visit)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    connect(m_visit, &QPushButton::clicked, this, &AboutDialog::visitWebSite);
}

AboutDialog::~AboutDialog() = default;

QUrl AboutDialog::webPage()
{
    return QUrl(QStringLiteral("https://www.norvalesoftware.com/tellaro/"));
}

bool AboutDialog::visitWebSite()
{
    return QDesktopServices::openUrl(webPage());
}

bool AboutDialog::event(QEvent *e)
{
    // m_placed limits placing to the first show, so a box shown again stays where it is. Without a
    // visible calendar window the box is placed relative to itself, and in both cases it then
    // moves up by kRaiseTwips.
    if (e->type() == QEvent::Show && !m_placed) {
        m_placed = true;
        const bool overCalendar = m_calendar && m_calendar->isVisible();
        PlaceWindow(this, overCalendar ? m_calendar.data() : this);
        move(x(), y() - TwipsToPixels(kRaiseTwips));
    } else if (e->type() == QEvent::WindowActivate) {
        PlaySound(Sound::WindowOpen);
    }
    return QDialog::event(e);
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *e)
{
    // The web site button is not tested here, so its release goes on to the button and becomes a
    // click.
    if ((watched == m_logo || watched == m_madeBy) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        accept();
        return true;
    }
    // Over the logo or the text the status text is emptied. Moves with a button held pass on,
    // since a pressed push button follows the pointer to see whether it is still inside.
    if (m_fromMenu && e->type() == QEvent::MouseMove) {
        SetStatusText(watched == m_visit
                          ? tr("If you have an Internet connection and Web browser, click here to "
                               "go to the Tellaro page of Norvale's Web site.")
                          : QString());
        // Not on to the box itself, which would clear the text again.
        if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void AboutDialog::mouseMoveEvent(QMouseEvent *e)
{
    if (m_fromMenu)
        SetStatusText(QString());
    QDialog::mouseMoveEvent(e);
}

void ShowAbout(QWidget *calendarWindow, bool fromMenu)
{
    AboutDialog dialog(calendarWindow, fromMenu);
    dialog.exec();
}

} // namespace tellaro
