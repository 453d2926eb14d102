#pragma once
// Saving frames as FITS files: one primary image of unsigned 16-bit samples
// (BITPIX 16, BZERO 32768) with the header of fits_keywords.h. A file is
// either written completely or not at all: it is written under a temporary
// name beside the free name, flushed, and only then given that name, never
// over a file that took the name meanwhile (which sends it to the next free
// name). A write that fails removes only its own temporary file, and the
// result says why for status panel 6. cfitsio's own error text also goes to
// the standard error stream.
#include <cstdint>
#include <string>
#include <vector>

#include "files/fits_keywords.h"

namespace vesto {

// What the Capture save commands and the capture plan pass besides the frame.
struct FitsSaveOptions {
    bool imageAreaOnly = false;  // "Ignore Overscan Area" (MenuSaveImageAreaOnly) ticked
    bool colorCamera = false;    // "Color Camera" (MenuColorCamera) ticked: Bayer keywords at 1x1
    bool darkFrame = false;      // IMAGETYP "Dark Frame" instead of "Light Frame"
    std::vector<UserKeyword> userKeywords;  // rows 1, 2, ... of the FIT header table
};

// What the Preview and Focus saves may add; the defaults add nothing.
struct FitsPlainOptions {
    int binning = 0;  // XBINNING and YBINNING when 1-4
    bool darkFrame = false;
};

enum class FitsWriteOutcome { Written, NotWritten };

struct FitsWriteResult {
    FitsWriteOutcome outcome = FitsWriteOutcome::NotWritten;
    std::string path;  // the name written, after any clash rename; when not written, the name tried
    std::string message;  // the text for status panel 6; empty when there is nothing to say
    std::vector<std::string> notes;  // the warnings in message, one each
    bool written() const { return outcome == FitsWriteOutcome::Written; }
};

// Writes the frame now held (App.FrameWidth x App.FrameHeight samples at
// data, the decoded frame layout): trimmed to App.FrameArea* when
// imageAreaOnly is set; the user rows, the eight fixed keywords and the
// processing keywords from the App header values.
FitsWriteResult WriteFits(const std::string& name, const std::uint8_t* data,
                          const FitsSaveOptions& options = {});

// Writes width x height samples at data as they are: no trimming, no user rows.
FitsWriteResult WriteFitsPlain(const std::string& name, int width, int height,
                               const std::uint8_t* data, const FitsPlainOptions& options = {});

enum class ProbeOutcome { Writable, ProbeFileExists, NotWritable };

struct ProbeResult {
    ProbeOutcome outcome = ProbeOutcome::NotWritable;
    // Why the place cannot be written, "<name>: <reason>" with the name the
    // user chose; empty when it can.
    std::string message;
    bool writable() const { return outcome == ProbeOutcome::Writable; }
};

// Writes a 10 x 10 image from CaptureBuffer as a temporary file beside
// name + ".NVX" and deletes it again; the ".NVX" name itself is never made,
// so a run killed while probing leaves nothing there. An existing ".NVX"
// file is left untouched and makes the probe fail.
ProbeResult ProbeSaveLocation(const std::string& name);

// The name-clash rule of both writers: while a file of the name exists, "-2"
// goes in front of the file name's extension (m31.fit, m31-2.fit,
// m31-2-2.fit); folder names are never changed.
std::string insertClashSuffix(const std::string& name);
std::string freeFileName(const std::string& name);
// "Warn:File exist.Automatic Rename " followed by the new name.
std::string renameText(const std::string& newName);

// The data-unit bytes of count decoded samples (low byte first): each
// sample - 32768 as a signed big-endian value, as BITPIX 16 with BZERO 32768
// stores it.
void fitsSampleBytes(const std::uint8_t* samples, std::size_t count, std::uint8_t* out);

// The rectangle of a frame to write, in samples.
struct FrameRegion {
    const std::uint8_t* data = nullptr;  // frameWidth samples per row, low byte first
    int frameWidth = 0, frameHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The writer both entry points share: clash rename, header, samples, flush,
// name; on failure only the temporary file is removed.
FitsWriteResult writeFitsFile(const std::string& name, const FrameRegion& region,
                              const FitsHeader& header);

}  // namespace vesto
