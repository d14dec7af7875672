/*
 * Turns dropped files into text in the note of one calendar day. DropTextFiles takes the paths in
 * order through extension and size checks, reads and decodes the bytes, optionally splits and then
 * trims the text, and puts it into the notes entry by replacing or merging. The entry is read
 * again for each file, so a later file works on what an earlier one left. A refused file is passed
 * over, while a question answered against going on ends the loop; either way the store is marked
 * changed once, after the loop.
 */
#include "core/calendar/textfiledrop.h"

#include "core/calendar/daytransfer.h"
#include "core/calendar/transferquestions.h"
#include "core/platform/leadingnumber.h"
#include "core/platform/prompter.h"
#include "core/platform/textpaths.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tellaro {

namespace {

// The first argument is the context translations are looked up under; changing it detaches this
// file's texts from their translations.
QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::TextFileDrop", text);
}

FileError ErrorAt(const QString &path, const QString &reason)
{
    FileError e;
    e.path = path;
    e.reason = reason;
    return e;
}

// Removes space characters only. Line breaks and tabs stay, unlike with QString::trimmed: two
// spaces, "a", CR LF and a space give b = 2 and e = 5, so "a" and its CR LF remain. A text of
// blanks alone gives an empty string.
QString TrimBlanks(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace

// Copies the values, so a setting changed during the drop does not affect it. dropAction comes
// from existingDataChoice, the setting that the check box of the merge/replace question also
// writes.
TextDropOptions TextDropOptions::fromSettings()
{
    const Settings &s = AppSettings();
    TextDropOptions o;
    o.textExtensions = s.actions.dropTextExtensions;
    o.sizeWarning = s.actions.dropSizeWarning;
    o.warnSize = s.actions.dropWarnSizeK;
    o.paragraphNotes = s.actions.dropNotePerParagraph;
    o.dropAction = s.actions.existingDataChoice;
    return o;
}

bool TextExtensionAccepted(const QString &path, const QString &list)
{
    // A name without a dot is refused before the list is looked at.
    if (!FileNamePart(path).contains(QLatin1Char('.')))
        return false;
    const QString extension = FileExtension(path);
    for (QString entry : list.split(QLatin1Char(','))) {
        entry = entry.trimmed().toLower();
        // The entry is already in lower case here, so " *.TXT " has become "*.txt" and now "txt".
        // Only one such prefix is taken off.
        if (entry.startsWith(QLatin1String("*.")))
            entry = entry.mid(2);
        else if (entry.startsWith(QLatin1Char('.')))
            entry = entry.mid(1);
        // The empty entry left by a doubled or trailing comma must not match a file whose
        // extension is empty.
        if (!entry.isEmpty() && entry == extension)
            return true;
    }
    return false;
}

QString DecodeDroppedText(const QByteArray &bytes)
{
    QString text;
    if (IsValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = DecodeWindows1252(bytes);
    }
    QString out;
    // Leaves room for one added CR per 16 characters; with more line ends than that the string
    // grows by itself.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Looks back in text, not in out, so an added CR never counts as an original one. Two LF
        // in a row become CR LF CR LF, which SplitIntoParagraphNotes needs to find a paragraph
        // end. The test for i == 0 comes first because there is no character before it.
        if (c == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

// Expects CR LF line ends, as DecodeDroppedText makes them. In "A", three CR LF, "B" the run
// starts at 1, next moves from 5 to 7, and the six characters between become one separator.
QString SplitIntoParagraphNotes(const QString &text)
{
    static const QString blankLine = QStringLiteral("\r\n\r\n");
    QString result = text;
    // The limit also guarantees that the loop ends, since each round searches from the start
    // again; blank lines left after it stay in the last note.
    for (int finds = 0; finds < 999; ++finds) {
        const qsizetype run = result.indexOf(blankLine);
        if (run < 0)
            break;
        qsizetype next = run + blankLine.size();
        while (next < result.size() &&
               (result.at(next) == QLatin1Char('\r') || result.at(next) == QLatin1Char('\n')))
            ++next;
        // Replacing this run would put a separator at the very end, with an empty note behind it.
        if (next >= result.size())
            break; // trailing blank lines stay with the last paragraph
        result.replace(run, next - run, NoteSeparator());
    }
    return result;
}

TextDropReport DropTextFiles(CalendarStore &store, int day, int month, const QStringList &paths,
                             const TextDropOptions &options)
{
    TextDropReport report;
    report.paths = paths;
    // Every file starts as NotTaken, so a break needs no clean-up for the rest. The list has its
    // full length before the main loop, which keeps the reference taken there valid.
    for (qsizetype i = 0; i < paths.size(); ++i)
        report.results.append(DroppedFileResult::NotTaken);
    // Units of 1000 bytes: a warnSize read as 100 gives 100000.
    const qint64 warnBytes = qint64(LeadingNumber(options.warnSize) * 1000.0);

    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The trimmed path is used for the file and its messages, while report.paths keeps the
        // path as given.
        const QString path = paths.at(i).trimmed();
        DroppedFileResult &result = report.results[i];
        const QString extension = FileExtension(FileNamePart(path));
        const bool hasExtension = FileNamePart(path).contains(QLatin1Char('.'));
        // Tested before the accepted list, so adding csv to textExtensions does not let such files
        // through.
        if (hasExtension && (extension == QLatin1String("url") ||
                             extension == QLatin1String("lnk") || extension == QLatin1String("csv"))) {
            ShowMessage(Tr("Sorry, not supported yet"));
            result = DroppedFileResult::Unsupported;
            continue;
        }
        if (!TextExtensionAccepted(path, options.textExtensions)) {
            result = DroppedFileResult::Skipped;
            continue;
        }
        const QFileInfo info(path);
        // QFileInfo gives size 0 for a file that does not exist, so a missing file passes both
        // size checks and is reported when opening fails.
        if (info.size() > MaxDroppedTextBytes) {
            ShowMessage(Tr("The file %1 is %2 in size, too large to make a note of (10 MB at "
                           "most).")
                            .arg(path, SizeText(info.size())),
                        Tr("Large dropped file"), PromptIcon::Warning);
            result = DroppedFileResult::TooLarge;
            continue;
        }
        if (options.sizeWarning && info.size() > warnBytes &&
            !AskSystemYesNo(Tr("The file you have dropped is ") + SizeText(info.size()) +
                                Tr(" in size.") + QStringLiteral("\n\n") +
                                Tr("Are you sure you want to make this a note?"),
                            Tr("Large dropped file")))
            break;

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            report.errors.append(ErrorAt(path, file.errorString()));
            result = DroppedFileResult::Unreadable;
            continue;
        }
        const QByteArray bytes = file.read(MaxDroppedTextBytes + 1);
        // A failed read can return few or no bytes; without this check it would pass for an empty
        // or a complete file.
        if (file.error() != QFileDevice::NoError) {
            report.errors.append(ErrorAt(path, file.errorString()));
            result = DroppedFileResult::Unreadable;
            continue;
        }
        // Must come before the notes are touched, as an empty text would otherwise wipe the day's
        // entry when replacing.
        if (bytes.isEmpty()) {
            result = DroppedFileResult::Empty;
            continue;
        }
        QString text = DecodeDroppedText(bytes);

        // With dropAction 2 and several files, each replaces the one before and the last one
        // stays. With 1 on an empty day, the first file counts as Replaced and the next as Merged.
        const QString old = store.notesYear().entry(month, day);
        bool merge = false;
        if (!old.isEmpty() && options.dropAction != 2) {
            if (options.dropAction == 1) {
                merge = true;
            } else {
                // Replace is the default button. Without the check box the answer holds for this
                // file only, and the next file asks again.
                const TransferChoice choice = AskMergeOrReplace(
                    Tr("Add text to calendar"),
                    Tr("You are dropping a text file into a date with existing notes.  Do you "
                       "want to replace the existing notes or merge the new data into them?"),
                    false, 1, true);
                // Leaves the loop, not the function, so files already taken still reach
                // markChanged.
                if (choice == TransferChoice::Cancel)
                    break;
                merge = choice == TransferChoice::Merge;
            }
        }
        if (options.paragraphNotes && text.contains(QLatin1String("\r\n")))
            text = SplitIntoParagraphNotes(text);
        text = TrimBlanks(text);
        const QString entry = merge ? MergeNotes(old, text) : text;
        result = merge ? DroppedFileResult::Merged : DroppedFileResult::Replaced;
        // The result says Replaced or Merged even when the entry comes out the same; only a real
        // difference sets changed.
        if (entry != old) {
            store.notesYear().setEntry(month, day, entry);
            report.changed = true;
        }
    }
    if (report.changed)
        store.markChanged();
    return report;
}

} // namespace tellaro
