// vesto-cli with an INDI server's camera, run as a user would, against a
// private indiserver with the CCD and wheel simulators at 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/cli/cli_run.h"
#include "tests/files/fits_check.h"
#include "tests/indi/indi_server.h"

namespace vesto::test {
namespace {

TEST(IndiCli, ScanListsTheSimulatorsCameraAndWheels) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const CliRun run = runCli("", "scan --indi " + server.endpoint());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "camera CCD Simulator\nwheel CCD Simulator\nwheel Filter Simulator\n");
    EXPECT_EQ(run.err, "");
}

TEST(IndiCli, CapturesAFullFrameAtEachBinning) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    struct Case {
        int bin, width, height;
    };
    for (const Case c : {Case{1, 1280, 1024}, Case{2, 640, 512}}) {
        SCOPED_TRACE(c.bin);
        const std::string name = "indi-" + std::to_string(c.bin) + ".fit";
        ::unlink(name.c_str());
        const CliRun run =
            runCli("", "capture --indi " + server.endpoint() + " --device 'CCD Simulator' --bin " +
                           std::to_string(c.bin) + " --exposure 1s -o " + name);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, name + "\n");
        const VerifyReport report = runFitsverify(name);
        EXPECT_EQ(report.errors, 0) << report.output;
        EXPECT_EQ(report.warnings, 0) << report.output;
        const AstropyFile file = readWithAstropy(name);
        EXPECT_EQ(file.error, "");
        EXPECT_EQ(file.width, c.width);
        EXPECT_EQ(file.height, c.height);
        EXPECT_EQ(file.dtype, "uint16");
        EXPECT_EQ(file.only("XBINNING").value, std::to_string(c.bin));
        EXPECT_EQ(file.only("EXPTIME").value, "1.0");
        EXPECT_EQ(file.only("INSTRUME").value, "CCD Simulator");
    }
}

TEST(IndiCli, FailuresGiveOneLineAndNoFile) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string unused = "127.0.0.1:" + std::to_string(unusedLoopbackPort());
    struct Case {
        std::string args;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {"scan --indi " + unused, 1, "vesto-cli scan: no INDI server answers at " + unused + "\n"},
        {"capture --indi " + unused + " --device 'CCD Simulator' -o never.fit", 1,
         "vesto-cli capture: no INDI server answers at " + unused + "\n"},
        {"capture --indi " + server.endpoint() + " --device 'Filter Simulator' -o never.fit", 1,
         "vesto-cli capture: \"Filter Simulator\" is not a camera\n"},
        {"capture --indi " + server.endpoint() + " --device 'CCD Simulator' --bin 5 -o never.fit",
         2, "vesto-cli capture: --bin takes 1, 2, 3 or 4\n"},
        {"capture --indi " + server.endpoint() + " --model NVX42 --device x", 2,
         "vesto-cli capture: --model and --indi exclude each other\n"},
        {"scan --indi 127.0.0.1:99999", 2,
         "vesto-cli scan: --indi: the port in \"127.0.0.1:99999\" is not 1 to 65535\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(::access("never.fit", F_OK), 0);
    }
}

TEST(IndiCli, ServerEndingMidExposureGivesTheMessageAndNoFile) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string endpoint = server.endpoint();
    // The server ends two seconds into a 10 s exposure.
    std::thread killer([&server] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        server.stop();
    });
    const CliRun run = runCli(
        "", "capture --indi " + endpoint + " --device 'CCD Simulator' --exposure 10s -o lost.fit");
    killer.join();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vesto-cli capture: the connection to " + endpoint + " was lost\n");
    EXPECT_EQ(run.out, "");
    EXPECT_NE(::access("lost.fit", F_OK), 0);
}

}  // namespace
}  // namespace vesto::test
