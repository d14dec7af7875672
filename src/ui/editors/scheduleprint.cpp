#include "core/platform/fileerror.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/textflow.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>
#include <memory>

namespace tellaro {

namespace {
// Every failure of a printout is reported as the printer's.
FileError printError(const QString &what)
{
    return FileError::make(FileError::PrinterFailed, what, QString());
}
} // namespace

bool ScheduleEditor::printSchedule(QPagedPaintDevice *device, FileError *error)
{
    if (!canEdit()) {
        Fail(error, printError(tr("There is no schedule to print for this date.")));
        return false;
    }
    m_printing = true;
    SetStatusText(tr("Printing Schedule") + QStringLiteral("..."));
    QString status = tr("Printing Schedule") + QStringLiteral("...");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto finish = [&] {
        QApplication::restoreOverrideCursor();
        m_printing = false;
        SetStatusText(QString());
    };

    QPainter p;
    if (!p.begin(device)) {
        finish();
        Fail(error, printError(tr("The printer could not be opened.")));
        return false;
    }

    // Measures in twips become device pixels.
    const double dpi = device->logicalDpiY();
    auto T = [dpi](double twips) { return int(std::lround(twips * dpi / 1440.0)); };
    const Settings &s = AppSettings();
    const QColor textColour = ResolveColour(quint32(s.EditFontCol));
    const double size = s.EditFontSize > 0 ? s.EditFontSize : 12;
    QFont titleFont(s.EditFontName);
    titleFont.setPointSizeF(size * 1.2);
    titleFont.setBold(true);
    QFont captionFont(s.EditFontName);
    captionFont.setPointSizeF(size);
    captionFont.setBold(true);
    QFont bodyFont(s.EditFontName);
    bodyFont.setPointSizeF(size);
    bodyFont.setBold(s.EditFontBold);
    bodyFont.setItalic(s.EditFontItal);
    const QFontMetrics titleFm(titleFont, device);
    const QFontMetrics bodyFm(bodyFont, device);

    const int pageW = device->width();
    const int pageH = device->height();
    const int left = T(750);
    const int right = pageW - T(750);
    const int bottom = pageH - T(250);
    const int u = titleFm.horizontalAdvance(tr("88:88 PM "));
    const int t = bodyFm.height();
    const int textLeft = left + u + 2;
    const int wrapRight = right - T(250);
    const QString title = windowTitle();
    const auto &captions = ScheduleSlotCaptions();
    const ScheduleMonth &month = m_store->scheduleMonth();

    // What is left to print: the slot being printed and the words of it not yet out.
    int hour = 1;
    int slot = 0;
    std::unique_ptr<TextFlow> carry;
    bool carrying = false;
    bool done = false;
    int lastStatusHour = 0;

    auto drawWords = [&](TextFlow &flow, int &y) -> bool {
        // Places words where the flow stands; true when all fit on this page.
        p.setFont(bodyFont);
        p.setPen(textColour);
        const TextFlow::Result r = flow.flow(&p, bodyFm, {textLeft, wrapRight, y + T(1), bottom - t, t});
        y = r.bottom;
        return r.finished;
    };

    bool firstPage = true;
    while (!done) {
        if (!firstPage && !device->newPage()) {
            p.end();
            finish();
            Fail(error, printError(tr("The printer could not start a new page.")));
            return false;
        }
        firstPage = false;

        // Title and the rule under it, whose left end is the table's top left.
        p.setFont(titleFont);
        p.setPen(Qt::black);
        int y = T(100);
        p.drawText(QRect(0, y, pageW, titleFm.height()), Qt::AlignHCenter | Qt::AlignTop, title);
        y += titleFm.height();
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(left, y, right, y);
        const QPoint tableTop(left, y);

        if (carrying) {
            p.setFont(captionFont);
            p.setPen(Qt::black);
            p.drawText(left + 5, y + bodyFm.ascent(), captions[slot][hour] + tr(" (cont)"));
            const bool fits = drawWords(*carry, y);
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(left, y, right, y);
            if (fits) {
                carrying = false;
                if (++slot > 3) {
                    slot = 0;
                    ++hour;
                }
            }
        }

        // One empty line; the time column's separator starts here.
        y += t;
        const int separatorTop = y;

        bool pageFull = carrying;
        while (!pageFull && hour <= 24) {
            const ScheduleSlot sl = month.slot(m_date.day, hour, slot);
            if (slot == 0 || !sl.text.isEmpty()) {
                p.setPen(QPen(Qt::black, 0));
                p.drawLine(left, y, right, y);
                p.setFont(captionFont);
                p.setPen(Qt::black);
                p.drawText(left + 5, y + T(1) + bodyFm.ascent(), captions[slot][hour]);
                carry = std::make_unique<TextFlow>(sl.text);
                if (!drawWords(*carry, y)) {
                    carrying = true;
                    pageFull = true;
                    break;
                }
            }
            if (++slot > 3) {
                if (hour != lastStatusHour) {
                    status += QStringLiteral(" . ");
                    SetStatusText(status);
                    lastStatusHour = hour;
                }
                slot = 0;
                ++hour;
            }
            if (y > bottom - t && hour <= 24)
                pageFull = true;
        }
        if (!carrying && hour > 24)
            done = true;

        // The frame of the table and the time column's line.
        p.setPen(QPen(Qt::black, 5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(tableTop, QPoint(right, y)));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(left + u, separatorTop, left + u, y);
    }

    const bool ok = p.end();
    finish();
    if (!ok)
        Fail(error, printError(tr("The printout could not be finished.")));
    return ok;
}

} // namespace tellaro
