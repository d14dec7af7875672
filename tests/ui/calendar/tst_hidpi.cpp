// The calendar window at twice the scale (QT_SCALE_FACTOR=2) on the test
// script's Xvfb: what the grid paints grows with the screen's scale. The
// program runs itself twice, at scale 1 and 2, each time opening the calendar
// window the way the program does and measuring its painted grid in device
// pixels; the test compares the two.
#include "calendartest.h"
#include "core/platform/clock.h"
#include "testenv.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <cstdio>

using namespace tellaro;

namespace {

// Rows of r in img (device pixels) from the first to the last that holds a
// pixel standing out from the paper.
int InkRows(const QImage &img, const QRect &r, QRgb paper)
{
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (std::abs(qGray(img.pixel(x, y)) - qGray(paper)) > 64) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Distinct colours in r: a picture stretched from a small bitmap blurs into
// many in-between shades; one drawn at the device's resolution keeps its
// flat colours and sharp edges.
int SharpEdges(const QImage &img, const QRect &r)
{
    int edges = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left() + 1; x <= r.right(); ++x) {
            if (std::abs(qGray(img.pixel(x, y)) - qGray(img.pixel(x - 1, y))) > 96)
                ++edges;
        }
    }
    return edges;
}

class Measure : public test::CalendarTest
{
public:
    QJsonObject run()
    {
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&clock);
        resetSession();
        AppSettings().display.boxDayNumbers = false; // the number alone in its corner
        openCalendar(QSize(900, 520), QPoint(0, 0));
        m_cal->store().setScheduleSlot(10, 9, 0, {"Meeting", "", ""});
        m_cal->grid()->fullRepaint();
        const QImage img = m_cal->grid()->surfaceImage();
        const qreal dpr = img.devicePixelRatio();
        const GridGeometry &g = m_cal->grid()->geometry();
        const PaintMetrics &m = m_cal->grid()->metrics();
        const QPoint o = cellOrigin(10);
        const auto device = [dpr](const QRect &r) {
            return QRect((QPointF(r.topLeft()) * dpr).toPoint(), (QSizeF(r.size()) * dpr).toSize());
        };
        const QRect number = device(QRect(o.x() + 2, o.y() + 2, m.numberBoxW, g.cellH / 2));
        // The schedule picture: right of the number, two indicators from the right edge.
        const QRect schedule = device(
            QRect(o.x() + g.cellW - 2 * m.indicatorW - 4, o.y() + 2, m.indicatorW, m.numberBoxH));
        const QRgb paper =
            img.pixel((QPointF(o.x() + g.cellW / 2, o.y() + g.cellH - 4) * dpr).toPoint());
        QJsonObject out{{"dpr", dpr},
                        {"windowWidth", m_cal->width()},
                        {"digits", InkRows(img, number, paper)},
                        {"picture", InkRows(img, schedule, paper)},
                        {"pictureEdges", SharpEdges(img, schedule)},
                        {"screenPixels",
                         m_cal->screen()->size().width() * m_cal->screen()->devicePixelRatio()}};
        closeCalendar();
        Clock::setInstance(nullptr);
        return out;
    }
};

QJsonObject MeasureAtScale(const QString &scale, QString *failure)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--measure"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *failure = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QByteArray out = p.readAllStandardOutput().trimmed();
    return QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object();
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theGridFollowsTheScreensScale()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        QString failure;
        const QJsonObject one = MeasureAtScale("1", &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QJsonObject two = MeasureAtScale("2", &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QByteArray seen = QJsonDocument(QJsonObject{{"1", one}, {"2", two}}).toJson();
        QCOMPARE(one.value("dpr").toDouble(), 1.0);
        QCOMPARE(two.value("dpr").toDouble(), 2.0);
        QCOMPARE(two.value("windowWidth").toInt(), one.value("windowWidth").toInt());
        // The day numbers' height in device pixels doubles (a pixel of hinting either way).
        const int d1 = one.value("digits").toInt(), d2 = two.value("digits").toInt();
        QVERIFY2(d1 >= 5, seen.constData());
        QVERIFY2(std::abs(d2 - 2 * d1) <= 2, seen.constData());
        // So do the indicator pictures, drawn sharp: twice the rows and at
        // least twice the hard edges of the picture at scale 1, where a
        // stretched bitmap would only blur its edges.
        const int p1 = one.value("picture").toInt(), p2 = two.value("picture").toInt();
        QVERIFY2(p1 >= 5 && std::abs(p2 - 2 * p1) <= 2, seen.constData());
        QVERIFY2(two.value("pictureEdges").toInt() >= 2 * one.value("pictureEdges").toInt(),
                 seen.constData());
    }
};

int main(int argc, char *argv[])
{
    const bool measure = argc > 1 && qstrcmp(argv[1], "--measure") == 0;
    tellaro::test::prepareProcess();
    QApplication app(argc, argv);
    tellaro::test::pinLocale();
    if (measure) {
        const QJsonObject out = Measure().run();
        std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    TestHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_hidpi.moc"
