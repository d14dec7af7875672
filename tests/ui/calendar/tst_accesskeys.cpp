// Access keys as a keyboard user meets them: the test walks every menu of the
// calendar window (menu bar, popups, tray menu), opens every window and
// dialog its menus open the way a user does, walks their menus and controls,
// and fails on two items of one menu or one window that share a letter. The
// menu bar answers Alt and the letter on a real X display (xdotool), and
// Ctrl+A selects all in a text box instead of printing.
#include "calendartest.h"
#include "core/platform/clock.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "x11pointer.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <map>

using namespace tellaro;

namespace {

// The letter a text's "&" marks (lower case), or a null character.
QChar AccessKey(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// Two texts of one place that share an access key.
struct Keys
{
    QString place;
    std::map<QChar, QString> seen;
    QStringList *clashes;
    void add(const QString &text)
    {
        const QChar key = AccessKey(text);
        if (key.isNull())
            return;
        auto [it, fresh] = seen.emplace(key, text);
        if (!fresh)
            *clashes << QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                            .arg(place, it->second, text, key);
    }
};

bool IsSystemDialog(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QColorDialog *>(w) ||
           qobject_cast<const QFontDialog *>(w) || qobject_cast<const QPrintDialog *>(w) ||
           qobject_cast<const QPageSetupDialog *>(w);
}

} // namespace

class TestAccessKeys : public QObject, public test::CalendarTest
{
    Q_OBJECT

public:
    QStringList m_clashes;
    QStringList m_walked;
    QStringList m_minMax;

    void walkMenu(QMenu *menu, const QString &place)
    {
        Keys keys{place, {}, &m_clashes};
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            keys.add(a->text());
            if (a->menu())
                walkMenu(a->menu(), place + QStringLiteral(" > ") + a->text());
        }
        m_walked << place;
    }

