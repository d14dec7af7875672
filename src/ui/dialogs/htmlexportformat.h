#pragma once

#include "ui/dialogs/exportformat.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tellaro {

struct HtmlExportResult;

// The web calendar (caption "HTML"): linked pages in its own directory and
// with its own name, with the page title, holidays, pop-up windows, the note
// length and "Automatic Upload" with its "Upload Settings". A made export is
// followed, when "Automatic Upload" is ticked, by the upload window
// (frmULStat) before the window closes. F1 opens the help at the web
// export's page.
class HtmlExportFormat : public ExportFormat
{
public:
    using ExportFormat::ExportFormat;

    QString caption() const override;
    QString nameHelp() const override;
    QString directoryHelp() const override;
    QString &directorySetting() const override;
    QString &nameSetting() const override;
    QString calendarDirectoryRefusal() const override;
    QDate presetStart(const QDate &selected) const override;
    void addControls(QGridLayout *grid, int titleRow, int freeRow) override;
    bool checkInput() override;
    void setRunning(bool running) override;
    bool isUploading() const override { return m_uploading; }
    bool start(const QDate &start, const QDate &end) override;

private:
    void finished(const HtmlExportResult &result, bool cancelled);
    void uploadAfterExport();

    QLineEdit *m_title = nullptr;           // Text1(1)
    QCheckBox *m_holidays = nullptr;        // Check1(2)
    QCheckBox *m_popups = nullptr;          // ckJSWind
    QLineEdit *m_noteChars = nullptr;       // txtNChars
    QCheckBox *m_autoUpload = nullptr;      // ckUpload
    QPushButton *m_uploadOptions = nullptr; // cmdUOpt
    bool m_uploading = false;
};

} // namespace tellaro
