#pragma once

#include <QString>
#include <QStringList>

namespace tellaro {

// The kinds of data the duplicate and the range delete work on,
// numbered as the check boxes chkWhat(0..3) of their window and as the digits
// the settings DW and DelSel keep: 0 notes, 1 schedules (field 1 of the
// slots), 2 alarms (fields 2 and 3), 3 audio.
struct KindChoice
{
    bool notes = false;
    bool schedules = false;
    bool alarms = false;
    bool audio = false;

    static constexpr int Count = 4;

    // The kinds whose digits the text holds ("013": notes, schedules, audio);
    // other characters are ignored.
    static KindChoice fromDigits(const QString &digits);
    // The digits of the chosen kinds, in order ("013").
    QString digits() const;

    bool has(int kind) const;
    void set(int kind, bool on);
    bool any() const { return notes || schedules || alarms || audio; }
    static KindChoice all() { return {true, true, true, true}; }

    // The English names "notes", "schedules", "alarms", "audio" of the chosen
    // kinds, in order (tellaro-cli's --what and its JSON).
    QStringList names() const;
    // Reads a comma-separated list of those names (any order, each at most
    // once); false for an empty list or an unknown name.
    static bool fromNames(const QString &list, KindChoice *out);

    // The chosen kinds as the range delete's question lists them: separated
    // by ", ", audio joined with " and " when other kinds precede it ("notes,
    // alarms and audio").
    QString sentenceList() const;
};

} // namespace tellaro
