/*
 * Runs the two panes at the bottom of the calendar: a clock and a line of help text. Both start
 * hidden and appear when place() lays them out. The text pane is registered as the target of
 * SetStatusText() while the bar lives, and the bar's own event filter writes hints there as the
 * mouse passes over either pane.
 */
#include "ui/calendar/calendarstatusbar.h"

#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/statustext.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>

namespace tellaro {

namespace {

constexpr int ClockLeft = 8;
constexpr int ClockWidth = 73;

QString clockText(const QTime &t)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // A QTime carries no time zone, so the zone field goes; HH:mm:ss t becomes HH:mm:ss once the
    // leftover space is trimmed.
    format.remove(QLatin1Char('t'));
    return QLocale().toString(t, format.trimmed());
}

} // namespace

CalendarStatusBar::CalendarStatusBar(QWidget *client)
    : QObject(client)
{
    for (int i = 0; i < 2; ++i) {
        auto *pane = new QLabel(client);
        pane->setObjectName(i == 0 ? QStringLiteral("Label2_0") : QStringLiteral("Label2_1"));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAutoFillBackground(true);
        pane->setMouseTracking(true);
        pane->installEventFilter(this);
        pane->setIndent(4);
        pane->resize(ClockWidth, pane->fontMetrics().height() + 6);
        pane->hide();
        (i == 0 ? m_clock : m_text) = pane;
    }
    m_clock->setAlignment(Qt::AlignCenter);
    RegisterStatusTextLabel(m_text);
}

CalendarStatusBar::~CalendarStatusBar()
{
    // Another bar may have registered its own pane since, and that registration must stay.
    if (StatusTextLabel() == m_text)
        RegisterStatusTextLabel(nullptr);
}

int CalendarStatusBar::height() const
{
    return m_text->height();
}

void CalendarStatusBar::hide()
{
    m_clock->hide();
    m_text->hide();
}

void CalendarStatusBar::place(int formW, int formH)
{
    m_clock->setGeometry(ClockLeft, formH - m_clock->height() - 1, ClockWidth, m_clock->height());
    // The text starts 3 pixels right of the clock and ends 2 short of the edge: at a width of 400
    // it starts at 84 and is 314 wide. Very narrow windows still get 1 pixel.
    m_text->setGeometry(ClockLeft + ClockWidth + 3, formH - m_text->height() - 1,
                        std::max(1, formW - (ClockLeft + ClockWidth + 5)), m_text->height());
    m_clock->show();
    m_text->show();
}

void CalendarStatusBar::applyColours()
{
    for (QLabel *l : {m_clock, m_text}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ResolveSystemColour(24));
        p.setColor(QPalette::WindowText, ResolveSystemColour(23));
        l->setPalette(p);
    }
}

void CalendarStatusBar::updateClock(bool windowMinimised)
{
    if (windowMinimised || !AppSettings().interface.showStatusBar)
        return;
    const QString text = clockText(Clock::instance()->now().time());
    if (m_clock->text() != text)
        m_clock->setText(text);
}

void CalendarStatusBar::setClockText(const QString &text)
{
    m_clock->setText(text);
}

bool CalendarStatusBar::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (watched == m_clock)
            SetStatusText(tr("Current system time."));
        else if (watched == m_text)
            SetStatusText(tr("?Helpful? Information."));
    }
    // The event is only observed; the pane still gets it.
    return false;
}

} // namespace tellaro
