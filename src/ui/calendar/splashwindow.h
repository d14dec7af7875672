#pragma once

#include <QDialog>

class QLabel;

namespace tellaro {

// The splash window, object name frmEnd: version text and the current activity. A click on the
// activity text closes it.
class SplashWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    void setActivity(const QString &text);
    QString activity() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_activity;
    QLabel *m_version;
};

} // namespace tellaro
