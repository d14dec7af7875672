/*
 * Feeds small iCalendar texts through ImportIcs, and one calendar through ExportIcs and back, then
 * checks what ended up on disk. Calendar and Event build the input text, import() writes it to a
 * file under one shared temporary directory and runs the importer on a calendar directory there.
 * Results are read back through LoadScheduleMonth, LoadNotesYear or the raw file bytes, so the
 * expectations cover the stored state as well as the returned result. The tests share that
 * temporary directory but use subdirectories of their own. Expected hours assume a system zone of
 * Europe/Berlin, which is checked before the other tests run.
 */
#include "core/operations/icalexchange.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tellaro;

namespace {

// A calendar of one event per block, CR LF ended.
QByteArray Calendar(const QByteArray &body)
{
    QByteArray text =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + body + "END:VCALENDAR\n";
    // Bodies are written with bare LF and converted here once. A body that already held CR LF
    // would come out as CR CR LF.
    return text.replace("\n", "\r\n");
}

// The caller's lines must each end in LF, because END:VEVENT is appended directly after them. An
// empty argument is fine.
QByteArray Event(const QByteArray &uid, const QByteArray &lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20040101T000000Z\n" + lines + "END:VEVENT\n";
}

// Carries its own rules for New York, so the file defines the zone it refers to. Early March falls
// under the -0500 block: 09:00 there is 14:00 UTC and 15:00 in Berlin.
const QByteArray kNewYork =
    "BEGIN:VTIMEZONE\nTZID:America/New_York\n"
    "BEGIN:STANDARD\nDTSTART:19701101T020000\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\nEND:STANDARD\n"
    "BEGIN:DAYLIGHT\nDTSTART:19700308T020000\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\nEND:DAYLIGHT\nEND:VTIMEZONE\n";

// One quarter hour as the store addresses it. The hour runs from 1 to 24 and the quarter from 0 to
// 3; hour 24 holds the time just after midnight but stays with the date of the day before.
struct Slot
{
    QDate date;
    int hour;
    int quarter;
    QString text;
};

// Every filled slot text of the calendar, in order.
QList<Slot> Slots(const QString &dataDir)
{
    QList<Slot> expected;
    // File names are read as two digits of month, then the year, then ".dat": in a ten-character
    // name such as 032004.dat, mid(2, 6) would be too long, so size - 6 = 4 characters give 2004.
    const QStringList names =
        QDir(dataDir).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    QList<QDate> months;
    for (const QString &name : names)
        months << QDate(name.mid(2, name.size() - 6).toInt(), name.left(2).toInt(), 1);
    // Sorting by name would put the month before the year, so January 2005 would precede March
    // 2004. Sorting by date gives the order the expected lists are written in.
    std::sort(months.begin(), months.end());
    for (const QDate &first : months) {
        ScheduleMonth month;
        LoadScheduleMonth(dataDir, first.month(), first.year(), &month);
        // Days up to 31 are asked for in short months too, so an entry stored under a day that the
        // month lacks would show up rather than go unnoticed.
        for (int day = 1; day <= 31; ++day)
            for (int hour = 1; hour <= 24; ++hour)
                for (int q = 0; q < 4; ++q)
                    if (!month.slot(day, hour, q).isEmpty())
                        expected << Slot{QDate(first.year(), first.month(), day), hour, q,
                                         month.slot(day, hour, q).text};
    }
    // Slots that are not empty but have no text, such as one with a message alone, are listed as
    // well, with an empty text.
    return expected;
}

QStringList SlotTexts(const QString &dataDir)
{
    // The hour is not padded but the minutes are: hour 8, quarter 2 gives "8:30", and hour 10,
    // quarter 0 gives "10:00".
    QStringList out;
    // The text is filled in by the last arg() call, so a percent sign followed by a digit inside
    // it is not taken for a place marker.
    for (const Slot &s : Slots(dataDir))
        out << QStringLiteral("%1 %2:%3 %4")
                   .arg(s.date.toString(Qt::ISODate))
                   .arg(s.hour)
                   .arg(s.quarter * 15, 2, 10, QLatin1Char('0'))
                   .arg(s.text);
    return out;
}

QMap<QString, QByteArray> Files(const QString &dir)
{
    // Maps file name to content, so comparing two maps checks both that the same files exist and
    // that their bytes agree. Subdirectories are not entered.
    QMap<QString, QByteArray> files;
    const QStringList names = QDir(dir).entryList(QDir::Files);
    for (const QString &name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        files.insert(name, f.readAll());
    }
    return files;
}

} // namespace

