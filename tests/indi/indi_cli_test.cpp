// vesto-cli with an INDI server's camera, run as a user would, against a
// private indiserver with the CCD and wheel simulators at 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "driver/indi_client.h"
#include "tests/cli/cli_run.h"
#include "tests/files/fits_check.h"
#include "tests/indi/indi_server.h"

namespace vesto::test {
namespace {

// What a command said besides its progress lines (the exposure's stages and
// "frame W x H", as the simulated cameras' commands print them): the lines
// naming the program.
std::string messageLines(const std::string& err) {
    std::string lines;
    // A last line without a newline counts too: find() then gives npos, min() cuts it to the size,
    // and the step past the end stops the loop.
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size());
        // Ten is the length of "vesto-cli " with its blank. A kept line is given a newline whether
        // or not it had one, so callers that care about the real ending test the raw text as well.
        if (err.compare(at, 10, "vesto-cli ") == 0) lines += err.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return lines;
}

// The file as fitsverify and astropy read it: clean, of that size.
AstropyFile cleanFile(const std::string& name, int width, int height) {
    // These checks don't end the test: a file that fails them is still returned, so the caller's
    // own checks run and report too.
    const VerifyReport report = runFitsverify(name);
    EXPECT_EQ(report.errors, 0) << report.output;
    EXPECT_EQ(report.warnings, 0) << report.output;
    AstropyFile file = readWithAstropy(name);
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.width, width);
    EXPECT_EQ(file.height, height);
    return file;
}

TEST(IndiCli, ScanListsTheSimulatorsCameraAndWheels) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const CliRun run = runCli("", "scan --indi " + server.endpoint());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The CCD simulator is listed twice, as a camera and as a wheel, since it offers both; the
    // Filter Simulator is a wheel alone.
    EXPECT_EQ(run.out, "camera CCD Simulator\nwheel CCD Simulator\nwheel Filter Simulator\n");
    EXPECT_EQ(run.err, "");
}

TEST(IndiCli, CapturesAFullFrameAtEachBinning) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    struct Case {
        int bin, width, height;
    };
    // The sensor is 1280 x 1024, so binning 2 halves both sides to 640 x 512 while still covering
    // the full frame.
    for (const Case c : {Case{1, 1280, 1024}, Case{2, 640, 512}}) {
        SCOPED_TRACE(c.bin);
        const std::string name = "indi-" + std::to_string(c.bin) + ".fit";
        ::unlink(name.c_str());
        const CliRun run =
            runCli("", "capture --indi " + server.endpoint() + " --device 'CCD Simulator' --bin " +
                           std::to_string(c.bin) + " --exposure 1s -o " + name);
        // Fatal, unlike the checks after it: without a successful run there is no file worth
        // reading.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, name + "\n");
        const VerifyReport report = runFitsverify(name);
        EXPECT_EQ(report.errors, 0) << report.output;
        EXPECT_EQ(report.warnings, 0) << report.output;
        const AstropyFile file = readWithAstropy(name);
        EXPECT_EQ(file.error, "");
        EXPECT_EQ(file.width, c.width);
        EXPECT_EQ(file.height, c.height);
        // FITS keeps 16-bit integers signed; astropy gives uint16 back only when the offset cards
        // (BZERO 32768) are right, so this covers them as well as the sample width.
        EXPECT_EQ(file.dtype, "uint16");
        EXPECT_EQ(file.only("XBINNING").value, std::to_string(c.bin));
        EXPECT_EQ(file.only("EXPTIME").value, "1.0");
        EXPECT_EQ(file.only("INSTRUME").value, "CCD Simulator");
    }
}

