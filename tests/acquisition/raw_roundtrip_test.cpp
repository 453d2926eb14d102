// Every table row that names a decoder, through the simulated camera's
// encoder and the decoder at its real size: the frame is what the decoder
// must give back from the sensor's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "acquisition/channel_decoder.h"
#include "acquisition/decoders.h"
#include "acquisition/register_tables.h"
#include "raw_bytes.h"
#include "sim/raw_encoders.h"

namespace vesto {
namespace {

using sim::EncodeResult;
using sim::EncodeStatus;
using test::Bytes;

// Carries only the values the encoder plan needs from a table row; the remaining fields stay at
// their defaults.
RegisterBlock readout(int lineSize, int verticalSize, int lead) {
    RegisterBlock record;
    record.LineSize = static_cast<std::uint16_t>(lineSize);
    record.VerticalSize = static_cast<std::uint16_t>(verticalSize);
    record.LeadSkip = static_cast<std::uint16_t>(lead);
    return record;
}

// What the decoder must give back from a picture: row r of the frame.
void modelRow(DecodeOp op, const std::vector<std::uint16_t>& p, std::size_t pw, std::size_t r,
              std::size_t width, std::vector<std::uint16_t>& out) {
    // Sums are formed in 32 bits and clipped afterwards, since a 16-bit sum would wrap: 4 x 20000
    // = 80000 must become 65535, not 14464.
    auto clip = [](std::uint32_t v) { return static_cast<std::uint16_t>(std::min(v, 65535u)); };
    const std::uint16_t* row = p.data() + r * pw;
    // Only the NVX42 2x2 and 4x4 cases read through this pointer. For frame row 3 it points at
    // picture row 6, and adding pw reaches row 7.
    const std::uint16_t* pairRow = p.data() + 2 * r * pw;  // two picture rows per frame row
    for (std::size_t c = 0; c < width; ++c) {
        switch (op) {
            case DecodeOp::SwapAndHalveWidth:
                // The mean is rounded down, so 3 and 4 give 3. The addition is done in int and
                // can't wrap.
                out[c] = static_cast<std::uint16_t>((row[2 * c] + row[2 * c + 1]) >> 1);
                break;
            case DecodeOp::ConvertNVX42DataBIN22:
                // Adds the same column of two picture rows, so the frame keeps the picture's width
                // and has half its rows.
                out[c] = clip(std::uint32_t{pairRow[c]} + pairRow[pw + c]);
                break;
            case DecodeOp::ConvertNVX42DataBIN44:
                // Adds a 2 x 2 block. Frame column 1 takes columns 2 and 3 of both picture rows.
                out[c] = clip(std::uint32_t{pairRow[2 * c]} + pairRow[2 * c + 1] +
                              pairRow[pw + 2 * c] + pairRow[pw + 2 * c + 1]);
                break;
            case DecodeOp::ConvertNVX42LDataBIN44:
            case DecodeOp::ConvertNVX53DataBIN22:
            case DecodeOp::ConvertNVX59DataBIN22:
                // Adds neighbours within one row, so the picture is twice as wide as the frame and
                // has a row for each frame row.
                out[c] = clip(std::uint32_t{row[2 * c]} + row[2 * c + 1]);
                break;
            case DecodeOp::ConvertNVX53DataBIN44:
            case DecodeOp::ConvertNVX59DataBIN44:
                out[c] = clip(std::uint32_t{row[4 * c]} + row[4 * c + 1] + row[4 * c + 2] +
                              row[4 * c + 3]);
                break;
            default:
                // The remaining ops only reorder samples or swap bytes, so the frame repeats the
                // picture unchanged.
                out[c] = row[c];
                break;
        }
    }
}

// Frame samples the channel read-outs cannot carry (see raw_encoders.h):
// the first and last column, and the NVX53 4x4 frame's top row.
struct Uncarried {
    // Each flag drops its row or column from the whole comparison in the round trip, not just
    // single samples.
    bool firstColumn = false, lastColumn = false, firstRow = false;
};

// NVX53 1x1 loses both edge columns, NVX59 1x1 only the last, and NVX53 4x4 the first column and
// the top row. An op not named here is compared in full.
Uncarried uncarried(DecodeOp op) {
    Uncarried u;
    u.firstColumn = op == DecodeOp::ConvertNVX53DataBIN11 ||
                    op == DecodeOp::ConvertNVX53DataBIN22 ||
                    op == DecodeOp::ConvertNVX53DataBIN44 || op == DecodeOp::ConvertNVX53DataFocus;
    u.lastColumn = op == DecodeOp::ConvertNVX53DataBIN11 || op == DecodeOp::ConvertNVX59DataBIN11;
    u.firstRow = op == DecodeOp::ConvertNVX53DataBIN44;
    return u;
}

struct TableRow {
    const char* table;
    DecodeOp op;
    int lineSize, verticalSize, lead;
    int width, height;  // the frame the routine shows
    // The table name is left out of the key, so rows equal in all other fields are kept once,
    // under the table inserted first. The tuple refers to the members and must not outlive the
    // row.
    auto key() const { return std::tie(op, lineSize, verticalSize, lead, width, height); }
    bool operator<(const TableRow& o) const { return key() < o.key(); }
};

// Gathers the rows of all three tables into an ordered set, which removes repeats and gives a
// fixed order. The seed of each test picture depends on that order.
std::set<TableRow> decodedTableRows() {
    std::set<TableRow> rows;
    for (const CaptureRow& r : captureRows()) {
        // A capture row can be sent with either of two lead skips, so both are tried. Where they
        // are equal, the set keeps one.
        rows.insert({"Capture", r.decode, r.lineSize, r.verticalSize, r.leadSkip, r.frameWidth,
                     r.frameHeight});
        rows.insert({"Capture", r.decode, r.lineSize, r.verticalSize, r.leadSkipCodeFlag1,
                     r.frameWidth, r.frameHeight});
    }
    for (const ModeRow& r : previewRows())
        rows.insert({"Preview", r.decode, r.lineSize, r.verticalSize, r.leadSkip, r.frameWidth,
                     r.frameHeight});
    for (const ModeRow& r : focusRows())
        rows.insert({"Focus", r.decode, r.lineSize, r.verticalSize, r.leadSkip, r.frameWidth,
                     r.frameHeight});
    // Rows without a decoder have nothing to round-trip.
    std::erase_if(rows, [](const TableRow& r) { return r.op == DecodeOp::None; });
    return rows;
}

TEST(RawEncoders, EveryTableRowRoundTripsThroughItsDecoder) {
    const std::set<TableRow> rows = decodedTableRows();
    // Guards against tables that came back empty or short, with which the loop below would pass
    // without testing much.
    ASSERT_GE(rows.size(), 50u);
    std::uint64_t seed = 1;
    for (const TableRow& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " " + std::string(decodeOpName(row.op)) + " " +
                     std::to_string(row.lineSize) + " x " + std::to_string(row.verticalSize) +
                     " lead " + std::to_string(row.lead));
        const RegisterBlock record = readout(row.lineSize, row.verticalSize, row.lead);
        const EncodeResult plan = sim::planEncode(row.op, record);
        ASSERT_EQ(plan.status, EncodeStatus::Ok) << plan.message;

        // The download is the whole read-out, and the routine's decoder call
        // gets the arguments the table gives it.
        EXPECT_EQ(plan.rawBytes,
                  2u * (std::size_t(row.lineSize) * row.verticalSize + std::size_t(row.lead)));
        // Only the parameters the op's decoder takes are compared with the table; the others have
        // no meaning for that op.
        const DecodeArgs args = decodeArgs(row.op);
        if (args == DecodeArgs::Size || args == DecodeArgs::SizeAndLead) {
            EXPECT_EQ(plan.decodeParams.width, row.width);
            EXPECT_EQ(plan.decodeParams.height, row.height);
        }
        if (args == DecodeArgs::Lead || args == DecodeArgs::SizeAndLead) {
            EXPECT_EQ(plan.decodeParams.lead, row.lead);
        }
        const DecodeResult decoded = planDecode(row.op, plan.decodeParams);
        ASSERT_EQ(decoded.status, DecodeStatus::Ok);
        EXPECT_EQ(decoded.frame.width, row.width);
        // The routine may show fewer rows than the decoder makes, but not more, because the
        // comparison below reads row.height rows out of the decoded frame.
        ASSERT_LE(row.height, decoded.frame.height);
        // The decoder's whole span fits the mode's raw buffer.
        EXPECT_LE(decoded.requiredBytes,
                  std::string_view(row.table) == "Capture" ? 35'000'000u : 8'000'000u);

        // A picture of sky-like values; some sums reach the clip.
        const std::size_t pw = static_cast<std::size_t>(plan.picture.width);
        std::vector<std::uint16_t> picture(pw * static_cast<std::size_t>(plan.picture.height));
        test::SplitMix rng{seed++};
        // One 64-bit random number supplies four samples, and the inner bound covers a picture
        // whose size is not a multiple of 4. Scaling by 20011 / 65536 caps a sample at 20010, so
        // two add up to at most 40020, while four can reach 80040 and meet the clip.
        for (std::size_t i = 0; i < picture.size(); i += 4) {
            const std::uint64_t v = rng.next();
            for (std::size_t k = i; k < std::min(i + 4, picture.size()); ++k)
                picture[k] =
                    static_cast<std::uint16_t>((((v >> (16 * (k - i))) & 0xFFFF) * 20011) >> 16);
        }

        // Decoding happens in place, and the decoder's span can be larger than the download, so
        // the buffer takes the larger of the two.
        Bytes buffer(std::max(plan.rawBytes, decoded.requiredBytes));
        ASSERT_EQ(sim::encodeRawFrame(row.op, record, picture, buffer, 400).status,
                  EncodeStatus::Ok);
        ASSERT_EQ(decodeFrame(row.op, buffer, plan.decodeParams).status, DecodeStatus::Ok);

        // The focus strips carry only the rows of the lines sent; the rows
        // below them are the buffer's earlier contents.
        const bool strip = channelLayout(row.op) != nullptr &&
                           channelLayout(row.op)->stage == ChannelStage::PairSplitOnly;
        // A focus strip is compared only down to the last picture row sent. For other ops SIZE_MAX
        // leaves the table's height as the limit.
        const std::size_t shown =
            std::min<std::size_t>(static_cast<std::size_t>(row.height),
                                  strip ? static_cast<std::size_t>(plan.picture.height) : SIZE_MAX);
        const std::size_t width = static_cast<std::size_t>(row.width);
        const Uncarried skip = uncarried(row.op);
        std::vector<std::uint16_t> expected(width);
        // Bad rows are counted rather than reported one by one, so a broken decoder gives one
        // message per table row instead of hundreds.
        std::size_t wrong = 0;
        for (std::size_t r = skip.firstRow ? 1 : 0; r < shown; ++r) {
            modelRow(row.op, picture, pw, r, width, expected);
            // The model fills the full width and the edges are cut here. With width 10 and both
            // edge columns skipped, columns 1 to 8 are compared, which is 16 bytes.
            const std::size_t from = skip.firstColumn ? 1 : 0;
            const std::size_t to = skip.lastColumn ? width - 1 : width;
            // The frame is little-endian, as this host's samples are.
            wrong += std::memcmp(buffer.data() + 2 * (r * width + from), expected.data() + from,
                                 2 * (to - from)) != 0;
        }
        EXPECT_EQ(wrong, 0u) << "rows differing from the model";
    }
}

}  // namespace
}  // namespace vesto
