#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tellaro {

struct Settings;

// The printer settings a printout is laid out with, read from the settings
// (section "Printer") at the moment a print starts.
struct PrintOptions
{
    double marginLeft = 0.25; // inches, all four
    double marginRight = 0.25;
    double marginTop = 0.25;
    double marginBottom = 0.25;
    int scale = 100;          // percent: fonts print at size x scale / 150
    bool landscape = true;
    bool dateStamp = false;
    int copies = 1;
    // Range options; a single month prints both marks and excludes nothing.
    int excludedLabel = -1;   // 0..4, or -1 for "No exclusions"
    bool scheduleMarks = true;
    bool audioMarks = true;

    // The options of a single-month print, or of a range print when `range`.
    static PrintOptions fromSettings(const Settings &settings, bool range);
};

// The print scale's limits; the Page Setup dialog refuses others.
constexpr int MinPrintScale = 10;
constexpr int MaxPrintScale = 500;

// A font size as printed: size x scale / 150.
double PrintedFontSize(double size, int scale);

// The page title: `calendarTitle` + " : " (when the title is not empty) + the
// month as "mmmm  yyyy" (two blanks), month names from QLocale().
QString PrintTitle(const QString &calendarTitle, int year, int month);

// The month as "mmmm  yyyy", as the status bar and the preview show it.
QString PrintMonthText(int year, int month);

// The date stamp: the date and time in the locale's short form.
QString DateStampText(const QDateTime &when);

// The printer among names that the stored device name stands for: the first
// whose name contains it or is contained in it (case-insensitive, blanks and
// NULs trimmed); else 0, the first printer; -1 when names is empty.
int MatchPrinterName(const QStringList &names, const QString &deviceName);

// A printer name as the setting pDeviceName holds it: exactly 32 characters,
// longer names cut, shorter ones filled up with blanks.
QString DeviceNameField(const QString &name);

} // namespace tellaro
