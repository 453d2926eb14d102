/*
 * Holds the constant tables that describe each camera family's read-outs, trims, options and
 * decoders, and the lookups over them. A model name is first resolved to a family for a mode; the
 * family then selects its routine row by index and its geometry rows by a linear search. Missing
 * combinations come back as a null pointer or an empty optional, so callers must test the result.
 * Compile-time checks tie the tables to each other and to the enums, and a change that leaves them
 * out of step stops the build. Nothing here changes at run time.
 */
#include "acquisition/register_tables.h"

#include <array>

namespace vesto {
namespace {

using F = CameraFamily;
using D = DecodeOp;

// clang-format off

// Capture read-outs, one row per family and binning. Columns: family, BinMode,
// HBin, VBin, LineSize, VerticalSize, PatchSize, LeadSkip (code flag 0 / 1),
// Byte30, SkipTop, SkipBottom, decoded width x height, decoder.
constexpr CaptureRow kCaptureRows[] = {
    {F::NVX31,  1, 1, 1,  2160, 1560,   26624, 1200, 1200, 100, 0,   0,   2160, 1560, D::ConvertNVX42LDataBIN11},
    {F::NVX31,  2, 2, 2,  1080,  780,   26624, 1120, 1120, 100, 0,   0,   1080,  780, D::ConvertNVX42LDataBIN22},
    {F::NVX31,  4, 2, 4,  1080,  390,  842752,    0,    0, 100, 0,   0,    540,  390, D::ConvertNVX42LDataBIN44},
    {F::NVX42L, 1, 1, 1,  3328, 2030,   26624, 1200, 1200, 100, 0,   0,   3328, 2030, D::ConvertNVX42LDataBIN11},
    {F::NVX42L, 2, 2, 2,  1664, 1015,   26624, 1120, 1120, 100, 0,   0,   1664, 1015, D::ConvertNVX42LDataBIN22},
    {F::NVX42L, 4, 2, 4,  1664,  508, 1690624,    0,    0, 100, 0,   0,    832,  508, D::ConvertNVX42LDataBIN44},
    {F::NVX34,  1, 1, 1,   800,  596,  954368,    0,    0,  30, 0,   0,    800,  596, D::ConvertNVX34PRODataBIN11},
    {F::NVX34,  2, 2, 2,   400,  298,  238592,    0,    0,  30, 0,   0,    400,  298, D::ConvertNVX34PRODataBIN22},
    {F::NVX64,  1, 1, 1,  3108, 3086,   40960,    0,    0,  30, 0,   0,   3108, 3086, D::None},
    {F::NVX64,  2, 2, 2,  1556, 1543,   40960,    0,    0,  30, 0,   0,   1556, 1543, D::None},
    {F::NVX64,  3, 3, 3,  1040, 1029,    4096,    0,    0,  30, 0,   0,   1040, 1029, D::None},
    {F::NVX64,  4, 4, 4,   784,  778,    4096,    0,    0,  30, 0,   0,    784,  778, D::None},
    {F::NVX59,  1, 1, 1,  3328, 4680,   33280, 1190, 1190,  30, 0,   0,   3328, 4640, D::ConvertNVX59DataBIN11},
    {F::NVX59,  2, 1, 2,  3328, 2340,   33280, 1190, 1190,  30, 0,   0,   1664, 2320, D::ConvertNVX59DataBIN22},
    // 3x3 is the focus-strip read-out at a fixed place: 1170 - 800 - 200 lines below.
    {F::NVX59,  3, 1, 99, 3328,  200,   33280, 1190, 1190,  30, 800, 170, 1664, 2320, D::ConvertNVX59DataFocus},
    {F::NVX59,  4, 1, 4,  3328, 1170,   33280, 1190, 1190,  30, 0,   0,    832, 1160, D::ConvertNVX59DataBIN44},
    {F::NVX66,  1, 1, 1,  4144, 4128,    7168,    0,    0,  30, 0,   0,   4144, 4128, D::None},
    {F::NVX66,  2, 2, 2,  2072, 2064,    7168,    0,    0,  30, 0,   0,   2072, 2064, D::None},
    {F::NVX66,  3, 3, 3,  1380, 1376,    4096,    0,    0,  30, 0,   0,   1380, 1376, D::None},
    {F::NVX66,  4, 4, 4,  1036, 1032,    4096,    0,    0,  30, 0,   0,   1036, 1032, D::None},
    {F::NVX53,  1, 1, 1,  2816, 3964,   28160, 1190, 1190,  30, 0,   0,   2816, 3940, D::ConvertNVX53DataBIN11},
    {F::NVX53,  2, 1, 2,  2816, 1982,   28160, 1190, 1190,  30, 0,   0,   1408, 1970, D::ConvertNVX53DataBIN22},
    {F::NVX53,  3, 1, 99, 2816,  991,   28160, 1190, 1190,  30, 0,   0,   1408, 1970, D::ConvertNVX53DataFocus},
    {F::NVX53,  4, 1, 4,  2816,  992,   28160, 1190, 1190,  30, 0,   0,    704,  985, D::ConvertNVX53DataBIN44},
    {F::NVX45,  1, 1, 1,  3584, 2574,    7168,    0,    0,  30, 0,   0,   3584, 2574, D::None},
    {F::NVX45,  2, 2, 2,  1792, 1287,    7168,    0,    0,  30, 0,   0,   1792, 1287, D::None},
    {F::NVX45,  3, 3, 3,  1196,  858,    1024,    0,    0,  30, 0,   0,   1196,  858, D::None},
    {F::NVX45,  4, 4, 4,   896,  644,    1024,    0,    0,  30, 0,   0,    896,  644, D::None},
    {F::NVX37,  1, 1, 1,  2112, 2072, 2917376,    0,    0,  10, 0,   0,   2112, 2072, D::SwapAndDropLead},
    {F::NVX37,  2, 2, 2,  1056, 1036,   40960,    0,    0,  10, 0,   0,   1056, 1036, D::SwapAndDropLead},
    {F::NVX37,  4, 2, 4,  1056,  518,    4096,    0,    0,  10, 0,   0,    528,  518, D::SwapAndHalveWidth},
    {F::NVX45L, 1, 1, 1,  3584, 2574,   50176, 1150, 1150,  30, 0,   0,   3584, 2574, D::SwapAndDropLead},
    {F::NVX45L, 2, 2, 2,  1792, 1287,    7168, 1100, 1100,  30, 0,   0,   1792, 1287, D::SwapAndDropLead},
    {F::NVX45L, 4, 2, 4,  1792,  644,    1024,    0,    0,  30, 0,   0,    896,  644, D::SwapAndHalveWidth},
    {F::NVX42,  1, 1, 1,  6656, 1015,   26624, 2500, 1500,  30, 0,   0,   3328, 2030, D::ConvertNVX42DataBIN11},
    {F::NVX42,  2, 2, 1,  3328, 1015,   26624, 2300, 1250,  30, 0,   0,   1664, 1015, D::ConvertNVX42DataBIN22},
    {F::NVX42,  4, 2, 2,  3328,  507, 3375104,    0,    0,  30, 0,   0,    832,  507, D::ConvertNVX42DataBIN44},
    {F::NVX57,  1, 1, 1,  4096, 2720,    4096,    0,    0,  50, 0,   0,   4096, 2720, D::None},
    {F::NVX57,  2, 2, 2,  2048, 1360,    4096,    0,    0,  50, 0,   0,   2048, 1360, D::None},
    {F::NVX57,  3, 3, 3,  1368,  906,    1024,    0,    0,  50, 0,   0,   1368,  906, D::None},
    {F::NVX57,  4, 4, 4,  1024,  680,    1024,    0,    0,  50, 0,   0,   1024,  680, D::None},
    {F::NVX68,  1, 1, 1,  1048, 1032, 2163200,    0,    0,  30, 0,   0,   1048, 1032, D::SwapAndDropLead},
    {F::NVX68,  2, 2, 2,   524,  516,  541184,    0,    0,  30, 0,   0,    524,  516, D::SwapAndDropLead},
    {F::VIS5P,  1, 1, 1,  1436, 1050, 3015680,    0,    0,  30, 0,   0,   1436, 1050, D::SwapSampleBytes},
    {F::VIS5P,  2, 2, 2,   720,  525,  756736,    0,    0,  30, 0,   0,    720,  525, D::SwapSampleBytes},
    {F::VIS5P,  4, 2, 4,   720,  263,   94720,    0,    0, 200, 0,   0,    360,  263, D::ConvertNVX42DataBIN22},
    {F::NVX73,  1, 1, 1,  3584, 2520,   35840, 1025, 1025,  10, 0,   0,   3584, 2520, D::SwapAndDropLead},
    {F::NVX73,  2, 2, 2,  1792, 1260,   35840, 1025, 1025,  10, 0,   0,   1792, 1260, D::SwapAndDropLead},
    {F::NVX73,  4, 2, 4,  1792,  630,   35840, 1025, 1025,  10, 0,   0,    896,  630, D::SwapAndHalveWidth},
    {F::NVX75,  1, 1, 1,  2048, 1500,   12288, 1034, 1034,  10, 0,   0,   2048, 1500, D::SwapAndDropLead},
    {F::NVX75,  2, 2, 2,  1024,  750, 1536000,    0,    0,  10, 0,   0,   1024,  750, D::SwapAndDropLead},
    {F::NVX75,  4, 2, 4,  1024,  375,  768000,    0,    0,  10, 0,   0,    512,  375, D::SwapAndHalveWidth},
    {F::NVX78,  1, 1, 1,  3072, 2240,   61440, 1035, 1035,  10, 0,   0,   3072, 2240, D::SwapAndDropLead},
    {F::NVX78,  2, 2, 2,  1536, 1120,   15360, 1035, 1035,  10, 0,   0,   1536, 1120, D::SwapAndDropLead},
    {F::NVX78,  4, 2, 4,  1536,  560,   15360, 1035, 1035,  10, 0,   0,    768,  560, D::SwapAndHalveWidth},
    {F::NVX79,  1, 1, 1,  3468, 2728,  102400,    0,    0,  10, 0,   0,   3468, 2728, D::SwapAndDropLead},
    {F::NVX79,  2, 2, 2,  1736, 1364,   51200,    0,    0,  10, 0,   0,   1736, 1364, D::SwapAndDropLead},
    {F::NVX79,  4, 2, 4,  1736,  682,   51200,    0,    0,  10, 0,   0,    868,  682, D::SwapAndHalveWidth},
    {F::NVXW4K, 1, 1, 1,  2088,   64,  133632,    0,    0,  30, 0,   0,   2088,   64, D::SwapSampleBytes},
};

// Preview and Live Preview. Columns: family, HBin, VBin, LineSize,
// VerticalSize, PatchSize {single, live}, LeadSkip, Byte30 {single, live},
// Flag18 {single, live}, decoded width x height, decoder.
constexpr ModeRow kPreviewRows[] = {
    {F::NVX31,  2, 4, 1080,  390, { 842752,  842752},    0, {100, 100}, {0, 0},  540,  390, D::ConvertNVX42LDataBIN44},
    {F::NVX34,  2, 2,  400,  298, { 238592,  238592},    0, {  0,   0}, {0, 0},  400,  298, D::ConvertNVX34PRODataBIN22},
    {F::NVX37,  2, 4, 1056,  518, {1094656, 1094656},    0, {100, 100}, {0, 0},  528,  518, D::SwapAndHalveWidth},
    {F::NVX42,  2, 2, 3120,  507, {3164160, 3164160},    0, {100, 100}, {0, 0},  780,  507, D::ConvertNVX42DataBIN44},
    {F::NVX42L, 2, 4, 1664,  508, {1690624, 1690624},    0, {100, 100}, {0, 0},  832,  508, D::ConvertNVX42LDataBIN44},
    {F::NVX45,  4, 4,  880,  643, {   4096,    4096},    0, {100, 100}, {0, 0},  880,  643, D::None},
    {F::NVX45L, 2, 4, 1792,  644, {2308096, 2308096},    0, {100,  44}, {0, 0},  896,  644, D::SwapAndHalveWidth},
    {F::NVX53,  1, 4, 2816,  992, {  28160,   28160}, 1190, {100, 100}, {0, 0},  704,  985, D::ConvertNVX53DataBIN44},
    {F::NVX57,  4, 4, 1024,  680, {   1024,   40960},    0, {100, 100}, {0, 1}, 1024,  680, D::None},
    {F::NVX59,  1, 4, 3328, 1170, {  33280,   33280}, 1190, {100, 100}, {0, 0},  832, 1160, D::ConvertNVX59DataBIN44},
    {F::NVX64,  4, 4,  784,  778, {   4096,    4096},    0, {100, 100}, {0, 0},  784,  778, D::None},
    {F::NVX66,  4, 4, 1036, 1032, {   4096,    4096},    0, {100, 100}, {0, 0}, 1036, 1032, D::None},
    {F::VIS5P,  2, 2,  720,  525, { 756736,  756736},    0, {250,  44}, {0, 0},  720,  525, D::SwapSampleBytes},
    {F::NVX73,  2, 4, 1792,  630, {  35840,   35840}, 1025, { 44,  25}, {0, 0},  896,  630, D::SwapAndHalveWidth},
    {F::NVX75,  2, 4, 1024,  375, { 768000,  768000},    0, {250,  44}, {0, 0},  512,  375, D::SwapAndHalveWidth},
    {F::NVX78,  2, 4, 1424,  560, {1594880, 1594880},    0, {100,  25}, {0, 0},  712,  560, D::SwapAndHalveWidth},
    {F::NVX79,  2, 4, 1736,  682, {  51200,   51200},    0, {100,  25}, {0, 0},  868,  682, D::SwapAndHalveWidth},
};

// Focus and Live Focus, same columns as Preview.
constexpr ModeRow kFocusRows[] = {
    {F::NVX31,  2,  2, 1080,  200, {  4096,   4096},    0, {  0,   0}, {0, 1}, 1080, 200, D::ConvertNVX42LDataBIN22},
    {F::NVX34,  1,  1,  800,  596, {953856, 953856},    0, {100, 100}, {0, 0},  800, 596, D::ConvertNVX42LDataBIN11},
    {F::NVX37,  1,  1, 2112,  200, {  4096,   4096},    0, { 25,  25}, {0, 1}, 2112, 200, D::SwapAndDropLead},
    {F::NVX42,  1,  1, 6224,  100, {  4096,   4096},    0, { 25,  25}, {0, 1}, 3112, 200, D::ConvertNVX42DataBIN11},
    {F::NVX42L, 2,  2, 1664,  200, {  4096,   4096},    0, {  0,   0}, {0, 1}, 1664, 200, D::ConvertNVX42LDataBIN22},
    {F::NVX45,  1,  1, 3584,  200, {  7168,   7168},    0, { 25,  25}, {0, 0}, 3584, 200, D::None},
    {F::NVX45L, 1,  1, 3584,  200, {  4096,   4096},    0, { 25,  25}, {0, 1}, 3584, 200, D::SwapAndDropLead},
    {F::NVX53,  1, 99, 2816,  100, {281600, 281600},    0, { 25,  25}, {0, 0}, 1408, 200, D::ConvertNVX53DataFocus},
    {F::NVX57,  1,  1, 4096,  200, {  4096,   4096},    0, {  0,   0}, {0, 1}, 4096, 200, D::None},
    {F::NVX59,  1, 99, 3328,  100, {332800, 332800},    0, { 25,  25}, {0, 0}, 1664, 200, D::ConvertNVX59DataFocus},
    {F::NVX64,  1,  1, 3108,  200, {  4096,   4096},    0, {  0,   0}, {1, 1}, 3108, 200, D::None},
    {F::NVX66,  1,  1, 4144,  200, {  4096,   4096},    0, {  0,   0}, {1, 1}, 4144, 200, D::None},
    {F::VIS5P,  1,  1, 1436,  200, {  4096,   4096},    0, {  0,  25}, {0, 0}, 1436, 200, D::SwapSampleBytes},
    {F::NVX73,  1,  1, 3584,  200, { 35840,  35840}, 1025, {  0,   0}, {0, 0}, 3584, 200, D::SwapAndDropLead},
    {F::NVX75,  1,  1, 2048,  200, { 20480,  20480},  234, {  0,  25}, {0, 0}, 2048, 200, D::SwapAndDropLead},
    {F::NVX78,  1,  1, 3072,  200, { 30720,  30720},  750, {  0,  25}, {0, 0}, 3072, 200, D::SwapAndDropLead},
    {F::NVX79,  1,  1, 3468,  200, {102400, 102400},  750, {  0,  25}, {0, 1}, 3468, 200, D::SwapAndDropLead},
};

// Focus window constants: family, k, h, B, L {Focus, Live Focus},
// U {Focus, Live Focus}, T.
constexpr FocusWindowRow kFocusWindowRows[] = {
    {F::NVX31,  2, 100,  680, { 680,  770}, { 580,  580},  580},
    {F::NVX37,  4, 100, 1772, {1972, 1972}, {1772, 1772}, 1972},
    {F::NVX42,  2,  50,  965, { 965,  965}, {2424, 2424},  965},
    {F::NVX42L, 2, 100,  915, { 915, 1005}, { 850,  815},  815},
    {F::NVX45,  4, 100, 2274, {2374, 2374}, {2274, 2274}, 2474},
    {F::NVX45L, 4, 100, 2274, {2474, 2474}, {2274, 2274}, 2474},
    {F::NVX53,  1,  50,  991, { 941,  941}, { 841,  841},  941},
    {F::NVX57,  4, 100, 2420, {2520, 2520}, {2420, 2420}, 2620},
    {F::NVX59,  1,  50, 1170, {1120, 1120}, {1020, 1020}, 1120},
    {F::NVX64,  4, 100, 2786, {2886, 2886}, {2786, 2786}, 3086},
    {F::NVX66,  4, 100, 3828, {3928, 3928}, {3828, 3828}, 4128},
    {F::VIS5P,  2, 100,  750, { 850,  850}, { 750,  750},  850},
    {F::NVX73,  2, 100, 2220, {2320, 2320}, {2220, 2220}, 2320},
    {F::NVX75,  4, 100, 1200, {1300, 1300}, {1200, 1200}, 1300},
    {F::NVX78,  4, 100, 1940, {2040, 2040}, {1940, 1940}, 2040},
    {F::NVX79,  4, 100, 1940, {2040, 2040}, {1940, 1940}, 2040},
};

// The modes that take one exposure at a time. In the routine table it serves as the model-trim set
// of families that also trim Focus, such as NVX37.
constexpr ModeSet kSingle = kPre | kCap | kFoc;
// Focus and Live Focus together, for options that apply to the focus strip whether it is read once
// or repeatedly, such as Clamp on NVX53 and NVX59.
constexpr ModeSet kFocusPair = kFoc | kLiveFoc;
// Every mode but Live Focus. It is used both for a family that lacks the routine (NVX73) and for a
// single model whose family has it (NVX31E).
constexpr ModeSet kNoLiveFocus = kPre | kLivePre | kCap | kFoc;
// Short local names that keep the send-variant column of the routine table narrow.
constexpr SendVariant Old = SendVariant::Old;
constexpr SendVariant New = SendVariant::New;

// Columns: family, routines, model trim, fixed Capture trim, fixed Focus trim,
// reads Clamp, reads FineTone, reads MotorHeating, reads DarkFrame,
// keeps DarkFrame, keeps FineTone, Flag20, slowest read-out, send variant,
// Capture decoder chosen by binning alone.
constexpr FamilyRoutines kFamilyRoutines[] = {
    {F::NVX31,  kAllModes,    kPre,        0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kCap,       kNoModes, Old, false},
    {F::NVX34,  kAllModes,    kPre,        0,   0,  kCap,                   kCap,      kNoModes,   kNoModes, kCap,     kNoModes,   kFocusPair, kNoModes, Old, false},
    {F::NVX37,  kAllModes,    kSingle,     0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX42,  kAllModes,    kSingle,     0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX42L, kAllModes,    kPre,        0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kCap,       kNoModes, Old, false},
    {F::NVX45,  kAllModes,    kNoModes,    0,   0,  kAllModes,              kAllModes, kAllModes,  kCap,     kNoModes, kNoModes,   kNoModes,   kCap,     New, false},
    {F::NVX45L, kAllModes,    kSingle,     0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX53,  kAllModes,    kPre | kCap, 0,   0,  kFocusPair,             kNoModes,  kFocusPair, kNoModes, kNoModes, kFocusPair, kNoModes,   kNoModes, Old, false},
    {F::NVX57,  kAllModes,    kNoModes,    300, 30, kNoModes,               kCap,      kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, New, false},
    {F::NVX59,  kAllModes,    kPre | kCap, 0,   0,  kFocusPair,             kNoModes,  kNoModes,   kNoModes, kNoModes, kFocusPair, kNoModes,   kNoModes, Old, false},
    {F::NVX64,  kAllModes,    kNoModes,    0,   0,  kPre | kLivePre | kCap, kCap,      kNoModes,   kCap,     kNoModes, kNoModes,   kNoModes,   kCap,     New, false},
    {F::NVX66,  kAllModes,    kNoModes,    0,   0,  kPre | kLivePre | kCap, kCap,      kNoModes,   kCap,     kNoModes, kNoModes,   kNoModes,   kCap,     New, false},
    {F::NVX68,  kCap,         kCap,        0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::VIS5P,  kAllModes,    kPre | kCap, 0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, true},
    {F::NVX73,  kNoLiveFocus, kPre | kCap, 0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX75,  kAllModes,    kPre | kCap, 0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX78,  kAllModes,    kPre | kCap, 0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVX79,  kAllModes,    kPre | kCap, 0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, false},
    {F::NVXW4K, kCap,         kCap,        0,   0,  kNoModes,               kNoModes,  kNoModes,   kNoModes, kNoModes, kNoModes,   kNoModes,   kNoModes, Old, true},
};

// Model names and the family whose routines serve them, per mode. NVX31E has
// no Live Focus; NVX68 and NVX-W4K only capture; NVX73 has no Live Focus.
struct ModelDispatch {
    // Compared exactly, including case, with the name the caller passes in.
    std::string_view name;
    // The family need not resemble the name: NVX31PRO is served by VIS5P, not by NVX31, and KR770
    // by NVX78.
    CameraFamily family;
    // Must stay within the routines of the family. A mode listed here but absent there would make
    // familyForModel return a family for which fillRegister writes nothing and reports
    // routineExists as false.
    ModeSet modes;
};
// Each name may appear once only, because familyForModel stops at the first match and a second row
// would never be reached. Several names may share a family: VIS5P, VIS3P, NVX31PRO and NVX31E all
// lead to VIS5P, and only the mode set of the last one differs.
constexpr ModelDispatch kModelDispatch[] = {
    {"NVX31",    F::NVX31,  kAllModes},
    {"NVX34PRO", F::NVX34,  kAllModes},
    {"NVX34",    F::NVX34,  kAllModes},
    {"NVX37",    F::NVX37,  kAllModes},
    {"NVX42PRO", F::NVX42,  kAllModes},
    {"NVX42",    F::NVX42,  kAllModes},
    {"NVX42L",   F::NVX42L, kAllModes},
    {"NVX45",    F::NVX45,  kAllModes},
    {"NVX45L",   F::NVX45L, kAllModes},
    {"NVX53",    F::NVX53,  kAllModes},
    {"NVX57",    F::NVX57,  kAllModes},
    {"NVX59",    F::NVX59,  kAllModes},
    {"NVX64",    F::NVX64,  kAllModes},
    {"NVX66",    F::NVX66,  kAllModes},
    {"NVX68",    F::NVX68,  kCap},
    {"NVXW4K",   F::NVXW4K, kCap},
    {"VIS5P",    F::VIS5P,  kAllModes},
    {"VIS3P",    F::VIS5P,  kAllModes},
    {"NVX31PRO", F::VIS5P,  kAllModes},
    {"NVX31E",   F::VIS5P,  kNoLiveFocus},
    {"NVX73",    F::NVX73,  kNoLiveFocus},
    {"NVX75",    F::NVX75,  kAllModes},
    {"NVX78",    F::NVX78,  kAllModes},
    {"KR770",    F::NVX78,  kAllModes},
    {"NVX79",    F::NVX79,  kAllModes},
};

// clang-format on

constexpr std::array<std::string_view, std::size(kModelDispatch)> kModelNames = [] {
    // The names are copied out at compile time because knownModelNames returns a span of plain
    // string views, which cannot be laid over the larger dispatch rows. The array takes its size
    // from the dispatch table, so a new model needs one new row there and nothing here.
    std::array<std::string_view, std::size(kModelDispatch)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kModelDispatch[i].name;
    return names;
}();

// Indexed by the value of CameraFamily, so the order must be that of the enum. The check below
// compares only the number of entries; two swapped names would still compile and label the wrong
// families.
constexpr std::string_view kFamilyNames[] = {
    "NVX31", "NVX34", "NVX37", "NVX42", "NVX42L", "NVX45", "NVX45L", "NVX53", "NVX57",  "NVX59",
    "NVX64", "NVX66", "NVX68", "VIS5P", "NVX73",  "NVX75", "NVX78",  "NVX79", "NVXW4K",
};
static_assert(std::size(kFamilyNames) == kCameraFamilyCount);

// Indexed by the value of DecodeOp and used by describeDecode. The first entry, for an op of None,
// is the whole text shown when samples are used as downloaded.
constexpr std::string_view kDecodeNames[] = {
    "none",
    "SwapSampleBytes",
    "SwapAndDropLead",
    "SwapAndHalveWidth",
    "ConvertNVX42DataBIN11",
    "ConvertNVX42DataBIN22",
    "ConvertNVX42DataBIN44",
    "ConvertNVX42LDataBIN11",
    "ConvertNVX42LDataBIN22",
    "ConvertNVX42LDataBIN44",
    "ConvertNVX34PRODataBIN11",
    "ConvertNVX34PRODataBIN22",
    "ConvertNVX53DataBIN11",
    "ConvertNVX53DataBIN22",
    "ConvertNVX53DataBIN44",
    "ConvertNVX53DataFocus",
    "ConvertNVX59DataBIN11",
    "ConvertNVX59DataBIN22",
    "ConvertNVX59DataBIN44",
    "ConvertNVX59DataFocus",
};
// The expected count is derived from the last enumerator, since its value plus one is the number
// of ops when they are numbered from zero without gaps. An op added behind it must be named here
// in its place.
static_assert(std::size(kDecodeNames) ==
              static_cast<std::size_t>(DecodeOp::ConvertNVX59DataFocus) + 1);

// The family rows are indexed by the enum; keep them in its order.
constexpr bool familyRowsInOrder() {
    // Compares each row's family with its position. A row inserted in the wrong place fails at the
    // first index that disagrees, because familyRoutines never looks at the family column itself.
    for (std::size_t i = 0; i < std::size(kFamilyRoutines); ++i)
        if (static_cast<std::size_t>(kFamilyRoutines[i].family) != i) return false;
    // The loop alone would accept a table that is correct but too short: 18 rows in the right
    // order pass it, and the nineteenth family would then index past the end. The count closes
    // that gap.
    return std::size(kFamilyRoutines) == kCameraFamilyCount;
}
static_assert(familyRowsInOrder());

// Every routine that exists has its row; the modes without rows have no routine.
constexpr bool rowsMatchRoutines() {
    for (const auto& f : kFamilyRoutines) {
        // One flag per row table, set when the family has at least one row there. For Capture this
        // says nothing about which binnings exist: NVX31 has rows for 1, 2 and 4 and still counts
        // as present.
        bool pre = false, foc = false, cap = false, win = false;
        for (const auto& r : kPreviewRows) pre |= r.family == f.family;
        for (const auto& r : kFocusRows) foc |= r.family == f.family;
        for (const auto& r : kCaptureRows) cap |= r.family == f.family;
        for (const auto& r : kFocusWindowRows) win |= r.family == f.family;
        // Preview and Live Preview share one row, so that row's presence must agree with both
        // routines. The test works in both directions: a routine without a row and a row without a
        // routine both fail.
        if (pre != hasMode(f.routines, ExposureMode::Preview)) return false;
        if (pre != hasMode(f.routines, ExposureMode::LivePreview)) return false;
        // Only Focus is compared. Live Focus uses the same row but may be absent on its own, as on
        // NVX73, which has a focus row and no Live Focus routine.
        if (foc != hasMode(f.routines, ExposureMode::Focus)) return false;
        // NVX68 and NVXW4K pass with capture rows alone, as their preview and focus flags are
        // false on both sides.
        if (cap != hasMode(f.routines, ExposureMode::Capture)) return false;
        // Every focus family reads a window except NVX34, which reads the full frame.
        if (foc && win != (f.family != CameraFamily::NVX34)) return false;
    }
    return true;
}
static_assert(rowsMatchRoutines());

}  // namespace

// Tells which arguments a decoder takes beyond the buffer. makeDecode uses it to decide what to
// store and describeDecode to decide what to print, so a new op must be placed in the right group
// here for the two to agree.
DecodeArgs decodeArgs(DecodeOp op) {
    switch (op) {
        // No decoding at all and the two NVX34PRO decoders fall in the same group, as neither
        // needs a size or a lead; callers that must tell them apart look at the op.
        case DecodeOp::None:
        case DecodeOp::ConvertNVX34PRODataBIN11:
        case DecodeOp::ConvertNVX34PRODataBIN22:
            return DecodeArgs::None;
        // No lead is passed on, so this op suits rows whose LeadSkip is 0, as in the VIS5P and
        // NVXW4K rows.
        case DecodeOp::SwapSampleBytes:
            return DecodeArgs::Size;
        case DecodeOp::ConvertNVX53DataBIN11:
        case DecodeOp::ConvertNVX53DataBIN22:
        case DecodeOp::ConvertNVX53DataBIN44:
        case DecodeOp::ConvertNVX53DataFocus:
        case DecodeOp::ConvertNVX59DataBIN11:
        case DecodeOp::ConvertNVX59DataBIN22:
        case DecodeOp::ConvertNVX59DataBIN44:
        case DecodeOp::ConvertNVX59DataFocus:
            // These take only the lead. The frame size of the row still reaches the caller through
            // RegisterFill, but not through the decode call.
            return DecodeArgs::Lead;
        case DecodeOp::SwapAndDropLead:
        case DecodeOp::SwapAndHalveWidth:
        case DecodeOp::ConvertNVX42DataBIN11:
        case DecodeOp::ConvertNVX42DataBIN22:
        case DecodeOp::ConvertNVX42DataBIN44:
        case DecodeOp::ConvertNVX42LDataBIN11:
        case DecodeOp::ConvertNVX42LDataBIN22:
        case DecodeOp::ConvertNVX42LDataBIN44:
            return DecodeArgs::SizeAndLead;
    }
    // Reached only for a value that is no enumerator; the switch has no default, so a compiler can
    // warn when a new op is left out.
    return DecodeArgs::None;
}

// The row spans are views of constant arrays with static lifetime, so they and the pointers taken
// from them stay valid for the whole run. Rows come in table order, here grouped by family with
// rising binning.
std::span<const CaptureRow> captureRows() {
    return kCaptureRows;
}
std::span<const ModeRow> previewRows() {
    return kPreviewRows;
}
// Covers Live Focus as well; the live values sit in the second half of the paired columns.
std::span<const ModeRow> focusRows() {
    return kFocusRows;
}
// Has one family fewer than the focus rows, since NVX34 reads its full frame and has no window.
std::span<const FocusWindowRow> focusWindowRows() {
    return kFocusWindowRows;
}
std::span<const FamilyRoutines> familyRoutineRows() {
    return kFamilyRoutines;
}

// Indexes directly instead of searching, which is correct only because familyRowsInOrder holds.
// The argument must be one of the declared families; there is no range check and no "not found"
// result.
const FamilyRoutines& familyRoutines(CameraFamily family) {
    return kFamilyRoutines[static_cast<std::size_t>(family)];
}

// Both family and binning must match. NVX37 with 4 finds the 1056 x 518 read-out that becomes a
// 528 x 518 frame, while NVX37 with 3 finds nothing. The pair must be unique in the table, as the
// first match is returned.
const CaptureRow* findCaptureRow(CameraFamily family, int binMode) {
    for (const auto& r : kCaptureRows)
        if (r.family == family && r.bin == binMode) return &r;
    // An expected result, not an error: fillCaptureGeometry then keeps the geometry already in the
    // record.
    return nullptr;
}

namespace {
// Shared by the tables that hold at most one row per family. It works for any row type with a
// family member, and the array length is deduced from the reference, so no count has to be passed.
// It does not suit the capture rows, where a family has several and only the first would ever be
// found.
template <typename Row, std::size_t N>
const Row* findByFamily(const Row (&rows)[N], CameraFamily family) {
    for (const auto& r : rows)
        if (r.family == family) return &r;
    return nullptr;
}
}  // namespace

// Serves Live Preview too. Null for NVX68 and NVXW4K, which only capture.
const ModeRow* findPreviewRow(CameraFamily family) {
    return findByFamily(kPreviewRows, family);
}
// Serves Live Focus too, and finds a row for NVX73 although that mode does not exist there;
// whether a mode may run is decided by hasRoutine, not by this lookup.
const ModeRow* findFocusRow(CameraFamily family) {
    return findByFamily(kFocusRows, family);
}
// Null for NVX34 even though it has a focus row. fillRegister takes that as "no strip": it sets
// Flag23 to 1 and leaves both skips at 0.
const FocusWindowRow* findFocusWindow(CameraFamily family) {
    return findByFamily(kFocusWindowRows, family);
}

// Answers for the family, not for a model. It is true for VIS5P in Live Focus, while the model
// NVX31E of that family is refused the mode by familyForModel.
bool hasRoutine(CameraFamily family, ExposureMode mode) {
    return hasMode(familyRoutines(family).routines, mode);
}

// Picks how the exposure is shortened before the send. The order matters: a missing routine has no
// trim, a model trim comes next, and the fixed trim counts only when the model trim does not
// apply. No family lists a live mode for the model trim and fixedTrim gives 0 there, so live
// exposures are sent untrimmed.
TrimRule trimRule(CameraFamily family, ExposureMode mode) {
    if (!hasRoutine(family, mode)) return TrimRule::None;
    if (hasMode(familyRoutines(family).modelTrim, mode)) return TrimRule::ModelTrim;
    // A fixed trim of 0 means there is none. NVX57 has 300 for Capture and 30 for Focus, so those
    // two give FixedTrim, while its Preview gives None. Returning FixedTrim for 0 would flag an
    // exposure of 0 ms as short.
    return fixedTrim(family, mode) != 0 ? TrimRule::FixedTrim : TrimRule::None;
}

// Milliseconds, straight from the routine row and without regard to the model trim; trimRule
// decides whether the value is used. Only Capture and Focus have a column, so the other modes give
// 0.
std::uint16_t fixedTrim(CameraFamily family, ExposureMode mode) {
    const auto& f = familyRoutines(family);
    if (mode == ExposureMode::Capture) return f.captureTrim;
    if (mode == ExposureMode::Focus) return f.focusTrim;
    return 0;
}

// Resolves a model name for one mode. NVX42PRO in Capture gives NVX42, and NVX31E gives VIS5P in
// Focus but nothing in Live Focus. The mode set tested is that of the model row, which can be
// narrower than the family's.
std::optional<CameraFamily> familyForModel(std::string_view modelName, ExposureMode mode) {
    for (const auto& d : kModelDispatch)
        if (d.name == modelName) {
            if (hasMode(d.modes, mode)) return d.family;
            // A known model without this mode gives the same empty result as an unknown name;
            // isKnownModel tells the two cases apart. Returning here is final, as no later row can
            // carry the same name.
            return std::nullopt;
        }
    return std::nullopt;
}

// Ignores the modes, so true does not mean that a given mode can run: NVX68 is known but has a
// family only for Capture.
bool isKnownModel(std::string_view modelName) {
    for (const auto& d : kModelDispatch)
        if (d.name == modelName) return true;
    return false;
}

// In the order of the dispatch table, and including names that share a family. The views point at
// string literals and stay valid for the whole run.
std::span<const std::string_view> knownModelNames() {
    return kModelNames;
}

// Gives the family's own name, which can differ from the model's: a VIS3P resolves to a family
// that is named VIS5P here. The argument must be a declared family, as it is used as an index.
std::string_view familyName(CameraFamily family) {
    return kFamilyNames[static_cast<std::size_t>(family)];
}

// The leading underscore lets the suffix be appended directly to another name. Capture is the
// irregular one with its short "_CAP", so the suffix cannot be derived from the enumerator's name.
std::string_view modeSuffix(ExposureMode mode) {
    switch (mode) {
        case ExposureMode::Preview:
            return "_Preview";
        case ExposureMode::LivePreview:
            return "_LivePreview";
        case ExposureMode::Capture:
            return "_CAP";
        case ExposureMode::Focus:
            return "_Focus";
        case ExposureMode::LiveFocus:
            return "_LiveFocus";
    }
    // Only a value outside the enum gets here and yields an empty suffix.
    return "";
}

// The op is used as an index without a range check, so it must be a declared one. The returned
// view refers to a literal and can be kept.
std::string_view decodeOpName(DecodeOp op) {
    return kDecodeNames[static_cast<std::size_t>(op)];
}

// Accepts the five lowercase words only, without spaces, hyphens or other case: "livefocus" is
// read, "LiveFocus" and "live focus" are not. These words are separate from the texts of
// modeSuffix, so a suffix cannot be parsed back here.
std::optional<ExposureMode> parseMode(std::string_view text) {
    if (text == "preview") return ExposureMode::Preview;
    if (text == "livepreview") return ExposureMode::LivePreview;
    if (text == "capture") return ExposureMode::Capture;
    if (text == "focus") return ExposureMode::Focus;
    if (text == "livefocus") return ExposureMode::LiveFocus;
    // Covers the empty string as well; there is no fallback mode, and the caller has to handle the
    // missing value.
    return std::nullopt;
}

}  // namespace vesto
