// The word flow of every printout: where lines break, what carries over to
// the next page, and words wider than a line.
#include "ui/widgets/textflow.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace tellaro;

class TestTextFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void trailingBlankDoesNotHangPastTheMargin();
    void lineBreaksAndCrLf();
    void fullBoxCarriesOnToTheNext();
    void wordWiderThanTheLineIsCut();
    void drawsWhatItPlaces();

private:
    QFont m_font;
    int m_lineHeight = 0;
    int width(const QString &text) const { return QFontMetrics(m_font).horizontalAdvance(text); }
    TextFlow::Box box(int right, int lines) const
    {
        // The fourth value is the top of the last line allowed, not the lower edge: with two lines
        // they start at 100 and 100 + m_lineHeight, and a full box ends at 100 + 2 * m_lineHeight.
        return {10, right, 100, 100 + (lines - 1) * m_lineHeight, m_lineHeight};
    }
    // The line index of each placed word, from its baseline.
    QList<int> lines(const QList<TextFlow::PlacedWord> &placed) const
    {
        QList<int> out;
        // A baseline lies one ascent below the top of its line. Taking off the ascent and the
        // box's top of 100 leaves a whole number of line heights.
        const int ascent = QFontMetrics(m_font).ascent();
        for (const auto &w : placed)
            out << (w.baseline.y() - ascent - 100) / m_lineHeight;
        return out;
    }
};

void TestTextFlow::init()
{
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPixelSize(20);
    // box and lines both use this, and lines divides by it, so it has to be set before either is
    // called.
    m_lineHeight = QFontMetrics(m_font).height();
}

void TestTextFlow::trailingBlankDoesNotHangPastTheMargin()
{
    const QFontMetrics fm(m_font);
    // "bb" fits after "aa " but "bb " with its blank does not.
    const int right = 10 + width(QStringLiteral("aa ")) + width(QStringLiteral("bb")) + 1;
    // Makes sure that the font really gives the case meant here; otherwise the test would prove
    // nothing.
    QVERIFY(10 + width(QStringLiteral("aa bb ")) > right);

    QList<TextFlow::PlacedWord> placed;
    TextFlow withBlank(QStringLiteral("aa bb "));
    // The null painter asks for the placing only, without drawing.
    QVERIFY(withBlank.flow(nullptr, fm, box(right, 5), &placed).finished);
    QCOMPARE(placed.size(), 2);
    QCOMPARE(lines(placed), QList<int>({0, 1}));
    // The second word starts again at the left margin, 10, with no indent from the first line.
    QCOMPARE(placed[1].baseline.x(), 10);

    placed.clear();
    TextFlow withoutBlank(QStringLiteral("aa bb"));
    QVERIFY(withoutBlank.flow(nullptr, fm, box(right, 5), &placed).finished);
    QCOMPARE(lines(placed), QList<int>({0, 0}));
    QCOMPARE(placed[1].baseline.x(), 10 + width(QStringLiteral("aa ")));
}

void TestTextFlow::lineBreaksAndCrLf()
{
    const QFontMetrics fm(m_font);
    QList<TextFlow::PlacedWord> placed;
    TextFlow flow(QStringLiteral("a\r\nb\rc\nd e"));
    const TextFlow::Result r = flow.flow(nullptr, fm, box(1000, 10), &placed);
    QVERIFY(r.finished);
    QCOMPARE(lines(placed), QList<int>({0, 1, 2, 3, 3}));
    QCOMPARE(placed[0].text, QStringLiteral("a"));
    QCOMPARE(placed[3].text, QStringLiteral("d "));
    QCOMPARE(r.bottom, 100 + 4 * m_lineHeight);
}

void TestTextFlow::fullBoxCarriesOnToTheNext()
{
    const QFontMetrics fm(m_font);
    QList<TextFlow::PlacedWord> first;
    TextFlow flow(QStringLiteral("one\ntwo\nthree"));
    const TextFlow::Result r1 = flow.flow(nullptr, fm, box(1000, 2), &first);
    QVERIFY(!r1.finished);
    QVERIFY(!flow.atEnd());
    QCOMPARE(first.size(), 2);
    QCOMPARE(r1.bottom, 100 + 2 * m_lineHeight);

    QList<TextFlow::PlacedWord> second;
    const TextFlow::Result r2 = flow.flow(nullptr, fm, box(1000, 2), &second);
    QVERIFY(r2.finished);
    QVERIFY(flow.atEnd());
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].text, QStringLiteral("three"));
    QCOMPARE(lines(second), QList<int>({0}));
}

void TestTextFlow::wordWiderThanTheLineIsCut()
{
    const QFontMetrics fm(m_font);
    const QString word = QStringLiteral("abcdefghijklmnop");
    // Half the word's width, so it has to be cut into at least two pieces.
    const int right = 10 + width(word) / 2;
    QList<TextFlow::PlacedWord> placed;
    TextFlow flow(word);
    QVERIFY(flow.flow(nullptr, fm, box(right, 10), &placed).finished);
    QVERIFY(placed.size() >= 2);
    QString joined;
    for (int i = 0; i < placed.size(); ++i) {
        joined += placed[i].text;
        QCOMPARE(placed[i].baseline.x(), 10);
        QVERIFY(10 + width(placed[i].text) <= right);
        QCOMPARE(lines(placed)[i], i);
    }
    // No letter may be lost or doubled at a cut.
    QCOMPARE(joined, word);
}

void TestTextFlow::drawsWhatItPlaces()
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(m_font);
    p.setPen(Qt::black);
    TextFlow flow(QStringLiteral("ink"));
    // The painter has the same font as the metrics, so the ink lands where the words were
    // measured.
    QVERIFY(flow.flow(&p, QFontMetrics(m_font), {10, 390, 10, 150, m_lineHeight}).finished);
    // The painter has to be finished before the image is read.
    p.end();
    bool inked = false;
    // Searches the first line only, 50 pixels from the left margin, and stops at the first pixel
    // that is not white.
    for (int y = 10; y < 10 + m_lineHeight && !inked; ++y)
        for (int x = 10; x < 60 && !inked; ++x)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked);
}

QTEST_MAIN(TestTextFlow)
#include "tst_textflow.moc"
