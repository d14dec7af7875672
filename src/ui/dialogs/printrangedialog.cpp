/*
 * Lets the user pick the first and last month of a range print, together with its options, and
 * checks the range before accepting. The chosen months live in one object shared through
 * CurrentPrintRange; the options live in the settings. Edits go straight to those two places, so
 * from, to and confirm read the shared range and not the widgets. The constructor first keeps
 * copies of what Cancel has to restore, and reject writes them back.
 */
#include "ui/dialogs/printrangedialog.h"

#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statushelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

// The static object is created on the first call and lasts until the program ends, so a range
// chosen in one dialog is offered again in the next. Callers get a reference, and assigning
// through it changes the range for everyone.
PrintRangeChoice &CurrentPrintRange()
{
    static PrintRangeChoice choice;
    return choice;
}

PrintRangeDialog::PrintRangeDialog(QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmPrMore"));
    setWindowTitle(tr("Print Range"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Settings &s = AppSettings();
    PrintRangeChoice &range = CurrentPrintRange();
    // Taken before the loop below fills in defaults. Cancelling a first visit therefore brings
    // back the zeros for "not chosen", and the next dialog starts from the month that is current
    // then.
    m_keptRange = range;
    m_keptBlank = s.printer.rangeBlankPages;
    m_keptExcluded = s.printer.rangeExcludedLabel;
    const QDate today = Clock::instance()->today();

    auto *frame = new QGroupBox(tr("Print range"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    const QString captions[2] = {tr("From:"), tr("To:")};
    const QString help[2] = {tr("Date to start printing from."), tr("Date to end printing.")};
    const int months[2] = {range.fromMonth, range.toMonth};
    const int years[2] = {range.fromYear, range.toYear};
    for (int i = 0; i < 2; ++i) {
        m_month[i] = new QComboBox(frame);
        m_month[i]->setObjectName(QStringLiteral("cbMonth_%1").arg(i));
        for (int m = 1; m <= 12; ++m)
            m_month[i]->addItem(QLocale().monthName(m, QLocale::LongFormat));
        // A month outside 1 to 12, including the unset 0, falls back to the current one. List
        // positions start at 0, so March, month 3, is entry 2.
        m_month[i]->setCurrentIndex((months[i] >= 1 && months[i] <= 12 ? months[i] : today.month()) -
                                    1);
        m_year[i] = new QLineEdit(frame);
        m_year[i]->setObjectName(QStringLiteral("txYear_%1").arg(i));
        m_year[i]->setText(QString::number(years[i] != 0 ? years[i] : today.year()));
        for (QWidget *w : {static_cast<QWidget *>(m_month[i]), static_cast<QWidget *>(m_year[i])})
            SetStatusHelp(w, help[i]);
        grid->addWidget(new QLabel(captions[i], frame), i, 0);
        grid->addWidget(m_month[i], i, 1);
        grid->addWidget(m_year[i], i, 2);
        // Both ends start out chosen, so that the range printed is the one shown.
        (i == 0 ? range.fromMonth : range.toMonth) = m_month[i]->currentIndex() + 1;
        (i == 0 ? range.fromYear : range.toYear) = m_year[i]->text().toInt();
        // Connected after the starting entry is set, so only later changes arrive here. The index
        // goes back to a month number: entry 2 is stored as 3.
        connect(m_month[i], &QComboBox::currentIndexChanged, this, [i](int index) {
            (i == 0 ? CurrentPrintRange().fromMonth : CurrentPrintRange().toMonth) = index + 1;
        });
        // textEdited reports the user's typing but not setText, so the correction made in
        // yearTyped does not call it again.
        connect(m_year[i], &QLineEdit::textEdited, this,
                [this, i](const QString &text) { yearTyped(i, text); });
    }

    m_blank = new QCheckBox(tr("Print blank calendars (no notes or schedule and audio icons)"), this);
    m_blank->setObjectName(QStringLiteral("Check1"));
    m_blank->setChecked(s.printer.rangeBlankPages);
    m_excludeCaption = new QLabel(tr("Exclude notes marked with status label"), this);
    m_excludeCaption->setObjectName(QStringLiteral("Label3"));
    m_exclude = new QComboBox(this);
    m_exclude->setObjectName(QStringLiteral("Combo1"));
    m_exclude->addItem(tr("No exclusions"));
    for (const QString &name : s.statusLabelNames())
        m_exclude->addItem(name);
    // The stored number is the list position: 0 is "No exclusions" and 1 is the first status
    // label. Values outside 0 to 5 show as no exclusions, and the setting itself is left alone
    // until the user picks an entry.
    m_exclude->setCurrentIndex(s.printer.rangeExcludedLabel >= 0 &&
                                       s.printer.rangeExcludedLabel <= 5
                                   ? s.printer.rangeExcludedLabel
                                   : 0);
    m_schedule = new QCheckBox(tr("Show schedule"), this);
    m_schedule->setObjectName(QStringLiteral("Check3_0"));
    m_schedule->setChecked(s.printer.rangeSchedules);
    m_audio = new QCheckBox(tr("Show audio"), this);
    m_audio->setObjectName(QStringLiteral("Check3_1"));
    m_audio->setChecked(s.printer.rangeAudio);

    auto *print = new QPushButton(tr("&Print"), this);
    print->setObjectName(QStringLiteral("Command1_1"));
    print->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_2"));

    auto *exclude = new QHBoxLayout;
    exclude->addWidget(m_excludeCaption);
    exclude->addWidget(m_exclude, 1);
    auto *marks = new QHBoxLayout;
    marks->addWidget(m_schedule);
    marks->addWidget(m_audio);
    marks->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_blank);
    layout->addLayout(exclude);
    layout->addLayout(marks);
    layout->addLayout(buttons);

    WatchStatusHelp(this);
    // The check box was filled before its signal was connected, so the first enabling has to be
    // done by hand.
    updateEnabled();

    connect(m_blank, &QCheckBox::toggled, this, [this](bool on) {
        AppSettings().printer.rangeBlankPages = on;
        updateEnabled();
    });
    connect(m_exclude, &QComboBox::currentIndexChanged, this, [](int index) {
        // Qt reports -1 when a combo box has no current entry; that is stored as 0, no exclusions.
        AppSettings().printer.rangeExcludedLabel = qint16(std::max(0, index));
    });
    connect(m_schedule, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().printer.rangeSchedules = on; });
    connect(m_audio, &QCheckBox::toggled, this,
            [](bool on) { AppSettings().printer.rangeAudio = on; });
    connect(print, &QPushButton::clicked, this, &PrintRangeDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &PrintRangeDialog::reject);
}

PrintMonth PrintRangeDialog::from() const
{
    return {CurrentPrintRange().fromYear, CurrentPrintRange().fromMonth};
}

PrintMonth PrintRangeDialog::to() const
{
    return {CurrentPrintRange().toYear, CurrentPrintRange().toMonth};
}

// Runs on each edit, so half-typed years are stored too: typing 2025 stores 2, 20, 202 and then
// 2025. That is why only number format and 16-bit size are tested here, while the range itself
// waits for confirm. Text such as "20x" or 40000 brings the message and puts the current year in
// both the box and the shared range.
void PrintRangeDialog::yearTyped(int which, const QString &text)
{
    bool ok = true;
    const QString trimmed = text.trimmed();
    // An emptied box counts as 0 without a message, so that the user can clear it and type a new
    // year.
    const int year = trimmed.isEmpty() ? 0 : trimmed.toInt(&ok);
    if (!ok || year > 32767 || year < -32768) {
        ShowMessage(tr("Sorry, that is an invalid value"));
        const int now = Clock::instance()->today().year();
        m_year[which]->setText(QString::number(now));
        (which == 0 ? CurrentPrintRange().fromYear : CurrentPrintRange().toYear) = now;
        return;
    }
    (which == 0 ? CurrentPrintRange().fromYear : CurrentPrintRange().toYear) = year;
}

// Blank calendars carry no notes, schedule or audio icons, so the options about them are greyed
// out. Their values are kept and apply again when the box is cleared.
void PrintRangeDialog::updateEnabled()
{
    const bool options = !m_blank->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_excludeCaption), static_cast<QWidget *>(m_exclude),
                       static_cast<QWidget *>(m_schedule), static_cast<QWidget *>(m_audio)})
        w->setEnabled(options);
}

