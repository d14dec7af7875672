/*
 * Maps help topics to page names and copies the shipped pages from the program's resources into a
 * help folder on disk. The copying walks the whole resource tree, leaves existing files alone and
 * carries on after a page that fails, so one bad page does not hold back the rest. The error
 * handed back is the first one met; later ones go to the log.
 */
#include "core/settings/helppages.h"
#include "core/platform/textpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tellaro {

namespace {
Q_LOGGING_CATEGORY(lcHelp, "tellaro.help")

const char kResourceRoot[] = ":/help";

// Pairs a topic with its file name; a topic left out of the table below gets an empty page name.
struct TopicPage
{
    HelpTopic topic;
    const char *page;
};

// Every topic the program hands to the help window, and its page.
const TopicPage kTopics[] = {
    {HelpTopic::CalendarData, "calendardata.html"},
    {HelpTopic::Support, "support.html"},
    {HelpTopic::Overview, "overview.html"},
    {HelpTopic::Actions, "actions.html"},
    {HelpTopic::Display, "display.html"},
    {HelpTopic::Sounds, "sounds.html"},
    {HelpTopic::AudioNotes, "audionotes.html"},
    {HelpTopic::Duplicate, "duplicate.html"},
    {HelpTopic::RangeDelete, "rangedelete.html"},
    {HelpTopic::WindowModes, "windowmodes.html"},
    {HelpTopic::StatusLabels, "statuslabels.html"},
    {HelpTopic::Exporting, "exporting.html"},
    {HelpTopic::WebExport, "webexport.html"},
    {HelpTopic::Printing, "printing.html"},
};
} // namespace

QString HelpDirectory(const QString &appDir)
{
    return WithTrailingSlash(appDir) + QStringLiteral("help/");
}

QString HelpPageName(HelpTopic topic)
{
    for (const TopicPage &t : kTopics) {
        if (t.topic == topic)
            return QLatin1String(t.page);
    }
    return {};
}

QString HelpContentsPageName()
{
    return QStringLiteral("index.html");
}

bool InstallHelpPages(const QString &appDir, FileError *error)
{
    // HelpDirectory ends the path in a slash, so relative names can be appended directly.
    const QString target = HelpDirectory(appDir);
    if (!QDir().mkpath(target)) {
        qCWarning(lcHelp) << "cannot create" << target;
        return Fail(error, FileError::make(FileError::PathNotFound,
                                           QStringLiteral("Cannot create the folder"), target));
    }
    QDirIterator it(QLatin1String(kResourceRoot), QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString source = it.next();
        // sizeof counts the 6 characters of ":/help" and its closing zero, 7 in all, which also
        // skips the slash: ":/help/img/a.png" gives "img/a.png".
        const QString relative = source.mid(int(sizeof(kResourceRoot)));
        const QString dest = target + relative;
        if (QFileInfo::exists(dest))
            continue;
        // Pages in subfolders need their folder first. A failure here is not tested, as opening
        // the page for writing then fails below.
        QDir().mkpath(QFileInfo(dest).absolutePath());
        QFile in(source);
        QFile out(dest);
        // Comparing the bytes written with the source size catches a short write as well as an
        // outright failure.
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(in.readAll()) != in.size()) {
            // ok is still true only at the first failure, so later ones do not replace its error.
            // The error is taken before close() and remove(), which can change it.
            if (ok)
                Fail(error, FileError::fromFile(out, QStringLiteral("Cannot write")));
            qCWarning(lcHelp) << "cannot write" << dest << out.errorString();
            out.close();
            // A half-written page must go, or the next run would find it present and skip it.
            out.remove();
            ok = false;
            continue;
        }
        // Resource files are read-only; the copies belong to the user.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return ok;
}

} // namespace tellaro
