// The focus assistant, the overlays and the navigation as the user meets
// them in the main window, on the virtual clock against the simulated
// cameras: picking a star, the figures and plots, the magnification switch,
// the guide buttons, the clicks on the pictures, the screen view after a
// Capture and its scrolling, the pointer read-out, "Go Focus Center".
#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>
#include <memory>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "display/focus_assistant.h"
#include "display/navigation.h"
#include "sim/simulator.h"
#include "tests/app/sim_window_bench.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;
namespace sp = vesto::star_profile;

namespace {

QColor pixel(const vesto::ImageView* view, int x, int y) {
    return view->picture().pixelColor(x, y);
}

// Whether any pixel of the column has this colour.
bool columnHas(const vesto::ImageView* view, int x, const QColor& colour) {
    for (int y = 0; y < view->picture().height(); ++y)
        if (pixel(view, x, y) == colour) return true;
    return false;
}

void press(vesto::ImageView* view, QPoint at) {
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
}

QPoint brightestInFocusWindow() {
    const cv::Point at = vesto::test::brightestInFocusWindow();
    return {at.x, at.y};
}

}  // namespace

class Form1FocusTest : public QObject {
    Q_OBJECT

    vesto::test::SimWindowBench bench_;

    // The NVX42 chosen, its Focus panel open with a stretch that shows the
    // stars, and one focus frame taken.
    std::unique_ptr<TForm1> focusOnNvx42() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();
        App.FocusWPos = 3000;
        App.FocusBPos = 600;
        form->UIFocus->open();
        form->FocusExpBar->setValue(500);
        form->ButtonFocus->click();
        return form;
    }

