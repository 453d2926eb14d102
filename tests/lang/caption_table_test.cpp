// The caption tables: every row in every language, the rows whose texts are
// fixed word for word, the step button, the link words, the font faces and
// the label prefixes.
#include "lang/caption_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace vesto {
namespace {

// Walks the table from the start and returns the first row whose window, target, kind and column
// all match. The four values together are the row's key, which the uniqueness test below proves to
// be distinct, so the first match is also the only one. The result points at the row in place and
// not at a copy, so it relies on the table outliving the call. A key that is not in the table
// gives nullptr, which is why the tests assert the pointer before they read through it. The
// default column 0 suits captions and hints; a header cell passes its own number.
const CaptionRow* findRow(std::string_view window, std::string_view target, TextKind kind,
                          int column = 0) {
    for (const CaptionRow& row : captionRows())
        if (row.window == window && row.target == target && row.kind == kind &&
            row.column == column)
            return &row;
    return nullptr;
}

// The numbers are indices into each row's text array, and the expected texts in this suite are
// written in the same order. Reordering the languages would therefore break more than this test.
TEST(LanguageKeys, SelectTheirColumnAndNothingElseDoes) {
    EXPECT_EQ(languageColumn("English"), 0u);
    EXPECT_EQ(languageColumn("Chinese"), 1u);
    EXPECT_EQ(languageColumn("Germany"), 2u);
    EXPECT_EQ(languageColumn("Japanese"), 3u);
    // Keys match exactly, in case and in spelling: "Germany" selects column 2, while "German" has
    // no column at all and does not fall back to English.
    for (std::string_view other : {"", "english", "German", "France", "Spain", "Russia", "日本語"})
        EXPECT_FALSE(languageColumn(other).has_value()) << other;
}

TEST(CaptionRows, EveryRowHasATextInEveryLanguageAndOneTarget) {
    // Holds the same four values that findRow searches by, so a repeated entry here would be a row
    // that findRow could never return.
    std::set<std::tuple<std::string_view, std::string_view, TextKind, int>> seen;
    for (const CaptionRow& row : captionRows()) {
        // The name only labels a failure; rows that differ just in kind or column share it.
        const std::string name = std::string(row.window) + "/" + std::string(row.target);
        for (std::size_t c = 0; c < kLanguageCount; ++c)
            EXPECT_FALSE(row.text[c].empty()) << name << " in " << kLanguageKeys[c];
        // Compares two booleans, so it checks both directions: a row without a target must be a
        // window caption, and a window caption must not name a target. A Caption row without a
        // target would give true against false and fail.
        EXPECT_EQ(row.target.empty(), row.kind == TextKind::WindowCaption) << name;
        // insert reports in its second member whether the key was new. A repeated key gives false
        // and leaves the set as it was.
        EXPECT_TRUE(seen.insert({row.window, row.target, row.kind, row.column}).second)
            << name << " twice";
    }
    // Counts distinct keys, not rows, so a duplicate also lowers this number. Adding or removing a
    // row in the table means changing the count here too.
    EXPECT_EQ(seen.size(), 95u);
}

// The rows whose four texts are fixed word for word.
struct FixedRow {
    // These two and the kind and column below are the arguments for findRow; only the text is
    // compared.
    std::string_view window, target;
    TextKind kind;
    int column;
    // The order is English, Chinese, German, Japanese, as languageColumn numbers them.
    LanguageTexts text;
};
using K = TextKind;
// A target may occur more than once as long as another part of its key differs: LabelCaptureExp
// has a Caption and a Hint, and Grid1 has header cells in columns 1 to 6. Equal English words need
// not share a translation either. UICapture and ButtonCapture both read "Capture", but in German
// the first is "Aufnahme" and the second stays "Capture", so neither text can be derived from the
// other.
const FixedRow kFixedRows[] = {
    {"Form1", "File1", K::Caption, 0, {"File", "文件", "Datei", "ファイル"}},
    {"Form1", "Camera1", K::Caption, 0, {"Camera", "相机", "Kamera", "カメラ"}},
    {"Form1", "Planer1", K::Caption, 0, {"Planner", "拍摄计划", "Planer", "撮影プラン"}},
    {"Form1",
     "ShowPlanertable1",
     K::Caption,
     0,
     {"Show Planer Table", "显示拍摄计划表", "Zeige Plan-Tabelle", "撮影スケジュール"}},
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
    {"Form1", "Help1", K::Caption, 0, {"Help", "帮助", "Hilfe", "HELP"}},
    {"Form1", "About1", K::Caption, 0, {"About", "关于", "Über", "NVXについて"}},
    {"Form1", "UIPreview", K::Caption, 0, {"Preview", "预览", "Vorschau", "プレビュー"}},
    {"Form1", "UIFocus", K::Caption, 0, {"Focus", "调焦", "Fokus", "フォーカス"}},
    {"Form1", "UICapture", K::Caption, 0, {"Capture", "拍摄", "Aufnahme", "撮影"}},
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
    {"Form1", "UIHistgram", K::Caption, 0, {"Histogram", "直方图", "Histogram", "ヒストグラム"}},
    {"Form1",
     "UIScreenView",
     K::Caption,
     0,
     {"Screen View", "屏幕显示", "Bildübersicht", "画面表示"}},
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
    {"FormPlaner", "ButtonSTOP", K::Caption, 0, {"Force Stop", "强行中止", "Abbruch", "強制終了"}},
    {"FormPlaner",
     "CheckBoxDark",
     K::Caption,
     0,
     {"Dark Frame", "黑场", "Dunkelbild", "ダークフレーム"}},
    {"FormPlaner",
     "CheckBoxLoop",
     K::Caption,
     0,
     {"ColorWheel Loop Capture", "色轮循环拍摄模式", "Filterrad Aufnahmesequenz",
      "フィルター循環撮影モード"}},
    {"Form7",
     "",
     K::WindowCaption,
     0,
     {"Advantage Setting", "偏好设置", "Advantage Setting", "環境設定"}},
    {"Form7",
     "CheckBoxTEC",
     K::Caption,
     0,
     {"TEC Over Voltage Protect", "制冷器过压保护", "TEC Over Voltage Protect",
      "冷却装置過電圧保護"}},
    {"Form7", "GroupBoxFineTone", K::Caption, 0, {"FineTone", "微调", "FineTone", "トリミング"}},
    {"Formfitheader",
     "",
     K::WindowCaption,
     0,
     {"FIT HEADER", "FIT头编辑", "FIT HEADER", "ヘッドエディタをFIT"}},
};

TEST(CaptionRows, FixedRowsStandWordForWordInEveryLanguage) {
    for (const FixedRow& fixed : kFixedRows) {
        const CaptionRow* row = findRow(fixed.window, fixed.target, fixed.kind, fixed.column);
        // Must be an ASSERT because the loop below dereferences the pointer. It ends the test at
        // the first absent row, whereas a wrong text is only recorded and the remaining rows are
        // still compared.
        ASSERT_NE(row, nullptr) << fixed.window << "/" << fixed.target;
        for (std::size_t c = 0; c < kLanguageCount; ++c)
            EXPECT_EQ(row->text[c], fixed.text[c])
                << fixed.window << "/" << fixed.target << " in " << kLanguageKeys[c];
    }
}

// English texts of the other rows, and the words a language keeps in English.
TEST(CaptionRows, EnglishTextsAndKeptWords) {
    // Carries one text instead of four; the other languages of these rows are covered only by the
    // check for empty texts, except where the lists further down name them.
    struct Case {
        std::string_view window, target;
        TextKind kind;
        int column;
        std::string_view english;
    };
    // The comparison is exact, blanks included: the hint of CaptureExpBar ends in a space, while
    // the otherwise equal English hint of LabelCaptureExp in the fixed rows does not. Trimming
    // either one breaks a test.
    const Case english[] = {
        {"Form1", "ScanCamera1", K::Caption, 0, "ScanCamera"},
        {"Form1", "ButtonGrid", K::Caption, 0, "Grid"},
        {"Form1", "CaptureExpBar", K::Hint, 0, "Fast set it by right click "},
        {"Form1", "AutoStretchList", K::Caption, 0, "AutoStretch"},
        {"FormPlaner", "ButtonLoadTable", K::Caption, 0, "Open Table"},
        {"FormPlaner", "CheckBoxHighSpeed", K::Caption, 0, "High Readout Speed"},
        {"FormAbout", "", K::WindowCaption, 0, "About"},
        {"Formfitheader", "advstrngridfit", K::HeaderCell, 0, "KeyWords"},
        {"Formfitheader", "advstrngridfit", K::HeaderCell, 3, "Description"},
        {"Form7", "RadioButtonMotorHeating0", K::Caption, 0, "Disable"},
    };
    for (const Case& c : english) {
        const CaptionRow* row = findRow(c.window, c.target, c.kind, c.column);
        ASSERT_NE(row, nullptr) << c.target;
        // Index 0 is the English column.
        EXPECT_EQ(row->text[0], c.english) << c.target;
    }

    // Dereferencing an empty optional is undefined, so the key has to be one of the four that
    // languageColumn knows.
    const std::size_t german = *languageColumn("Germany");
    for (std::string_view target :
         {"SaveBMP1", "SaveJPG1", "MenuFITHeaderEditor", "MenuSaveImageAreaOnly", "ImageProcess1",
          "Zoom1", "ButtonSnap", "ButtonLivePreview", "LabelFocusExp", "ButtonFocus",
          "ButtonLiveFocus", "ButtonLinear", "ButtonFalse", "ButtonInvert", "ButtonThermal"}) {
        const CaptionRow* row = findRow("Form1", target, K::Caption);
        ASSERT_NE(row, nullptr) << target;
        // Compares the row with itself, column 2 against column 0, so no wording is fixed here.
        // Changing the English text of such a row means changing the German one with it.
        EXPECT_EQ(row->text[german], row->text[0]) << target;
    }
    const std::size_t japanese = *languageColumn("Japanese");
    // Pairs, because these rows lie in two windows, while the German list above is entirely in
    // Form1.
    const std::pair<std::string_view, std::string_view> keptInJapanese[] = {
        {"Form1", "LabelPreviewGain"},
        {"Form1", "LabelCaptureOffset"},
        {"Form1", "LabelFWHM"},
        {"Form1", "LabelPeak"},
        {"Form1", "LabelFocusAssistant"},
        {"Form7", "CheckBoxTrig"},
        {"Form7", "GroupBoxMotorHeating"},
    };
    for (const auto& [window, target] : keptInJapanese) {
        const CaptionRow* row = findRow(window, target, K::Caption);
        ASSERT_NE(row, nullptr) << target;
        EXPECT_EQ(row->text[japanese], row->text[0]) << target;
    }
}

// Of the steps tried, only 256 gives the first text; 16 and 1 both give the second. German and
// Japanese show the English words, so "Germany" with 16 reads "Fine".
TEST(StepButton, FirstTextOnlyForTheCoarseStep) {
    struct Case {
        std::string_view key;
        int step;
        std::string_view text;
    };
    const Case cases[] = {
        {"English", 256, "Coarse"}, {"English", 16, "Fine"},     {"Chinese", 256, "粗调"},
        {"Chinese", 16, "微调"},    {"Chinese", 1, "微调"},      {"Germany", 256, "Coarse"},
        {"Germany", 16, "Fine"},    {"Japanese", 256, "Coarse"}, {"Japanese", 16, "Fine"},
    };
    // The function takes a column and not a key, so each key is translated first.
    for (const Case& c : cases)
        EXPECT_EQ(stepButtonText(*languageColumn(c.key), c.step), c.text) << c.key << " " << c.step;
}

TEST(Links, TwoLabelsOfTheAboutBoxWithAWordInEveryLanguage) {
    EXPECT_EQ(kLinkWindow, "FormAbout");
    // The rows are checked by position, so swapping the two labels in the table fails even though
    // both would still be present.
    EXPECT_EQ(linkRows()[0].target, "Label4");
    EXPECT_EQ(linkRows()[1].target, "Label5");
    for (const LinkRow& row : linkRows()) {
        // A set drops repeats, so its size equals the number of languages only if no two of them
        // share a word. Two equal words among four would leave three.
        std::set<std::string_view> distinct(row.text.begin(), row.text.end());
        EXPECT_EQ(distinct.size(), kLanguageCount) << row.target;
        // An empty text would count as one more distinct value and pass the size check, so it is
        // ruled out separately.
        EXPECT_EQ(distinct.count(""), 0u) << row.target;
    }
}

// Works like findRow, with the font part in the place of kind and column. Here nullptr can also be
// the wanted answer: the last check of the next test uses it to show that a control has no row of
// its own.
const FontRow* findFont(std::string_view window, std::string_view target, FontPart part) {
    for (const FontRow& row : fontRows())
        if (row.window == window && row.target == target && row.part == part) return &row;
    return nullptr;
}

TEST(FontFaces, WhichLanguagesSetWhichFonts) {
    struct Case {
        std::string_view window, target;
        FontPart part;
        // The whole array is compared at once, so giving a language a face it did not have before
        // fails just as a changed face does.
        LanguageTexts face;  // English, Chinese, German, Japanese
    };
    const Case cases[] = {
        {"Form1", "UIPreview", FontPart::Caption, {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form1", "UIHistgram", FontPart::Caption, {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form1", "UIScreenView", FontPart::Caption, {"", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form1", "ButtonGrid", FontPart::Control, {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form1",
         "AutoStretchList",
         FontPart::Control,
         {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form1", "LabelCaptureExp", FontPart::Control, {"Tahoma", "Tahoma", "", "MS UI Gothic"}},
        {"Form1", "CheckBoxSpeed", FontPart::Control, {"Tahoma", "Tahoma", "", "MS UI Gothic"}},
        {"Form1", "ButtonThermal", FontPart::Control, {"", "", "", "MS UI Gothic"}},
        {"FormPlaner", "SpinLoop", FontPart::Control, {"", "", "", "Tahoma"}},
        {"TempForm", "", FontPart::Window, {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
        {"Form7", "", FontPart::Window, {"Tahoma", "Tahoma", "Tahoma", "MS UI Gothic"}},
    };
    for (const Case& c : cases) {
        const FontRow* row = findFont(c.window, c.target, c.part);
        ASSERT_NE(row, nullptr) << c.window << "/" << c.target;
        EXPECT_EQ(row->face, c.face) << c.window << "/" << c.target;
    }
    // The panel captions that no row names keep their font.
    EXPECT_EQ(findFont("Form1", "LabelPreviewGain", FontPart::Control), nullptr);
}

TEST(FontFaces, EveryFaceStandsForInstalledFamiliesWithACjkFallback) {
    for (const FontRow& row : fontRows())
        for (std::string_view face : row.face) {
            // A language may leave its face empty, as ButtonThermal does for all but Japanese.
            // There is no family list to look up for such an entry.
            if (face.empty()) continue;
            const auto families = fontFamilies(face);
            // An unknown face yields an empty list, as "Arial" does below, so this catches a table
            // row naming a face that fontFamilies does not handle.
            ASSERT_FALSE(families.empty()) << face;
            // The CJK family may stand anywhere in the list. For "Tahoma" it comes after "DejaVu
            // Sans", while for "MS UI Gothic" it is the first entry.
            EXPECT_NE(std::find(families.begin(), families.end(), "WenQuanYi Micro Hei"),
                      families.end())
                << face;
        }
    EXPECT_EQ(fontFamilies("Tahoma").front(), "DejaVu Sans");
    EXPECT_EQ(fontFamilies("MS UI Gothic").front(), "WenQuanYi Micro Hei");
    EXPECT_TRUE(fontFamilies("Arial").empty());
}

TEST(LabelPrefixes, BarsAndPanelsPerLanguage) {
    struct Case {
        std::string_view key;
        ControlKind kind;
        // The two are read through separate functions, because the same control kind can have
        // different prefixes in the two places. In these cases that happens only for the Japanese
        // gain and offset.
        std::string_view bar, panel;
    };
    const Case cases[] = {
        {"English", ControlKind::Gain, "Gain:", "Gain:"},
        {"English", ControlKind::Exposure, "Exposure:", "Exposure:"},
        {"Chinese", ControlKind::Gain, "增益:", "增益:"},
        {"Chinese", ControlKind::Offset, "偏置:", "偏置:"},
        {"Chinese", ControlKind::Exposure, "曝光时间:", "曝光时间:"},
        // German shows the English prefixes.
        {"Germany", ControlKind::Gain, "Gain:", "Gain:"},
        {"Germany", ControlKind::Offset, "Offset:", "Offset:"},
        {"Germany", ControlKind::Exposure, "Exposure:", "Exposure:"},
        // The Japanese panels keep the English gain and offset prefixes.
        {"Japanese", ControlKind::Gain, "ゲイン:", "Gain:"},
        {"Japanese", ControlKind::Offset, "バイアス:", "Offset:"},
        {"Japanese", ControlKind::Exposure, "露光時間:", "露光時間:"},
    };
    for (const Case& c : cases) {
        const std::size_t column = *languageColumn(c.key);
        EXPECT_EQ(barPrefixText(c.kind, column), c.bar) << c.key;
        EXPECT_EQ(panelPrefixText(c.kind, column), c.panel) << c.key;
    }
    // A column beyond the table reads as English.
    EXPECT_EQ(barPrefixText(ControlKind::Offset, kLanguageCount), "Offset:");
}

}  // namespace
}  // namespace vesto
