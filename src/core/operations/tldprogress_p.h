#pragma once

#include "core/platform/operationcontrol.h"

#include <QDate>
#include <QString>

namespace tellaro {

// Progress of an export or import as its window shows it: the status text
// of the step in hand and how many steps of the stage are done. Steps come
// thousands a second, so they pass through the control's throttle (and a
// stage's start is always shown).
class TldProgress
{
public:
    explicit TldProgress(const OperationControl &control)
        : m_control(control)
    {
    }

    // A new stage of `total` steps, shown with text.
    void begin(const QString &text, qint64 total)
    {
        m_done = 0;
        m_total = total;
        m_text = text;
        pass(text);
    }
    // One step; an empty text keeps the last one shown.
    void step(const QString &text)
    {
        ++m_done;
        if (!text.isEmpty())
            m_text = text;
        if (m_control.stepDue())
            pass(m_text);
    }
    // One step shown as prefix + the date (formatted only when shown).
    void step(const QString &prefix, const QDate &date);
    bool stopped() const { return m_control.isCancelled(); }

private:
    void pass(const QString &text) { m_control.report(text, m_done, m_total); }

    const OperationControl &m_control;
    QString m_text;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace tellaro
