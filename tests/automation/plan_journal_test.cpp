// A plan's frame written with its journal: the pending and saved lines around
// the write, and every failure reported without holding the frame back.
#include "automation/plan_journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the samples 500 to 531 into the Capture buffer and marks an 8 by 4 frame there as
// complete, with the values a writer needs for its name and header. The case "no frame held"
// simply leaves this call out.
void holdCaptureFrame() {
    auto* s = reinterpret_cast<std::uint16_t*>(frameBuffer(FrameBufferId::Capture).data());
    for (int i = 0; i < 8 * 4; ++i) s[i] = static_cast<std::uint16_t>(500 + i);
    HeldFrame& held = heldFrame(FrameBufferId::Capture);
    held.Complete = true;
    held.Width = held.AreaWidth = 8;
    held.Height = held.AreaHeight = 4;
    held.Values.FrameModel = "NVX42";
    held.Values.FrameBin = 1;
    held.Values.FrameExposure = held.Values.FrameAskedMs = 1000;
    held.Values.FrameDate = "2026-12-16";
    held.Values.FrameTime = "23:10:05";
}

class JournaledFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        dir_ = fs::current_path() / "journaled_frame";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { resetAppState(); }
    fs::path dir_;
};

TEST_F(JournaledFrameTest, JournalLinesAroundTheWriteAndFailuresReported) {
    const std::string journalPath = (dir_ / "Script.journal").string();
    struct Case {
        const char* what;
        bool frameHeld;
        const char* journal;  // "" no journal, else the path the journal appends to
        bool written;
        std::vector<std::string> warningsStartWith;
    };
    const Case cases[] = {
        {"journal on the disk", true, "disk", true, {}},
        {"no journal", true, "", true, {}},
        // The journal cannot be written: the frame is still saved, and both
        // lost lines are reported.
        {"journal on a full disk", true, "/dev/full", true, {"/dev/full: ", "/dev/full: "}},
        {"no frame held", false, "disk", false, {"Error:File not written "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each case clears the state and the folder
        // itself. Without this a frame held by an earlier case would still be there for "no frame
        // held".
        resetAppState();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.frameHeld) holdCaptureFrame();
        PlanJournal journal;
        // "disk" is only a marker, since the table cannot know the folder of the test. Other texts
        // pass through unchanged, and the empty one leaves the journal without a file.
        const std::string journalAt = std::string(c.journal) == "disk" ? journalPath : c.journal;
        if (!journalAt.empty()) {
            // The temporary stream closes at the end of this statement, so resume finds an empty
            // file that nothing else holds open. /dev/full is a device and is not created here.
            if (journalAt == journalPath) std::ofstream(journalAt) << "";
            ASSERT_FALSE(journal.resume(journalAt).failed());
        }
        std::vector<std::string> warnings;
        const std::string name = (dir_ / "M31-1-1s-0-C2.fit").string();
        const std::string path = writeJournaledFrame(
            journal, name, 7, {}, [&](const std::string& m) { warnings.push_back(m); });

        EXPECT_EQ(!path.empty(), c.written);
        if (c.written) {
            EXPECT_EQ(path, name);
            EXPECT_TRUE(fs::is_regular_file(path));
        }
        // This has to be an ASSERT, because the loop below uses the same index in both lists.
        ASSERT_EQ(warnings.size(), c.warningsStartWith.size());
        // Only the start of each warning is compared, as the rest may carry the system's own error
        // text.
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(warnings[i].rfind(c.warningsStartWith[i], 0), 0u) << warnings[i];
        // This is checked for the failed write as well: the pending line goes in before the frame
        // is attempted, so "pending 7" stays there without a "saved 7" after it.
        if (journalAt == journalPath) {
            const std::string expected =
                "pending 7 " + name + "\n" + (c.written ? "saved 7 " + name + "\n" : "");
            EXPECT_EQ(slurp(journalPath), expected);
        }
    }
}

}  // namespace
}  // namespace vesto
