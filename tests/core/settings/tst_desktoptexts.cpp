// Texts the calendar shows about the desktop it runs on: on Linux they name
// the login, the file manager and home-folder paths, never another system's
// start-up, explorer or drive letters.
#include "core/platform/startuptexts.h"
#include "core/settings/tipsoftheday.h"
#include "testenv.h"

#include <QRegularExpression>
#include <QtTest>

using namespace tellaro;

class TestDesktopTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noTextNamesAnotherSystem()
    {
        const QRegularExpression foreign(
            QStringLiteral("Windows (startup|Explorer)|start Windows|\\b[A-Za-z]:\\\\"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList texts{StartAtLoginCaption(), StartAtLoginHelp()};
        for (int n = 1; n <= TipCount; ++n)
            texts << TipText(n);
        for (const QString &text : texts) {
            QVERIFY(!text.isEmpty());
            QVERIFY2(!foreign.match(text).hasMatch(), qPrintable(text));
        }
    }

    void theLinuxWordsStandInstead()
    {
        QCOMPARE(StartAtLoginCaption(), QStringLiteral("Launch Tellaro at login"));
        QVERIFY(StartAtLoginHelp().contains(QStringLiteral("log in")));
        QStringList tips;
        for (int n = 1; n <= TipCount; ++n)
            tips << TipText(n);
        const QString all = tips.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("file manager")));
        QVERIFY(all.contains(QStringLiteral("'/dfdir ~/[some folder]'")));
        // The other tips keep their words.
        QVERIFY(all.contains(QStringLiteral("Use Range Delete (Edit -> Range Delete)")));
    }
};

TELLARO_CORE_TEST_MAIN(TestDesktopTexts)
#include "tst_desktoptexts.moc"
