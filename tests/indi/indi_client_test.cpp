// The INDI client against a private indiserver running the CCD and wheel
// simulators (reached only at 127.0.0.1).
#include "driver/indi_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "driver/indi_camera.h"
#include "driver/indi_fits.h"
#include "tests/indi/indi_server.h"

namespace vesto::indi {
namespace {

using test::IndiServer;

// Both names also stand written out in expected messages further down, such as "Filter Simulator"
// is not a camera, so a change here has to be made in those strings as well.
constexpr const char* kCamera = "CCD Simulator";
constexpr const char* kWheel = "Filter Simulator";

TEST(IndiEndpoint, ParsesHostAndPort) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port;
    };
    // The accepted cases pin the default: without a port the result is 7624, and the brackets of
    // an IPv6 address are stripped from the host. The refused ones sit just outside the range (0
    // and 65536), and a colon with nothing after it is refused too, not filled in with the
    // default.
    const Case cases[] = {
        {"127.0.0.1:7700", "127.0.0.1", 7700},
        {"observatory", "observatory", 7624},
        {"[::1]:7625", "::1", 7625},
        {"[::1]", "::1", 7624},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:", nullptr, 0},
        {":7624", nullptr, 0},
        {"host:76x", nullptr, 0},
        {"[::1", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EndpointParse parsed = parseEndpoint(c.text);
        // A refusal must also carry a message. The continue keeps the comparisons below from
        // dereferencing the empty endpoint.
        if (c.host == nullptr) {
            EXPECT_FALSE(parsed.endpoint);
            EXPECT_FALSE(parsed.message.empty());
            continue;
        }
        ASSERT_TRUE(parsed.endpoint) << parsed.message;
        EXPECT_EQ(parsed.endpoint->host, c.host);
        EXPECT_EQ(parsed.endpoint->port, c.port);
    }
    // Writing an endpoint out puts the brackets back, so the colon before the port can be told
    // from those of the address.
    EXPECT_EQ(endpointText({"::1", 7625}), "[::1]:7625");
}

TEST(IndiFocusStrip, TwoHundredRowsAroundTheCentreKeptOnTheSensor) {
    struct Case {
        int centerRow, height;
        FocusRows rows;
    };
    // The first row is the centre less 100, held between 0 and height less 200. Centre 600 gives
    // 500; centre 99 would give -1 and becomes 0; centre 1020 would give 920 and becomes 824, the
    // last start that fits in 1024 rows. A centre beyond the sensor, such as 5000, is held the
    // same way.
    const Case cases[] = {
        {600, 1024, {500, 200}},  // the default centre, 300 Preview rows at 2x2
        {100, 1024, {0, 200}},    // the strip touches the top
        {0, 1024, {0, 200}},      {99, 1024, {0, 200}},
        {924, 1024, {824, 200}},  // the strip touches the bottom
        {1020, 1024, {824, 200}}, {5000, 1024, {824, 200}},
        {50, 120, {0, 120}},  // a sensor shorter than the strip: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.centerRow) + " of " + std::to_string(c.height));
        EXPECT_EQ(focusRows(c.centerRow, c.height), c.rows);
    }
}

TEST(IndiClient, NoServerGivesOneLine) {
    Client client;
    const int port = test::unusedLoopbackPort();
    // connect() reports through its text: empty means connected, anything else is the reason for
    // the failure.
    const std::string message = client.connect({"127.0.0.1", port}, 2000);
    EXPECT_EQ(message, "no INDI server answers at 127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(client.connected());
}

// Each test gets a server and a client of its own, so a test may stop the server or a driver
// without disturbing the next. A failed ASSERT in SetUp keeps the test body from running.
class IndiSimulators : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running()) << server_.error();
        ASSERT_EQ(client_.connect({"127.0.0.1", server_.port()}), "");
        ASSERT_TRUE(client_.waitForDevices(10000));
    }

    // Declared before the client, so it is destroyed after it: the client goes while its server
    // object still exists.
    IndiServer server_;
    Client client_;
};

TEST_F(IndiSimulators, ListsTheCameraAndTheWheels) {
    std::vector<DeviceInfo> devices = client_.devices();
    // Fatal on a wrong count, because the lines below index both elements.
    ASSERT_EQ(devices.size(), 2u);
    // The CCD simulator also offers a wheel of its own.
    EXPECT_EQ(devices[0].name, kCamera);
    EXPECT_TRUE(devices[0].camera);
    EXPECT_TRUE(devices[0].wheel);
    EXPECT_EQ(devices[1].name, kWheel);
    EXPECT_FALSE(devices[1].camera);
    EXPECT_TRUE(devices[1].wheel);
}

TEST_F(IndiSimulators, RefusesDevicesOfTheWrongKind) {
    // The true asks for a camera; the wheel tests pass false. An unknown name and a device of the
    // wrong kind get different messages.
    EXPECT_EQ(prepareDevice(client_, "Nothing", true, 1000),
              "the INDI server has no device \"Nothing\"");
    EXPECT_EQ(prepareDevice(client_, kWheel, true, 1000), "\"Filter Simulator\" is not a camera");
}

