// The widgets the main window and the automation windows share: the
// numbered status bar and the picture control with its canvas.
#include <QLabel>
#include <QtTest>
#include <opencv2/core.hpp>

#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Status bar ----------------------------------------------------------
    void statusBarPanels() {
        vesto::NumberedStatusBar bar({120, 120, 100, 50, 50, 50, 50});
        bar.resize(1028, 22);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.panelCount(), 7);
        const int widths[] = {120, 120, 100, 50, 50, 50, 50};
        int lastRight = -1;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(bar.panel(i)->width(), widths[i]);
            QVERIFY(bar.panel(i)->x() > lastRight);  // left to right in number order
            lastRight = bar.panel(i)->geometry().right();
        }
        bar.setPanelText(1, "Exposuring...");
        bar.setPanelText(6, "disk full");
        QCOMPARE(bar.panelText(1), QString("Exposuring..."));
        QCOMPARE(bar.panel(1)->text(), QString("Exposuring..."));
        QCOMPARE(bar.panelText(6), QString("disk full"));
        QCOMPARE(bar.panelText(0), QString());
        // Out of range: nothing happens.
        bar.setPanelText(7, "x");
        bar.setPanelText(-1, "x");
        QCOMPARE(bar.panelText(7), QString());
        QVERIFY(bar.panel(7) == nullptr);
    }

    // A text wider than its panel is cut on the bar but whole in its tooltip;
    // a last panel that takes the rest grows with the bar and never widens it.
    void statusBarLastPanelAndTooltips() {
        const QString longText =
            "Error:File not written /home/observer/frames/m31-2.fit (No space left on device)";
        struct Case {
            vesto::NumberedStatusBar::LastPanel last;
            int barWidth;
            int lastWidth;  // -1: the rest of the bar
        };
        const Case cases[] = {
            {vesto::NumberedStatusBar::LastPanel::Fixed, 1028, 50},
            {vesto::NumberedStatusBar::LastPanel::TakesTheRest, 1028, -1},
            {vesto::NumberedStatusBar::LastPanel::TakesTheRest, 900, -1},
        };
        for (const Case& c : cases) {
            vesto::NumberedStatusBar bar({120, 120, 100, 50, 50, 50, 50}, nullptr,
                                         QStringLiteral("StatusPanel"), c.last);
            bar.resize(c.barWidth, 22);
            bar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bar));
            bar.setPanelText(6, longText);
            bar.setPanelText(1, "Downloading...");
            QCoreApplication::processEvents();
            QCOMPARE(bar.panel(6)->toolTip(), longText);
            QCOMPARE(bar.panel(1)->toolTip(), QString("Downloading..."));
            QCOMPARE(bar.width(), c.barWidth);  // the long text did not widen the bar
            for (int i = 0; i < 6; ++i)
                QCOMPARE(bar.panel(i)->width(), i < 2 ? 120 : i == 2 ? 100 : 50);
            if (c.lastWidth > 0) {
                QCOMPARE(bar.panel(6)->width(), c.lastWidth);
            } else {
                // Everything right of panel 5 but the bar's margins.
                const int rest = c.barWidth - bar.panel(5)->geometry().right();
                QVERIFY2(bar.panel(6)->width() > rest - 30 && bar.panel(6)->width() < rest,
                         qPrintable(QString::number(bar.panel(6)->width())));
            }
            bar.setPanelText(6, QString());
            QCOMPARE(bar.panel(6)->toolTip(), QString());
        }
    }

    // The windows name their panels; the main window's default and the
    // automation windows' "Panel" both stand.
    void statusBarPanelNames() {
        vesto::NumberedStatusBar main({10, 20});
        QCOMPARE(main.panel(0)->objectName(), QStringLiteral("StatusPanel0"));
        QCOMPARE(main.panel(1)->objectName(), QStringLiteral("StatusPanel1"));
        vesto::NumberedStatusBar planner({10, 20}, nullptr, QStringLiteral("Panel"));
        QCOMPARE(planner.panel(0)->objectName(), QStringLiteral("Panel0"));
        QCOMPARE(planner.findChildren<QLabel*>(QStringLiteral("Panel1")).size(), 1);
        planner.setPanelText(1, QStringLiteral("x"));
        planner.setPanelText(2, QStringLiteral("lost"));
        planner.setPanelText(-1, QStringLiteral("lost"));
        QCOMPARE(planner.panelText(1), QStringLiteral("x"));
        QCOMPARE(planner.panelText(2), QString());
        QCOMPARE(planner.panel(-1), nullptr);
        QVERIFY(!planner.isSizeGripEnabled());
    }

    // --- Picture control -----------------------------------------------------
    void imageViewShowsBgrPictures() {
        vesto::ImageView view;
        cv::Mat bgr(2, 3, CV_8UC3, cv::Scalar(10, 20, 30));  // blue 10, green 20, red 30
        bgr.at<cv::Vec3b>(1, 2) = cv::Vec3b(255, 0, 0);
        view.setPicture(bgr);
        QCOMPARE(view.picture().size(), QSize(3, 2));
        QCOMPARE(view.picture().pixel(0, 0), qRgb(30, 20, 10));
        QCOMPARE(view.picture().pixel(2, 1), qRgb(0, 0, 255));
        cv::Mat grey(1, 2, CV_8UC1, cv::Scalar(77));
        view.setPicture(grey);
        QCOMPARE(view.picture().pixel(1, 0), qRgb(77, 77, 77));
        view.setPicture(cv::Mat(2, 2, CV_16UC1, cv::Scalar(5)));  // not a picture
        QVERIFY(view.picture().isNull());
    }

    // A shared picture is shown from its own pixels; copies of it keep them.
    void imageViewSharesPixelsWithoutACopy() {
        vesto::ImageView view;
        QImage kept;
        const std::uint8_t* pixels = nullptr;
        {
            cv::Mat bgr(2, 3, CV_8UC3, cv::Scalar(10, 20, 30));
            pixels = bgr.data;
            view.sharePicture(bgr);
            QVERIFY(view.sharesPicture());
            QCOMPARE(view.picture().constBits(), pixels);
            QCOMPARE(view.picture().pixel(2, 1), qRgb(30, 20, 10));
            kept = view.picture();
        }
        view.releasePicture();
        QVERIFY(view.picture().isNull());
        QCOMPARE(kept.constBits(), pixels);  // still alive after the Mat and the view let go
        QCOMPARE(kept.pixel(0, 0), qRgb(30, 20, 10));

        // Drawing on the canvas never reaches shared pixels.
        cv::Mat grey(4, 4, CV_8UC1, cv::Scalar(50));
        view.sharePicture(grey);
        QCOMPARE(view.picture().pixel(3, 3), qRgb(50, 50, 50));
        view.setPen(QPen(QColor(255, 0, 0), 1));
        view.moveTo({0, 0});
        view.canvas();
        view.lineTo({3, 0});
        QVERIFY(!view.sharesPicture());
        QCOMPARE(view.canvas().pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(grey.at<std::uint8_t>(0, 1), std::uint8_t{50});
    }

    // The control stretches a shared picture as it paints: whole blocks of one
    // pixel each when enlarging, area means when reducing.
    void imageViewStretchesSharedPicturesWhenPainting() {
        cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(0, 0, 0));
        bgr.at<cv::Vec3b>(0, 1) = cv::Vec3b(200, 100, 40);
        bgr.at<cv::Vec3b>(1, 0) = cv::Vec3b(8, 8, 8);
        vesto::ImageView view;
        view.sharePicture(bgr);
        view.resize(6, 6);  // three times
        const QImage enlarged = view.grab().toImage();
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const cv::Vec3b s = bgr.at<cv::Vec3b>(y / 3, x / 3);
                QCOMPARE(enlarged.pixel(x, y), qRgb(s[2], s[1], s[0]));
            }

        // 4 x 2 -> 2 x 1: each shown pixel is the mean of a 2 x 2 block.
        const cv::Mat wide = (cv::Mat_<std::uint8_t>(2, 4) << 0, 40, 200, 200,  //
                              80, 40, 100, 100);
        view.sharePicture(wide);
        view.resize(2, 1);
        const QImage reduced = view.grab().toImage();
        QCOMPARE(reduced.pixel(0, 0), qRgb(40, 40, 40));
        QCOMPARE(reduced.pixel(1, 0), qRgb(150, 150, 150));
        QCOMPARE(view.picture().size(), QSize(4, 2));  // the picture itself stays 1:1
    }

    void imageViewPenDrawsFromItsPosition() {
        vesto::ImageView view;
        view.resize(10, 6);
        view.resetCanvas(Qt::black);
        view.setPen(QPen(QColor(255, 0, 0), 1));
        view.moveTo({0, 2});
        view.lineTo({9, 2});
        QCOMPARE(view.penPosition(), QPoint(9, 2));
        QCOMPARE(view.canvas().pixel(5, 2), qRgb(255, 0, 0));
        QCOMPARE(view.canvas().pixel(5, 3), qRgb(0, 0, 0));
        view.lineTo({9, 5});
        QCOMPARE(view.canvas().pixel(9, 4), qRgb(255, 0, 0));
    }
};

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
