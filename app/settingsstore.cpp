#include "settingsstore.h"

#include <QIODevice>
#include <QMap>
#include <QSettings>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The file is plain INI, read and written by hand-written functions rather than QSettings' own
// INI format: that one escapes blanks in keys ("Auto%20Refresh"), turns texts with commas into
// lists and "@..." texts into other types, and reports a garbled file with the same status word
// that it would use for a failed write, so a failed save could not be told apart. Here every
// value is the text after the first '=' with its surrounding blanks removed, and a line that makes
// no sense is skipped.
bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    QString section;
    const QList<QByteArray> lines = device.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.lastIndexOf(u']');
            section = line.mid(1, end > 0 ? end - 1 : -1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        // A key given twice keeps its last text.
        map.insert(section.isEmpty() ? key : section + u'/' + key, line.mid(equals + 1).trimmed());
    }
    return true; // whatever the file holds, the store opens
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    // Keys outside every section come first, under no header.
    QMap<QString, QList<std::pair<QString, QString>>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(u'/');
        sections[slash < 0 ? QString() : it.key().left(slash)].append(
            {slash < 0 ? it.key() : it.key().mid(slash + 1), it.value().toString()});
    }
    QByteArray text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!it.key().isEmpty()) {
            if (!text.isEmpty())
                text += '\n';
            text += '[' + it.key().toUtf8() + "]\n";
        }
        for (const auto &[key, value] : it.value())
            text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return device.write(text) == text.size();
}

QSettings::Format iniFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni);
    return format;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number: an optional sign, digits with an optional point (at least one digit), an
// optional exponent; blanks around it are allowed. No hexadecimal, no "inf" or "nan".
std::optional<std::string> decimalText(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    std::string s(bytes.constData(), std::size_t(bytes.size()));
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t exponent = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == exponent)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt; // trailing rubbish (characters outside Latin-1 arrive as '?')
    if (s[0] == '+')
        s.erase(0, 1); // from_chars takes no plus sign
    return s;
}

template<typename T>
std::optional<T> parseDecimal(const QString &text)
{
    const std::optional<std::string> s = decimalText(text);
    if (!s)
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(s->data(), s->data() + s->size(), value);
    if (error != std::errc() || end != s->data() + s->size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

SettingsStore::SettingsStore(const QString &application, const QString &section)
    : m_settings(std::make_unique<QSettings>(iniFormat(), QSettings::UserScope, application, application))
    , m_section(section)
{
    // The user's own file only: no system-wide file fills in keys that the user's file lacks.
    m_settings->setFallbacksEnabled(false);
}

SettingsStore::~SettingsStore()
{
    if (!m_written)
        return;
    m_settings->sync();
    // The file is replaced only once it has been written whole; until then the old one stands.
    if (m_settings->status() != QSettings::NoError)
        std::fprintf(stderr, "specklet: could not save the settings to %s\n",
                     qPrintable(m_settings->fileName()));
}

QString SettingsStore::read(const QString &key, const QString &defaultText) const
{
    const QVariant value = m_settings->value(m_section + u'/' + key);
    return value.isValid() ? value.toString() : defaultText;
}

void SettingsStore::write(const QString &key, const QString &text)
{
    m_settings->setValue(m_section + u'/' + key, text);
    m_written = true;
}

QString textFromSingle(float value)
{
    if (value == 0.0f || !std::isfinite(value))
        return QStringLiteral("0"); // never "-0"
    // Seven significant digits, then laid out in plain decimal.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6e", double(std::fabs(value)));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 6);
    const int exponent = std::atoi(buffer + 9);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = int(digits.size());
    std::string out = value < 0 ? "-" : "";
    if (exponent >= count - 1) {
        out += digits + std::string(std::size_t(exponent - (count - 1)), '0');
    } else if (exponent < 0) {
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        out += digits.substr(0, std::size_t(exponent + 1)) + '.' + digits.substr(std::size_t(exponent + 1));
    }
    return QString::fromLatin1(out);
}

std::optional<float> singleFromText(const QString &text)
{
    return parseDecimal<float>(text);
}

QString textFromInt16(std::int16_t value)
{
    return QString::number(value);
}

std::optional<std::int16_t> int16FromText(const QString &text)
{
    const std::optional<double> number = parseDecimal<double>(text);
    if (!number)
        return std::nullopt;
    // The default rounding mode takes halves to the even neighbour.
    const double whole = std::nearbyint(*number);
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return std::int16_t(whole);
}

QString textFromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> booleanFromText(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = parseDecimal<double>(text);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}
