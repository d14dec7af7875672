// The month as a wallpaper picture: drawn by the grid's painter straight into
// an image of the chosen size, with notes, status labels and holidays legible.
#include "testenv.h"

#include "core/platform/fileerror.h"
#include "ui/calendar/wallpaperimage.h"

#include <QDir>
#include <QtTest>

using namespace tellaro;

namespace {

const QColor Face(212, 208, 200);
const QColor NoteFont(30, 130, 60);
const QColor LabelFore(0, 0, 255);
const QColor HolBack(255, 220, 150);
const QColor HolTitle(200, 0, 200);

MonthLook testLook()
{
    MonthLook l;
    l.buttonFace = Face;
    l.CalNFontCol = NoteFont;
    l.labels[1].fore = LabelFore;
    l.labels[1].size = 14;
    l.HolidayShowTitle = true;
    l.HolidayChangeBack = true;
    l.HolBackColor = HolBack;
    l.HolTitlColor = HolTitle;
    l.weekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return l;
}

// December 2026 starts on a Tuesday: the 3rd is a Thursday (column 4), the
// 24th and 25th Thursday and Friday of the fourth row.
MonthData december(bool withData)
{
    MonthData d;
    d.year = 2026;
    d.month = 12;
    if (withData) {
        d.notes[3] = QStringLiteral("Dentist at half past nine");
        d.kinds[3] = 1;
        d.notes[25] = QStringLiteral("<C1>Call the bank");
        d.kinds[25] = 1;
        d.holidays[24] = QStringLiteral("Christmas Eve");
    }
    return d;
}

bool near(QRgb a, const QColor &b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
               std::abs(qBlue(a) - b.blue()) <
           40;
}

// The bounding box of the pixels near a colour (null when there are none).
QRect inkOf(const QImage &img, const QColor &c)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (near(line[x], c))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestWallpaperImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeAsChosen_data();
    void sizeAsChosen();
    void notesAndHolidaysLegible();
    void writtenAsBitmap();
    void unwritablePathReported();
};

void TestWallpaperImage::sizeAsChosen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("640x480") << QSize(640, 480);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("tall") << QSize(600, 1400);
    QTest::newRow("smaller than the title") << QSize(6, 6);
}

void TestWallpaperImage::sizeAsChosen()
{
    QFETCH(QSize, size);
    const MonthPainter painter(testLook());
    const QImage img = RenderWallpaperImage(painter, december(true), size, QDate(2026, 12, 17), 17);
    QCOMPARE(img.size(), size);
}

void TestWallpaperImage::notesAndHolidaysLegible()
{
    const QSize size(1920, 1080);
    const MonthPainter painter(testLook());
    const QImage img = RenderWallpaperImage(painter, december(true), size, QDate(2026, 12, 17), 17);
    const QImage bare = RenderWallpaperImage(painter, december(false), size, QDate(2026, 12, 17), 17);
    const int column = size.width() / 7;

    // The title: black ink, centred, in a band on the button face.
    const QRect title = inkOf(img.copy(0, 0, size.width(), 22), Qt::black);
    QVERIFY(!title.isNull());
    QVERIFY2(std::abs(title.center().x() - size.width() / 2) < 20, qPrintable(QString::number(title.center().x())));
    QCOMPARE(img.pixelColor(5, 5), Face);

    // The note of the 3rd in its own column, below the title, in letters a
    // reader sees from the desk (at least 10 pixels high).
    const QRect note = inkOf(img, NoteFont);
    QVERIFY(!note.isNull());
    QVERIFY2(note.left() >= 4 * column - 4 && note.right() <= 5 * column + 4,
             qPrintable(QStringLiteral("%1..%2").arg(note.left()).arg(note.right())));
    QVERIFY(note.top() > title.bottom());
    QVERIFY2(note.height() >= 10, qPrintable(QString::number(note.height())));
    // The labelled note of the 25th (Friday) in its label's colour.
    const QRect labelled = inkOf(img, LabelFore);
    QVERIFY(!labelled.isNull());
    QVERIFY(labelled.left() >= 5 * column - 4 && labelled.right() <= 6 * column + 4);
    QVERIFY(labelled.top() > note.bottom());
    // The holiday's cell background and title on the 24th (Thursday).
    const QRect holiday = inkOf(img, HolBack);
    QVERIFY(!holiday.isNull());
    QVERIFY(holiday.left() >= 4 * column - 4 && holiday.right() <= 5 * column + 4);
    QVERIFY(holiday.width() > column / 2);
    QVERIFY(!inkOf(img, HolTitle).isNull());

    // None of it where the month has no data.
    for (const QColor &c : {NoteFont, LabelFore, HolBack, HolTitle})
        QVERIFY(inkOf(bare, c).isNull());
}

void TestWallpaperImage::writtenAsBitmap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tlpaper.bmp"));
    const MonthPainter painter(testLook());
    const QImage img = RenderWallpaperImage(painter, december(true), {1024, 768}, QDate(2026, 12, 17), 17);
    FileError error;
    QVERIFY2(WriteWallpaperImage(img, path, &error), qPrintable(error.text()));
    QCOMPARE(test::readFile(path).left(2), QByteArray("BM"));
    const QImage back(path, "BMP");
    QCOMPARE(back.size(), QSize(1024, 768));
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), img);
    // Written again over the old one.
    QVERIFY2(WriteWallpaperImage(img.scaled(640, 480), path, &error), qPrintable(error.text()));
    QCOMPARE(QImage(path).size(), QSize(640, 480));
}

void TestWallpaperImage::unwritablePathReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/tlpaper.bmp"));
    FileError error;
    QVERIFY(!WriteWallpaperImage(QImage(10, 10, QImage::Format_RGB32), path, &error));
    QVERIFY2(error.text().contains(path), qPrintable(error.text()));
}

TELLARO_GUI_TEST_MAIN(TestWallpaperImage)
#include "tst_wallpaperimage.moc"
