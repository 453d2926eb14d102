#pragma once
// The INDI camera the window drives: the client connected to the server, the
// chosen camera and filter wheel, and the camera built on them. The dialog
// that finds the devices makes a session, reaches the server and opens the
// devices; once open, the window takes the session as its current camera.
//
// Every wait of the session runs on a clock whose sleeps pump the window's
// messages, and the one call that blocks in the network library (connecting
// to the server) runs on a thread of its own, so the window never stops
// answering while a server is slow or far away.
#include <memory>
#include <optional>
#include <string>

#include "app/ini_file.h"
#include "automation/indi_cooler.h"
#include "automation/indi_exposure.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "platform/clock.h"

namespace vesto {

// The server and devices chosen last; kept in the settings file.
struct IndiChoice {
    indi::Endpoint endpoint;
    std::string camera;
    std::string wheel;  // "" for none
    bool operator==(const IndiChoice&) const = default;
};
IndiChoice readIndiChoice(const IniFile& ini);
void writeIndiChoice(IniFile& ini, const IndiChoice& choice);

class IndiSession {
public:
    IndiSession();
    ~IndiSession();
    IndiSession(const IndiSession&) = delete;
    IndiSession& operator=(const IndiSession&) = delete;

    // Connects to the server and waits until it has listed its devices;
    // "" or the one-line reason.
    std::string reach(const indi::Endpoint& endpoint);
    // Connects the chosen camera (and wheel) of the server reached, whatever
    // choice.endpoint says, and reads the sensor's size;
    // "" or the one-line reason. After "" the session is open.
    std::string open(const IndiChoice& choice);
    bool isOpen() const { return camera_.has_value(); }

    indi::Client& client() { return *client_; }
    // The server reach() connected to; open() names it in the choice.
    const indi::Endpoint& endpoint() const { return endpoint_; }
    const IndiChoice& choice() const { return choice_; }
    // Only while open.
    IndiCamera& camera() { return *camera_; }
    const indi::CameraGeometry& geometry() const { return camera_->geometry(); }
    // The camera's cooler, as the supervisor tick reads and drives it.
    IndiCooler& cooler() { return *cooler_; }

private:
    PumpingSteadyClock clock_;
    std::unique_ptr<indi::Client> client_;
    indi::Endpoint endpoint_;
    IndiChoice choice_;
    std::optional<IndiCamera> camera_;
    std::optional<IndiCooler> cooler_;
};

}  // namespace vesto
