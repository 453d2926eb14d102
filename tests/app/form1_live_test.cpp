// The live buttons as the user drives them, on the virtual clock against the
// simulated cameras: the loop runs inside the first click, a second click
// (arriving while the loop waits) ends it after the current frame, a bar
// moved during a frame takes effect on the next one, opening another panel
// ends the loop, and a model without a live routine runs nothing.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "sim/simulator.h"
#include "tests/app/sim_window_bench.h"
#include "widgets/image_view.h"

using vesto::App;
using vesto::sim::SimEventKind;

namespace {

// Runs between the window's own message processing in every wait pass, as a
// user's click arriving during the wait would.
std::function<void()> duringWait;

void pumpWithHook() {
    QCoreApplication::processEvents();
    if (duringWait) duringWait();
}

std::vector<double> events(SimEventKind kind) {
    std::vector<double> values;
    for (const vesto::sim::SimEvent& e : vesto::sim::eventLog(App.DeviceName))
        if (e.kind == kind) values.push_back(e.value);
    return values;
}

int framesDone() {
    return static_cast<int>(events(SimEventKind::DownloadFinished).size());
}

// Frames begun: the loop pumps messages for a frame only after beginVideo.
int framesBegun() {
    return static_cast<int>(events(SimEventKind::BeginVideo).size());
}

QString picture(const QPushButton* b) {
    return QString::fromLatin1(vesto::buttonPicture(b));
}

}  // namespace

class Form1LiveTest : public QObject {
    Q_OBJECT

    vesto::test::SimWindowBench bench_;

    std::unique_ptr<TForm1> formWith(QAction* TForm1::*model) {
        auto form = std::make_unique<TForm1>();
        (form.get()->*model)->trigger();
        return form;
    }

private slots:
    void init() {
        bench_.start(pumpWithHook);
        duringWait = nullptr;
    }
    void cleanup() {
        duringWait = nullptr;
        bench_.stop();
    }

