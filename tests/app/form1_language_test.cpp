// The Language menu in the running program: every window created, each row
// of the caption table read back from its widget in every language, the tick
// rule, the step button, the temperature labels, the guide buttons, the label
// prefixes, the font faces and a restart in the design-time texts.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form_about.h"
#include "app/main_settings.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/form_fit_header.h"
#include "lang/caption_table.h"
#include "platform/clock.h"
#include "sim/simulator.h"

using vesto::App;

namespace {

// The length is passed explicitly because a string_view need not end in a zero byte. Decoding as
// UTF-8 keeps the umlauts and the Chinese and Japanese characters of the table intact.
QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The array is filled on each call, so after a restart inside a test it holds the new windows and
// not the destroyed ones. The windows must exist, as each object name is read through its pointer.
// The match is exact and case-sensitive.
QWidget* windowNamed(std::string_view name) {
    QWidget* const windows[] = {Form1, TempForm, FormPlaner, FormAbout, Formfitheader, Form7};
    for (QWidget* w : windows)
        if (w->objectName() == qs(name)) return w;
    return nullptr;
}

// What the user sees of a row's target, read the way its widget shows it;
// a null string when the target is not there.
QString shown(const vesto::CaptionRow& row) {
    QWidget* window = windowNamed(row.window);
    if (!window) return {};
    if (row.kind == vesto::TextKind::WindowCaption) return window->windowTitle();
    // The search goes through all descendants, so a control is found however deeply it is nested
    // in panels.
    QObject* target = window->findChild<QObject*>(qs(row.target));
    if (!target) return {};
    // Hints are settled before the class of the target is looked at, because one control can carry
    // both a caption and a hint: LabelCaptureExp in German has the text "Aufnahme" and its own
    // tool tip. The target of a hint row has to be a widget.
    if (row.kind == vesto::TextKind::Hint) return qobject_cast<QWidget*>(target)->toolTip();
    if (row.kind == vesto::TextKind::HeaderCell) {
        auto* grid = qobject_cast<QTableWidget*>(target);
        // Column captions are ordinary cells in row 0 of the grid, not a Qt header, so a cell
        // without an item reads as a null string.
        return grid && grid->item(0, row.column) ? grid->item(0, row.column)->text() : QString();
    }
    if (auto* menu = qobject_cast<QMenu*>(target)) return menu->title();
    if (auto* action = qobject_cast<QAction*>(target)) return action->text();
    if (auto* panel = qobject_cast<vesto::CollapsiblePanel*>(target)) return panel->caption();
    if (auto* group = qobject_cast<QGroupBox*>(target)) return group->title();
    // A combo box has no caption of its own; the translated word is its placeholder, which Qt
    // shows only while no entry is current.
    if (auto* list = qobject_cast<QComboBox*>(target)) return list->placeholderText();
    // The common base class covers push buttons, check boxes and radio buttons in one case.
    if (auto* button = qobject_cast<QAbstractButton*>(target)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(target)) return label->text();
    return {};
}

// Identifies a row in failure messages. The column is part of the name because the header cells of
// one grid share both window and target.
QString rowName(const vesto::CaptionRow& row) {
    return qs(row.window) + "/" + qs(row.target) + "/" + QString::number(row.column);
}

// Any key other than the first three gives the Japanese item, so callers pass only one of the four
// keys handled here.
QAction* languageItem(std::string_view key) {
    if (key == "English") return Form1->English1;
    if (key == "Chinese") return Form1->Chinese1;
    if (key == "Germany") return Form1->Germany1;
    return Form1->Japanese;
}

// Returns a list and not a single item, so that comparing it with a one-element list proves both
// that the right language is ticked and that no other one is.
QList<QAction*> tickedLanguages() {
    QList<QAction*> ticked;
    for (QAction* a : Form1->Language1->actions())
        if (a->isChecked()) ticked << a;
    return ticked;
}

}  // namespace

