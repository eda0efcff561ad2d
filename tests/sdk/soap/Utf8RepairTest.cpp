// The repair of answer text to valid UTF-8, whole and in pieces.
#include "SoapContext.h"
#include "Utf8Repair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// R is the three-byte UTF-8 form of the replacement character, and the expected outputs are built
// from it.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

struct Case {
    const char* what;
    std::string in;
    std::string out;
};

// A sequence cut short by a byte that cannot continue it becomes a single R. Each byte of an
// overlong, surrogate or out-of-range form becomes its own R, so "\xE0\x80\xAF" gives three and
// the two four-byte forms past U+10FFFF give eight.
const Case kCases[] = {
    {"ASCII", "ev<il</tt:Name>", "ev<il</tt:Name>"},
    {"two, three and four bytes", "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x93\xB7", "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x93\xB7"},
    {"edges of the ranges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"the camera's name", "ev\xFF\xFE\x80il</tt:Name>", "ev" + R + R + R + "il</tt:Name>"},
    {"lone continuation bytes",
     "a\x80\xBF"
     "b",
     "a" + R + R + "b"},
    {"cut before an end tag, 2 bytes", "Tor \xC3</tt:Name>", "Tor " + R + "</tt:Name>"},
    {"cut before an end tag, 3 bytes", "Tor \xE6\x9D</tt:Name>", "Tor " + R + "</tt:Name>"},
    {"cut before an end tag, 4 bytes", "Tor \xF0\x9F\x93</tt:Name>", "Tor " + R + "</tt:Name>"},
    {"cut before a blank", "\xE6\x9D Tor", R + " Tor"},
    {"cut by a new lead byte", "\xE6\x9D\xC3\xA9", R + "\xC3\xA9"},
    {"cut at the very end", "x\xF0\x9F\x93", "x" + R},
    {"overlong two bytes", "\xC0\xAF\xC1\xBF", R + R + R + R},
    {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
    {"overlong four bytes", "\xF0\x80\x80\xAF", R + R + R + R},
    {"encoded surrogates",
     "a\xED\xA0\x80"
     "b\xED\xBF\xBF",
     "a" + R + R + R + "b" + R + R + R},
    {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80", R + R + R + R + R + R + R + R},
    {"bytes that never start anything", "\xF8\x88\x80\x80\x80\xFE\xFF", R + R + R + R + R + R + R},
    {"NUL and controls pass", std::string("a\0\x01", 3), std::string("a\0\x01", 3)},
};

TEST(Utf8Repair, EachInvalidPieceBecomesOneReplacement)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // RepairUtf8 takes the whole input in one call, and SCOPED_TRACE names the failing case.
        EXPECT_EQ(orv::soap::RepairUtf8(c.in), c.out);
    }
}

// gSOAP hands the text over in reads of any length: every split gives the
// same text, a sequence cut by a read's end is held for the next.
TEST(Utf8Repair, SplitsAnywhereGiveTheSameText)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // at runs up to and including the size, so both an empty first read and an empty second
        // read are tried.
        for (size_t at = 0; at <= c.in.size(); ++at) {
            orv::soap::Utf8Repair repair;
            std::string out;
            // Feed appends repaired text to out and keeps any incomplete sequence at the end of
            // the read inside repair, so it can be completed by the next Feed.
            repair.Feed(c.in.data(), at, &out);
            repair.Feed(c.in.data() + at, c.in.size() - at, &out);
            // Finish flushes whatever is still held. For "cut at the very end", the held F0 9F 93
            // becomes its single R only here.
            repair.Finish(&out);
            EXPECT_EQ(out, c.out) << "split at " << at;
        }
        // Feeding one byte at a time splits every multi-byte sequence across several calls, which
        // is the hardest case for the held state.
        orv::soap::Utf8Repair bytewise;
        std::string out;
        for (char b : c.in)
            bytewise.Feed(&b, 1, &out);
        bytewise.Finish(&out);
        EXPECT_EQ(out, c.out) << "byte by byte";
    }
}

// Leading and trailing space, tab, CR and LF are dropped, and each inner run of them becomes one
// space. An input that is all blanks gives "", and so does a null pointer.
TEST(CollapseWhiteSpace, AsTheTokenTypeWants)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"gate", "gate"},
        {"  padded name  ", "padded name"},
        {"  padded  name\twith tab  ", "padded name with tab"},
        {"a\r\nb\n", "a b"},
        {" \t ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::soap::CollapseWhiteSpace(c.in), c.out) << c.in;
    EXPECT_EQ(orv::soap::CollapseWhiteSpace(nullptr), "");
}

} // namespace
