#pragma once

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

} // namespace tellaro::test

// Like QTEST_MAIN / QTEST_GUILESS_MAIN, with the test environment prepared.
#define TELLARO_TEST_MAIN_IMPL(TestObject, AppClass)                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        tellaro::test::prepareProcess();                                                           \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        tellaro::test::pinLocale();                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
#define TELLARO_CORE_TEST_MAIN(TestObject) TELLARO_TEST_MAIN_IMPL(TestObject, QCoreApplication)
#define TELLARO_GUI_TEST_MAIN(TestObject) TELLARO_TEST_MAIN_IMPL(TestObject, QApplication)
