#pragma once
// A client of an INDI server: the open device protocol through which cameras,
// coolers and filter wheels on this or another computer are driven. The
// library's own thread receives the server's messages; it copies every
// property it hears about, and each image, into a store under one lock, and
// the program's thread reads copies from that store. Commands only write a
// message to the server; their outcome arrives later as property updates, so
// nothing on the program's thread waits on the network except connect() and
// the explicit waits below, which the headless program and the tests use.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesto {
class Clock;
}

namespace vesto::indi {

inline constexpr int kDefaultPort = 7624;

struct Endpoint {
    std::string host = "localhost";
    int port = kDefaultPort;
    bool operator==(const Endpoint&) const = default;
};

// "HOST:PORT", "HOST" (the default port) or "[v6::address]:PORT"; nullopt
// with a message for anything else.
struct EndpointParse {
    std::optional<Endpoint> endpoint;
    std::string message;
};
EndpointParse parseEndpoint(std::string_view text);
std::string endpointText(const Endpoint& endpoint);

enum class PropertyState { Idle, Ok, Busy, Alert };

struct NumberElement {
    std::string name;
    double value = 0, min = 0, max = 0, step = 0;
};
struct SwitchElement {
    std::string name;
    bool on = false;
};
struct TextElement {
    std::string name, text;
};

// A copy of one property as the server last described it.
struct PropertySnapshot {
    bool present = false;  // false: the device has not defined it (or deleted it)
    PropertyState state = PropertyState::Idle;
    bool oneOfMany = false;       // a switch property whose elements exclude each other
    bool writable = true;         // false: the device only reports it (read-only)
    std::uint64_t updates = 0;    // how often the server sent it: moves with every answer
    std::int64_t receivedNs = 0;  // steady clock when this copy was stored (for timing)
    std::vector<NumberElement> numbers;
    std::vector<SwitchElement> switches;
    std::vector<TextElement> texts;

    const NumberElement* number(std::string_view element) const;
    bool switchOn(std::string_view element) const;
    const TextElement* text(std::string_view element) const;
};

// A device as its DRIVER_INFO describes it.
struct DeviceInfo {
    std::string name;
    bool camera = false;  // offers the CCD interface
    bool wheel = false;   // offers the filter-wheel interface
};

// One image a device sent: the bytes as the server sent them (after the
// transfer encoding is undone) and the format it named (".fits").
struct Blob {
    std::uint64_t sequence = 0;  // 1 for a device's first image, then counting
    std::string property, element, format;
    std::vector<std::uint8_t> bytes;
    std::int64_t receivedNs = 0;  // steady clock when the whole image had arrived
};

class Client {
public:
    // Waits run on this clock: a device exposes in real time, so it is the
    // steady clock even where the simulated cameras run on virtual time.
    explicit Client(Clock& clock);
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Connects and asks for every property; blocks at most timeoutMs.
    // Returns "" or a one-line message.
    std::string connect(const Endpoint& endpoint, std::uint32_t timeoutMs = 5000);
    void disconnect();
    bool connected() const;
    // "the connection to HOST:PORT was lost" once the server went away; else "".
    std::string lostText() const;

    std::vector<DeviceInfo> devices() const;
    std::optional<DeviceInfo> device(const std::string& name) const;
    PropertySnapshot property(const std::string& device, const std::string& name) const;
    // The device's last message to its clients.
    std::string lastMessage(const std::string& device) const;
    // Counts every message from the server; moves whenever anything changed.
    std::uint64_t changes() const;

    // The device's newest image not yet taken, moved out of the store.
    std::optional<Blob> takeBlob(const std::string& device);
    // The sequence number of the device's newest image, taken or not (0: none yet).
    std::uint64_t blobSequence(const std::string& device) const;

    // Commands. Each returns "" when the message was sent, else why not.
    // A number property is sent whole: elements not named keep the values
    // the device last reported.
    std::string sendNumbers(const std::string& device, const std::string& property,
                            const std::vector<std::pair<std::string, double>>& values);
    // Turns one switch on; in a one-of-many property the others go off.
    std::string sendSwitch(const std::string& device, const std::string& property,
                           const std::string& element, bool on = true);
    std::string connectDevice(const std::string& device);
    // Asks the server to send the device's images to this client too.
    void receiveBlobs(const std::string& device);

    // Polls until `done` holds (true), the time is up or the connection is lost
    // (false). Each pass sleeps 10 ms on the client's clock.
    bool waitUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);
    // Waits until `ready` holds and nothing new has arrived from the server for
    // quietMs: a device defines its properties one message at a time, with
    // no sign of the last one.
    bool waitUntilSettled(const std::function<bool()>& ready, std::uint32_t timeoutMs,
                          std::uint32_t quietMs = 300);
    // Waits until a device has described itself and the server went quiet;
    // false when none did within timeoutMs.
    bool waitForDevices(std::uint32_t timeoutMs, std::uint32_t quietMs = 300);
    // The clock the waits run on (a window's clock pumps its messages).
    Clock& clock() const { return clock_; }

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
    Clock& clock_;
};

}  // namespace vesto::indi
