/*
 * Edits the holiday display settings in place: each control writes to AppSettings() as it changes,
 * and the swatches are repainted from there. The constructor first takes a copy of the values in
 * m_remembered, which reject() writes back, while accept() keeps the edits, reloads the holiday
 * rules and announces the change. The colour swatches are plain labels; eventFilter() turns a
 * click on one into chooseColour().
 */
#include "ui/dialogs/holidayoptionsdialog.h"

#include "core/calendar/holidays.h"
#include "core/settings/settingsnotifier.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

namespace {

QLabel *makeSwatch(QWidget *parent, const char *name)
{
    auto *swatch = new QLabel(parent);
    swatch->setObjectName(QLatin1String(name));
    // A label does not paint its background by default; without this the Window colour set in
    // paintSwatch() would not show.
    swatch->setAutoFillBackground(true);
    swatch->setFixedSize(48, 20);
    swatch->setLineWidth(1);
    swatch->setCursor(Qt::PointingHandCursor);
    return swatch;
}

void paintSwatch(QLabel *swatch, Colour value, bool on)
{
    QPalette pal = swatch->palette();
    // Every colour group, so a disabled swatch still shows its colour.
    pal.setColor(QPalette::Window, ResolveColour(value));
    swatch->setPalette(pal);
    // The enabled state is more than looks: chooseColour() refuses a disabled swatch.
    swatch->setEnabled(on);
    swatch->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

} // namespace

HolidayOptionsDialog::HolidayOptionsDialog(QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmHoliday"));
    setWindowTitle(tr("Holidays"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const Settings &s = AppSettings();
    // Must be taken before any control can write to the settings. The values are matched by
    // position, so their order has to follow the members of m_remembered.
    m_remembered = {s.holidays.display,      s.holidays.showTitle,        s.holidays.underlineTitle,
                    s.holidays.showBorder,   s.holidays.changeBackground, s.holidays.titleColour,
                    s.holidays.borderColour, s.holidays.backgroundColour};

    auto *display = new QLabel(tr("Display"), this);
    display->setObjectName(QStringLiteral("Label1_0"));
    m_cbWhich = new QComboBox(this);
    m_cbWhich->setObjectName(QStringLiteral("cbWhich"));
    auto *holidays = new QLabel(tr("holidays"), this);
    holidays->setObjectName(QStringLiteral("Label1_1"));

    m_ckShowTitle = new QCheckBox(tr("Show holiday title in "), this);
    m_ckShowTitle->setObjectName(QStringLiteral("ckShowTitle"));
    m_swatchTitle = makeSwatch(this, "Label3_2");
    m_ckHUL = new QCheckBox(tr("&Underline"), this);
    m_ckHUL->setObjectName(QStringLiteral("ckHUL"));
    m_ckBorder = new QCheckBox(tr("Draw thicker border in "), this);
    m_ckBorder->setObjectName(QStringLiteral("ckBorder"));
    m_swatchBorder = makeSwatch(this, "Label3_0");
    m_ckBack = new QCheckBox(tr("Change background to"), this);
    m_ckBack->setObjectName(QStringLiteral("ckBack"));
    m_swatchBack = makeSwatch(this, "Label3_1");

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *top = new QHBoxLayout;
    top->addWidget(display);
    top->addWidget(m_cbWhich, 1);
    top->addWidget(holidays);

    auto *grid = new QGridLayout;
    grid->addWidget(m_ckShowTitle, 0, 0);
    grid->addWidget(m_swatchTitle, 0, 1);
    auto *underline = new QHBoxLayout;
    underline->addSpacing(20);
    underline->addWidget(m_ckHUL, 1);
    grid->addLayout(underline, 1, 0);
    grid->addWidget(m_ckBorder, 2, 0);
    grid->addWidget(m_swatchBorder, 2, 1);
    grid->addWidget(m_ckBack, 3, 0);
    grid->addWidget(m_swatchBack, 3, 1);
    grid->setContentsMargins(20, 0, 0, 0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Filling comes before the connections on purpose. Adding the first item makes index 0
    // current, and a connected handler would store that over the saved set before it could be
    // selected.
    showValues();

    connect(m_cbWhich, &QComboBox::currentIndexChanged, this, [](int index) {
        if (index >= 0)
            AppSettings().holidays.display = qint16(index);
    });
    // The member pointer lets one handler serve all four check boxes. The swatches are refreshed
    // after the write because updateSwatches() reads the settings, not the boxes.
    auto flag = [this](QCheckBox *box, bool Settings::Holidays::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            AppSettings().holidays.*field = on;
            updateSwatches();
        });
    };
    flag(m_ckShowTitle, &Settings::Holidays::showTitle);
    flag(m_ckHUL, &Settings::Holidays::underlineTitle);
    flag(m_ckBorder, &Settings::Holidays::showBorder);
    flag(m_ckBack, &Settings::Holidays::changeBackground);
    for (QLabel *swatch : {m_swatchTitle, m_swatchBorder, m_swatchBack})
        swatch->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &HolidayOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &HolidayOptionsDialog::reject);
}

HolidayOptionsDialog::~HolidayOptionsDialog() = default;

// Meant to run once per dialog, since addItems() appends and a second call would list the sets
// twice.
void HolidayOptionsDialog::showValues()
{
    const Settings &s = AppSettings();
    m_cbWhich->addItems(HolidaySetNames());
    // A set index the current file no longer has selects nothing.
    m_cbWhich->setCurrentIndex(s.holidays.display < m_cbWhich->count() ? s.holidays.display : -1);
    m_ckShowTitle->setChecked(s.holidays.showTitle);
    m_ckHUL->setChecked(s.holidays.underlineTitle);
    m_ckBorder->setChecked(s.holidays.showBorder);
    m_ckBack->setChecked(s.holidays.changeBackground);
    updateSwatches();
}

void HolidayOptionsDialog::updateSwatches()
{
    const Settings &s = AppSettings();
    paintSwatch(m_swatchTitle, s.holidays.titleColour, s.holidays.showTitle);
    paintSwatch(m_swatchBorder, s.holidays.borderColour, s.holidays.showBorder);
    paintSwatch(m_swatchBack, s.holidays.backgroundColour, s.holidays.changeBackground);
    // Underlining only matters for a shown title. The box is disabled but keeps its tick, so the
    // choice returns with the title.
    m_ckHUL->setEnabled(s.holidays.showTitle);
}

bool HolidayOptionsDialog::eventFilter(QObject *watched, QEvent *e)
{
    // Acts on release of the left button only. The event is passed on to the base class afterwards
    // in every case.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        Settings &s = AppSettings();
        if (watched == m_swatchTitle)
            chooseColour(m_swatchTitle, &s.holidays.titleColour);
        else if (watched == m_swatchBorder)
            chooseColour(m_swatchBorder, &s.holidays.borderColour);
        else if (watched == m_swatchBack)
            chooseColour(m_swatchBack, &s.holidays.backgroundColour);
    }
    return QDialog::eventFilter(watched, e);
}

