// The one rule every number of the command line is read by: first the
// parsers, then each numeric option through the whole command line.
#include "cli/commandline.h"
#include "cli/number.h"
#include "support/cases.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace tavrenel::cli;

namespace {

// A row for parseWholeNumber. A nullopt expected means the text is refused.
struct WholeCase
{
    const char *desc;
    const char *text;
    int min, max;
    std::optional<int> expected;
};

class WholeNumber : public ::testing::TestWithParam<WholeCase>
{
};

TEST_P(WholeNumber, ReadsByTheRule)
{
    const WholeCase &c = GetParam();
    // min and max come from the row, so the same spelling is tried against different ranges.
    EXPECT_EQ(parseWholeNumber(QString::fromUtf8(c.text), c.min, c.max), c.expected);
}

// Rows that pin the rule. Only "0" itself may start with a zero. No plus sign, spaces, point,
// exponent, hexadecimal or separators are allowed, and only ASCII digits count. "-0" reads as 0 in
// -200..200 but is refused in 1..12 and 0..270, where nothing lies below zero. Text past int is
// refused even over int's whole range, and both int limits are read exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumber,
    ::testing::Values(WholeCase{"zero", "0", -200, 200, 0}, WholeCase{"plain", "40", -200, 200, 40},
                      WholeCase{"negative", "-40", -200, 200, -40},
                      WholeCase{"negative_zero_is_zero", "-0", -200, 200, 0},
                      WholeCase{"lowest", "-200", -200, 200, -200},
                      WholeCase{"highest", "200", -200, 200, 200},
                      WholeCase{"below", "-201", -200, 200, std::nullopt},
                      WholeCase{"above", "201", -200, 200, std::nullopt},
                      WholeCase{"leading_zero", "040", -200, 200, std::nullopt},
                      WholeCase{"zeros_only", "00", -200, 200, std::nullopt},
                      WholeCase{"negative_leading_zero", "-040", -200, 200, std::nullopt},
                      WholeCase{"plus", "+40", -200, 200, std::nullopt},
                      WholeCase{"minus_where_none_below_zero", "-0", 1, 12, std::nullopt},
                      WholeCase{"minus_where_zero_is_lowest", "-0", 0, 270, std::nullopt},
                      WholeCase{"space_before", " 5", -200, 200, std::nullopt},
                      WholeCase{"space_after", "5 ", -200, 200, std::nullopt},
                      WholeCase{"space_after_sign", "- 5", -200, 200, std::nullopt},
                      WholeCase{"sign_alone", "-", -200, 200, std::nullopt},
                      WholeCase{"empty", "", -200, 200, std::nullopt},
                      WholeCase{"point", "5.0", -200, 200, std::nullopt},
                      WholeCase{"exponent", "1e2", -200, 200, std::nullopt},
                      WholeCase{"hexadecimal", "0x10", -200, 200, std::nullopt},
                      WholeCase{"thousands_separator", "1,000", -2000, 2000, std::nullopt},
                      WholeCase{"arabic_indic_digit", "\xd9\xa5", -200, 200, std::nullopt},
                      WholeCase{"fullwidth_digit", "\xef\xbc\x95", -200, 200, std::nullopt},
                      WholeCase{"past_int", "99999999999", std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max(), std::nullopt},
                      WholeCase{"int_max", "2147483647", 0, std::numeric_limits<int>::max(),
                                2147483647},
                      WholeCase{"int_min", "-2147483648", std::numeric_limits<int>::min(), 0,
                                std::numeric_limits<int>::min()}),
    tavrenel::testing::caseName);

// A row for parseDecimal. text is a std::string so the past_double row can be built as "1"
// followed by 400 zeros.
struct DecimalCase
{
    const char *desc;
    std::string text;
    double min, max;
    std::optional<double> expected;
};

class Decimal : public ::testing::TestWithParam<DecimalCase>
{
};

TEST_P(Decimal, ReadsByTheRule)
{
    const DecimalCase &c = GetParam();
    // The text is turned into a QString before parsing, as the command line would supply it.
    EXPECT_EQ(parseDecimal(QString::fromStdString(c.text), c.min, c.max), c.expected);
}

// With the range set to ±kBig, only the spelling rules decide whether a row is accepted.
constexpr double kBig = std::numeric_limits<double>::max();

// A point may come first or last, but not alone or twice. "0.5" is read, while "05" and "00.5" are
// refused. Exponents, commas, fractions, inf and nan are refused. The bounds rows use 1/256 to 16:
// 0.003 falls below and 16.5 falls above.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decimal,
    ::testing::Values(DecimalCase{"whole", "16", -kBig, kBig, 16.0},
                      DecimalCase{"fraction", "0.25", -kBig, kBig, 0.25},
                      DecimalCase{"negative", "-20.5", -kBig, kBig, -20.5},
                      DecimalCase{"point_first", ".5", -kBig, kBig, 0.5},
                      DecimalCase{"negative_point_first", "-.5", -kBig, kBig, -0.5},
                      DecimalCase{"point_last", "5.", -kBig, kBig, 5.0},
                      DecimalCase{"zero_before_point", "0.5", -kBig, kBig, 0.5},
                      DecimalCase{"long_fraction", "0.00390625", -kBig, kBig, 0.00390625},
                      DecimalCase{"leading_zero", "05", -kBig, kBig, std::nullopt},
                      DecimalCase{"leading_zeros_before_point", "00.5", -kBig, kBig, std::nullopt},
                      DecimalCase{"plus", "+0.5", -kBig, kBig, std::nullopt},
                      DecimalCase{"minus_where_none_below_zero", "-0.5", 0.1, 16, std::nullopt},
                      DecimalCase{"space_before", " 1", -kBig, kBig, std::nullopt},
                      DecimalCase{"space_after", "1 ", -kBig, kBig, std::nullopt},
                      DecimalCase{"point_alone", ".", -kBig, kBig, std::nullopt},
                      DecimalCase{"two_points", "1.2.3", -kBig, kBig, std::nullopt},
                      DecimalCase{"exponent", "1e-1", -kBig, kBig, std::nullopt},
                      DecimalCase{"comma_for_point", "0,5", -kBig, kBig, std::nullopt},
                      DecimalCase{"fraction_form", "1/4", -kBig, kBig, std::nullopt},
                      DecimalCase{"infinity", "inf", -kBig, kBig, std::nullopt},
                      DecimalCase{"not_a_number", "nan", -kBig, kBig, std::nullopt},
                      DecimalCase{"empty", "", -kBig, kBig, std::nullopt},
                      DecimalCase{"below", "0.003", 0.00390625, 16, std::nullopt},
                      DecimalCase{"above", "16.5", 0.00390625, 16, std::nullopt},
                      DecimalCase{"past_double", "1" + std::string(400, '0'), -kBig, kBig,
                                  std::nullopt}),
    tavrenel::testing::caseName);

