/*
 * Keeps a local copy of what an INDI server reports and sends number and switch changes back to
 * it. The library's thread calls the Listener, which turns properties into plain snapshots and
 * files them per device under mutex_; the Client's readers lock the same mutex and return copies,
 * so callers never hold pointers into the store. Each stored event raises a change counter, which
 * the settling waits use to tell when a server has gone quiet. Waiting is done by polling on the
 * caller's thread. Connecting clears the store, so nothing from a previous server remains.
 */
#include "driver/indi_client.h"

#include <libindi/baseclient.h>
#include <libindi/basedevice.h>
#include <libindi/indiproperty.h>
#include <libindi/indipropertynumber.h>
#include <libindi/indipropertyswitch.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/clock.h"

namespace vesto::indi {
namespace {

// DRIVER_INFO's DRIVER_INTERFACE bits of the two kinds we drive.
constexpr unsigned kCcdInterface = 1u << 1;
constexpr unsigned kFilterInterface = 1u << 4;

// Idle is returned after the switch, so a value outside the four known states also reads as Idle.
PropertyState stateOf(IPState s) {
    switch (s) {
        case IPS_OK:
            return PropertyState::Ok;
        case IPS_BUSY:
            return PropertyState::Busy;
        case IPS_ALERT:
            return PropertyState::Alert;
        case IPS_IDLE:
            break;
    }
    return PropertyState::Idle;
}

// Built on first use and shared by the clients that are made without a clock of their own.
SteadyClock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace

// The pointer leads into this snapshot's own list, so it is valid only while the snapshot lives
// and its list is unchanged. Null means there is no such element.
const NumberElement* PropertySnapshot::number(std::string_view element) const {
    for (const NumberElement& n : numbers)
        if (n.name == element) return &n;
    return nullptr;
}

// A missing element reads as off; a caller that must tell the two apart has to look through
// switches itself.
bool PropertySnapshot::switchOn(std::string_view element) const {
    for (const SwitchElement& s : switches)
        if (s.name == element) return s.on;
    return false;
}

const TextElement* PropertySnapshot::text(std::string_view element) const {
    for (const TextElement& t : texts)
        if (t.name == element) return &t;
    return nullptr;
}

// Accepts HOST, HOST:PORT, [V6] and [V6]:PORT. The endpoint is set only on success, otherwise
// message says why. Without a port, the one a new Endpoint starts with is kept. An IPv6 address
// needs its brackets, because plain text is split at the last colon.
EndpointParse parseEndpoint(std::string_view text) {
    EndpointParse result;
    Endpoint e;
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            result.message = "\"" + std::string(text) + "\" lacks the closing ]";
            return result;
        }
        // For "[::1]:7624" close is 4, so the host is the 3 characters "::1" and rest is ":7624".
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                result.message = "\"" + std::string(text) + "\" is not HOST:PORT";
                return result;
            }
            port = rest.substr(1);
            // An empty port means "none given" further down. A colon with nothing after it must
            // not pass as that, so it gets a text that is no number and fails the port check.
            if (port.empty()) port = "-";
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) port = "-";
    }
    if (host.empty() || host.find_first_of(" \t/") != std::string_view::npos) {
        result.message = "\"" + std::string(text) + "\" names no host (write HOST:PORT)";
        return result;
    }
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is not part of the number, so the end is
        // compared too: "76x" would otherwise pass as 76.
        if (error != std::errc{} || end != port.data() + port.size() || value < 1 ||
            value > 65535) {
            result.message = "the port in \"" + std::string(text) + "\" is not 1 to 65535";
            return result;
        }
        e.port = value;
    }
    e.host = std::string(host);
    result.endpoint = std::move(e);
    return result;
}

