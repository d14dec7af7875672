/*
 * Prints one day as a ruled table over as many pages as its texts need. ScheduleLayout measures
 * fonts and margins once for the device; the page loop then draws title, rows and frame, passing
 * the height y down the page from step to step. The hour, the slot and the unfinished TextFlow
 * live outside that loop, which is how a long text carries on across a page break. A failure to
 * open the device, start a page or finish ends in false with the error filled in.
 */
#include "ui/editors/scheduleprint.h"

#include "core/platform/fileerror.h"
#include "core/platform/twips.h"
#include "core/settings/settings.h"
#include "core/store/schedulemonth.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/textflow.h"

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
// The page's fonts and measures; twips become device pixels.
struct ScheduleLayout
{
    // The metrics are built for the device, so widths and heights are in its dots and not the
    // screen's. The time column is measured in the larger title font, which leaves the captions
    // some spare room.
    ScheduleLayout(QPagedPaintDevice *device, const QString &widestTime)
        : dpi(device->logicalDpiY())
        , titleFont(font(1.2, true, false))
        , captionFont(font(1.0, true, false))
        , bodyFont(font(1.0, AppSettings().display.editorFont.bold,
                        AppSettings().display.editorFont.italic))
        , titleFm(titleFont, device)
        , bodyFm(bodyFont, device)
        , textColour(ResolveColour(AppSettings().display.editorFont.colour))
        , pageW(device->width())
        , left(twips(750))
        , right(pageW - twips(750))
        , bottom(device->height() - twips(250))
        , timeWidth(titleFm.horizontalAdvance(widestTime))
        , lineHeight(bodyFm.height())
        , textLeft(left + timeWidth + 2)
        , wrapRight(right - twips(250))
        , onePoint(twips(1))
    {
    }
    // A twip is 1/1440 inch: the 750 twip margin is 750 * 1200 / 1440 = 625 dots at 1200 dpi.
    int twips(double t) const { return TwipsToDots(t, dpi); }
    static QFont font(double scale, bool bold, bool italic)
    {
        const Settings &s = AppSettings();
        QFont f(s.display.editorFont.name);
        // A stored size of 0 or less counts as 12 points, which makes the title 12 * 1.2 = 14.4.
        f.setPointSizeF((s.display.editorFont.size > 0 ? s.display.editorFont.size : 12) * scale);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    // Members are initialised in this order, whatever the constructor's list says: dpi before the
    // twips() calls, fonts before their metrics, and left, right and timeWidth before the
    // positions built on them.
    double dpi;
    QFont titleFont, captionFont, bodyFont;
    QFontMetrics titleFm, bodyFm;
    QColor textColour;
    int pageW, left, right, bottom, timeWidth, lineHeight, textLeft, wrapRight, onePoint;
};

// The title and the rule under it, whose left end is the table's top left;
// returns the rule's height on the page.
int drawTitle(QPainter &p, const ScheduleLayout &page, const QString &title)
{
    p.setFont(page.titleFont);
    p.setPen(Qt::black);
    int y = page.twips(100);
    p.drawText(QRect(0, y, page.pageW, page.titleFm.height()), Qt::AlignHCenter | Qt::AlignTop, title);
    y += page.titleFm.height();
    // Width 0 is a cosmetic pen, one dot wide on any device.
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(page.left, y, page.right, y);
    return y;
}
} // namespace

