#pragma once

#include <QSettings>
#include <QString>

namespace tellaro {

// The settings store: QSettings in the native format under "Norvale Software" /
// "Tellaro", one group per section, every value a text.
class SettingsStore
{
public:
    SettingsStore();

    // The stored text of section/key, or defaultText when the value is missing
    // or maxLength characters or longer (-1: any length); a stored "None"
    // reads as an empty text.
    QString read(const QString &section, const QString &key, const QString &defaultText,
                 int maxLength = 255);
    // Stores text, an empty text as "None". False when the store reports an error.
    bool write(const QString &section, const QString &key, const QString &text);
    // Writes pending changes to disk; false when the store reports an error.
    bool sync();
    bool ok() const;
    const QSettings &settings() const { return m_settings; }

private:
    QSettings m_settings;
};

// The leading-number parser of stored numbers: optional sign, digits and one
// decimal point, or "&H" and hexadecimal digits; it stops at the first
// character that does not fit, and an empty text (or no digits) gives 0.
double ParseLeadingNumber(const QString &text);

// A real number in the decimal form the store uses ("9.75", "12").
QString FormatSettingReal(double v);

} // namespace tellaro
