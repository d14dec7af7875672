/*
 * Asks how an iCalendar file is to be imported and hands the answers to the caller. The
 * constructor presets merging and a range of one year, and accept() is the gate: it checks the
 * typed dates, asks again before a replace, and only then stores the range and closes. The caller
 * reads mode(), from() and to() after the dialog was accepted.
 */
#include "ui/dialogs/icsimportdialog.h"

#include "core/operations/tldformat.h"
#include "core/operations/typeddaterange.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tellaro {

IcsImportDialog::IcsImportDialog(const QString &file, const QDate &selected, QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    setObjectName(QStringLiteral("frmImportIcs"));
    setWindowTitle(tr("Import iCalendar File"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *fileLabel = new QLabel(tr("Import %1").arg(QDir::toNativeSeparators(file)), this);
    fileLabel->setObjectName(QStringLiteral("lblFile"));
    // A label otherwise guesses whether its text is markup; a file name containing tags must
    // appear as it is.
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setWordWrap(true);

    auto *existing = new QGroupBox(tr("Days that already have data"), this);
    m_merge = new QRadioButton(tr("&Merge: add the file's notes and texts"), existing);
    m_merge->setObjectName(QStringLiteral("optMerge"));
    m_replace =
        new QRadioButton(tr("&Replace: the file's notes and texts take their place"), existing);
    m_replace->setObjectName(QStringLiteral("optReplace"));
    m_merge->setChecked(true);
    auto *existingLayout = new QVBoxLayout(existing);
    existingLayout->addWidget(m_merge);
    existingLayout->addWidget(m_replace);

    // For a selection of 17 May 2024 the range starts on 1 May 2024. The end is a year later less
    // one day, 30 April 2025, so twelve whole months are covered.
    const QDate first(selected.year(), selected.month(), 1);
    auto *repeatCaption = new QLabel(tr("Write events that repeat without end &from"), this);
    m_start = new QLineEdit(FormatExchangeDate(first), this);
    m_start->setObjectName(QStringLiteral("txDate_0"));
    auto *to = new QLabel(tr(" to "), this);
    m_end = new QLineEdit(FormatExchangeDate(first.addYears(1).addDays(-1)), this);
    m_end->setObjectName(QStringLiteral("txDate_1"));
    repeatCaption->setBuddy(m_start);
    auto *dates = new QHBoxLayout;
    dates->addWidget(repeatCaption);
    dates->addWidget(m_start);
    dates->addWidget(to);
    dates->addWidget(m_end);

    auto *import = new QPushButton(tr("&Import"), this);
    import->setObjectName(QStringLiteral("Command1_0"));
    import->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addWidget(existing);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    connect(import, &QPushButton::clicked, this, &IcsImportDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &IcsImportDialog::reject);
}

IcsImportMode IcsImportDialog::mode() const
{
    return m_replace->isChecked() ? IcsImportMode::Replace : IcsImportMode::Merge;
}

// Each early return leaves the dialog open with what was typed. m_from and m_to are set only after
// every check has passed, so until then from() and to() are null dates.
void IcsImportDialog::accept()
{
    // Repeating events are written from the first day through the last one.
    const TypedDateRange range =
        CheckTypedDateRange(m_start->text(), m_end->text(), TypedDateRange::End::NotBeforeStart);
    if (!range.ok()) {
        // The check names the box at fault, and the focus goes there. An unreadable date is also
        // selected, so typing replaces it; a date that is merely too early is left unselected for
        // correction.
        QLineEdit *box = range.box == TypedDateRange::Box::Start ? m_start : m_end;
        if (range.problem == TypedDateRange::Problem::EndTooEarly) {
            ShowMessage(tr("Please enter a \"to\" date no earlier than %1").arg(m_start->text()),
                        windowTitle());
        } else {
            ShowMessage(tr("Invalid Date.  Please enter a date between Jan 1, 1000 and Dec 31, 9999."),
                        windowTitle());
            box->selectAll();
        }
        box->setFocus();
        return;
    }
    // Asked after the dates are known to be good, so the user never confirms a replace that is
    // then turned down. Merging needs no question.
    if (m_replace->isChecked() &&
        !AskSystemYesNo(
            tr("IMPORTANT This action will overwrite the notes and schedule texts of every "
               "day and time the file has data for.\n\nAre you sure you want to do this?"),
            tr("Replace existing data"))) {
        return;
    }
    m_from = range.start;
    m_to = range.end;
    QDialog::accept();
}

void IcsImportDialog::showEvent(QShowEvent *e)
{
    // The base class handles the event first, then the window is placed by the calendar. This
    // happens at every show.
    QDialog::showEvent(e);
    PlaceWindow(this, m_calendar);
}

} // namespace tellaro