bool PrintSchedule(QPagedPaintDevice *device, const QString &title, const ScheduleMonth &month,
                   int day, const std::function<void(const QString &)> &showStatus,
                   FileError *error)
{
    QString status = ScheduleEditor::tr("Printing Schedule") + QStringLiteral("...");
    // showStatus is called without a test, so it must hold a function.
    showStatus(status);

    QPainter p;
    if (!p.begin(device)) {
        Fail(error, printError(ScheduleEditor::tr("The printer could not be opened.")));
        return false;
    }

    const ScheduleLayout page(device, ScheduleEditor::tr("88:88 PM "));
    const auto &captions = ScheduleSlotCaptions();

    // What is left to print: the slot being printed and the words of it not yet out.
    int hour = 1;
    int slot = 0;
    // Keeps its place in the text between pages. While carrying is true, hour and slot still name
    // the slot it belongs to.
    std::unique_ptr<TextFlow> carry;
    bool carrying = false;
    bool done = false;
    int lastStatusHour = 0;

    auto drawWords = [&](TextFlow &flow, int &y) -> bool {
        // Places words where the flow stands; true when all fit on this page.
        p.setFont(page.bodyFont);
        p.setPen(page.textColour);
        // The last line's height is taken off the limit, so a line that starts there still ends
        // above the page bottom.
        const TextFlow::Result r =
            flow.flow(&p, page.bodyFm,
                      {page.textLeft, page.wrapRight, y + page.onePoint,
                       page.bottom - page.lineHeight, page.lineHeight});
        // y moves to the end of the placed words even when some are left, so the frame closes
        // around what was printed.
        y = r.bottom;
        return r.finished;
    };

    bool firstPage = true;
    while (!done) {
        // begin() has already opened the first page, so a new one is requested from the second
        // round on.
        if (!firstPage && !device->newPage()) {
            p.end();
            Fail(error, printError(ScheduleEditor::tr("The printer could not start a new page.")));
            return false;
        }
        firstPage = false;

        int y = drawTitle(p, page, title);
        const QPoint tableTop(page.left, y);

        if (carrying) {
            p.setFont(page.captionFont);
            p.setPen(Qt::black);
            // Repeats the caption of the slot that was cut off, so the reader can tell where the
            // words belong.
            p.drawText(page.left + 5, y + page.bodyFm.ascent(), captions[slot][hour] + ScheduleEditor::tr(" (cont)"));
            const bool fits = drawWords(*carry, y);
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(page.left, y, page.right, y);
            if (fits) {
                carrying = false;
                // The slot was not advanced when its page filled up, so that happens here: after
                // hour 9, slot 3 comes hour 10, slot 0.
                if (++slot > 3) {
                    slot = 0;
                    ++hour;
                }
            }
        }

        // One empty line; the time column's separator starts here.
        y += page.lineHeight;
        const int separatorTop = y;

        // If the carried text filled this page as well, no new slot may start, or it would replace
        // the unfinished flow.
        bool pageFull = carrying;
        while (!pageFull && hour <= 24) {
            const ScheduleSlot sl = month.slot(day, hour, slot);
            // The full hour gets a row even when empty, so all 24 hours appear; the other quarters
            // need a text.
            if (slot == 0 || !sl.text.isEmpty()) {
                p.setPen(QPen(Qt::black, 0));
                p.drawLine(page.left, y, page.right, y);
                p.setFont(page.captionFont);
                p.setPen(Qt::black);
                p.drawText(page.left + 5, y + page.onePoint + page.bodyFm.ascent(), captions[slot][hour]);
                carry = std::make_unique<TextFlow>(sl.text);
                // Leaves before the slot advances, so that the next page continues this same one.
                if (!drawWords(*carry, y)) {
                    carrying = true;
                    pageFull = true;
                    break;
                }
            }
            if (++slot > 3) {
                if (hour != lastStatusHour) {
                    status += QStringLiteral(" . ");
                    showStatus(status);
                    lastStatusHour = hour;
                }
                slot = 0;
                ++hour;
            }
            // Less than one line of space is left, so the next slot goes on a new page.
            if (y > page.bottom - page.lineHeight && hour <= 24)
                pageFull = true;
        }
        // Text left over from hour 24 keeps hour at 24 and carrying set, which brings another
        // page.
        if (!carrying && hour > 24)
            done = true;

        // The frame of the table and the time column's line.
        p.setPen(QPen(Qt::black, 5));
        p.setBrush(Qt::NoBrush);
        // Drawn last because the table's height is known only now; without a brush the frame
        // leaves the text under it visible.
        p.drawRect(QRect(tableTop, QPoint(page.right, y)));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(page.left + page.timeWidth, separatorTop, page.left + page.timeWidth, y);
    }

    // Ending the painter can still fail after all pages were drawn, so its result decides the
    // outcome.
    const bool ok = p.end();
    if (!ok)
        Fail(error, printError(ScheduleEditor::tr("The printout could not be finished.")));
    return ok;
}

} // namespace tellaro