void PrintRangeDialog::confirm()
{
    // By now the shared range holds what the boxes show, since the constructor filled it and each
    // edit updated it.
    const PrintRangeCheck check = CheckPrintRange(from(), to());
    switch (check.verdict) {
    case PrintRangeCheck::Ok:
        break;
    case PrintRangeCheck::AskForPaper:
        // Answering No leaves the dialog open with the range as typed, so that it can be
        // shortened.
        if (!AskSystemYesNo(check.text, check.title, false, PromptIcon::Warning))
            return;
        break;
    default:
        // Every verdict other than the two above refuses the range. The focus goes to the From
        // month for BadFrom and to the To month for the rest.
        ShowMessage(check.text, check.title, PromptIcon::Warning);
        (check.verdict == PrintRangeCheck::BadFrom ? m_month[0] : m_month[1])->setFocus();
        return;
    }
    accept();
}

// QDialog also comes here for Escape and for closing the window, so those restore the same values
// as the Cancel button. The schedule and audio options are not among them and keep their changes.
void PrintRangeDialog::reject()
{
    Settings &s = AppSettings();
    s.printer.rangeBlankPages = m_keptBlank;
    s.printer.rangeExcludedLabel = m_keptExcluded;
    CurrentPrintRange() = m_keptRange;
    QDialog::reject();
}

} // namespace tellaro
