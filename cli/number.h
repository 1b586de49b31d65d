#pragma once

#include <QStringView>

#include <optional>

// The numbers of the command line, all read by one rule, the way printf's %d
// and %f write them:
//  - a '-' only where the option takes numbers below zero ("-0" is 0, as a
//    script writes -$x for x = 0); never a '+';
//  - no leading zeros: "0" alone, or a digit 1-9 first. "010" is 8 to C's
//    strtol with base 0 and to the shell's arithmetic but 10 to people;
//    rather than guess, it is refused, as --pattern, --rotate and --zoom
//    have always refused it;
//  - ASCII digits only: no spaces, no thousands separators, no exponent.
// A decimal may add a point and digits, or start at the point as bc writes
// it (".5", "-.5"); "5." is 5.
namespace tavrenel::cli {

// A whole number written by the rule, from min to max (a '-' is read only if
// min < 0), or nothing.
std::optional<int> parseWholeNumber(QStringView text, int min, int max);

// A decimal written by the rule, from min to max (a '-' is read only if
// min < 0), or nothing.
std::optional<double> parseDecimal(QStringView text, double min, double max);

} // namespace tavrenel::cli
