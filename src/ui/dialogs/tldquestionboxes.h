#pragma once

#include "core/operations/tldquestions.h"
#include "core/platform/operationcontrol.h"

namespace tellaro {

class OperationRunner;

// The exchange file's questions as the program's boxes, asked on the GUI
// thread for work that runs on runner's worker: "File Exists" (OK / Cancel,
// Cancel the default) before an export replaces a file, and "Import Data
// File" (Merge / Replace / Cancel) before an import, where Replace is
// confirmed once more with "Replace existing data". A stop mark set while a
// question waits counts as Cancel.
class TldQuestionBoxes final : public TldQuestions
{
public:
    TldQuestionBoxes(OperationRunner *runner, const OperationControl &control);

    bool confirmOverwrite(const QString &path) override;
    ImportMode chooseImportMode(const QString &startText, const QString &endText) override;

private:
    OperationRunner *m_runner;
    OperationControl m_control;
};

} // namespace tellaro