// The windows are globals shared by all tests, so init and cleanup build and tear them down around
// each test function. Inside one test the language choices add up, and several tests depend on
// that order.
class Form1LanguageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The program holds a pointer to this clock from init until cleanup takes it back, so it has
    // to outlive the windows of every test.
    vesto::VirtualClock clock_;

    // Goes through the menu action, as a user's choice does, and not through ApplyLanguage
    // directly. A failed QVERIFY returns from this helper only; the calling test runs on, though
    // it is recorded as failed.
    static void choose(std::string_view key) {
        QAction* item = languageItem(key);
        QVERIFY(item->isEnabled());
        item->trigger();
    }
    // Shared by init and by the restart test. Timer1 is stopped straight after creation so that
    // its timeouts cannot run between a test's steps.
    static void startWindows() {
        vesto::createWindows();
        Form1->Timer1->stop();
    }

    // The texts the windows have before any language is chosen.
    static void verifyDesignTexts() {
        QVERIFY(tickedLanguages().isEmpty());
        // Some design texts differ from the English column, here "Scan Camera" against
        // "ScanCamera" and below "Manuel" against "Manual". Windows that came up in English would
        // therefore fail this check.
        QCOMPARE(Form1->ScanCamera1->text(), QString("Scan Camera"));
        QCOMPARE(Form1->ShowPlanertable1->text(), QString("Show Planner table"));
        QCOMPARE(Form1->File1->title(), QString("File"));
        QCOMPARE(Form1->ButtonGrid->text(), QString("Grid"));
        QCOMPARE(Form1->ButtonStep->text(), QString("Coarse"));
        QCOMPARE(Form1->LabelCaptureExp->toolTip(), QString("Right click for fast set"));
        QCOMPARE(TempForm->RadioButtonManel->text(), QString("Manuel"));
        QCOMPARE(TempForm->RadioButtonAUTO->text(), QString("Auto Control"));
        // Without a language the label shows the slider's position minus 50, so position 35 reads
        // "-15".
        QCOMPARE(TempForm->LabelTEMP->text(),
                 QString::number(TempForm->TrackBarTEMP->value() - 50));
        QCOMPARE(FormPlaner->windowTitle(), QString("Planner"));
        QCOMPARE(FormPlaner->ButtonLoadTable->text(), QString("Load Table"));
        QCOMPARE(FormPlaner->ButtonSTOP->text(), QString("Force STOP"));
        QCOMPARE(FormPlaner->CheckBoxDark->text(), QString("Capture DarkFrame"));
        QCOMPARE(FormPlaner->CheckBoxLoop->text(), QString("Color Wheel Loop Capture"));
        QCOMPARE(FormAbout->Label4->text(), FormAbout->websiteUrl());
        QCOMPARE(FormAbout->Label5->text(), FormAbout->forumUrl());
    }

    // Expects the language of this column to have been chosen already, and column to be below
    // kLanguageCount. The first row that differs ends the check, and its message names the row,
    // the text shown and the language.
    static void verifyColumn(std::size_t column) {
        for (const vesto::CaptionRow& row : vesto::captionRows())
            QVERIFY2(shown(row) == qs(row.text[column]),
                     qPrintable(rowName(row) + " shows \"" + shown(row) + "\" in " +
                                qs(vesto::kLanguageKeys[column])));
        // Link rows carry no window name: their targets are looked up as labels of the About
        // window.
        for (const vesto::LinkRow& row : vesto::linkRows())
            QCOMPARE(FormAbout->findChild<QLabel*>(qs(row.target))->text(), qs(row.text[column]));
    }

