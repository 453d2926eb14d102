/*
 * Cuts the focus window out of the frame in FocusBuffer and leaves it as a three-channel picture
 * in App.FocusBitmap. RenderFocusWindow asks checkFrameRead first, has focusWindowOrigin place the
 * window from the centre and model in App, then stretches and converts only the part that overlaps
 * the frame.
 */
#include "display/focus_render.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "app/app_state.h"
#include "display/frame.h"
#include "display/grey_fill.h"

namespace vesto {

int focusWindowScale(std::string_view modelName) {
    if (modelName == "NVX53" || modelName == "NVX59" || modelName == "NVX42L") return 2;
    return 4;
}

FocusWindowOrigin focusWindowOrigin(FocusWindowKind kind, int width) {
    FocusWindowOrigin o;
    if (kind == FocusWindowKind::Rows) {
        App.FocusCenterY = static_cast<std::uint16_t>(
            std::clamp<int>(App.FocusCenterY, kRowsCenterMin, kRowsCenterMax));
        // Doubled to frame rows, less half the window's height: centres 50 and 248 give tops 0 and
        // 396.
        o.y = App.FocusCenterY * 2 - 100;
        return o;
    }
    const int k = kind == FocusWindowKind::StripBayer ? 4 : focusWindowScale(App.ModelName);
    // The max is applied last, so a frame narrower than the window starts at 0: width 640 would
    // otherwise give -160.
    o.x = std::max(0, std::min(App.FocusCenterX * k - 400, width - kFocusWindowWidth));
    return o;
}

FrameRead RenderFocusWindow(FocusWindowKind kind, int width, int height) {
    const FrameRead read = checkFrameRead(FrameBufferId::Focus, width, height);
    if (read.outcome == FrameReadOutcome::Downloading) return read;
    cv::Mat& bitmap = App.FocusBitmap;
    bitmap.create(kFocusWindowHeight, kFocusWindowWidth, CV_8UC3);
    // Cleared before the remaining checks, so each early return below leaves a black picture.
    bitmap.setTo(cv::Scalar::all(0));
    if (!read.ok() || width <= 0 || height <= 0) return read;

    const FocusWindowOrigin o = focusWindowOrigin(kind, width);
    const cv::Rect window =
        cv::Rect(o.x, o.y, kFocusWindowWidth, kFocusWindowHeight) & cv::Rect(0, 0, width, height);
    if (window.empty()) return read;

    // The rows of the window, stretched whole, then cut at its columns.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    const SampleBytes rows =
        SampleBytes(FocusBuffer).subspan(static_cast<std::size_t>(window.y) * rowBytes);
    cv::Mat grey;
    stretchToGrey(rows, width, window.height, App.StretchLut, grey);
    const cv::Mat cut = grey(cv::Rect(window.x, 0, window.width, window.height));
    // This header already has the size and type cvtColor produces, so the pixels are written
    // straight into the bitmap.
    cv::Mat target = bitmap(cv::Rect(0, 0, window.width, window.height));
    if (kind == FocusWindowKind::StripBayer)
        cv::cvtColor(cut, target, cv::COLOR_BayerBG2BGR);
    else
        cv::cvtColor(cut, target, cv::COLOR_GRAY2BGR);
    return read;
}

}  // namespace vesto
