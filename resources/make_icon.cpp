// Writes the program's icon into the folder given on the command line, from
// one table of shapes: "vesto.svg" (scalable) and "vesto.png" (48 x 48,
// with transparency). A star in the ring of a red focusing mark, on the
// night sky; red, because observers keep their eyes adapted to the dark.
#include <algorithm>
#include <array>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace {

constexpr int kSize = 48;        // the icon's own units: 48 x 48
// The working canvas is 768 x 768, and one icon pixel averages a 16 x 16 block of it.
constexpr int kOversample = 16;  // the PNG is drawn this much larger, then reduced

// A new kind needs a case in both svg() and coverage(). Without one, svg() would append the text
// left in its buffer by the shape before, and coverage() would return an empty mask.
enum class Kind { RoundedSquare, Disc, Ring, Line };

struct Colour {
    int red, green, blue;
};

// x, y, r: centre and radius (disc, ring); x, y, x2, y2: a line; for the
// rounded square x, y is the corner, x2 the side and r the corner's radius.
struct Shape {
    Kind kind;
    double x, y, x2, y2, r;
    double width;  // of a ring or line
    Colour colour;
    double opacity;
};

constexpr Colour kSky{0x17, 0x22, 0x3b};
constexpr Colour kMark{0xe0, 0x48, 0x3a};
constexpr Colour kStar{0xff, 0xf4, 0xd6};

// Order matters: later shapes lie over earlier ones in both outputs, so the sky comes first and
// the faint disc of radius 7 before the solid one of 4.2. The ring spans radii 11.75 to 14.25, so
// a line ending at radius 13.5 (y = 10.5) overlaps it and leaves no gap.
constexpr std::array kShapes{
    Shape{Kind::RoundedSquare, 2, 2, 44, 0, 9, 0, kSky, 1.0},
    Shape{Kind::Disc, 11, 12, 0, 0, 1.3, 0, kStar, 0.8},
    Shape{Kind::Disc, 37.5, 9.5, 0, 0, 1.0, 0, kStar, 0.7},
    Shape{Kind::Disc, 36, 37, 0, 0, 1.1, 0, kStar, 0.75},
    Shape{Kind::Ring, 24, 24, 0, 0, 13, 2.5, kMark, 1.0},
    Shape{Kind::Line, 24, 5, 24, 10.5, 0, 2.5, kMark, 1.0},
    Shape{Kind::Line, 24, 37.5, 24, 43, 0, 2.5, kMark, 1.0},
    Shape{Kind::Line, 5, 24, 10.5, 24, 0, 2.5, kMark, 1.0},
    Shape{Kind::Line, 37.5, 24, 43, 24, 0, 2.5, kMark, 1.0},
    Shape{Kind::Disc, 24, 24, 0, 0, 7, 0, kStar, 0.3},
    Shape{Kind::Disc, 24, 24, 0, 0, 4.2, 0, kStar, 1.0},
};

std::string hex(Colour c) {
    // Room for seven characters and the closing null, enough while the channels stay within 0 to
    // 255; kMark gives #e0483a.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string svg() {
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
        "viewBox=\"0 0 48 48\">\n";
    // snprintf cuts off an element longer than this. %g writes 2.5 with a point because the
    // program stays in the C locale; SVG takes no decimal comma.
    char line[256];
    for (const Shape& s : kShapes) {
        const std::string colour = hex(s.colour);
        switch (s.kind) {
            case Kind::RoundedSquare:
                std::snprintf(line, sizeof line,
                              "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" "
                              "fill=\"%s\" fill-opacity=\"%g\"/>\n",
                              s.x, s.y, s.x2, s.x2, s.r, colour.c_str(), s.opacity);
                break;
            case Kind::Disc:
                std::snprintf(line, sizeof line,
                              "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\" "
                              "fill-opacity=\"%g\"/>\n",
                              s.x, s.y, s.r, colour.c_str(), s.opacity);
                break;
            case Kind::Ring:
                std::snprintf(line, sizeof line,
                              "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\" "
                              "stroke-width=\"%g\" stroke-opacity=\"%g\"/>\n",
                              s.x, s.y, s.r, colour.c_str(), s.width, s.opacity);
                break;
            case Kind::Line:
                // Round caps match cv::line, which rounds the ends of thick lines.
                std::snprintf(line, sizeof line,
                              "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" "
                              "stroke-width=\"%g\" stroke-linecap=\"round\" "
                              "stroke-opacity=\"%g\"/>\n",
                              s.x, s.y, s.x2, s.y2, colour.c_str(), s.width, s.opacity);
                break;
        }
        text += line;
    }
    return text + "</svg>\n";
}

