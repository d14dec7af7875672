#pragma once

#include "core/platform/fileerror.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tellaro {

class CalendarStore;

// The settings a drop of text files follows (section "Actions").
struct TextDropOptions
{
    QString textExtensions = QStringLiteral("txt,asc,log,dic,wp"); // ddTextExt
    bool sizeWarning = false;                                        // ddSizeWarn
    QString warnSize = QStringLiteral("100");                        // ddWarnSize, units of 1000 bytes
    bool paragraphNotes = false;                                     // ddParaNote
    int dropAction = 0;                                              // 0 ask, 1 merge, 2 replace

    // The values of AppSettings().
    static TextDropOptions fromSettings();
};

// Files larger than this are never made a note, whatever the size warning says.
inline constexpr qint64 MaxDroppedTextBytes = 10 * 1024 * 1024;

// What became of one dropped file.
enum class DroppedFileResult {
    Replaced,     // its text replaced the day's notes
    Merged,       // its text was added as a further note
    Empty,        // an empty file: nothing added
    Skipped,      // extension not accepted
    Unsupported,  // url, lnk or csv: "Sorry, not supported yet" shown
    TooLarge,     // over MaxDroppedTextBytes: refused with a message
    Unreadable,   // could not be read: reported in errors
    NotTaken,     // the drop ended at a question before this file
};

struct TextDropReport
{
    QStringList paths;
    QList<DroppedFileResult> results; // one per path
    QList<FileError> errors;          // files that could not be read
    bool changed = false;             // the day's notes changed
};

// Takes the text files of one drop into the notes of (day, month) of the
// store's loaded year (day 32: the month note), in order:
// - extension url, lnk or csv: the message "Sorry, not supported yet", next file;
// - an extension not among the comma-separated entries of textExtensions
//   (whole entries, any case): skipped silently;
// - over MaxDroppedTextBytes: refused with a message naming the file;
// - with sizeWarning, over warnSize x 1000 bytes: asked first; any answer but
//   Yes ends the drop (the remaining files are not taken);
// - read as UTF-8 when valid, else Windows-1252; a lone LF counts as CR LF;
// - when the day has notes and dropAction is not 2: merged with 1, asked with
//   0 (merge, replace, or cancel, which ends the drop); else replaces them;
// - with paragraphNotes the text is split into one note per paragraph
//   (SplitIntoParagraphNotes); blanks at both ends are trimmed; a merge
//   appends it as a further note.
// Questions and messages go through the Prompter. A file that cannot be read
// adds nothing and is listed in errors; the next file is handled.
TextDropReport DropTextFiles(CalendarStore &store, int day, int month, const QStringList &paths,
                             const TextDropOptions &options);

// True when the file's extension is one of the comma-separated entries of
// list (blanks and a leading "." or "*." of an entry ignored, any case).
bool TextExtensionAccepted(const QString &path, const QString &list);

// The text of a dropped file: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark dropped), else Windows-1252; every LF not preceded by CR becomes
// CR LF.
QString DecodeDroppedText(const QByteArray &bytes);

// One note per paragraph: each run of CR LF CR LF and the CR and LF characters
// that follow it becomes the note separator, unless the run reaches the end of
// the text (trailing blank lines stay in the last note); at most 999 runs.
// Line breaks inside a paragraph stay.
QString SplitIntoParagraphNotes(const QString &text);

} // namespace tellaro