// In this table exit code 1 goes with a server or device that is absent or of the wrong kind, and
// 2 with options that cannot be used as given. The error text is compared whole, so an extra
// progress line would fail a case too.
TEST(IndiCli, FailuresGiveOneLineAndNoFile) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // Asked for while the server is already listening, so it cannot be the server's own port.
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
        {"preview --indi " + server.endpoint() + " --device Nothing -o never.fit", 1,
         "vesto-cli preview: the INDI server has no device \"Nothing\"\n"},
        {"focus --indi " + unused + " --device 'CCD Simulator' -o never.fit", 1,
         "vesto-cli focus: no INDI server answers at " + unused + "\n"},
        {"focus --indi " + server.endpoint() + " --device 'CCD Simulator' --live 3", 2,
         "vesto-cli focus: an INDI camera has no Live Focus here; take --count frames\n"},
        {"cooler --indi " + server.endpoint() + " --device Nothing --status", 1,
         "vesto-cli cooler: the INDI server has no device \"Nothing\"\n"},
        {"cooler --indi " + server.endpoint() + " --device 'CCD Simulator' --manual 100", 2,
         "vesto-cli cooler: \"CCD Simulator\" accepts no cooler power level; give it --target\n"},
        {"cooler --indi " + server.endpoint() + " --status", 2,
         "vesto-cli cooler: --indi HOST:PORT and --device NAME go together (vesto-cli scan --indi "
         "HOST:PORT lists the devices)\n"},
    };
    // The cases share one server and run in order, so a case added here must leave the server and
    // its devices as it found them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // access() returns 0 when the file exists. The cases that name an output share this name,
        // so a file written by one would fail the later ones as well.
        EXPECT_NE(::access("never.fit", F_OK), 0);
    }
}

TEST(IndiCli, ServerEndingMidExposureGivesTheMessageAndNoFile) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // Copied while the server is up, because the expected message is built from it after the
    // server has ended.
    const std::string endpoint = server.endpoint();
    // The server ends two seconds into a 10 s exposure.
    std::thread killer([&server] {
        // Counted from the thread's start, so the command's own start and its connecting take part
        // of the two seconds. The 10 s exposure leaves ample time for the end to fall before the
        // image arrives.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        server.stop();
    });
    const CliRun run = runCli(
        "", "capture --indi " + endpoint + " --device 'CCD Simulator' --exposure 10s -o lost.fit");
    // The thread holds a reference to the server, so it has to finish before the server is
    // destroyed; a thread still joinable at its destruction would also terminate the program.
    killer.join();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(messageLines(run.err),
              "vesto-cli capture: the connection to " + endpoint + " was lost\n");
    // messageLines() drops the progress lines and adds newlines itself. This checks the raw text:
    // the message is the last thing said, and it ends its line.
    EXPECT_TRUE(
        run.err.ends_with("vesto-cli capture: the connection to " + endpoint + " was lost\n"));
    EXPECT_EQ(run.out, "");
    EXPECT_NE(::access("lost.fit", F_OK), 0);
}

TEST(IndiCli, PreviewAndFocusTakeTheirFramesOfTheCamera) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    struct Case {
        std::string args;
        int width, height;
        std::string binning;  // the camera's own XBINNING: ours is only for Capture frames
    };
    // Preview bins 2 x 2, which makes 640 x 512 of the 1280 x 1024 sensor. Focus is unbinned: the
    // full width, but a strip of 200 rows.
    const Case cases[] = {
        {"preview --exposure 1s", 640, 512, "2"},
        {"focus --exposure 1s", 1280, 200, "1"},
        // Strips near the top and bottom edges stay on the sensor, 200 rows tall.
        {"focus --exposure 1s --center 300,0", 1280, 200, "1"},
        {"focus --exposure 1s --center 300,510", 1280, 200, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // One name serves all the cases, so it is unlinked before each run; otherwise a frame from
        // the previous case could pass for this one's.
        const std::string name = "indi-mode.fit";
        ::unlink(name.c_str());
        const CliRun run = runCli(
            "", c.args + " --indi " + server.endpoint() + " --device 'CCD Simulator' -o " + name);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, name + "\n");
        // The same progress lines as the simulated cameras': the image's
        // arrival, then the frame.
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        // Searched for as one piece, so the two lines must follow each other directly, with the
        // size as it arrived. Other progress lines may come before or after.
        EXPECT_NE(run.err.find("Downloading...\nframe " + size + "\n"), std::string::npos)
            << run.err;
        const AstropyFile file = cleanFile(name, c.width, c.height);
        EXPECT_EQ(file.only("XBINNING").value, c.binning);
        EXPECT_EQ(file.only("INSTRUME").value, "CCD Simulator");
    }
}

