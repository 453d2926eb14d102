/*
 * Holds what differs between camera families in the three single-frame routines, as one constant
 * table each for Capture, Preview and Focus. The engine looks a row up by family at the start of a
 * routine and follows its flags, limits and texts. The enum value is the row index, so rows must
 * stay in enum order and a family needs its row even where a mode is not dispatched for it. Fields
 * are given by position, so two swapped flags still compile.
 */
#include "acquisition/exposure_rows.h"

#include <cstddef>
#include <iterator>

namespace vesto {
namespace {

using F = CameraFamily;
using P = PreWaitRule;
using I = InWaitRule;
using A = AfterWait;

// Rows with nullptr in this column, VIS5P and NVXW4K, leave the status panel as it was until the
// first pass of the wait writes the progress text.
constexpr const char* kExpo = kExposuringText;
// Only the prefix: exposureProgressText adds the elapsed share and a percent sign on each pass of
// the Capture wait.
constexpr const char* kProgress = "Expsuring...";
// Filler for rows whose after-wait is None; afterWaitMs returns 0 before looking at it. In the
// other rows the readout speed picks one of the three entries, which is then divided by the bin
// mode: NVX57 at speed 0 and bin 2 waits 14000 / 2 = 7000 ms.
constexpr std::array<std::uint32_t, 3> kNoWait{0, 0, 0};

// clang-format off
constexpr CaptureCycleRow kCaptureRows[] = {
//   family     pre-wait Timer1     in-wait Timer1                  after the wait                                          trig   shutter  start        progress      dl     sleeps overscan done
    {F::NVX31,  P::Below,  3000,  I::RemainingSigned,   3000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX34,  P::Always,    0,  I::Never,                0, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX37,  P::AtMost, 5000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX42,  P::Below,  3000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX42L, P::Below,  5000,  I::RemainingSigned,   5000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX45,  P::Never,     0,  I::Never,                0, A::Buffering,  {12000, 4000, 20000},    false, true,  false, true,    kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX45L, P::Below,  3000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX53,  P::Below,  3000,  I::RemainingSigned,   9000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX57,  P::Never,     0,  I::Never,                0, A::CcdReading, {14000, 3000, 3000},     true,  false, true,  false,   "Exposure",  "Exposure:",  true,  true,  false,   true},
    {F::NVX59,  P::Below,  5000,  I::RemainingSigned,   5000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX64,  P::Never,     0,  I::Never,                0, A::Buffering,  {500, 500, 500},         true,  false, true,  true,    kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX66,  P::Never,     0,  I::Never,                0, A::Buffering,  {1000, 1000, 1000},      true,  false, true,  true,    kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX68,  P::Below,  3000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, false, false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::VIS5P,  P::Below,  5000,  I::RemainingSigned,   5000, A::None,       kNoWait,                 true,  false, true,  false,   nullptr,     kProgress,    false, true,  false,   false},
    {F::NVX73,  P::AtMost, 5000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX75,  P::AtMost, 5000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX78,  P::AtMost, 5000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVX79,  P::AtMost, 5000,  I::RemainingUnsigned, 5000, A::None,       kNoWait,                 true,  false, true,  false,   kExpo,       kProgress,    true,  true,  false,   false},
    {F::NVXW4K, P::Below, 30000,  I::ElapsedBelow,     30000, A::None,       kNoWait,                 true,  false, false, false,   nullptr,     kProgress,    false, false, true,    false},
};

// An all-false row turns Timer1 off before the wait, downloads on a worker and decodes after
// Timer1 is back on. NVX45, NVX64 and NVX66 keep Timer1 on during the wait and clear ExposureBusy
// at the end; NVX34 decodes before Timer1 returns; NVX53 polls its download every 1 ms; NVX57
// reads on the GUI thread and hands off a fixed size. NVX68 has no Preview name in the dispatch
// tables, but dropping its row would shift those after it.
constexpr PreviewCycleRow kPreviewRows[] = {
//   family     timer on  trig   gui dl  1ms    decode  busy   hand-off size
    {F::NVX31,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX34,  false,    false, false,  false, true,   false, 0,    0},
    {F::NVX37,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX42,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX42L, false,    false, false,  false, false,  false, 0,    0},
    {F::NVX45,  true,     false, false,  false, false,  true,  0,    0},
    {F::NVX45L, false,    false, false,  false, false,  false, 0,    0},
    {F::NVX53,  false,    false, false,  true,  false,  false, 0,    0},
    {F::NVX57,  false,    false, true,   false, false,  false, 1024, 680},
    {F::NVX59,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX64,  true,     false, false,  false, false,  true,  0,    0},
    {F::NVX66,  true,     true,  false,  false, false,  true,  0,    0},
    {F::NVX68,  false,    false, false,  false, false,  false, 0,    0},
    {F::VIS5P,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX73,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX75,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX78,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVX79,  false,    false, false,  false, false,  false, 0,    0},
    {F::NVXW4K, false,    false, false,  false, false,  false, 0,    0},
};

// The render value goes to the host with the hand-off and does not affect the download or the
// decoding. NVX34 is the one row that leaves StopRequest as it is, and the one with Rows. NVX57,
// NVX64 and NVX66 start the video before Timer1 is turned off, the others after.
constexpr FocusCycleRow kFocusRows[] = {
//   family     clears stop  beginVideo first  render
    {F::NVX31,  true,        false,            FocusRender::Strip},
    {F::NVX34,  false,       false,            FocusRender::Rows},
    {F::NVX37,  true,        false,            FocusRender::StripBayer},
    {F::NVX42,  true,        false,            FocusRender::StripBayer},
    {F::NVX42L, true,        false,            FocusRender::Strip},
    {F::NVX45,  true,        false,            FocusRender::Strip},
    {F::NVX45L, true,        false,            FocusRender::StripBayer},
    {F::NVX53,  true,        false,            FocusRender::Strip},
    {F::NVX57,  true,        true,             FocusRender::Strip},
    {F::NVX59,  true,        false,            FocusRender::Strip},
    {F::NVX64,  true,        true,             FocusRender::Strip},
    {F::NVX66,  true,        true,             FocusRender::Strip},
    {F::NVX68,  true,        false,            FocusRender::Strip},
    {F::VIS5P,  true,        false,            FocusRender::Strip},
    {F::NVX73,  true,        false,            FocusRender::Strip},
    {F::NVX75,  true,        false,            FocusRender::Strip},
    {F::NVX78,  true,        false,            FocusRender::Strip},
    {F::NVX79,  true,        false,            FocusRender::Strip},
    {F::NVXW4K, true,        false,            FocusRender::Strip},
};
// clang-format on

static_assert(rowsIndexedByFamily(kCaptureRows));
static_assert(rowsIndexedByFamily(kPreviewRows));
static_assert(rowsIndexedByFamily(kFocusRows));

}  // namespace

// The two Timer1 rules of a row work together: for NVX42 (Below 3000, RemainingUnsigned 5000) a
// 2000 ms exposure turns Timer1 off before the wait, while a 10000 ms one does so only after 5000
// ms have elapsed.
const CaptureCycleRow& captureCycleRow(CameraFamily family) {
    return kCaptureRows[static_cast<std::size_t>(family)];
}
// The cast is the whole lookup, so family must be an enumerator that has a row. The reference
// stays valid for the whole run.
const PreviewCycleRow& previewCycleRow(CameraFamily family) {
    return kPreviewRows[static_cast<std::size_t>(family)];
}
const FocusCycleRow& focusCycleRow(CameraFamily family) {
    return kFocusRows[static_cast<std::size_t>(family)];
}

}  // namespace vesto
