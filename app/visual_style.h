#pragma once
// The program's look: a style sheet file in the working folder when it is
// there and usable, otherwise a built-in dark theme that keeps the screen
// dim for night use.
#include <QString>

namespace vesto {

enum class StyleSource {
    StyleFile,  // the file was read and parsed
    BuiltIn,    // the file was missing, empty or not a style sheet
};

struct StyleResult {
    StyleSource source = StyleSource::BuiltIn;
    QString message;  // why the file was not used
};

// Applies the style to the whole application. Needs a QApplication.
StyleResult applyVisualStyle(const QString& styleFile);

// The built-in dark theme (also applied when a style file is used, beneath it).
void applyDarkTheme();
QString darkStyleSheet();

}  // namespace vesto
