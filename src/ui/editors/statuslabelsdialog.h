#pragma once

#include "core/calendar/statuslabel.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tellaro {

class LabelNameBox;

// The label window ("Status Labels"), object name frmLabel: names and styles the five
// status labels. Every change goes into the settings' label table at once,
// so other windows see it while the window is open; OK keeps the changes,
// Cancel, Esc and the close box restore all five labels as they were when
// the window opened. On OK the captions of the mnuStat items under the
// calendar window follow the names.
class StatusLabelsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StatusLabelsDialog(QWidget *calendarWindow = nullptr);
    ~StatusLabelsDialog() override;

    // The label whose values the window shows (0..4).
    int editedLabel() const { return m_edited; }
    // Shows label index (0..4) as choosing it in the name list does.
    void selectLabel(int index);

    void done(int result) override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class LabelNameBox;

    void buildControls();
    void firstActivation();
    void labelChosen(int index);
    void commitTypedName(bool reselect);
    void showLabel(int index);
    // The row of the font list showing name, adding name when it is not installed;
    // -1 for an empty name.
    int fontIndex(const QString &name);
    void updatePreview();
    void fontChosen(int index);
    void sizeChosen(int index);
    void chooseColour(bool back);
    void toggle(bool bold);
    void statusHelp(QObject *watched);
    QString shownName() const;

    QPointer<QWidget> m_calendarWindow;
    StatusLabelTable m_saved; // for Cancel
    StatusLabel m_work;       // the edited label's values
    int m_edited = 0;
    QString m_typed;
    bool m_typing = false;
    bool m_activated = false;
    int m_pressedBox = -1; // 0 fore, 3 back while pressed

    LabelNameBox *m_names = nullptr; // Combo1
    QComboBox *m_fonts = nullptr;    // Combo2
    QComboBox *m_sizes = nullptr;    // Combo3
    QLabel *m_preview = nullptr;     // Label1
    QLabel *m_boxes[4] = {};         // Label2(0..3): fore, "B", "I", back
    QLabel *m_captions[5] = {};      // "Label", "Font", "Size", "Color", "Back"
    QPushButton *m_ok = nullptr;     // Command1(0)
    QPushButton *m_cancel = nullptr; // Command1(1)
};

// Opens the label window modally over the calendar window. True after OK:
// the mnuStat captions under calendarWindow are set and refreshGrid (when
// given) runs for the full repaint. False after Cancel or the close box, with
// all five labels restored.
bool ShowStatusLabelWindow(QWidget *calendarWindow, const std::function<void()> &refreshGrid = {});

} // namespace tellaro
