#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tellaro {

// The directory whose data files are removed: "InstallDir" from the system-wide
// settings of "Norvale Software"/"Tellaro" (cut at a NUL, a trailing "/" added).
// When that value is missing or empty, the default calendar's directory:
// $TELLARO_HOME, else the per-user data directory. Never fails; the directory
// may not exist.
QString InstallDirectory();

// Removes the default calendar's data files from one directory and nothing
// else: notes year and schedule month files (six characters + ".DAT", any case,
// whose first line begins with a data header) and audio note files (eight
// digits + ".wav", any case), and the calendar's undo history folder, which
// holds earlier copies of those files. Other subdirectories are never entered.
class DataFileRemover
{
public:
    // A file that matched but stays because it could not be read or removed.
    struct Failure
    {
        QString path;
        QString reason;
    };

    // directory: absolute or relative; a "/" is appended when missing.
    explicit DataFileRemover(const QString &directory);

    QString directory() const { return m_directory; }

    // Removes the notes and schedule files first, then the audio note files,
    // each in name order. announce(path) runs before and settled() after each
    // removal, so a window can show the path and let events run. A file that
    // cannot be opened or removed is skipped and the rest are still removed.
    // Returns the skipped files; an unreadable or missing directory gives none.
    // A directory refusesDirectory() names is left alone and given back as
    // the one failure.
    QList<Failure> removeAll(const std::function<void(const QString &path)> &announce = {},
                             const std::function<void()> &settled = {});

    // True (with *reason) for a directory nothing may be removed from: a
    // symbolic link, or a system directory or anything under one
    // (IsSystemDirectory), also when reached through links.
    static bool refusesDirectory(const QString &directory, QString *reason);

    // "??????.DAT", case-insensitively.
    static bool isDataFileName(const QString &name);
    // Eight ASCII digits and ".wav", case-insensitively.
    static bool isAudioNoteName(const QString &name);
    // True when the file's first bytes begin as the calendar writes its
    // files (IsWrittenDataFileHeader), in Windows-1252 or UTF-8.
    static bool hasDataHeader(const QByteArray &firstLine);

private:
    void removeUndoHistory(QList<Failure> *failures,
                           const std::function<void(const QString &)> &announce,
                           const std::function<void()> &settled);
    bool removeOne(const QString &path, QList<Failure> *failures,
                   const std::function<void(const QString &)> &announce,
                   const std::function<void()> &settled);

    QString m_directory;
};

} // namespace tellaro
