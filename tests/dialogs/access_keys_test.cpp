// Stripping access-key marks from a caption: the one function behind the
// pop-up menu's widths and the driver's menu captions and answers.
#include <gtest/gtest.h>

#include "dialogs/access_keys.h"

namespace tavrin {
namespace {

struct StripCase {
    const char* caption;
    const char* shown;
};

const StripCase kStripCases[] = {
    {"", ""},
    {"Open", "Open"},
    {"&Open", "Open"},        // the mark before the first letter
    {"Sa&ve as", "Save as"},  // inside a word
    {"Quit&", "Quit"},        // a trailing mark marks nothing and is dropped
    {"&", ""},                // a mark alone
    {"Fish && Chips", "Fish & Chips"},
    {"&&Co", "&Co"},                              // a doubled mark at the start is an ampersand
    {"R&&&D", "R&D"},                             // an ampersand, then a mark
    {"&&&&", "&&"},                               // two ampersands
    {"&&&", "&"},                                 // an ampersand and a trailing mark
    {"&A&B", "AB"},                               // two marks: both dropped
    {"&\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // before a letter outside ASCII
    {"\x01&z", "\x01z"},                          // a control character stays as it is
};

class StripAccessKeyMarks : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripAccessKeyMarks, ShowsTheCaptionAsTheUserReadsIt)
{
    const StripCase& c = GetParam();
    EXPECT_EQ(stripAccessKeyMarks(QString::fromUtf8(c.caption)).toStdString(), std::string(c.shown))
        << "caption: " << c.caption;
}

INSTANTIATE_TEST_SUITE_P(AccessKeys, StripAccessKeyMarks, ::testing::ValuesIn(kStripCases),
                         [](const ::testing::TestParamInfo<StripCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace tavrin
