#pragma once

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tellaro {

// The action preferences, object name frmAPrefs ("Action Preferences"): what
// a double-click opens, which actions ask first, how pasted data is combined,
// the schedule's opening hour, drag and drop, the tray double-click, starting
// at login, the wallpaper moments, editors opened at start-up and the purge.
// Every control writes its setting at once; "Cancel" (or closing the window)
// puts every value back. "OK" creates or removes the login autostart entry
// when that choice changed. The purge age only ever holds 1 to 99.
class ActionPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ActionPreferencesDialog(QWidget *calendarWindow = nullptr);

    // The program the autostart entry starts (the running one by default).
    void setProgramPath(const QString &path) { m_programPath = path; }

Q_SIGNALS:
    // "config": the drag and drop options are wanted.
    void dropOptionsRequested();

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Remembered
    {
        qint32 dcAction, dropAction, purgeN, purgeI, purgeW, loadAtStartup, makeWallPaper;
        bool confP, confD, confPR, autoN, autoS, autoA, purge, tbarFS, doDragDrop;
        qint16 openSchedHour;
    };
    QWidget *buildChoices();
    QWidget *buildAutomatic();
    void help(QWidget *w, const QString &text);
    void updateEnabling();
    void storeWallpaperChoice();
    bool checkPurgeAge();

    QWidget *m_calendar = nullptr;
    Remembered m_start{};
    QString m_programPath;
    QButtonGroup *m_doubleClick = nullptr;
    QButtonGroup *m_onPaste = nullptr;
    QButtonGroup *m_wallpaperMoment = nullptr;
    QCheckBox *m_dragDrop = nullptr;
    QPushButton *m_dropOptions = nullptr;
    QCheckBox *m_wallpaper = nullptr;
    QCheckBox *m_purge = nullptr;
    QLineEdit *m_purgeAge = nullptr;
    QComboBox *m_purgeUnit = nullptr;
    QComboBox *m_purgeMoment = nullptr;
    QHash<QObject *, QString> m_help;
    bool m_loading = true;
    bool m_placed = false;
};

} // namespace tellaro