// Qt Test runs the private slots as tests. A slot named with _data fills the table for the test of
// the same name, which then runs once per row and gets its columns through QFETCH by name and
// type.
class TestIcalExchange : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Numbers the fresh calendar directories, so that no import sees the data of an earlier one.
    // It does not advance when a caller passes its own directory; the input file of that number is
    // then simply overwritten.
    int m_runs = 0;

    // Imports ics into a fresh calendar and gives its directory.
    QString import(const QByteArray &ics, IcsImportResult *result,
                   IcsImportMode mode = IcsImportMode::Replace,
                   const IcsImportLimits &limits = IcsImportLimits(),
                   const QString &into = QString())
    {
        // The directory path ends in a slash, as file names are appended to it directly elsewhere
        // in these tests.
        const QString dir =
            into.isEmpty() ? m_tmp.path() + QStringLiteral("/cal%1/").arg(++m_runs) : into;
        QDir().mkpath(dir);
        const QString file = m_tmp.path() + QStringLiteral("/in%1.ics").arg(m_runs);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(ics);
        // Closing flushes the buffered bytes, so the importer, which opens the file by its path,
        // finds the whole text.
        f.close();
        *result = ImportIcs(dir, file, mode, QDate(2026, 1, 1), QDate(2026, 12, 31), Settings(),
                            OperationControl(), limits);
        return dir;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The calendar's own zone for every case here.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    }

    // What the file says lands on these slots, no more and no less.
    void expansion_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QStringList>("expected");
        // A Tuesday at 10:00, in winter time; the two rows that use it add their own rule. The
        // next instances are 9 and 16 March.
        const QByteArray weekly =
            "DTSTART;TZID=Europe/Berlin:20040302T100000\nDURATION:PT30M\nSUMMARY:Call\n";
        // Both events share the UID "w". The second names the instance of 9 March at 10:00 and
        // moves it to 15:00, so 10:00 on that day must stay empty while the other two weeks are
        // unchanged.
        QTest::newRow("an instance of its own replaces the one it names")
            << Calendar(Event("w", weekly + "RRULE:FREQ=WEEKLY;COUNT=3\n") +
                        Event("w",
                              "RECURRENCE-ID;TZID=Europe/Berlin:20040309T100000\n"
                              "DTSTART;TZID=Europe/Berlin:20040309T150000\nSUMMARY:Call moved\n"))
            << QStringList{"2004-03-02 10:00 Call", "2004-03-09 15:00 Call moved",
                           "2004-03-16 10:00 Call"};
        // 09:00 UTC is 10:00 in Berlin on 9 March, so the match has to be made on the instant and
        // not on the written digits. The replacement also lands on another day.
        QTest::newRow("the instance named in UTC")
            << Calendar(Event("w", weekly + "RRULE:FREQ=WEEKLY;COUNT=2\n") +
                        Event("w", "RECURRENCE-ID:20040309T090000Z\nDTSTART;TZID=Europe/"
                                   "Berlin:20040310T080000\n"
                                   "SUMMARY:Call moved\n"))
            << QStringList{"2004-03-02 10:00 Call", "2004-03-10 8:00 Call moved"};
        // The rule gives 1 to 4 March at 09:00 in New York. The UTC exception, 14:00, hits 2 March
        // and the Berlin one, 15:00, hits 3 March. The added date of 10 March at 09:15 becomes
        // 15:15 in Berlin.
        QTest::newRow("RDATE adds, EXDATE in UTC and in another zone removes")
            << Calendar(kNewYork +
                        Event("d", "DTSTART;TZID=America/New_York:20040301T090000\nSUMMARY:NY\n"
                                   "RRULE:FREQ=DAILY;COUNT=4\nEXDATE:20040302T140000Z\n"
                                   "EXDATE;TZID=Europe/Berlin:20040303T150000\n"
                                   "RDATE;TZID=America/New_York:20040310T091500\n"))
            << QStringList{"2004-03-01 15:00 NY", "2004-03-04 15:00 NY", "2004-03-10 15:15 NY"};
        // import() passes the year 2026 as its range, yet COUNT=4 ends the series, so all four
        // dates of 2004 are expected.
        QTest::newRow("a bounded series of the past is written whole")
            << Calendar(Event(
                   "p", "DTSTART:20040105T083000\nSUMMARY:Course\nRRULE:FREQ=WEEKLY;COUNT=4\n"))
            << QStringList{"2004-01-05 8:30 Course", "2004-01-12 8:30 Course",
                           "2004-01-19 8:30 Course", "2004-01-26 8:30 Course"};
        // Without COUNT or UNTIL the range decides: of the dates from 2004 onwards just the one in
        // 2026 is written, and even the event's own start is left out.
        QTest::newRow("an endless rule only over the range")
            << Calendar(Event("e", "DTSTART:20041231T090000\nSUMMARY:Yearly\nRRULE:FREQ=YEARLY\n"))
            << QStringList{"2026-12-31 9:00 Yearly"};
        QTest::newRow("a stream of two calendars")
            << Calendar(Event("a", "DTSTART:20040301T090000\nSUMMARY:First\n")) +
                   Calendar(Event("b", "DTSTART:20040302T090000Z\nSUMMARY:Second\n"))
            << QStringList{"2004-03-01 9:00 First", "2004-03-02 10:00 Second"};
        // Before standard time, Berlin counts as 53 minutes 28 seconds ahead of UTC. So 22:00 UTC
        // is 22:53 local, which goes into the 22:45 quarter with its exact time put before the
        // text.
        QTest::newRow("the year 1500 keeps its day, also in UTC")
            << Calendar(Event("o", "DTSTART;TZID=Europe/Berlin:15000315T100000\nSUMMARY:Wall\n") +
                        Event("u", "DTSTART:15000315T220000Z\nSUMMARY:Utc\n"))
            << QStringList{"1500-03-15 10:00 Wall", "1500-03-15 22:45 (22:53) Utc"};
        // 00:10 on 1 March belongs to hour 24 of the previous schedule day, and 2004 is a leap
        // year, so it is stored under 29 February. The quarter is rounded down and the exact
        // minute kept in the text.
        QTest::newRow("a time off the quarter and after midnight")
            << Calendar(Event("m", "DTSTART:20040301T001000\nSUMMARY:Late\n"))
            << QStringList{"2004-02-29 24:00 (00:10) Late"};
    }
    void expansion()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QStringList, expected);
        IcsImportResult r;
        const QString dir = import(ics, &r);
        QVERIFY2(r.succeeded, qPrintable(r.message));
        // These rows must import without a single complaint, so a note about something left out
        // fails the test even when the slots are right.
        QCOMPARE(r.notRepresented, QStringList());
        QCOMPARE(SlotTexts(dir), expected);
    }

    // A fault costs only what it touches, and is named by its line.
    void faults_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("empty texts are valid")
            << Calendar(Event(
                   "a",
                   "DTSTART:20040301T090000\nSUMMARY:Kept\nLOCATION:\nDESCRIPTION:\nX-EMPTY:\n"))
            << QStringList{"2004-03-01 9:00 Kept"} << QStringList();
        QTest::newRow("a damaged task and a damaged end")
            << Calendar("BEGIN:VTODO\nUID:t\nDUE:notadate\nSUMMARY:Plants\nEND:VTODO\n" +
                        Event("a", "DTSTART:20040301T090000\nDTEND:2004030\nSUMMARY:Kept\n"))
            << QStringList{"2004-03-01 9:00 Kept"}
            << QStringList{"line 4: a VTODO \"Plants\" was left out (only events are kept)",
                           "line 13: DTEND cannot be read and was left out"};
        QTest::newRow("a damaged start leaves out its event only")
            << Calendar(Event("a", "DTSTART:2004031\nSUMMARY:Broken\n") +
                        Event("b", "DTSTART:20040302T090000\nSUMMARY:Kept\n"))
            << QStringList{"2004-03-02 9:00 Kept"}
            << QStringList{
                   "line 7: \"Broken\": its DTSTART cannot be read; the event was left out"};
        QTest::newRow("an event without END")
            << Calendar(Event("b", "DTSTART:20040302T090000\nSUMMARY:Kept\n") +
                        "BEGIN:VEVENT\nUID:c\nDTSTART:20040303T090000\n")
            << QStringList{"2004-03-02 9:00 Kept"}
            << QStringList{"line 13: END:VCALENDAR where END:VEVENT of line 10 belongs; the VEVENT "
                           "of line 10 "
                           "was left out"};
        QTest::newRow("an unknown zone is taken as local")
            << Calendar(Event("z", "DTSTART;TZID=Mars/Olympus:20040302T090000\nSUMMARY:Far\n"))
            << QStringList{"2004-03-02 9:00 Far"}
            << QStringList{"line 4: the time zone \"Mars/Olympus\" is unknown; its times were "
                           "taken as local times"};
    }
    void faults()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, problems);
        IcsImportResult r;
        const QString dir = import(ics, &r);
        // Faults do not turn the import into a failure: it reports success and lists what it
        // dropped, in the order compared below.
        QVERIFY2(r.succeeded, qPrintable(r.message));
        QCOMPARE(r.notRepresented, problems);
        QCOMPARE(SlotTexts(dir), expected);
    }

    // Only a file with nothing usable is refused, and then nothing changes.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a calendar")
            << QByteArray("hello\r\n")
            << QStringLiteral(
                   "is not an iCalendar file: no line begins a calendar (BEGIN:VCALENDAR).");
        QTest::newRow("only a task")
            << Calendar("BEGIN:VTODO\nUID:t\nSUMMARY:Plants\nEND:VTODO\n")
            << QStringLiteral("holds no event that can be imported; nothing was imported.");
        // The input ends inside the event, and its DTSTART is unreadable too, so no usable event
        // remains.
        QTest::newRow("cut off")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:2004031\r\nSUMMARY:x\r\n")
            << QStringLiteral("holds no event that can be imported; nothing was imported.");
    }
    void refused()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QString, message);
        IcsImportResult r;
        const QString dir = import(ics, &r);
        QVERIFY(!r.succeeded);
        // Compares the end of the first message line, which leaves room for words before the
        // expected text and for further lines after it.
        QVERIFY2(r.message.section(QLatin1Char('\n'), 0, 0).endsWith(message),
                 qPrintable(r.message));
        // The calendar was empty before, so a single file in it would mean that the refused import
        // had written something.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
    }

    // Replace puts the file's texts in place; merge adds them; several items
    // of one place are joined in file order.
    void modes()
    {
        // The date without a time becomes a day note, the other two go to the schedule. 09:05
        // falls into the 09:00 quarter together with 09:00, and since it is off the quarter its
        // text gets "(09:05)" in front.
        const QByteArray ics =
            Calendar(Event("a", "DTSTART;VALUE=DATE:20040301\nSUMMARY:File note\n") +
                     Event("b", "DTSTART:20040301T090000\nSUMMARY:One\n") +
                     Event("c", "DTSTART:20040301T090500\nSUMMARY:Two\n"));
        for (const IcsImportMode mode : {IcsImportMode::Replace, IcsImportMode::Merge}) {
            const QString dir = m_tmp.path() + QStringLiteral("/modes%1/").arg(int(mode));
            QDir().mkpath(dir);
            NotesYear year;
            LoadNotesYear(dir, 2004, &year);
            year.setEntry(3, 1, QStringLiteral("Mine"));
            QVERIFY(SaveNotesYear(year));
            ScheduleMonth month;
            LoadScheduleMonth(dir, 3, 2004, &month);
            // All three fields are filled, so the checks below can tell whether the mode touches
            // the text alone or the whole slot.
            month.setSlot(
                1, 9, 0,
                {QStringLiteral("Old"), QStringLiteral("T"), QStringLiteral("Old message")});
            QVERIFY(SaveScheduleMonth(month));
            IcsImportResult r;
            import(ics, &r, mode, IcsImportLimits(), dir);
            QVERIFY2(r.succeeded, qPrintable(r.message));
            // Both objects still hold what was saved before the import, so they have to be loaded
            // again to see its effect.
            LoadNotesYear(dir, 2004, &year);
            LoadScheduleMonth(dir, 3, 2004, &month);
            if (mode == IcsImportMode::Replace) {
                QCOMPARE(year.entry(3, 1), QStringLiteral("File note"));
                // Replacing also clears the second and third field of the slot; the old "T" and
                // message do not survive next to the new text.
                QCOMPARE(month.slot(1, 9, 0),
                         (ScheduleSlot{QStringLiteral("One + (09:05) Two"), {}, {}}));
            } else {
                QCOMPARE(year.entry(3, 1),
                         JoinNotes({QStringLiteral("Mine"), QStringLiteral("File note")}));
                // Merging puts the old text first, joins with " + ", and leaves the slot's other
                // two fields as they were.
                QCOMPARE(month.slot(1, 9, 0),
                         (ScheduleSlot{QStringLiteral("Old + One + (09:05) Two"),
                                       QStringLiteral("T"), QStringLiteral("Old message")}));
            }
        }
    }

    // Every field the calendar holds comes back: export, import into an
    // empty calendar, identical files.
    void roundTrip()
    {
        const QString source = m_tmp.path() + QStringLiteral("/source/");
        QDir().mkpath(source);
        NotesYear year;
        LoadNotesYear(source, 2004, &year);
        // Texts that are easily damaged on the way: a leading byte order mark, trailing spaces, a
        // line break inside one note, and the semicolon and backslash that iCalendar text has to
        // escape.
        year.setEntry(
            3, 17,
            JoinNotes({QStringLiteral("\uFEFFLeading mark, trailing spaces  "),
                       MarkNote(1, QStringLiteral("Two lines;\r\nsecond, with \\ backslash"))}));
        year.setEntry(3, NotesYear::MonthNote, MarkNote(3, QStringLiteral("March goal")));
        QVERIFY(SaveNotesYear(year));
        // Loads the month before each change, so several slots of the same month add up in one
        // file instead of the last one replacing the others.
        const auto slotAt = [&](const QDate &d, int hour, int quarter, const ScheduleSlot &slot) {
            ScheduleMonth month;
            LoadScheduleMonth(source, d.month(), d.year(), &month);
            month.setSlot(d.day(), hour, quarter, slot);
            QVERIFY(SaveScheduleMonth(month));
        };
        // On this day Berlin clocks jump from 2:00 to 3:00, so 2:30 does not exist as a wall time
        // but is still a valid slot.
        slotAt({2004, 3, 28}, 2, 2, {QStringLiteral("In the gap"), {}, {}});
        // Here 2:30 happens twice as clocks go back. Both cases must return to the same slot, so
        // neither may be shifted by a conversion.
        slotAt({2004, 10, 31}, 2, 2, {QStringLiteral("In the overlap"), {}, {}});
        slotAt({1500, 3, 15}, 10, 0, {QStringLiteral("Old times"), {}, {}});
        // This quarter ends at midnight of the year 10000, which the four-digit years of iCalendar
        // cannot express.
        slotAt({9999, 12, 31}, 23, 3, {QStringLiteral("Last quarter"), QStringLiteral("T"), {}});
        // From here on the slots vary which fields are filled: the second alone, the second with a
        // path and a message of two lines, the message alone, and "F" in place of "T".
        slotAt({2004, 3, 16}, 9, 1, {{}, QStringLiteral("T"), {}});
        slotAt({2004, 3, 16}, 10, 1,
               {{}, QStringLiteral("T/home/u/ring.wav"), QStringLiteral("Call back\r\nnow")});
        slotAt({2004, 3, 16}, 11, 1, {{}, {}, QStringLiteral("Message only")});
        slotAt({2004, 3, 16}, 12, 1, {QStringLiteral("Off"), QStringLiteral("F"), {}});
        // Text and message are equal here, and both must come back as separate fields. Hour 24,
        // quarter 3 is 00:45 on 17 March, so the date has to be moved back again on import.
        slotAt({2004, 3, 16}, 24, 3,
               {QStringLiteral("Same text"), QStringLiteral("T"), QStringLiteral("Same text")});
        const QString file = m_tmp.path() + QStringLiteral("/round.ics");
        const IcsExportResult e = ExportIcs(source, QDate(1000, 1, 1), QDate(9999, 12, 31), file,
                                            Settings(), OperationControl());
        QVERIFY(e.succeeded);
        // Two notes joined on 17 March, one month note and nine slots make 12 events, so joined
        // notes are exported one by one.
        QCOMPARE(e.events, 12);
        const QString copy = m_tmp.path() + QStringLiteral("/copy/");
        QDir().mkpath(copy);
        // The range of 2026 does not keep out the events of other years, since it restricts
        // endless rules and none is in this file.
        const IcsImportResult r = ImportIcs(copy, file, IcsImportMode::Replace, QDate(2026, 1, 1),
                                            QDate(2026, 12, 31), Settings(), OperationControl());
        QVERIFY2(r.succeeded, qPrintable(r.message));
        QCOMPARE(r.notRepresented, QStringList());
        QCOMPARE(Files(copy), Files(source));
        // Every line of the file is at most 75 octets.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Splitting at LF leaves the CR on the line, hence 76 for a limit of 75.
        for (const QByteArray &line : lines)
            QVERIFY2(line.size() <= 76, line.constData());
    }

    // The bounds hold whatever the file asks for, and say what they left out.
    void bounds()
    {
        IcsImportLimits limits;
        limits.occurrences = 100;
        limits.ruleSteps = 1000;
        QByteArray events;
        // Twenty rules firing once a second from 09:00 to midnight make 54,000 instants each, over
        // a million together, far beyond both limits set above.
        for (int i = 0; i < 20; ++i)
            events += Event("s" + QByteArray::number(i), "DTSTART:20040301T090000\nSUMMARY:Tick " +
                                                             QByteArray::number(i) +
                                                             "\nRRULE:FREQ=SECONDLY\n");
        IcsImportResult r;
        QElapsedTimer timer;
        timer.start();
        // The range is the rule's own day: endless rules are walked there.
        const QString dir = m_tmp.path() + QStringLiteral("/bounds/");
        QDir().mkpath(dir);
        const QString file = m_tmp.path() + QStringLiteral("/bounds.ics");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Calendar(events));
        f.close();
        r = ImportIcs(dir, file, IcsImportMode::Merge, QDate(2004, 3, 1), QDate(2004, 3, 1),
                      Settings(), OperationControl(), limits);
        QVERIFY2(r.succeeded, qPrintable(r.message));
        // The bound is in milliseconds and generous: it catches an import that walks the rules in
        // full, not a slow machine.
        QVERIFY(timer.elapsed() < 5000);
        // The limit holds for the whole import and not per event. The count is of items written,
        // not of distinct quarters, as one day has fewer than 100 quarters.
        QCOMPARE(r.scheduleSlots, 100);
        // Twenty events are cut short, but they share one message that names the first event
        // affected.
        QCOMPARE(r.notRepresented.size(), 1);
        QVERIFY2(r.notRepresented.first().startsWith(
                     QStringLiteral("line 4: \"Tick 0\": the import writes at most 100 items; this "
                                    "event from 2004-03-01 on")),
                 qPrintable(r.notRepresented.first()));

        // Starts again from the defaults, so that the file size is the one limit that can stop
        // this import.
        limits = IcsImportLimits();
        limits.fileBytes = 100;
        const IcsImportResult big =
            ImportIcs(dir, file, IcsImportMode::Merge, QDate(2004, 3, 1), QDate(2004, 3, 1),
                      Settings(), OperationControl(), limits);
        QVERIFY(!big.succeeded);
        // The limit of 100 bytes is shown in whole MiB, which gives 0.
        QVERIFY2(big.message.contains(QStringLiteral("is larger than 0 MiB")),
                 qPrintable(big.message));

        limits = IcsImportLimits();
        // Each summary has 10 characters, so three use up exactly 30 and are kept, and the fourth,
        // on 4 March, goes over. Reaching the limit is allowed.
        limits.textChars = 30;
        const QString small =
            import(Calendar(Event("a", "DTSTART:20040301T090000\nSUMMARY:0123456789\n") +
                            Event("b", "DTSTART:20040302T090000\nSUMMARY:0123456789\n") +
                            Event("c", "DTSTART:20040303T090000\nSUMMARY:0123456789\n") +
                            Event("d", "DTSTART:20040304T090000\nSUMMARY:0123456789\n")),
                   &r, IcsImportMode::Replace, limits);
        QCOMPARE(Slots(small).size(), 3);
        QVERIFY2(r.notRepresented.last().contains(QStringLiteral("the items from 2004-03-04 on")),
                 qPrintable(r.notRepresented.join('\n')));
    }

    // A data file that is a link is not written through: the store refuses it.
    void linkedDataFile()
    {
        const QString dir = m_tmp.path() + QStringLiteral("/linked/");
        QDir().mkpath(dir);
        const QString outside = m_tmp.path() + QStringLiteral("/outside.dat");
        QFile o(outside);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write("keep");
        o.close();
        // The link carries the name of the March 2004 data file, the one the event below has to be
        // stored in, and points to a file outside the calendar directory.
        QVERIFY(QFile::link(outside, dir + ScheduleMonthFileName(3, 2004)));
        IcsImportResult r;
        import(Calendar(Event("a", "DTSTART:20040301T090000\nSUMMARY:x\n")), &r,
               IcsImportMode::Replace, IcsImportLimits(), dir);
        QVERIFY(!r.succeeded);
        // The message has to name the data file concerned, so the user can find what stopped the
        // import.
        QVERIFY2(r.message.contains(ScheduleMonthFileName(3, 2004)), qPrintable(r.message));
        // Reads the target through its own path. Unchanged content shows that nothing was written
        // through the link.
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), QByteArray("keep"));
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc file
// included after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestIcalExchange)
#include "tst_icalexchange.moc"
