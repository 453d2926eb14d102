#pragma once
// What belongs to one frame besides its samples: the header values noted when
// its exposure started, and the size and image area it was decoded with. A
// mode's buffer holds its last complete frame together with this record, so
// a save writes the frame's own values whatever ran after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesto {

// A keyword from the header a network camera wrote into its own image, kept
// as its text so that it can be written again as it came.
struct DeviceKeyword {
    enum class Kind : std::uint8_t { Text, Integer, Real, Logical, Comment, History };
    std::string name;  // upper-case, as the card had it
    Kind kind = Kind::Text;
    std::string value;  // Text without its quotes; the number or T/F as written; commentary text
    std::string comment;

    bool operator==(const DeviceKeyword&) const = default;
};

// The header values of one frame, noted by the exposure routine when it starts
// the exposure. Every keyword of a saved frame is written from here.
struct FrameValues {
    std::string FrameModel;        // ModelName of the camera that took the frame
    std::uint8_t FrameBin = 0;     // BinMode of a Capture frame; 0 for Preview and Focus
    std::uint8_t FrameGain = 0;    // gain as sent
    std::uint8_t FrameOffset = 0;  // offset as sent
    // Exposure in ms as sent to the camera (after the trim that makes up for
    // the time the camera adds itself).
    std::uint32_t FrameExposure = 0;
    std::uint32_t FrameAskedMs = 0;  // the integration the observer asked for, in ms
    // Set when STOP ended the exposure early: the time it was really exposed.
    std::optional<std::uint32_t> FrameStoppedMs;
    std::string FrameDate;             // "YYYY-MM-DD"
    std::string FrameTime;             // "hh:mm:ss"
    std::string FrameTimestamp;        // hour, minute, second, millisecond joined by "-"
    std::int64_t FrameStartUtcMs = 0;  // ms since 1970-01-01 00:00 UTC; 0 when unknown
    double FrameTemperature = 0.0;     // CcdTemperature at the start, degrees Celsius
    bool FrameDark = false;            // the record asked for a dark frame (shutter closed)
    // The cooler at the start: the sensor's temperature when this camera has
    // been read, the target and the drive in percent while the cooler
    // regulates (CCD-TEMP, SET-TEMP, COOLPWR).
    std::optional<double> FrameCcdTemperature, FrameSetTemperature, FrameCoolerPower;
    // What the camera's own header said (a network camera's); written after
    // the keywords above where it adds a keyword they lack.
    std::vector<DeviceKeyword> FrameDeviceKeywords;

    // The integration the frame really collected: what was asked, or the
    // time until STOP.
    std::uint32_t integrationMs() const { return FrameStoppedMs.value_or(FrameAskedMs); }
};

// The three frame buffers.
enum class FrameBufferId : std::uint8_t { Capture, Preview, Focus };

// What a buffer's samples are doing.
enum class BufferState : std::uint8_t {
    Holding,      // nothing runs; the buffer holds its last frame
    Exposing,     // a frame is being exposed; the samples are still the last complete frame
    Downloading,  // the download (and the decoding after it) is replacing the samples
};

// A mode's buffer and the frame it holds.
struct HeldFrame {
    BufferState State = BufferState::Holding;
    // A decoded frame was handed off and its samples are intact. Cleared when
    // a download starts writing over them; set again at the next hand-off.
    bool Complete = false;
    std::uint16_t Width = 0, Height = 0;
    // The image (light-sensitive) area within the frame; the whole frame for a
    // model that gives none.
    std::uint16_t AreaX = 0, AreaY = 0, AreaWidth = 0, AreaHeight = 0;
    FrameValues Values;
};

}  // namespace vesto