TEST_F(IndiSimulators, CapturesFullFramesAtEachBinning) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    const std::optional<CameraGeometry> geometry = cameraGeometry(client_, kCamera);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 1280);
    EXPECT_EQ(geometry->height, 1024);
    EXPECT_GE(geometry->maxBin, 2);
    // Room for one unbinned frame at two bytes a pixel: 1280 x 1024 x 2 = 2,621,440 bytes. The 2x2
    // frame, 640 x 512, needs a quarter of that and reuses the buffer.
    std::vector<std::uint8_t> buffer(std::size_t{1280} * 1024 * 2);
    for (int bin : {1, 2}) {
        SCOPED_TRACE(bin);
        ASSERT_EQ(setBinning(client_, kCamera, bin), "");
        // The sub-frame is given in unbinned pixels at both binnings: 1280 x 1024 is sent at bin 2
        // as well, and the image then arrives as 640 x 512.
        ASSERT_EQ(setSubFrame(client_, kCamera, 0, 0, geometry->width, geometry->height), "");
        const ExposureOutcome outcome = exposeAndReceive(client_, kCamera, 1.0, 20000);
        ASSERT_TRUE(outcome.image) << outcome.message;
        EXPECT_EQ(outcome.image->format, ".fits");
        const FitsBlobFrame frame =
            readFitsBlob(outcome.image->bytes, buffer.data(), buffer.size());
        ASSERT_TRUE(frame.read()) << frame.message;
        EXPECT_EQ(frame.width, 1280 / bin);
        EXPECT_EQ(frame.height, 1024 / bin);
        EXPECT_EQ(frame.bitpix, 16);
    }
}

TEST_F(IndiSimulators, FocusSubFrameHasTwoHundredRows) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    ASSERT_EQ(setBinning(client_, kCamera, 1), "");
    // Row 412 centres the strip: (1024 - 200) / 2 = 412, so it covers rows 412 to 611.
    ASSERT_EQ(setSubFrame(client_, kCamera, 0, 412, 1280, 200), "");
    const ExposureOutcome outcome = exposeAndReceive(client_, kCamera, 1.0, 20000);
    ASSERT_TRUE(outcome.image) << outcome.message;
    // Sized for exactly 200 rows of 16-bit pixels, 512,000 bytes; a full frame would not fit.
    std::vector<std::uint8_t> buffer(std::size_t{1280} * 200 * 2);
    const FitsBlobFrame frame = readFitsBlob(outcome.image->bytes, buffer.data(), buffer.size());
    ASSERT_TRUE(frame.read()) << frame.message;
    EXPECT_EQ(frame.width, 1280);
    EXPECT_EQ(frame.height, 200);
}

TEST_F(IndiSimulators, StopAbortsWithinASecond) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    // The callback captures nothing and reaches the client through this static. It is assigned in
    // a separate statement because a static initializer runs once, and a repeated run in the same
    // process would keep the pointer to the earlier fixture's client.
    static Client* client = nullptr;
    client = &client_;
    // STOP once the device counts the 30 s exposure down.
    const ExposureOutcome outcome = exposeAndReceive(client_, kCamera, 30.0, 5000, [] {
        // Returning true stops the exposure. Waiting for Busy makes the stop meet an exposure that
        // is really running.
        return exposureProgress(*client, kCamera).state == PropertyState::Busy;
    });
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.message, "the exposure was stopped");
    EXPECT_TRUE(client_.waitUntil(
        [&] { return exposureProgress(client_, kCamera).state != PropertyState::Busy; }, 1000));
    // No image follows the aborted exposure.
    const std::uint64_t images = client_.blobSequence(kCamera);
    // The condition cannot become true, so this is a pause of 1.5 s in which a late image would
    // raise the sequence number.
    client_.waitUntil([] { return false; }, 1500);
    EXPECT_EQ(client_.blobSequence(kCamera), images);
}

TEST_F(IndiSimulators, CoolerReachesMinusTenOnTheSimulatorsRamp) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    // The simulator moves 0.5 degrees per polling period: poll every 100 ms.
    ASSERT_EQ(client_.sendNumbers(kCamera, "POLLING_PERIOD", {{"PERIOD_MS", 100}}), "");
    ASSERT_EQ(setTemperatureTarget(client_, kCamera, -10.0), "");
    // At 0.5 degrees every 100 ms the ramp covers 5 degrees a second: from 20 degrees down to -10
    // takes 60 steps, about 6 s of the 10 allowed. The state must be Ok as well, so passing the
    // target value alone does not end the wait.
    EXPECT_TRUE(client_.waitUntil(
        [&] {
            const std::optional<double> t = temperature(client_, kCamera);
            return t && *t <= -10.0 &&
                   client_.property(kCamera, "CCD_TEMPERATURE").state == PropertyState::Ok;
        },
        10000))
        << temperature(client_, kCamera).value_or(99);
    // A target turns the simulator's cooler on; it reports no power level.
    EXPECT_TRUE(client_.property(kCamera, "CCD_COOLER").switchOn("COOLER_ON"));
    EXPECT_FALSE(coolerPower(client_, kCamera));
}

