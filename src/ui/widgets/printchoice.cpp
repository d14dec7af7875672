/*
 * Lets the user choose a printer by alternating between Qt's print dialog and a preview until one
 * of them settles the matter. SystemPrintDialog's extra button accepts the dialog with a flag set,
 * and ChoosePrinter reads that flag to call ShowPreview; closing the preview starts another round
 * with a new dialog. All rounds share the caller's QPrinter, which carries the choices from the
 * dialog to the preview and back to the caller. The paint callback is used for the preview alone,
 * so printing itself is left to the caller.
 */
#include "ui/widgets/printchoice.h"

#include "core/platform/exportdirectory.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

void HideSystemMargins(QWidget *window)
{
    // The names are those of the system's page setup form.
    for (const char *name : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"}) {
        auto *field = window->findChild<QWidget *>(QLatin1String(name));
        // A name that is not found is skipped, so a window without these fields stays as it is.
        if (!field)
            continue;
        // A field sitting directly in a group box takes the whole box with it, title and frame
        // included; otherwise the field alone is hidden. Further fields of the same box merely
        // hide it again.
        QWidget *box = field->parentWidget();
        (qobject_cast<QGroupBox *>(box) ? box : field)->hide();
    }
    if (auto *unit = window->findChild<QComboBox *>(QStringLiteral("unitCombo"))) {
        unit->hide();
        // The unit's label is recognised by its buddy link to the combo box, so its object name
        // need not be known.
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == unit)
                label->hide();
    }
}

namespace {

// Hides the margins of every window the print dialog opens (its printer
// properties) as it is shown.
class MarginHider : public QObject
{
public:
    // The filter sits on the application, so it receives the events of other objects too; the
    // destructor takes it off again.
    explicit MarginHider(QWidget *dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~MarginHider() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w != m_dialog && m_dialog && m_dialog->isAncestorOf(w))
                HideSystemMargins(w);
        }
        return false;
    }

private:
    QPointer<QWidget> m_dialog;
};

// The print dialog, with its file starting in the user's documents.
class SystemPrintDialog : public QPrintDialog
{
public:
    SystemPrintDialog(QPrinter *printer, QWidget *owner, const QString &pdfName)
        : QPrintDialog(printer, owner)
        , m_pdfName(pdfName)
    {
        setObjectName(QStringLiteral("systemPrintDialog"));
        setOption(QAbstractPrintDialog::PrintToFile, true);
        setOption(QAbstractPrintDialog::PrintPageRange, false);
        setOption(QAbstractPrintDialog::PrintSelection, false);
        setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // The button box is an internal child of Qt's dialog, so it has to be searched for. Where
        // the dialog has none, there is no preview button and m_preview stays false.
        if (auto *buttons = findChild<QDialogButtonBox *>()) {
            auto *preview = buttons->addButton(tr("Pre&view"), QDialogButtonBox::ActionRole);
            preview->setObjectName(QStringLiteral("printPreviewButton"));
            connect(preview, &QPushButton::clicked, this, [this] {
                // The preview goes through accept() so that the dialog passes the user's choices
                // to the printer first; the preview then lays out its pages for that printer.
                m_preview = true;
                accept();
                if (result() != QDialog::Accepted)
                    m_preview = false; // the dialog refused the choice and stays
            });
        }
    }
    bool previewWanted() const { return m_preview; }

    void setVisible(bool visible) override
    {
        // The dialog fills its file from the working folder when shown.
        QPrintDialog::setVisible(visible);
        // Runs after the base class, which would otherwise overwrite the text. A printer that
        // already has an output file, perhaps from an earlier round of ChoosePrinter, keeps it.
        // The field is looked up by the name it has in Qt's form, and nothing happens if it is
        // absent.
        if (visible && printer()->outputFileName().isEmpty()) {
            if (auto *file = findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(QDir(ExistingDocumentsDirectory()).filePath(m_pdfName));
        }
    }

private:
    QString m_pdfName;
    bool m_preview = false;
};

// The pages as they will print, with Print and Close.
bool ShowPreview(QWidget *owner, QPrinter &printer, const QString &title,
                 const std::function<void(QPrinter *)> &paint)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(
        QApplication::translate("tellaro::PrintChoice", "Preview - %1").arg(title));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    auto *view = new QPrintPreviewWidget(&printer, &dialog);
    view->setObjectName(QStringLiteral("printPreviewPages"));
    // Capturing paint by reference is enough because exec() blocks, and the connection ends with
    // the dialog before this function returns.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    // A free function has no tr() of its own, so the translation context is given explicitly. It
    // must match the context used in the translation files.
    auto tr = [](const char *text) {
        return QApplication::translate("tellaro::PrintChoice", text);
    };
    auto *zoomIn = new QPushButton(tr("Zoom &In"), &dialog);
    auto *zoomOut = new QPushButton(tr("Zoom &Out"), &dialog);
    auto *print = new QPushButton(tr("&Print"), &dialog);
    print->setObjectName(QStringLiteral("previewPrint"));
    auto *close = new QPushButton(tr("&Close"), &dialog);
    close->setObjectName(QStringLiteral("previewClose"));
    print->setDefault(true);
    QObject::connect(zoomIn, &QPushButton::clicked, view, [view] { view->zoomIn(); });
    QObject::connect(zoomOut, &QPushButton::clicked, view, [view] { view->zoomOut(); });
    QObject::connect(print, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(zoomIn);
    buttons->addWidget(zoomOut);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    dialog.resize(640, 560);
    // Esc and the title bar's close button reject the dialog, so they count as "&Close" and lead
    // back to the print dialog.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PrintChoice ChoosePrinter(QWidget *owner, QPrinter &printer, const QString &title,
                          const QString &pdfName, const std::function<void(QPrinter *)> &paint)
{
    // Each round builds a new dialog, so its preview flag starts as false again.
    for (;;) {
        SystemPrintDialog dialog(&printer, owner, pdfName);
        dialog.setWindowTitle(title);
        // Lives for one round, so the application's event filter is removed before the next dialog
        // is made or the function returns.
        const MarginHider hider(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return PrintChoice::Cancelled;
        // The preview opens only if it was asked for. When it gives false, neither return is taken
        // and the loop shows the print dialog again.
        if (!dialog.previewWanted() || ShowPreview(owner, printer, title, paint))
            return PrintChoice::Print;
    }
}

} // namespace tellaro
