#include "core/platform/exportdirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace tellaro {

QString DefaultExportDirectory()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("Tellaro export")) + QLatin1Char('/');
}

} // namespace tellaro
