/*
 * Turns mouse, key and focus events on a month title into requests to change the shown month, year
 * or date. The title, two step buttons, a year spinner and a date box are sibling widgets on the
 * client, and one event filter routes their events to a handler per kind of widget. The selection
 * is only read here: results leave as signals, and the title text is set from outside. Spinner and
 * date box stay hidden until a click or double-click on the title opens them, and losing focus
 * closes them again. The layout has to run before either opens, since both are placed from the
 * title's and buttons' geometry.
 */
#include "ui/calendar/dateheader.h"

#include "core/calendar/calendarselection.h"
#include "core/calendar/selecteddate.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/statustext.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace tellaro {

namespace {

constexpr int NavButtonWidth = 24;
constexpr int SpinnerWidth = 17;
constexpr int SpinnerBase = 10099; // the spinner's value is 10099 - year, so "up" raises the year

QString headerHelpText()
{
    return QObject::tr("Click to the right of the year to change years.  Double-click to enter a "
                       "date directly.  Right-click for more options.");
}

} // namespace

// The widgets are children of the client, as is this object, so Qt's parent ownership deletes them
// and no destructor work is needed here.
DateHeader::DateHeader(QWidget *client, CalendarSelection *selection)
    : QObject(client)
    , m_client(client)
    , m_selection(selection)
{
    m_label = new QLabel(client);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAutoFillBackground(true);
    // Without mouse tracking, move events arrive only while a button is held, and the help text
    // would not follow a plain hover.
    m_label->setMouseTracking(true);
    m_label->installEventFilter(this);

    for (int i = 0; i < 2; ++i) {
        m_nav[i] = new QPushButton(i == 0 ? QStringLiteral("<") : QStringLiteral(">"), client);
        m_nav[i]->setObjectName(i == 0 ? QStringLiteral("cNav_0") : QStringLiteral("cNav_1"));
        m_nav[i]->setFocusPolicy(Qt::StrongFocus);
        m_nav[i]->setMouseTracking(true);
        m_nav[i]->installEventFilter(this);
        m_nav[i]->resize(NavButtonWidth, 22);
        connect(m_nav[i], &QPushButton::clicked, this,
                [this, i] { Q_EMIT monthStepRequested(i == 0 ? -1 : 1); });
    }

    m_spinner = new QScrollBar(Qt::Vertical, client);
    m_spinner->setObjectName(QStringLiteral("VScroll1"));
    // With the base of 10099 this range maps onto itself: value 100 is year 9999 and value 9999 is
    // year 100. Year 2024 is value 8075, and one step up gives 8074, which is year 2025.
    m_spinner->setRange(100, 9999);
    m_spinner->setSingleStep(1);
    m_spinner->setPageStep(10);
    m_spinner->resize(SpinnerWidth, 24);
    m_spinner->hide();
    m_spinner->installEventFilter(this);
    // The flag separates the user's steps from the value set when the spinner opens; without it,
    // opening the spinner would already request a year.
    connect(m_spinner, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_spinnerSetting)
            Q_EMIT yearChosen(SpinnerBase - value);
    });

    m_dateBox = new QLineEdit(client);
    m_dateBox->setObjectName(QStringLiteral("Text1"));
    m_dateBox->hide();
    m_dateBox->installEventFilter(this);
}

void DateHeader::applyStyle(bool mini, const QColor &back)
{
    const Settings &s = AppSettings();
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, ResolveColour(s.display.monthTitleFont.colour));
    m_label->setPalette(pal);
    QFont f(s.display.monthTitleFont.name);
    // The stored size is raised to at least 1 because Qt rejects point sizes of zero or less. Mini
    // mode ignores the stored size and uses 8.
    f.setPointSizeF(mini ? 8 : std::max(1.0, s.display.monthTitleFont.size));
    f.setBold(s.display.monthTitleFont.bold);
    f.setItalic(s.display.monthTitleFont.italic);
    m_label->setFont(f);
}

QString DateHeader::text() const
{
    return m_label->text();
}

void DateHeader::setText(const QString &text)
{
    m_label->setText(text);
}

// Centres the title and sets a button on each side with a one-pixel gap. With a client width of
// 800 and a title width of 200, the title starts at 300, the left button at 275 and the right one
// at 501.
void DateHeader::layoutDateHeader(int clientWidth, bool mini, double fontSize)
{
    m_mini = mini;
    m_label->hide();
    m_nav[0]->hide();
    m_nav[1]->hide();
    // Measuring a fixed date instead of the shown one keeps the title's width, and so the buttons'
    // places, the same from month to month.
    const QString sample = HeaderText(m_format, QDate(2000, 12, 27));
    QFont f = m_label->font();
    int top;
    int navTop;
    if (mini) {
        f.setPointSizeF(8);
        top = 2;
        navTop = 0;
        m_spinner->resize(SpinnerWidth, 19);
    } else {
        f.setPointSizeF(std::max(1.0, fontSize));
        top = 8;
        navTop = 6;
        m_spinner->resize(SpinnerWidth, 24);
    }
    m_label->setFont(f);
    const QFontMetrics fm(f);
    const int labelH = fm.height() + 2;
    // The spinner's width is reserved on both sides to keep the text centred. The spinner must
    // have its size for the mode before this line.
    const int labelW = fm.horizontalAdvance(sample) + 2 * m_spinner->width();
    const int left = clientWidth / 2 - labelW / 2;
    m_label->setGeometry(left, top, labelW, labelH);
    m_nav[0]->setGeometry(left - NavButtonWidth - 1, navTop, NavButtonWidth, labelH + 3);
    m_nav[1]->setGeometry(left + labelW + 1, navTop, NavButtonWidth, labelH + 3);
    m_label->show();
    m_nav[0]->show();
    m_nav[1]->show();
    placeSpinner();
}