// Every numeric option through the command line: refused alike for the
// same spelling, with the option's own message.
struct OptionCase
{
    // The case's label.
    const char *desc;
    // The option and its value, placed ahead of the picture argument that the test appends.
    QStringList arguments;
    // Either "read", or the exact problem text, which quotes the value as it was typed.
    const char *expected; // "read", or the usage problem
};

class NumericOption : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(NumericOption, FollowsTheRule)
{
    const OptionCase &c = GetParam();
    // "a.jpg" is appended so each command line has its picture, leaving the option under test as
    // the only thing that can be refused.
    const CommandLine command = parseCommandLine(c.arguments + QStringList{"a.jpg"});
    // get_if gives null for any result other than a UsageError, which the comparison counts as
    // "read".
    const auto *usage = std::get_if<UsageError>(&command);
    EXPECT_EQ(usage ? usage->problem : QStringLiteral("read"), QString::fromUtf8(c.expected));
}

// The same spellings are refused by every numeric option, each with its own message. "-0" is read
// for --title, whose range goes below zero, but refused for --rotate, whose lowest value is 0. For
// --at, the rule applies to each number separately: "1,+2" and "1, 2" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericOption,
    ::testing::Values(
        OptionCase{"pattern_plain", {"--pattern", "2"}, "read"},
        OptionCase{"pattern_leading_zero",
                   {"--pattern", "02"},
                   "--pattern must be 1, 2, 3, 4 or all, not '02'"},
        OptionCase{
            "pattern_plus", {"--pattern", "+2"}, "--pattern must be 1, 2, 3, 4 or all, not '+2'"},
        OptionCase{"title_plain", {"--title", "40"}, "read"},
        OptionCase{"title_negative_zero", {"--title", "-0"}, "read"},
        OptionCase{"title_leading_zero",
                   {"--title", "040"},
                   "--title must be a whole number from -200 to 200, not '040'"},
        OptionCase{"title_plus",
                   {"--title", "+40"},
                   "--title must be a whole number from -200 to 200, not '+40'"},
        OptionCase{"title_space",
                   {"--title", " 5"},
                   "--title must be a whole number from -200 to 200, not ' 5'"},
        OptionCase{"backgrnd_negative", {"--backgrnd", "-30"}, "read"},
        OptionCase{"backgrnd_leading_zero",
                   {"--backgrnd", "-030"},
                   "--backgrnd must be a whole number from -200 to 200, not '-030'"},
        OptionCase{"soft_space_after",
                   {"--soft", "7 "},
                   "--soft must be a whole number from -200 to 200, not '7 '"},
        OptionCase{"rotate_plain", {"--rotate", "90"}, "read"},
        OptionCase{"rotate_leading_zero",
                   {"--rotate", "090"},
                   "--rotate must be 0, 90, 180, 270 or auto, not '090'"},
        OptionCase{"rotate_plus",
                   {"--rotate", "+90"},
                   "--rotate must be 0, 90, 180, 270 or auto, not '+90'"},
        OptionCase{"rotate_negative_zero",
                   {"--rotate", "-0"},
                   "--rotate must be 0, 90, 180, 270 or auto, not '-0'"},
        OptionCase{"zoom_plain", {"--zoom", "3"}, "read"},
        OptionCase{"zoom_leading_zero",
                   {"--zoom", "03"},
                   "--zoom must be a whole number from 1 to 12, not '03'"},
        OptionCase{
            "zoom_plus", {"--zoom", "+3"}, "--zoom must be a whole number from 1 to 12, not '+3'"},
        OptionCase{"scale_point_first", {"--scale", ".5"}, "read"},
        OptionCase{"scale_leading_zero",
                   {"--scale", "00.5"},
                   "--scale must be a decimal from 0.00390625 (1/256) to 16, not '00.5'"},
        OptionCase{"scale_plus",
                   {"--scale", "+0.5"},
                   "--scale must be a decimal from 0.00390625 (1/256) to 16, not '+0.5'"},
        OptionCase{"at_negative_fractions", {"--at", "-.5,-20.5"}, "read"},
        OptionCase{"at_leading_zero",
                   {"--at", "010,2"},
                   "--at must be X,Y in picture pixels, not '010,2'"},
        OptionCase{"at_plus", {"--at", "1,+2"}, "--at must be X,Y in picture pixels, not '1,+2'"},
        OptionCase{"at_space_after_comma",
                   {"--at", "1, 2"},
                   "--at must be X,Y in picture pixels, not '1, 2'"}),
    tavrenel::testing::caseName);

} // namespace
