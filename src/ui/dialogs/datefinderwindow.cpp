/*
 * Adds a typed interval to a typed start date and offers the day it lands on to the calendar. The
 * constructor builds the controls and fills them from the search settings; findDate() reads them,
 * calls FindDate() and keeps the day in m_result, and view() sends that day out through
 * dateSelectionRequested before it closes the window. The unit goes to the settings as soon as it
 * changes, the two texts when a find accepts them. View is enabled only by a successful find, and
 * the next find or activation of the window disables it again.
 */
#include "ui/dialogs/datefinderwindow.h"

#include "core/calendar/dateinterval.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/twips.h"
#include "core/settings/settings.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/statustext.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tellaro {

namespace {

QString ShortDate(const QDate &date)
{
    return QLocale().toString(date, HeaderFormatText(ShortDateFormat));
}

} // namespace

DateFinderWindow::DateFinderWindow(const SelectedDate &selected, QWidget *calendarWindow)
    : QDialog(calendarWindow)
{
    setObjectName(QStringLiteral("frmTime"));
    setWindowTitle(tr("Find Date"));
    setModal(false);
    // The window deletes itself once closed, so it has to be created with new, and its pointer is
    // no longer usable after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    buildControls();

    const Settings &s = AppSettings();
    // The remembered start date shows in today's short form when it reads
    // as a date; anything else shows as it was typed.
    const QDate remembered = ParseTypedDate(s.search.dateFinderStart);
    if (s.search.dateFinderStart.isEmpty())
        m_start->setText(ShortDate(selected.toDate()));
    else
        m_start->setText(remembered.isValid() ? ShortDate(remembered) : s.search.dateFinderStart);
    m_interval->setText(s.search.dateFinderInterval);
    bool ok = false;
    const int unit = s.search.dateFinderUnit.trimmed().toInt(&ok);
    // The unit is stored as the combo index in text form: "2" picks the third entry, while "abc",
    // "-1" or an index past the end picks the first. The signal is connected only after this, so
    // such a fallback is not written back to the settings.
    m_unit->setCurrentIndex(ok && unit >= 0 && unit < m_unit->count() ? unit : 0);
    connect(m_unit, &QComboBox::currentIndexChanged, this, [](int index) {
        if (index >= 0)
            AppSettings().search.dateFinderUnit = QString::number(index);
    });
}

DateFinderWindow::~DateFinderWindow() = default;

void DateFinderWindow::buildControls()
{
    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this a focused View or Cancel would take over the Enter key from Find, the
        // default button.
        b->setAutoDefault(false);
        return b;
    };
    QLabel *startLabel = label(tr("Start Date:"), "Label1_0");
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("Text2"));
    m_start->installEventFilter(this);
    QLabel *intervalLabel = label(tr("Interval"), "Label1_1");
    m_interval = new QLineEdit(this);
    m_interval->setObjectName(QStringLiteral("Text1"));
    m_interval->installEventFilter(this);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("Combo1"));
    m_unit->addItems(DateUnitNames());
    m_find = button(tr("&Find"), "Command1_0");
    m_find->setDefault(true);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Label3"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    QLabel *resultCaption = label(tr("Result:"), "Label1_2");
    m_resultLabel = label(QString(), "Label2");
    m_view = button(tr("&View"), "cmdView");
    m_view->setEnabled(false);
    m_view->installEventFilter(this);
    m_cancel = button(tr("&Cancel"), "Command1_2");

    auto *grid = new QGridLayout(this);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_start, 0, 1, 1, 2);
    grid->addWidget(intervalLabel, 1, 0);
    grid->addWidget(m_interval, 1, 1);
    grid->addWidget(m_unit, 1, 2);
    grid->addWidget(m_find, 0, 3);
    grid->addWidget(m_cancel, 1, 3);
    grid->addWidget(line, 2, 0, 1, 4);
    grid->addWidget(resultCaption, 3, 0);
    grid->addWidget(m_resultLabel, 3, 1, 1, 2);
    grid->addWidget(m_view, 3, 3);

    connect(m_find, &QPushButton::clicked, this, &DateFinderWindow::findDate);
    connect(m_view, &QPushButton::clicked, this, &DateFinderWindow::view);
    connect(m_cancel, &QPushButton::clicked, this, &DateFinderWindow::close);
}