    void livePreviewRunsUntilTheSecondClick() {
        auto form = formWith(&TForm1::MNVX42);
        form->PreviewExpBar->setValue(100);
        bool sawRunning = false;
        duringWait = [&] {
            if (App.ExposureBusy && App.LivePreviewOn && !form->ButtonSnap->isEnabled() &&
                !form->GoFocusCenter1->isEnabled() && !form->UICapture->isEnabled() &&
                !form->UIFocus->isEnabled() && form->UIPreview->isEnabled() &&
                form->ButtonLivePreview->isChecked() &&
                picture(form->ButtonLivePreview) == "BMP_WORK" &&
                picture(form->ButtonSnap) == "BMP_DISABLE")
                sawRunning = true;
            // The second click, during the third frame.
            if (framesBegun() == 3 && App.LivePreviewOn) form->ButtonLivePreview->click();
        };
        form->ButtonLivePreview->click();

        QVERIFY(sawRunning);
        // The frame running at the second click was completed and shown.
        QCOMPARE(framesDone(), 3);
        QCOMPARE(int(events(SimEventKind::BeginVideo).size()), 3);
        QCOMPARE(int(App.ExposureBusy), 0);
        QCOMPARE(int(App.LivePreviewOn), 0);
        QVERIFY(!form->ButtonLivePreview->isChecked());
        QCOMPARE(picture(form->ButtonLivePreview), QString("BMP_UP"));
        QCOMPARE(picture(form->ButtonSnap), QString("BMP_UP"));
        QVERIFY(form->ButtonSnap->isEnabled() && form->GoFocusCenter1->isEnabled());
        QVERIFY(form->UICapture->isEnabled() && form->UIFocus->isEnabled());
        QVERIFY(form->SaveImage1->isEnabled());
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Image1->size(), QSize(780, 507));
        QCOMPARE(App.PreviewBitmap.size(), cv::Size(780, 507));
    }

    void exposureMovedDuringAFrameCountsFromTheNext() {
        auto form = formWith(&TForm1::MNVX42);
        form->PreviewExpBar->setValue(100);
        duringWait = [&] {
            // Three moves during the second frame; the last one wins.
            if (framesBegun() == 2 && form->PreviewExpBar->value() < 400)
                form->PreviewExpBar->setValue(form->PreviewExpBar->value() + 100);
            if (framesBegun() == 4 && App.LivePreviewOn) form->ButtonLivePreview->click();
        };
        form->ButtonLivePreview->click();
        QCOMPARE(events(SimEventKind::BeginVideo), (std::vector<double>{100, 100, 400, 400}));
        QCOMPARE(int(events(SimEventKind::SendRegisterOld).size()), 2);
        QCOMPARE(form->LabelPreviewExp->text(), QString("Exposure:400ms"));
    }

    void openingAnotherPanelEndsTheLoop() {
        auto form = formWith(&TForm1::MNVX42);
        form->UIFocus->open();
        form->FocusExpBar->setValue(50);
        const int column = App.FocusPlotColumn;
        duringWait = [&] {
            // A panel opened by the program (a model choice opens Preview).
            if (framesBegun() == 3 && App.LiveFocusOn) form->UIPreview->open();
        };
        form->ButtonLiveFocus->click();

        QCOMPARE(framesDone(), 3);
        QCOMPARE(QString::fromStdString(App.ModeName), QString("Preview"));
        QCOMPARE(int(App.LiveFocusOn), 0);
        QCOMPARE(int(App.ExposureBusy), 0);
        QVERIFY(!form->ButtonLiveFocus->isChecked());
        QCOMPARE(picture(form->ButtonLiveFocus), QString("BMP_UP"));
        QVERIFY(form->ButtonFocus->isEnabled());
        QVERIFY(!form->SaveImage1->isEnabled());
        // Each frame went through the focus assistant: three plot points.
        QCOMPARE(App.FocusPlotColumn, column + 3);
        // The record was the Live Focus one.
        QCOMPARE(int(vesto::sim::snapshot(App.DeviceName).record.Flag18), 1);
    }

    void liveFocusKeepsRunningMeansOfTheStar() {
        auto form = formWith(&TForm1::MNVX42);
        App.FocusWPos = 3000;
        App.FocusBPos = 600;
        form->UIFocus->open();
        form->FocusExpBar->setValue(300);
        form->ButtonFocus->click();
        // Pick the brightest star of the window.
        const cv::Point star = vesto::test::brightestInFocusWindow();
        QTest::mouseClick(form->Image1, Qt::LeftButton, Qt::NoModifier, {star.x, star.y});

        // Each frame's HFD, read while the next frame is under way.
        const QRegularExpression figure(R"(^HFD (\d+\.\d+) px$)");
        const QRegularExpression trend(R"(^mean (\d+\.\d+)  best (\d+\.\d+)\n)");
        std::vector<double> hfd;
        int seen = 0;
        duringWait = [&] {
            if (framesBegun() > seen + 1) {
                seen = framesBegun() - 1;
                const auto m = figure.match(form->LabelHFD->text());
                if (seen > 1 && m.hasMatch()) hfd.push_back(m.captured(1).toDouble());
            }
            if (framesBegun() == 7 && App.LiveFocusOn) form->ButtonLiveFocus->click();
        };
        form->ButtonLiveFocus->click();
        const auto last = figure.match(form->LabelHFD->text());
        QVERIFY2(last.hasMatch(), qPrintable(form->LabelHFD->text()));
        hfd.push_back(last.captured(1).toDouble());
        const auto means = trend.match(form->LabelFocusTrend->text());
        QVERIFY2(means.hasMatch(), qPrintable(form->LabelFocusTrend->text()));
        // Six live frames since the star was picked: the mean is of the last
        // five, the best of all six.
        QCOMPARE(int(hfd.size()), 6);
        double sum = 0;
        for (std::size_t k = hfd.size() - 5; k < hfd.size(); ++k) sum += hfd[k];
        QVERIFY(std::abs(means.captured(1).toDouble() - sum / 5) < 0.011);
        QVERIFY(means.captured(2).toDouble() <= *std::min_element(hfd.begin(), hfd.end()) + 0.005);

        // Showing the same frame again (a level change, a click) adds no figure.
        const QString before = form->LabelFocusTrend->text();
        QTest::mouseClick(form->Image1, Qt::LeftButton, Qt::NoModifier, {star.x, star.y});
        QCOMPARE(form->LabelFocusTrend->text(), before);
    }

    void modelWithoutLiveFocusRunsNothing() {
        auto form = formWith(&TForm1::MNVX73);
        form->UIFocus->open();
        const int sent = static_cast<int>(events(SimEventKind::SendRegisterOld).size());
        bool wasBusy = false;
        duringWait = [&] { wasBusy = wasBusy || App.ExposureBusy; };
        form->ButtonLiveFocus->click();
        QVERIFY(!wasBusy);  // set and cleared at once: no wait pumped messages
        QCOMPARE(int(App.ExposureBusy), 0);
        QCOMPARE(int(events(SimEventKind::SendRegisterOld).size()), sent);
        // The button stays shown pressed until the next click ...
        QVERIFY(form->ButtonLiveFocus->isChecked());
        QCOMPARE(int(App.LiveFocusOn), 1);
        QVERIFY(form->UIPreview->isEnabled() && form->UICapture->isEnabled());
        // ... which releases it and leaves the other panels within reach.
        form->ButtonLiveFocus->click();
        QVERIFY(!form->ButtonLiveFocus->isChecked());
        QCOMPARE(int(App.LiveFocusOn), 0);
        QVERIFY(form->UIPreview->isEnabled() && form->UICapture->isEnabled());
        QVERIFY(form->ButtonFocus->isEnabled());
        QCOMPARE(picture(form->ButtonLiveFocus), QString("BMP_UP"));
    }

    void liveClickDuringASingleExposureStartsNoLoop() {
        auto form = formWith(&TForm1::MNVX42);
        form->PreviewExpBar->setValue(500);
        bool clicked = false;
        duringWait = [&] {
            if (!clicked && App.ExposureBusy) {
                clicked = true;
                form->ButtonLivePreviewClick();  // a program path: the button is disabled now
                QCOMPARE(int(App.LivePreviewOn), 1);
                QCOMPARE(picture(form->ButtonLivePreview), QString("BMP_WORK"));
                QVERIFY(!form->UICapture->isEnabled());
            }
        };
        form->ButtonSnap->click();
        QVERIFY(clicked);
        QCOMPARE(framesDone(), 1);  // the single frame only
        QCOMPARE(int(App.ExposureBusy), 0);
    }

    void closingTheWindowEndsALiveLoop() {
        auto form = formWith(&TForm1::MNVX42);
        form->PreviewExpBar->setValue(100);
        duringWait = [&] {
            if (framesBegun() == 2 && App.LivePreviewOn) form->close();
        };
        form->ButtonLivePreview->click();
        QCOMPARE(framesDone(), 2);
        QCOMPARE(int(App.LivePreviewOn), 0);
        QCOMPARE(int(App.ExposureBusy), 0);
    }
};

QTEST_MAIN(Form1LiveTest)
#include "form1_live_test.moc"
