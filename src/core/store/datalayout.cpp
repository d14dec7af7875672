/*
 * Recognises a calendar's data files in two independent ways, by name and by first line. Names are
 * parsed into a kind and a date, and the directory listing is built on that parser, keeping links
 * apart from plain files. First lines are cut from raw bytes and decoded, ready for the header
 * tests, which come in a loose form for reading and a strict one for judging a file before it is
 * deleted. Nothing here keeps state or opens a data file.
 */
#include "core/store/datalayout.h"

#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace tellaro {

bool IsNotesYearHeader(QStringView firstLine)
{
    return firstLine.contains(QLatin1String("Tellaro vs"));
}

QString ScheduleMonthHeader()
{
    return QStringLiteral("\u00A6TLS\u00A6");
}

bool IsScheduleMonthHeader(QStringView firstLine)
{
    return firstLine.startsWith(ScheduleMonthHeader());
}

bool IsDataFileHeader(QStringView firstLine)
{
    return IsNotesYearHeader(firstLine) || IsScheduleMonthHeader(firstLine);
}

bool IsWrittenDataFileHeader(QStringView firstLine)
{
    return firstLine.startsWith(QLatin1String("Tellaro vs")) || IsScheduleMonthHeader(firstLine);
}

QString FirstDataLine(QByteArrayView bytes)
{
    // The mark goes before decoding, because a line that still carried it would fail the tests
    // that want the header at its very start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const qsizetype cr = bytes.indexOf('\r');
    return DecodeDataFileText(cr < 0 ? bytes : bytes.first(cr));
}

namespace {

// The value of count ASCII digits at text[from], or -1.
int Digits(const QString &text, int from, int count)
{
    // Callers check the name's length first, so at() stays in range, and at most four digits keep
    // value far from overflow. "2004" builds up as 2, 20, 200, 2004.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool ParseDataFileName(const QString &name, DataFileName *out)
{
    DataFileName parsed;
    parsed.name = name;
    if (name.size() == 10 && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
        if (name.startsWith(QLatin1String("TL"), Qt::CaseInsensitive)) {
            parsed.kind = DataFileKind::NotesYear;
            parsed.year = Digits(name, 2, 4);
        } else {
            parsed.kind = DataFileKind::ScheduleMonth;
            // "032004.dat" gives month 3 and year 2004. A month that is not two digits arrives as
            // -1 and fails the range test below.
            parsed.month = Digits(name, 0, 2);
            parsed.year = Digits(name, 2, 4);
            if (parsed.month < 1 || parsed.month > 12)
                return false;
        }
    } else if (name.size() == 12 && name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        parsed.kind = DataFileKind::AudioNote;
        parsed.month = Digits(name, 0, 2);
        parsed.day = Digits(name, 2, 2);
        parsed.year = Digits(name, 4, 4);
        if (parsed.month < 1 || parsed.month > 12 || parsed.day < 1 || parsed.day > 32)
            return false;
    } else {
        return false;
    }
    // Catches the -1 from Digits for every kind. *out is written only after this, so a rejected
    // name leaves the caller's value untouched.
    if (parsed.year < 0)
        return false;
    *out = parsed;
    return true;
}

DataFileListing ListDataFiles(const QString &dir, const QList<DataFileKind> &kinds)
{
    DataFileListing listing;
    if (dir.isEmpty())
        return listing; // never the working directory
    // QDir::System makes the iterator report dangling links too, so they reach listing.links.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        DataFileName name;
        if (!ParseDataFileName(info.fileName(), &name))
            continue;
        if (!kinds.isEmpty() && !kinds.contains(name.kind))
            continue;
        (info.isSymLink() ? listing.links : listing.files).append(name);
    }
    const auto byDate = [](const DataFileName &a, const DataFileName &b) {
        // The name comes last, to give a fixed order to names that differ only in case, such as
        // TL2004.DAT and tl2004.dat.
        return std::tie(a.kind, a.year, a.month, a.day, a.name) <
               std::tie(b.kind, b.year, b.month, b.day, b.name);
    };
    std::sort(listing.files.begin(), listing.files.end(), byDate);
    std::sort(listing.links.begin(), listing.links.end(), byDate);
    return listing;
}

QString DataFileLinkReason()
{
    return QCoreApplication::translate("tellaro::DataFile",
                                       "the file is a symbolic link; a calendar's data files must "
                                       "be plain files, so it is not read or written");
}

QString UndoHistoryFolderName()
{
    return QStringLiteral(".tellaro-undo");
}

} // namespace tellaro
