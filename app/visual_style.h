#pragma once
// The program's look: a style sheet file in the working folder when it is
// there and usable, otherwise a built-in dark theme that keeps the screen
// dim for night use.
#include <QString>
#include <QStringList>
#include <cstddef>

namespace vesto {

enum class StyleSource {
    StyleFile,  // the file was read and parsed
    BuiltIn,    // the file was refused: empty, not a style sheet, not a
                // regular file, too large, or naming a picture that is
    Missing,    // there is no such file: the built-in theme, nothing to say
};

// No style sheet comes near these; larger ones, or pictures larger than
// this, are refused rather than read.
inline constexpr std::size_t kMaxStyleBytes = 1 << 20;
inline constexpr std::size_t kMaxStylePictureBytes = 16 << 20;

struct StyleResult {
    StyleSource source = StyleSource::Missing;
    QString message;  // why the file was not used
};

// The files a style sheet's url() entries name, as the loader of its
// pictures will take them (CSS escapes undone, quotes removed).
QStringList styleSheetUrls(const QString& sheet);

// Applies the style to the whole application. Needs a QApplication.
StyleResult applyVisualStyle(const QString& styleFile);

// The built-in dark theme (also applied when a style file is used, beneath it).
void applyDarkTheme();
QString darkStyleSheet();

}  // namespace vesto
