/*
 * Lets the user choose printer, orientation, margins, font scale and date stamp, with a miniature
 * of the page beside them. The controls write to AppSettings() as they are used, and the miniature
 * is painted from those same settings, so a change shows at once. Margins are the exception: they
 * are stored only when the page still has room for the calendar, and otherwise OK and Print are
 * disabled. A change of printer, paper or orientation goes through refreshPreview(), which
 * measures the page again. Cancel puts back the printer and the scale.
 */
#include "ui/dialogs/pagesetupdialog.h"

#include "core/operations/printoptions.h"
#include "core/platform/clock.h"
#include "core/platform/leadingnumber.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/calendar/monthlook.h"
#include "ui/dialogs/printersetup.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statushelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tellaro {

namespace {
// The preview box: portrait and landscape places in the preview's area.
const QRect PortraitBox(312, 14, 102, 132);
// The portrait box with its sides swapped, 132 by 102 instead of 102 by 132.
const QRect LandscapeBox(300, 24, 132, 102);
// The miniature is painted this many times larger, then scaled down smoothly.
constexpr int Oversample = 4;
} // namespace

// The miniature of the printed page (Picture1): the real page painted by the
// month painter at a resolution that fits the page into the box.
class PagePreview : public QWidget
{
public:
    PagePreview(const MonthData &data, const QString &title, QWidget *parent)
        : QWidget(parent)
        , m_data(data)
        , m_title(title)
    {
        setObjectName(QStringLiteral("Picture1"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }
    void setPrintable(const QSizeF &inches)
    {
        m_inches = inches;
        update();
    }
    // Whether a page with settings' margins leaves room for the calendar.
    bool fits(const Settings &settings) const
    {
        // With no known page size nothing can be judged, so the margins are let through.
        if (m_inches.width() <= 0 || m_inches.height() <= 0)
            return true;
        // Nothing is painted on this image; it only stands for the page at 100 dots per inch. A
        // printable area of 8 by 10.5 inches becomes 800 by 1050 dots.
        QImage image(qRound(m_inches.width() * 100), qRound(m_inches.height() * 100),
                     QImage::Format_RGB32);
        // Qt wants dots per metre: 100 divided by 0.0254 is 3937. Size and resolution together
        // tell the painter how many inches the page has.
        image.setDotsPerMeterX(qRound(100 / 0.0254));
        image.setDotsPerMeterY(qRound(100 / 0.0254));
        const MonthPainter painter(MonthLookFromSettings());
        PageRequest request;
        // Takes the settings passed in, not AppSettings(), so margins can be tried before they are
        // stored.
        request.options = PrintOptions::fromSettings(settings, false);
        request.title = m_title;
        return painter.pageGeometry(&image, image.size(), request).printable();
    }
    // The miniature as last painted (for tests and for the paint event).
    QImage render() const
    {
        if (m_inches.width() <= 0 || m_inches.height() <= 0 || width() <= 0 || height() <= 0)
            return {};
        QImage image(width() * Oversample, height() * Oversample, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The resolution is chosen so that the full page just fills the image. The portrait box is
        // 102 wide, so the image has 408 dots; for 8 printable inches that is 51 dots per inch, or
        // 2008 per metre.
        image.setDotsPerMeterX(qRound(image.width() / m_inches.width() / 0.0254));
        image.setDotsPerMeterY(qRound(image.height() / m_inches.height() / 0.0254));
        const MonthPainter painter(MonthLookFromSettings());
        const Settings &s = AppSettings();
        PageRequest request;
        request.options = PrintOptions::fromSettings(s, false);
        request.title = m_title;
        if (request.options.dateStamp)
            request.dateStamp = DateStampText(Clock::instance()->now());
        const PageGeometry g = painter.pageGeometry(&image, image.size(), request);
        QPainter p(&image);
        painter.paintPage(p, g, request, m_data);
        p.end();
        // The image is exactly Oversample times the widget in both directions, so ignoring the
        // aspect ratio distorts nothing here.
        return image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The page is painted anew at each paint event, so update() is all that is needed after a
        // setting has changed.
        p.drawImage(0, 0, render());
        p.setPen(Qt::black);
        // An outline of one pixel lies one pixel beyond the rectangle's width and height; without
        // the reduction its right and bottom lines would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    MonthData m_data;
    QString m_title;
    // A default QSizeF is negative, so render() returns an empty image until setPrintable() has
    // been called.
    QSizeF m_inches;
};

PageSetupDialog::PageSetupDialog(const MonthData &shown, const QString &title, QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(tr("Page Setup"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const Settings &s = AppSettings();
    // Read before any control can write to the settings; reject() restores both, and checkScale()
    // falls back on the scale.
    m_keptDevice = s.printer.deviceName;
    m_keptScale = s.printer.scalePercent;

    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("Combo1"));

    auto *orientation = new QGroupBox(tr("Orientation"), this);
    orientation->setObjectName(QStringLiteral("Frame1"));
    m_portrait = new QRadioButton(tr("P&ortrait"), orientation);
    m_portrait->setObjectName(QStringLiteral("Option1_0"));
    m_landscape = new QRadioButton(tr("L&andscape"), orientation);
    m_landscape->setObjectName(QStringLiteral("Option1_1"));
    auto *orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto *margins = new QGroupBox(tr("Margins"), this);
    margins->setObjectName(QStringLiteral("Frame2"));
    auto *marginGrid = new QGridLayout(margins);
    const QString sides[4] = {tr("Left"), tr("Right"), tr("Top"), tr("Bottom")};
    // The order left, right, top, bottom must match sides; marginsTyped() relies on it too when it
    // takes 0 and 1 as the width and 2 and 3 as the height.
    double Settings::Printer::*fields[4] = {
        &Settings::Printer::marginLeft, &Settings::Printer::marginRight,
        &Settings::Printer::marginTop, &Settings::Printer::marginBottom};
    for (int i = 0; i < 4; ++i) {
        auto *caption = new QLabel(sides[i], margins);
        m_margins[i] = new QLineEdit(QString::number(s.printer.*fields[i]), margins);
        m_margins[i]->setObjectName(QStringLiteral("txtMarg_%1").arg(i));
        // Plain numbers only, as the settings keep them; no sign, no letters.
        auto *validator = new QDoubleValidator(0.0, 99.99, 3, m_margins[i]);
        validator->setNotation(QDoubleValidator::StandardNotation);
        // The boxes are filled with QString::number(), which writes a decimal point in every
        // locale, so the validator has to accept the point as well.
        validator->setLocale(QLocale::c());
        m_margins[i]->setValidator(validator);
        caption->setBuddy(m_margins[i]);
        auto *unit = new QLabel(tr("in"), margins);
        unit->setObjectName(QStringLiteral("lblMargUnit_%1").arg(i));
        const QString help = tr("Printer %1 margin in inches").arg(sides[i]);
        SetStatusHelp(caption, help);
        SetStatusHelp(m_margins[i], help);
        // Two margins to a row, each with caption, box and unit. Bottom, number 3, lands in row 1,
        // columns 3 to 5.
        marginGrid->addWidget(caption, i / 2, (i % 2) * 3);
        marginGrid->addWidget(m_margins[i], i / 2, (i % 2) * 3 + 1);
        marginGrid->addWidget(unit, i / 2, (i % 2) * 3 + 2);
        connect(m_margins[i], &QLineEdit::textEdited, this, &PageSetupDialog::marginsTyped);
    }
    m_marginProblem = new QLabel(margins);
    m_marginProblem->setObjectName(QStringLiteral("lblMarginProblem"));
    m_marginProblem->setWordWrap(true);
    QPalette warn = m_marginProblem->palette();
    warn.setColor(QPalette::WindowText, Qt::darkRed);
    m_marginProblem->setPalette(warn);
    m_marginProblem->hide();
    marginGrid->addWidget(m_marginProblem, 2, 0, 1, 6);

    m_scale = new QLineEdit(QString::number(s.printer.scalePercent), this);
    m_scale->setObjectName(QStringLiteral("Text1"));
    m_scaleBar = new QScrollBar(Qt::Vertical, this);
    m_scaleBar->setObjectName(QStringLiteral("VScroll1"));
    m_scaleBar->setRange(MinPrintScale, MaxPrintScale);
    // A stored scale outside the range still appears in the text box as it is; only the bar is
    // held within its limits.
    m_scaleBar->setValue(qBound(MinPrintScale, int(s.printer.scalePercent), MaxPrintScale));
    m_scaleBar->setFixedHeight(m_scale->sizeHint().height());
    auto *scale = new QHBoxLayout;
    scale->addWidget(new QLabel(tr("Scale printer font size to"), this));
    scale->addWidget(m_scale);
    scale->addWidget(m_scaleBar);
    scale->addWidget(new QLabel(tr("percent"), this));

    m_dateStamp = new QCheckBox(tr("Print current date stamp on calendars"), this);
    m_dateStamp->setObjectName(QStringLiteral("Check1"));
    m_dateStamp->setChecked(s.printer.dateStamp);

    // The preview's area: the box moves inside it with the orientation.
    auto *area = new QWidget(this);
    // This gives 443 by 157. The shadow lies 5 pixels right of and below the box, reaching 436
    // across in landscape and 150 down in portrait, so it is not cut off.
    area->setFixedSize(LandscapeBox.right() + 12, PortraitBox.bottom() + 12);
    m_shadow = new QFrame(area);
    m_shadow->setObjectName(QStringLiteral("Shape1"));
    m_shadow->setAutoFillBackground(true);
    QPalette grey = m_shadow->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    m_shadow->setPalette(grey);
    m_preview = new PagePreview(shown, title, area);

    const QString buttonNames[4] = {tr("OK"), tr("Cancel"), tr("&Setup"), tr("&Print")};
    auto *buttons = new QVBoxLayout;
    QPushButton *button[4];
    for (int i = 0; i < 4; ++i) {
        button[i] = new QPushButton(buttonNames[i], this);
        button[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        buttons->addWidget(button[i]);
    }
    button[0]->setDefault(true);
    buttons->addStretch(1);
    m_ok = button[0];
    m_printButton = button[3];

    auto *left = new QVBoxLayout;
    left->addWidget(m_printers);
    auto *frames = new QHBoxLayout;
    frames->addWidget(orientation);
    frames->addWidget(margins, 1);
    left->addLayout(frames);
    left->addLayout(scale);
    left->addWidget(m_dateStamp);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(area);
    layout->addLayout(buttons);

    fillPrinters();
    (s.printer.orientation == 1 ? m_portrait : m_landscape)->setChecked(true);
    // The radio buttons are not connected yet, so this has to be called by hand. It also runs
    // marginsTyped(), which uses the preview, m_ok and m_printButton, so all of them must exist by
    // now.
    orientationChosen(s.printer.orientation == 1);
    WatchStatusHelp(this);

    // Only a choice made by the user arrives here; fillPrinters() changing the list does not
    // overwrite the stored name.
    connect(m_printers, &QComboBox::textActivated, this, [this](const QString &name) {
        AppSettings().printer.deviceName = DeviceNameField(name);
        refreshPreview();
    });
    // A switch toggles both buttons, one off and one on. Acting only on the one switched on
    // handles each switch once.
    connect(m_portrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationChosen(true);
    });
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orientationChosen(false);
    });
    connect(m_scale, &QLineEdit::textEdited, this, &PageSetupDialog::scaleTyped);
    connect(m_scale, &QLineEdit::editingFinished, this, &PageSetupDialog::checkScale);
    connect(m_scaleBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Nothing to do when the box already shows this number. Otherwise setText() below does not
        // emit textEdited, so scaleTyped() is not called in return.
        if (m_scale->text().toInt() == value)
            return;
        m_scale->setText(QString::number(value));
        AppSettings().printer.scalePercent = qint16(value);
        m_preview->update();
    });
    connect(m_dateStamp, &QCheckBox::toggled, this, [this](bool on) {
        AppSettings().printer.dateStamp = on;
        m_preview->update();
    });
    connect(button[0], &QPushButton::clicked, this, &PageSetupDialog::accept);
    connect(button[1], &QPushButton::clicked, this, &PageSetupDialog::reject);
    connect(button[2], &QPushButton::clicked, this, &PageSetupDialog::setup);
    connect(button[3], &QPushButton::clicked, this, [this] {
        // Set before accept(), so it is already true when the dialog closes.
        m_print = true;
        accept();
    });
}

PageSetupDialog::~PageSetupDialog() = default;

QString PageSetupDialog::marginProblem() const
{
    // isHidden() tells whether the label itself was hidden, so the answer is right even while the
    // dialog is not on screen.
    return m_marginProblem->isHidden() ? QString() : m_marginProblem->text();
}

// Runs at each edit of any margin and after a change of orientation, always reading all four
// boxes. The two sums are compared first because they give the more exact message; the full layout
// is tried only if both leave some room.
void PageSetupDialog::marginsTyped()
{
    double value[4];
    for (int i = 0; i < 4; ++i)
        value[i] = LeadingNumber(m_margins[i]->text());
    // The paper without the printer's own unprintable edges.
    const QSizeF page = PrintableInches();
    QString problem;
    const auto text = [](double v) { return QString::number(v, 'g', 4); };
    // Equality is refused too: 4 and 4.5 inches on a page 8.5 inches wide leave nothing to print
    // on.
    if (value[0] + value[1] >= page.width()) {
        problem = tr("No room is left for the page: the left and right margins add up to "
                     "%1 in, and the page is %2 in wide.")
                      .arg(text(value[0] + value[1]), text(page.width()));
    } else if (value[2] + value[3] >= page.height()) {
        problem = tr("No room is left for the page: the top and bottom margins add up to "
                     "%1 in, and the page is %2 in high.")
                      .arg(text(value[2] + value[3]), text(page.height()));
    } else {
        // The margins are tried on a copy, so AppSettings() never holds values that do not fit.
        Settings trial = AppSettings();
        trial.printer.marginLeft = value[0];
        trial.printer.marginRight = value[1];
        trial.printer.marginTop = value[2];
        trial.printer.marginBottom = value[3];
        if (!m_preview->fits(trial))
            problem = tr("No room is left for the calendar on the page: please make the "
                         "margins smaller.");
    }
    m_marginProblem->setText(problem);
    m_marginProblem->setVisible(!problem.isEmpty());
    // Cancel and Setup stay usable, so the user can still leave or pick other paper.
    m_ok->setEnabled(problem.isEmpty());
    m_printButton->setEnabled(problem.isEmpty());
    if (!problem.isEmpty())
        return; // the settings keep the last margins that fit
    Settings &s = AppSettings();
    s.printer.marginLeft = value[0];
    s.printer.marginRight = value[1];
    s.printer.marginTop = value[2];
    s.printer.marginBottom = value[3];
    refreshPreview();
}

void PageSetupDialog::fillPrinters()
{
    const QStringList names = SystemPrinterNames();
    m_printers->clear();
    m_printers->addItems(names);
    // The stored name is matched against the current list, which may have changed since it was
    // saved.
    const int index = MatchPrinterName(names, AppSettings().printer.deviceName);
    m_printers->setCurrentIndex(index);
}

void PageSetupDialog::orientationChosen(bool portrait)
{
    // Stored first, because PrintableInches() is called below without being told the orientation
    // and the miniature is painted from the settings.
    AppSettings().printer.orientation = portrait ? 1 : 2;
    const QRect box = portrait ? PortraitBox : LandscapeBox;
    m_preview->setGeometry(box);
    m_shadow->setGeometry(box.translated(5, 5));
    refreshPreview();
    marginsTyped(); // the other way round the same margins may not fit
}

void PageSetupDialog::refreshPreview()
{
    // setPrintable() also asks for a repaint, so callers need no update() of their own.
    m_preview->setPrintable(PrintableInches());
}

// Stores each number while it is being typed: 150 arrives as 1, 15 and 150. Values outside the
// print range are stored as well, limited to what qint16 holds, so 40000 becomes 32767;
// checkScale() puts things right when editing ends.
void PageSetupDialog::scaleTyped(const QString &text)
{
    const int value = int(LeadingNumber(text));
    AppSettings().printer.scalePercent = qint16(qBound(-32768, value, 32767));
    if (value >= MinPrintScale && value <= MaxPrintScale) {
        // Unblocked, the bar's handler could rewrite the text under the user's hands: for "80.5"
        // toInt() fails, so the box would be set to 80 in mid-typing.
        const QSignalBlocker block(m_scaleBar);
        m_scaleBar->setValue(value);
        m_preview->update();
    }
}

void PageSetupDialog::checkScale()
{
    // The message box takes the focus from the line edit, which can emit editingFinished again;
    // the flag keeps a second message from appearing.
    if (m_checkingScale)
        return;
    const int value = int(LeadingNumber(m_scale->text()));
    if (value >= MinPrintScale && value <= MaxPrintScale)
        return;
    m_checkingScale = true;
    ShowMessage(tr("Please set the print scale to a number between 10 and 500 percent."));
    // Goes back to the scale found at opening, not to the last good one typed. Opened at 100, then
    // set to 120 and then to 5, it returns to 100.
    AppSettings().printer.scalePercent = m_keptScale;
    m_scale->setText(QString::number(m_keptScale));
    {
        const QSignalBlocker block(m_scaleBar);
        m_scaleBar->setValue(qBound(MinPrintScale, int(m_keptScale), MaxPrintScale));
    }
    m_checkingScale = false;
    m_preview->update();
}

void PageSetupDialog::setup()
{
    if (SystemPrinterNames().isEmpty()) {
        ShowMessage(tr("No printer is installed: printouts go to PDF files, whose paper you "
                       "choose in the print dialog."),
                    tr("Page Setup"));
        return;
    }
    ShowPaperSetup(this);
    // The paper dialog may have changed the stored printer or orientation, so list and buttons are
    // read again. A changed orientation moves the box through the toggled signal; the refresh
    // below also covers new paper with the orientation unchanged.
    fillPrinters();
    (AppSettings().printer.orientation == 1 ? m_portrait : m_landscape)->setChecked(true);
    refreshPreview();
}

// Esc and the close box come through here as well as Cancel. The values are put back before the
// base class closes the dialog, so the caller finds them restored.
void PageSetupDialog::reject()
{
    Settings &s = AppSettings();
    s.printer.deviceName = m_keptDevice;
    s.printer.scalePercent = m_keptScale;
    QDialog::reject();
}

} // namespace tellaro
