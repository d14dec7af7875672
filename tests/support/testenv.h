#pragma once

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

namespace tellaro::test {

// Gives the test process a home of its own before Qt starts: HOME, the XDG
// directories and TELLARO_HOME all point into one temporary directory, the
// locale is pinned to en_US and the time zone to UTC. Call prepareProcess()
// first thing in main; the directory lives until the process ends.
void prepareProcess();
void pinLocale();

// The temporary home of the process and the calendar's AppDir inside it.
QString homeDir();
QString appDir();

// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Between a day's notes entries in a notes file, spelt out here so a wrong
// separator in the program cannot pass its own tests.
inline const QString NotesSep = QStringLiteral("\u00A6\u00B6\u00A6");

} // namespace tellaro::test

// Like QTEST_MAIN / QTEST_GUILESS_MAIN, with the test environment prepared.
#define TELLARO_TEST_MAIN_IMPL(TestObject, AppClass, release)                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        tellaro::test::prepareProcess();                                                           \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        tellaro::test::pinLocale();                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int status = QTest::qExec(&tc, argc, argv);                                          \
        release;                                                                                   \
        return status;                                                                             \
    }
#define TELLARO_CORE_TEST_MAIN(TestObject) TELLARO_TEST_MAIN_IMPL(TestObject, QCoreApplication, (void)0)
// Windows a test left open (and the sound devices they hold) go while the
// application still runs: a sound device outliving it can abort the process
// in the sound server's client library after every test has passed.
#define TELLARO_GUI_TEST_MAIN(TestObject)                                                          \
    TELLARO_TEST_MAIN_IMPL(TestObject, QApplication, {                                             \
        QList<QPointer<QWidget>> windows;                                                          \
        for (QWidget *w : QApplication::topLevelWidgets())                                         \
            windows << w;                                                                          \
        for (const QPointer<QWidget> &w : windows)                                                 \
            delete w.data();                                                                       \
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);                       \
    })
