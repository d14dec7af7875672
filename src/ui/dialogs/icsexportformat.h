#pragma once

#include "ui/dialogs/exportformat.h"

namespace tellaro {

struct IcsExportResult;

// The iCalendar file (".ics"): it shares the exchange file's directory and
// name (the extension tells them apart) and holds every note and slot of the
// range, so it has no exclusions or includes.
class IcsExportFormat : public ExportFormat
{
public:
    using ExportFormat::ExportFormat;

    QString caption() const override;
    QString nameHelp() const override;
    QString directoryHelp() const override;
    bool hasChoices() const override { return false; }
    bool start(const QDate &start, const QDate &end) override;

private:
    void finished(const IcsExportResult &result, const QString &path, bool declined);
};

} // namespace tellaro