bool DateFinderWindow::findDate()
{
    using Problem = DateFinderOutcome::Problem;
    m_view->setEnabled(false);
    m_result = QDate();
    // The combo index is cast straight to DateUnit, so DateUnitNames() must list the units in the
    // order of that enum.
    const DateFinderOutcome outcome =
        FindDate(m_start->text(), m_interval->text(), DateUnit(m_unit->currentIndex()));
    Settings &s = AppSettings();
    // The start is remembered as soon as it reads as a usable date, even when the interval then
    // turns out to be bad.
    if (outcome.problem != Problem::NotADate && outcome.problem != Problem::YearTooEarly)
        s.search.dateFinderStart = m_start->text();
    // OutOfRange means both inputs could be read and only their sum failed, so the interval is
    // still worth keeping.
    if (outcome.problem == Problem::None || outcome.problem == Problem::OutOfRange)
        s.search.dateFinderInterval = m_interval->text();
    if (outcome.problem != Problem::None) {
        ShowMessage(DateFinderMessage(outcome.problem));
        // The focus goes to the box at fault; for OutOfRange neither box is singled out and the
        // focus is left alone.
        if (outcome.problem == Problem::BadInterval)
            m_interval->setFocus();
        else if (outcome.problem != Problem::OutOfRange)
            m_start->setFocus();
        return false;
    }
    m_result = outcome.result.date();
    m_resultLabel->setText(QLocale().toString(m_result, QLocale::LongFormat));
    m_view->setEnabled(true);
    return true;
}

void DateFinderWindow::view()
{
    // Reactivating the window disables the button but keeps m_result, so this test covers only a
    // missing or failed find.
    if (!m_result.isValid())
        return;
    Q_EMIT dateSelectionRequested(SelectedDate::fromDate(m_result));
    close();
}

bool DateFinderWindow::stepInterval(int delta)
{
    const QString text = m_interval->text().trimmed();
    bool ok = false;
    // The user's locale is tried first, then the C locale, which also reads back the decimal point
    // that QString::number() writes below.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    // An empty or unfinished entry is not stepped. The caller then lets the key through, which is
    // how "-" can start a negative interval.
    if (!ok)
        return false;
    m_interval->setText(QString::number(value + delta));
    return true;
}

bool DateFinderWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_start && e->type() == QEvent::MouseButtonDblClick) {
        m_start->setText(ShortDate(Clock::instance()->today()));
        // Swallowed, so that the line edit does not go on to select a word in the new text.
        return true;
    }
    if (watched == m_interval && e->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(e)->text();
        // While the interval is a number, "+" and "-" step it instead of
        // being typed.
        if ((typed == QLatin1String("+") || typed == QLatin1String("-")) &&
            stepInterval(typed == QLatin1String("+") ? 1 : -1))
            return true;
    }
    if (watched == m_view && (e->type() == QEvent::Enter || e->type() == QEvent::FocusIn))
        SetStatusText(tr("Go to selected date"));
    return QDialog::eventFilter(watched, e);
}

bool DateFinderWindow::event(QEvent *e)
{
    if (e->type() == QEvent::Show && !m_placed) {
        // The stored position is applied on the first show only; a later show leaves the window
        // where the user moved it.
        m_placed = true;
        move(TwipsToPixels(AppSettings().interface.findPosition.x),
             TwipsToPixels(AppSettings().interface.findPosition.y));
    } else if (e->type() == QEvent::WindowActivate) {
        // A result is taken only right after "Find".
        m_view->setEnabled(false);
        raise();
    }
    return QDialog::event(e);
}

void DateFinderWindow::closeEvent(QCloseEvent *e)
{
    Settings &s = AppSettings();
    // pos() and move() both count from the window frame, so the position does not creep by the
    // height of the title bar from one use to the next.
    s.interface.findPosition.x = PixelsToTwips(pos().x());
    s.interface.findPosition.y = PixelsToTwips(pos().y());
    QDialog::closeEvent(e);
}

} // namespace tellaro
