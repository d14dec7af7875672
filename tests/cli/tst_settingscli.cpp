#include "testenv.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(TELLARO_CLI),
            QStringList{QStringLiteral("--home"), tellaro::test::appDir()} + args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestSettingsCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void errors_data();
    void errors();
    void password();
};

void TestSettingsCli::roundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("default first") << "Display"
                                   << "CdayFontName" << QString() << "Arial";
    QTest::newRow("text") << "Display"
                          << "CalendarTitle"
                          << "Büro € Kalender"
                          << "Büro € Kalender";
    QTest::newRow("empty text") << "Search"
                                << "FindString"
                                << ""
                                << "";
    QTest::newRow("font size read whole") << "Display"
                                          << "CdayFontSize"
                                          << "9.75"
                                          << "10";
    QTest::newRow("hex colour") << "Holidays"
                                << "HolBackColor"
                                << "&HFF"
                                << "255";
    QTest::newRow("flag") << "Display"
                          << "DispNote"
                          << "0"
                          << "0";
    QTest::newRow("section with blank") << "Custom Colors"
                                        << "cColor_7"
                                        << "65280"
                                        << "65280";
}

void TestSettingsCli::roundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);
    if (!value.isNull()) {
        const Run set = cli({"settings", "set", section, key, value});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QCOMPARE(set.out, QString());
    }
    const Run get = cli({"settings", "get", section, key});
    QVERIFY2(get.code == 0, qPrintable(get.err));
    QCOMPARE(get.out, read + QLatin1Char('\n'));
}

void TestSettingsCli::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown section")
        << QStringList{"settings", "get", "Nope", "X"} << "unknown section";
    QTest::newRow("unknown key") << QStringList{"settings", "set", "Display", "Nope", "1"}
                                 << "unknown key";
    QTest::newRow("too large") << QStringList{"settings", "set", "Display", "WdayAlign", "70000"}
                               << "from -32768 to 32767";
    QTest::newRow("not a number") << QStringList{"settings", "set", "Actions", "purgeN", "ten"}
                                  << "whole number";
    QTest::newRow("missing value")
        << QStringList{"settings", "set", "Display", "WdayAlign"} << "usage";
}

void TestSettingsCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QByteArray before = tellaro::test::readFile(
        tellaro::test::homeDir() + QStringLiteral("/.config/Norvale Software/Tellaro.conf"));
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(tellaro::test::readFile(tellaro::test::homeDir() +
                                     QStringLiteral("/.config/Norvale Software/Tellaro.conf")),
             before);
}

void TestSettingsCli::password()
{
    Run r = cli({"settings", "set", "Import Export", "INSPass", "-"}, "pipe-S3cret\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cli({"settings", "get", "Import Export", "INSPass"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("(set)\n")); // never printed
    QDirIterator it(tellaro::test::homeDir(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(!tellaro::test::readFile(path).contains("pipe-S3cret"), qPrintable(path));
    }
}

TELLARO_CORE_TEST_MAIN(TestSettingsCli)
#include "tst_settingscli.moc"
