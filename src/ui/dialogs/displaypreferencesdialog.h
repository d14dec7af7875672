#pragma once

#include "core/settings/displaylook.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tellaro {

class DisplayPreview;

// The display preferences, object name frmFCOpt ("Display Preferences"):
// fonts, sizes, colours, bold and italic of eight screen items, the title,
// the week's first day, the indicator style, the grid options, transparency
// and two window behaviours. Every control writes its setting at once;
// "Cancel" (and Esc) puts back every value found at opening. "Apply" and "OK"
// announce the "Display" section through the SettingsNotifier, so the
// calendar window and open editors show what is stored; the close box keeps the changes without
// that. Transparency is stored only as 0 to 85, whichever way the window closes.
class DisplayPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    // item: the item shown first (DisplayItem order).
    explicit DisplayPreferencesDialog(int item, QWidget *calendarWindow = nullptr);

    int currentItem() const { return m_item; }
    // The transparency percentage at opening.
    int openingTransparency() const { return m_start.values.display.transparencyPercent; }

public Q_SLOTS:
    void accept() override;
    void reject() override;
    void selectItem(int item);
    void resetToDefaults();
    void apply();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildItemControls();
    QWidget *buildOptions();
    QWidget *buildLabels();
    void help(QWidget *w, const QString &text);
    void changed();
    // Names the selected item's font as stored, and the family it shows in.
    void showCurrentFont();
    void chooseColour(bool back);
    void toggleStyle(bool italic);
    void updateLabels();
    void showColours();
    bool checkTransparency();

    DisplayLook m_start;
    int m_item = 0;
    bool m_changed = false;
    bool m_loading = true;
    QComboBox *m_items = nullptr;
    QComboBox *m_fonts = nullptr;
    QComboBox *m_sizes = nullptr;
    QLabel *m_currentFont = nullptr;
    QPushButton *m_colour = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_bold = nullptr;
    QPushButton *m_italic = nullptr;
    QLineEdit *m_transparency = nullptr;
    QButtonGroup *m_indicator = nullptr;
    QLabel *m_weekday = nullptr;
    QLabel *m_editorText = nullptr;
    DisplayPreview *m_preview = nullptr;
    QPushButton *m_apply = nullptr;
    QHash<QObject *, QString> m_help;
};

} // namespace tellaro
