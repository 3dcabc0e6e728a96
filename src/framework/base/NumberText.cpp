/*
 * Val scans by hand for the longest numeric prefix and converts only that span, so text after the
 * number is ignored. Str chooses between a whole-number form and a rounded one. Both give zero in
 * place of a non-finite result, and neither keeps state between calls.
 */
#include "framework/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

double Val(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point stops here, while ".5" and "5." each have one digit and go on.
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it ("1e" is just 1).
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // The span holds only ASCII sign, digits, point and exponent, so a
    // narrow copy converts exactly; from_chars avoids locale and allocation.
    char buffer[128];
    int length = 0;
    for (int k = start; k < i && length < static_cast<int>(sizeof buffer); ++k) {
        // from_chars takes a leading minus but rejects a plus, so "+2.5" is copied as "2.5".
        if (text[k] != QLatin1Char('+') || k != start)
            buffer[length++] = static_cast<char>(text[k].unicode());
    }
    // The copy stops at 128 characters, so a longer span is converted from the text itself.
    if (i - start > static_cast<int>(sizeof buffer)) {
        bool ok = false;
        const double value = text.mid(start, i - start).toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    // An exponent out of range, as in "1e999", sets error and gives 0.
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

QString Str(double number)
{
    if (!std::isfinite(number))
        return QStringLiteral("0");
    // Below 1e15 a whole double fits qint64 exactly, so 1234567890 keeps its ten digits; the
    // general form would give 1.234568e+09.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 7);
}
