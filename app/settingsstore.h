#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// The per-user settings store: texts addressed by application, section and key, kept in a
// hand-editable INI file under the user's configuration folder
// ($XDG_CONFIG_HOME/<application>/<application>.conf).
//
// One store object is one visit to the store. Reads see the file as it was when the object was
// made; writes are collected and replace the whole file in one step when the object goes away, so a
// crash, a full disk or a second copy of the program closing at the same moment never leaves a
// file that mixes old and new values. When the file cannot be written, the previous one stays as it
// was and one line naming the file goes to standard error.
class SettingsStore
{
public:
    SettingsStore(const QString &application, const QString &section);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // The text stored under `key`, or `defaultText` when the key (or the whole section or file)
    // is absent.
    QString read(const QString &key, const QString &defaultText) const;

    // Stores `text` under `key`, replacing any earlier text.
    void write(const QString &key, const QString &text);

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_section;
    bool m_written = false;
};

// How values are written as texts in the store, and read back. Every value written reads back as
// the same value. A reading returns nothing for a text that does not convert; the caller then
// takes its default.
//
// Numbers are written in plain decimal with '.' as the point, whatever the locale; read, they may
// carry blanks around them, a sign and an exponent.

// Decimal text of at most seven significant digits, "-" before a negative value; a whole number
// has no point and no exponent ("600", "-120", "0.1").
QString textFromSingle(float value);
// Nothing for a text that is not a decimal number or lies outside the range of a float.
std::optional<float> singleFromText(const QString &text);

// Decimal text ("-32", "0", "15").
QString textFromInt16(std::int16_t value);
// The number taken to the nearest integer, a half going to the even neighbour ("6.5" -> 6,
// "7.5" -> 8); nothing when that lies outside the 16-bit range.
std::optional<std::int16_t> int16FromText(const QString &text);

// "True" or "False".
QString textFromBoolean(bool value);
// "True" and "False" in any letter case; a number is False when it is 0 and True otherwise.
std::optional<bool> booleanFromText(const QString &text);