// The shape's coverage at the oversampled size, 0 to 255.
cv::Mat coverage(const Shape& s) {
    constexpr int big = kSize * kOversample;
    cv::Mat mask = cv::Mat::zeros(big, big, CV_8UC1);
    // Adding 0.5 before the cast rounds to the nearest big pixel, as long as the value is not
    // negative: 1.3 becomes 20.8 and then 21.
    const auto at = [](double v) { return static_cast<int>(v * kOversample + 0.5); };
    const cv::Scalar on(255);
    switch (s.kind) {
        case Kind::RoundedSquare: {
            const int x0 = at(s.x), y0 = at(s.y), side = at(s.x2), r = at(s.r);
            // Two crossing bars leave out an r by r square at each corner, and the four discs
            // round those off. For the sky, side is 704 and r 144, so the bars are 416 wide.
            cv::rectangle(mask, cv::Rect(x0 + r, y0, side - 2 * r, side), on, cv::FILLED);
            cv::rectangle(mask, cv::Rect(x0, y0 + r, side, side - 2 * r), on, cv::FILLED);
            for (const cv::Point corner :
                 {cv::Point(x0 + r, y0 + r), cv::Point(x0 + side - r, y0 + r),
                  cv::Point(x0 + r, y0 + side - r), cv::Point(x0 + side - r, y0 + side - r)})
                cv::circle(mask, corner, r, on, cv::FILLED, cv::LINE_AA);
            break;
        }
        case Kind::Disc:
            cv::circle(mask, {at(s.x), at(s.y)}, at(s.r), on, cv::FILLED, cv::LINE_AA);
            break;
        case Kind::Ring:
            cv::circle(mask, {at(s.x), at(s.y)}, at(s.r), on, at(s.width), cv::LINE_AA);
            break;
        case Kind::Line:
            cv::line(mask, {at(s.x), at(s.y)}, {at(s.x2), at(s.y2)}, on, at(s.width), cv::LINE_AA);
            break;
    }
    return mask;
}

// The shapes laid over each other ("over", premultiplied), then reduced.
cv::Mat png() {
    constexpr int big = kSize * kOversample;
    cv::Mat canvas = cv::Mat::zeros(big, big, CV_32FC4);  // premultiplied B, G, R, alpha
    for (const Shape& s : kShapes) {
        const cv::Mat mask = coverage(s);
        const cv::Vec4f colour(static_cast<float>(s.colour.blue / 255.0),
                               static_cast<float>(s.colour.green / 255.0),
                               static_cast<float>(s.colour.red / 255.0), 1.0f);
        for (int y = 0; y < big; ++y) {
            auto* out = canvas.ptr<cv::Vec4f>(y);
            const auto* cover = mask.ptr<std::uint8_t>(y);
            for (int x = 0; x < big; ++x) {
                const float a = static_cast<float>(cover[x] / 255.0 * s.opacity);
                // Where a is 0 the pixel stays as it was. The faint disc (a = 0.3) over opaque sky
                // gives alpha 0.3 + 1 * 0.7 = 1, so the icon stays opaque there.
                out[x] = colour * a + out[x] * (1.0f - a);
            }
        }
    }
    cv::Mat small;
    // Averaging needs premultiplied colour: a block half covered by sky comes out with half the
    // colour and alpha 0.5, and the division below restores the full sky colour instead of a
    // darkened edge.
    cv::resize(canvas, small, {kSize, kSize}, 0, 0, cv::INTER_AREA);
    cv::Mat icon(kSize, kSize, CV_8UC4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const cv::Vec4f p = small.at<cv::Vec4f>(y, x);
            const float a = p[3];
            cv::Vec4b& q = icon.at<cv::Vec4b>(y, x);
            // PNG stores colour that is not premultiplied. A pixel without alpha has no colour to
            // recover, so it becomes 0 and the division by zero is avoided.
            for (int c = 0; c < 3; ++c)
                q[c] = cv::saturate_cast<std::uint8_t>(a > 0 ? p[c] / a * 255.0f : 0.0f);
            q[3] = cv::saturate_cast<std::uint8_t>(a * 255.0f);
        }
    return icon;
}

}  // namespace

// Returns 2 for wrong usage, 1 when a file cannot be written and 0 on success. The folder must
// exist already, since fopen does not create it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesto_make_icon FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::FILE* f = std::fopen((folder + "/vesto.svg").c_str(), "wb");
    const std::string text = svg();
    const bool written = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands before the test of written so that the file is closed even after a short
    // write. Its result counts because buffered bytes may fail to reach the disk only then.
    if (f == nullptr || std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "vesto_make_icon: cannot write %s/vesto.svg\n", folder.c_str());
        return 1;
    }
    if (!cv::imwrite(folder + "/vesto.png", png())) {
        std::fprintf(stderr, "vesto_make_icon: cannot write %s/vesto.png\n", folder.c_str());
        return 1;
    }
    return 0;
}
