/*
 * Tests the text search over stored notes and schedules in two ways. A fixture directory, written
 * once, is searched with many sets of options, and the results are compared as the lines a user
 * would read or as the fields behind them. A second directory is filled with random texts, and
 * there the search must return the same list as a plain reference search that loads each file and
 * tests each entry. Further tests cover the status texts, the empty phrase and a stop halfway.
 */
#include "searchfixture.h"
#include "testenv.h"

#include "core/operations/search.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

Q_DECLARE_METATYPE(SearchOptions)

namespace {

QStringList Lines(const SearchOutcome &outcome)
{
    QStringList lines;
    for (const SearchResult &r : outcome.results)
        lines << SearchResultLine(r);
    return lines;
}

SearchOptions Options(const QString &phrase, SearchScope scope = SearchScope::All,
                      bool matchCase = false)
{
    SearchOptions o;
    o.phrase = phrase;
    o.scope = scope;
    o.matchCase = matchCase;
    return o;
}

// Takes the options by value and returns the changed copy, so a restriction can be wrapped around
// Options() in one expression.
SearchOptions Month(SearchOptions o, int year, int month)
{
    o.currentMonthOnly = true;
    o.year = year;
    o.month = month;
    return o;
}

SearchOptions Label(SearchOptions o, int label)
{
    o.labelFilter = true;
    o.label = label;
    return o;
}

// The search as the store's loaders see the data: every note and every
// quarter-hour slot loaded and tested. The reference the byte-level search must agree with.
QList<SearchResult> ReferenceSearch(const QString &dir, const SearchOptions &o,
                                    const QList<int> &years)
{
    const Qt::CaseSensitivity cs = o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<SearchResult> out;
    for (int year : years) {
        NotesYear notes;
        LoadNotesYear(dir, year, &notes);
        for (int m = 1; m <= 12; ++m) {
            // Day 32 is the place of the month note, so it is tested after the last real day and
            // its result follows the days of its month.
            for (int d = 1; d <= 32; ++d) {
                const QStringList list = SplitNotes(notes.entry(m, d));
                for (qsizetype i = 0; i < list.size(); ++i) {
                    // An entry gives one result at most: the first note that matches is recorded,
                    // counted from 1, and the rest of the entry is skipped.
                    if (list[i].contains(o.phrase, cs)) {
                        out.append({SearchResult::Kind::Notes, year, m, d, 0, int(i) + 1});
                        break;
                    }
                }
            }
        }
    }
    // Schedules need their own loop over the years, since the expected order has the notes of all
    // years before the first schedule.
    for (int year : years) {
        for (int m = 1; m <= 12; ++m) {
            ScheduleMonth month;
            LoadScheduleMonth(dir, m, year, &month);
            for (int d = 1; d <= 31; ++d) {
                // Hours run from 1 to 24, where 24 is midnight and closes the day, and q counts
                // quarters: hour 23 with q 3 is 11:45 PM.
                for (int h = 1; h <= 24; ++h) {
                    for (int q = 0; q < 4; ++q) {
                        // Part 1 is the slot's text. The other parts are left out here because the
                        // search does not look at alarm paths and messages.
                        if (month.field(d, h, q, 1).contains(o.phrase, cs))
                            out.append({SearchResult::Kind::Schedule, year, m, d, h, 0, q});
                    }
                }
            }
        }
    }
    return out;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

private Q_SLOTS:
    // Written once and shared, so no test may change these files; a test that needs other data
    // makes a directory of its own.
    void initTestCase() { QVERIFY(test::WriteSearchFixture(dir())); }

    void resultLines_data()
    {
        QTest::addColumn<SearchOptions>("options");
        QTest::addColumn<QStringList>("lines");

        // Years ascending: 1998, 1999, 2003, 2004; then the schedules.
        QTest::newRow("all dates, case ignored") << Options("dentist")
                                                 << QStringList{"Notes, 2/1/1998",
                                                                "Notes, 6/1/1999",
                                                                "Notes, 12/31/2003",
                                                                "Notes, 3/15/2004",
                                                                "Month Notes, March 2004",
                                                                "Notes, 7/4/2004",
                                                                "Notes, 7/5/2004",
                                                                "Schedule, 1/2/1998 at 5 AM",
                                                                "Schedule, 3/15/2004 at 12 PM",
                                                                "Schedule, 3/16/2004 at 12 AM",
                                                                "Schedule, 3/17/2004 at 1 PM",
                                                                "Schedule, 3/18/2004 at 1 AM",
                                                                "Schedule, 1/1/2010 at 8 AM"};
        QTest::newRow("match case") << Options("Dentist", SearchScope::All, true)
                                    << QStringList{"Notes, 12/31/2003", "Notes, 3/15/2004",
                                                   "Notes, 7/5/2004", "Schedule, 1/1/2010 at 8 AM"};
        QTest::newRow("capitals found without case")
            << Options("DENTIST", SearchScope::Schedule)
            << QStringList{"Schedule, 1/2/1998 at 5 AM",   "Schedule, 3/15/2004 at 12 PM",
                           "Schedule, 3/16/2004 at 12 AM", "Schedule, 3/17/2004 at 1 PM",
                           "Schedule, 3/18/2004 at 1 AM",  "Schedule, 1/1/2010 at 8 AM"};
        QTest::newRow("current month, notes")
            << Month(Options("dentist", SearchScope::Notes), 2004, 3)
            << QStringList{"Notes, 3/15/2004", "Month Notes, March 2004"};
        QTest::newRow("current month, all") << Month(Options("dentist"), 2004, 3)
                                            << QStringList{"Notes, 3/15/2004",
                                                           "Month Notes, March 2004",
                                                           "Schedule, 3/15/2004 at 12 PM",
                                                           "Schedule, 3/16/2004 at 12 AM",
                                                           "Schedule, 3/17/2004 at 1 PM",
                                                           "Schedule, 3/18/2004 at 1 AM"};
        QTest::newRow("label 1: only the marked note")
            << Label(Options("dentist", SearchScope::Notes), 1) << QStringList{"Notes, 3/15/2004"};
        // The label filter applies to notes only: with scope All a single month note is left, but
        // all six schedule lines stay.
        QTest::newRow("label 2: the month note")
            << Label(Options("dentist"), 2)
            << QStringList{"Month Notes, March 2004",      "Schedule, 1/2/1998 at 5 AM",
                           "Schedule, 3/15/2004 at 12 PM", "Schedule, 3/16/2004 at 12 AM",
                           "Schedule, 3/17/2004 at 1 PM",  "Schedule, 3/18/2004 at 1 AM",
                           "Schedule, 1/1/2010 at 8 AM"};
        QTest::newRow("the status marker is searched")
            << Options("<C1>", SearchScope::Notes)
            << QStringList{"Notes, 3/15/2004", "Notes, 7/5/2004"};
        // In Windows-1252 É is the byte C9 and é is E9, while UTF-8 uses two bytes for each.
        // Matching them without case takes folding beyond ASCII and knowledge of the file's
        // encoding.
        QTest::newRow("a Windows-1252 file, case ignored beyond ASCII")
            << Options("CAFÉ") << QStringList{"Notes, 6/1/1999"};
        QTest::newRow("a Windows-1252 file, match case")
            << Options("Café", SearchScope::All, true) << QStringList{"Notes, 6/1/1999"};
        QTest::newRow("across a stored line break")
            << Options("line\r\nsecond") << QStringList{"Notes, 7/4/2004"};
        QTest::newRow("a half-hour slot is searched")
            << Options("half past") << QStringList{"Schedule, 3/18/2004 at 10:30 AM"};
        // The 12:15 AM slot comes last under the same date because midnight is hour 24, so the
        // hours 14, 23, 24 are in ascending order.
        QTest::newRow("quarters late in the day and after midnight")
            << Options("late call")
            << QStringList{"Schedule, 3/19/2004 at 2:30 PM", "Schedule, 3/19/2004 at 11:45 PM",
                           "Schedule, 3/19/2004 at 12:15 AM"};
        QTest::newRow("alarm paths and messages are not searched") << Options("dentist.wav") << QStringList{};
        QTest::newRow("message") << Options("message") << QStringList{};
        QTest::newRow("nothing") << Options("orthodontics") << QStringList{};
    }

    void resultLines()
    {
        QFETCH(SearchOptions, options);
        QFETCH(QStringList, lines);
        const SearchOutcome outcome = RunSearch(dir(), options, OperationControl());
        QCOMPARE(outcome.outcome, SearchOutcome::Outcome::Done);
        QCOMPARE(Lines(outcome), lines);
        // A file that could not be read might shorten the list for a reason other than the
        // options, so none may be reported.
        QVERIFY(outcome.unreadable.isEmpty());
    }

    void noteAndHourOpened()
    {
        const SearchOutcome outcome =
            RunSearch(dir(), Month(Options("dentist"), 2004, 3), OperationControl());
        // value() gives a default result when the list is too short, so a missing match fails the
        // comparison instead of reading past the end. The fields are kind, year, month, day, hour,
        // note and quarter; the 2 is the second note of March 15.
        QCOMPARE(outcome.results.value(0),
                 (SearchResult{SearchResult::Kind::Notes, 2004, 3, 15, 0, 2}));
        QCOMPARE(outcome.results.value(1),
                 (SearchResult{SearchResult::Kind::Notes, 2004, 3, 32, 0, 1}));
        QCOMPARE(outcome.results.value(3),
                 (SearchResult{SearchResult::Kind::Schedule, 2004, 3, 16, 24, 0}));
        const SearchOutcome late = RunSearch(dir(), Options("late call"), OperationControl());
        QCOMPARE(late.results.value(1), (SearchResult{SearchResult::Kind::Schedule, 2004, 3, 19, 23, 0, 3}));
        // With case, the lower-case third note is the first match.
        const SearchOutcome cased =
            RunSearch(dir(), Month(Options("dentist", SearchScope::Notes, true), 2004, 3),
                      OperationControl());
        QCOMPARE(cased.results.value(0).note, 3);
    }

    void statusTextsAndNothingToFind()
    {
        QStringList texts;
        const OperationControl control([&](const OperationProgress &p) { texts << p.status; });
        RunSearch(dir(), Options("dentist", SearchScope::Notes), control);
        QCOMPARE(texts.value(0), QStringLiteral(" Searching...."));
        QCOMPARE(texts.value(1), QStringLiteral(" Searching %1TL1998.DAT...").arg(dir()));
        // One opening text, then one for each notes file; with scope Notes no schedule file is
        // announced.
        QCOMPARE(texts.size(), 1 + 4); // 1998, 1999, 2003, 2004
        QCOMPARE(SearchCompletedText(3), QStringLiteral(" Search Completed, 3 matches found."));

        texts.clear();
        const SearchOutcome empty = RunSearch(dir(), Options(QString()), control);
        // An empty phrase is turned away before the first report, so not even the opening text
        // appears. A directory without files, below, is a completed search with no results.
        QCOMPARE(empty.outcome, SearchOutcome::Outcome::NothingToDo);
        QVERIFY(texts.isEmpty());

        QTemporaryDir none;
        const SearchOutcome nothing =
            RunSearch(none.path() + QLatin1Char('/'), Options("dentist"), OperationControl());
        QCOMPARE(nothing.outcome, SearchOutcome::Outcome::Done);
        QVERIFY(nothing.results.isEmpty());
    }

    void cancelStopsBetweenFiles()
    {
        // Copies share the stop mark: the reporter stops the search when the
        // second file is announced.
        int reports = 0;
        // The lambda refers to the control being built, which works because it runs only once the
        // search reports. Report 1 is the opening text, 2 the file of 1998 and 3 the next file, so
        // only the results of 1998 are kept.
        OperationControl stopping([&](const OperationProgress &) {
            if (++reports == 3)
                stopping.cancel();
        });
        const SearchOutcome outcome = RunSearch(dir(), Options("dentist"), stopping);
        QCOMPARE(outcome.outcome, SearchOutcome::Outcome::Stopped);
        QCOMPARE(Lines(outcome), QStringList{"Notes, 2/1/1998"});
    }

    // The byte-level search must find exactly what loading every file finds,
    // whatever the texts hold: line breaks, the middle dot, note separators,
    // characters that fold to ASCII letters, Windows-1252 and UTF-8 files.
    void agreesWithTheStoreLoaders()
    {
        QTemporaryDir tmp;
        const QString d = tmp.path() + QLatin1Char('/');
        // A fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator rng(20261217);
        // U+212A, the Kelvin sign, folds to k and U+017F, the long s, folds to s, though neither
        // is stored as an ASCII byte. Windows-1252 has no code for them or for the emoji, while é,
        // the middle dot and the euro sign exist in both encodings with different bytes.
        const QStringList pieces = {"ab",     "AB",     "k",          "\u212A", "s",
                                    "\u017F", "\u00B7", "\r\n",       "\r",     "\u00E9",
                                    "\u00C9", "\u00A6", "\u00B6",     "x",      " ",
                                    "<C1>",   "\u20AC", "\U0001F600", "SS",     "\u00DF"};
        auto randomText = [&] {
            QString t;
            // Gives 0 to 5 pieces, so empty texts occur too.
            const int n = int(rng.bounded(6));
            for (int i = 0; i < n; ++i)
                t += pieces.at(rng.bounded(int(pieces.size())));
            return t;
        };
        const QList<int> years = {2001, 2002};
        for (int year : years) {
            NotesYear notes;
            // No file exists yet; the load gives the object its directory and year, which
            // SaveNotesYear() is not told separately.
            LoadNotesYear(d, year, &notes);
            for (int i = 0; i < 150; ++i) {
                QStringList list;
                // Counts down to 0 inclusive, which makes 1 to 4 notes.
                for (int k = int(rng.bounded(4)); k >= 0; --k)
                    list << randomText();
                // Places may repeat, and the later text then replaces the earlier one. Day 32 puts
                // some texts into month notes.
                notes.setEntry(1 + int(rng.bounded(12)), 1 + int(rng.bounded(32)), JoinNotes(list));
            }
            QVERIFY(SaveNotesYear(notes));
            for (int m = 1; m <= 3; ++m) {
                ScheduleMonth month;
                LoadScheduleMonth(d, m, year, &month);
                // The quarter is 0 or 2, so only full and half hours are filled. The part is 1 or
                // 2, and a text that lands in part 2 must not be reported by the search.
                for (int i = 0; i < 200; ++i)
                    month.setField(1 + int(rng.bounded(31)), 1 + int(rng.bounded(24)),
                                   int(rng.bounded(2)) * 2, 1 + int(rng.bounded(2)), randomText());
                QVERIFY(SaveScheduleMonth(month));
            }
        }
        // Phrases such as abab, or b and k around a line break, arise only where pieces join, so
        // matches across those joints are tested too.
        const QStringList phrases = {"ab",     "Ab",     "k",          "K",      "s",   "ss",
                                     "\u00E9", "\u00C9", "x ",         "\u00B7", "\r",  "b\r\nk",
                                     "<c1>",   "\u20AC", "\U0001F600", "\u00DF", "abab"};
        for (const QString &phrase : phrases) {
            for (bool matchCase : {false, true}) {
                const SearchOptions o = Options(phrase, SearchScope::All, matchCase);
                const SearchOutcome outcome = RunSearch(d, o, OperationControl());
                const QList<SearchResult> expected = ReferenceSearch(d, o, years);
                // The whole lists are compared, order included. The message gives only the two
                // counts, which can be equal even when the lists differ.
                if (outcome.results != expected)
                    QFAIL(
                        qPrintable(QStringLiteral("phrase \"%1\" case %2: %3 results, expected %4")
                                       .arg(phrase)
                                       .arg(matchCase)
                                       .arg(outcome.results.size())
                                       .arg(expected.size())));
            }
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the .moc generated from it has to be
// included after the definition.
TELLARO_CORE_TEST_MAIN(TestSearch)
#include "tst_search.moc"
