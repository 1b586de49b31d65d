/*
 * Checks that errorBoxText adds a closing full stop only when the message's last character sorts
 * after '.', and that a thrown Error, caught as std::exception, keeps its message both as what()
 * text and through message().
 */
#include "base/error.h"
#include "support/cases.h"

#include <gtest/gtest.h>

namespace {

// One case per row: desc names the test through caseName, message goes in, expected is the box
// text.
struct BoxCase
{
    const char *desc;
    const char *message;
    const char *expected;
};

class ErrorBoxText : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(ErrorBoxText, AppendsFullStopOnlyAfterCharactersSortingAfterIt)
{
    const BoxCase &c = GetParam();
    EXPECT_EQ(tavrenel::errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.expected));
}

// '/' is 0x2F, one above '.', so it gets a stop; '-' 0x2D, ')' 0x29, '!' 0x21 and blank 0x20 sort
// below and stay bare; an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    ::testing::Values(
        BoxCase{"letter_gets_full_stop", "Bitmap image is not valid", "Bitmap image is not valid."},
        BoxCase{"digit_gets_full_stop", "JPEG error #42", "JPEG error #42."},
        BoxCase{"path_letter_gets_full_stop", "Cannot open file /tmp/a.jpg",
                "Cannot open file /tmp/a.jpg."},
        BoxCase{"closing_parenthesis_kept", "Unknown picture file extension (.png)",
                "Unknown picture file extension (.png)"},
        BoxCase{"full_stop_not_doubled", "Done.", "Done."},
        BoxCase{"exclamation_kept", "Oops!", "Oops!"},
        BoxCase{"trailing_blank_kept", "Oops ", "Oops "},
        BoxCase{"slash_sorts_after_full_stop", "Cannot create file /", "Cannot create file /."},
        BoxCase{"hyphen_sorts_before_full_stop", "a-", "a-"},
        BoxCase{"cyrillic_letter_gets_full_stop", "Ошибка", "Ошибка."},
        BoxCase{"empty_stays_empty", "", ""}),
    tavrenel::testing::caseName);

TEST(Error, CarriesItsMessage)
{
    try {
        throw tavrenel::Error(QStringLiteral("Stream write error"));
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Stream write error");
        // The cast shows the caught std::exception is the tavrenel::Error itself.
        const auto *error = dynamic_cast<const tavrenel::Error *>(&e);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message(), QStringLiteral("Stream write error"));
    }
}

} // namespace
