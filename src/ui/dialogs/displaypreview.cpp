/*
 * Paints a sample calendar day from the display settings in AppSettings() and turns mouse actions
 * on it into signals. refit() works out the day number, the font sizes and the date box, and
 * paintEvent() draws with those results while it reads colours and options afresh. After a font or
 * size setting changes, refit() has to run before the next paint, or the text no longer matches
 * its box; for a colour or a grid option a repaint is enough. The left button only switches
 * colours, and a double-click is sorted by its position.
 */
#include "ui/dialogs/displaypreview.h"

#include "core/settings/settings.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/lookfont.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace tellaro {

DisplayPreview::DisplayPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    setFixedSize(160, 120);
    setToolTip(tr("Preview of how your calendar will look with the options you select."));
    refit();
}

void DisplayPreview::refit()
{
    const Settings &s = AppSettings();
    const int w = width(), h = height();
    // (w + h) / 22 is an integer division: 160 and 120 give 280 / 22 = 12, so a stored size of 10
    // starts the fit at 12 and a size of 20 at 24.
    int size = int((w + h) / 22 * s.display.dayNumberFont.size / 10);
    // Compares drawn widths, since digits differ in width from font to font; on a tie the smaller
    // number stays.
    auto widest = [&](const QFontMetrics &fm) {
        int best = 10;
        for (int n = 11; n <= 28; ++n)
            if (fm.horizontalAdvance(QString::number(n)) > fm.horizontalAdvance(QString::number(best)))
                best = n;
        return best;
    };
    for (;;) {
        QFontMetrics fm(LookFont(s.display.dayNumberFont.name, size, s.display.dayNumberFont.bold,
                                 s.display.dayNumberFont.italic));
        // Looked up again at each size, because rounded glyph widths can change which number is
        // widest.
        m_day = widest(fm);
        // The fit stops at 1 so a huge font cannot loop for ever.
        if (size <= 1 || (fm.horizontalAdvance(QString::number(m_day)) <= w / 2 && fm.height() <= h / 2))
            break;
        --size;
    }
    m_dateSize = size;
    const QFontMetrics fm(LookFont(s.display.dayNumberFont.name, size, s.display.dayNumberFont.bold,
                                   s.display.dayNumberFont.italic));
    // The box height also decides where the notes begin and, in mouseDoubleClickEvent(), where the
    // top row ends.
    m_boxHeight = fm.height() + 1;
    m_boxWidth = fm.horizontalAdvance(QString::number(m_day)) + 4;
    // 280 / 25 is 11 in integers, so a stored size of 12 gives 132 / 15 = 8.8, cut to 8. This size
    // is not fitted to the cell; paintEvent() clips the notes instead.
    m_noteSize = int((w + h) / 25 * s.display.gridNoteFont.size / 15);
    update();
}

void DisplayPreview::paintEvent(QPaintEvent *)
{
    const Settings &s = AppSettings();
    const int w = width(), h = height(), ind = w / 6;
    QPainter p(this);
    p.fillRect(rect(), ResolveColour(m_pressed ? s.display.selectedDayBackground
                                               : s.display.gridBackground));
    p.setPen(Qt::black);
    p.drawLine(1, 1, w - 1, 1);
    p.drawLine(1, 1, 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.drawLine(1, h - 1, w - 1, h - 1);
    if (s.display.raisedGridLines) {
        p.setPen(Qt::lightGray);
        p.drawLine(2, 0, w - 2, 0);
        p.drawLine(0, 0, 0, h - 2);
        p.drawLine(w - 2, 0, w - 2, h - 2);
        p.drawLine(0, h - 2, w - 2, h - 2);
    }
    const QRect box(1, 1, m_boxWidth, m_boxHeight);
    if (s.display.boxDayNumbers) {
        p.fillRect(box, m_pressed ? palette().highlight().color() : palette().light().color());
        p.setPen(Qt::black);
        p.drawRect(box);
    }
    p.setFont(LookFont(s.display.dayNumberFont.name, m_dateSize, s.display.dayNumberFont.bold,
                       s.display.dayNumberFont.italic));
    p.setPen(ResolveColour(m_pressed ? s.display.selectedDayText : s.display.dayNumberFont.colour));
    p.drawText(QRect(1, 2, m_boxWidth, m_boxHeight), Qt::AlignHCenter | Qt::AlignTop, QString::number(m_day));

    const QFont noteFont = LookFont(s.display.gridNoteFont.name, m_noteSize,
                                    s.display.gridNoteFont.bold, s.display.gridNoteFont.italic);
    p.setFont(noteFont);
    p.setPen(ResolveColour(s.display.gridNoteFont.colour));
    const QStringList letters{QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("A")};
    for (int i = 0; i < 3; ++i) {
        // With ind = 26 the three boxes start at x = 76, 104 and 132, so 2 pixels lie between them
        // and 2 remain at the right edge.
        const QRect r(w - (3 - i) * ind - 6 + 2 * i, 2, ind, m_boxHeight);
        if (s.display.indicatorIcons) {
            p.drawRect(r.adjusted(1, 1, -1, -1));
            p.drawText(r, Qt::AlignCenter, letters[i].toLower());
        } else {
            p.drawText(r.translated(QFontMetrics(noteFont).horizontalAdvance(QLatin1Char('O')) / 2, 0),
                       Qt::AlignLeft | Qt::AlignTop, letters[i]);
        }
    }
    if (s.display.showGridNotes) {
        const QString text = tr("To customize your calendar appearance, select the Item you wish to change to "
                                "the right.  Changes to Calendar items will be displayed here.");
        const QRect area(3, m_boxHeight + 4, w - (s.display.wrapGridNotes ? 5 : 4),
                         h - m_boxHeight - 6);
        // Unwrapped notes are one long line that would run past the cell. The clip stays set on
        // the painter, so later drawing outside this area would be cut too.
        p.setClipRect(area);
        p.drawText(area,
                   Qt::AlignLeft | Qt::AlignTop | (s.display.wrapGridNotes ? Qt::TextWordWrap : 0),
                   text);
    }
}

void DisplayPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void DisplayPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
}

void DisplayPreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click arrives here and not in mousePressEvent(), so it does not
    // bring up the selected-day colours. The top row is split at x = 160 / 6 + 2 = 28, with the
    // date to the left and the indicators to the right.
    const QPoint at = event->position().toPoint();
    if (at.y() > m_boxHeight + 2)
        Q_EMIT itemChosen(4);
    else if (at.x() < width() / 6 + 2)
        Q_EMIT itemChosen(2);
    else
        Q_EMIT indicatorsToggled();
}

} // namespace tellaro
