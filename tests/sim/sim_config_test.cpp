/*
 * Checks how text settings become a SimConfig. cameraIndex turns a device name into the position
 * shared by the camera table, the connection set and the codes; the parsers answer bad text with
 * nullopt or a list of unknown names; configFromEnvironment combines them, falls back to defaults
 * and writes warnings to the stream it is given. The environment belongs to the whole process, so
 * tests change it through ScopedEnv, which puts the old values back.
 */
#include "sim/sim_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/discovery_table.h"
#include "sim/camera_models.h"

namespace vesto::sim {
namespace {

// Each name must be in the camera table, since the optional index is dereferenced unchecked.
ConnectionSet devices(std::initializer_list<const char*> names) {
    ConnectionSet set;
    for (const char* name : names) set.set(*cameraIndex(name));
    return set;
}

TEST(SimCameras, FollowTheProbeTableInOrder) {
    ASSERT_EQ(kSimCameras.size(), kProbeTable.size());
    for (std::size_t i = 0; i < kProbeTable.size(); ++i) {
        EXPECT_STREQ(kSimCameras[i].device, kProbeTable[i].device);
        EXPECT_EQ(cameraIndex(kProbeTable[i].device), i);
    }
    EXPECT_EQ(cameraIndex("NVX42S-1"), std::nullopt);
    EXPECT_EQ(cameraIndex("nvx42s-0"), std::nullopt);
    EXPECT_EQ(cameraIndex(""), std::nullopt);
}

TEST(SimCameras, DefaultCodes) {
    EXPECT_EQ(kSimCameras[*cameraIndex("NVX42S-0")].code,
              (CameraCode{0x23, 0x07, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(kSimCameras[*cameraIndex("NVX31S-0")].code[7], 0);
}

TEST(ParseCameraList, Cases) {
    struct Case {
        const char* text;
        ConnectionSet connected;
        std::vector<std::string> unknown;
    };
    // The words all and none count in any case, but only as the whole text: inside a list, all is
    // just an unknown name. Device names must match in case, blanks are trimmed, and empty entries
    // such as the two after KR770-0 are skipped.
    const Case cases[] = {
        {"all", ConnectionSet().set(), {}},
        {" ALL ", ConnectionSet().set(), {}},
        {"none", {}, {}},
        {"None", {}, {}},
        {"", {}, {}},
        {"NVX42S-0", devices({"NVX42S-0"}), {}},
        {" NVX42S-0 , KR770-0,,", devices({"NVX42S-0", "KR770-0"}), {}},
        {"NVX42S-0,NVX99-0,nvx31s-0", devices({"NVX42S-0"}), {"NVX99-0", "nvx31s-0"}},
        {"all,NVX42S-0", devices({"NVX42S-0"}), {"all"}},
    };
    for (const Case& c : cases) {
        const CameraList list = parseCameraList(c.text);
        EXPECT_EQ(list.connected, c.connected) << c.text;
        EXPECT_EQ(list.unknown, c.unknown) << c.text;
    }
}

TEST(ParseCameraCode, AcceptsEightHexBytesOnly) {
    EXPECT_EQ(parseCameraCode("23,07,0,0,0,0,0,01"), (CameraCode{0x23, 7, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(parseCameraCode(" ff, 0x1A ,a,B,0,0,0X10,0"),
              (CameraCode{0xFF, 0x1A, 0x0A, 0x0B, 0, 0, 0x10, 0}));
    // Each text breaks a rule: too few or too many bytes, 100 (256 in hex, too big for a byte), a
    // digit that is not hex, an empty field, a wrong separator, 0x without digits, or a sign.
    for (const char* bad : {"", "23,07", "23,07,0,0,0,0,0", "23,07,0,0,0,0,0,01,00",
                            "23,07,0,0,0,0,0,100", "23,07,0,0,0,0,0,g1", "23,07,0,,0,0,0,01",
                            "23;07;0;0;0;0;0;01", "0x,07,0,0,0,0,0,01", "-1,07,0,0,0,0,0,01"})
        EXPECT_EQ(parseCameraCode(bad), std::nullopt) << bad;
}

TEST(ParseNumbers, RateAndSeed) {
    EXPECT_EQ(parseRate("20"), 20.0);
    EXPECT_EQ(parseRate(" 2.5 "), 2.5);
    // Units after the number refuse the whole text. The words nan and inf are forms strtod
    // accepts, so they need refusing on purpose; 0.0001 and 2e6 are plain numbers outside the
    // accepted range.
    for (const char* bad : {"", "0", "0.0001", "-3", "fast", "20MB", "nan", "inf", "2e6"})
        EXPECT_EQ(parseRate(bad), std::nullopt) << bad;
    EXPECT_EQ(parseSeed("1"), 1u);
    // The largest 64-bit value, 2^64 - 1, still fits; one more is refused, not clamped.
    EXPECT_EQ(parseSeed("18446744073709551615"), 18446744073709551615u);
    for (const char* bad : {"", "-1", "1.5", "x", "18446744073709551616"})
        EXPECT_EQ(parseSeed(bad), std::nullopt) << bad;
}

// Sets or removes environment variables for one test and puts them back.
class ScopedEnv {
public:
    // A null value removes the variable, so a setting from the developer's shell cannot leak into
    // the test.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before setenv or unsetenv below, which may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // had_ tells a variable that was unset from one that was empty, as old_ is an empty string in
    // both cases. The destructor also runs when an ASSERT leaves the test early.
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

int lines(const std::string& text) {
    int n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

TEST(ConfigFromEnvironment, DefaultsWhenNothingIsSet) {
    // The guards need names: an unnamed temporary would put the variable back at the end of its
    // own statement.
    ScopedEnv cameras("VESTO_SIM_CAMERAS", nullptr);
    ScopedEnv seed("VESTO_SIM_SEED", nullptr);
    ScopedEnv rate("VESTO_SIM_RATE_MBPS", nullptr);
    std::ostringstream warnings;
    const SimConfig config = configFromEnvironment(warnings);
    EXPECT_TRUE(config.connected.all());
    EXPECT_EQ(config.seed, 1u);
    EXPECT_EQ(config.rateMBps, 20.0);
    EXPECT_EQ(config.codes, SimConfig::defaultCodes());
    EXPECT_EQ(warnings.str(), "");
}

TEST(ConfigFromEnvironment, ReadsEveryVariable) {
    ScopedEnv cameras("VESTO_SIM_CAMERAS", "NVX42S-0,NVX31P-0");
    ScopedEnv code("VESTO_SIM_CODE_NVX31P-0", "45,02,0,0,0,0,0,00");
    ScopedEnv seed("VESTO_SIM_SEED", "77");
    ScopedEnv rate("VESTO_SIM_RATE_MBPS", "40");
    std::ostringstream warnings;
    const SimConfig config = configFromEnvironment(warnings);
    EXPECT_EQ(config.connected, devices({"NVX42S-0", "NVX31P-0"}));
    EXPECT_EQ(config.codes[*cameraIndex("NVX31P-0")], (CameraCode{0x45, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(config.codes[*cameraIndex("NVX42S-0")], kSimCameras[*cameraIndex("NVX42S-0")].code);
    EXPECT_EQ(config.seed, 77u);
    EXPECT_EQ(config.rateMBps, 40.0);
    EXPECT_EQ(warnings.str(), "");
}

TEST(ConfigFromEnvironment, CodeVariablesTakeTheNameAShellCanSet) {
    EXPECT_EQ(cameraCodeVariable("NVX42S-0"), "VESTO_SIM_CODE_NVX42S_0");
    EXPECT_EQ(cameraCodeVariable("NVXW4-0"), "VESTO_SIM_CODE_NVXW4_0");
    struct Case {
        const char* shellForm;  // VESTO_SIM_CODE_NVX42S_0
        const char* asNamed;    // VESTO_SIM_CODE_NVX42S-0
        CameraCode expected;
        const char* warningNames;  // the variable a warning names; "" for none
    };
    const CameraCode fallback = kSimCameras[*cameraIndex("NVX42S-0")].code;
    // A null entry leaves that form unset. In the last row the shell's form is unreadable, and the
    // valid text in the other form is not used instead: the built-in code stays and the warning
    // names the form that was read.
    const Case cases[] = {
        {"31,0A,1,2,3,4,5,00", nullptr, {0x31, 0x0A, 1, 2, 3, 4, 5, 0}, ""},
        {nullptr, "32,0B,0,0,0,0,0,01", {0x32, 0x0B, 0, 0, 0, 0, 0, 1}, ""},
        // Both set: the shell's form is the one read.
        {"33,0C,0,0,0,0,0,01", "34,0D,0,0,0,0,0,01", {0x33, 0x0C, 0, 0, 0, 0, 0, 1}, ""},
        {"zz", "34,0D,0,0,0,0,0,01", fallback, "VESTO_SIM_CODE_NVX42S_0"},
    };
    for (const Case& c : cases) {
        ScopedEnv shell("VESTO_SIM_CODE_NVX42S_0", c.shellForm);
        ScopedEnv named("VESTO_SIM_CODE_NVX42S-0", c.asNamed);
        std::ostringstream warnings;
        const SimConfig config = configFromEnvironment(warnings);
        EXPECT_EQ(config.codes[*cameraIndex("NVX42S-0")], c.expected)
            << (c.shellForm ? c.shellForm : "-") << " / " << (c.asNamed ? c.asNamed : "-");
        if (*c.warningNames)
            EXPECT_NE(warnings.str().find(c.warningNames), std::string::npos) << warnings.str();
        else
            EXPECT_EQ(warnings.str(), "");
    }
}

TEST(ConfigFromEnvironment, EachUnusableValueWarnsOnceAndKeepsTheDefault) {
    ScopedEnv cameras("VESTO_SIM_CAMERAS", "NVX42S-0,NVX99-0");
    ScopedEnv code("VESTO_SIM_CODE_NVX42S-0", "23,07");
    ScopedEnv seed("VESTO_SIM_SEED", "minus one");
    ScopedEnv rate("VESTO_SIM_RATE_MBPS", "0");
    std::ostringstream warnings;
    const SimConfig config = configFromEnvironment(warnings);
    // A list is used as far as it can be: NVX42S-0 stays connected and only NVX99-0 is dropped,
    // instead of the default of all cameras.
    EXPECT_EQ(config.connected, devices({"NVX42S-0"}));
    EXPECT_EQ(config.codes, SimConfig::defaultCodes());
    EXPECT_EQ(config.seed, 1u);
    EXPECT_EQ(config.rateMBps, 20.0);
    EXPECT_EQ(lines(warnings.str()), 4) << warnings.str();
    EXPECT_NE(warnings.str().find("VESTO_SIM_CODE_NVX42S-0"), std::string::npos);
    EXPECT_NE(warnings.str().find("NVX99-0"), std::string::npos);
}

}  // namespace
}  // namespace vesto::sim
