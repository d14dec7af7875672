#pragma once

#include "ui/calendar/calendareditors.h"

#include <QObject>

namespace tellaro {

class CalendarSelection;
class MonthGridView;
class MonthNavigator;

// The calendar's rules for opening the windows over a day: the double-click
// and Enter action (dcAction), the indicator under a double-click, the
// editors opened at start-up (autoN, autoS, autoA) and the quiet refresh of
// open editors after a move. Works through the CalendarEditors the
// application provides; without one nothing opens.
class EditorOpener : public QObject
{
    Q_OBJECT
public:
    EditorOpener(CalendarSelection *selection, MonthNavigator *navigator, MonthGridView *grid,
                 QObject *parent);

    CalendarEditors *editors() const { return m_editors; }
    void setEditors(CalendarEditors *editors) { m_editors = editors; }
    bool isOpen(EditorKind kind) const { return m_editors && m_editors->isOpen(kind); }
    // True while refreshQuietly runs an editor's reload.
    bool refreshInProgress() const { return m_refreshInProgress; }

    // Opens kind with the busy pointer, when provided.
    void open(EditorKind kind);
    // The editor dcAction names.
    void openByAction();
    // A double-click on day: the editor of the indicator under the mouse
    // when the day has its data, else the dcAction one.
    void openForIndicator(int day, int indicator);
    // At start-up: the editors the settings ask for when today has their data.
    void openAtStartup();
    // Reloads the open notes and schedule windows for a selected day that
    // has their data; the grid keeps the focus.
    void refreshQuietly();
    void closeAll();
    void minimiseAll(bool minimise);
    // A press on day: its recorded note plays when it has one.
    void dayPressed(int day);

private:
    CalendarSelection *m_selection;
    MonthNavigator *m_navigator;
    MonthGridView *m_grid;
    CalendarEditors *m_editors = nullptr;
    bool m_refreshInProgress = false;
};

} // namespace tellaro
