// Images as a network camera sends them: whole FITS files in memory, read
// into a bounded frame buffer. The files are built card by card here, so each
// case shows exactly what the reader meets.
#include "driver/indi_fits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vesto::indi {
namespace {

// A primary HDU: the cards, END, padding to 2880; then the data big-endian,
// padded to 2880.
std::vector<std::uint8_t> fitsFile(int bitpix, std::vector<long> axes,
                                   const std::vector<std::int64_t>& samples,
                                   const std::vector<std::string>& extraCards = {}) {
    // Each value is right-aligned to end in column 30, as FITS fixed format wants: ten characters
    // of name and "= ", then twenty of value. For bitpix 16 that is 18 blanks and "16".
    std::vector<std::string> cards = {
        "SIMPLE  =                    T",
        "BITPIX  = " + std::string(20 - std::to_string(bitpix).size(), ' ') +
            std::to_string(bitpix),
        "NAXIS   =                    " + std::to_string(axes.size())};
    // The first axis is the row length, so {3, 2} means 3 wide and 2 rows. The ten-character
    // prefix holds only while the axis number has one digit.
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const std::string v = std::to_string(axes[i]);
        cards.push_back("NAXIS" + std::to_string(i + 1) + "  = " + std::string(20 - v.size(), ' ') +
                        v);
    }
    for (const std::string& c : extraCards) cards.push_back(c);
    cards.push_back("END");
    std::vector<std::uint8_t> file;
    // Taken by copy because resize changes the card: it pads a short one with blanks to 80
    // characters and would cut a longer one.
    for (std::string c : cards) {
        c.resize(80, ' ');
        file.insert(file.end(), c.begin(), c.end());
    }
    // Rounds up to whole 2880-byte blocks. Six cards are 480 bytes, and (480 + 2879) / 2880 is 1,
    // so the data starts at byte 2880. The header is filled with blanks, the data below with
    // zeros.
    file.resize((file.size() + 2879) / 2880 * 2880, ' ');
    // A negative bitpix gives a negative count, so the loop below writes nothing and the file ends
    // after its header. The floating point case therefore has to be refused on the header alone.
    const int bytes = bitpix / 8;
    for (std::int64_t s : samples)
        for (int b = bytes - 1; b >= 0; --b)
            file.push_back(static_cast<std::uint8_t>(s >> (8 * b)));
    file.resize((file.size() + 2879) / 2880 * 2880, 0);
    return file;
}

// Joins byte pairs low byte first, the reverse of the file's order. The buffer must hold at least
// 2 * count bytes.
std::vector<std::uint16_t> samplesOf(const std::vector<std::uint8_t>& buffer, int count) {
    std::vector<std::uint16_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8));
    return out;
}

// The stored numbers are raw, before BZERO is added. Expected lists the same pixels in the same
// order, so a reader that flipped the rows would fail.
struct SampleCase {
    const char* name;
    int bitpix;
    std::vector<std::string> cards;
    std::vector<std::int64_t> stored;  // as the file holds them, 3 x 2
    std::vector<std::uint16_t> expected;
};

// Bytes are scaled by 257, so 128 becomes 32896 and 255 reaches 65535. With BZERO 32768 a stored
// -32768 becomes 0. Without it, values are clamped to 0..65535: -5 gives 0 and 1'000'000 gives
// 65535.
TEST(IndiFitsBlob, EachSampleTypeBecomesSixteenBitTopRowFirst) {
    const SampleCase cases[] = {
        {"8-bit spread over 16 bits",
         8,
         {},
         {0, 1, 2, 128, 254, 255},
         {0, 257, 514, 32896, 65278, 65535}},
        {"unsigned 16-bit",
         16,
         {"BZERO   =                32768"},
         {-32768, -32767, 0, 1, 32766, 32767},
         {0, 1, 32768, 32769, 65534, 65535}},
        {"signed 16-bit, negatives held at 0",
         16,
         {},
         {-5, 0, 7, 300, 32767, -32768},
         {0, 0, 7, 300, 32767, 0}},
        {"32-bit, above 65535 held there",
         32,
         {},
         {0, 65535, 65536, 1'000'000, -1, 1234},
         {0, 65535, 65535, 65535, 0, 1234}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = fitsFile(c.bitpix, {3, 2}, c.stored, c.cards);
        // Six pixels of two bytes fill this exactly. A pixel left unwritten would read 0xEEEE,
        // which no case expects.
        std::vector<std::uint8_t> buffer(12, 0xEE);
        const FitsBlobFrame frame = readFitsBlob(file, buffer.data(), buffer.size());
        ASSERT_TRUE(frame.read()) << frame.message;
        EXPECT_EQ(frame.width, 3);
        EXPECT_EQ(frame.height, 2);
        EXPECT_EQ(frame.bitpix, c.bitpix);
        EXPECT_EQ(samplesOf(buffer, 6), c.expected);
    }
}

// A null says marks the case that must be read; otherwise it is a piece of text the message has to
// contain.
struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t capacity;
    const char* says;
};

