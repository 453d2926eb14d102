/*
 * Puts the built-in dark theme in place, then tries to lay a style sheet file over it. The file
 * must pass a chain of checks: readable within the size limit, not empty, clean UTF-8 text,
 * acceptable pictures, and last a trial parse by Qt. The first check that fails returns its reason
 * and leaves the dark theme standing. The trial reports through file-level variables, because a Qt
 * message handler is a plain function without state of its own, so two trials must not overlap.
 */
#include "app/visual_style.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStringDecoder>
#include <QStyleFactory>
#include <QWidget>

#include "platform/regular_file.h"

namespace vesto {
namespace {

// Qt parses a style sheet lazily and only warns when it cannot; the warning
// is caught while a probe widget is polished.
bool styleSheetParseFailed = false;
// The handler that was in place before the trial; null outside a trial, hence the test before it
// is called.
QtMessageHandler previousHandler = nullptr;

// Swallows the parse warning, since the caller reports the failure in its own message, and passes
// other messages on.
void catchParseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("Could not parse")) {
        styleSheetParseFailed = true;
        return;
    }
    if (previousHandler) previousHandler(type, context, text);
}

bool styleSheetParses(const QString& sheet) {
    // The flag still holds the result of the last trial, so it is cleared first.
    styleSheetParseFailed = false;
    previousHandler = qInstallMessageHandler(catchParseWarning);
    QWidget probe;
    probe.setStyleSheet(sheet);
    // Polishing makes Qt parse the sheet now; without it the flag could be read before the sheet
    // was looked at.
    probe.ensurePolished();
    // The probe is done, so the earlier handler goes back before anything else can log.
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    return !styleSheetParseFailed;
}

bool hasControlCharacters(const QString& text) {
    // Newline, carriage return and tab are the only characters below 0x20 that a style sheet may
    // hold.
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != '\n' && c != '\r' && c != '\t') return true;
    return false;
}

// Takes ASCII digits only; -1 is what ends the run of digits in appendEscape.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// A CSS escape at text[i]: a backslash with up to six hex digits (and one
// blank after them), or a backslash keeping the next character as it is.
void appendEscape(const QString& text, qsizetype& i, QString& out) {
    // On entry i stands on the backslash, on return just past the escape. It moves on even when
    // the backslash is the last character, where nothing is appended, so the caller's loop cannot
    // stall.
    ++i;
    char32_t code = 0;
    int digits = 0;
    // For "\41 b" the digits give 4 * 16 + 1 = 65, an "A"; the blank after them is dropped and "b"
    // is left for the caller.
    for (; i < text.size() && digits < 6 && hexValue(text[i]) >= 0; ++i, ++digits)
        code = code * 16 + static_cast<char32_t>(hexValue(text[i]));
    if (digits > 0) {
        if (i < text.size() && text[i].isSpace()) ++i;
        // Zero, values past the end of Unicode and lone surrogates are no characters, so U+FFFD
        // takes their place.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        out += QString::fromUcs4(&code, 1);
    } else if (i < text.size()) {
        out += text[i++];
    }
}

// The pictures a style sheet names must be regular files of a sane size:
// Qt opens them as it draws, and a FIFO there would hold the program.
QString pictureProblem(const QString& sheet) {
    for (const QString& name : styleSheetUrls(sheet)) {
        if (name.startsWith(':')) continue;  // built into the program
        // A missing picture does not count against the sheet; any other failed check does, and the
        // first one found supplies the message.
        const FileRead look =
            vesto::checkRegularFile(QFile::encodeName(name).toStdString(), kMaxStylePictureBytes);
        if (!look.read() && look.status != FileReadStatus::Missing)
            return "url(" + name + ") is refused, " + QString::fromStdString(look.message);
    }
    return {};
}

QPalette darkPalette() {
    const QColor window(45, 45, 48);
    const QColor base(28, 28, 30);
    const QColor text(200, 200, 200);
    const QColor dimText(110, 110, 110);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(38, 38, 40));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(58, 58, 62));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(230, 90, 90));
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(62, 62, 66));
    p.setColor(QPalette::Mid, QColor(50, 50, 54));
    p.setColor(QPalette::Dark, QColor(22, 22, 24));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    // A muted red keeps the eyes adapted to the dark.
    p.setColor(QPalette::Highlight, QColor(128, 36, 36));
    p.setColor(QPalette::HighlightedText, QColor(235, 220, 220));
    p.setColor(QPalette::Link, QColor(200, 110, 110));
    // setColor without a group writes every colour group, so the Disabled entries must come after
    // the general ones or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(48, 48, 50));
    return p;
}

}  // namespace

// A plain text search, so a url( inside a comment is listed too; for the picture check that errs
// on the strict side.
QStringList styleSheetUrls(const QString& sheet) {
    QStringList urls;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = sheet.indexOf(QLatin1String("url("), from, Qt::CaseInsensitive);
        if (at < 0) break;
        qsizetype i = at + 4;
        while (i < sheet.size() && sheet[i].isSpace()) ++i;
        // Stays null for an unquoted name, which ends at a blank or a closing parenthesis. A
        // quoted name ends at the same quote mark and may contain both.
        QChar quote;
        if (i < sheet.size() && (sheet[i] == '"' || sheet[i] == '\'')) quote = sheet[i++];
        QString raw, name;
        while (i < sheet.size()) {
            const QChar c = sheet[i];
            if (quote.isNull() ? (c == ')' || c.isSpace()) : c == quote) break;
            // Remembers where this character or escape began, so raw can copy its source spelling
            // however much appendEscape consumed.
            const qsizetype escape = i;
            if (c == '\\') {
                appendEscape(sheet, i, name);
            } else {
                name += c;
                ++i;
            }
            raw += sheet.mid(escape, i - escape);
        }
        // Both spellings, whichever the picture loader goes by.
        if (!name.isEmpty()) urls << name;
        // For a\62 .png the list gets ab.png first and then the spelling as written; a name
        // without escapes is listed once.
        if (raw != name && !raw.isEmpty()) urls << raw;
        // Lies at least four characters past the match, so each search starts further on and the
        // loop ends.
        from = i;
    }
    return urls;
}