// Puts brackets around a host that contains a colon, so that parseEndpoint can read the text back.
std::string endpointText(const Endpoint& endpoint) {
    const bool v6 = endpoint.host.find(':') != std::string::npos;
    return (v6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + std::to_string(endpoint.port);
}

// The library's thread calls the overrides; everything they learn goes into
// the store under mutex_, and the program's thread reads copies.
class Client::Listener final : public INDI::BaseClient {
public:
    struct DeviceStore {
        unsigned interfaces = 0;
        bool described = false;  // DRIVER_INFO seen
        std::map<std::string, PropertySnapshot> properties;
        std::string lastMessage;
        // Counts the images received from the device and is not lowered when one is taken, so a
        // waiter can compare it with an earlier value.
        std::uint64_t blobSequence = 0;
        // Holds one image only: a newer one replaces an older one that nobody took.
        std::optional<Blob> blob;
    };

    mutable std::mutex mutex_;
    std::map<std::string, DeviceStore> devices_;
    // Goes up with each event the overrides record and is not reset by connect; waiters compare it
    // for difference only.
    std::uint64_t changes_ = 0;
    bool lost_ = false;
    std::string lostText_;

protected:
    void newDevice(INDI::BaseDevice device) override {
        const std::lock_guard lock(mutex_);
        // Creates the entry if the device is new and leaves an existing one as it is.
        devices_[device.getDeviceName()];
        ++changes_;
    }
    void removeDevice(INDI::BaseDevice device) override {
        const std::lock_guard lock(mutex_);
        devices_.erase(device.getDeviceName());
        ++changes_;
    }
    void newProperty(INDI::Property property) override { store(property, true); }
    void updateProperty(INDI::Property property) override { store(property, false); }
    void removeProperty(INDI::Property property) override {
        const std::lock_guard lock(mutex_);
        auto device = devices_.find(property.getDeviceName());
        if (device != devices_.end()) device->second.properties.erase(property.getName());
        ++changes_;
    }
    void newMessage(INDI::BaseDevice device, int messageId) override {
        // The text is fetched before the lock is taken, so mutex_ is held only for the store
        // itself.
        std::string text = device.messageQueue(static_cast<std::size_t>(messageId));
        const std::lock_guard lock(mutex_);
        devices_[device.getDeviceName()].lastMessage = std::move(text);
        ++changes_;
    }
    void serverDisconnected(int exitCode) override {
        const std::lock_guard lock(mutex_);
        // exitCode 0 is our own disconnect().
        if (exitCode != 0) lost_ = true;
        ++changes_;
    }

private:
    // Builds the whole snapshot first and locks only to file it, so readers are not held up while
    // an image is being copied. `defined` is true for a new property and false for an update.
    void store(INDI::Property property, bool defined) {
        PropertySnapshot copy;
        copy.present = true;
        copy.receivedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
        copy.state = stateOf(property.getState());
        copy.writable = property.getPermission() != IP_RO;
        std::optional<Blob> blob;
        switch (property.getType()) {
            case INDI_NUMBER:
                for (const INumber& n : *property.getNumber())
                    copy.numbers.push_back({n.name, n.value, n.min, n.max, n.step});
                break;
            case INDI_SWITCH: {
                const auto* view = property.getSwitch();
                copy.oneOfMany = view->getRule() == ISR_1OFMANY;
                for (const ISwitch& s : *view) copy.switches.push_back({s.name, s.s == ISS_ON});
                break;
            }
            case INDI_TEXT:
                for (const IText& t : *property.getText())
                    copy.texts.push_back({t.name, t.text != nullptr ? t.text : ""});
                break;
            case INDI_BLOB:
                // A definition carries no image; an update carries one per element.
                if (defined) break;
                for (const IBLOB& b : *property.getBLOB()) {
                    // Elements without data are skipped. If several elements carry data, the last
                    // one is kept.
                    if (b.bloblen <= 0 || b.blob == nullptr) continue;
                    const auto* bytes = static_cast<const std::uint8_t*>(b.blob);
                    // The bytes are copied because the buffer belongs to the library. The sequence
                    // 0 is filled in below, once the device's counter can be read under the lock.
                    blob = Blob{0,
                                property.getName(),
                                b.name,
                                b.format,
                                std::vector<std::uint8_t>(bytes, bytes + b.bloblen),
                                copy.receivedNs};
                }
                break;
            default:
                break;
        }
        const std::string name = property.getName();
        unsigned interfaces = 0;
        bool described = false;
        if (name == "DRIVER_INFO") {
            if (const TextElement* t = copy.text("DRIVER_INTERFACE")) {
                described = true;
                // The text is a decimal bit mask: "2" is a camera, "16" a filter wheel, and "18"
                // is both. Text that is no number gives 0, so neither.
                interfaces = static_cast<unsigned>(std::strtoul(t->text.c_str(), nullptr, 10));
            }
        }
        const std::lock_guard lock(mutex_);
        DeviceStore& device = devices_[property.getDeviceName()];
        if (described) {
            device.described = true;
            device.interfaces = interfaces;
        }
        if (blob) {
            blob->sequence = ++device.blobSequence;
            device.blob = std::move(blob);
        }
        PropertySnapshot& slot = device.properties[name];
        // The count must be carried over from the old snapshot before that is overwritten. It
        // starts at 1 with the definition, and exposeAndReceive relies on it growing to tell a
        // fresh Alert from an old one.
        copy.updates = slot.updates + 1;
        slot = std::move(copy);
        ++changes_;
    }
};

Client::Client(Clock& clock) : listener_(std::make_unique<Listener>()), clock_(clock) {}
Client::Client() : Client(steadyClock()) {}

Client::~Client() {
    // Ends the connection while the listener still exists, since the library's callbacks use its
    // mutex and maps.
    disconnect();
}

std::string Client::connect(const Endpoint& endpoint, std::uint32_t timeoutMs) {
    disconnect();
    {
        const std::lock_guard lock(listener_->mutex_);
        // Cleared before connectServer, because from then on the library's thread may be filling
        // the store; clearing later could drop devices just reported.
        listener_->devices_.clear();
        listener_->lost_ = false;
        // The text is prepared now, while the endpoint is at hand; lostText() hands it out only
        // once lost_ is set.
        listener_->lostText_ = "the connection to " + endpointText(endpoint) + " was lost";
    }
    listener_->setServer(endpoint.host.c_str(), static_cast<unsigned>(endpoint.port));
    // Takes seconds and microseconds separately: 2500 ms becomes 2 and 500000.
    listener_->setConnectionTimeout(timeoutMs / 1000, (timeoutMs % 1000) * 1000);
    if (!listener_->connectServer()) return "no INDI server answers at " + endpointText(endpoint);
    return {};
}

void Client::disconnect() {
    if (listener_->isServerConnected()) listener_->disconnectServer();
}

bool Client::connected() const {
    const std::lock_guard lock(listener_->mutex_);
    return !listener_->lost_ && listener_->isServerConnected();
}

// Empty as long as the connection was not lost, also after a disconnect() of our own.
std::string Client::lostText() const {
    const std::lock_guard lock(listener_->mutex_);
    return listener_->lost_ ? listener_->lostText_ : std::string();
}

std::vector<DeviceInfo> Client::devices() const {
    // One lock covers the whole walk, so the list shows a single moment. The mutex is not
    // recursive: code that already holds it must not call this or the other readers.
    const std::lock_guard lock(listener_->mutex_);
    std::vector<DeviceInfo> list;
    for (const auto& [name, device] : listener_->devices_)
        list.push_back({name, (device.interfaces & kCcdInterface) != 0,
                        (device.interfaces & kFilterInterface) != 0});
    return list;
}

std::optional<DeviceInfo> Client::device(const std::string& name) const {
    for (DeviceInfo& d : devices())
        if (d.name == name) return std::move(d);
    return std::nullopt;
}

PropertySnapshot Client::property(const std::string& device, const std::string& name) const {
    const std::lock_guard lock(listener_->mutex_);
    const auto d = listener_->devices_.find(device);
    if (d == listener_->devices_.end()) return {};
    const auto p = d->second.properties.find(name);
    return p == d->second.properties.end() ? PropertySnapshot{} : p->second;
}

std::string Client::lastMessage(const std::string& device) const {
    const std::lock_guard lock(listener_->mutex_);
    const auto d = listener_->devices_.find(device);
    return d == listener_->devices_.end() ? std::string() : d->second.lastMessage;
}

std::uint64_t Client::changes() const {
    const std::lock_guard lock(listener_->mutex_);
    return listener_->changes_;
}

// Moves the image out and leaves the slot empty, so each image is handed out once and a second
// call gets nothing until another arrives.
std::optional<Blob> Client::takeBlob(const std::string& device) {
    const std::lock_guard lock(listener_->mutex_);
    const auto d = listener_->devices_.find(device);
    if (d == listener_->devices_.end()) return std::nullopt;
    return std::exchange(d->second.blob, std::nullopt);
}

std::uint64_t Client::blobSequence(const std::string& device) const {
    const std::lock_guard lock(listener_->mutex_);
    const auto d = listener_->devices_.find(device);
    return d == listener_->devices_.end() ? 0 : d->second.blobSequence;
}

// Sends the property with all its elements: the named ones get the new values, the others repeat
// the last value received. Every name is checked first, so an unknown element means nothing is
// sent. An empty result means the request was sent, not that the device accepted it.
std::string Client::sendNumbers(const std::string& device, const std::string& property,
                                const std::vector<std::pair<std::string, double>>& values) {
    const PropertySnapshot now = this->property(device, property);
    if (!now.present || now.numbers.empty()) return device + " has no number property " + property;
    for (const auto& [element, value] : values)
        if (now.number(element) == nullptr)
            return property + " of " + device + " has no " + element;
    // A detached copy: the library's own copy belongs to its thread.
    INDI::PropertyNumber out(now.numbers.size());
    out.fill(device.c_str(), property.c_str(), "", "", IP_RW, 0, IPS_IDLE);
    for (std::size_t i = 0; i < now.numbers.size(); ++i) {
        out[i].setName(now.numbers[i].name);
        double value = now.numbers[i].value;
        // If a name appears twice in values, the later entry wins.
        for (const auto& [element, v] : values)
            if (element == now.numbers[i].name) value = v;
        out[i].setValue(value);
    }
    // Needed besides the lookups above, because losing the server does not empty the store and
    // they may still succeed.
    if (!connected()) return "not connected to an INDI server";
    listener_->sendNewNumber(out);
    return {};
}

std::string Client::sendSwitch(const std::string& device, const std::string& property,
                               const std::string& element, bool on) {
    const PropertySnapshot now = this->property(device, property);
    if (!now.present || now.switches.empty()) return device + " has no switch property " + property;
    bool found = false;
    for (const SwitchElement& s : now.switches) found = found || s.name == element;
    if (!found) return property + " of " + device + " has no " + element;
    INDI::PropertySwitch out(now.switches.size());
    out.fill(device.c_str(), property.c_str(), "", "", IP_RW,
             now.oneOfMany ? ISR_1OFMANY : ISR_NOFMANY, 0, IPS_IDLE);
    for (std::size_t i = 0; i < now.switches.size(); ++i) {
        const SwitchElement& s = now.switches[i];
        out[i].setName(s.name);
        // In a one-of-many property the other switches must go off: turning COOLER_ON on sends
        // COOLER_OFF as off. Under other rules the rest keep their last known state.
        const bool state = s.name == element ? on : (now.oneOfMany ? false : s.on);
        out[i].setState(state ? ISS_ON : ISS_OFF);
    }
    if (!connected()) return "not connected to an INDI server";
    listener_->sendNewSwitch(out);
    return {};
}

std::string Client::connectDevice(const std::string& device) {
    return sendSwitch(device, "CONNECTION", "CONNECT");
}

void Client::receiveBlobs(const std::string& device) {
    // B_ALSO asks for images alongside the ordinary property messages, not in place of them.
    listener_->setBLOBMode(B_ALSO, device.c_str(), nullptr);
}

// Runs done() on the caller's thread about every 10 ms, without holding the mutex, so done() may
// call the client's own readers.
bool Client::waitUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    const std::uint64_t end = clock_.nowMs() + timeoutMs;
    for (;;) {
        // Tested before the connection and the clock, so done() runs at least once even with a
        // timeout of 0, and a condition already met counts although the server has just gone.
        if (done()) return true;
        if (!connected() || clock_.nowMs() >= end) return false;
        clock_.sleepMs(10);
    }
}

