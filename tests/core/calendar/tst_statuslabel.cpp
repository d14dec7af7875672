// The status label table, the note split shared with the editor, and
// ChangeStat on entries and on the store.
#include "core/settings/sessionstate.h"
#include "core/calendar/statuslabel.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {

// Test data write the separator as "|".
QString e(QString text)
{
    // Expected texts go through this as well as input, so both sides of a comparison hold the real
    // separator. A test text therefore cannot contain a literal bar.
    return text.replace(QLatin1Char('|'), NoteSeparator());
}

} // namespace

class TestStatusLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitNoteEntry_data();
    void splitNoteEntry();
    void changeStat_data();
    void changeStat();
    void changeStatOnTheStore();
    void labelTableFromTheSettings();
};

// An empty part after the last separator is dropped, while empty parts at the start or in the
// middle count as notes. An empty entry still gives one empty note, so the list has at least one
// element in these rows.
void TestStatusLabel::splitNoteEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("one") << "a" << QStringList{"a"};
    QTest::newRow("two") << "a|b" << QStringList{"a", "b"};
    QTest::newRow("ends with the separator") << "a|" << QStringList{"a"};
    QTest::newRow("begins with the separator") << "|b" << QStringList{"", "b"};
    QTest::newRow("empty in the middle") << "a||c" << QStringList{"a", "", "c"};
    // Two separators enclose three empty parts, and dropping the last leaves two.
    QTest::newRow("only separators") << "||" << QStringList{"", ""};
    // The broken bar (0xA6) looks much like the bar but is not replaced by e(), so it reaches the
    // split as ordinary text.
    QTest::newRow("broken separator is text")
        << QString("a") + QChar(0xA6) + "b" << QStringList{QString("a") + QChar(0xA6) + "b"};
}

void TestStatusLabel::splitNoteEntry()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, notes);
    QCOMPARE(SplitNoteEntry(e(entry)), notes);
}

// Labels are 0 to 4, with -1 for None. Notes count from 1, and note 0 means the start of the entry
// as a whole. A label is stored as a four-character marker such as <C1> in front of the note's
// text.
void TestStatusLabel::changeStat_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("note");
    QTest::addColumn<QString>("expected");

    QTest::newRow("second of three hovered") << "a|b|c" << 1 << 2 << "a|<C1>b|c";
    QTest::newRow("over the day number: first note") << "a|b|c" << 1 << 0 << "<C1>a|b|c";
    // The marker goes by its length, not by a search for the last ">": the one inside "b>x"
    // belongs to the text and stays.
    QTest::newRow("None removes four characters") << "a|<C2>b>x|c" << -1 << 2 << "a|b>x|c";
    QTest::newRow("None on the whole entry") << "<C3>a|<C2>b" << -1 << 0 << "a|<C2>b";
    QTest::newRow("re-marking replaces the marker") << "<C0>a|b" << 4 << 1 << "<C4>a|b";
    QTest::newRow("whole entry re-marked") << "<C0>a|b" << 2 << 0 << "<C2>a|b";
    // The digit 9 names no label in the table, yet the marker is still recognised and replaced
    // instead of gaining a second one in front.
    QTest::newRow("marker with an odd digit") << "<C9>a" << 1 << 1 << "<C1>a";
    // Marking a numbered note drops the empty part at the end, as the split does. The next row
    // uses note 0, where the rest of the entry stays as it was, final separator included.
    QTest::newRow("empty note after the last separator dropped") << "a|b|" << 0 << 1 << "<C0>a|b";
    QTest::newRow("kept when the first note is marked as a whole")
        << "a|b|" << 0 << 0 << "<C0>a|b|";
    QTest::newRow("empty note in the middle") << "a||c" << 3 << 2 << "a|<C3>|c";
    // "a|b|" holds two notes, so note 3 does not exist and the entry comes back unchanged, with
    // its last separator.
    QTest::newRow("note past the last") << "a|b|" << 1 << 3 << "a|b|";
    QTest::newRow("label outside the table") << "a" << 5 << 1 << "a";
    QTest::newRow("unmarked None changes nothing") << "a|b" << -1 << 2 << "a|b";
}

