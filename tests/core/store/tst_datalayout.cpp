/*
 * Checks the rules for data files from name to disk: which first lines and file names count, how a
 * directory is listed, which output paths are refused, and how copies and new files get their
 * content and modes. The first two groups work on plain values from tables, the rest build real
 * files, links and directories. They share one temporary directory that lasts for the whole run,
 * so each works in subdirectories of its own. The mode checks also change the umask of the
 * process.
 */
#include "testenv.h"

#include "core/platform/filemodes.h"
#include "core/settings/inifile.h"
#include "core/store/datadirlock.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/outputtarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tellaro;

// The one reading of the data files' names and first lines, the one listing
// of them, where outputs may go and how copies and modes are made.
class TestDataLayout : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString path(const QString &name) const { return m_tmp.path() + QLatin1Char('/') + name; }

    // Uses lstat, so a link would show its own mode and not that of its target. A file that cannot
    // be examined gives 0, which matches none of the modes expected below.
    static mode_t modeOf(const QString &file)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

private Q_SLOTS:
    // The reader's test and the written test are kept apart because the reader takes more: a notes
    // header may stand later in the line, but the store does not write it so.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("notes"); // the reader's layout test
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<bool>("written"); // begins as the store writes it
        QTest::newRow("notes header")
            << QByteArray("Tellaro vs 1.81.00\r\nx\r\n") << true << false << true;
        QTest::newRow("header later in the line")
            << QByteArray("Note: Tellaro vs 2\r\n") << true << false << false;
        // The notes header is matched with its case, and the next row shows that the first word
        // alone is not enough.
        QTest::newRow("other case") << QByteArray("tellaro vs 1\r\n") << false << false << false;
        QTest::newRow("Tellaro alone") << QByteArray("Tellaro\r\n") << false << false << false;
        QTest::newRow("only on the second line")
            << QByteArray("x\r\nTellaro vs 1\r\n") << false << false << false;
        // Byte A6 is the broken bar in Windows-1252, and C2 A6 is the same character in UTF-8. The
        // letter T is no hex digit, so the escape ends where it should.
        QTest::newRow("schedule 1252") << QByteArray("\xA6TLS\xA6\r\n") << false << true << true;
        QTest::newRow("schedule utf-8")
            << QByteArray("\xC2\xA6TLS\xC2\xA6\r\n") << false << true << true;
        // The byte order mark EF BB BF in front must not hide the header, and the line needs no
        // line end.
        QTest::newRow("schedule with bom")
            << QByteArray("\xEF\xBB\xBF\xC2\xA6TLS\xC2\xA6") << false << true << true;
        QTest::newRow("schedule half") << QByteArray("\xA6TLS\r\n") << false << false << false;
        // One space in front is enough to fail, whereas the notes header may start anywhere in its
        // line.
        QTest::newRow("schedule later")
            << QByteArray(" \xA6TLS\xA6\r\n") << false << false << false;
        QTest::newRow("empty") << QByteArray() << false << false << false;
    }

    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, notes);
        QFETCH(bool, schedule);
        QFETCH(bool, written);
        // The header tests work on decoded text, so the encodings are settled here, once, and the
        // rows in 1252 and UTF-8 end up the same.
        const QString first = FirstDataLine(bytes);
        QCOMPARE(IsNotesYearHeader(first), notes);
        QCOMPARE(IsScheduleMonthHeader(first), schedule);
        QCOMPARE(IsDataFileHeader(first), notes || schedule);
        QCOMPARE(IsWrittenDataFileHeader(first), written);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        // Rows with -1 must be rejected; their year, month and day are only fillers and are not
        // compared.
        QTest::addColumn<int>("kind"); // -1: no data file
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("notes") << "TL2004.DAT" << int(DataFileKind::NotesYear) << 2004 << 0 << 0;
        // Letter case does not matter, and the year is read as a number from four digits: 0999
        // gives 999.
        QTest::newRow("notes lower")
            << "tl0999.dat" << int(DataFileKind::NotesYear) << 999 << 0 << 0;
        QTest::newRow("schedule") << "032004.dat" << int(DataFileKind::ScheduleMonth) << 2004 << 3
                                  << 0;
        QTest::newRow("schedule upper")
            << "122004.DAT" << int(DataFileKind::ScheduleMonth) << 2004 << 12 << 0;
        QTest::newRow("audio") << "03152004.wav" << int(DataFileKind::AudioNote) << 2004 << 3 << 15;
        // Splits into month 03, day 32 and year 2004. Day 32 is accepted as the month's own
        // recording, so the range is 1 to 32 and not the length of the month; 33 and 0 fail below.
        QTest::newRow("month audio")
            << "03322004.WAV" << int(DataFileKind::AudioNote) << 2004 << 3 << 32;
        QTest::newRow("month 13") << "132004.dat" << -1 << 0 << 0 << 0;
        QTest::newRow("month 0") << "002004.dat" << -1 << 0 << 0 << 0;
        QTest::newRow("day 33") << "03332004.wav" << -1 << 0 << 0 << 0;
        QTest::newRow("day 0") << "03002004.wav" << -1 << 0 << 0 << 0;
        QTest::newRow("letters") << "README.DAT" << -1 << 0 << 0 << 0;
        QTest::newRow("long year") << "TL20040.DAT" << -1 << 0 << 0 << 0;
        QTest::newRow("other extension") << "TL2004.TXT" << -1 << 0 << 0 << 0;
        QTest::newRow("alarm sound") << "alarm.wav" << -1 << 0 << 0 << 0;
        QTest::newRow("profile") << "tellaro.tlp" << -1 << 0 << 0 << 0;
        // The day is written with the Arabic-Indic digits one and five. Unicode counts them as
        // digits, so a general digit test would take them; only 0 to 9 may pass.
        QTest::newRow("digits not ascii") << QString::fromUtf8("03\u0661\u0665"
                                                               "2004.wav")
                                          << -1 << 0 << 0 << 0;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        DataFileName parsed;
        QCOMPARE(ParseDataFileName(name, &parsed), kind >= 0);
        if (kind < 0)
            return;
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(parsed.year, year);
        QCOMPARE(parsed.month, month);
        QCOMPARE(parsed.day, day);
        // The name keeps the spelling it was given, because on a case-sensitive file system a
        // normalised name could miss the file.
        QCOMPARE(parsed.name, name);
    }

    // By kind, then date; links apart; directories and look-alikes left out.
    void listing()
    {
        const QString dir = path(QStringLiteral("list/"));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("TL2003.DAT"))); // a directory
        // The names are chosen so that plain text order would be wrong: 012005 sorts before 122004
        // as text, but December 2004 comes before January 2005. The last three have a data file's
        // extension without a valid name, or neither.
        for (const char *name : {"TL2005.DAT", "tl2004.dat", "122004.dat", "012005.dat",
                                 "03152004.wav", "readme.dat", "132004.dat", "other.txt"})
            QVERIFY(test::writeFile(dir + QLatin1String(name), "x"));
        QVERIFY(test::writeFile(path(QStringLiteral("elsewhere.dat")), "x"));
        QVERIFY(
            QFile::link(path(QStringLiteral("elsewhere.dat")), dir + QStringLiteral("TL2006.DAT")));
        // This link leads nowhere, and it must still be reported among the links rather than
        // dropped.
        QVERIFY(QFile::link(path(QStringLiteral("nothing")), dir + QStringLiteral("022005.dat")));

        DataFileListing all = ListDataFiles(dir);
        QStringList names;
        for (const DataFileName &f : all.files)
            names << f.name;
        QCOMPARE(names, (QStringList{"tl2004.dat", "TL2005.DAT", "122004.dat", "012005.dat",
                                     "03152004.wav"}));
        names.clear();
        for (const DataFileName &f : all.links)
            names << f.name;
        QCOMPARE(names, (QStringList{"TL2006.DAT", "022005.dat"}));

        // The filter by kind applies to both lists: two months remain as files, and of the links
        // only 022005.dat.
        const DataFileListing schedules = ListDataFiles(dir, {DataFileKind::ScheduleMonth});
        QCOMPARE(schedules.files.size(), 2);
        QCOMPARE(schedules.links.size(), 1);
        QVERIFY(ListDataFiles(QString()).files.isEmpty()); // never the working directory
        // A missing directory gives an empty listing, just like an empty one.
        QVERIFY(ListDataFiles(path(QStringLiteral("missing"))).files.isEmpty());
    }

    // A data directory by its canonical path or by any of its files; the
    // directory of a file, and where a file that is a link points.
    void outputTargets_data()
    {
        QTest::addColumn<QString>("target"); // relative to the temporary directory
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("refused");
        const int file = int(OutputTarget::File);
        const int directory = int(OutputTarget::Directory);
        QTest::newRow("file in the data dir") << "cal/out.ics" << file << true;
        QTest::newRow("data dir itself") << "cal" << directory << true;
        // The path has to be resolved before comparing; as text it starts in a harmless directory.
        QTest::newRow("data dir with dots") << "plain/../cal/" << directory << true;
        QTest::newRow("through a link") << "tocal/out.pdf" << file << true;
        QTest::newRow("link dir itself") << "tocal" << directory << true;
        // The directory of this file is fine, but writing to it would land in cal/keep.txt. The
        // next row points at a file that does not exist yet, which writing through the link would
        // create inside cal.
        QTest::newRow("file that links in") << "plain/linked.ics" << file << true;
        QTest::newRow("dangling link into it") << "plain/dangling.ics" << file << true;
        QTest::newRow("notes year only") << "notesonly/x" << file << true;
        QTest::newRow("schedule month only") << "schedonly" << directory << true;
        QTest::newRow("profile only") << "profonly/x.tld" << file << true;
        // A link with a data file's name marks the directory just as a real file does.
        QTest::newRow("linked data file only") << "linkonly/x" << file << true;
        // Recordings alone do not make a data directory, unlike a notes year, a schedule month or
        // a profile.
        QTest::newRow("audio notes only") << "audioonly/x.htm" << file << false;
        QTest::newRow("plain dir") << "plain/out.ics" << file << false;
        QTest::newRow("plain dir itself") << "plain" << directory << false;
        QTest::newRow("new dir under plain") << "plain/new" << directory << false;
        QTest::newRow("empty") << "" << directory << true;
    }

    void outputTargets()
    {
        QFETCH(QString, target);
        QFETCH(int, kind);
        QFETCH(bool, refused);
        const QString base = path(QStringLiteral("targets/"));
        // The test runs once per row while the directory stays, so the tree is built by the first
        // row only; making the links a second time would fail.
        if (!QFileInfo::exists(base)) {
            for (const char *d :
                 {"cal", "plain", "notesonly", "schedonly", "profonly", "linkonly", "audioonly"})
                QVERIFY(QDir().mkpath(base + QLatin1String(d)));
            // The calendar in cal is empty: known by being the data directory.
            QVERIFY(QFile::link(base + QStringLiteral("cal"), base + QStringLiteral("tocal")));
            QVERIFY(test::writeFile(base + QStringLiteral("cal/keep.txt"), "x"));
            QVERIFY(QFile::link(base + QStringLiteral("cal/keep.txt"),
                                base + QStringLiteral("plain/linked.ics")));
            QVERIFY(QFile::link(base + QStringLiteral("cal/gone.ics"),
                                base + QStringLiteral("plain/dangling.ics")));
            QVERIFY(test::writeFile(base + QStringLiteral("notesonly/tl2004.dat"), "x"));
            QVERIFY(test::writeFile(base + QStringLiteral("schedonly/052004.DAT"), "x"));
            QVERIFY(test::writeFile(base + QStringLiteral("profonly/Tellaro.TLP"), "x"));
            QVERIFY(QFile::link(base + QStringLiteral("plain/linked.ics"),
                                base + QStringLiteral("linkonly/TL2004.DAT")));
            QVERIFY(test::writeFile(base + QStringLiteral("audioonly/03152004.wav"), "x"));
        }
        // An empty target must stay empty. Joined to the base it would name the existing targets
        // directory, and the row would test something else.
        const QString full = target.isEmpty() ? QString() : base + target;
        FileError error;
        QCOMPARE(
            RefuseOutputTarget(full, OutputTarget(kind), {base + QStringLiteral("cal/")}, &error),
            refused);
        // A reason is given exactly when the target is refused; the error object is new for each
        // row.
        QCOMPARE(error.reason.isEmpty(), !refused);
    }

    // A copy never writes through a link at either end; same file, no copy.
    void copies()
    {
        const QString dir = path(QStringLiteral("copies/"));
        QVERIFY(QDir().mkpath(dir));
        const QString source = dir + QStringLiteral("03152004.wav");
        const QString outside = path(QStringLiteral("outside.wav"));
        QVERIFY(test::writeFile(source, "RIFF-source"));
        QVERIFY(test::writeFile(outside, "RIFF-outside"));
        // The first link serves as a destination and the second as a source, so both ends of a
        // copy are tried against the same outside file.
        QVERIFY(QFile::link(outside, dir + QStringLiteral("03222004.wav")));
        QVERIFY(QFile::link(outside, dir + QStringLiteral("03292004.wav")));

        FileError error;
        QVERIFY(!CopyDataFile(source, dir + QStringLiteral("03222004.wav"), FileSharing::Private,
                              &error));
        QVERIFY(error.reason.contains(QStringLiteral("symbolic link")));
        QVERIFY(!CopyDataFile(dir + QStringLiteral("03292004.wav"),
                              dir + QStringLiteral("04012004.wav"), FileSharing::Private, &error));
        // Refusing a linked source must not leave an empty or partial destination.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("04012004.wav")));
        QCOMPARE(test::readFile(outside), QByteArray("RIFF-outside"));

        QVERIFY(CopyDataFile(source, dir + QStringLiteral("03162004.wav"), FileSharing::Private));
        QVERIFY(CopyDataFile(source, dir + QStringLiteral("03162004.wav"),
                             FileSharing::Private)); // over it
        QCOMPARE(test::readFile(dir + QStringLiteral("03162004.wav")), QByteArray("RIFF-source"));
        // Copying a file onto itself reports success and keeps the content; opening the
        // destination for writing first would have emptied the source.
        QVERIFY(CopyDataFile(source, source, FileSharing::Private));
        QCOMPARE(test::readFile(source), QByteArray("RIFF-source"));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
        QVERIFY(!CopyDataFile(dir + QStringLiteral("missing.wav"), dir + QStringLiteral("x.wav"),
                              FileSharing::Private, &error));
        QVERIFY(!error.path.isEmpty());
    }

    // A new calendar under the usual umask: its directory and files its
    // owner's only; a shared copy follows the umask.
    void privateModes()
    {
        // The umask belongs to the whole process, so the old value is kept to be put back after
        // the mode checks. With 022 an ordinary new file gets 0666 less 022, that is 0644, and a
        // directory 0755, which makes private modes easy to tell apart.
        const mode_t saved = ::umask(022);
        const QString dir = path(QStringLiteral("new/deeper/calendar/"));
        QVERIFY(MakePrivateDirectory(dir));
        // The parents made on the way are private as well, not just the last directory.
        QCOMPARE(modeOf(path(QStringLiteral("new"))), mode_t(0700));
        QCOMPARE(modeOf(dir), mode_t(0700));
        QVERIFY(WriteDataFileLines(dir + QStringLiteral("TL2004.DAT"), {QStringLiteral("x")}));
        QCOMPARE(modeOf(dir + QStringLiteral("TL2004.DAT")), mode_t(0600));
        // A file written before under the umask is made private by the next save.
        QVERIFY(test::writeFile(dir + QStringLiteral("032004.dat"), "old"));
        // Confirms the starting point: without a file that is really 0644, the save below would
        // not show that it tightens an existing mode.
        QCOMPARE(modeOf(dir + QStringLiteral("032004.dat")), mode_t(0644));
        QVERIFY(WriteDataFileLines(dir + QStringLiteral("032004.dat"), {QStringLiteral("x")}));
        QCOMPARE(modeOf(dir + QStringLiteral("032004.dat")), mode_t(0600));
        {
            DataDirLock lock(dir, DataDirLock::Role::Calendar);
            QVERIFY(lock.acquire());
            QCOMPARE(modeOf(DataDirLock::lockPath(dir)), mode_t(0600));
        }
        IniFile profile;
        QVERIFY(profile.save(dir + QStringLiteral("tellaro.tlp")));
        QCOMPARE(modeOf(dir + QStringLiteral("tellaro.tlp")), mode_t(0600));

        QVERIFY(test::writeFile(dir + QStringLiteral("03152004.wav"), "RIFF"));
        // The source was written under the umask and is 0644, so the 0600 of the copy comes from
        // the sharing argument and not from the source.
        QVERIFY(CopyDataFile(dir + QStringLiteral("03152004.wav"),
                             dir + QStringLiteral("03162004.wav"), FileSharing::Private));
        QCOMPARE(modeOf(dir + QStringLiteral("03162004.wav")), mode_t(0600));
        QVERIFY(CopyDataFile(dir + QStringLiteral("03152004.wav"),
                             path(QStringLiteral("shared.wav")), FileSharing::Shared));
        QCOMPARE(modeOf(path(QStringLiteral("shared.wav"))), mode_t(0644));
        ::umask(027);
        // Under 027 the result is 0666 less 027, that is 0640: read and write for the owner, read
        // for the group. Qt names the owner's rights twice, as Owner and as User, and the
        // comparison needs both.
        QCOMPARE(UmaskFilePermissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser |
                                             QFileDevice::ReadGroup);
        ::umask(saved);
        // An existing directory keeps its mode.
        QVERIFY(QDir().mkpath(path(QStringLiteral("kept"))));
        // This makes 0705, a mode that neither a private directory (0700) nor the umask would
        // produce, so any change to it would be noticed.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("kept")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther));
        QVERIFY(MakePrivateDirectory(path(QStringLiteral("kept"))));
        QCOMPARE(modeOf(path(QStringLiteral("kept"))), mode_t(0705));
        FileError error;
        // TL2004.DAT is a regular file, so no directory can be made below it, whatever the rights
        // of the user running the test.
        QVERIFY(!MakePrivateDirectory(dir + QStringLiteral("TL2004.DAT/sub"), &error));
        QVERIFY(!error.reason.isEmpty());
    }
};

TELLARO_CORE_TEST_MAIN(TestDataLayout)
#include "tst_datalayout.moc"