private slots:
    void init() { bench_.start(); }
    void cleanup() { bench_.stop(); }

    // --- The focus assistant ------------------------------------------------
    void pickingAStarMeasuresIt() {
        auto form = focusOnNvx42();
        const QPoint star = brightestInFocusWindow();
        const int column = App.FocusPlotColumn;
        press(form->Image1, star);

        QCOMPARE(App.FocusPickX, std::max(star.x(), 20));
        QCOMPARE(App.FocusPickY, std::max(star.y(), 20));
        QCOMPARE(App.FocusPlotColumn, column + 1);
        // A star, not the sky: a peak well above the minimum and a width.
        QVERIFY2(App.StarProfile[sp::PeakIntensity] > 100,
                 qPrintable(QString::number(App.StarProfile[sp::PeakIntensity])));
        const int fwhm = App.StarProfile[sp::Fwhm];
        QVERIFY2(fwhm >= 5 && fwhm < 60, qPrintable(QString::number(fwhm)));
        QCOMPARE(form->Label3->text(), QString::number(fwhm));
        QCOMPARE(form->Label4->text(), QString::number(App.StarProfile[sp::PeakIntensity]));
        QVERIFY2(form->LabelHFD->text().contains(QRegularExpression(R"(^HFD \d+\.\d\d px$)")),
                 qPrintable(form->LabelHFD->text()));
        // The pick started a new trend, and the click is no new frame.
        QVERIFY2(form->LabelFocusTrend->text().startsWith("\nFWHM "),
                 qPrintable(form->LabelFocusTrend->text()));

        // The magnified star with the red circle on its peak.
        QCOMPARE(form->Image4->picture().size(), QSize(200, 200));
        const int px = App.StarProfile[sp::PeakX], py = App.StarProfile[sp::PeakY];
        QCOMPARE(pixel(form->Image4, px + 5, py), QColor(255, 0, 0));
        // The plots: a red line on the FWHM plot and a blue one on the peak
        // plot at this frame's column.
        QVERIFY(columnHas(form->Image5, column, QColor(255, 0, 0)));
        QVERIFY(columnHas(form->Image6, column, QColor(0, 0, 255)));
        QCOMPARE(pixel(form->Image5, column, 128 - fwhm), QColor(255, 0, 0));
        // The profile through the star in the screen view: the peak's column in yellow.
        QCOMPARE(pixel(form->Image3, px, 10), QColor(255, 255, 0));
        QCOMPARE(pixel(form->Image3, App.StarProfile[sp::Left], 10), QColor(255, 0, 0));
    }

    void clickOutsideTheWindowKeepsThePickButMeasuresAgain() {
        auto form = focusOnNvx42();
        press(form->Image1, {300, 120});
        const int column = App.FocusPlotColumn;
        // Image1 is 800 x 200 in Focus mode; a click beyond it comes from a
        // larger picture shown there before.
        form->Image1MouseDown({900, 50}, Qt::LeftButton);
        QCOMPARE(App.FocusPickX, 300);
        QCOMPARE(App.FocusPickY, 120);
        QCOMPARE(App.FocusPlotColumn, column + 1);
        form->Image1MouseDown({5, 5}, Qt::LeftButton);
        QCOMPARE(App.FocusPickX, 20);  // raised before use
        QCOMPARE(App.FocusPickY, 20);
    }

    void doubleClickSwitchesTheMagnification() {
        auto form = focusOnNvx42();
        press(form->Image1, brightestInFocusWindow());
        const int column = App.FocusPlotColumn;
        QCOMPARE(int(App.FocusNearest), 0);
        QTest::mouseDClick(form->Image4, Qt::LeftButton, Qt::NoModifier, {100, 100});
        QCOMPARE(int(App.FocusNearest), 1);
        QCOMPARE(App.FocusPlotColumn, column + 1);  // shown again at once
        // Nearest neighbour: the view is made of 5 x 5 blocks.
        // (A row away from the red circle around the peak.)
        const QImage& view = form->Image4->picture();
        const int row = App.StarProfile[sp::PeakY] > 100 ? 12 : 187;
        int changesInsideBlocks = 0;
        for (int x = 1; x < 200; ++x)
            if (x % 5 != 0 && view.pixelColor(x, row) != view.pixelColor(x - 1, row))
                ++changesInsideBlocks;
        QCOMPARE(changesInsideBlocks, 0);
        QTest::mouseDClick(form->Image4, Qt::LeftButton, Qt::NoModifier, {100, 100});
        QCOMPARE(int(App.FocusNearest), 0);
    }

    void plotsWrapAfter301Points() {
        auto form = focusOnNvx42();
        press(form->Image1, brightestInFocusWindow());
        press(form->Image1, brightestInFocusWindow());
        const int drawn = App.FocusPlotColumn - 1;
        QVERIFY(columnHas(form->Image5, drawn, QColor(255, 0, 0)));
        // The 301st point (column 300) is drawn, then both plots are cleared.
        App.FocusPlotColumn = vesto::kPlotLastColumn;
        press(form->Image1, brightestInFocusWindow());
        QCOMPARE(App.FocusPlotColumn, 0);
        QVERIFY(!columnHas(form->Image5, drawn, QColor(255, 0, 0)));
        QVERIFY(!columnHas(form->Image6, drawn, QColor(0, 0, 255)));
        QCOMPARE(pixel(form->Image5, 175, 70), QColor(10, 10, 10));  // the cleared field
        QCOMPARE(pixel(form->Image5, 175, 64), QColor(64, 64, 64));  // a grid line at h/2
        QCOMPARE(pixel(form->Image5, 150, 70), QColor(64, 64, 64));  // one at w/2
        // The next point starts again at the left, from the corner where the pen rests.
        press(form->Image1, brightestInFocusWindow());
        QCOMPARE(App.FocusPlotColumn, 1);
        QVERIFY(columnHas(form->Image5, 0, QColor(255, 0, 0)));
    }

    void paletteButtonsColourTheNextView() {
        auto form = focusOnNvx42();
        press(form->Image1, {400, 100});
        const QColor linearSky = pixel(form->Image4, 3, 3);
        form->ButtonInvert->click();
        press(form->Image1, {400, 100});
        const QColor invertedSky = pixel(form->Image4, 3, 3);
        QVERIFY2(invertedSky != linearSky, qPrintable(invertedSky.name()));
        QVERIFY(invertedSky.lightness() > linearSky.lightness());  // a dark sky shows light
    }

    // --- Overlays and navigation --------------------------------------------
    void previewClicksMoveTheFocusAreaKeptOnThePicture() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();  // opens Preview: 780 x 507
        QCOMPARE(QString::fromStdString(App.ModeName), QString("Preview"));
        press(form->Image1, {10, 10});
        QCOMPARE(int(App.FocusCenterX), 100);
        QCOMPARE(int(App.FocusCenterY), 50);
        // The box moved with it: its left edge at x 0, its top at y 0.
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(30, 0), cv::Vec3b(0, 0, 255));
        press(form->Image1, {775, 505});
        QCOMPARE(int(App.FocusCenterX), 680);
        QCOMPARE(int(App.FocusCenterY), 457);
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(457, 580), cv::Vec3b(0, 0, 255));  // left edge
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(457, 680), cv::Vec3b(0, 0, 255));  // centre

        // In Capture mode a click moves nothing.
        form->UICapture->open();
        const int pickX = App.FocusPickX, column = App.FocusPlotColumn;
        press(form->Image1, {300, 300});
        QCOMPARE(int(App.FocusCenterX), 680);
        QCOMPARE(App.FocusPickX, pickX);
        QCOMPARE(App.FocusPlotColumn, column);
    }

    void guideButtonsFlipTheirCaptions() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();
        const cv::Vec3b green(0, 255, 0);
        QCOMPARE(form->ButtonGrid->text(), QString("Grid"));
        form->ButtonGrid->click();
        QCOMPARE(form->ButtonGrid->text(), QString::fromUtf8("\u2593\u2593"));
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(126, 10), green);  // 507 / 4
        form->ButtonGrid->click();
        QCOMPARE(form->ButtonGrid->text(), QString("Grid"));
        QVERIFY(App.PreviewBitmap.at<cv::Vec3b>(126, 10) != green);

        form->ButtonCross->click();
        QCOMPARE(form->ButtonCross->text(), QString("+"));
        QCOMPARE(App.PreviewBitmap.at<cv::Vec3b>(253, 10), green);
        form->ButtonCircle->click();
        QCOMPARE(form->ButtonCircle->text(), QString::fromUtf8("\u25CE"));
        // A translated caption counts as off: the click gives the off caption.
        form->ButtonCircle->setText("Kreis");
        form->ButtonCircle->click();
        QCOMPARE(form->ButtonCircle->text(), QString("Circle"));
    }

    void screenViewAfterACaptureAndItsScroll() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();
        form->UICapture->open();
        form->CaptureExpBar->setValue(50);
        form->ButtonCapture->click();
        // The thumbnail with a 100 x 100 rectangle centred on (100, 100).
        QCOMPARE(form->Image3->picture().size(), QSize(196, 128));
        QCOMPARE(pixel(form->Image3, 50, 50), QColor(0, 0, 255));
        QCOMPARE(pixel(form->Image3, 150, 120), QColor(0, 0, 255));
        QVERIFY(!form->Image3->hasScaledContents());

        form->N2X1->trigger();  // 6656 x 4060
        QCOMPARE(form->Image1->size(), QSize(6656, 4060));
        const QSize view = form->Panel1->size();
        form->Image3MouseDown({98, 64}, Qt::LeftButton);
        const int rectWidth = view.width() * 196 / 6656;
        const int rectHeight = view.height() * 128 / 4060;
        const int h = static_cast<int>((98 - rectWidth * 0.5) * 6656 / 196);
        QCOMPARE(form->TrackBarH->value(), h);
        QCOMPARE(form->Image1->x(), -h);
        const int vMax = form->TrackBarV->maximum();
        QCOMPARE(form->TrackBarV->value(),
                 static_cast<int>(vMax - (64 - rectHeight * 0.5) * 4060 * 0.0078125));
        QCOMPARE(form->Image1->y(), form->TrackBarV->value() - vMax);
        // The rectangle marks the part now in view.
        QCOMPARE(pixel(form->Image3, 98 - rectWidth / 2, 64), QColor(0, 0, 255));
        QCOMPARE(pixel(form->Image3, 98, 64 - rectHeight / 2), QColor(0, 0, 255));

        // Outside Capture mode the screen view does not scroll.
        form->UIPreview->open();
        const int before = form->TrackBarH->value();
        form->Image3MouseDown({10, 10}, Qt::LeftButton);
        QCOMPARE(form->TrackBarH->value(), before);
    }

    void pointerReadOutAndGoFocusCenter() {
        auto form = std::make_unique<TForm1>();
        form->MNVX42->trigger();
        QMouseEvent move(QEvent::MouseMove, QPointF(123, 45),
                         form->Image1->mapToGlobal(QPointF(123, 45)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &move);
        QCOMPARE(form->StatusBar1->panelText(0), QString("X=123 Y=45"));

        press(form->Image1, {500, 300});
        form->GoFocusCenter1->trigger();
        QVERIFY(form->UIFocus->isOpen());
        QCOMPARE(QString::fromStdString(App.ModeName), QString("Focus"));
        QVERIFY(!form->PanelFocusAssistant->isHidden());
        QCOMPARE(int(App.FocusCenterX), 500);  // the band read is the one around the area
    }
};

QTEST_MAIN(Form1FocusTest)
#include "form1_focus_test.moc"