    // A window's menu bar and the controls it shows, all answering Alt and a
    // letter in the same window.
    void walkWindow(QWidget *window)
    {
        const QString place =
            window->objectName() + QStringLiteral(" (") + window->windowTitle() + QLatin1Char(')');
        Keys keys{place, {}, &m_clashes};
        // A dialog's frame offers no minimise or maximise button.
        if (window->inherits("QDialog") && window->windowHandle() &&
            window->windowHandle()->flags().testAnyFlags(Qt::WindowMinimizeButtonHint |
                                                         Qt::WindowMaximizeButtonHint))
            m_minMax << place;
        if (auto *main = qobject_cast<QMainWindow *>(window)) {
            if (QMenuBar *bar = main->menuWidget() ? main->findChild<QMenuBar *>() : nullptr) {
                for (QAction *a : bar->actions()) {
                    if (!a->isVisible())
                        continue;
                    keys.add(a->text());
                    if (a->menu())
                        walkMenu(a->menu(), place + QStringLiteral(" > ") + a->text());
                }
            }
        }
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (b->isVisible())
                keys.add(b->text());
        }
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (l->isVisible() && l->buddy())
                keys.add(l->text());
        }
        for (QGroupBox *g : window->findChildren<QGroupBox *>()) {
            if (g->isVisible() && g->isCheckable())
                keys.add(g->title());
        }
        for (QTabBar *t : window->findChildren<QTabBar *>()) {
            if (!t->isVisible())
                continue;
            Keys tabs{place + QStringLiteral(" tabs"), {}, &m_clashes};
            for (int i = 0; i < t->count(); ++i)
                tabs.add(t->tabText(i));
        }
        m_walked << place;
    }

    // Triggers a, walks what it opens (a modal dialog or a new window) and
    // closes it again. False when nothing opened.
    bool walkOpened(QAction *a)
    {
        QList<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                before << w;
        }
        const auto opened = [&before]() -> QWidget * {
            if (QWidget *modal = QApplication::activeModalWidget())
                return before.contains(modal) ? nullptr : modal;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w) &&
                    w->isWindow())
                    return w;
            }
            return nullptr;
        };
        bool found = false;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget *w = nullptr;
            (void)QTest::qWaitFor([&] { return (w = opened()) != nullptr; }, 1500);
            if (!w)
                return;
            found = true;
            QTest::qWait(100); // let it finish its first activation
            if (!IsSystemDialog(w))
                walkWindow(w);
            // Windows it opened in turn (a tip, a question) go as well.
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        timer.start(0);
        a->trigger();
        (void)QTest::qWaitFor([&timer] { return !timer.isActive(); }, 3000);
        QTest::qWait(50);
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_clock.emplace(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&*m_clock);
        resetSession();
        AppSettings().sound.interfaceSounds = false;
        openCalendar(QSize(900, 650), QPoint(0, 0));
        m_cal->store().setNoteEntry(3, 15, QStringLiteral("Dentist"));
    }

    void everyMenuAndWindowHasDistinctAccessKeys()
    {
        test::ScriptedPrompter prompter;
        prompter.declineUnscripted = true; // "No" or "Cancel" to any question asked
        walkWindow(m_cal);
        for (const char *popup : {"mnuPopup", "mnuDP", "mnuWD"}) {
            auto *menu = m_cal->findChild<QMenu *>(QLatin1String(popup));
            QVERIFY2(menu, popup);
            walkMenu(menu, QLatin1String(popup));
        }
        // The tray icon's menu, when the calendar made one.
        for (QMenu *menu : m_cal->findChildren<QMenu *>(QStringLiteral("mnuTB")))
            walkMenu(menu, QStringLiteral("mnuTB"));
        // Every window or dialog the calendar's menus open.
        const QStringList leaveAlone{"mnuFExit",   "mnuFRestore", "mnuFPaperC", "mnuFSave",
                                     "mnuEDelete", "mnuPDelete",  "mnuEPaste",  "mnuPPaste",
                                     "mnuViewWD",  "mnuViewStat", "mnuWDH",     "mnuDPToday"};
        int windows = 0;
        for (QAction *a : m_cal->findChildren<QAction *>()) {
            const QString name = a->objectName();
            if (name.isEmpty() || a->menu() || a->isCheckable() || !a->isEnabled() ||
                leaveAlone.contains(name) || name.endsWith(QLatin1String("Exit")) ||
                name.startsWith(QLatin1String("mnuTB")) ||
                name.startsWith(QLatin1String("mnuFCal")) ||
                name.startsWith(QLatin1String("mnuStat")) ||
                name.startsWith(QLatin1String("mnuDPF")) ||
                name.startsWith(QLatin1String("mnuWDA")))
                continue;
            if (walkOpened(a))
                ++windows;
        }
        // The editors' own menus open windows as well.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != m_cal && qobject_cast<QMainWindow *>(w)) {
                for (QAction *a : w->findChildren<QAction *>()) {
                    if (!a->objectName().isEmpty() && !a->menu() && a->isEnabled() &&
                        !a->isCheckable() && a->objectName() != QLatin1String("mnuFExit"))
                        windows += walkOpened(a) ? 1 : 0;
                }
            }
        }
        QVERIFY2(windows >= 15, qPrintable(m_walked.join('\n')));
        QVERIFY2(m_clashes.isEmpty(), qPrintable(m_clashes.join('\n')));
        QVERIFY2(m_minMax.isEmpty(), qPrintable(m_minMax.join('\n')));
    }

    void theMenuBarShowsItsLetters()
    {
        QMenuBar *bar = m_cal->menuBar();
        QStringList missing;
        for (QAction *a : bar->actions()) {
            if (a->isVisible() && AccessKey(a->text()).isNull())
                missing << a->text();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // Alt and the letter open the menu, here on the offscreen screen.
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        for (const auto &[key, menuName] :
             {std::pair{Qt::Key_F, "mnuFile"}, std::pair{Qt::Key_E, "mnuEdit"},
              std::pair{Qt::Key_V, "mnuView"}}) {
            auto *menu = m_cal->findChild<QMenu *>(QLatin1String(menuName));
            QVERIFY(menu);
            QTest::keyClick(m_cal, key, Qt::AltModifier);
            QTRY_VERIFY2(menu->isVisible(), menuName);
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(bar, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        }
    }

    void ctrlASelectsAllInATextBox()
    {
        QAction *range = m_cal->action(QStringLiteral("mnuFPrnMore"));
        QVERIFY(!range->shortcut().matches(QKeySequence(Qt::CTRL | Qt::Key_A)));
        QCOMPARE(range->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        auto *box = m_cal->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(box);
        box->setVisible(true);
        box->setText(QStringLiteral("15 March 2004"));
        box->setFocus();
        box->setCursorPosition(3);
        QSignalSpy triggered(range, &QAction::triggered);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("15 March 2004"));
        QCOMPARE(triggered.count(), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void cleanupTestCase() { closeCalendar(); }

private:
    std::optional<FixedClock> m_clock;
};

TELLARO_GUI_TEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