TEST(IndiFitsBlob, RefusesWhatItCannotHoldAndLeavesTheBufferAlone) {
    std::vector<std::uint8_t> truncated =
        fitsFile(16, {100, 100}, std::vector<std::int64_t>(10'000, 1));
    // The full data would be 20,000 bytes, and the cut leaves 4,000 after the header. The capacity
    // given for this case is exactly 20,000, so only the missing data can cause the refusal.
    truncated.resize(2880 + 4000);
    const RefusalCase cases[] = {
        {"one byte too small", fitsFile(16, {3, 2}, {1, 2, 3, 4, 5, 6}), 11,
         "does not fit the 11-byte"},
        {"exactly the buffer fits", fitsFile(16, {3, 2}, {1, 2, 3, 4, 5, 6}), 12, nullptr},
        {"data cut short", truncated, 20'000, "holds 6880 bytes in all"},
        {"a cube", fitsFile(16, {2, 2, 3}, std::vector<std::int64_t>(12, 1)), 1000, "3 axes"},
        {"floating point", fitsFile(-32, {2, 1}, {0, 0}), 1000, "BITPIX -32"},
        {"not FITS at all", std::vector<std::uint8_t>(2880, 'x'), 1000, "not a readable FITS"},
        {"empty", {}, 1000, "is empty"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight bytes more than the reader is told about, so a write past the stated capacity
        // shows up in the comparison at the end.
        std::vector<std::uint8_t> buffer(c.capacity + 8, 0xEE);
        const FitsBlobFrame frame = readFitsBlob(c.file, buffer.data(), c.capacity);
        // Handled first because the checks below search for says, which must not be null, and
        // expect an untouched buffer.
        if (c.says == nullptr) {
            EXPECT_TRUE(frame.read()) << frame.message;
            continue;
        }
        EXPECT_FALSE(frame.read());
        EXPECT_NE(frame.message.find(c.says), std::string::npos) << frame.message;
        EXPECT_EQ(frame.message.find('\n'), std::string::npos);
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(c.capacity + 8, 0xEE));
    }
}

TEST(IndiFitsBlob, KeepsTheCamerasOwnKeywordsButNotTheFilesStructure) {
    // Seven of these fourteen must be dropped: EXTEND, the two standard FITS comments, BZERO,
    // BSCALE, CHECKSUM and the HIERARCH card. The last COMMENT stays, so comments are told apart
    // by their text and not by name.
    const std::vector<std::string> cards = {
        "EXTEND  =                    T / FITS dataset may contain extensions",
        "COMMENT   FITS (Flexible Image Transport System) format is defined in 'Astronomy",
        "COMMENT   and Astrophysics', volume 376, page 359; bibcode: 2001A&A...376..359H",
        "BZERO   =                32768 / offset data range to that of unsigned short",
        "BSCALE  =                    1 / default scaling factor",
        "TELESCOP= 'Telescope Simulator' / Telescope name",
        "OBSERVER= 'O''Neil  '           / Observer name",
        "PIXSIZE1=         5.200000E+00 / Pixel Size 1 (microns)",
        "XBINNING=                    2 / Binning factor in width",
        "COOLED  =                    F / a logical",
        "CHECKSUM= 'hcHjjc9ghcEghc9g'   / of the camera's file, not ours",
        "HISTORY   dark subtracted",
        "COMMENT Generated by INDI",
        "HIERARCH LONG KEYWORD NAME = 3 / longer than a card's name field",
    };
    const std::vector<std::uint8_t> file = fitsFile(16, {3, 2}, {1, 2, 3, 4, 5, 6}, cards);
    std::vector<std::uint8_t> buffer(12);
    const FitsBlobFrame frame = readFitsBlob(file, buffer.data(), buffer.size());
    ASSERT_TRUE(frame.read()) << frame.message;
    using Kind = DeviceKeyword::Kind;
    // In file order. The doubled quote in O''Neil becomes one and its trailing blanks go, while
    // the real number keeps its text as written, 5.200000E+00, and is not converted.
    const std::vector<DeviceKeyword> expected = {
        {"TELESCOP", Kind::Text, "Telescope Simulator", "Telescope name"},
        {"OBSERVER", Kind::Text, "O'Neil", "Observer name"},
        {"PIXSIZE1", Kind::Real, "5.200000E+00", "Pixel Size 1 (microns)"},
        {"XBINNING", Kind::Integer, "2", "Binning factor in width"},
        {"COOLED", Kind::Logical, "F", "a logical"},
        {"HISTORY", Kind::History, "dark subtracted", ""},
        {"COMMENT", Kind::Comment, "Generated by INDI", ""},
    };
    EXPECT_EQ(frame.keywords, expected);
}

}  // namespace
}  // namespace vesto::indi
