#pragma once

#include <QHash>
#include <QMainWindow>

class QAction;
class QMenu;

namespace tellaro {

// The calendar window. Owns the month grid, the menus and the window's life
// cycle: load, first activation, closing and unloading.
class FrmCal : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmCal(QWidget *parent = nullptr);
    ~FrmCal() override;

    // The menu action with this object name, or null.
    QAction *action(const QString &name) const;
    bool firstActivationDone() const { return m_firstActivationDone; }

Q_SIGNALS:
    void unloaded();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &shortcut = {}, bool enabled = true);
    void firstActivation();
    void queryUnload();
    void unload();
    void fileSave();
    void fileRestore();

    QHash<QString, QAction *> m_actions;
    QList<QMenu *> m_topMenus;
    bool m_firstActivationDone = false;
    bool m_closing = false;
};

} // namespace tellaro
