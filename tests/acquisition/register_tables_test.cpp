// Every read-out row through the fill engine, against values written out
// separately here, so a slip in either transcription shows up.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "acquisition/register_fill.h"

namespace vesto {
namespace {

using F = CameraFamily;
using M = ExposureMode;

// One expected Capture row, keyed by family and bin. Rows are filled by position, and most fields
// are plain integers, so two swapped columns would still compile and show up only as a failed
// check. A new field needs a value in the same place in every row of kCapture.
struct CaptureExpect {
    CameraFamily family;
    // The requested binning, which goes in as BinMode. It need not match the register values:
    // NVX59 bin 3 expects HBin 1 and VBin 99, and NVX31 bin 4 expects HBin 2 and VBin 4.
    int bin;
    // Expected contents of the register block. The sizes are written out because they are not
    // plain quotients of the bin 1 row: NVX53 has 3964 lines at bin 1 and 992 at bin 4, though
    // 3964 / 4 is 991.
    int hBin, vBin, lineSize, verticalSize;
    // Compared with the PatchSize that the fill returns, not with a field of the register block.
    std::int32_t patchSize;
    // In the rows whose decode text ends in a skip argument, that argument equals leadSkip, so a
    // change to one has to be made in the other.
    int leadSkip, byte30;
    // Size of the frame after decoding, which can differ from lineSize by verticalSize. NVX42 bin
    // 1 reads 1015 lines of 6656 and yields 3328 x 2030, the same number of samples rearranged.
    // NVX59 bin 2 reads 3328 x 2340 and yields 1664 x 2320, half the width and 20 lines fewer.
    int width, height;
    // Expected decode call as text, operation and arguments together. "none" stands for a row
    // without a decode step, and in those rows the frame size equals lineSize by verticalSize.
    const char* decode;
};

// clang-format off
const CaptureExpect kCapture[] = {
    {F::NVX31, 1, 1, 1, 2160, 1560, 26624, 1200, 100, 2160, 1560, "ConvertNVX42LDataBIN11(buf, 2160, 1560, 1200)"},
    {F::NVX31, 2, 2, 2, 1080, 780, 26624, 1120, 100, 1080, 780, "ConvertNVX42LDataBIN22(buf, 1080, 780, 1120)"},
    {F::NVX31, 4, 2, 4, 1080, 390, 842752, 0, 100, 540, 390, "ConvertNVX42LDataBIN44(buf, 540, 390, 0)"},
    {F::NVX42L, 1, 1, 1, 3328, 2030, 26624, 1200, 100, 3328, 2030, "ConvertNVX42LDataBIN11(buf, 3328, 2030, 1200)"},
    {F::NVX42L, 2, 2, 2, 1664, 1015, 26624, 1120, 100, 1664, 1015, "ConvertNVX42LDataBIN22(buf, 1664, 1015, 1120)"},
    {F::NVX42L, 4, 2, 4, 1664, 508, 1690624, 0, 100, 832, 508, "ConvertNVX42LDataBIN44(buf, 832, 508, 0)"},
    {F::NVX34, 1, 1, 1, 800, 596, 954368, 0, 30, 800, 596, "ConvertNVX34PRODataBIN11(buf)"},
    {F::NVX34, 2, 2, 2, 400, 298, 238592, 0, 30, 400, 298, "ConvertNVX34PRODataBIN22(buf)"},
    {F::NVX64, 1, 1, 1, 3108, 3086, 40960, 0, 30, 3108, 3086, "none"},
    {F::NVX64, 2, 2, 2, 1556, 1543, 40960, 0, 30, 1556, 1543, "none"},
    {F::NVX64, 3, 3, 3, 1040, 1029, 4096, 0, 30, 1040, 1029, "none"},
    {F::NVX64, 4, 4, 4, 784, 778, 4096, 0, 30, 784, 778, "none"},
    {F::NVX59, 1, 1, 1, 3328, 4680, 33280, 1190, 30, 3328, 4640, "ConvertNVX59DataBIN11(buf, 1190)"},
    {F::NVX59, 2, 1, 2, 3328, 2340, 33280, 1190, 30, 1664, 2320, "ConvertNVX59DataBIN22(buf, 1190)"},
    {F::NVX59, 3, 1, 99, 3328, 200, 33280, 1190, 30, 1664, 2320, "ConvertNVX59DataFocus(buf, 1190)"},
    {F::NVX59, 4, 1, 4, 3328, 1170, 33280, 1190, 30, 832, 1160, "ConvertNVX59DataBIN44(buf, 1190)"},
    {F::NVX66, 1, 1, 1, 4144, 4128, 7168, 0, 30, 4144, 4128, "none"},
    {F::NVX66, 2, 2, 2, 2072, 2064, 7168, 0, 30, 2072, 2064, "none"},
    {F::NVX66, 3, 3, 3, 1380, 1376, 4096, 0, 30, 1380, 1376, "none"},
    {F::NVX66, 4, 4, 4, 1036, 1032, 4096, 0, 30, 1036, 1032, "none"},
    {F::NVX53, 1, 1, 1, 2816, 3964, 28160, 1190, 30, 2816, 3940, "ConvertNVX53DataBIN11(buf, 1190)"},
    {F::NVX53, 2, 1, 2, 2816, 1982, 28160, 1190, 30, 1408, 1970, "ConvertNVX53DataBIN22(buf, 1190)"},
    {F::NVX53, 3, 1, 99, 2816, 991, 28160, 1190, 30, 1408, 1970, "ConvertNVX53DataFocus(buf, 1190)"},
    {F::NVX53, 4, 1, 4, 2816, 992, 28160, 1190, 30, 704, 985, "ConvertNVX53DataBIN44(buf, 1190)"},
    {F::NVX45, 1, 1, 1, 3584, 2574, 7168, 0, 30, 3584, 2574, "none"},
    {F::NVX45, 2, 2, 2, 1792, 1287, 7168, 0, 30, 1792, 1287, "none"},
    {F::NVX45, 3, 3, 3, 1196, 858, 1024, 0, 30, 1196, 858, "none"},
    {F::NVX45, 4, 4, 4, 896, 644, 1024, 0, 30, 896, 644, "none"},
    {F::NVX37, 1, 1, 1, 2112, 2072, 2917376, 0, 10, 2112, 2072, "SwapAndDropLead(buf, 2112, 2072, 0)"},
    {F::NVX37, 2, 2, 2, 1056, 1036, 40960, 0, 10, 1056, 1036, "SwapAndDropLead(buf, 1056, 1036, 0)"},
    {F::NVX37, 4, 2, 4, 1056, 518, 4096, 0, 10, 528, 518, "SwapAndHalveWidth(buf, 528, 518, 0)"},
    {F::NVX45L, 1, 1, 1, 3584, 2574, 50176, 1150, 30, 3584, 2574, "SwapAndDropLead(buf, 3584, 2574, 1150)"},
    {F::NVX45L, 2, 2, 2, 1792, 1287, 7168, 1100, 30, 1792, 1287, "SwapAndDropLead(buf, 1792, 1287, 1100)"},
    {F::NVX45L, 4, 2, 4, 1792, 644, 1024, 0, 30, 896, 644, "SwapAndHalveWidth(buf, 896, 644, 0)"},
    {F::NVX42, 1, 1, 1, 6656, 1015, 26624, 2500, 30, 3328, 2030, "ConvertNVX42DataBIN11(buf, 3328, 2030, 2500)"},
    {F::NVX42, 2, 2, 1, 3328, 1015, 26624, 2300, 30, 1664, 1015, "ConvertNVX42DataBIN22(buf, 1664, 1015, 2300)"},
    {F::NVX42, 4, 2, 2, 3328, 507, 3375104, 0, 30, 832, 507, "ConvertNVX42DataBIN44(buf, 832, 507, 0)"},
    {F::NVX57, 1, 1, 1, 4096, 2720, 4096, 0, 50, 4096, 2720, "none"},
    {F::NVX57, 2, 2, 2, 2048, 1360, 4096, 0, 50, 2048, 1360, "none"},
    {F::NVX57, 3, 3, 3, 1368, 906, 1024, 0, 50, 1368, 906, "none"},
    {F::NVX57, 4, 4, 4, 1024, 680, 1024, 0, 50, 1024, 680, "none"},
    {F::NVX68, 1, 1, 1, 1048, 1032, 2163200, 0, 30, 1048, 1032, "SwapAndDropLead(buf, 1048, 1032, 0)"},
    {F::NVX68, 2, 2, 2, 524, 516, 541184, 0, 30, 524, 516, "SwapAndDropLead(buf, 524, 516, 0)"},
    {F::VIS5P, 1, 1, 1, 1436, 1050, 3015680, 0, 30, 1436, 1050, "SwapSampleBytes(buf, 1436, 1050)"},
    {F::VIS5P, 2, 2, 2, 720, 525, 756736, 0, 30, 720, 525, "SwapSampleBytes(buf, 720, 525)"},
    {F::VIS5P, 4, 2, 4, 720, 263, 94720, 0, 200, 360, 263, "ConvertNVX42DataBIN22(buf, 360, 263, 0)"},
    {F::NVX73, 1, 1, 1, 3584, 2520, 35840, 1025, 10, 3584, 2520, "SwapAndDropLead(buf, 3584, 2520, 1025)"},
    {F::NVX73, 2, 2, 2, 1792, 1260, 35840, 1025, 10, 1792, 1260, "SwapAndDropLead(buf, 1792, 1260, 1025)"},
    {F::NVX73, 4, 2, 4, 1792, 630, 35840, 1025, 10, 896, 630, "SwapAndHalveWidth(buf, 896, 630, 1025)"},
    {F::NVX75, 1, 1, 1, 2048, 1500, 12288, 1034, 10, 2048, 1500, "SwapAndDropLead(buf, 2048, 1500, 1034)"},
    {F::NVX75, 2, 2, 2, 1024, 750, 1536000, 0, 10, 1024, 750, "SwapAndDropLead(buf, 1024, 750, 0)"},
    {F::NVX75, 4, 2, 4, 1024, 375, 768000, 0, 10, 512, 375, "SwapAndHalveWidth(buf, 512, 375, 0)"},
    {F::NVX78, 1, 1, 1, 3072, 2240, 61440, 1035, 10, 3072, 2240, "SwapAndDropLead(buf, 3072, 2240, 1035)"},
    {F::NVX78, 2, 2, 2, 1536, 1120, 15360, 1035, 10, 1536, 1120, "SwapAndDropLead(buf, 1536, 1120, 1035)"},
    {F::NVX78, 4, 2, 4, 1536, 560, 15360, 1035, 10, 768, 560, "SwapAndHalveWidth(buf, 768, 560, 1035)"},
    {F::NVX79, 1, 1, 1, 3468, 2728, 102400, 0, 10, 3468, 2728, "SwapAndDropLead(buf, 3468, 2728, 0)"},
    {F::NVX79, 2, 2, 2, 1736, 1364, 51200, 0, 10, 1736, 1364, "SwapAndDropLead(buf, 1736, 1364, 0)"},
    {F::NVX79, 4, 2, 4, 1736, 682, 51200, 0, 10, 868, 682, "SwapAndHalveWidth(buf, 868, 682, 0)"},
    {F::NVXW4K, 1, 1, 1, 2088, 64, 133632, 0, 30, 2088, 64, "SwapSampleBytes(buf, 2088, 64)"},
};
// clang-format on

TEST(CaptureTable, EveryRowThroughTheEngine) {
    // The loop below walks only the expectations, so a row added to the engine's table alone would
    // go unnoticed without this count. A new Capture row therefore needs a matching line in
    // kCapture.
    ASSERT_EQ(std::size(kCapture), captureRows().size());
    for (const auto& e : kCapture) {
        // Names the row in each failure message, since all rows share the same assertion lines.
        SCOPED_TRACE(testing::Message() << familyName(e.family) << "_CAP bin " << e.bin);
        // Only BinMode is set. The other inputs keep their defaults, so the expected values hold
        // for default inputs.
        RegisterInputs in;
        in.BinMode = e.bin;
        // A new block for each row, so a register the fill forgot to write cannot pass on a value
        // left by the row before.
        RegisterBlock r;
        // The result comes back in two parts: register values are written into r, while the patch
        // size, frame size, decode step and area data are in the returned fill. Both need
        // checking.
        const RegisterFill fill = fillRegister(e.family, M::Capture, in, r);
        // Without a row the remaining values mean nothing, so this check is fatal. It leaves the
        // whole test, and the rows after the failing one are not tried in that run.
        ASSERT_TRUE(fill.rowExists);
        EXPECT_EQ(r.HBin, e.hBin);
        EXPECT_EQ(r.VBin, e.vBin);
        EXPECT_EQ(r.LineSize, e.lineSize);
        EXPECT_EQ(r.VerticalSize, e.verticalSize);
        EXPECT_EQ(r.LeadSkip, e.leadSkip);
        EXPECT_EQ(r.Byte30, e.byte30);
        // Flag18 and Flag23 are the same for every Capture row, so they are fixed here instead of
        // having columns. A row that needs another value would need a new field in CaptureExpect.
        EXPECT_EQ(r.Flag18, 0);
        EXPECT_EQ(r.Flag23, 1);
        EXPECT_EQ(fill.PatchSize, e.patchSize);
        EXPECT_EQ(fill.FrameWidth, e.width);
        EXPECT_EQ(fill.FrameHeight, e.height);
        // Comparing the text checks the chosen operation and its arguments in one step. Decodes
        // such as ConvertNVX59DataBIN22(buf, 1190) carry no dimensions, so for them the frame size
        // is covered only by the two checks above.
        EXPECT_EQ(describeDecode(fill.decode), e.decode);
        // Capture copies the frame area; the Preview and Focus test expects the opposite.
        EXPECT_TRUE(fill.copiesFrameArea);
        // The area bin follows the requested bin and not VBin: for NVX53 bin 3 it must be 3
        // although VBin is 99.
        EXPECT_EQ(fill.areaBin, e.bin);
    }
}

// The counterpart of the table above. The 19 families times bins 1 to 4 give 76 pairs: 59 have
// rows in kCapture and 17 are listed here. The two NVX45 entries, bins 0 and 5, probe just outside
// that range. Giving a family a new bin means moving its pair from this list to kCapture.
TEST(CaptureTable, BinsWithoutRows) {
    // The binnings each family's Capture routine has no branch for.
    const std::pair<CameraFamily, int> missing[] = {
        {F::NVX31, 3},  {F::NVX42L, 3}, {F::NVX34, 3}, {F::NVX34, 4}, {F::NVX37, 3},
        {F::NVX45L, 3}, {F::NVX42, 3},  {F::NVX68, 3}, {F::NVX68, 4}, {F::VIS5P, 3},
        {F::NVX73, 3},  {F::NVX75, 3},  {F::NVX78, 3}, {F::NVX79, 3}, {F::NVXW4K, 2},
        {F::NVXW4K, 3}, {F::NVXW4K, 4}, {F::NVX45, 0}, {F::NVX45, 5},
    };
    for (auto [family, bin] : missing) {
        SCOPED_TRACE(testing::Message() << familyName(family) << " bin " << bin);
        // Asks the lookup directly, without a fill: an unsupported bin must give a null pointer,
        // not the nearest row, so callers have to test the result before using it.
        EXPECT_EQ(findCaptureRow(family, bin), nullptr);
    }
}

// One expected row for a mode other than Capture. There is no bin column because family and mode
// alone select the row. As in CaptureExpect, values are matched to fields by position.
struct ModeExpect {
    CameraFamily family;
    ExposureMode mode;
    int hBin, vBin, lineSize, verticalSize;
    std::int32_t patchSize;
    // flag18 has its own column here because it varies, and not simply with live modes: NVX64
    // Focus expects 1, while NVX59 LiveFocus expects 0.
    int leadSkip, byte30, flag18;
    int width, height;
    const char* decode;
};

// clang-format off
const ModeExpect kModes[] = {
    {F::NVX31, M::Preview, 2, 4, 1080, 390, 842752, 0, 100, 0, 540, 390, "ConvertNVX42LDataBIN44(buf, 540, 390, 0)"},
    {F::NVX34, M::Preview, 2, 2, 400, 298, 238592, 0, 0, 0, 400, 298, "ConvertNVX34PRODataBIN22(buf)"},
    {F::NVX37, M::Preview, 2, 4, 1056, 518, 1094656, 0, 100, 0, 528, 518, "SwapAndHalveWidth(buf, 528, 518, 0)"},
    {F::NVX42, M::Preview, 2, 2, 3120, 507, 3164160, 0, 100, 0, 780, 507, "ConvertNVX42DataBIN44(buf, 780, 507, 0)"},
    {F::NVX42L, M::Preview, 2, 4, 1664, 508, 1690624, 0, 100, 0, 832, 508, "ConvertNVX42LDataBIN44(buf, 832, 508, 0)"},
    {F::NVX45, M::Preview, 4, 4, 880, 643, 4096, 0, 100, 0, 880, 643, "none"},
    {F::NVX45L, M::Preview, 2, 4, 1792, 644, 2308096, 0, 100, 0, 896, 644, "SwapAndHalveWidth(buf, 896, 644, 0)"},
    {F::NVX45L, M::LivePreview, 2, 4, 1792, 644, 2308096, 0, 44, 0, 896, 644, "SwapAndHalveWidth(buf, 896, 644, 0)"},
    {F::NVX53, M::Preview, 1, 4, 2816, 992, 28160, 1190, 100, 0, 704, 985, "ConvertNVX53DataBIN44(buf, 1190)"},
    {F::NVX57, M::Preview, 4, 4, 1024, 680, 1024, 0, 100, 0, 1024, 680, "none"},
    {F::NVX57, M::LivePreview, 4, 4, 1024, 680, 40960, 0, 100, 1, 1024, 680, "none"},
    {F::NVX59, M::Preview, 1, 4, 3328, 1170, 33280, 1190, 100, 0, 832, 1160, "ConvertNVX59DataBIN44(buf, 1190)"},
    {F::NVX64, M::Preview, 4, 4, 784, 778, 4096, 0, 100, 0, 784, 778, "none"},
    {F::NVX66, M::LivePreview, 4, 4, 1036, 1032, 4096, 0, 100, 0, 1036, 1032, "none"},
    {F::VIS5P, M::Preview, 2, 2, 720, 525, 756736, 0, 250, 0, 720, 525, "SwapSampleBytes(buf, 720, 525)"},
    {F::VIS5P, M::LivePreview, 2, 2, 720, 525, 756736, 0, 44, 0, 720, 525, "SwapSampleBytes(buf, 720, 525)"},
    {F::NVX73, M::Preview, 2, 4, 1792, 630, 35840, 1025, 44, 0, 896, 630, "SwapAndHalveWidth(buf, 896, 630, 1025)"},
    {F::NVX73, M::LivePreview, 2, 4, 1792, 630, 35840, 1025, 25, 0, 896, 630, "SwapAndHalveWidth(buf, 896, 630, 1025)"},
    {F::NVX75, M::Preview, 2, 4, 1024, 375, 768000, 0, 250, 0, 512, 375, "SwapAndHalveWidth(buf, 512, 375, 0)"},
    {F::NVX78, M::Preview, 2, 4, 1424, 560, 1594880, 0, 100, 0, 712, 560, "SwapAndHalveWidth(buf, 712, 560, 0)"},
    {F::NVX79, M::LivePreview, 2, 4, 1736, 682, 51200, 0, 25, 0, 868, 682, "SwapAndHalveWidth(buf, 868, 682, 0)"},
    {F::NVX31, M::Focus, 2, 2, 1080, 200, 4096, 0, 0, 0, 1080, 200, "ConvertNVX42LDataBIN22(buf, 1080, 200, 0)"},
    {F::NVX31, M::LiveFocus, 2, 2, 1080, 200, 4096, 0, 0, 1, 1080, 200, "ConvertNVX42LDataBIN22(buf, 1080, 200, 0)"},
    {F::NVX34, M::Focus, 1, 1, 800, 596, 953856, 0, 100, 0, 800, 596, "ConvertNVX42LDataBIN11(buf, 800, 596, 0)"},
    {F::NVX37, M::Focus, 1, 1, 2112, 200, 4096, 0, 25, 0, 2112, 200, "SwapAndDropLead(buf, 2112, 200, 0)"},
    {F::NVX42, M::Focus, 1, 1, 6224, 100, 4096, 0, 25, 0, 3112, 200, "ConvertNVX42DataBIN11(buf, 3112, 200, 0)"},
    {F::NVX42L, M::LiveFocus, 2, 2, 1664, 200, 4096, 0, 0, 1, 1664, 200, "ConvertNVX42LDataBIN22(buf, 1664, 200, 0)"},
    {F::NVX45, M::Focus, 1, 1, 3584, 200, 7168, 0, 25, 0, 3584, 200, "none"},
    {F::NVX45L, M::LiveFocus, 1, 1, 3584, 200, 4096, 0, 25, 1, 3584, 200, "SwapAndDropLead(buf, 3584, 200, 0)"},
    {F::NVX53, M::Focus, 1, 99, 2816, 100, 281600, 0, 25, 0, 1408, 200, "ConvertNVX53DataFocus(buf, 0)"},
    {F::NVX57, M::LiveFocus, 1, 1, 4096, 200, 4096, 0, 0, 1, 4096, 200, "none"},
    {F::NVX59, M::LiveFocus, 1, 99, 3328, 100, 332800, 0, 25, 0, 1664, 200, "ConvertNVX59DataFocus(buf, 0)"},
    {F::NVX64, M::Focus, 1, 1, 3108, 200, 4096, 0, 0, 1, 3108, 200, "none"},
    {F::NVX66, M::Focus, 1, 1, 4144, 200, 4096, 0, 0, 1, 4144, 200, "none"},
    {F::VIS5P, M::LiveFocus, 1, 1, 1436, 200, 4096, 0, 25, 0, 1436, 200, "SwapSampleBytes(buf, 1436, 200)"},
    {F::NVX73, M::Focus, 1, 1, 3584, 200, 35840, 1025, 0, 0, 3584, 200, "SwapAndDropLead(buf, 3584, 200, 1025)"},
    {F::NVX75, M::Focus, 1, 1, 2048, 200, 20480, 234, 0, 0, 2048, 200, "SwapAndDropLead(buf, 2048, 200, 234)"},
    {F::NVX78, M::LiveFocus, 1, 1, 3072, 200, 30720, 750, 25, 0, 3072, 200, "SwapAndDropLead(buf, 3072, 200, 750)"},
    {F::NVX79, M::Focus, 1, 1, 3468, 200, 102400, 750, 0, 0, 3468, 200, "SwapAndDropLead(buf, 3468, 200, 750)"},
};
// clang-format on

TEST(PreviewFocusTables, RowsThroughTheEngine) {
    // kModes is a selection, so there is no size check as for Capture. Each of its 17 families
    // appears at least once in a preview mode and once in a focus mode; the test below checks that
    // the remaining routines at least have a row.
    for (const auto& e : kModes) {
        SCOPED_TRACE(std::string(familyName(e.family)) + std::string(modeSuffix(e.mode)));
        RegisterBlock r;
        // Default inputs throughout, so the differences between rows come from family and mode
        // alone. NVX73 shows why both matter: Preview expects Byte30 44 and LivePreview 25, with
        // the other columns equal.
        const RegisterFill fill = fillRegister(e.family, e.mode, RegisterInputs{}, r);
        ASSERT_TRUE(fill.rowExists);
        EXPECT_EQ(r.HBin, e.hBin);
        EXPECT_EQ(r.VBin, e.vBin);
        EXPECT_EQ(r.LineSize, e.lineSize);
        EXPECT_EQ(r.VerticalSize, e.verticalSize);
        EXPECT_EQ(r.LeadSkip, e.leadSkip);
        EXPECT_EQ(r.Byte30, e.byte30);
        EXPECT_EQ(r.Flag18, e.flag18);
        EXPECT_EQ(fill.PatchSize, e.patchSize);
        EXPECT_EQ(fill.FrameWidth, e.width);
        EXPECT_EQ(fill.FrameHeight, e.height);
        EXPECT_EQ(describeDecode(fill.decode), e.decode);
        EXPECT_FALSE(fill.copiesFrameArea);
    }
}

// Every existing routine has a row; live routines mirror their single twin
// except in the cells the tables mark.
TEST(PreviewFocusTables, EveryRoutineHasItsRow) {
    // Counts the routines actually visited. Without it, a hasRoutine that returned false for
    // everything would skip each pass and the test would still succeed.
    int routines = 0;
    for (const auto& fam : familyRoutineRows()) {
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            // The cast relies on the modes being numbered from 0 without gaps up to
            // kExposureModeCount.
            const auto mode = static_cast<ExposureMode>(m);
            // Capture is left out because its rows also depend on the bin, and the Capture tests
            // above cover them.
            if (mode == M::Capture || !hasRoutine(fam.family, mode)) continue;
            ++routines;
            RegisterBlock r;
            EXPECT_TRUE(fillRegister(fam.family, mode, RegisterInputs{}, r).rowExists)
                << familyName(fam.family) << modeSuffix(mode);
        }
    }
    // 17 Preview, 17 Live Preview, 17 Focus and 16 Live Focus routines.
    EXPECT_EQ(routines, 17 + 17 + 17 + 16);
    // These tables hold fewer rows than there are routines: 17 preview rows stand against 34
    // Preview and Live Preview routines, and 17 focus rows against 33 Focus and Live Focus
    // routines. Editing a row can thus affect both the single and the live mode.
    EXPECT_EQ(previewRows().size(), 17u);
    EXPECT_EQ(focusRows().size(), 17u);
    EXPECT_EQ(focusWindowRows().size(), 16u);
}

// Checks which family's routine a model name leads to, separately for each mode. An empty optional
// means the model has no routine in that mode.
TEST(ModelDispatch, FamiliesPerMode) {
    struct Case {
        const char* model;
        std::optional<CameraFamily> preview, livePreview, capture, focus, liveFocus;
    };
    const auto none = std::nullopt;
    // Names cannot be matched by prefix: NVX34PRO shares the family of NVX34, but NVX31PRO goes to
    // VIS5P and not to NVX31. Nor does the family settle the modes: VIS3P and NVX31E both use
    // VIS5P, yet only VIS3P gets LiveFocus. NVX68 and NVXW4K answer for Capture alone.
    const Case cases[] = {
        {"NVX31", F::NVX31, F::NVX31, F::NVX31, F::NVX31, F::NVX31},
        {"NVX34", F::NVX34, F::NVX34, F::NVX34, F::NVX34, F::NVX34},
        {"NVX34PRO", F::NVX34, F::NVX34, F::NVX34, F::NVX34, F::NVX34},
        {"NVX42PRO", F::NVX42, F::NVX42, F::NVX42, F::NVX42, F::NVX42},
        {"NVX42L", F::NVX42L, F::NVX42L, F::NVX42L, F::NVX42L, F::NVX42L},
        {"NVX45", F::NVX45, F::NVX45, F::NVX45, F::NVX45, F::NVX45},
        {"NVX68", none, none, F::NVX68, none, none},
        {"NVXW4K", none, none, F::NVXW4K, none, none},
        {"VIS3P", F::VIS5P, F::VIS5P, F::VIS5P, F::VIS5P, F::VIS5P},
        {"NVX31PRO", F::VIS5P, F::VIS5P, F::VIS5P, F::VIS5P, F::VIS5P},
        {"NVX31E", F::VIS5P, F::VIS5P, F::VIS5P, F::VIS5P, none},
        {"NVX73", F::NVX73, F::NVX73, F::NVX73, F::NVX73, none},
        {"KR770", F::NVX78, F::NVX78, F::NVX78, F::NVX78, F::NVX78},
        {"NVX79", F::NVX79, F::NVX79, F::NVX79, F::NVX79, F::NVX79},
        {"NVX000", none, none, none, none, none},   // no model selected
        {"nvx42", none, none, none, none, none},    // names are case-sensitive
        {"NVX-W4K", none, none, none, none, none},  // the caption, not the name
        {"", none, none, none, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(familyForModel(c.model, M::Preview), c.preview);
        EXPECT_EQ(familyForModel(c.model, M::LivePreview), c.livePreview);
        EXPECT_EQ(familyForModel(c.model, M::Capture), c.capture);
        EXPECT_EQ(familyForModel(c.model, M::Focus), c.focus);
        EXPECT_EQ(familyForModel(c.model, M::LiveFocus), c.liveFocus);
    }
    // The list length and the number of distinct names must both be 25. A duplicate would collapse
    // in the set, so a name entered twice fails the second check even when the first passes.
    // Adding a model changes both numbers.
    EXPECT_EQ(knownModelNames().size(), 25u);
    // begin and end come from two separate calls, so knownModelNames has to refer to the same
    // lasting storage each time. The set holds views into that storage, not copies.
    std::set<std::string_view> unique(knownModelNames().begin(), knownModelNames().end());
    EXPECT_EQ(unique.size(), 25u);
    // A model counts as known even if it lacks a mode, as NVX31E lacks LiveFocus. The "NVX000"
    // entry for no selection must not count.
    EXPECT_TRUE(isKnownModel("NVX31E"));
    EXPECT_FALSE(isKnownModel("NVX000"));
}

// A dispatched family always has the routine.
TEST(ModelDispatch, DispatchOnlyToExistingRoutines) {
    // This checks one direction only: what dispatch returns must exist. A routine that no model
    // name reaches would not fail here.
    for (std::string_view name : knownModelNames()) {
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            const auto mode = static_cast<ExposureMode>(m);
            // An empty result is a valid answer and is skipped; the family is dereferenced only
            // inside this branch.
            if (auto family = familyForModel(name, mode)) {
                EXPECT_TRUE(hasRoutine(*family, mode)) << name << modeSuffix(mode);
            }
        }
    }
}

// Pins the exact spelling of names and suffixes, plus a few trim settings. Text that is displayed
// or parsed elsewhere can depend on these forms, so renaming an enumerator should not change them
// unnoticed.
TEST(RoutineNames, TextForms) {
    EXPECT_EQ(familyName(F::NVXW4K), "NVXW4K");
    EXPECT_EQ(familyName(F::VIS5P), "VIS5P");
    EXPECT_EQ(modeSuffix(M::Capture), "_CAP");
    EXPECT_EQ(modeSuffix(M::LiveFocus), "_LiveFocus");
    // Parsing takes the lower-case word and does not fold case, so "Capture" with a capital gives
    // an empty optional instead of M::Capture.
    EXPECT_EQ(parseMode("livepreview"), M::LivePreview);
    EXPECT_EQ(parseMode("Capture"), std::nullopt);
    EXPECT_EQ(decodeOpName(DecodeOp::ConvertNVX34PRODataBIN22), "ConvertNVX34PRODataBIN22");
    // Trimming depends on family and mode together. NVX57 uses a fixed trim of 300 for Capture,
    // has the value 30 for Focus and no trim at all for LiveFocus, while NVX42 Focus follows the
    // ModelTrim rule. A single setting per family could not express this.
    EXPECT_EQ(trimRule(F::NVX57, M::Capture), TrimRule::FixedTrim);
    EXPECT_EQ(fixedTrim(F::NVX57, M::Capture), 300);
    EXPECT_EQ(fixedTrim(F::NVX57, M::Focus), 30);
    EXPECT_EQ(trimRule(F::NVX57, M::LiveFocus), TrimRule::None);
    EXPECT_EQ(trimRule(F::NVX42, M::Focus), TrimRule::ModelTrim);
}

}  // namespace
}  // namespace vesto