void TestStatusLabel::changeStat()
{
    QFETCH(QString, entry);
    QFETCH(int, label);
    QFETCH(int, note);
    QFETCH(QString, expected);
    QCOMPARE(ChangeStat(e(entry), label, note), e(expected));
}

void TestStatusLabel::changeStatOnTheStore()
{
    QTemporaryDir dir;
    CalendarStore store;
    store.setDataDir(dir.path() + "/");

    // No year loaded: refused.
    QVERIFY(!ChangeStat(store, 2004, 3, 15, 15, 2, 1));

    QVERIFY(store.SwitchNotesYear(2004));
    store.setNoteEntry(3, 15, e("a|b|c"));
    store.setNoteEntry(3, 32, e("month"));
    // Created after the two entries are set up, so that the count below covers the label changes
    // alone.
    QSignalSpy changed(&store, &CalendarStore::changed);

    // The hovered note when the hovered day is the selected day ...
    QVERIFY(ChangeStat(store, 2004, 3, 15, 15, 2, 1));
    QCOMPARE(store.notesYear().entry(3, 15), e("a|<C1>b|c"));
    QCOMPARE(changed.count(), 1);
    // ... else the first note.
    QVERIFY(ChangeStat(store, 2004, 3, 15, 16, 3, 2));
    QCOMPARE(store.notesYear().entry(3, 15), e("<C2>a|<C1>b|c"));
    QVERIFY(ChangeStat(store, 2004, 3, 15, 15, 0, -1));
    QCOMPARE(store.notesYear().entry(3, 15), e("a|<C1>b|c"));
    // The month note.
    QVERIFY(ChangeStat(store, 2004, 3, 32, 32, 1, 4));
    QCOMPARE(store.notesYear().entry(3, 32), e("<C4>month"));
    QCOMPARE(changed.count(), 4);
    // Nothing to change: no change announced.
    QVERIFY(ChangeStat(store, 2004, 3, 32, 32, 1, 4));
    QCOMPARE(changed.count(), 4);

    // Another year than the loaded one is never written.
    QVERIFY(!ChangeStat(store, 2005, 3, 15, 15, 1, 0));
    QVERIFY(!ChangeStat(store, 2004, 13, 1, 1, 1, 0));
    QCOMPARE(store.notesYear().entry(3, 15), e("a|<C1>b|c"));
    QCOMPARE(changed.count(), 4);
}

void TestStatusLabel::labelTableFromTheSettings()
{
    Settings s;
    const StatusLabelTable defaults = StatusLabels(s);
    QCOMPARE(defaults[1].name, QString("Important"));
    QCOMPARE(defaults[1].foreColour, 16711680);
    QCOMPARE(defaults[2].size, 16);
    // The five label names come in table order, followed by None, which has no entry in the table.
    QCOMPARE(StatusChooserItems(s),
             (QStringList{"Standard", "Important", "Priority", "Unimportant", "Grayed", "None"}));

    StatusLabel l = defaults[3];
    l.name = "Later";
    l.fontName = "Liberation Serif";
    // The two colours differ, so a mix-up of text and background would show in the comparison of
    // the whole label below.
    l.foreColour = 0x123456;
    l.backColour = 0x654321;
    l.size = 22;
    l.bold = l.italic = l.underline = true;
    SetStatusLabel(s, 3, l);
    QCOMPARE(s.statusLabels[3].name, QString("Later"));
    QCOMPARE(s.statusLabels[3].size, qint16(22));
    QVERIFY(s.statusLabels[3].underline);
    QCOMPARE(StatusLabelOf(s, 3), l);
    // The others are untouched; indexes outside 0..4 do nothing.
    SetStatusLabel(s, 5, l);
    SetStatusLabel(s, -1, l);
    StatusLabelTable now = StatusLabels(s);
    // Putting the default back at index 3 lets one comparison of the whole table show that the
    // other four labels did not change.
    now[3] = defaults[3];
    QCOMPARE(now, defaults);
    // Reading outside the table gives a default-constructed label.
    QCOMPARE(StatusLabelOf(s, 7), StatusLabel{});

    SetStatusLabels(s, defaults);
    QCOMPARE(StatusLabels(s), defaults);
}

TELLARO_CORE_TEST_MAIN(TestStatusLabel)
#include "tst_statuslabel.moc"
