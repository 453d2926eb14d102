/*
 * Checks the table of camera models for consistency with itself, with the probe rows and with the
 * frame sizes. Some tests walk the whole of kModelTable to prove rules that must hold for each
 * entry, such as unique names and a matching probe row; others pin literal values for chosen
 * models. A probe row is tied to its model by the item text, and the lookups by name return a
 * pointer to the table's own entry, or null. The tests only read constant tables, so their order
 * does not matter.
 */
#include "app/model_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/discovery_table.h"
#include "app/model_names.h"

namespace vesto {
namespace {

TEST(ModelTable, EveryModelHasOneItemAndOneProbe) {
    std::set<std::string> items, names;
    for (const ModelEntry& m : kModelTable) {
        // insert() reports false in .second when the text is already in the set, so a repeated
        // item or name fails at its second appearance.
        EXPECT_TRUE(items.insert(m.item).second) << m.item;
        EXPECT_TRUE(names.insert(m.modelName).second) << m.modelName;
        bool probed = false;
        // The scan goes on after a match, so if several probe rows share the item, each one must
        // carry the model's device name. A model without a row leaves probed false.
        for (const ProbeRow& p : kProbeTable)
            if (std::string(p.item) == m.item) {
                EXPECT_STREQ(p.device, m.deviceName) << m.item;
                probed = true;
            }
        EXPECT_TRUE(probed) << m.item;
    }
}

TEST(ModelTable, SpotChecksAgainstTheMenu) {
    struct Case {
        const char* name;
        const char* caption;
        const char* device;
        std::uint8_t bins;
        std::uint16_t pw, ph;
    } cases[] = {
        {"NVX31", "NVX31", "NVX31S-0", 0b1011, 540, 390},
        {"NVX45", "NVX45T", "NVX45S-0", 0b1111, 880, 643},
        {"NVX45L", "KR5500", "NVX45L-0", 0b1011, 896, 644},
        {"NVX68", "NVX68", "NVX68-0", 0b0011, 524, 516},
        {"NVXW4K", "NVX-W4K", "NVXW4-0", 0b0001, 2048, 100},
        {"NVX59", "NVX59", "NVX59-0", 0b1011, 790, 1160},
    };
    for (const Case& c : cases) {
        const ModelEntry* m = findModelByName(c.name);
        // A missing model ends the test here, before the lines below read through the pointer.
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_STREQ(m->caption, c.caption);
        EXPECT_STREQ(m->deviceName, c.device);
        EXPECT_EQ(m->bins, c.bins) << c.name;
        EXPECT_EQ(m->previewBitmapWidth, c.pw);
        EXPECT_EQ(m->previewBitmapHeight, c.ph);
    }
    EXPECT_EQ(findModelByName("nvx42"), nullptr);  // names compare exactly
}

// A model is found by every name the user sees for it, exactly as printed.
TEST(ModelTable, FoundByItsNameCaptionsAndTag) {
    struct Case {
        const char* name;
        const char* model;  // nullptr: none
    } cases[] = {
        {"NVX45", "NVX45"},
        {"NVX45T", "NVX45"},
        {"NVX45S", "NVX45"},
        {"[NVX45S]", "NVX45"},
        {"NVX45L", "NVX45L"},
        {"KR5500", "NVX45L"},
        {"[KR5500]", "NVX45L"},
        {"VIS5P", "VIS5P"},
        {"VIS5PRO", "VIS5P"},
        {"[VIS5PRO]", "VIS5P"},
        {"[VIS3PRO]", "VIS3P"},
        {"VIS3PRO", "VIS3P"},
        {"NVX-W4K", "NVXW4K"},
        {"[NVXW4K]", "NVXW4K"},
        {"[NVX42]", "NVX42"},
        {"NVX42PRO", "NVX42PRO"},
        {"[NVX42PRO]", "NVX42PRO"},
        {"nvx45s", nullptr},
        {"[NVX45]", nullptr},
        {"NVX45S ", nullptr},
        {"[KR5500", nullptr},
        {"", nullptr},
        {"[]", nullptr},
        {"NVX000", nullptr},
    };
    for (const Case& c : cases) {
        const ModelEntry* m = findModelByAnyName(c.name);
        // A case without a model must give null. The other cases stop on null before modelName is
        // read.
        if (c.model == nullptr) {
            EXPECT_EQ(m, nullptr) << c.name;
        } else {
            ASSERT_NE(m, nullptr) << c.name;
            EXPECT_STREQ(m->modelName, c.model) << c.name;
        }
    }
}

// No name stands for two models: each of a model's names finds that model.
TEST(ModelTable, EveryNameFindsItsOwnModel) {
    // The loop variable is a reference because &m is compared below: a lookup must return this
    // very entry, not an equal copy. For NVX45 the list is NVX45T, NVX45S, NVX45 and then the tags
    // of its probe rows.
    for (const ModelEntry& m : kModelTable) {
        std::vector<std::string> names = otherModelNames(m);
        names.emplace_back(m.modelName);
        for (const ProbeRow& p : kProbeTable)
            if (std::string(p.item) == m.item) names.emplace_back(p.tag);
        for (const std::string& name : names) EXPECT_EQ(findModelByAnyName(name), &m) << name;
    }
    // The vectors compare in order, and the model's own name is not among the others.
    EXPECT_EQ(otherModelNames(*findModelByName("NVX45")),
              (std::vector<std::string>{"NVX45T", "NVX45S"}));
    EXPECT_TRUE(otherModelNames(*findModelByName("NVX42")).empty());
}

TEST(ModelTable, AreasAndOverscansPerBin) {
    const ModelEntry* m = findModelByName("NVX42");
    // The index is the binning less one, so area[1] is 2x2 and area[2] is 3x3.
    ASSERT_TRUE(m->area[1].has_value());
    EXPECT_EQ(m->area[1]->x, 17);
    EXPECT_EQ(m->area[1]->height, 1008);
    EXPECT_FALSE(m->area[2].has_value());  // no 3x3 on this model
    EXPECT_EQ(m->overscan[3]->x, 790);
    const ModelEntry* n66 = findModelByName("NVX66");
    // Areas and overscans are independent: NVX66 has overscans but no area, NVXW4K an area but no
    // overscan.
    for (const auto& a : n66->area) EXPECT_FALSE(a.has_value());
    EXPECT_EQ(n66->overscan[2]->y, 2);
    for (const auto& o : findModelByName("NVXW4K")->overscan) EXPECT_FALSE(o.has_value());
    EXPECT_EQ(findModelByName("NVXW4K")->area[0]->width, 1392);
}

TEST(ModelTable, OnlyNvx31AndVis3pLeaveTheCameraAlone) {
    for (const ModelEntry& m : kModelTable) {
        const bool special =
            std::string(m.modelName) == "NVX31" || std::string(m.modelName) == "VIS3P";
        // Both flags must equal the negation of special, so a model that opens the camera also
        // closes it.
        EXPECT_EQ(m.opensCamera, !special) << m.modelName;
        EXPECT_EQ(m.closesCamera, !special) << m.modelName;
    }
}

TEST(FrameSizes, ByModelAndMode) {
    EXPECT_EQ(frameSizesFor("NVX42")->capture[1].width, 1664);
    EXPECT_EQ(frameSizesFor("NVX42")->capture[1].height, 1015);
    EXPECT_EQ(frameSizesFor("NVX37")->capture[3].width, 528);
    EXPECT_EQ(frameSizesFor("NVX37")->capture[3].height, 518);
    // A model can have an entry whose focus size is not known, which differs from having no entry
    // at all, as for the unknown name below.
    EXPECT_FALSE(frameSizesFor("NVX68")->focus.known());
    EXPECT_FALSE(frameSizesFor("NVXW4K")->focus.known());
    EXPECT_EQ(frameSizesFor("KR770")->preview.width, 712);
    EXPECT_EQ(frameSizesFor("NVX31E")->capture[3].height, 263);
    EXPECT_FALSE(frameSizesFor("").has_value());
    EXPECT_FALSE(frameSizesFor("NVX000").has_value());
    // Every model of the menu has frame sizes.
    for (const ModelEntry& m : kModelTable) EXPECT_TRUE(frameSizesFor(m.modelName)) << m.modelName;
}

}  // namespace
}  // namespace vesto
