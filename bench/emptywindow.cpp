// Baseline for the start-up benchmark: the least a Qt Widgets program does to
// show a window and quit.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(800, 600);
    w.show();
    QTimer::singleShot(0, &w, &QWidget::close);
    return QApplication::exec();
}
