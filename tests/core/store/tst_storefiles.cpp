/*
 * Checks how notes years and schedule months turn into bytes on disk and back. A text first has
 * its line breaks encoded, then the file is written as Windows-1252 or UTF-8, with each entry or
 * field on a fixed line ended by CR LF. The tests save one object, look at the raw lines or load
 * them into a second object, and compare. Others start from hand-made files: older layouts, files
 * cut short, other spellings of the name. The rest cover saves that must leave the file as it is,
 * because nothing differs or because writing fails.
 */
#include "storetest.h"
#include "testenv.h"

#include "core/platform/startuptexts.h"
#include "core/store/datafile.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace tellaro;

class TestStoreFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

private Q_SLOTS:
    // Removes files but no directories, so a test that makes a directory has to remove it itself.
    void init()
    {
        QDir d(m_tmp.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void windows1252RoundTripsEveryByte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = DecodeWindows1252(all);
        QCOMPARE(text.size(), 256);
        // In the range 0x80 to 0x9F the code page differs from Latin-1: 0x80 is the euro sign.
        // From 0xA0 on, as with 0xA6, byte and code point are equal.
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x9F), QChar(0x0178));
        QCOMPARE(text.at(0xA6), QChar(0x00A6));
        // Windows-1252 assigns no character to these five bytes. They map to the code point of the
        // same value, so that even they survive the round trip.
        for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QCOMPARE(text.at(undefined), QChar(undefined));
        QByteArray back;
        QVERIFY(EncodeWindows1252(text, &back));
        QCOMPARE(back, all);
        // Encoding fails for a character that has no byte, instead of putting a substitute in its
        // place.
        QVERIFY(!EncodeWindows1252(QStringLiteral("\u03A9"), &back)); // Greek omega
        QVERIFY(!EncodeWindows1252(QStringLiteral("\u0080"), &back)); // C1 slot of the euro sign
    }

    void dataFileEncodingChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("plain") << QByteArray("plain");
        // The literal is split because a hex escape takes every hex digit that follows: "\x805"
        // would be one escape and not the euro byte and a 5.
        QTest::newRow("western") << QStringLiteral("caf\u00E9 \u20AC5")
                                 << QByteArray("caf\xE9 \x80"
                                               "5");
        // One character outside Windows-1252 switches the whole text to UTF-8, so the é becomes
        // two bytes as well.
        QTest::newRow("greek goes utf-8")
            << QStringLiteral("\u00E9\u03A9") << QByteArray("\xC3\xA9\xCE\xA9");
        // In Windows-1252 these two characters are the bytes of UTF-8 "é": written
        // that way they would come back as another text.
        QTest::newRow("1252 bytes that look like utf-8")
            << QStringLiteral("\u00C3\u00A9") << QByteArray("\xC3\x83\xC2\xA9");
    }

    void dataFileEncodingChoice()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeDataFileText(text), bytes);
        // The decoder gets nothing but the bytes, so the encoder may use Windows-1252 only where
        // the result cannot be taken for UTF-8.
        QCOMPARE(DecodeDataFileText(bytes), text);
    }

    void lineBreakEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        // A middle dot marks a line break inside an entry. A line feed follows it, except at the
        // very end of the text.
        const QString dot = QStringLiteral("\u00B7");
        QTest::newRow("no break") << "one"
                                  << "one"
                                  << "one";
        // The break at the end is stored as a lone dot and dropped on reading, so the text comes
        // back without it.
        QTest::newRow("two lines, trailing break")
            << "first\r\nsecond\r\n"
            << "first" + dot + "\nsecond" + dot << "first\r\nsecond";
        QTest::newRow("lone CR becomes a break") << "a\rb"
                                                 << "a" + dot + "\nb"
                                                 << "a\r\nb";
        QTest::newRow("lone LF stays in the line") << "a\nb"
                                                   << "a\nb"
                                                   << "a\nb";
        // The dot reads as CR. In a stored break the LF after it completes the pair, but here a
        // letter follows and the CR stays alone.
        QTest::newRow("literal middle dot reads as a break") << "a" + dot + "b"
                                                             << "a" + dot + "b"
                                                             << "a\rb";
        // All the breaks at the end are dropped on reading, not just the last one.
        QTest::newRow("only breaks") << "\r\n\r\n" << dot + "\n" + dot << "";
    }

    void lineBreakEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        QCOMPARE(EncodeLineBreaks(text), stored);
        // A CR ends a line of the file, so one left in an entry would push all later entries out
        // of place.
        QVERIFY(!stored.contains(QLatin1Char('\r')));
        QCOMPARE(DecodeLineBreaks(stored), readBack);
    }

    void lineSplitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // An empty file has no lines, not one empty line.
        QTest::newRow("empty") << "" << QStringList{};
        // The last CR LF ends "b" and does not open another, empty line.
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone cr ends a line") << "a\rb" << QStringList{"a", "b"};
        // Encoded breaks put a bare LF inside an entry, so splitting there would tear the entry
        // apart.
        QTest::newRow("lone lf does not") << "a\nb\r\nc" << QStringList{"a\nb", "c"};
        QTest::newRow("empty lines") << "\r\n\r\nx" << QStringList{"", "", "x"};
    }

    void lineSplitting()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitDataLines(text), lines);
    }

    void scheduleFileIsByteExact()
    {
        ScheduleMonth m;
        QVERIFY(LoadScheduleMonth(dir(), 3, 2004, &m));
        QCOMPARE(m.path(), dir() + "032004.dat");
        // The arguments are day, hour, quarter, field and text. Days, hours and fields count from
        // 1, quarters from 0.
        m.setField(15, 9, 2, 1, QStringLiteral("Dentist"));
        m.setField(1, 1, 0, 3, QStringLiteral("two\r\nlines"));
        QVERIFY(SaveScheduleMonth(m));

        const QByteArray bytes = test::readFile(dir() + "032004.dat");
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QByteArray> lines = test::FileLines(bytes);
        // One header line and 31 days of 24 hours, 4 quarters and 3 fields: 1 + 31 * 288 = 8929.
        // Short months have all 31 days too.
        QCOMPARE(lines.size(), 8929);
        QCOMPARE(lines.at(0), QByteArray("\xA6TLS\xA6"));
        // Day 1, hour 1, quarter 0, field 3 is the third line after the header. Its break is a dot
        // and LF, so it still counts as one line.
        QCOMPARE(lines.at(3), QByteArray("two\xB7\nlines"));
        // Day 15, 9:30, field 1: 14 * 96 + 8 * 4 + 2 = 1378 slots come before it, and 1 + 1378 * 3
        // = 4135.
        QCOMPARE(lines.at(4135), QByteArray("Dentist"));
        // The other lines must exist and be empty, as position alone tells which field a line
        // belongs to.
        for (int i = 1; i < lines.size(); ++i) {
            if (i != 3 && i != 4135)
                QVERIFY2(lines.at(i).isEmpty(), qPrintable(QString::number(i + 1)));
        }
    }

    void notesFileIsByteExact()
    {
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2004, &y));
        QCOMPARE(y.path(), dir() + "TL2004.DAT");
        y.setEntry(3, 15,
                   JoinNotes({QStringLiteral("first\r\nsecond\r\n"), MarkNote(2, "Labelled")}));
        y.setEntry(12, 32, QStringLiteral("December"));
        QVERIFY(SaveNotesYear(y));

        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "TL2004.DAT"));
        // One header line and 12 months of 32 entries, the 32nd being the month's own note: 1 + 12
        // * 32 = 385.
        QCOMPARE(lines.size(), 385);
        QCOMPARE(lines.at(0), VersionText().toLatin1());
        // Two months of 32 lines and 14 days come before 15 March, which gives index 79. Both
        // notes share that line, parted by the three separator bytes.
        QCOMPARE(lines.at(1 + 2 * 32 + 14),
                 QByteArray("first\xB7\nsecond\xB7\n\xA6\xB6\xA6<C2>Labelled"));
        QCOMPARE(lines.at(384), QByteArray("December"));

        NotesYear back;
        QVERIFY(LoadNotesYear(dir(), 2004, &back));
        // The first note keeps its trailing break, because a separator follows it. Only a break at
        // the end of the whole entry is dropped.
        QCOMPARE(back.entry(3, 15), JoinNotes({"first\r\nsecond\r\n", "<C2>Labelled"}));
        QCOMPARE(SplitNotes(back.entry(3, 15)).size(), 2);
        QCOMPARE(NoteStatus(SplitNotes(back.entry(3, 15)).at(1)), 2);
    }

    void olderNotesLayoutLoadsAndIsRewritten()
    {
        // The older layout has no header and 31 lines a month, without the month note.
        QByteArray old;
        for (int month = 1; month <= 12; ++month) {
            // Values stand at the seams between months: 131 is directly followed by 201. Read with
            // 32 lines a month, 201 would land on the January month note.
            for (int day = 1; day <= 31; ++day)
                old +=
                    (day == 31 || (month == 2 && day == 1) ? QByteArray::number(month * 100 + day)
                                                           : "") +
                    "\r\n";
        }
        QVERIFY(test::writeFile(dir() + "TL1999.DAT", old));
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 1999, &y));
        QCOMPARE(y.entry(1, 31), QStringLiteral("131"));
        QCOMPARE(y.entry(2, 1), QStringLiteral("201"));
        QCOMPARE(y.entry(12, 31), QStringLiteral("1231"));
        // The older layout has nothing for the month notes, so these must stay empty and not take
        // the next month's first day.
        for (int month = 1; month <= 12; ++month)
            QVERIFY(y.entry(month, 32).isEmpty());

        QVERIFY(SaveNotesYear(y));
        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "TL1999.DAT"));
        QCOMPARE(lines.size(), 385);
        QCOMPARE(lines.at(0), VersionText().toLatin1());
        // After saving, 31 December lies at 1 + 11 * 32 + 30 = 383, counted in the current layout.
        QCOMPARE(lines.at(1 + 11 * 32 + 30), QByteArray("1231"));
    }

    void headerTestIsTheFirstLine()
    {
        // An old file whose first note holds the marker reads as the current
        // layout: the known limit of telling the layouts apart.
        QByteArray old = "see Tellaro vs 1\r\nsecond\r\n";
        QVERIFY(test::writeFile(dir() + "TL1998.DAT", old));
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 1998, &y));
        // The first line is taken as the header although the marker stands in its middle, so the
        // second line becomes 1 January.
        QCOMPARE(y.entry(1, 1), QStringLiteral("second"));
    }

    void olderScheduleLayoutLoadsIntoQuarterZero()
    {
        // Here an hour has one slot of three lines and there is no header: 31 * 24 * 3 = 2232
        // lines.
        QByteArray old;
        for (int day = 1; day <= 31; ++day) {
            for (int hour = 1; hour <= 24; ++hour) {
                for (int field = 1; field <= 3; ++field) {
                    if (day == 2 && hour == 9)
                        old += field == 2 ? QByteArray("T") : "f" + QByteArray::number(field);
                    old += "\r\n";
                }
            }
        }
        QVERIFY(test::writeFile(dir() + "051999.dat", old));
        ScheduleMonth m;
        QVERIFY(LoadScheduleMonth(dir(), 5, 1999, &m));
        // The hour's single slot goes to quarter 0. The empty quarter and hour after it show that
        // nothing has slipped.
        QCOMPARE(m.slot(2, 9, 0), (ScheduleSlot{"f1", "T", "f3"}));
        QVERIFY(m.slot(2, 9, 1).isEmpty());
        QVERIFY(m.slot(2, 10, 0).isEmpty());

        QVERIFY(SaveScheduleMonth(m));
        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "051999.dat"));
        QCOMPARE(lines.size(), 8929);
        QCOMPARE(lines.at(0), QByteArray("\xA6TLS\xA6"));
        QCOMPARE(lines.at(1 + (96 + 8 * 4) * 3), QByteArray("f1"));
    }

    void fileEndingEarlyLeavesTheRestEmpty()
    {
        ScheduleMonth full;
        QVERIFY(LoadScheduleMonth(dir(), 6, 2004, &full));
        // Fills the last line of each day's 288, so that a cut one line too early or too late
        // would show.
        for (int day = 1; day <= 31; ++day)
            full.setField(day, 24, 3, 3, "day " + QString::number(day));
        QVERIFY(SaveScheduleMonth(full));
        // Cut after day 10: the header plus 10 days of 288 lines.
        const QList<QByteArray> lines = test::FileLines(test::readFile(full.path()));
        QVERIFY(test::writeFile(full.path(), lines.mid(0, 1 + 10 * 288).join("\r\n") + "\r\n"));

        ScheduleMonth cut;
        QVERIFY(LoadScheduleMonth(dir(), 6, 2004, &cut));
        QCOMPARE(cut.field(10, 24, 3, 3), QStringLiteral("day 10"));
        for (int day = 11; day <= 31; ++day)
            QVERIFY(!cut.dayHasSchedule(day));

        // The last line has no line ending and still counts as the entry of 2 January.
        QVERIFY(
            test::writeFile(dir() + "TL2003.DAT", VersionText().toLatin1() + "\r\njan1\r\njan2"));
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2003, &y));
        QCOMPARE(y.entry(1, 2), QStringLiteral("jan2"));
        QVERIFY(y.entry(1, 3).isEmpty());
    }

    void emptyDataDeletesItsFile()
    {
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2010, &y)); // missing file: no failure
        QVERIFY(y.isEmpty());
        QVERIFY(SaveNotesYear(y)); // nothing to delete: no failure
        QVERIFY(!QFile::exists(dir() + "TL2010.DAT"));
        y.setEntry(1, 1, "x");
        QVERIFY(SaveNotesYear(y));
        QVERIFY(QFile::exists(dir() + "TL2010.DAT"));
        y.setEntry(1, 1, QString());
        // Saving an empty year removes the file instead of writing 384 empty lines.
        QVERIFY(SaveNotesYear(y));
        QVERIFY(!QFile::exists(dir() + "TL2010.DAT"));

        ScheduleMonth m;
        QVERIFY(LoadScheduleMonth(dir(), 1, 2010, &m));
        // The very last slot, with nothing but its alarm field set, is enough to count as data.
        m.setField(31, 24, 3, 2, "T");
        QVERIFY(SaveScheduleMonth(m));
        QVERIFY(QFile::exists(dir() + "012010.dat"));
        m.setField(31, 24, 3, 2, QString());
        QVERIFY(SaveScheduleMonth(m));
        QVERIFY(!QFile::exists(dir() + "012010.dat"));
    }

    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        // Tells which encoding the saved file must have, as the loaded text alone would not show
        // it.
        QTest::addColumn<bool>("utf8");
        QTest::newRow("several lines") << "one\r\ntwo\r\nthree"
                                       << "one\r\ntwo\r\nthree" << false;
        QTest::newRow("trailing line break") << "one\r\n"
                                             << "one" << false;
        QTest::newRow("lone CR") << "one\rtwo"
                                 << "one\r\ntwo" << false;
        QTest::newRow("lone LF") << "one\ntwo"
                                 << "one\ntwo" << false;
        QTest::newRow("literal middle dot") << "a\u00B7b"
                                            << "a\rb" << false;
        QTest::newRow("western") << "Caf\u00E9 \u20AC \u0152 \u2122"
                                 << "Caf\u00E9 \u20AC \u0152 \u2122" << false;
        // 0x81 is an unassigned byte that maps to itself, so this text needs no UTF-8.
        QTest::newRow("undefined 1252 slot") << "x\u0081y"
                                             << "x\u0081y" << false;
        QTest::newRow("greek") << "\u039A\u03B1\u03BB\u03B7\r\n\u03BC\u03AD\u03C1\u03B1"
                               << "\u039A\u03B1\u03BB\u03B7\r\n\u03BC\u03AD\u03C1\u03B1" << true;
        QTest::newRow("cjk") << "\u4F1A\u8B70 \u00E9"
                             << "\u4F1A\u8B70 \u00E9" << true;
        QTest::newRow("emoji") << "party \U0001F389"
                               << "party \U0001F389" << true;
        // Two separators in a row enclose an empty note, which must not be merged away.
        QTest::newRow("empty notes between separators")
            << "a\u00A6\u00B6\u00A6\u00A6\u00B6\u00A6b"
            << "a\u00A6\u00B6\u00A6\u00A6\u00B6\u00A6b" << false;
    }

    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(bool, utf8);

        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2004, &y));
        // 29 February and the month note cover a leap day and the entry right before the next
        // month.
        y.setEntry(2, 29, text);
        y.setEntry(2, 32, text);
        QVERIFY(SaveNotesYear(y));
        ScheduleMonth m;
        QVERIFY(LoadScheduleMonth(dir(), 2, 2004, &m));
        m.setSlot(29, 12, 3, {text, "T/snd/a.wav", text});
        QVERIFY(SaveScheduleMonth(m));

        const QByteArray notesBytes = test::readFile(y.path());
        // The line counts are the same for every text: whatever breaks it holds, an entry takes
        // one line.
        QCOMPARE(test::FileLines(notesBytes).size(), 385);
        QCOMPARE(test::FileLines(test::readFile(m.path())).size(), 8929);
        QByteArray expectedLine;
        if (utf8)
            expectedLine = EncodeLineBreaks(text).toUtf8();
        else
            QVERIFY(EncodeWindows1252(EncodeLineBreaks(text), &expectedLine));
        // January's 32 lines and 28 days of February come before 29 February: 1 + 32 + 28 = 61.
        QCOMPARE(test::FileLines(notesBytes).at(1 + 32 + 28), expectedLine);

        NotesYear y2;
        QVERIFY(LoadNotesYear(dir(), 2004, &y2));
        QCOMPARE(y2.entry(2, 29), readBack);
        QCOMPARE(y2.entry(2, 32), readBack);
        QCOMPARE(SplitNotes(y2.entry(2, 29)), SplitNotes(readBack));
        ScheduleMonth m2;
        QVERIFY(LoadScheduleMonth(dir(), 2, 2004, &m2));
        // Text and third field are changed in the same way as notes, while the alarm field has
        // nothing to encode.
        QCOMPARE(m2.slot(29, 12, 3), (ScheduleSlot{readBack, "T/snd/a.wav", readBack}));

        // Saved again, it comes back the same, but for a lone CR (from a
        // literal middle dot) that is then stored as a line break.
        QVERIFY(SaveNotesYear(y2));
        NotesYear y3;
        QVERIFY(LoadNotesYear(dir(), 2004, &y3));
        QString settled = readBack;
        // Matches a CR without an LF after it. "a·b" loads as "a\rb", is saved as a dot and LF,
        // and then loads as "a\r\nb".
        settled.replace(QRegularExpression(QStringLiteral("\r(?!\n)")), QStringLiteral("\r\n"));
        QCOMPARE(y3.entry(2, 29), settled);
    }

    void onlyFilesNotAsWeWriteThemAreRewritten_data()
    {
        QTest::addColumn<QByteArray>("first");  // header line
        QTest::addColumn<QByteArray>("entry");  // line of 1 January
        QTest::addColumn<QByteArray>("ending"); // after the 384 entry lines
        QTest::addColumn<bool>("rewritten");
        const QByteArray header = VersionText().toLatin1() + "\r\n";
        QTest::newRow("as written, Windows-1252")
            << header << QByteArray("caf\xE9 a\xB7\nb") << QByteArray() << false;
        QTest::newRow("as written, UTF-8")
            << header << QByteArray("\xCE\xA9 caf\xC3\xA9") << QByteArray() << false;
        // The text is the same, but Windows-1252 is chosen where it fits, so the bytes would
        // differ.
        QTest::newRow("UTF-8 that fits Windows-1252")
            << header << QByteArray("caf\xC3\xA9") << QByteArray() << true;
        QTest::newRow("byte order mark")
            << "\xEF\xBB\xBF" + header << QByteArray("x") << QByteArray() << true;
        // The line still passes as a header, but saving writes the current version text.
        QTest::newRow("older version text")
            << QByteArray("Tellaro vs 1.00.00\r\n") << QByteArray("x") << QByteArray() << true;
        QTest::newRow("lone CR ending") << header << QByteArray("x\r") << QByteArray() << true;
        // The dot is a trailing break that reading drops, so saving writes the entry without it.
        QTest::newRow("dot at the end") << header << QByteArray("x\xB7") << QByteArray() << true;
        // Reads as a lone CR, which is stored as a dot and LF.
        QTest::newRow("dot without LF") << header << QByteArray("x\xB7y") << QByteArray() << true;
        // Entries end after 384 lines, so what follows is not loaded and is missing from the saved
        // file.
        QTest::newRow("lines after the year")
            << header << QByteArray("x") << QByteArray("more\r\n") << true;
    }

    void onlyFilesNotAsWeWriteThemAreRewritten()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, ending);
        QFETCH(bool, rewritten);
        QByteArray bytes = first;
        // An entry that ends in CR gets no CR LF of its own, so that the lone CR is what ends its
        // line.
        for (int i = 0; i < 384; ++i)
            bytes +=
                (i == 0 ? entry : QByteArray()) + (entry.endsWith('\r') && i == 0 ? "" : "\r\n");
        bytes += ending;
        const QString path = dir() + "TL2004.DAT";
        QVERIFY(test::writeFile(path, bytes));
        // A save that wrote identical bytes would not show in the content, so the file is dated
        // two days back and any write moves that time.
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-2);
        {
            // The block closes the file before the store code opens it, so nothing of this handle
            // can touch the time later.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(past, QFileDevice::FileModificationTime));
        }

        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2004, &y));
        QVERIFY(!y.entry(1, 1).isEmpty());
        QVERIFY(SaveNotesYear(y));
        QCOMPARE(QFileInfo(path).lastModified() != past, rewritten);
        // An untouched file keeps its bytes; a rewritten one equals the encoded lines of the
        // loaded year.
        QCOMPARE(test::readFile(path), rewritten ? EncodeDataFileLines(NotesYearLines(y)) : bytes);
    }

    void namesMatchCaseInsensitively()
    {
        NotesYear none;
        QVERIFY(LoadNotesYear(dir(), 2004, &none)); // lists the directory before the file comes
        // With no file there yet, the year gets the default spelling of the name.
        QCOMPARE(none.path(), dir() + "TL2004.DAT");
        QVERIFY(test::writeFile(dir() + "tl2004.dat", VersionText().toLatin1() + "\r\nlower"));
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), 2004, &y));
        QCOMPARE(y.entry(1, 1), QStringLiteral("lower"));
        y.setEntry(1, 1, "changed");
        QVERIFY(SaveNotesYear(y));
        // The save went to the file found, not to a second one in the default spelling beside it.
        QCOMPARE(QDir(dir()).entryList(QDir::Files), QStringList{"tl2004.dat"});
    }

    void unreadableFileIsAnError()
    {
        // A directory in the file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(dir()).mkdir("072004.dat"));
        ScheduleMonth m;
        FileError error;
        QVERIFY(!LoadScheduleMonth(dir(), 7, 2004, &m, &error));
        QCOMPARE(error.path, dir() + "072004.dat");
        QVERIFY(!error.reason.isEmpty());
        // A failed load leaves the month empty, so the false result is what sets it apart from a
        // missing file, which loads without an error.
        QVERIFY(m.isEmpty());
        QDir(dir()).rmdir("072004.dat");
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnlyDir");
        QTest::newRow("disk full") << false;
        QTest::newRow("read-only directory") << true;
    }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, readOnlyDir);
        // Permission bits do not hold root back, so the save would succeed and prove nothing.
        if (readOnlyDir && geteuid() == 0)
            QSKIP("root writes into read-only directories");

        ScheduleMonth m;
        QVERIFY(LoadScheduleMonth(dir(), 8, 2004, &m));
        m.setField(1, 1, 0, 1, "old");
        QVERIFY(SaveScheduleMonth(m));
        const QByteArray old = test::readFile(m.path());
        m.setField(1, 1, 0, 1, "new");

        FileError error;
        bool saved = true;
        if (readOnlyDir) {
            QFile::setPermissions(m_tmp.path(), QFile::ReadOwner | QFile::ExeOwner);
            saved = SaveScheduleMonth(m, &error);
            // Write access returns before the checks, because a failing check leaves the function
            // at once and would leave the directory locked for later tests.
            QFile::setPermissions(m_tmp.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // A month file holds 8929 line endings of two bytes, so it passes 1000 bytes whatever
            // its text is.
            test::FileSizeLimit limit(1000);
            QVERIFY(limit.active());
            // Runs while the limit holds. It is confined to this block, so the checks below are
            // not affected.
            saved = SaveScheduleMonth(m, &error);
            QCOMPARE(error.reason, QString::fromLocal8Bit(strerror(EFBIG)));
        }
        QVERIFY(!saved);
        QCOMPARE(error.path, m.path());
        QVERIFY(!error.reason.isEmpty());
        QVERIFY(error.text().startsWith(m.path() + ": "));
        QCOMPARE(test::readFile(m.path()), old);
        // The old file is alone in the directory: the failed save has left no partial file next to
        // it.
        QCOMPARE(QDir(dir()).entryList(QDir::Files), QStringList{"082004.dat"});
    }

    void noteHelpers_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // -1 stands for a note without a label, as 0 is a value that a label can yield.
        QTest::newRow("plain") << "hello" << -1 << "hello";
        QTest::newRow("label 2") << "<C2>hello" << 2 << "hello";
        // The label is cut off as four characters whatever the fourth is: "<C4x" goes and "hello"
        // remains.
        QTest::newRow("fourth char not checked") << "<C4xhello" << 4 << "hello";
        // The start "<C" is enough for a label. Without a digit the status is 0, and the four
        // characters are still cut.
        QTest::newRow("no digit") << "<Cx>hi" << 0 << "hi";
        QTest::newRow("lower case is no marker") << "<c1>hi" << -1 << "<c1>hi";
    }

    void noteHelpers()
    {
        QFETCH(QString, note);
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(NoteStatus(note), status);
        QCOMPARE(NoteText(note), text);
    }

    void splitAndJoinNotes()
    {
        // An empty entry has no notes, not one empty note.
        QCOMPARE(SplitNotes(QString()), QStringList{});
        QCOMPARE(SplitNotes("one"), QStringList{"one"});
        const QString entry = "first\u00A6\u00B6\u00A6<C2>second";
        QCOMPARE(JoinNotes({"first", MarkNote(2, "second")}), entry);
        QCOMPARE(SplitNotes(entry), (QStringList{"first", "<C2>second"}));
        // A separator alone parts two empty notes, so an entry has one note more than it has
        // separators.
        QCOMPARE(SplitNotes("\u00A6\u00B6\u00A6"), (QStringList{"", ""}));
    }
};

TELLARO_CORE_TEST_MAIN(TestStoreFiles)
#include "tst_storefiles.moc"
