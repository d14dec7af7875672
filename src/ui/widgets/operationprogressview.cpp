/*
 * Connects a status line, a bar and a Cancel button to the signals of an OperationRunner. Nothing
 * moves until follow() is called: then started shows the bar, progressed feeds showProgress(), and
 * finished hides bar and button but leaves the status text.
 */
#include "ui/widgets/operationprogressview.h"

#include "ui/widgets/operationrunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

OperationProgressView::OperationProgressView(QWidget *parent)
    : QWidget(parent)
    , m_status(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    m_status->setObjectName(QStringLiteral("lblOperationStatus"));
    m_bar->setObjectName(QStringLiteral("barOperation"));
    m_cancel->setObjectName(QStringLiteral("cmdCancelOperation"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status);
    layout->addLayout(row);
    m_bar->setVisible(false);
    m_cancel->setVisible(false);
}

void OperationProgressView::follow(OperationRunner *runner)
{
    // Without this, a second follow() of the same runner would handle its signals twice.
    if (m_runner)
        m_runner->disconnect(this);
    m_runner = runner;
    connect(m_cancel, &QPushButton::clicked, runner, &OperationRunner::cancel,
            Qt::UniqueConnection);
    const auto showRun = [this] {
        // The range 0 to 0 makes the bar move without an end until a total is known.
        m_bar->setRange(0, 0);
        m_bar->setVisible(true);
        m_cancel->setVisible(true);
        m_cancel->setEnabled(true);
    };
    connect(runner, &OperationRunner::started, this, [this, showRun] {
        m_status->clear();
        showRun();
    });
    // A window opened while its run is under way shows it, with its Cancel.
    if (runner->isRunning())
        showRun();
    connect(runner, &OperationRunner::progressed, this, &OperationProgressView::showProgress);
    connect(runner, &OperationRunner::finished, this, [this] {
        m_bar->setVisible(false);
        m_cancel->setVisible(false);
    });
    // Disabled after one click, as the work may take a while to see the stop mark; showRun enables
    // it for the next run.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancel->setEnabled(false); });
}

void OperationProgressView::showProgress(const OperationProgress &progress)
{
    m_status->setText(progress.status);
    if (progress.total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // The bar counts in ints; scale work larger than that.
    const qint64 scale = progress.total / 1000000 + 1;
    // With a total of 2500000 the scale is 3 and the range ends at 833333; totals below 1000000
    // keep scale 1. The end stays under 1000000, so it fits an int.
    m_bar->setRange(0, int(progress.total / scale));
    // done is held between 0 and total, so a count that overshoots shows a full bar.
    m_bar->setValue(int(qBound<qint64>(0, progress.done, progress.total) / scale));
}

void OperationProgressView::setStatusText(const QString &text)
{
    m_status->setText(text);
}

QString OperationProgressView::statusText() const
{
    return m_status->text();
}

} // namespace tellaro
