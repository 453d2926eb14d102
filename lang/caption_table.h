#pragma once
// The interface languages as data: one row per text target, one column per
// language. A new language is a new column in every table here (and its key
// in kLanguageKeys); the code that writes the texts into the windows only
// walks the rows.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vesto {

// The keys that select a column, in column order.
inline constexpr std::array<std::string_view, 4> kLanguageKeys = {"English", "Chinese", "Germany",
                                                                  "Japanese"};
inline constexpr std::size_t kLanguageCount = kLanguageKeys.size();
using LanguageTexts = std::array<std::string_view, kLanguageCount>;

// The column of a key; none for a key that is not a language of the table.
std::optional<std::size_t> languageColumn(std::string_view key);
// The column whose prefixes and words stand when no language is chosen.
inline constexpr std::size_t kEnglishColumn = 0;

// What a row writes.
enum class TextKind : unsigned char {
    Caption,        // a menu's title, an item's, a control's or a panel's caption
    Hint,           // the tool tip of a control
    WindowCaption,  // the title of the window named by `window` (target is empty)
    HeaderCell,     // the text of cell (0, column) of the grid named by target
};

struct CaptionRow {
    std::string_view window;  // objectName of the window that holds the target
    std::string_view target;  // objectName of the target inside it
    TextKind kind;
    int column;  // the grid column of a HeaderCell row, else 0
    LanguageTexts text;
};

inline constexpr std::size_t kCaptionRowCount = 95;
std::span<const CaptionRow, kCaptionRowCount> captionRows();

// The level step button of the histogram: its first text while the step is
// the coarse one (256), the second otherwise.
inline constexpr std::string_view kStepButtonWindow = "Form1";
inline constexpr std::string_view kStepButtonTarget = "ButtonStep";
inline constexpr int kCoarseStretchStep = 256;
std::string_view stepButtonText(std::size_t column, int stretchStep);

// The About box's two link labels: the web site and the forum.
struct LinkRow {
    std::string_view target;
    LanguageTexts text;
};
inline constexpr std::string_view kLinkWindow = "FormAbout";
std::span<const LinkRow, 2> linkRows();

// Which font of a target a face applies to.
enum class FontPart : unsigned char {
    Caption,  // the title bar of a collapsible panel
    Control,  // the control's own font
    Window,   // the window's font, which its controls inherit (target is empty)
};

struct FontRow {
    std::string_view window;
    std::string_view target;
    FontPart part;
    LanguageTexts face;  // empty: that language leaves the font alone
};
std::span<const FontRow> fontRows();

// The font families that stand for a face on this system, best first; the
// later ones supply the glyphs the first lacks (Chinese and Japanese). Empty
// for a face of no row.
std::span<const std::string_view> fontFamilies(std::string_view face);

// The prefixes the gain, offset and exposure labels write before their
// position: those of the bars' change handlers and those the mode panels
// write when they open (the Japanese panels keep the English gain and offset
// prefixes).
enum class ControlKind { Gain, Offset, Exposure };
std::string_view barPrefixText(ControlKind kind, std::size_t column);
std::string_view panelPrefixText(ControlKind kind, std::size_t column);

}  // namespace vesto
