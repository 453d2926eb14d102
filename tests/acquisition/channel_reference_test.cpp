// The eight NVX53/NVX59 channel decoders on full-size random buffers, against
// a plain rendering of their steps, byte for byte over the whole span they
// touch (work area, cleared rows and all).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "acquisition/channel_decoder.h"
#include "raw_bytes.h"

namespace vesto {
namespace {

using test::Bytes;

// The steps as described, one sample at a time, over a copy of the buffer.
Bytes referenceDecode(const ChannelLayout& l, Bytes buf, std::size_t lead) {
    // Each of the R passes takes 2 * L raw samples and fills two rows of work, so the raw data
    // ends at sample lead + 2 * L * R and work needs at least 2 * R rows.
    const std::size_t L = l.rowLength, R = l.rowPairs;
    auto raw = [&](std::size_t k) { return test::readBe(buf, k); };
    std::vector<std::uint16_t> work(L * l.workRows, 0);
    for (std::size_t i = 0; i < R; ++i) {
        for (std::size_t j = 0; j < L; ++j) {
            const std::size_t k = i * L + j;
            const std::uint16_t a = raw(lead + 2 * k), b = raw(lead + 2 * k + 1);
            if (l.variant == PairVariant::NVX59) {
                work[2 * i * L + j] = a;
                work[(2 * i + 1) * L + j] = b;
            } else {
                // Here b goes one column to the right, so column 0 of the even rows keeps its zero
                // and the last b of a pass lands in column 0 of the odd row. With L = 4 and i = 0,
                // b fills samples 1 to 4 and a fills 4 to 7; sample 4 ends up as b because j = 3
                // is written after j = 0, so j has to count upwards.
                work[2 * i * L + j + 1] = b;
                work[(2 * i + 1) * L + j] = a;
            }
        }
    }
    std::vector<std::uint16_t> out(buf.size() / 2);
    // Samples past the work area pass through unchanged, read low byte first here and written back
    // the same way below, so a stray write by the real decoder shows as a mismatch.
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = test::readLe(buf, k);
    std::copy(work.begin(), work.end(), out.begin());

    const std::size_t h = l.partWidth, H = l.partHeight;
    auto part = [&](int p) {
        std::vector<std::uint16_t> q(h * H);
        for (std::size_t r = 0; r < H; ++r)
            for (std::size_t c = 0; c < h; ++c)
                q[r * h + c] = work[(l.parts[p].row + r) * L + l.parts[p].col + c];
        // A flip reverses the order of the rows, not the samples within them. With five rows, 0
        // swaps with 4 and 1 with 3, and the middle one stays.
        if (partFlipped(l.stage, p))
            for (std::size_t r = 0; r < H / 2; ++r)
                std::swap_ranges(q.begin() + r * h, q.begin() + (r + 1) * h,
                                 q.begin() + (H - 1 - r) * h);
        return q;
    };
    // Sums are formed in unsigned before they are narrowed, so 40000 + 30000 becomes 65535 instead
    // of wrapping to 4464.
    auto clip = [](unsigned v) { return static_cast<std::uint16_t>(std::min(v, 65535u)); };
    if (l.stage == ChannelStage::QuadrantInterleave) {
        const auto qa = part(0), qb = part(1), qc = part(2), qd = part(3);
        // The clearing has to come before the weave, or it would wipe the woven rows. The four
        // parts are copies taken from work and are not affected.
        std::fill(out.begin(), out.begin() + L * l.clearRows, 0);
        const std::size_t W = 2 * h;
        for (std::size_t r = 0; r < H; ++r)
            for (std::size_t c = 0; c < h; ++c) {
                // With h = 2 the first two output rows are b0 c0 b1 c1 and a0 d0 a1 d1.
                out[2 * r * W + 2 * c] = qb[r * h + c];
                out[2 * r * W + 2 * c + 1] = qc[r * h + c];
                out[(2 * r + 1) * W + 2 * c] = qa[r * h + c];
                out[(2 * r + 1) * W + 2 * c + 1] = qd[r * h + c];
            }
    } else if (l.stage != ChannelStage::PairSplitOnly) {
        auto lf = part(0);
        const auto rt = part(1);
        for (std::size_t k = 0; k < h * H; ++k) lf[k] = clip(unsigned{lf[k]} + rt[k]);
        if (l.stage == ChannelStage::HalfAdd) {
            std::copy(lf.begin(), lf.end(), out.begin());
        } else {
            // This second sum adds neighbouring columns of the already clipped first sum and packs
            // the results without gaps, h / 2 to a row.
            std::size_t next = 0;
            for (std::size_t r = 0; r < H; ++r)
                for (std::size_t c = 0; c < h / 2; ++c)
                    out[next++] = clip(unsigned{lf[r * h + 2 * c]} + lf[r * h + 2 * c + 1]);
        }
    }
    Bytes result(buf.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        result[2 * k] = static_cast<std::uint8_t>(out[k] & 0xFF);
        result[2 * k + 1] = static_cast<std::uint8_t>(out[k] >> 8);
    }
    return result;
}

TEST(ChannelDecoder, RealDecodersMatchTheirStepsOverTheWholeBuffer) {
    const struct {
        DecodeOp op;
        int lead;
    } rows[] = {
        // The focus decoders with the lead of the 3x3 read-out and of Focus.
        {DecodeOp::ConvertNVX53DataBIN11, 1190}, {DecodeOp::ConvertNVX53DataBIN22, 1190},
        {DecodeOp::ConvertNVX53DataBIN44, 1190}, {DecodeOp::ConvertNVX53DataFocus, 1190},
        {DecodeOp::ConvertNVX59DataBIN11, 1190}, {DecodeOp::ConvertNVX59DataBIN22, 1190},
        {DecodeOp::ConvertNVX59DataBIN44, 1190}, {DecodeOp::ConvertNVX59DataFocus, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.op));
        SCOPED_TRACE(row.lead);
        const ChannelLayout& layout = *channelLayout(row.op);
        Bytes buffer(channelRequiredBytes(layout, row.lead));
        test::fillRandom(buffer, 11 + static_cast<std::uint64_t>(row.op));
        // The reference works on its own copy and has to run first, because decodeFrame overwrites
        // the buffer with its result.
        const Bytes expected = referenceDecode(layout, buffer, static_cast<std::size_t>(row.lead));
        ASSERT_EQ(decodeFrame(row.op, buffer, {0, 0, row.lead}).status, DecodeStatus::Ok);
        const auto mismatch = std::mismatch(buffer.begin(), buffer.end(), expected.begin());
        EXPECT_TRUE(mismatch.first == buffer.end())
            << "first difference at byte " << (mismatch.first - buffer.begin());
    }
}

}  // namespace
}  // namespace vesto
