// Answers the next system print dialog as a user does: reads what it offers,
// then chooses a printer or "Print to File (PDF)" with a file, optionally
// looks at the preview first, and presses Print.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace tellaro::test {

struct PrintDialogAnswer
{
    // What to do: print to this PDF file, or (empty) to printer.
    QString pdf;
    QString printer;
    bool preview = false; // press Preview, then Print in the preview
    bool cancel = false;  // press Cancel instead
    // What was seen.
    bool seen = false;
    QString title;
    QString offeredFile;   // the file the dialog offered first
    QStringList printers;  // the choices of its printer list
    int previewPages = -1; // pages the preview showed

    PrintDialogAnswer() = default;
    PrintDialogAnswer(const PrintDialogAnswer &) = delete;
    ~PrintDialogAnswer() { *alive = false; }
    // Off once the answer is gone: a test that failed early leaves no
    // answer behind for the next one.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

namespace detail {
// Runs act on the first modal window that match accepts, polling without
// blocking, so windows opened before it can finish first. Gives up after a
// minute.
inline void WhenModal(const std::function<bool(QWidget *)> &match,
                      const std::function<void(QWidget *)> &act)
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        QWidget *w = QApplication::activeModalWidget();
        const bool found = w && w->isVisible() && match(w);
        if (!found && clock->elapsed() < 60000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        // Acting may run a nested event loop that deletes the timer: act on
        // a copy of its own.
        if (found)
            QTimer::singleShot(0, qApp, [act, window = QPointer<QWidget>(w)] {
                if (window)
                    act(window);
            });
    });
    timer->start(20);
}
} // namespace detail

// Arms the answer for the next print dialog; call before the action that
// opens it. answer must outlive the dialog.
inline void AnswerPrintDialog(PrintDialogAnswer *answer)
{
    const std::shared_ptr<bool> alive = answer->alive;
    detail::WhenModal(
        [alive](QWidget *w) { return *alive && qobject_cast<QPrintDialog *>(w); },
        [answer, alive](QWidget *w) {
            if (!*alive)
                return;
            auto *dialog = static_cast<QPrintDialog *>(w);
            answer->seen = true;
            answer->title = dialog->windowTitle();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            answer->offeredFile = file ? file->text() : QString();
            for (int i = 0; printers && i < printers->count(); ++i)
                if (!printers->itemText(i).isEmpty())
                    answer->printers << printers->itemText(i);
            if (answer->cancel) {
                dialog->reject();
                return;
            }
            const QString choice =
                answer->pdf.isEmpty() ? answer->printer : QStringLiteral("Print to File (PDF)");
            if (printers && printers->findText(choice) >= 0)
                printers->setCurrentIndex(printers->findText(choice));
            if (!answer->pdf.isEmpty() && file)
                file->setText(answer->pdf);
            if (answer->preview) {
                detail::WhenModal(
                    [alive](QWidget *p) {
                        return *alive && p->objectName() == QLatin1String("printPreview");
                    },
                    [answer, alive](QWidget *preview) {
                        if (!*alive)
                            return;
                        if (auto *pages = preview->findChild<QPrintPreviewWidget *>()) {
                            (void)QTest::qWaitFor([&] { return pages->pageCount() > 0; }, 5000);
                            answer->previewPages = pages->pageCount();
                        }
                        if (auto *print =
                                preview->findChild<QPushButton *>(QStringLiteral("previewPrint")))
                            print->click();
                    });
                if (auto *button =
                        dialog->findChild<QPushButton *>(QStringLiteral("printPreviewButton")))
                    button->click();
                return;
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (buttons && buttons->button(QDialogButtonBox::Ok))
                buttons->button(QDialogButtonBox::Ok)->click();
            else
                dialog->accept();
        });
}

} // namespace tellaro::test
