/*
 * Builds default output paths from the user's documents location, with the home directory as
 * fallback; nothing here creates a directory.
 */
#include "core/platform/exportdirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tellaro {

namespace {

QString documentsFolder(const QString &name)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Empty means Qt knows no such location. A location that is known but does not exist is still
    // used here, unlike in ExistingDocumentsDirectory.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(name) + QLatin1Char('/');
}

} // namespace

QString DefaultExportDirectory()
{
    return documentsFolder(QStringLiteral("Tellaro export"));
}

QString ExistingDocumentsDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString DefaultWebCalendarDirectory()
{
    return documentsFolder(QStringLiteral("Tellaro web calendar"));
}

} // namespace tellaro