// Succeeds once nothing has changed for quietMs and ready() holds. A change on any device restarts
// the quiet time: with quietMs 300 and changes at 0, 100 and 250 ms, ready() is first asked at
// about 550 ms. The timeout covers the quiet time too, so it has to be the longer of the two.
bool Client::waitUntilSettled(const std::function<bool()>& ready, std::uint32_t timeoutMs,
                              std::uint32_t quietMs) {
    std::uint64_t seen = changes();
    std::uint64_t quietSince = clock_.nowMs();
    return waitUntil(
        [&] {
            if (const std::uint64_t now = changes(); now != seen) {
                seen = now;
                quietSince = clock_.nowMs();
            }
            return clock_.nowMs() - quietSince >= quietMs && ready();
        },
        timeoutMs);
}

// One described device is enough; the quiet time is what gives the others a chance to report as
// well.
bool Client::waitForDevices(std::uint32_t timeoutMs, std::uint32_t quietMs) {
    return waitUntilSettled(
        [&] {
            // The lock lasts for this one check only; waitUntil and changes() lock the same mutex
            // between checks.
            const std::lock_guard lock(listener_->mutex_);
            for (const auto& [name, device] : listener_->devices_)
                if (device.described) return true;
            return false;
        },
        timeoutMs, quietMs);
}

}  // namespace vesto::indi

// The client library writes its progress ("creating new connection...") to
// standard error through this function; the program reports what matters in
// its own one-line messages, so the library's lines are shown only when
// VESTO_INDI_LOG is set. Being defined in the program, this definition is the
// one the library calls.
extern "C" void IDLogVA(const char* format, va_list args) {
    // Being set is what counts, so an empty value also turns the lines on. It is looked up for
    // each message.
    if (std::getenv("VESTO_INDI_LOG") == nullptr) return;
    std::vfprintf(stderr, format, args);
}

extern "C" void IDLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A variadic function cannot pass its arguments straight on, so they go as a va_list to
    // IDLogVA, which keeps the VESTO_INDI_LOG test in one place.
    IDLogVA(format, args);
    va_end(args);
}