private slots:
    // The windows are created last, so they come up with the temporary settings file, the virtual
    // clock, the reset state and all simulated cameras already in place.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // A new directory for each test keeps settings written by one test from reaching the next.
        vesto::setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        vesto::setSystemClock(&clock_);
        vesto::resetAppState();
        vesto::sim::resetSimulator();
        vesto::sim::setConnectedCameras("all");
        startWindows();
    }
    // The windows go first, while the clock and the settings file they may use are still there.
    // The directory goes last, after the settings path no longer points into it; its destructor
    // deletes it from disk.
    void cleanup() {
        vesto::destroyWindows();
        vesto::setSystemClock(nullptr);
        vesto::sim::resetSimulator();
        vesto::setSettingsFilePath("");
        dir_.reset();
    }

    void everyStartShowsTheDesignTextsWithNoLanguageTicked() {
        verifyDesignTexts();
        choose("Chinese");
        QCOMPARE(Form1->File1->title(), QString("文件"));
        // Nothing is remembered: the next start is back in the design texts.
        vesto::destroyWindows();
        // Only the windows are rebuilt, not the settings file or the application state, so a
        // language stored in either and read at start would show up here.
        startWindows();
        verifyDesignTexts();
    }

    // The languages follow one another without a restart, so each switch also has to replace every
    // text the previous language left. The tick and captionLanguage are checked in the same pass.
    void everyRowInEveryLanguage() {
        for (std::size_t column = 0; column < vesto::kLanguageCount; ++column) {
            const std::string_view key = vesto::kLanguageKeys[column];
            choose(key);
            verifyColumn(column);
            QCOMPARE(tickedLanguages(), QList<QAction*>{languageItem(key)});
            QCOMPARE(Form1->captionLanguage(), column);
        }
    }

    // A few targets read straight from their widgets, one per kind of target.
    void theTextsReachTheirWidgets() {
        // The expected texts are written out here and not taken from the caption table, so a wrong
        // table entry is caught too, which the row-by-row comparison cannot do.
        choose("Germany");
        QCOMPARE(Form1->File1->title(), QString("Datei"));
        QCOMPARE(Form1->About1->text(), QString("Über"));
        QCOMPARE(Form1->UIScreenView->caption(), QString("Bildübersicht"));
        QCOMPARE(Form1->LabelCaptureExp->text(), QString("Aufnahme"));
        QCOMPARE(Form1->LabelCaptureExp->toolTip(),
                 QString("Schnell = Klick mit rechter Maustaste"));
        // The bar's German hint ends in a space and the label's does not. The comparison is exact,
        // so the space counts.
        QCOMPARE(Form1->CaptureExpBar->toolTip(),
                 QString("Schnell = Klick mit rechter Maustaste "));
        QCOMPARE(TempForm->windowTitle(), QString("Temperatur Kontrolle"));
        QCOMPARE(TempForm->RadioButtonTECOFF->text(), QString("Kühlung aus"));
        QCOMPARE(FormPlaner->windowTitle(), QString("Aufnahme Planer"));
        QCOMPARE(FormPlaner->Grid1->item(0, 3)->text(), QString("Bel.zei(s)"));
        QCOMPARE(FormPlaner->Grid1->item(0, 4)->text(), QString("Wiederh."));
        QCOMPARE(FormPlaner->ButtonSTOP->text(), QString("Abbruch"));
        choose("Japanese");
        QCOMPARE(Form1->Help1->title(), QString("HELP"));
        QCOMPARE(Form1->About1->text(), QString("NVXについて"));
        QCOMPARE(Form1->UICapture->caption(), QString("撮影"));
        QCOMPARE(Form1->CheckBoxSpeed->text(), QString("高レートの読み出し"));
        QCOMPARE(Form7->windowTitle(), QString("環境設定"));
        QCOMPARE(Form7->GroupBoxFineTone->title(), QString("トリミング"));
        // Some entries are English in the Japanese column as well, such as this one and the Help
        // menu's "HELP".
        QCOMPARE(Form7->CheckBoxTrig->text(), QString("Enable Trig-IN"));
        QCOMPARE(Formfitheader->windowTitle(), QString("ヘッドエディタをFIT"));
        QCOMPARE(TempForm->LabelPWM->text(), QString("出力"));
        choose("Chinese");
        QCOMPARE(Form1->ColorWheel1->title(), QString("滤镜轮"));
        QCOMPARE(Form1->LabelCaptureExp->toolTip(), QString("点鼠标右键可快速设置"));
        QCOMPARE(FormPlaner->Grid1->item(0, 2)->text(), QString("合并"));
        QCOMPARE(FormPlaner->CheckBoxLoop->text(), QString("色轮循环拍摄模式"));
        // The list's word stands for "nothing chosen"; the chosen method stays.
        QCOMPARE(Form1->AutoStretchList->placeholderText(), QString("自动拉伸"));
        // A placeholder change must not touch the selection: entry 0 was current before the
        // switches and still is.
        QCOMPARE(Form1->AutoStretchList->currentIndex(), 0);
        // The items of the menus that are never translated keep their captions.
        QCOMPARE(Form1->Chinese1->text(), QString("简体中文"));
        // The language items name themselves the same way in every language, so this one stays
        // "Germany" while Chinese is ticked.
        QCOMPARE(Form1->Germany1->text(), QString("Germany"));
        QCOMPARE(Form1->N2X1->text(), QString("2X"));
        QCOMPARE(Form1->N300s1->text(), QString("5min"));
        QCOMPARE(Form1->GoFocusCenter1->text(), QString("Go Focus Center"));
    }

    // German comes first so that the English texts have to replace translated ones, not just the
    // design texts.
    void germanThenEnglishRestoresEveryEnglishText() {
        choose("Germany");
        QCOMPARE(Form1->UIPreview->caption(), QString("Vorschau"));
        choose("English");
        verifyColumn(vesto::kEnglishColumn);
        // English replaces the design texts too; nothing brings those back.
        QCOMPARE(Form1->ScanCamera1->text(), QString("ScanCamera"));
        QCOMPARE(TempForm->RadioButtonManel->text(), QString("Manual"));
        QCOMPARE(FormPlaner->ButtonLoadTable->text(), QString("Open Table"));
        QCOMPARE(tickedLanguages(), QList<QAction*>{Form1->English1});
        // These languages have menu items but cannot be chosen; they stay disabled and unticked
        // after the switches.
        for (QAction* unused : {Form1->France1, Form1->Spain1, Form1->Russia1}) {
            QVERIFY(!unused->isEnabled());
            QVERIFY(!unused->isChecked());
        }
    }

    // Keys are matched exactly: "France" has a menu item but no column, "english" differs in case
    // only, and the last key is empty. The design check also proves that no item was ticked.
    void aKeyOfNoLanguageChangesNothing() {
        Form1->ApplyLanguage("France");
        Form1->ApplyLanguage("english");
        Form1->ApplyLanguage("");
        verifyDesignTexts();
    }

    void theStepButtonFollowsTheStep() {
        struct Case {
            std::string_view key;
            bool fine;
            const char* text;
        };
        const Case cases[] = {
            {"Chinese", false, "粗调"},   {"Chinese", true, "微调"}, {"Japanese", true, "Fine"},
            {"Germany", false, "Coarse"}, {"English", true, "Fine"},
        };
        for (const Case& c : cases) {
            // A step of 256 is coarse and any other is fine. The button toggles, so it is clicked
            // only when the current step is not the wanted one: going from the Japanese fine case
            // to the German coarse case takes one click, while Chinese fine to Japanese fine takes
            // none.
            if ((Form1->StretchStep != 256) != c.fine) Form1->ButtonStep->click();
            choose(c.key);
            QCOMPARE(Form1->ButtonStep->text(), QString::fromUtf8(c.text));
        }
        // The step button's own click writes its English words.
        choose("Chinese");
        // The last case above left the step fine, so this one click brings it back to 256 and the
        // caption to "Coarse", although Chinese is ticked.
        Form1->ButtonStep->click();
        QCOMPARE(Form1->StretchStep, 256);
        QCOMPARE(Form1->ButtonStep->text(), QString("Coarse"));
    }

    void theTemperatureLabelsShowTheWordUntilTheirSliderMoves() {
        TempForm->TrackBarTEMP->setValue(35);
        QCOMPARE(TempForm->LabelTEMP->text(), QString("-15"));
        const QString drive = TempForm->LabelPWM->text();
        // Before the switch the drive label shows a percentage, so the word found after it must
        // come from the language change.
        QVERIFY(drive.endsWith('%'));
        choose("Germany");
        QCOMPARE(TempForm->LabelTEMP->text(), QString("Set"));
        QCOMPARE(TempForm->LabelPWM->text(), QString("Leistung"));
        // The position has to differ from the current 35, because a slider reports only real
        // changes. 36 gives 36 - 50 = -14, and the other label keeps its word since its own slider
        // has not moved.
        TempForm->TrackBarTEMP->setValue(36);
        QCOMPARE(TempForm->LabelTEMP->text(), QString("-14"));
        QCOMPARE(TempForm->LabelPWM->text(), QString("Leistung"));
        // 255 is the full drive and reads as 100%.
        TempForm->TrackBarPWM->setValue(255);
        QCOMPARE(TempForm->LabelPWM->text(), QString("100%"));
        // A second switch puts the words back over both figures, so the labels do not remember
        // that their sliders moved.
        choose("Chinese");
        QCOMPARE(TempForm->LabelTEMP->text(), QString("设置"));
        QCOMPARE(TempForm->LabelPWM->text(), QString("功率"));
    }

    // A translated guide caption counts as off: the first click after a
    // switch gives the off caption, the second turns the guide on.
    void theGuideButtonsFirstClickAfterASwitch() {
        Form1->MNVX42->trigger();
        // Pure green is the same triple in BGR and RGB order, so the pixel checks do not depend on
        // the channel order.
        const cv::Vec3b green(0, 255, 0);
        Form1->ButtonGrid->click();
        QCOMPARE(Form1->ButtonGrid->text(), QString::fromUtf8("\u2593\u2593"));
        // The matrix is indexed by row, then column: row 126 carries a grid line, and column 10 is
        // near the left edge. Row 253, used for the cross below, is the middle of a 507-row
        // preview.
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(126, 10), green);

        choose("Chinese");
        QCOMPARE(Form1->ButtonGrid->text(), QString("网格"));
        QCOMPARE(Form1->ButtonCross->text(), QString("十字"));
        QCOMPARE(Form1->ButtonCircle->text(), QString("圆环"));
        // The grid was on when the language changed, but its caption is no longer the "on" sign.
        // This click therefore writes "Grid" and removes the line, and the next one draws it
        // again.
        Form1->ButtonGrid->click();
        QCOMPARE(Form1->ButtonGrid->text(), QString("Grid"));
        QVERIFY(App.PreviewBitmap.at<cv::Vec3b>(126, 10) != green);
        Form1->ButtonGrid->click();
        QCOMPARE(Form1->ButtonGrid->text(), QString::fromUtf8("\u2593\u2593"));
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(126, 10), green);

        choose("Japanese");
        // The cross was never on, yet its translated caption still costs one click: the first only
        // changes "十字"-style text to "Cross", the second draws the line.
        Form1->ButtonCross->click();
        QCOMPARE(Form1->ButtonCross->text(), QString("Cross"));
        QVERIFY(App.PreviewBitmap.at<cv::Vec3b>(253, 10) != green);
        Form1->ButtonCross->click();
        QCOMPARE(Form1->ButtonCross->text(), QString("+"));
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(253, 10), green);
        Form1->ButtonCircle->click();
        QCOMPARE(Form1->ButtonCircle->text(), QString("Circle"));
        // English gives the off captions themselves: one click turns a guide on.
        choose("English");
        Form1->ButtonCircle->click();
        QCOMPARE(Form1->ButtonCircle->text(), QString::fromUtf8("\u25CE"));
    }

    // The bars' and panels' prefixes follow the ticked language; a switch
    // leaves the table's word in a label until its bar moves.
    void theLabelPrefixesFollowTheTickedLanguage() {
        Form1->MNVX42->trigger();
        choose("Chinese");
        QCOMPARE(Form1->LabelPreviewOffset->text(), QString("偏置"));
        // The new value makes the bar rewrite its label as prefix, colon and figure, which
        // replaces the bare word left by the switch.
        Form1->PreviewOffsetBar->setValue(100);
        QCOMPARE(Form1->LabelPreviewOffset->text(), QString("偏置:100"));
        choose("Japanese");
        Form1->PreviewGainBar->setValue(32);
        QCOMPARE(Form1->LabelPreviewGain->text(), QString("ゲイン:32"));
        Form1->PreviewExpBar->setValue(250);
        QCOMPARE(Form1->LabelPreviewExp->text(), QString("露光時間:250ms"));
        // Opening a panel writes its labels with the panel prefixes, which are separate from the
        // bar prefixes: under Japanese the Focus panel says "Gain:" where the Preview bar says
        // "ゲイン:".
        Form1->UIFocus->open();
        QCOMPARE(Form1->LabelFocusGain->text(),
                 "Gain:" + QString::number(Form1->FocusGainBar->value()));
        choose("Germany");
        Form1->PreviewGainBar->setValue(33);
        QCOMPARE(Form1->LabelPreviewGain->text(), QString("Gain:33"));
        Form1->UICapture->open();
        QCOMPARE(Form1->LabelCaptureOffset->text(),
                 "Offset:" + QString::number(Form1->CaptureOffsetBar->value()));
        // Opening panels and moving bars leaves the language alone; 2 is the column of German.
        QCOMPARE(Form1->captionLanguage(), std::size_t(2));
    }

    void theFontFacesOfEachLanguage() {
        const QString latin("DejaVu Sans"), cjk("WenQuanYi Micro Hei");
        // Kept from before any choice, because English must leave this one caption's font
        // untouched while it sets the Latin face elsewhere.
        const QFont screenViewAtStart = Form1->UIScreenView->captionFont();
        choose("English");
        QCOMPARE(Form1->UIPreview->captionFont().families().value(0), latin);
        QCOMPARE(Form1->UIScreenView->captionFont(), screenViewAtStart);
        QCOMPARE(Form1->ButtonCapture->font().families().value(0), latin);
        QCOMPARE(TempForm->font().families().value(0), latin);
        QCOMPARE(TempForm->RadioButtonAUTO->font().families().value(0), latin);
        // families() gives the face that was asked for, QFontInfo the one the system really
        // supplies. Checking both tells a wrong request from a font that is not installed.
        QCOMPARE(QFontInfo(TempForm->RadioButtonAUTO->font()).family(), latin);
        choose("Japanese");
        QCOMPARE(Form1->UIScreenView->captionFont().families().value(0), cjk);
        QCOMPARE(Form1->LabelCaptureExp->font().families().value(0), cjk);
        QCOMPARE(Form1->ButtonThermal->font().families().value(0), cjk);
        QCOMPARE(QFontInfo(Form1->ButtonCapture->font()).family(), cjk);
        QCOMPARE(FormPlaner->font().families().value(0), cjk);
        QCOMPARE(QFontInfo(FormPlaner->ButtonSTART->font()).family(), cjk);
        // A control's own size and weight stay; only the face changes.
        QCOMPARE(FormAbout->Label1->font().families().value(0), cjk);
        QVERIFY(FormAbout->Label1->font().bold());
        // The loop count box keeps the Latin face even in Japanese, unlike the window around it.
        QCOMPARE(FormPlaner->SpinLoop->font().families().value(0), latin);
        QCOMPARE(Formfitheader->font().families().value(0), cjk);
        // German leaves the Capture exposure label's font as it was.
        choose("Germany");
        // This holds only because Japanese was chosen just before: the CJK face is left over from
        // that switch, while ButtonCapture is set back to Latin.
        QCOMPARE(Form1->LabelCaptureExp->font().families().value(0), cjk);
        QCOMPARE(Form1->ButtonCapture->font().families().value(0), latin);
    }

    // Every Chinese and Japanese text has its glyphs in the installed CJK
    // font, and the Latin face falls back on it.
    void theCjkFontHasEveryGlyph() {
        const QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        // Qt silently substitutes another font for a missing one, so the family is checked first;
        // otherwise the glyph test would examine the wrong font.
        QVERIFY2(QFontInfo(font).family() == QStringLiteral("WenQuanYi Micro Hei"),
                 "the font package fonts-wqy-microhei is not installed");
        // A raw font is one physical font without Qt's fallback, so a glyph borrowed from another
        // installed font does not count.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QStringList texts;
        for (const char* key : {"Chinese", "Japanese"}) {
            const std::size_t c = *vesto::languageColumn(key);
            for (const vesto::CaptionRow& row : vesto::captionRows()) texts << qs(row.text[c]);
            for (const vesto::LinkRow& row : vesto::linkRows()) texts << qs(row.text[c]);
            // One coarse and one fine step, so that both captions of the step button are included.
            for (int step : {256, 16}) texts << qs(vesto::stepButtonText(c, step));
            for (auto kind : {vesto::ControlKind::Gain, vesto::ControlKind::Offset,
                              vesto::ControlKind::Exposure})
                texts << qs(vesto::barPrefixText(kind, c)) << qs(vesto::panelPrefixText(kind, c));
        }
        // These two menu items are written in their own scripts whatever the language, so their
        // characters are added separately.
        texts << Form1->Chinese1->text() << Form1->Japanese->text();
        // UCS-4 gives one value per character even where UTF-16 needs a surrogate pair. ASCII is
        // skipped, and a missing glyph is reported by its code point and the text it occurs in.
        for (const QString& t : texts)
            for (char32_t ch : t.toUcs4())
                if (ch > 0x7F)
                    QVERIFY2(raw.supportsCharacter(ch),
                             qPrintable(QString("U+%1 of \"%2\"").arg(uint(ch), 4, 16).arg(t)));
    }
};

// Supplies main with the application object that widgets need, then runs the private slots in
// order of declaration, with init and cleanup around each test. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(Form1LanguageTest)
#include "form1_language_test.moc"
