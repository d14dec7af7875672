#pragma once

#include <QString>

namespace tellaro {

// How imported data meets the data already in the calendar.
enum class ImportMode { Cancel, Merge, Replace };

// The questions an export or import asks while it runs. Core never shows a
// box: the window answers through the program's question boxes, tellaro-cli
// from its options, tests from a script. The calls come from the thread the
// operation runs on.
class TldQuestions
{
public:
    virtual ~TldQuestions();

    // The export's target file exists: true replaces it, false ends the
    // export with nothing written.
    virtual bool confirmOverwrite(const QString &path) = 0;

    // The import file was read and checked and holds the days from startText
    // up to endText (as its lines 2 and 3 give them): merge, replace (already
    // confirmed by the user), or cancel, which ends the import with nothing
    // changed.
    virtual ImportMode chooseImportMode(const QString &startText, const QString &endText) = 0;
};

// Answers that need no one: overwrite or not, and one import mode.
class FixedTldAnswers final : public TldQuestions
{
public:
    FixedTldAnswers(bool overwrite, ImportMode mode)
        : m_overwrite(overwrite)
        , m_mode(mode)
    {
    }
    bool confirmOverwrite(const QString &) override { return m_overwrite; }
    ImportMode chooseImportMode(const QString &, const QString &) override { return m_mode; }

private:
    bool m_overwrite;
    ImportMode m_mode;
};

} // namespace tellaro