void HolidayOptionsDialog::chooseColour(QLabel *swatch, Colour *setting)
{
    // An event filter runs before the widget's own handling, which is where Qt drops mouse events
    // for disabled widgets, so clicks on a disabled swatch do arrive here.
    if (!swatch->isEnabled())
        return;
    Settings &s = AppSettings();
    // The chooser works on copies, so dismissing it leaves both the colour and the custom colours
    // as they were.
    CustomColours custom = s.customColours;
    Colour chosen = *setting;
    if (!ChooseColour(this, &chosen, &custom))
        return;
    // Custom colours are kept once the chooser is confirmed, even if the chosen colour equals the
    // old one.
    s.customColours = custom;
    if (chosen != *setting) {
        *setting = chosen;
        updateSwatches();
    }
}

void HolidayOptionsDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // This event comes on losing activation too; the second test limits the sound to becoming
    // active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

void HolidayOptionsDialog::accept()
{
    // The settings already hold the new values. The rules are loaded before the announcement, so
    // listeners that redraw in response find them in place.
    LoadHolidayRules();
    SettingsNotifier::instance()->announce({QStringLiteral("Holidays")});
    QDialog::accept();
}

// Also reached by Esc and the close box. The edits were never announced, so putting the old values
// back needs neither a reload nor an announcement. A setting newly added to this dialog must be
// added both here and to the copy in the constructor, or Cancel will not undo it.
void HolidayOptionsDialog::reject()
{
    Settings &s = AppSettings();
    s.holidays.display = m_remembered.disp;
    s.holidays.showTitle = m_remembered.showTitle;
    s.holidays.underlineTitle = m_remembered.underline;
    s.holidays.showBorder = m_remembered.border;
    s.holidays.changeBackground = m_remembered.back;
    s.holidays.titleColour = m_remembered.titleColour;
    s.holidays.borderColour = m_remembered.borderColour;
    s.holidays.backgroundColour = m_remembered.backColour;
    QDialog::reject();
}

} // namespace tellaro
