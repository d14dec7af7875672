/*
 * Answers the export's and import's questions from a worker thread by showing boxes on the GUI
 * thread. Both methods pass a function to the runner's askOnGuiThread() and turn the int it
 * returns into the answer. The last argument is the answer for a question that is stopped, and in
 * both cases it stands for Cancel, so nothing is overwritten without consent.
 */
#include "ui/dialogs/tldquestionboxes.h"

#include "core/calendar/transferquestions.h"
#include "core/platform/prompter.h"
#include "ui/widgets/operationrunner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tellaro {

namespace {

// The class is no QObject and has no tr() of its own; the context given here is the one its
// translations are looked up under.
QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::TldQuestionBoxes", text);
}

} // namespace

TldQuestionBoxes::TldQuestionBoxes(OperationRunner *runner, const OperationControl &control)
    : m_runner(runner)
    , m_control(control)
{
}

bool TldQuestionBoxes::confirmOverwrite(const QString &path)
{
    // Only the file name is shown: /data/out/work.tld appears as work.tld.
    const QString name = QFileInfo(path).fileName();
    const int answer = m_runner->askOnGuiThread(
        m_control,
        [name] {
            PromptRequest r;
            r.title = Tr("File Exists");
            r.text = Tr("The file %1 already exists.  Overwrite this file?").arg(name);
            r.icon = PromptIcon::Question;
            r.buttons = {Tr("OK"), Tr("Cancel")};
            r.defaultButton = 1;
            r.escapeButton = 1;
            return Prompt(r).button;
        },
        1);
    // Button 0 is OK. Cancel, Esc and a stop all give 1 and so refuse.
    return answer == 0;
}

ImportMode TldQuestionBoxes::chooseImportMode(const QString &startText, const QString &endText)
{
    const int answer = m_runner->askOnGuiThread(
        m_control,
        [startText, endText] {
            const TransferChoice choice = AskMergeOrReplace(
                Tr("Import Data File"),
                Tr("This file contains data from %1 to %2.  Do you want this import to replace "
                   "or to merge with your existing calendar data?")
                    .arg(startText, endText),
                false, 1, true);
            if (choice == TransferChoice::Merge)
                return int(ImportMode::Merge);
            // Whatever is neither Merge nor Replace cancels. Only Replace goes on to the second
            // question, where No cancels the whole import instead of returning to the first box.
            if (choice != TransferChoice::Replace)
                return int(ImportMode::Cancel);
            const bool sure = AskSystemYesNo(
                Tr("IMPORTANT This action will overwrite all existing data from %1 to %2\n\nAre "
                   "you sure you want to do this?")
                    .arg(startText, endText),
                Tr("Replace existing data"));
            return int(sure ? ImportMode::Replace : ImportMode::Cancel);
        },
        int(ImportMode::Cancel));
    return ImportMode(answer);
}

} // namespace tellaro
