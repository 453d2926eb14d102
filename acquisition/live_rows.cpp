/*
 * Holds the rules by which the live loops of the camera families differ, as two constant tables
 * read by index. NVX34 departs furthest from the default: one start time, Timer1 and the overscan
 * handled around the loop, and the settings flag kept. NVX45, NVX57, NVX64 and NVX66 differ only
 * in turning Timer1 off after the exposure wait. No row sets both timer rules; the loop would
 * ignore the after-wait one if timerAroundLoop were set.
 */
#include "acquisition/live_rows.h"

#include <cstddef>

namespace vesto {
namespace {

using F = CameraFamily;

// clang-format off
constexpr LivePreviewRow kLivePreviewRows[] = {
//   family     timer off   start   timer around  clears   overscan
//              after wait  once    the loop      flag     after loop
    {F::NVX31,  false,      false,  false,        true,    false},
    {F::NVX34,  false,      true,   true,         false,   true},
    {F::NVX37,  false,      false,  false,        true,    false},
    {F::NVX42,  false,      false,  false,        true,    false},
    {F::NVX42L, false,      false,  false,        true,    false},
    {F::NVX45,  true,       false,  false,        true,    false},
    {F::NVX45L, false,      false,  false,        true,    false},
    {F::NVX53,  false,      false,  false,        true,    false},
    {F::NVX57,  true,       false,  false,        true,    false},
    {F::NVX59,  false,      false,  false,        true,    false},
    {F::NVX64,  true,       false,  false,        true,    false},
    {F::NVX66,  true,       false,  false,        true,    false},
    {F::NVX68,  false,      false,  false,        true,    false},
    {F::VIS5P,  false,      false,  false,        true,    false},
    {F::NVX73,  false,      false,  false,        true,    false},
    {F::NVX75,  false,      false,  false,        true,    false},
    {F::NVX78,  false,      false,  false,        true,    false},
    {F::NVX79,  false,      false,  false,        true,    false},
    {F::NVXW4K, false,      false,  false,        true,    false},
};

// Two rows leave the default: NVX34 keeps StopRequest between frames, and NVX53 waits for its
// download without sleeping.
constexpr LiveFocusRow kLiveFocusRows[] = {
//   family     clears stop  download wait sleeps
    {F::NVX31,  true,        true},
    {F::NVX34,  false,       true},
    {F::NVX37,  true,        true},
    {F::NVX42,  true,        true},
    {F::NVX42L, true,        true},
    {F::NVX45,  true,        true},
    {F::NVX45L, true,        true},
    {F::NVX53,  true,        false},
    {F::NVX57,  true,        true},
    {F::NVX59,  true,        true},
    {F::NVX64,  true,        true},
    {F::NVX66,  true,        true},
    {F::NVX68,  true,        true},
    {F::VIS5P,  true,        true},
    {F::NVX73,  true,        true},
    {F::NVX75,  true,        true},
    {F::NVX78,  true,        true},
    {F::NVX79,  true,        true},
    {F::NVXW4K, true,        true},
};
// clang-format on

static_assert(rowsIndexedByFamily(kLivePreviewRows));
// A missing, extra or misplaced row stops the build. Only the family column is checked: the flags
// are positional, so two swapped flags in a row still compile.
static_assert(rowsIndexedByFamily(kLiveFocusRows));

}  // namespace

// The index is not checked at run time, so family must be one of the enumerators. NVX34, for
// example, has index 1 and gets the second row.
const LivePreviewRow& livePreviewRow(CameraFamily family) {
    return kLivePreviewRows[static_cast<std::size_t>(family)];
}
const LiveFocusRow& liveFocusRow(CameraFamily family) {
    return kLiveFocusRows[static_cast<std::size_t>(family)];
}

}  // namespace vesto
