// Baseline for the start-up and memory benchmarks: the least a Qt Widgets
// program does to show what a calendar window shows at first sight, a main
// window with a menu bar of six menus and a few lines of text. It quits once
// its text has been painted; with --stay it keeps running until killed.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTimer>

namespace {

// Quits the program after the label's first paint has reached the screen.
class QuitAfterPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool stay = QCoreApplication::arguments().contains(QStringLiteral("--stay"));
    QMainWindow window;
    const char *menus[] = {"&File", "&Edit", "&View", "&Go", "&Tools", "&Help"};
    for (const char *title : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("First item"));
        menu->addAction(QStringLiteral("Second item"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Third item"));
    }
    auto *text = new QLabel(QStringLiteral("December 2026\n"
                                           "Mon Tue Wed Thu Fri Sat Sun\n"
                                           "Call the dentist at ten\n"
                                           "Team meeting about the spring schedule\n"
                                           "Pay the electricity bill"));
    window.setCentralWidget(text);
    window.resize(800, 600);
    QuitAfterPaint quitter;
    if (!stay)
        text->installEventFilter(&quitter);
    window.show();
    return QApplication::exec();
}
