/*
 * Holds the expected outcome of pasting one day onto another as plain data, without any paste
 * logic. Each row pairs the target's state and the copied state with a mode and the result wanted
 * for notes, slot and audio. The rows are grouped by subject: notes, slot text and message,
 * alarms, then audio.
 */
#pragma once

#include "core/store/schedulemonth.h"

#include <QList>
#include <QString>

namespace tellaro::test {

// The paste rules as a table, run through the core routine and through
// tellaro-cli paste alike. One source day and one target day of the same
// month; the slot is hour 9, quarter 2; audio "S" stands for the source's
// wave bytes, "T" for the target's, "" for no file.
struct PasteCase
{
    // Rows fill these fields by position. Neighbours such as targetNotes and copiedNotes share a
    // type, so swapping them would still compile but turn the meaning of every row around.
    const char *name;
    // True joins the copy into the target; false lets the copy take the target's place, even where
    // the copied notes or slot fields are empty.
    bool merge;
    // One string holds all notes of the day, joined by the separator; a note may begin with a
    // marker such as <C2>.
    QString targetNotes;
    QString copiedNotes;
    // The three strings are text, alarm and message. An alarm is empty, "F" for off, "T", or "T"
    // followed directly by a wave path, as in "T/snd/bell.wav".
    ScheduleSlot targetSlot;
    // In a merge, an alarm beginning with "T" on the target wins, even over a copied wave path; an
    // empty or "F" alarm takes the copied one.
    ScheduleSlot copiedSlot;
    QString targetAudio;
    // A merge copies the audio only when the target has none. A replace overwrites it only when
    // there is a source: "T" with "" stays "T", unlike notes, which an empty copy empties.
    QString sourceAudio;
    // Target notes come first, then the copied ones not yet there. Marker and outer spaces do not
    // make a note different: "Pay rent", "b" merged with "b", "<C1>Pay rent ", "new" adds only
    // "new".
    QString wantNotes;
    // Text and message are each joined with " + ", unless the copied part is already there. Whole
    // parts are compared: "lunch + call" merged with "call" stays as it is, while "call" merged
    // with "call back" becomes "call + call back".
    ScheduleSlot wantSlot;
    QString wantAudio;
};

inline QList<PasteCase> PasteCases()
{
    // Written as UTF-8 bytes, so fromUtf8 is needed to make three characters of the six bytes.
    const QString sep = QString::fromUtf8("\xC2\xA6\xC2\xB6\xC2\xA6");
    // An empty pair of braces in a slot position stands for a default slot, so a row spells out
    // only the slots its rule needs.
    return {
        // notes: each copied note becomes a note of its own, with its own marker
        {"merge both unmarked", true, "day", "copy", {}, {}, "", "", "day" + sep + "copy", {}, ""},
        {"merge keeps each note's marker", true, "<C2>day", "<C1>copy", {}, {}, "", "",
         "<C2>day" + sep + "<C1>copy", {}, ""},
        {"merge into empty notes takes the copy", true, "", "<C3>copy", {}, {}, "", "", "<C3>copy",
         {}, ""},
        {"merge of empty notes keeps the target", true, "day" + sep + "two", "", {}, {}, "", "",
         "day" + sep + "two", {}, ""},
        {"merge adds whole notes after the target's", true, "a" + sep + "b", "c" + sep + "d", {},
         {}, "", "", "a" + sep + "b" + sep + "c" + sep + "d", {}, ""},
        {"merge never adds a note already there", true, "Pay rent" + sep + "b",
         "b" + sep + "<C1>Pay rent " + sep + "new", {}, {}, "", "",
         "Pay rent" + sep + "b" + sep + "new", {}, ""},
        {"merge of the same notes changes nothing", true, "<C1>x" + sep + "y", "<C1>x" + sep + "y",
         {}, {}, "", "", "<C1>x" + sep + "y", {}, ""},
        {"replace takes the copied notes", false, "<C2>day", "copy", {}, {}, "", "", "copy", {}, ""},
        {"replace with empty notes empties them", false, "day", "", {}, {"x", "", ""}, "", "", "",
         {"x", "", ""}, ""},
        // schedule text and message
        {"merge slot text and message on both sides", true, "", "", {"lunch", "", "go"},
         {"call", "", "now"}, "", "", "", {"lunch + call", "", "go + now"}, ""},
        {"merge slot text only copied", true, "", "", {"", "", "msg"}, {"call", "", ""}, "", "", "",
         {"call", "", "msg"}, ""},
        {"merge slot text only target", true, "", "", {"lunch", "", ""}, {}, "", "", "",
         {"lunch", "", ""}, ""},
        {"merge slot text already there word for word", true, "", "", {"lunch", "", "go"},
         {"lunch", "", " go"}, "", "", "", {"lunch", "", "go"}, ""},
        {"merge slot text already joined in", true, "", "", {"lunch + call", "", ""},
         {"call", "", ""}, "", "", "", {"lunch + call", "", ""}, ""},
        {"merge slot text that only contains the target's", true, "", "", {"call", "", ""},
         {"call back", "", ""}, "", "", "", {"call + call back", "", ""}, ""},
        {"replace slot takes every field, empties included", false, "", "", {"lunch", "T", "go"},
         {"call", "", ""}, "", "", "", {"call", "", ""}, ""},
        // alarms
        {"merge alarm: target T stays over a wave path", true, "", "", {"", "T", ""},
         {"", "T/snd/bell.wav", ""}, "", "", "", {"", "T", ""}, ""},
        {"merge alarm: empty target takes the copied wave path", true, "", "", {"a", "", ""},
         {"", "T/snd/bell.wav", ""}, "", "", "", {"a", "T/snd/bell.wav", ""}, ""},
        {"merge alarm: target with its own wave stays when the copy has none", true, "", "",
         {"", "T/snd/own.wav", ""}, {"x", "", ""}, "", "", "", {"x", "T/snd/own.wav", ""}, ""},
        {"merge alarm: target off (F) takes the copied T", true, "", "", {"", "F", "m"},
         {"", "T", ""}, "", "", "", {"", "T", "m"}, ""},
        {"replace alarm: the copy's wave path", false, "", "", {"", "T", ""},
         {"", "T/snd/bell.wav", "up"}, "", "", "", {"", "T/snd/bell.wav", "up"}, ""},
        // audio
        {"merge audio: source only is copied", true, "", "", {}, {}, "", "S", "", {}, "S"},
        {"merge audio: the target's stays", true, "", "", {}, {}, "T", "S", "", {}, "T"},
        {"merge audio: target only stays", true, "", "", {}, {}, "T", "", "", {}, "T"},
        {"replace audio: the source's overwrites", false, "", "", {}, {}, "T", "S", "", {}, "S"},
        {"replace audio: no source keeps the target's", false, "", "", {}, {}, "T", "", "", {}, "T"},
        {"no audio on either side", false, "", "", {}, {}, "", "", "", {}, ""},
    };
}

} // namespace tellaro::test
