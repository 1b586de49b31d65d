#include "cli/number.h"

#include <QString>

namespace tavrenel::cli {

namespace {

// How many ASCII digits follow `from`.
qsizetype digitsAt(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return end - from;
}

// Where the digits start: after a '-' the range allows, else at 0.
qsizetype digitsStart(QStringView text, bool mayBeNegative)
{
    return mayBeNegative && text.startsWith(u'-') ? 1 : 0;
}

} // namespace

std::optional<int> parseWholeNumber(QStringView text, int min, int max)
{
    const qsizetype start = digitsStart(text, min < 0);
    const qsizetype digits = digitsAt(text, start);
    if (digits == 0 || start + digits != text.size() || (digits > 1 && text[start] == u'0'))
        return std::nullopt;
    bool ok = false;
    const int value = text.toString().toInt(&ok); // not ok past the range of int
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(QStringView text, double min, double max)
{
    qsizetype at = digitsStart(text, min < 0);
    const qsizetype whole = digitsAt(text, at);
    if (whole > 1 && text[at] == u'0')
        return std::nullopt;
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == u'.') {
        fraction = digitsAt(text, at + 1);
        at += 1 + fraction;
    }
    if (whole + fraction == 0 || at != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().toDouble(&ok); // not ok past the range of double
    if (!ok || !(value >= min && value <= max))
        return std::nullopt;
    return value;
}

} // namespace tavrenel::cli