// Both the device and the program supply header cards. Where both have a keyword, the program's
// card must win and stand alone; where only the device has it, its card must arrive with type,
// value and comment intact.
TEST(IndiCli, SavedFrameCarriesTheDevicesOwnKeywordsBesideOurs) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string name = "indi-keys.fit";
    ::unlink(name.c_str());
    const CliRun run = runCli("", "capture --indi " + server.endpoint() +
                                      " --device 'CCD Simulator' --exposure 1s -o " + name);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const AstropyFile file = cleanFile(name, 1280, 1024);
    // Ours where both give the keyword: one card each, with our comment.
    struct Ours {
        const char* keyword;
        const char* value;
        const char* comment;
    };
    for (const Ours& o : {Ours{"EXPTIME", "1.0", "Exposure time [s]"},
                          Ours{"INSTRUME", "CCD Simulator", "Camera model"},
                          Ours{"IMAGETYP", "Light Frame", "Type of image"},
                          Ours{"ROWORDER", "TOP-DOWN", "First row written is the top row"},
                          // The device's gain, noted as ours.
                          Ours{"GAIN", "90", "Analog Gain"}}) {
        SCOPED_TRACE(o.keyword);
        EXPECT_EQ(file.only(o.keyword).value, o.value);
        EXPECT_EQ(file.only(o.keyword).comment, o.comment);
    }
    // The camera's where ours has none, with its comment.
    struct Theirs {
        const char* keyword;
        const char* type;
        const char* value;
        const char* comment;
    };
    // No --bin was given and the frame is 1280 x 1024, unbinned, so the binned pixel size YPIXSZ
    // equals PIXSIZE1, 5.2. FRAME stands beside the program's IMAGETYP, since the two are
    // different keywords.
    for (const Theirs& t : {Theirs{"TELESCOP", "str", "Telescope Simulator", "Telescope name"},
                            Theirs{"PIXSIZE1", "float", "5.2", "Pixel Size 1 (microns)"},
                            Theirs{"YPIXSZ", "float", "5.2", "Y binned pixel size in microns"},
                            Theirs{"FRAME", "str", "Light", "Frame Type"}}) {
        SCOPED_TRACE(t.keyword);
        const AstropyCard card = file.only(t.keyword);
        EXPECT_EQ(card.type, t.type);
        EXPECT_EQ(card.value, t.value);
        EXPECT_EQ(card.comment, t.comment);
    }
    // Each commentary line once: cfitsio's two of the file, the camera's own.
    std::vector<std::string> comments;
    for (const AstropyCard& c : file.find("COMMENT")) comments.push_back(c.value);
    EXPECT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments.back(), "Generated by INDI");
    // These describe the file itself and are cfitsio's to write. A second copy, carried over from
    // the device's header, would leave two cards for one keyword.
    for (const char* structural : {"SIMPLE", "BITPIX", "NAXIS", "BZERO", "BSCALE", "EXTEND"})
        EXPECT_EQ(file.find(structural).size(), 1u) << structural;
}

TEST(IndiCli, CoolerReachesMinusTenAndReportsTheTemperature) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    {
        // The simulator moves 0.5 degrees per polling period: poll every 100 ms.
        indi::Client client;
        ASSERT_EQ(client.connect({"127.0.0.1", server.port()}), "");
        ASSERT_TRUE(client.waitForDevices(10000));
        ASSERT_EQ(client.connectDevice("CCD Simulator"), "");
        // The device announces this property once it is connected, so the number can't be sent
        // straight after connectDevice().
        ASSERT_TRUE(client.waitUntil(
            [&] { return client.property("CCD Simulator", "POLLING_PERIOD").present; }, 10000));
        // At 0.5 degrees per 100 ms the simulator moves 5 degrees a second, so a change of 30
        // degrees takes about 6 s, well within the 60 s timeout below.
        ASSERT_EQ(client.sendNumbers("CCD Simulator", "POLLING_PERIOD", {{"PERIOD_MS", 100}}), "");
        // The condition is never true, so this simply waits out 300 ms, which gives the new period
        // time to reach the simulator before the client goes out of scope. The false result is
        // expected and ignored.
        client.waitUntil([] { return false; }, 300);
    }
    const std::string device = " --indi " + server.endpoint() + " --device 'CCD Simulator'";
    const CliRun wait = runCli("", "cooler" + device + " --target -10 --wait --timeout 60s");
    EXPECT_EQ(wait.exitCode, 0) << wait.err;
    EXPECT_EQ(wait.err, "");
    const std::string last = "temperature=-10.0 target=-10.0 power=unknown\n";
    // Guards the subtraction below: with shorter output the unsigned difference would wrap round,
    // and substr() would throw instead of giving a readable failure.
    ASSERT_GE(wait.out.size(), last.size());
    // The last line alone is compared, because how many lines come before it, and their
    // temperatures, depend on timing.
    EXPECT_EQ(wait.out.substr(wait.out.size() - last.size()), last) << wait.out;
    const CliRun status = runCli("", "cooler" + device + " --status");
    EXPECT_EQ(status.exitCode, 0) << status.err;
    // The temperature holds after the first command has ended. The target is none because this is
    // a separate run that was given no --target; it doesn't report the earlier one's.
    EXPECT_EQ(status.out, "temperature=-10.0 target=none power=unknown\n");
}