TEST_F(IndiSimulators, MovesTheWheelToSlotThree) {
    ASSERT_EQ(prepareDevice(client_, kWheel, false, 10000), "");
    // An empty text here does not mean the wheel has arrived, hence the wait below for slot 3
    // together with state Ok.
    ASSERT_EQ(setFilterSlot(client_, kWheel, 3), "");
    EXPECT_TRUE(client_.waitUntil(
        [&] {
            const std::optional<FilterSlot> slot = filterSlot(client_, kWheel);
            return slot && slot->slot == 3 && slot->state == PropertyState::Ok;
        },
        10000));
}

TEST_F(IndiSimulators, ServerGoneMidExposureEndsTheWaitWithTheReason) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    static IndiServer* server = nullptr;
    server = &server_;
    // The server ends a moment into a 5 s exposure.
    static int passes = 0;
    // Reset for a repeated run: a count left above 50 would not meet the == 50 below, and the
    // server would keep running.
    passes = 0;
    const ExposureOutcome outcome = exposeAndReceive(client_, kCamera, 5.0, 5000, [] {
        // The equality stops the server on one pass alone. The callback keeps returning false, so
        // the exposure has to end through the lost connection and not through a stop request.
        if (++passes == 50) server->stop();
        return false;
    });
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.message,
              "the connection to 127.0.0.1:" + std::to_string(server_.port()) + " was lost");
}

TEST_F(IndiSimulators, DeviceGoneMidExposureEndsTheWaitWithTheReason) {
    ASSERT_EQ(prepareDevice(client_, kCamera, true, 10000), "");
    static IndiServer* server = nullptr;
    server = &server_;
    // The camera's driver ends once the device counts the 10 s exposure down.
    static Client* client = nullptr;
    client = &client_;
    static bool ended = false;
    ended = false;
    const ExposureOutcome outcome = exposeAndReceive(client_, kCamera, 10.0, 5000, [] {
        // The state is checked before the driver is ended, so the exposure is under way by then.
        // If stopDriver fails, ended stays false and the next pass tries again.
        if (!ended && exposureProgress(*client, kCamera).state == PropertyState::Busy)
            ended = server->stopDriver("indi_simulator_ccd");
        return false;
    });
    // Shows that the driver was really ended by the callback, so the message below has the
    // intended cause.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.message, "the device \"CCD Simulator\" is gone from the INDI server");
    // The server and the wheel carry on.
    EXPECT_TRUE(client_.connected());
    EXPECT_TRUE(client_.device(kWheel));
}

// One client object connects again after a refused and after a lost
// connection, and works as new: devices, properties, an image.
TEST(IndiClient, ConnectsAgainAfterARefusedAndALostConnection) {
    Client client;
    const int unused = test::unusedLoopbackPort();
    EXPECT_NE(client.connect({"127.0.0.1", unused}, 2000), "");
    {
        // The inner scope destroys the first server before the second starts, while the client
        // lives on through both.
        IndiServer first;
        ASSERT_TRUE(first.running()) << first.error();
        ASSERT_EQ(client.connect({"127.0.0.1", first.port()}), "");
        ASSERT_TRUE(client.waitForDevices(10000));
        ASSERT_EQ(prepareDevice(client, kCamera, true, 10000), "");
        first.stop();
        // Polls for up to 5 s (500 x 10 ms). The loop asks the client for nothing but lostText(),
        // so the loss has to be noticed without one of the client's waits running.
        for (int i = 0; i < 500 && client.lostText().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(client.lostText(),
                  "the connection to 127.0.0.1:" + std::to_string(first.port()) + " was lost");
        EXPECT_FALSE(client.connected());
    }
    IndiServer second;
    ASSERT_TRUE(second.running()) << second.error();
    ASSERT_EQ(client.connect({"127.0.0.1", second.port()}), "");
    EXPECT_TRUE(client.connected());
    // A successful connect clears the text of the earlier loss; a leftover text would make the new
    // connection look lost.
    EXPECT_EQ(client.lostText(), "");
    ASSERT_TRUE(client.waitForDevices(10000));
    EXPECT_EQ(client.devices().size(), 2u);
    // The camera is prepared again because the second server runs its own simulators, and what was
    // set up on the first does not carry over.
    ASSERT_EQ(prepareDevice(client, kCamera, true, 10000), "");
    const ExposureOutcome outcome = exposeAndReceive(client, kCamera, 1.0, 20000);
    ASSERT_TRUE(outcome.image) << outcome.message;
    // The image of the new connection counts from one again.
    EXPECT_EQ(outcome.image->sequence, 1u);
}

}  // namespace
}  // namespace vesto::indi
