#pragma once

#include <QWidget>

namespace tellaro {

// The one-cell preview of the display preferences, object name Picture2:
// a calendar day drawn with the stored look at its own fitted sizes. Held
// down with the left button it shows the selected-day look.
class DisplayPreview : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayPreview(QWidget *parent = nullptr);

    // The day number shown: the widest of 10 to 28 in the dates' font.
    int shownDay() const { return m_day; }
    // The fitted date size.
    int fittedDateSize() const { return m_dateSize; }
    // Recomputes the fit from the stored sizes, then repaints.
    void refit();

Q_SIGNALS:
    // A double-click: on the date (Dates), on the notes (Notes), or on the
    // indicators (indicatorsToggled).
    void itemChosen(int item);
    void indicatorsToggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_day = 28;
    int m_dateSize = 12;
    int m_boxWidth = 20;
    int m_boxHeight = 16;
    int m_noteSize = 8;
    bool m_pressed = false;
};

} // namespace tellaro