// Runs the command while a client of the test's own watches the camera: once
// `property` turns Busy (an exposure counting down, a cooler ramping), `act`
// ends the server or a driver under the running command.
CliRun runAndActWhenBusy(const IndiServer& server, const std::string& args, const char* property,
                         const std::function<void()>& act) {
    // The watcher is connected and knows the devices before the command starts, so it can't miss a
    // short Busy spell while still connecting itself.
    indi::Client watcher;
    EXPECT_EQ(watcher.connect({"127.0.0.1", server.port()}), "");
    EXPECT_TRUE(watcher.waitForDevices(10000));
    CliRun run{};
    // The thread writes `run`, and this function reads it only after join(), so it needs no lock.
    std::thread command([&] { run = runCli("", args); });
    // The outcome is kept rather than asserted here: leaving now would destroy a joinable thread
    // and end the whole test program.
    const bool busy = watcher.waitUntil(
        [&] {
            return watcher.property("CCD Simulator", property).state == indi::PropertyState::Busy;
        },
        60000);
    // Done even when the wait timed out, so that a command still waiting on the server gets its
    // end and join() can return.
    act();
    command.join();
    EXPECT_TRUE(busy) << property << " never turned Busy";
    return run;
}

TEST(IndiCli, ServerOrDeviceEndingMidActionGivesOneLineAndNoFile) {
    enum class End { Server, CameraDriver };
    struct Case {
        std::string command;  // before --indi
        std::string options;  // after --device
        const char* property;
        // Server takes the whole indiserver down, which breaks the connection. CameraDriver ends
        // just the CCD simulator's driver: the connection holds, and the command has to notice
        // that its device has gone.
        End end;
        std::string err;  // after "vesto-cli COMMAND: "; "@" stands for HOST:PORT
    };
    const std::string gone = "the device \"CCD Simulator\" is gone from the INDI server";
    // The property is the one the command keeps Busy: CCD_EXPOSURE while a frame is exposed,
    // CCD_TEMPERATURE while the cooler ramps. The exposures last long enough for the end to fall
    // within them.
    const Case cases[] = {
        {"preview", "--exposure 10s -o lost.fit", "CCD_EXPOSURE", End::Server,
         "the connection to @ was lost"},
        {"focus", "--exposure 3600ms -o lost.fit", "CCD_EXPOSURE", End::Server,
         "the connection to @ was lost"},
        {"cooler", "--target -20 --wait", "CCD_TEMPERATURE", End::Server,
         "the connection to @ was lost"},
        {"capture", "--exposure 10s -o lost.fit", "CCD_EXPOSURE", End::CameraDriver, gone},
        {"preview", "--exposure 10s -o lost.fit", "CCD_EXPOSURE", End::CameraDriver, gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.options);
        // A new server for each case, since every one of them ends the server or its camera
        // driver.
        IndiServer server;
        ASSERT_TRUE(server.running()) << server.error();
        const std::string endpoint = server.endpoint();
        ::unlink("lost.fit");
        const CliRun run = runAndActWhenBusy(
            server, c.command + " --indi " + endpoint + " --device 'CCD Simulator' " + c.options,
            c.property, [&] {
                if (c.end == End::Server)
                    server.stop();
                else
                    EXPECT_TRUE(server.stopDriver("indi_simulator_ccd"));
            });
        std::string err = c.err;
        // The port is known only at run time, so it is filled in here. The text for a lost device
        // has no "@" and stays as it is.
        if (const std::size_t at = err.find('@'); at != std::string::npos)
            err.replace(at, 1, endpoint);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(messageLines(run.err), "vesto-cli " + c.command + ": " + err + "\n") << run.err;
        EXPECT_TRUE(run.err.ends_with(err + "\n"));
        // The cooler is left out because with --wait it prints temperature lines to standard
        // output while it ramps.
        if (c.command != "cooler") {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_NE(::access("lost.fit", F_OK), 0);
    }
}

// The example plan: lines of 2 s x2 at 2x2 with filter 1, 3 s at 2x2 with
// filter 2, 1 s x2 at 1x1 with filter 3.
const std::string kExamplePlan = VESTO_EXAMPLES_DIR "/short-night.PLN";

// The plan's path and the device's name are quoted because they may hold blanks. The folder is
// not, so the tests pass names without any. `more` comes last and carries further options such as
// --wheel.
std::string planArgs(const IndiServer& server, const std::string& folder, const std::string& more) {
    return "plan '" + kExamplePlan + "' --indi " + server.endpoint() +
           " --device 'CCD Simulator' --folder " + folder + " --name M31 " + more;
}

std::vector<std::string> fitsFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".fit") names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted to make the result comparable.
    // Files of another extension, such as the plan's journal, are not listed.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IndiCli, PlanTakesItsFramesWithTheCameraAndTurnsTheWheel) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string folder = "indi-plan";
    // Clears the frames and any journal of an earlier run, so that what is found afterwards comes
    // from this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const CliRun run = runCli("", planArgs(server, folder, "--wheel 'Filter Simulator'"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct Frame {
        const char* name;
        int width, height;
        const char* exptime;
    };
    const Frame frames[] = {{"M31-1-2s-0-C1.fit", 640, 512, "2.0"},
                            {"M31-1-2s-1-C1.fit", 640, 512, "2.0"},
                            {"M31-2-3s-0-C2.fit", 640, 512, "3.0"},
                            {"M31-3-1s-0-C3.fit", 1280, 1024, "1.0"},
                            {"M31-3-1s-1-C3.fit", 1280, 1024, "1.0"}};
    std::string out;
    for (const Frame& f : frames) out += folder + "/" + f.name + "\n";
    // Standard output has to list the files in the order they were taken, one path to a line and
    // nothing else.
    EXPECT_EQ(run.out, out);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        const AstropyFile file = cleanFile(folder + "/" + f.name, f.width, f.height);
        EXPECT_EQ(file.only("EXPTIME").value, f.exptime);
        EXPECT_EQ(file.only("XBINNING").value, f.width == 640 ? "2" : "1");
    }
    // The plan's journal is gone: it ended complete. The wheel stands at the last filter.
    EXPECT_FALSE(std::filesystem::exists(folder + "/Script.journal"));
    indi::Client client;
    ASSERT_EQ(client.connect({"127.0.0.1", server.port()}), "");
    ASSERT_TRUE(client.waitForDevices(10000));
    const indi::PropertySnapshot slot = client.property("Filter Simulator", "FILTER_SLOT");
    // The value is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(slot.number("FILTER_SLOT_VALUE"));
    EXPECT_EQ(slot.number("FILTER_SLOT_VALUE")->value, 3);
}

