/*
 * Drives the confirmation window as a user would, with key presses and mouse clicks, and checks
 * its looks, its result code and the files left on disk. Each test starts with a fresh fixture
 * directory that InstallDir points to, so the window finds its target through the setting and not
 * through an argument. Refusing must leave the tree as it was; agreeing must leave the fixture's
 * kept files plus whatever could not be removed.
 */
#include "datapurge/removedatadialog.h"
#include "purgefixture.h"
#include "testenv.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

class TestDataPurgeWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void looksAsAsked();
    void keepsEverything_data();
    void keepsEverything();
    void yesRemovesDataFiles();
    void yesNamesWhatItCouldNotRemove();
    void yesWithoutSettingUsesDefaultCalendar();

private:
    QString m_dir;
    QScopedPointer<QTemporaryDir> m_tmp;
};

void TestDataPurgeWindow::init()
{
    m_tmp.reset(new QTemporaryDir);
    QVERIFY(m_tmp->isValid());
    m_dir = m_tmp->path() + QStringLiteral("/data");
    QVERIFY(test::writePurgeFixture(m_dir));
    // Set before a test constructs the dialog, which is given no directory of its own.
    test::setInstallDir(m_dir);
}

void TestDataPurgeWindow::cleanup()
{
    // Runs after failed tests too, so the system-wide setting does not go on naming a deleted
    // directory.
    test::setInstallDir(QString());
}

void TestDataPurgeWindow::looksAsAsked()
{
    RemoveDataDialog form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Uninstall data files?"));
    // The tests find the controls by object name, so renaming one in the dialog breaks them.
    auto *label = form.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *yes = form.findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *no = form.findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(label && yes && no);
    QCOMPARE(label->text(),
             QStringLiteral("Selecting \"Yes\" will instruct the installer to remove all calendar "
                            "data files (notes, schedules, audio).  This cannot be undone, and all "
                            "calendar data will be lost!"));
    QVERIFY(label->font().bold());
    QVERIFY(label->frameShape() != QFrame::NoFrame);
    QCOMPARE(yes->text(), QStringLiteral("Yes, remove data files"));
    QCOMPARE(no->text(), QStringLiteral("No, keep my data"));
    QVERIFY(yes->font().bold() && no->font().bold());
    QVERIFY(no->isDefault());
    QVERIFY(!yes->isDefault());
    QCOMPARE(QApplication::focusWidget(), no);

    // Fixed frame, no minimise or maximise box, kept out of the task bar.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Compared under the type mask because Qt::Tool shares bits with other window types; a plain
    // bit test would also match an ordinary dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred, but never off the top or left edge: a 400 wide window sits at x = 200 on an 800
    // wide screen, and at 0 instead of -50 on a 300 wide one.
    QCOMPARE(form.pos(), QPoint(std::max(0, (screen.width() - form.width()) / 2),
                                std::max(0, (screen.height() - form.height()) / 2)));

    // Focus comes back to "No" each time the window is activated.
    yes->setFocus();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), no);
}

void TestDataPurgeWindow::keepsEverything_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("click");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    // The key is not used in this row.
    QTest::newRow("No button") << 0 << true;
}

void TestDataPurgeWindow::keepsEverything()
{
    QFETCH(int, key);
    QFETCH(bool, click);
    const QStringList before = test::listTree(m_dir);
    RemoveDataDialog form;
    QSignalSpy finished(&form, &QDialog::finished);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (click)
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command2")),
                          Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QCOMPARE(test::listTree(m_dir), before);
}

void TestDataPurgeWindow::yesRemovesDataFiles()
{
    RemoveDataDialog form;
    QSignalSpy finished(&form, &QDialog::finished);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    // Checked straight after the click, so the removal and the closing have to be done before the
    // click handler returns.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(test::listTree(m_dir), test::purgeFixtureKept());
    // The last file removed is the last audio note, shown with its directory.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Remove : ") + m_dir + QStringLiteral("/03322004.WAV"));
}

void TestDataPurgeWindow::yesNamesWhatItCouldNotRemove()
{
    // Links that point nowhere cannot be removed as data files and so produce the failures this
    // test needs.
    QVERIFY(QFile::link(m_tmp->path() + QStringLiteral("/gone"), m_dir + "/TL2010.DAT"));
    // The six characters before .dat match the length of a schedule name such as 032004. Read as
    // rich text, the <b> would vanish from the message.
    const QString markup = m_dir + QStringLiteral("/<b>201.dat");
    QVERIFY(QFile::link(m_tmp->path() + QStringLiteral("/gone"), markup));

    RemoveDataDialog form;
    QSignalSpy finished(&form, &QDialog::finished);
    QString shown;
    int boxes = 0;
    // Answers the message box once it is up; records what it says.
    QTimer answer;
    // The click below does not return while the message box is open, so the answer has to come
    // from a timer running in the box's own event loop. Ticks that find no box do nothing.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        shown = box->text();
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->accept();
    });
    answer.start(20);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    answer.stop();

    // Both failures share one box.
    QCOMPARE(boxes, 1);
    QVERIFY2(shown.contains(m_dir + "/TL2010.DAT"), qPrintable(shown));
    QVERIFY2(shown.contains(markup), qPrintable(shown));
    // The dialog still finishes when some files stay behind.
    QCOMPARE(finished.size(), 1);
    QStringList kept = test::purgeFixtureKept();
    kept << "<b>201.dat" << "TL2010.DAT";
    kept.sort();
    QCOMPARE(test::listTree(m_dir), kept);
}

void TestDataPurgeWindow::yesWithoutSettingUsesDefaultCalendar()
{
    test::setInstallDir(QString());
    const QString home = test::appDir();
    // The final comparison covers all of this directory, so it must hold nothing besides the
    // fixture.
    QVERIFY(test::writePurgeFixture(home));
    const QStringList before = test::listTree(m_dir);

    RemoveDataDialog form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QCOMPARE(test::listTree(home), test::purgeFixtureKept());
    // The directory that init() had set is no longer named by the setting and must stay untouched.
    QCOMPARE(test::listTree(m_dir), before);
}

TELLARO_GUI_TEST_MAIN(TestDataPurgeWindow)
#include "tst_datapurgewindow.moc"
