/*
 * Holds the texts and font faces of the windows in four languages as constant tables, and hands
 * them out by language column. languageColumn turns a language key into that column, and the
 * caption, link, font and prefix tables all keep the same column order, so one number picks the
 * matching cell in each. Captions, links and fonts go out as whole tables for the caller to walk;
 * the step button and the prefixes are looked up one text at a time. Nothing changes at run time,
 * so the calls need no order and the returned views stay valid as long as the program runs.
 */
#include "lang/caption_table.h"

namespace vesto {
namespace {

using K = TextKind;

// Columns: English, Chinese, German, Japanese. Where a language keeps the
// English word its column repeats it.
constexpr std::array<CaptionRow, kCaptionRowCount> kRows = {{
    // --- Main menu of Form1 ---------------------------------------------------
    {"Form1", "File1", K::Caption, 0, {"File", "文件", "Datei", "ファイル"}},
    {"Form1", "Open1", K::Caption, 0, {"Open", "打开", "Öffnen", "開く"}},
    {"Form1", "Save1", K::Caption, 0, {"Save FIT", "保存FIT", "FIT speichern", "FIT保存"}},
    {"Form1", "SaveBMP1", K::Caption, 0, {"Save BMP", "保存BMP", "Save BMP", "BMP保存"}},
    {"Form1", "SaveJPG1", K::Caption, 0, {"Save JPG", "保存JPG", "Save JPG", "JPG保存"}},
    {"Form1",
     "MenuFITHeaderEditor",
     K::Caption,
     0,
     {"FIT Header Editor", "FIT头编辑", "FIT Header Editor", "FITヘッダー編集"}},
    {"Form1",
     "MenuSaveImageAreaOnly",
     K::Caption,
     0,
     {"Ignore Overscan Area", "忽略过扫描区", "Ignore Overscan Area",
      "オーバースキャン領域を除外"}},
    {"Form1", "Exit1", K::Caption, 0, {"Exit", "退出", "Beenden", "終了"}},
    {"Form1", "Camera1", K::Caption, 0, {"Camera", "相机", "Kamera", "カメラ"}},
    {"Form1",
     "ScanCamera1",
     K::Caption,
     0,
     {"ScanCamera", "扫描相机", "Kamera suchen", "カメラ検索"}},
    {"Form1", "Planer1", K::Caption, 0, {"Planner", "拍摄计划", "Planer", "撮影プラン"}},
    {"Form1",
     "ShowPlanertable1",
     K::Caption,
     0,
     {"Show Planer Table", "显示拍摄计划表", "Zeige Plan-Tabelle", "撮影スケジュール"}},
    {"Form1",
     "ImageProcess1",
     K::Caption,
     0,
     {"Image Process", "图像处理", "Image Process", "画像処理"}},
    {"Form1",
     "MenuColorCamera",
     K::Caption,
     0,
     {"Color Camera", "彩色相机", "Farbkamera", "カラーカメラ"}},
    {"Form1",
     "BatchProcess1",
     K::Caption,
     0,
     {"Batch Process", "批处理", "Stapelverarbeitung", "一括処理"}},
    {"Form1",
     "NoiseAnalyze1",
     K::Caption,
     0,
     {"Noise Analyze", "噪声分析", "Rauschanalyse", "ノイズ解析"}},
    {"Form1",
     "CameraSetup",
     K::Caption,
     0,
     {"Camera Setup", "相机设置", "Kamera Einstellungen", "カメラ設定"}},
    {"Form1",
     "Favorite1",
     K::Caption,
     0,
     {"Favorite", "个人偏好", "Einstellungen", "ユーザー設定"}},
    {"Form1",
     "TempControl1",
     K::Caption,
     0,
     {"Temp Control", "温度控制", "Temp Kontrolle", "温度制御"}},
    {"Form1",
     "ColorWheel1",
     K::Caption,
     0,
     {"Color Wheel", "滤镜轮", "Filterrad", "フィルターホイール"}},
    {"Form1", "Language1", K::Caption, 0, {"Language", "语言", "Sprache", "言語"}},
    {"Form1", "Zoom1", K::Caption, 0, {"Zoom", "缩放", "Zoom", "ズーム"}},
    {"Form1", "Help1", K::Caption, 0, {"Help", "帮助", "Hilfe", "HELP"}},
    {"Form1", "About1", K::Caption, 0, {"About", "关于", "Über", "NVXについて"}},
    // --- Preview panel ------------------------------------------------------------
    {"Form1", "UIPreview", K::Caption, 0, {"Preview", "预览", "Vorschau", "プレビュー"}},
    {"Form1", "LabelPreviewExp", K::Caption, 0, {"Exposure", "曝光时间", "Belichtung", "露光時間"}},
    {"Form1", "LabelPreviewGain", K::Caption, 0, {"Gain", "增益", "Gain", "Gain"}},
    {"Form1", "LabelPreviewOffset", K::Caption, 0, {"Offset", "偏置", "Offset", "Offset"}},
    {"Form1", "ButtonCross", K::Caption, 0, {"Cross", "十字", "Kreuz", "十字"}},
    {"Form1", "ButtonGrid", K::Caption, 0, {"Grid", "网格", "Gitter", "グリッド"}},
    {"Form1", "ButtonCircle", K::Caption, 0, {"Circle", "圆环", "Kreis", "円"}},
    {"Form1", "ButtonSnap", K::Caption, 0, {"Preview", "预览", "Preview", "プレビュー"}},
    {"Form1", "ButtonLivePreview", K::Caption, 0, {"Live", "实时", "Live", "ライブ"}},
    // --- Focus panel and focus assistant -------------------------------------------
    {"Form1", "UIFocus", K::Caption, 0, {"Focus", "调焦", "Fokus", "フォーカス"}},
    {"Form1", "LabelFocusGain", K::Caption, 0, {"Gain", "增益", "Gain", "Gain"}},
    {"Form1", "LabelFocusOffset", K::Caption, 0, {"Offset", "偏置", "Offset", "Offset"}},
    {"Form1", "LabelFocusExp", K::Caption, 0, {"Exposure", "曝光时间", "Exposure", "露光時間"}},
    {"Form1", "ButtonFocus", K::Caption, 0, {"Focus", "调焦", "Focus", "フォーカス"}},
    {"Form1", "ButtonLiveFocus", K::Caption, 0, {"Live", "实时", "Live", "ライブ"}},
    {"Form1",
     "LabelFocusAssistant",
     K::Caption,
     0,
     {"Focus Assistant", "调焦助手", "Fokussierhilfe", "Focus Assistant"}},
    {"Form1", "ButtonLinear", K::Caption, 0, {"Linear", "线性", "Linear", "リニア"}},
    {"Form1", "ButtonFalse", K::Caption, 0, {"False", "伪彩", "False", "疑似カラー"}},
    {"Form1", "ButtonInvert", K::Caption, 0, {"Invert", "反相", "Invert", "反転"}},
    {"Form1", "ButtonThermal", K::Caption, 0, {"Thermal", "热图", "Thermal", "サーマル"}},
    {"Form1", "LabelFWHM", K::Caption, 0, {"FWHM", "半高宽", "FWHM", "FWHM"}},
    {"Form1",
     "LabelPeak",
     K::Caption,
     0,
     {"Peak Intensity", "峰值强度", "Spitzenintensität", "Peak Intensity"}},
    // --- Capture panel ---------------------------------------------------------------
    {"Form1", "UICapture", K::Caption, 0, {"Capture", "拍摄", "Aufnahme", "撮影"}},
    {"Form1", "LabelCaptureGain", K::Caption, 0, {"Gain", "增益", "Gain", "Gain"}},
    {"Form1", "LabelCaptureOffset", K::Caption, 0, {"Offset", "偏置", "Offset", "Offset"}},
    {"Form1", "LabelCaptureExp", K::Caption, 0, {"Exposure", "曝光时间", "Aufnahme", "露光時間"}},
    {"Form1",
     "CheckBoxSpeed",
     K::Caption,
     0,
     {"High Speed Readout", "CCD高速率读出", "Schnelles Auslesen", "高レートの読み出し"}},
    {"Form1", "ButtonCapture", K::Caption, 0, {"Capture", "拍摄", "Capture", "撮影"}},
    {"Form1", "ButtonStop", K::Caption, 0, {"STOP", "停止", "Stop", "停止"}},
    {"Form1",
     "LabelCaptureExp",
     K::Hint,
     0,
     {"Fast set it by right click", "点鼠标右键可快速设置", "Schnell = Klick mit rechter Maustaste",
      "マウスの右ボタンが急速に設置"}},
    {"Form1",
     "CaptureExpBar",
     K::Hint,
     0,
     {"Fast set it by right click ", "点鼠标右键可快速设置 ",
      "Schnell = Klick mit rechter Maustaste ", "マウスの右ボタンが急速に設置 "}},
    // --- Histogram and screen view -----------------------------------------------------
    {"Form1", "UIHistgram", K::Caption, 0, {"Histogram", "直方图", "Histogram", "ヒストグラム"}},
    {"Form1", "ButtonAutoStretch", K::Caption, 0, {"AUTO", "自动", "AUTO", "自動"}},
    {"Form1",
     "AutoStretchList",
     K::Caption,
     0,
     {"AutoStretch", "自动拉伸", "AutoStretch", "自動ストレッチ"}},
    {"Form1",
     "UIScreenView",
     K::Caption,
     0,
     {"Screen View", "屏幕显示", "Bildübersicht", "画面表示"}},
    // --- Temperature window ------------------------------------------------------------
    {"TempForm",
     "",
     K::WindowCaption,
     0,
     {"Temperature Control", "温度控制", "Temperatur Kontrolle", "温度設定"}},
    {"TempForm", "RadioButtonAUTO", K::Caption, 0, {"AUTO", "自动", "AUTO", "自動"}},
    {"TempForm", "RadioButtonManel", K::Caption, 0, {"Manual", "手动", "Manuell", "手動"}},
    {"TempForm",
     "RadioButtonTECOFF",
     K::Caption,
     0,
     {"TEC OFF", "关闭制冷器", "Kühlung aus", "冷却OFF"}},
    {"TempForm", "LabelPWM", K::Caption, 0, {"Power", "功率", "Leistung", "出力"}},
    {"TempForm", "LabelTEMP", K::Caption, 0, {"Set", "设置", "Set", "設定"}},
    // --- Planner -----------------------------------------------------------------------
    {"FormPlaner",
     "",
     K::WindowCaption,
     0,
     {"Capture Planer", "拍摄计划", "Aufnahme Planer", "撮影プラン"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 1, {"Use", "使用", "Use", "使用"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 2, {"BIN", "合并", "BIN", "BIN"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 3, {"ExpTime(s)", "曝光(秒)", "Bel.zei(s)", "露光(秒)"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 4, {"Repeat", "重复", "Wiederh.", "Repeat"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 5, {"CFW", "色轮", "Filterrad", "CFW"}},
    {"FormPlaner", "Grid1", K::HeaderCell, 6, {"Delay(s)", "延时(秒)", "Delay(s)", "遅延(秒)"}},
    {"FormPlaner",
     "ButtonAddRow",
     K::Caption,
     0,
     {"Add Row", "添加一行", "Zeile hinzufügen", "行を追加"}},
    {"FormPlaner",
     "ButtonSaveTable",
     K::Caption,
     0,
     {"Save Table", "保存计划表", "Tabelle sichern", "プランを保存"}},
    {"FormPlaner",
     "ButtonLoadTable",
     K::Caption,
     0,
     {"Open Table", "打开计划表", "Tabelle öffnen", "プランを開く"}},
    {"FormPlaner", "ButtonSTART", K::Caption, 0, {"Start", "开始", "Start", "開始"}},
    {"FormPlaner", "ButtonSTOP", K::Caption, 0, {"Force Stop", "强行中止", "Abbruch", "強制終了"}},
    {"FormPlaner",
     "CheckBoxDark",
     K::Caption,
     0,
     {"Dark Frame", "黑场", "Dunkelbild", "ダークフレーム"}},
    {"FormPlaner",
     "CheckBoxHighSpeed",
     K::Caption,
     0,
     {"High Readout Speed", "CCD高速率读出", "Schnelles Auslesen", "高レートの読み出し"}},
    {"FormPlaner",
     "CheckBoxLoop",
     K::Caption,
     0,
     {"ColorWheel Loop Capture", "色轮循环拍摄模式", "Filterrad Aufnahmesequenz",
      "フィルター循環撮影モード"}},
    // --- About box -----------------------------------------------------------------------
    {"FormAbout", "", K::WindowCaption, 0, {"About", "关于", "Über", "バージョン情報"}},
    // --- FIT header editor -------------------------------------------------------------
    {"Formfitheader",
     "",
     K::WindowCaption,
     0,
     {"FIT HEADER", "FIT头编辑", "FIT HEADER", "ヘッドエディタをFIT"}},
    {"Formfitheader",
     "advstrngridfit",
     K::HeaderCell,
     0,
     {"KeyWords", "关键字", "Schlüssel", "キーワード"}},
    {"Formfitheader", "advstrngridfit", K::HeaderCell, 1, {"Value", "数值", "Wert", "値"}},
    {"Formfitheader",
     "advstrngridfit",
     K::HeaderCell,
     2,
     {"DataType", "数据类型", "Datentyp", "データ型"}},
    {"Formfitheader",
     "advstrngridfit",
     K::HeaderCell,
     3,
     {"Description", "说明", "Beschreibung", "説明"}},
    // --- Advanced settings -------------------------------------------------------------
    {"Form7",
     "",
     K::WindowCaption,
     0,
     {"Advantage Setting", "偏好设置", "Advantage Setting", "環境設定"}},
    {"Form7",
     "CheckBoxTrig",
     K::Caption,
     0,
     {"Enable Trig-IN", "启用触发输入", "Enable Trig-IN", "Enable Trig-IN"}},
    {"Form7",
     "CheckBoxTEC",
     K::Caption,
     0,
     {"TEC Over Voltage Protect", "制冷器过压保护", "TEC Over Voltage Protect",
      "冷却装置過電圧保護"}},
    {"Form7",
     "CheckBoxSLOW",
     K::Caption,
     0,
     {"Use Slowest Download", "使用最慢速读出", "Use Slowest Download", "最低速で読み出し"}},
    {"Form7",
     "CheckBoxCLAMP",
     K::Caption,
     0,
     {"Signal Clamp", "信号钳位", "Signal Clamp", "信号クランプ"}},
    {"Form7", "GroupBoxFineTone", K::Caption, 0, {"FineTone", "微调", "FineTone", "トリミング"}},
    {"Form7",
     "Button1",
     K::Caption,
     0,
     {"Save FineTone Value", "保存微调值", "Save FineTone Value", "トリミング値を保存"}},
    {"Form7",
     "GroupBoxMotorHeating",
     K::Caption,
     0,
     {"Shutter Motor Heating", "快门电机加热", "Shutter Motor Heating", "Shutter Motor Heating"}},
    {"Form7", "RadioButtonMotorHeating0", K::Caption, 0, {"Disable", "关闭", "Disable", "無効"}},
}};

// Row 0 is for the coarse stretch step and row 1 for the fine one; stepButtonText() relies on this
// order. German and Japanese keep the English words.
constexpr std::array<LanguageTexts, 2> kStepButton = {{
    {"Coarse", "粗调", "Coarse", "Coarse"},
    {"Fine", "微调", "Fine", "Fine"},
}};

// Each row pairs a label's name with its text in the four languages. The array has a fixed size of
// 2, which linkRows() repeats in its return type, so a third link means changing both here and the
// declaration in the header.
constexpr std::array<LinkRow, 2> kLinks = {{
    {"Label4", {"VESTO web site", "VESTO 官方网站", "VESTO Webseite", "VESTO ウェブサイト"}},
    {"Label5", {"VESTO user forum", "VESTO 用户论坛", "VESTO Forum", "VESTO ユーザーフォーラム"}},
}};

// The two face names are used twice: as cells of the font table and as the keys fontFamilies()
// compares with. Using the constants in both places keeps them equal; a face spelled out by hand
// in a row could miss its families.
constexpr std::string_view T = "Tahoma";
constexpr std::string_view M = "MS UI Gothic";
// Fills the cells of the font table where a row names no face for that language, such as English
// for the caption of UIScreenView.
constexpr std::string_view kKeep = "";
// The usual choice: the Latin face for English, Chinese and German, and the Japanese face for
// Japanese.
constexpr LanguageTexts kAll = {T, T, T, M};

// Rows that differ from kAll do so on purpose of the table, cell by cell, so check all four
// columns before merging any. The captions of LabelCaptureExp and CheckBoxSpeed name no face for
// German, the four buttons from ButtonLinear to ButtonThermal name one for Japanese only, and
// SpinLoop gets the Latin face in the Japanese column. A row with FontPart::Window is for the
// window itself and so has no control name. The array takes its length from its rows, so adding
// one needs no count changed.
constexpr FontRow kFonts[] = {
    {"Form1", "UIPreview", FontPart::Caption, kAll},
    {"Form1", "UIFocus", FontPart::Caption, kAll},
    {"Form1", "UICapture", FontPart::Caption, kAll},
    {"Form1", "UIHistgram", FontPart::Caption, kAll},
    {"Form1", "UIScreenView", FontPart::Caption, {kKeep, T, T, M}},
    {"Form1", "LabelPreviewExp", FontPart::Control, kAll},
    {"Form1", "ButtonCross", FontPart::Control, kAll},
    {"Form1", "ButtonGrid", FontPart::Control, kAll},
    {"Form1", "ButtonCircle", FontPart::Control, kAll},
    {"Form1", "ButtonSnap", FontPart::Control, kAll},
    {"Form1", "ButtonLivePreview", FontPart::Control, kAll},
    {"Form1", "LabelFocusExp", FontPart::Control, kAll},
    {"Form1", "ButtonFocus", FontPart::Control, kAll},
    {"Form1", "ButtonLiveFocus", FontPart::Control, kAll},
    {"Form1", "ButtonCapture", FontPart::Control, kAll},
    {"Form1", "ButtonStop", FontPart::Control, kAll},
    {"Form1", "ButtonAutoStretch", FontPart::Control, kAll},
    {"Form1", "AutoStretchList", FontPart::Control, kAll},
    {"Form1", "LabelCaptureExp", FontPart::Control, {T, T, kKeep, M}},
    {"Form1", "CheckBoxSpeed", FontPart::Control, {T, T, kKeep, M}},
    {"Form1", "ButtonLinear", FontPart::Control, {kKeep, kKeep, kKeep, M}},
    {"Form1", "ButtonFalse", FontPart::Control, {kKeep, kKeep, kKeep, M}},
    {"Form1", "ButtonInvert", FontPart::Control, {kKeep, kKeep, kKeep, M}},
    {"Form1", "ButtonThermal", FontPart::Control, {kKeep, kKeep, kKeep, M}},
    {"TempForm", "", FontPart::Window, kAll},
    {"FormPlaner", "", FontPart::Window, kAll},
    {"FormPlaner", "SpinLoop", FontPart::Control, {kKeep, kKeep, kKeep, T}},
    {"FormAbout", "", FontPart::Window, kAll},
    {"Formfitheader", "", FontPart::Window, kAll},
    {"Form7", "", FontPart::Window, kAll},
};

// The faces the tables name, and the Debian fonts that stand for them:
// DejaVu Sans (fonts-dejavu-core) for the Latin face, WenQuanYi Micro Hei
// (fonts-wqy-microhei) for the Japanese one; each falls back on the other,
// so Chinese and Japanese texts in a Latin face still find their glyphs.
constexpr std::array<std::string_view, 2> kLatinFamilies = {"DejaVu Sans", "WenQuanYi Micro Hei"};
// The same two families in the opposite order. The order matters because many Chinese and Japanese
// characters share a code point, and the first family that has the glyph decides how it looks.
constexpr std::array<std::string_view, 2> kCjkFamilies = {"WenQuanYi Micro Hei", "DejaVu Sans"};

// Rows: gain, offset, exposure.
constexpr std::array<LanguageTexts, 3> kBarPrefixes = {{
    {"Gain:", "增益:", "Gain:", "ゲイン:"},
    {"Offset:", "偏置:", "Offset:", "バイアス:"},
    {"Exposure:", "曝光时间:", "Exposure:", "露光時間:"},
}};
// Differs from the bar prefixes only in the Japanese column: gain and offset stay in English here,
// while the bars translate them. The row order must be the same in both tables, since both are
// indexed by the same ControlKind.
constexpr std::array<LanguageTexts, 3> kPanelPrefixes = {{
    {"Gain:", "增益:", "Gain:", "Gain:"},
    {"Offset:", "偏置:", "Offset:", "Offset:"},
    {"Exposure:", "曝光时间:", "Exposure:", "露光時間:"},
}};

// Keeps a lookup inside its row whatever column is passed. With four languages, columns 0 to 3
// pass unchanged and 4 or more become English. A negative number converted to std::size_t turns
// into a huge one, so it ends up as English too. Only the column is guarded; the row index is up
// to each caller.
std::size_t clampColumn(std::size_t column) {
    return column < kLanguageCount ? column : kEnglishColumn;
}

}  // namespace

// The position of the key in kLanguageKeys is the column, so those keys must stand in the order of
// the table columns: English, Chinese, German, Japanese. Moving a key alone would show one
// language under another's name. The comparison is exact, including upper and lower case.
std::optional<std::size_t> languageColumn(std::string_view key) {
    for (std::size_t i = 0; i < kLanguageCount; ++i)
        if (kLanguageKeys[i] == key) return i;
    // An unknown key gives no column instead of English, so the caller can tell it from a real
    // choice. This differs from clampColumn(), which turns a bad number into English without a
    // sign.
    return std::nullopt;
}

// Window and control name together do not identify a row. LabelCaptureExp has one row for its
// caption and one for its hint, and Grid1 has six header cells, numbered 1 to 6, so the kind and
// the number count as well. The row count is part of the return type: a row too many in kRows does
// not compile, but a row too few does, and leaves an empty row at the end. Change kCaptionRowCount
// together with the rows.
std::span<const CaptionRow, kCaptionRowCount> captionRows() {
    return kRows;
}

std::string_view stepButtonText(std::size_t column, int stretchStep) {
    // Any step other than the coarse one counts as fine. In column 1 the coarse step gives "粗调"
    // and every other value "微调".
    return kStepButton[stretchStep == kCoarseStretchStep ? 0 : 1][clampColumn(column)];
}

std::span<const LinkRow, 2> linkRows() {
    return kLinks;
}

// Unlike captionRows() and linkRows(), the span carries its length at run time, so callers have to
// ask it for its size and must not assume a count.
std::span<const FontRow> fontRows() {
    return kFonts;
}

// Takes a face name as it stands in a cell of the font table and gives the families to try, in
// order of preference. Names are compared by their content, so a view of equal text from elsewhere
// matches as well.
std::span<const std::string_view> fontFamilies(std::string_view face) {
    if (face == T) return kLatinFamilies;
    if (face == M) return kCjkFamilies;
    // A face that is neither of the two gives an empty span, so callers must check for that before
    // they take the first family.
    return {};
}

// The number behind kind is the row, so ControlKind has to count gain as 0, offset as 1 and
// exposure as 2. It is not range checked: another value would read past the three rows. For the
// offset in column 3 the lookup takes row 1 and gives "バイアス:".
std::string_view barPrefixText(ControlKind kind, std::size_t column) {
    return kBarPrefixes[static_cast<std::size_t>(kind)][clampColumn(column)];
}

// Works like barPrefixText() under the same rule for kind, but reads the panel table: the offset
// in column 3 gives "Offset:" here. The two functions are not interchangeable for Japanese,
// although the other three languages would hide a mix-up.
std::string_view panelPrefixText(ControlKind kind, std::size_t column) {
    return kPanelPrefixes[static_cast<std::size_t>(kind)][clampColumn(column)];
}

}  // namespace vesto