// Selectors with # go by objectName: renaming such a widget silently loses its rule here.
QString darkStyleSheet() {
    return QStringLiteral(R"(
QToolTip { color: #c8c8c8; background: #3c3c40; border: 1px solid #555; }
QMenuBar { background: #242426; color: #c8c8c8; }
QMenuBar::item:selected { background: #5a2020; }
QMenu { background: #2d2d30; color: #c8c8c8; border: 1px solid #444; }
QMenu::item:selected { background: #5a2020; }
QMenu::item:disabled { color: #6e6e6e; }
QMenu::separator { height: 1px; background: #444; margin: 3px 6px; }
QStatusBar { background: #242426; color: #b4b4b4; }
QStatusBar QLabel { color: #b4b4b4; padding-left: 3px; }
QToolButton#PanelTitle { background: #3a3a40; color: #d0d0d0; border: 1px solid #4a4a50;
    font-weight: bold; text-align: left; padding-left: 4px; }
QToolButton#PanelTitle:hover { background: #44444a; }
QToolButton#PanelTitle:disabled { color: #777; background: #333336; }
QWidget#PanelBody { background: #2a2a2d; }
QPushButton { background: #3a3a3e; color: #c8c8c8; border: 1px solid #555;
    border-radius: 2px; padding: 2px 4px; }
QPushButton:hover { background: #46464b; }
QPushButton:pressed, QPushButton:checked { background: #5a2020; }
QPushButton:disabled { color: #6e6e6e; background: #303033; border-color: #404044; }
QComboBox { background: #1c1c1e; color: #c8c8c8; border: 1px solid #555; padding: 1px 4px; }
QComboBox QAbstractItemView { background: #1c1c1e; color: #c8c8c8;
    selection-background-color: #5a2020; }
QProgressBar { background: #1c1c1e; border: 1px solid #444; color: #c8c8c8;
    text-align: center; }
QProgressBar::chunk { background: #7a2a2a; }
QSlider::groove:horizontal { height: 4px; background: #1c1c1e; border: 1px solid #444; }
QSlider::handle:horizontal { width: 10px; margin: -6px 0; background: #8c8c90;
    border: 1px solid #333; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #6a2a2a; }
QSlider::handle:horizontal:disabled { background: #555; }
QScrollBar { background: #232325; }
QScrollBar::handle { background: #4e4e54; border: 1px solid #3a3a3e; min-width: 20px;
    min-height: 20px; }
QScrollBar::handle:disabled { background: #303033; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QScrollBar::add-line, QScrollBar::sub-line { background: #2e2e31; border: 1px solid #3a3a3e; }
QCheckBox, QRadioButton, QLabel { color: #c8c8c8; }
QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled { color: #6e6e6e; }
QFrame#Panel1 { background: #101011; border: 1px solid #3a3a3e; }
QFrame#PanelFocusAssistant { background: #202022; border: 1px solid #4a4a50; }
QLineEdit, QSpinBox, QDoubleSpinBox, QTableView, QTableWidget {
    background: #1c1c1e; color: #c8c8c8; border: 1px solid #555;
    gridline-color: #3c3c40; selection-background-color: #5a2020; }
QHeaderView::section { background: #333336; color: #c8c8c8; border: 1px solid #444; }
QGroupBox { color: #c8c8c8; border: 1px solid #4a4a50; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 6px; }
)");
}

void applyDarkTheme() {
    // The application takes ownership of the created style. The palette set next colours what the
    // sheet does not name.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(darkPalette());
    qApp->setStyleSheet(darkStyleSheet());
}

StyleResult applyVisualStyle(const QString& styleFile) {
    // Comes before the file is looked at, so every early return below leaves a complete look
    // behind.
    applyDarkTheme();
    const FileRead file =
        readRegularFile(QFile::encodeName(styleFile).toStdString(), kMaxStyleBytes);
    if (file.status == FileReadStatus::Missing)
        return {StyleSource::Missing, styleFile + ": not found"};
    if (!file.read()) return {StyleSource::BuiltIn, QString::fromStdString(file.message)};
    const QByteArray bytes = QByteArray::fromStdString(file.bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding has to happen before hasError() is asked, as the decoder gathers its errors while
    // it converts. Trimming makes a file of blanks count as empty.
    const QString sheet = QString(utf8(bytes)).trimmed();
    if (sheet.isEmpty()) return {StyleSource::BuiltIn, styleFile + ": empty"};
    // A style sheet is text; a binary style file of some other toolkit is not.
    if (utf8.hasError() || bytes.contains('\0') || hasControlCharacters(sheet))
        return {StyleSource::BuiltIn, styleFile + ": not a text style sheet"};
    // Checked before Qt sees the sheet: even the parse test draws its pictures.
    if (const QString problem = pictureProblem(sheet); !problem.isEmpty())
        return {StyleSource::BuiltIn, styleFile + ": " + problem};
    if (!styleSheetParses(sheet))
        return {StyleSource::BuiltIn, styleFile + ": not a usable style sheet"};
    // Replaces the built-in sheet as a whole; only Fusion and the dark palette stay beneath the
    // file's rules.
    qApp->setStyleSheet(sheet);
    return {StyleSource::StyleFile, {}};
}

}  // namespace vesto
