/*
 * Turns a family, a mode and the control values into a filled register record plus the facts the
 * caller needs after the send: decoder call, frame size, patch size and untrimmed exposure.
 * fillRegister drives it: it first rejects missing routines and an unreadable fine tone, then
 * writes exposure, speed, flags and options, then the geometry from the capture, preview or focus
 * row, and last the focus skips. The record outlives each call, so a field that is not written
 * keeps its previous value, and clearing has to come before the conditional writes.
 */
#include "acquisition/register_fill.h"

namespace vesto {
namespace {

// Arguments the decoder does not take stay zero. For NVX59 Capture 2x2 only lead = 1190 is stored,
// although the row also has a 1664 x 2320 frame.
DecodeCall makeDecode(DecodeOp op, int width, int height, int lead) {
    DecodeCall call;
    call.op = op;
    switch (decodeArgs(op)) {
        case DecodeArgs::None:
            break;
        case DecodeArgs::Lead:
            call.lead = lead;
            break;
        case DecodeArgs::Size:
            call.width = width;
            call.height = height;
            break;
        case DecodeArgs::SizeAndLead:
            call.width = width;
            call.height = height;
            call.lead = lead;
            break;
    }
    return call;
}

bool isLive(ExposureMode mode) {
    return mode == ExposureMode::LivePreview || mode == ExposureMode::LiveFocus;
}
bool isFocus(ExposureMode mode) {
    return mode == ExposureMode::Focus || mode == ExposureMode::LiveFocus;
}

// Capture geometry for BinMode; without a row the geometry stays as it was.
void fillCaptureGeometry(CameraFamily family, const FamilyRoutines& fam, const RegisterInputs& in,
                         RegisterBlock& record, RegisterFill& out) {
    // Cleared before the row lookup, so it becomes 0 even for a binning without a row.
    record.Flag18 = 0;
    const CaptureRow* row = findCaptureRow(family, in.BinMode);
    if (row != nullptr) {
        record.HBin = row->hBin;
        record.VBin = row->vBin;
        record.LineSize = row->lineSize;
        record.VerticalSize = row->verticalSize;
        // The camera code tells two read-out firmwares apart; they put a
        // different number of samples before the image.
        record.LeadSkip = in.CameraCodeFlag != 0 ? row->leadSkipCodeFlag1 : row->leadSkip;
        record.Byte30 = row->byte30;
        record.SkipTop = row->skipTop;
        record.SkipBottom = row->skipBottom;
        out.rowExists = true;
        out.PatchSize = row->patchSize;
        out.FrameWidth = row->frameWidth;
        out.FrameHeight = row->frameHeight;
        // The lead is taken from the record, where the code flag has already picked it: NVX42 at
        // 1x1 passes 2500 for flag 0 and 1500 otherwise.
        out.decode = makeDecode(row->decode, row->frameWidth, row->frameHeight, record.LeadSkip);
        out.copiesFrameArea = true;
        out.areaBin = in.BinMode;
    }
    // Must follow the row branch, since it replaces the decoder set there.
    if (fam.captureDecodeByBin) {
        // These routines decode after the binning branches, by BinMode alone:
        // the binned 4x4 read-out goes through the 2x2 channel decoder.
        const DecodeOp op =
            in.BinMode == 4 ? DecodeOp::ConvertNVX42DataBIN22 : DecodeOp::SwapSampleBytes;
        if (row != nullptr) {
            out.decode = makeDecode(op, row->frameWidth, row->frameHeight, 0);
        } else {
            // With no row there is no size to pass, so the zeros are only placeholders and the
            // flag tells the reader to ignore them.
            out.decode = makeDecode(op, 0, 0, 0);
            out.decode.usesCurrentFrameSize = true;
        }
    }
}

// pick(live) chooses between the single and the live value of a column: NVX57 Preview has
// PatchSize 1024 single and 40960 live. The skips are not written here; fillRegister handles them.
void fillModeGeometry(const ModeRow& row, bool live, RegisterBlock& record, RegisterFill& out) {
    record.HBin = row.hBin;
    record.VBin = row.vBin;
    record.LineSize = row.lineSize;
    record.VerticalSize = row.verticalSize;
    record.LeadSkip = row.leadSkip;
    record.Byte30 = row.byte30.pick(live);
    record.Flag18 = row.flag18.pick(live);
    out.rowExists = true;
    out.PatchSize = row.patchSize.pick(live);
    out.FrameWidth = row.frameWidth;
    out.FrameHeight = row.frameHeight;
    out.decode = makeDecode(row.decode, row.frameWidth, row.frameHeight, row.leadSkip);
}

}  // namespace

std::string describeDecode(const DecodeCall& call) {
    std::string text(decodeOpName(call.op));
    const std::string w = call.usesCurrentFrameSize ? "FrameWidth" : std::to_string(call.width);
    const std::string h = call.usesCurrentFrameSize ? "FrameHeight" : std::to_string(call.height);
    const std::string lead = std::to_string(call.lead);
    switch (decodeArgs(call.op)) {
        case DecodeArgs::None:
            // Buffer-only decoders and "no decoder" share DecodeArgs::None, so the op itself
            // decides whether an argument list is printed.
            if (call.op != DecodeOp::None) text += "(buf)";
            break;
        case DecodeArgs::Lead:
            text += "(buf, " + lead + ")";
            break;
        case DecodeArgs::Size:
            text += "(buf, " + w + ", " + h + ")";
            break;
        case DecodeArgs::SizeAndLead:
            text += "(buf, " + w + ", " + h + ", " + lead + ")";
            break;
    }
    return text;
}

FocusSkips focusWindowSkips(const FocusWindowRow& row, bool live, int focusCenterY) {
    // Wide arithmetic keeps the signed comparisons exact for any input; the
    // record then takes the low 16 bits, as the camera's fields are 16-bit.
    const std::int64_t ky = static_cast<std::int64_t>(row.k) * focusCenterY;
    // NVX31 with FocusCenterY 200: ky = 2 x 200 = 400, top = 400 - 100 = 300, bottom = 680 - 400 =
    // 280. With the 200 lines read, that adds up to 780.
    std::int64_t top = ky - row.h;
    std::int64_t bottom = row.B - ky;
    // Near the top edge the strip is pinned to the first line. NVX31 at 40 gives ky = 80, below
    // 100, so top is 0 and bottom is 680, or 770 when live.
    if (ky < row.h) {
        top = 0;
        bottom = row.L.pick(live);
    }
    // Near the bottom edge the strip is pinned to the end: NVX31 at 300 gives ky = 600, above 580,
    // so top is 580 and bottom is 0.
    if (ky > row.U.pick(live)) {
        top = row.T;
        bottom = 0;
    }
    return {static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(bottom)};
}

TrimmedExposure applyTrim(TrimRule rule, std::uint32_t exposureMs, std::uint32_t trimMs) {
    switch (rule) {
        case TrimRule::None:
            return {exposureMs, 0};
        case TrimRule::ModelTrim:
            // The camera adds the trim itself; an exposure shorter than it is
            // flagged instead so the camera uses its short-exposure path.
            if (exposureMs < trimMs) return {exposureMs, 1};
            return {exposureMs - trimMs, 0};
        case TrimRule::FixedTrim:
            // Unlike the model trim, equality counts as short here. With a trim of 300, 300 ms is
            // sent whole and flagged, while 301 ms is sent as 1 ms unflagged.
            if (exposureMs <= trimMs) return {exposureMs, 1};
            return {exposureMs - trimMs, 0};
    }
    return {exposureMs, 0};
}

std::uint8_t readoutSpeed(CameraFamily family, ExposureMode mode, const RegisterInputs& in) {
    if (mode != ExposureMode::Capture) return 1;
    // Tested before the slowest read-out, so high speed wins when both boxes are checked.
    if (in.highSpeedReadout) return 1;
    // The slowest read-out exists only unbinned.
    if (hasMode(familyRoutines(family).slowestReadout, mode) && in.slowestReadout &&
        in.BinMode == 1)
        return 2;
    return 0;
}

RegisterFill fillRegister(CameraFamily family, ExposureMode mode, const RegisterInputs& in,
                          RegisterBlock& record) {
    RegisterFill out;
    const FamilyRoutines& fam = familyRoutines(family);
    if (!hasMode(fam.routines, mode)) return out;
    out.routineExists = true;
    // The caption is read as a number before anything is sent; one that is
    // not a number ends the routine here.
    if (hasMode(fam.readsFineTone, mode) && !in.fineTone) {
        out.stopped = kFineToneNotANumber;
        return out;
    }
    out.send = fam.send;

    const bool live = isLive(mode);
    const FocusWindowRow* window = isFocus(mode) ? findFocusWindow(family) : nullptr;

    record.Gain = static_cast<std::uint8_t>(in.gainBar);
    record.Offset = static_cast<std::uint8_t>(in.offsetBar);

    std::uint32_t exposure = static_cast<std::uint32_t>(in.exposureBar);
    if (mode == ExposureMode::Capture && in.captureUnitSeconds) exposure *= 1000u;
    // Taken after the conversion to milliseconds and before the trim: 5 s is kept as 5000.
    out.AskedMs = exposure;
    const TrimRule rule = trimRule(family, mode);
    const std::uint32_t trim =
        rule == TrimRule::ModelTrim ? in.ExposureTrim : fixedTrim(family, mode);
    const TrimmedExposure sent = applyTrim(rule, exposure, trim);
    record.ExposureTime = sent.ExposureTime;
    record.ShortExposure = sent.ShortExposure;

    record.ReadoutSpeed = readoutSpeed(family, mode, in);

    // Cleared first because only a capture row or a focus window sets the skips; otherwise those
    // of an earlier focus strip would remain.
    record.SkipTop = 0;
    record.SkipBottom = 0;
    record.Flag20 = hasMode(fam.flag20, mode) ? 1 : 0;
    record.Flag23 = window != nullptr ? 0 : 1;
    record.Byte22 = 0;
    record.Byte25 = 0;
    record.Byte27 = 0;
    record.Byte29 = 0;
    record.Byte35 = 0;
    record.Byte36 = 100;
    if (!hasMode(fam.keepsDarkFrame, mode)) record.DarkFrame = 0;
    // The clearing of DarkFrame and FineTone stands before the reads below. NVX45 Capture reads
    // both and keeps neither, so the reverse order would wipe the new values.
    if (!hasMode(fam.keepsFineTone, mode)) record.FineTone = 0;

    if (hasMode(fam.readsClamp, mode)) record.Clamp = in.signalClamp ? 1 : 0;
    // The early return above guarantees that fineTone holds a value here.
    if (hasMode(fam.readsFineTone, mode))
        record.FineTone = static_cast<std::uint16_t>(*in.fineTone);
    // No checked button, or a value above 2, leaves the earlier MotorHeating in the record.
    if (hasMode(fam.readsMotorHeating, mode) && in.motorHeating && *in.motorHeating <= 2)
        record.MotorHeating = *in.motorHeating;
    if (hasMode(fam.readsDarkFrame, mode)) record.DarkFrame = in.darkFrame ? 1 : 0;

    if (mode == ExposureMode::Capture) {
        fillCaptureGeometry(family, fam, in, record, out);
    } else {
        const ModeRow* row = isFocus(mode) ? findFocusRow(family) : findPreviewRow(family);
        if (row != nullptr) fillModeGeometry(*row, live, record, out);
    }

    if (window != nullptr) {
        const FocusSkips skips = focusWindowSkips(*window, live, in.FocusCenterY);
        record.SkipTop = skips.SkipTop;
        record.SkipBottom = skips.SkipBottom;
    }
    return out;
}

}  // namespace vesto
