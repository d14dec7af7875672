// Start-up puts the web calendar's pictures into AppDir, and says so
// clearly when one cannot be written.
#include "app/application.h"
#include "core/operations/htmlexport.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace tellaro;

class TestStartupPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picturesAreInstalledAndFailuresShown();
};

void TestStartupPictures::picturesAreInstalledAndFailuresShown()
{
    test::ScriptedPrompter prompter;
    const QString appDir = test::appDir();
    QVERIFY(QDir().mkpath(appDir));
    // A user's own picture is kept; a name that cannot be written (a link
    // into a folder that does not exist) is reported, and the rest still come.
    QVERIFY(test::writeFile(appDir + QStringLiteral("tl_mb.gif"), "my own arrow"));
    QVERIFY(QFile::link(appDir + QStringLiteral("no/such/folder/tl_mf.gif"),
                        appDir + QStringLiteral("tl_mf.gif")));

    Application app({});
    QVERIFY(app.start());
    QCOMPARE(sessionState().appDir, appDir);
    const QStringList warnings =
        prompter.boxes().filter(QStringLiteral("pictures of the web calendar"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("could not be copied to ") +
                                       QDir::toNativeSeparators(appDir)),
             qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(appDir + QStringLiteral("tl_mf.gif")),
             qPrintable(warnings.first()));
    QVERIFY(warnings.first().endsWith(
        QStringLiteral("Web calendar pages will use the built-in pictures.")));

    QCOMPARE(test::readFile(appDir + QStringLiteral("tl_mb.gif")), QByteArray("my own arrow"));
    for (const QString &name : HtmlPictureNames()) {
        if (name == QLatin1String("tl_mb.gif") || name == QLatin1String("tl_mf.gif"))
            continue;
        QFile shipped(QStringLiteral(":/html/") + name);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(test::readFile(appDir + name), shipped.readAll());
    }

    QSignalSpy finished(&app, &Application::finished);
    app.calendarWindow()->close();
    QVERIFY(finished.wait(5000));
}

TELLARO_GUI_TEST_MAIN(TestStartupPictures)
#include "tst_startuppictures.moc"
