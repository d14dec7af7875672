/*
 * Builds the calendar directory the purge tests run on and tells them what should be left of it.
 * One table drives both: the writer creates its entries as files, and the two name lists are
 * filtered from it by a flag, so a new row changes the files and the expectation together. The
 * tree listing returns relative paths in the same sort order, so a test can compare it directly
 * with the kept names after a purge.
 */
#include "purgefixture.h"

#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>

namespace tellaro::test {

namespace {

struct Entry
{
    const char *name;
    QByteArray bytes;
    // The expected outcome of a purge; the writer ignores it.
    bool removed;
};

QList<Entry> entries()
{
    const QByteArray notesHeader = "Tellaro vs 1.81.00\r\nDentist\r\n";
    return {
        // notes year and schedule month files with their headers
        {"TL2004.DAT", notesHeader, true},
        {"tl2005.dat", notesHeader, true},
        {"032004.dat", "\xA6TLS\xA6\r\nMeeting\r\n", true},
        {"042004.DAT", "\xC2\xA6TLS\xC2\xA6\r\nR\xC3\xA9union\r\n", true},
        {"052004.dat", "\xA6TLS\xA6", true},
        // the same names in their older layouts, without a header
        {"TL2003.DAT", "Dentist\r\n\r\n", false},
        {"062004.dat", "Meeting\r\n\r\n", false},
        {"TL2006.DAT", "", false},
        {"072004.dat", "\xA6TLS\r\n", false},
        {"TL2007.DAT", " Tellaro vs 1.81.00\r\n", false},
        // look-alikes
        {"README.DAT", "Read me first.\r\n", false},
        {"TL20040.DAT", notesHeader, false},
        {"TL204.DAT", notesHeader, false},
        {"TL2004.TXT", notesHeader, false},
        {"TL2004.DAT.bak", notesHeader, false},
        // audio notes and other wave files
        {"03152004.wav", "RIFF", true},
        {"03322004.WAV", "RIFF", true},
        {"alarm.wav", "RIFF", false},
        {"0315204.wav", "RIFF", false},
        {"031520045.wav", "RIFF", false},
        {"0315200a.wav", "RIFF", false},
        {"03152004.wave", "RIFF", false},
        // everything else of the calendar
        {"tellaro.tlp", "[Calendar]\r\n", false},
        {"holidays.tlh", "1/1,New Year's Day\r\n", false},
        {"tlpaper.bmp", "BM", false},
        // a user calendar
        {"Work/TL2004.DAT", notesHeader, false},
        {"Work/032004.dat", "\xA6TLS\xA6\r\n", false},
        {"Work/03152004.wav", "RIFF", false},
        {"Work/tellaro.tlp", "[Calendar]\r\n", false},
    };
}

QStringList names(bool removed)
{
    QStringList out;
    for (const Entry &e : entries()) {
        if (e.removed == removed)
            out << QString::fromLatin1(e.name);
    }
    out.sort();
    return out;
}

} // namespace

bool writePurgeFixture(const QString &dir)
{
    for (const Entry &e : entries()) {
        // Nothing here creates directories, so writeFile has to make dir and its Work
        // subdirectory. The first failure ends the loop and leaves the earlier files in place.
        if (!writeFile(dir + QLatin1Char('/') + QLatin1String(e.name), e.bytes))
            return false;
    }
    return true;
}

QStringList purgeFixtureRemoved()
{
    return names(true);
}

QStringList purgeFixtureKept()
{
    return names(false);
}

QStringList listTree(const QString &dir)
{
    QStringList out;
    const QDir base(dir);
    // System brings in pipes and links that point nowhere, which the tests plant on purpose.
    // Linked directories are not descended into.
    QDirIterator it(dir, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // A directory with contents already shows through the paths of its children, while a link
        // to a directory is an entry of its own.
        if (info.isDir() && !info.isSymLink() && !QDir(info.filePath()).isEmpty())
            continue;
        out << base.relativeFilePath(info.filePath());
    }
    out.sort();
    return out;
}

void setInstallDir(const QString &value)
{
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope,
                     QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
    // An empty value deletes the key instead of storing an empty string; installDirectory() tests
    // the two cases separately.
    if (value.isEmpty())
        system.remove(QStringLiteral("InstallDir"));
    else
        system.setValue(QStringLiteral("InstallDir"), value);
    // Written out at once so that a program started next reads the new value.
    system.sync();
}

} // namespace tellaro::test