TEST(IndiCli, PlanRefusesWhatItCannotRunAndStopsWhereTheServerEnded) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string folder = "indi-plan-fail";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Filters without a wheel: refused before anything is written.
    const CliRun noWheel = runCli("", planArgs(server, folder, ""));
    EXPECT_EQ(noWheel.exitCode, 1);
    EXPECT_EQ(noWheel.err,
              "vesto-cli plan: the plan turns the filter wheel; name it with --wheel NAME\n");
    // Wholly empty, so the refusal came before even the journal was begun.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // No wheel is named here either, yet the message is about the option: --high-speed is refused
    // before the plan's need for a wheel comes up.
    const CliRun highSpeed = runCli("", planArgs(server, folder, "--high-speed"));
    EXPECT_EQ(highSpeed.exitCode, 2);
    EXPECT_EQ(highSpeed.err, "vesto-cli plan: an INDI camera takes no --high-speed\n");

    // The server ends during the first frame: no frame, the journal kept.
    const std::string endpoint = server.endpoint();
    // The first exposure of the plan turns CCD_EXPOSURE Busy, and at 2 s it is long enough for the
    // server to end within it. Nothing has been saved by then.
    const CliRun lost =
        runAndActWhenBusy(server, planArgs(server, folder, "--wheel 'Filter Simulator'"),
                          "CCD_EXPOSURE", [&] { server.stop(); });
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_EQ(messageLines(lost.err), "vesto-cli plan: the connection to " + endpoint +
                                          " was lost; --resume carries the plan on from that "
                                          "frame\n")
        << lost.err;
    EXPECT_EQ(lost.out, "");
    // Counts FITS files rather than asking for an empty folder, because the journal must still be
    // there: it is what --resume, named in the message, needs to carry on.
    EXPECT_EQ(fitsFilesIn(folder), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(folder + "/Script.journal"));
}

}  // namespace
}  // namespace vesto::test