void DateHeader::placeSpinner()
{
    // The spinner's right edge touches the right button, so it lies over the margin reserved in
    // the title. It has to be placed again whenever that button moves.
    m_spinner->move(m_nav[1]->x() - m_spinner->width(), m_mini ? 0 : 3);
}

void DateHeader::hideSpinner()
{
    m_spinner->hide();
}

void DateHeader::closeDateBox()
{
    m_dateBox->hide();
    m_dateBoxOpen = false;
}

// A handler's true consumes the event; false lets the widget process it as usual, which focus
// changes and ordinary typing rely on.
bool DateHeader::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_label)
        return labelEvent(e);
    if (watched == m_nav[0] || watched == m_nav[1])
        return navEvent(e);
    if (watched == m_spinner) {
        if (e->type() == QEvent::FocusOut)
            hideSpinner();
        return false;
    }
    if (watched == m_dateBox)
        return dateBoxEvent(e);
    return QObject::eventFilter(watched, e);
}

bool DateHeader::labelEvent(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        SetStatusText(headerHelpText());
    } else if (type == QEvent::MouseButtonPress) {
        labelPress(static_cast<QMouseEvent *>(e));
        return true;
    } else if (type == QEvent::MouseButtonDblClick) {
        // The date box takes its geometry from the title, so it does not open while a relayout is
        // running.
        if (!m_relayoutRunning)
            openDateBox();
        return true;
    }
    return false;
}

bool DateHeader::navEvent(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::FocusIn)
        SetStatusText(headerHelpText());
    if (type == QEvent::FocusIn)
        hideSpinner();
    // A left press goes on to the button so that its click still steps the month; a right press is
    // consumed and asks for the menu instead.
    if (type == QEvent::MouseButtonPress) {
        hideSpinner();
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::RightButton) {
            Q_EMIT popupRequested(me->globalPosition().toPoint());
            return true;
        }
    }
    return false;
}

bool DateHeader::dateBoxEvent(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            commitDateBox();
            return true;
        }
        // The open flag has to be cleared before the box is hidden, because hiding it takes the
        // focus away and the focus loss would otherwise commit the text.
        if (ke->key() == Qt::Key_Escape) {
            // Escape leaves the selection as it was.
            m_dateBoxOpen = false;
            m_dateBox->setText(m_label->text());
            m_dateBox->hide();
            Q_EMIT dateBoxClosed();
            return true;
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        commitDateBox();
        return true;
    } else if (type == QEvent::FocusOut) {
        commitDateBox();
    } else if (type == QEvent::FocusIn) {
        hideSpinner();
    }
    return false;
}

void DateHeader::labelPress(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        hideSpinner();
        Q_EMIT popupRequested(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (m_spinner->isVisible()) {
        hideSpinner();
        return;
    }
    const int year = m_selection->date().year;
    const QFontMetrics fm(m_label->font());
    // The year zone is measured from the right edge. In a title 200 pixels wide where the space
    // and year take 35, it begins beyond 164, so a press at 170 opens the spinner and one at 100
    // does nothing.
    const int zone =
        m_label->width() - fm.horizontalAdvance(QLatin1Char(' ') + QString::number(year)) - 1;
    if (e->position().x() > zone) {
        m_spinnerSetting = true;
        m_spinner->setValue(SpinnerBase - year);
        m_spinnerSetting = false;
        placeSpinner();
        m_spinner->show();
        m_spinner->raise();
        // The focus is what later closes the spinner, through its focus-out event.
        m_spinner->setFocus();
    }
}

void DateHeader::openDateBox()
{
    QString text = m_label->text();
    // A title that does not parse as a date is replaced by the selected date written out, with the
    // mini month format swapped for the normal one.
    if (!ParseTypedDate(text).isValid()) {
        const int f = m_format == MiniMonthYearFormat ? MonthYearFormat : m_format;
        text = QLocale().toString(m_selection->date().toDate(),
                                  f == 0 ? QStringLiteral("MMMM dd, yyyy") : HeaderFormatText(f));
    }
    m_dateBox->setText(text);
    m_dateBox->setFont(m_label->font());
    m_dateBox->setGeometry(m_label->x(), m_label->y() - 5, m_label->width(),
                           std::max(m_label->height(), m_dateBox->sizeHint().height()));
    // The opening text is kept on the box so that the commit can tell an edit from an untouched
    // text.
    m_dateBox->setProperty("openedWith", text);
    m_dateBoxOpen = true;
    m_dateBox->show();
    m_dateBox->raise();
    m_dateBox->setFocus();
    m_dateBox->selectAll();
}

// Reached from Enter, a double-click and the loss of focus. The flag lets only the first of these
// act: hiding the box can cause a focus loss that comes back here, and it then returns at once.
void DateHeader::commitDateBox()
{
    if (!m_dateBoxOpen)
        return;
    m_dateBoxOpen = false;
    const QString text = m_dateBox->text();
    m_dateBox->hide();
    // A text left as it was opened changes nothing (a month and year alone
    // would otherwise move the selection to the 1st).
    if (text == m_dateBox->property("openedWith").toString()) {
        Q_EMIT dateBoxClosed();
        return;
    }
    const QDate d = ParseTypedDate(text);
    if (d.isValid())
        Q_EMIT dateTyped(d);
    else
        ShowMessage(tr("invalid date"));
    // Sent after a typed date or the error message, so a listener handles the new date before it
    // learns that the box has closed.
    Q_EMIT dateBoxClosed();
}

} // namespace tellaro
