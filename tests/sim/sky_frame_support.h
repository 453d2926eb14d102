#pragma once
// Shared by the sky frame tests: which camera runs a routine, the inputs a
// routine is filled from, and the frame the decoder makes of a picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "acquisition/register_fill.h"
#include "acquisition/register_tables.h"
#include "sim/camera_models.h"

namespace vesto::test {

// The first simulated camera whose model runs `family`'s routine in `mode`.
inline const sim::SimCameraInfo* cameraFor(CameraFamily family, ExposureMode mode) {
    for (const sim::SimCameraInfo& c : sim::kSimCameras)
        if (familyForModel(c.model, mode) == family) return &c;
    return nullptr;
}

inline const sim::SimCameraInfo* cameraOfModel(std::string_view model) {
    for (const sim::SimCameraInfo& c : sim::kSimCameras)
        if (model == c.model) return &c;
    return nullptr;
}

// Controls as an observer leaves them: gain 30, offset 120, exposure in
// seconds for Capture and in milliseconds otherwise.
inline RegisterInputs routineInputs(int bin, std::uint8_t codeFlag, int exposure,
                                    int focusCenterY = 300) {
    RegisterInputs in;
    in.gainBar = 30;
    in.offsetBar = 120;
    in.exposureBar = exposure;
    in.captureUnitSeconds = true;
    in.BinMode = bin;
    in.CameraCodeFlag = codeFlag;
    in.FocusCenterY = focusCenterY;
    return in;
}

// One routine's read-out: a Capture binning (with the camera code that
// selects its lead) or a Preview or Focus routine.
struct RoutineCase {
    ExposureMode mode;
    CameraFamily family;
    int bin;
    std::uint8_t codeFlag;
    std::string name() const {
        return std::string(familyName(family)) + std::string(modeSuffix(mode)) +
               (mode == ExposureMode::Capture ? " bin " + std::to_string(bin) : "") +
               (codeFlag != 0 ? " code 1" : "");
    }
};

inline std::vector<RoutineCase> captureCases() {
    std::vector<RoutineCase> cases;
    for (const CaptureRow& r : captureRows()) {
        cases.push_back({ExposureMode::Capture, r.family, r.bin, 0});
        if (r.leadSkipCodeFlag1 != r.leadSkip)
            cases.push_back({ExposureMode::Capture, r.family, r.bin, 1});
    }
    return cases;
}

// Every routine of the Preview or the Focus table, single-shot and live.
inline std::vector<RoutineCase> modeCases(bool focus) {
    std::vector<RoutineCase> cases;
    const ExposureMode single = focus ? ExposureMode::Focus : ExposureMode::Preview;
    const ExposureMode live = focus ? ExposureMode::LiveFocus : ExposureMode::LivePreview;
    for (const ModeRow& r : focus ? focusRows() : previewRows())
        for (const ExposureMode m : {single, live})
            if (hasRoutine(r.family, m)) cases.push_back({m, r.family, 1, 0});
    return cases;
}

// The top `rows` rows of the frame the decoder makes of the camera's picture
// (pw samples wide), `width` samples each.
inline std::vector<std::uint16_t> decodedFrame(DecodeOp op, const std::vector<std::uint16_t>& p,
                                               std::size_t pw, std::size_t width,
                                               std::size_t rows) {
    std::vector<std::uint16_t> f(width * rows);
    auto clip = [](std::uint32_t v) { return static_cast<std::uint16_t>(std::min(v, 65535u)); };
    for (std::size_t r = 0; r < rows; ++r) {
        std::uint16_t* out = f.data() + r * width;
        const std::uint16_t* a = p.data() + r * pw;  // picture row r
        const std::uint16_t* b = a + pw;             // and the next one
        switch (op) {
            case DecodeOp::SwapAndHalveWidth:
                for (std::size_t c = 0; c < width; ++c)
                    out[c] = static_cast<std::uint16_t>((a[2 * c] + a[2 * c + 1]) >> 1);
                break;
            case DecodeOp::ConvertNVX42DataBIN22:
                a = p.data() + 2 * r * pw;
                b = a + pw;
                for (std::size_t c = 0; c < width; ++c) out[c] = clip(a[c] + b[c]);
                break;
            case DecodeOp::ConvertNVX42DataBIN44:
                a = p.data() + 2 * r * pw;
                b = a + pw;
                for (std::size_t c = 0; c < width; ++c)
                    out[c] = clip(a[2 * c] + a[2 * c + 1] + b[2 * c] + b[2 * c + 1]);
                break;
            case DecodeOp::ConvertNVX42LDataBIN44:
            case DecodeOp::ConvertNVX53DataBIN22:
            case DecodeOp::ConvertNVX59DataBIN22:
                for (std::size_t c = 0; c < width; ++c) out[c] = clip(a[2 * c] + a[2 * c + 1]);
                break;
            case DecodeOp::ConvertNVX53DataBIN44:
            case DecodeOp::ConvertNVX59DataBIN44:
                for (std::size_t c = 0; c < width; ++c)
                    out[c] = clip(a[4 * c] + a[4 * c + 1] + a[4 * c + 2] + a[4 * c + 3]);
                break;
            default:
                std::copy_n(a, width, out);
                break;
        }
    }
    return f;
}

// The columns [first, end) of frame row r that the channel read-outs carry
// (sim/raw_encoders.h): the NVX53's column 0 never, the 1x1 quadrant
// interleave's last column neither, and the NVX53 4x4 top row not at all.
struct Carried {
    std::size_t first, end;
};
inline Carried carried(DecodeOp op, std::size_t r, std::size_t width) {
    const bool nvx53 =
        op == DecodeOp::ConvertNVX53DataBIN11 || op == DecodeOp::ConvertNVX53DataBIN22 ||
        op == DecodeOp::ConvertNVX53DataBIN44 || op == DecodeOp::ConvertNVX53DataFocus;
    const bool bin11 =
        op == DecodeOp::ConvertNVX53DataBIN11 || op == DecodeOp::ConvertNVX59DataBIN11;
    if (op == DecodeOp::ConvertNVX53DataBIN44 && r == 0) return {0, 0};
    return {nvx53 ? 1u : 0u, bin11 ? width - 1 : width};
}

// The focus-strip decoders: the frame is the strip the camera sent, at the
// top of a larger work area.
inline bool stripDecoder(DecodeOp op) {
    return op == DecodeOp::ConvertNVX53DataFocus || op == DecodeOp::ConvertNVX59DataFocus;
}

}  // namespace vesto::test
