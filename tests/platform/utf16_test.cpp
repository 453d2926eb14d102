// UTF-16 from other programs' files, as UTF-8 and back to the same units.
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace vesto {
namespace {

// The literals carry their lengths because they contain zero bytes, at which a plain conversion to
// std::string would stop. U+1F52D takes two units, D83D and DD2D, and becomes four bytes of UTF-8.
TEST(Utf16, DecodesAndComesBackToTheSameUnits) {
    struct Case {
        std::string le;    // the units, little-endian
        std::string utf8;  // what they read as
    } cases[] = {
        {std::string("A\0=\0\r\0\n\0", 8), "A=\r\n"},
        {std::string("\xE9\0", 2), "\xC3\xA9"},                    // U+00E9
        {std::string("\x4B\x6D", 2), "\xE6\xB5\x8B"},              // U+6D4B
        {std::string("\x3D\xD8\x2D\xDD", 4), "\xF0\x9F\x94\xAD"},  // U+1F52D, a pair
        {std::string("\0\0", 2), std::string("\0", 1)},            // U+0000 stays
        {std::string("\xFF\xFF", 2), "\xEF\xBF\xBF"},              // U+FFFF
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string be = c.le;
        // Swapping the bytes of each unit gives the big-endian form, so E9 00 becomes 00 E9 and
        // one table serves both orders.
        for (std::size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
        for (const bool big : {false, true}) {
            const std::string& units = big ? be : c.le;
            const Utf16Decode read = utf8FromUtf16(units, big);
            EXPECT_EQ(read.problem, "") << c.utf8;
            EXPECT_EQ(read.text, c.utf8);
            EXPECT_EQ(utf16FromUtf8(read.text, big), units) << c.utf8;
        }
    }
}

// Half a pair becomes U+FFFD and decoding goes on, so the B after a lone DC00 is kept. A single
// byte left at the end is dropped. The literal with DC is split because B is a hex digit and would
// be read as part of the escape.
TEST(Utf16, BrokenTextSaysWhere) {
    struct Case {
        std::string le;
        std::string utf8;
        const char* problem;
    } cases[] = {
        {std::string("A\0\x00\xD8", 4), "A\xEF\xBF\xBD", "a broken UTF-16 character"},
        {std::string("\x00\xDC"
                     "B\0",
                     4),
         "\xEF\xBF\xBD"
         "B",
         "a broken UTF-16 character"},
        {std::string("A\0B", 3), "A", "an odd byte at the end of UTF-16 text"},
    };
    for (const Case& c : cases) {
        const Utf16Decode read = utf8FromUtf16(c.le, false);
        EXPECT_EQ(read.text, c.utf8);
        EXPECT_EQ(read.problem, c.problem);
    }
    // Bytes that are no UTF-8 go out as U+FFFD.
    EXPECT_EQ(utf16FromUtf8("a\xFF", false), std::string("a\0\xFD\xFF", 4));
    // These three bytes would encode the surrogate D800, which UTF-8 does not allow; each of them
    // becomes its own U+FFFD.
    EXPECT_EQ(utf16FromUtf8("\xED\xA0\x80", true), std::string("\xFF\xFD\xFF\xFD\xFF\xFD", 6));
}

}  // namespace
}  // namespace vesto
