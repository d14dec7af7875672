#pragma once

#include "ui/dialogs/exportformat.h"

namespace tellaro {

struct TldExportResult;

// The calendar's own exchange file (".tld"): caption "TLD File", with the
// exclusions and includes; a file that exists is overwritten only when the
// user agrees.
class TldExportFormat : public ExportFormat
{
public:
    using ExportFormat::ExportFormat;

    QString caption() const override;
    QString nameHelp() const override;
    QString directoryHelp() const override;
    bool start(const QDate &start, const QDate &end) override;

private:
    void finished(const TldExportResult &result);
};

} // namespace tellaro
