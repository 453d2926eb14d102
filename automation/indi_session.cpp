/*
 * Keeps the INDI server and device choice in the settings file and holds the connection the window
 * works with. reach() must succeed before open(), which prepares the devices on the connected
 * client and then builds the camera and its cooler on it. Both share that one client, so it has to
 * outlive them.
 */
#include "automation/indi_session.h"

#include <atomic>
#include <thread>
#include <utility>

namespace vesto {
namespace {

constexpr const char* kSection = "INDI";

}  // namespace

IndiChoice readIndiChoice(const IniFile& ini) {
    IndiChoice c;
    c.endpoint.host = ini.readString(kSection, "Host", c.endpoint.host);
    const int port = ini.readInteger(kSection, "Port", c.endpoint.port);
    // A port outside 1 to 65535, such as 70000, leaves the default in place.
    if (port > 0 && port <= 65535) c.endpoint.port = port;
    c.camera = ini.readString(kSection, "Camera", "");
    c.wheel = ini.readString(kSection, "Wheel", "");
    return c;
}

void writeIndiChoice(IniFile& ini, const IndiChoice& choice) {
    ini.writeString(kSection, "Host", choice.endpoint.host);
    ini.writeInteger(kSection, "Port", choice.endpoint.port);
    ini.writeString(kSection, "Camera", choice.camera);
    ini.writeString(kSection, "Wheel", choice.wheel);
}

IndiSession::IndiSession() : client_(std::make_unique<indi::Client>(clock_)) {}

IndiSession::~IndiSession() {
    // Cooler and camera were built on the client, so they go before it disconnects.
    cooler_.reset();
    camera_.reset();
    client_->disconnect();
}

std::string IndiSession::reach(const indi::Endpoint& endpoint) {
    // The library's connect blocks until the server answers or its own time
    // is up; the window keeps pumping meanwhile.
    endpoint_ = endpoint;
    std::atomic<bool> done{false};
    // The worker alone writes refused, and it is read only after the join; done merely ends the
    // pumping loop.
    std::string refused;
    std::thread worker([&] {
        refused = client_->connect(endpoint, kIndiConnectMs);
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) clock_.sleepMs(10);
    worker.join();
    if (!refused.empty()) return refused;
    return awaitIndiDevices(*client_, endpoint);
}

std::string IndiSession::open(const IndiChoice& choice) {
    // Both are dropped first, so a failed open leaves the session closed even if it was open
    // before; choice_ then keeps its former value.
    cooler_.reset();
    camera_.reset();
    if (choice.camera.empty()) return "choose a camera of the server";
    for (const auto& [name, isCamera] :
         {std::pair(choice.camera, true), std::pair(choice.wheel, false)}) {
        if (name.empty()) continue;
        if (std::string e = indi::prepareDevice(*client_, name, isCamera, kIndiDeviceConnectMs);
            !e.empty())
            return e;
    }
    const std::optional<indi::CameraGeometry> geometry =
        indi::cameraGeometry(*client_, choice.camera);
    if (!geometry) return choice.camera + " gives no sensor size (CCD_INFO)";
    choice_ = choice;
    choice_.endpoint = endpoint_;
    camera_.emplace(*client_, choice.camera, *geometry, choice.wheel);
    cooler_.emplace(*client_, choice.camera);
    return {};
}

}  // namespace vesto
