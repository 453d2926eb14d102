/*
 * Holds the fixed data of the camera models and the searches over it. One table has a row per
 * Camera-menu model with its names, switches, image areas and overscan strips; a second gives
 * frame sizes by model name, with several models sharing a row. The model name is the link between
 * the two, so a new or renamed model has to be entered in both. Searches run from the top, compare
 * exactly and return the first match.
 */
#include "app/model_table.h"

#include <algorithm>
#include <string_view>

namespace vesto {
namespace {

using R = std::optional<Rect16>;
// Marks a bin without a rectangle. This differs from a rectangle of zeros, since fillModelRecord()
// copies any rectangle that is present.
constexpr R no = std::nullopt;
// The order is x, y, width, height. The result is already an optional, so it can stand beside "no"
// in the same array.
constexpr R r(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
    return Rect16{x, y, w, h};
}
// Bit 0 stands for bin 1 and bit 3 for bin 4, so 0b1011 means bins 1, 2 and 4. The same bit number
// is the index into the area and overscan arrays.
constexpr std::uint8_t b124 = 0b1011, b12 = 0b0011, b1234 = 0b1111, b1 = 0b0001;

// Areas and overscans that several models share.
constexpr std::array<R, 4> kArea31P{r(30, 12, 1392, 1038), r(20, 6, 696, 518), no,
                                    r(10, 2, 346, 256)};
// Each bin has its own measured-out entry because the sizes do not always divide evenly: kArea78
// is 2758 wide in bin 1 but 1378, not 1379, in bin 2. Do not compute one bin from another.
constexpr std::array<R, 4> kArea34{r(34, 13, 752, 582), r(21, 6, 376, 291), no, no};
constexpr std::array<R, 4> kArea42{r(28, 12, 3040, 2016), r(17, 6, 1520, 1008), no,
                                   r(9, 0, 760, 504)};
// Has a bin 3 rectangle, which NVX45L shares although its bins are b124. A rectangle being present
// therefore does not show that the model offers the bin.
constexpr std::array<R, 4> kArea45{r(40, 40, 3336, 2496), r(24, 17, 1668, 1248),
                                   r(20, 9, 1112, 832), r(16, 11, 832, 624)};
constexpr std::array<R, 4> kArea78{r(50, 19, 2758, 2206), r(30, 10, 1378, 1104), no,
                                   r(15, 5, 688, 552)};
// With this as the area, fillModelRecord() sets HasArea to false for all four bins and leaves the
// old rectangles standing.
constexpr std::array<R, 4> kNone{no, no, no, no};

// In bin 1 the strip starts at x 1424, just right of the image area, which ends at 30 + 1392 =
// 1422. In bin 4 it lies on the left instead, in columns 0 to 6, before the area's start at 10.
constexpr std::array<R, 4> kOver31P{r(1424, 10, 30, 1000), r(716, 2, 15, 500), no, r(0, 8, 7, 240)};
constexpr std::array<R, 4> kOver34{r(787, 10, 30, 550), r(398, 2, 15, 280), no, no};
constexpr std::array<R, 4> kOver42{r(3160, 100, 30, 1950), r(1590, 50, 15, 925), no,
                                   r(790, 25, 7, 480)};
constexpr std::array<R, 4> kOver45{r(3486, 30, 30, 2450), r(1750, 20, 15, 1200),
                                   r(1170, 10, 15, 800), r(876, 5, 7, 600)};
// The strips stand clear of kArea78 on the right: its bin 1 area ends at 50 + 2758 = 2808 and the
// strip starts at 2960.
constexpr std::array<R, 4> kOver78{r(2960, 40, 50, 2100), r(1480, 20, 25, 1050), no,
                                   r(740, 10, 12, 525)};

using T = Tri;
using C = CodeAction;

// item, caption, ModelName, DeviceName, bins, PreviewBitmap, HX410, HX530,
// colour tick, colour enabled, fine tone, motor heating, live button, camera code,
// opens, closes, trim, HX410 set-up, advanced settings, closes Focus/Capture,
// NVX31 title, VIS3P, areas, overscans.
constexpr ModelEntry e(const char* item, const char* caption, const char* model, const char* device,
                       std::uint8_t bins, std::uint16_t pw, std::uint16_t ph, std::uint8_t hx410,
                       std::uint8_t hx530, Tri tick, Tri enabled, bool fine, bool motor, bool live,
                       CodeAction code, bool opens, std::array<R, 4> area, std::array<R, 4> over) {
    // The values are matched to the fields by position, so the order must follow ModelEntry
    // exactly; two swapped fields of the same type would still compile. The argument opens is
    // given twice, for opening and for closing, so a row cannot have one without the other. The
    // six false values are the rare switches, which with() turns on.
    return ModelEntry{item,  caption, model, device, bins,  pw,   ph,    hx410, hx530,
                      tick,  enabled, fine,  motor,  live,  code, opens, opens, false,
                      false, false,   false, false,  false, area, over};
}

// Works on its own copy of the row and can only turn a switch on. Naming the field by member
// pointer keeps the rare switches out of the long argument list; a row needing two would nest the
// calls.
constexpr ModelEntry with(ModelEntry m, bool ModelEntry::*flag) {
    m.*flag = true;
    return m;
}

}  // namespace

// The row order is the order in which acceptedModelNamesText() lists the models. The size must
// match the number of rows: one row too many does not compile, while one too few leaves a default
// entry at the end that every full search would still visit. Caption and model name differ for
// NVX45T (NVX45), KR5500 (NVX45L) and NVX-W4K (NVXW4K), so a caption cannot stand in for the model
// name in a lookup.
const std::array<ModelEntry, 25> kModelTable{{
    with(e("MNVX31", "NVX31", "NVX31", "NVX31S-0", b124, 540, 390, 0, 1, T::On, T::Off, false,
           false, false, C::Read, false,
           {r(41, 9, 2088, 1550), r(24, 4, 1044, 773), no, r(13, 2, 521, 387)},
           {r(2140, 15, 30, 1400), r(1070, 8, 15, 750), no, r(535, 3, 7, 350)}),
         &ModelEntry::titleShowsVersion),
    e("MNVX31P", "NVX31PRO", "NVX31PRO", "NVX31P-0", b124, 720, 525, 1, 0, T::Off, T::Off, false,
      false, true, C::Keep, true, kArea31P, kOver31P),
    e("MNVX31E", "NVX31E", "NVX31E", "NVX31E-0", b124, 720, 525, 0, 1, T::Off, T::Off, false, false,
      true, C::Keep, true, kArea31P, kOver31P),
    e("MNVX34", "NVX34", "NVX34", "NVX34S-0", b12, 400, 298, 0, 0, T::Off, T::Off, false, false,
      false, C::Keep, true, kArea34, kOver34),
    with(e("MNVX34P", "NVX34PRO", "NVX34PRO", "NVX34P-0", b12, 400, 298, 1, 0, T::Off, T::Off,
           false, false, false, C::Keep, true, kArea34, kOver34),
         &ModelEntry::setsUpHX410),
    e("MNVX37", "NVX37", "NVX37", "NVX37S-0", b124, 528, 518, 0, 1, T::Off, T::Keep, false, false,
      false, C::Read, true, {r(50, 12, 2048, 2048), r(30, 6, 1024, 1024), no, r(15, 4, 512, 512)},
      {r(8, 20, 30, 1950), r(8, 10, 15, 925), no, r(4, 8, 8, 480)}),
    e("MNVX42L", "NVX42L", "NVX42L", "NVX42L-0", b124, 832, 508, 0, 1, T::On, T::Keep, false, false,
      false, C::Read, true, {r(60, 12, 3040, 2016), r(36, 6, 1520, 1008), no, r(17, 2, 760, 504)},
      kOver42),
    with(e("MNVX42", "NVX42", "NVX42", "NVX42S-0", b124, 780, 507, 0, 0, T::Keep, T::Keep, false,
           false, false, C::Read, true, kArea42, kOver42),
         &ModelEntry::setsExposureTrim),
    e("MNVX42P", "NVX42PRO", "NVX42PRO", "NVX42P-0", b124, 780, 507, 0, 1, T::On, T::Off, false,
      false, false, C::Read, true, kArea42, kOver42),
    with(e("MNVX45", "NVX45T", "NVX45", "NVX45S-0", b1234, 880, 643, 0, 1, T::Off, T::On, true,
           true, false, C::Keep, true, kArea45, kOver45),
         &ModelEntry::loadsAdvancedSettings),
    e("MNVX45L", "KR5500", "NVX45L", "NVX45L-0", b124, 896, 644, 0, 1, T::Off, T::Off, false, false,
      false, C::Keep, true, kArea45, kOver45),
    e("MKR770", "KR770", "KR770", "KR770-0", b124, 710, 556, 0, 1, T::Off, T::On, false, false,
      true, C::Keep, true, kArea78, kOver78),
    e("MNVX53", "NVX53", "NVX53", "NVX53-0", b124, 704, 985, 0, 1, T::On, T::Off, false, false,
      false, C::SetOne, true,
      {r(36, 28, 2612, 3896), r(19, 15, 1304, 1948), no, r(10, 7, 652, 972)},
      {r(2700, 100, 30, 3800), r(1350, 50, 15, 1980), no, r(670, 25, 7, 960)}),
    e("MNVX57", "NVX57", "NVX57", "NVX57-0", b1234, 1024, 680, 0, 1, T::Off, T::On, true, false,
      false, C::Keep, true,
      {r(34, 16, 4032, 2688), r(22, 9, 2016, 1344), r(18, 6, 1344, 896), r(15, 5, 1008, 672)},
      {r(4072, 12, 20, 2650), r(2041, 5, 15, 1340), r(1364, 2, 15, 850), r(2, 3, 7, 650)}),
    e("MNVX59", "NVX59", "NVX59", "NVX59-0", b124, 790, 1160, 0, 1, T::On, T::Off, false, false,
      false, C::SetOne, true,
      {r(54, 8, 3080, 4612), r(28, 14, 1536, 2300), no, r(14, 8, 768, 1148)},
      {r(3220, 100, 30, 4560), r(1610, 50, 15, 2250), no, r(804, 20, 7, 1120)}),
    with(e("MNVX64", "NVX64", "NVX64", "NVX64-0", b1234, 784, 778, 0, 1, T::Off, T::Off, true,
           false, false, C::Keep, true,
           {r(44, 22, 3056, 3056), r(27, 11, 1528, 1528), r(20, 3, 1018, 1018), r(19, 4, 764, 764)},
           {r(14, 5, 30, 3050), r(5, 2, 15, 1500), r(15, 3, 7, 950), r(13, 2, 5, 750)}),
         &ModelEntry::loadsAdvancedSettings),
    with(e("MNVX66", "NVX66", "NVX66", "NVX66-0", b1234, 1036, 1032, 0, 1, T::Off, T::Off, true,
           false, false, C::Keep, true, kNone,
           {r(26, 10, 30, 4000), r(16, 7, 15, 2000), r(15, 2, 15, 1300), r(13, 2, 7, 1000)}),
         &ModelEntry::loadsAdvancedSettings),
    e("MNVX68", "NVX68", "NVX68", "NVX68-0", b12, 524, 516, 0, 1, T::On, T::Off, false, false,
      false, C::Keep, true, kArea45, {r(1040, 30, 30, 1000), r(520, 20, 15, 500), no, no}),
    with(e("MNVX73", "NVX73", "NVX73", "NVX73-0", b124, 896, 630, 0, 1, T::Off, T::Off, false,
           false, true, C::Keep, true,
           {r(42, 13, 3320, 2496), r(24, 6, 1660, 1248), no, r(11, 3, 832, 623)},
           {r(3365, 10, 30, 1500), r(1718, 5, 15, 800), no, r(850, 8, 7, 500)}),
         &ModelEntry::closesFocusAndCapture),
    e("MNVX75", "NVX75", "NVX75", "NVX75-0", b124, 720, 525, 0, 1, T::Off, T::On, false, false,
      true, C::Keep, true, {r(50, 18, 1940, 1460), r(30, 10, 970, 730), no, r(14, 6, 485, 365)},
      {r(2000, 20, 30, 1400), r(1010, 10, 15, 900), no, r(500, 8, 7, 350)}),
    e("MNVX78", "NVX78", "NVX78", "NVX78-0", b124, 710, 556, 0, 1, T::Off, T::On, false, false,
      true, C::Keep, true, kArea78, kOver78),
    e("MNVX79", "NVX79", "NVX79", "NVX79-0", b124, 710, 556, 0, 1, T::Off, T::On, false, false,
      true, C::Keep, true, {r(49, 24, 3388, 2704), r(28, 11, 1696, 1352), no, r(14, 6, 848, 675)},
      {r(17, 20, 25, 2677), r(10, 10, 20, 1300), no, r(1, 10, 22, 650)}),
    with(e("MVIS3P", "VIS3P", "VIS3P", "VIS3P-0", b12, 720, 525, 0, 1, T::Off, T::Off, false, false,
           false, C::Keep, false, kNone, kNone),
         &ModelEntry::previewOnly),
    e("MVIS5P", "VIS5P", "VIS5P", "VIS5P-0", b124, 720, 525, 0, 1, T::Off, T::Off, false, false,
      true, C::Keep, true, kArea31P, kOver31P),
    e("MNVXW4K", "NVX-W4K", "NVXW4K", "NVXW4-0", b1, 2048, 100, 0, 1, T::Off, T::Off, false, false,
      true, C::Keep, true, kArea31P, kNone),
}};

// Case counts, and captions are not tried: "NVX45" is found, "NVX45T" gives null. The pointer
// leads into the table itself, so it stays valid and the caller must not free it.
const ModelEntry* findModelByName(std::string_view modelName) {
    for (const ModelEntry& m : kModelTable)
        if (modelName == m.modelName) return &m;
    return nullptr;
}

// Takes the menu item's name with its leading M, such as "MNVX45", not the model name.
const ModelEntry* findModelByItem(std::string_view item) {
    for (const ModelEntry& m : kModelTable)
        if (item == m.item) return &m;
    return nullptr;
}

// Expects item names too: "MNVX37" gives true, "NVX37" false.
bool keptByDisableModelItems(std::string_view item) {
    return item == "MNVX37" || item == "MNVX79" || item == "MNVXW4K";
}

namespace {

// Unused name slots are null because the initialiser leaves them out; a fifth model for a row
// would need a larger array.
struct FrameRow {
    const char* names[4];  // models sharing the row
    FrameSizes sizes;
};

constexpr Size16 s(std::uint16_t w, std::uint16_t h) {
    return Size16{w, h};
}
// A size of 0 x 0 stands for no size. Unlike a missing rectangle it is an ordinary value, so users
// of a row have to test for it.
constexpr Size16 none{};

// Each row has two single sizes and then four by bin, index 0 for bin 1: NVX31 goes from 2160 x
// 1560 to 1080 x 780 in bin 2 and 540 x 390 in bin 4. A filled slot does not prove that the bin is
// offered, as NVX45L has a bin 3 size but only bins 1, 2 and 4. The first size can differ from the
// bitmap size in kModelTable (NVX59: 832 wide here, 790 there), so neither replaces the other.
constexpr FrameRow kFrameRows[] = {
    {{"NVX31"}, {s(540, 390), s(1080, 200), {s(2160, 1560), s(1080, 780), none, s(540, 390)}}},
    {{"NVX34", "NVX34PRO"}, {s(400, 298), s(800, 596), {s(800, 596), s(400, 298), none, none}}},
    {{"NVX37"}, {s(528, 518), s(2112, 200), {s(2112, 2072), s(1056, 1036), none, s(528, 518)}}},
    {{"NVX42", "NVX42PRO"},
     {s(780, 507), s(3112, 200), {s(3328, 2030), s(1664, 1015), none, s(832, 507)}}},
    {{"NVX42L"}, {s(832, 508), s(1664, 200), {s(3328, 2030), s(1664, 1015), none, s(832, 508)}}},
    {{"NVX45"},
     {s(880, 643), s(3584, 200), {s(3584, 2574), s(1792, 1287), s(1196, 858), s(896, 644)}}},
    {{"NVX45L"},
     {s(896, 644), s(3584, 200), {s(3584, 2574), s(1792, 1287), s(1196, 858), s(896, 644)}}},
    {{"NVX53"},
     {s(704, 985), s(1408, 200), {s(2816, 3940), s(1408, 1970), s(1408, 1970), s(704, 985)}}},
    {{"NVX57"},
     {s(1024, 680), s(4096, 200), {s(4096, 2720), s(2048, 1360), s(1368, 906), s(1024, 680)}}},
    {{"NVX59"},
     {s(832, 1160), s(1664, 200), {s(3328, 4640), s(1664, 2320), s(1664, 2320), s(832, 1160)}}},
    {{"NVX64"},
     {s(784, 778), s(3108, 200), {s(3108, 3086), s(1556, 1543), s(1040, 1029), s(784, 778)}}},
    {{"NVX66"},
     {s(1036, 1032), s(4144, 200), {s(4144, 4128), s(2072, 2064), s(1380, 1376), s(1036, 1032)}}},
    {{"NVX68"}, {none, none, {s(1048, 1032), s(524, 516), none, none}}},
    {{"NVX73"}, {s(896, 630), s(3584, 200), {s(3584, 2520), s(1792, 1260), none, s(896, 630)}}},
    {{"NVX75"}, {s(512, 375), s(2048, 200), {s(2048, 1500), s(1024, 750), none, s(512, 375)}}},
    {{"NVX78", "KR770"},
     {s(712, 560), s(3072, 200), {s(3072, 2240), s(1536, 1120), none, s(768, 560)}}},
    {{"NVX79"}, {s(868, 682), s(3468, 200), {s(3468, 2728), s(1736, 1364), none, s(868, 682)}}},
    {{"VIS5P", "VIS3P", "NVX31PRO", "NVX31E"},
     {s(720, 525), s(1436, 200), {s(1436, 1050), s(720, 525), none, s(360, 263)}}},
    {{"NVXW4K"}, {s(2048, 100), none, {s(2088, 2048), none, none, none}}},
};

}  // namespace

// Gives a copy of the row's sizes, or no value for an unknown name, which includes the "NVX000"
// left after unticking a model. A value can still hold empty sizes: NVX68 has a row, but its first
// two sizes are 0 x 0. The null test must come before the comparison, since a string view cannot
// be compared with a null pointer.
std::optional<FrameSizes> frameSizesFor(std::string_view modelName) {
    if (modelName.empty()) return std::nullopt;
    for (const FrameRow& row : kFrameRows)
        for (const char* name : row.names)
            if (name != nullptr && modelName == name) return row.sizes;
    return std::nullopt;
}

}  // namespace vesto
