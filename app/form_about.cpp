/*
 * Builds a fixed-size dialog by hand-set geometry and makes two plain labels behave as links. The
 * constructor creates the widgets, then loadLinks fills the address strings and shows them in the
 * labels. From then on eventFilter reacts to the mouse over those labels, and urlOf gives it the
 * address for the status line and the browser. The address shown and the one opened thus come from
 * the same stored string.
 */
#include "app/form_about.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <Qt>

#include "app/ini_file.h"
#include "app/main_settings.h"

namespace {

constexpr int kClientWidth = 360;
constexpr int kClientHeight = 230;
constexpr int kLogoSize = 64;

// A small telescope on its mount under a night sky with a few stars.
QPixmap drawLogo() {
    QPixmap logo(kLogoSize, kLogoSize);
    // A new pixmap holds undefined pixels, so it is cleared before painting; the corners outside
    // the disc stay transparent.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 24, 48));
    p.drawEllipse(1, 1, kLogoSize - 2, kLogoSize - 2);

    p.setBrush(QColor(240, 220, 140));
    const QPointF stars[] = {{14, 18}, {24, 10}, {44, 14}, {52, 26}, {34, 22}};
    const qreal radii[] = {1.6, 1.0, 1.4, 1.0, 2.2};
    // Centres and radii pair up by index, so both arrays need five items. The last star, radius
    // 2.2, is the largest.
    for (int i = 0; i < 5; ++i) p.drawEllipse(stars[i], radii[i], radii[i]);

    // The tube, tilted up towards the brightest star.
    p.save();
    // From here the origin is (32, 40). The y axis points down, so a negative angle lifts the
    // right end of the tube, where the shield joins on at x = 14.
    p.translate(32, 40);
    p.rotate(-35);
    p.setBrush(QColor(170, 180, 200));
    p.drawRoundedRect(QRectF(-16, -4, 30, 8), 2, 2);
    p.setBrush(QColor(110, 120, 140));
    p.drawRect(QRectF(14, -5, 4, 10));  // dew shield
    // Drops the shift and rotation; the tripod below is given in plain logo coordinates.
    p.restore();

    // The tripod.
    p.setPen(QPen(QColor(150, 150, 160), 2));
    p.drawLine(QPointF(30, 42), QPointF(22, 58));
    p.drawLine(QPointF(30, 42), QPointF(38, 58));
    p.drawLine(QPointF(30, 42), QPointF(30, 58));
    return logo;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    return label;
}

}  // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // No layout manages the children, so the size must stay the one their coordinates were worked
    // out for.
    setFixedSize(kClientWidth, kClientHeight);
    setModal(false);

    Image1 = makeLabel(this, "Image1", QString(), {16, 16, kLogoSize, kLogoSize});
    Image1->setPixmap(drawLogo());

    Label1 = makeLabel(this, "Label1", QStringLiteral("VESTO  Ver3.28"), {96, 18, 248, 24});
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    // Scales the label's own font rather than naming a size: 10 points become 14.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    Label1->setFont(titleFont);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Release 2014-07-03"), {96, 48, 248, 18});

    Label4 = makeLabel(this, "Label4", QString(), {96, 90, 248, 18});
    Label5 = makeLabel(this, "Label5", QString(), {96, 114, 248, 18});
    for (QLabel* link : {Label4, Label5}) {
        link->setCursor(Qt::PointingHandCursor);
        setLinkColour(link, linkColour());
        // A QLabel has no clicked signal, so the dialog watches the label's events itself.
        link->installEventFilter(this);
    }

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Centred: (360 - 80) / 2 puts the left edge at 140.
    Button1->setGeometry((kClientWidth - 80) / 2, 156, 80, 28);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, kClientHeight - 20, kClientWidth, 20);

    // Comes last because it writes into Label4 and Label5, which must exist by then.
    loadLinks();
}

void TFormAbout::loadLinks() {
    const vesto::IniFile ini = vesto::IniFile::load(vesto::settingsFilePath());
    // The default stands in only when the key is absent; a key with nothing after "=" gives an
    // empty address.
    websiteUrl_ = QString::fromStdString(ini.readString("About", "WebSite", kDefaultWebSite));
    forumUrl_ = QString::fromStdString(ini.readString("About", "Forum", kDefaultForum));
    Label4->setText(websiteUrl_);
    Label5->setText(forumUrl_);
}

void TFormAbout::setLinkColour(QLabel* label, const QColor& colour) {
    // Works on a copy of the label's palette, so its other colours are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString TFormAbout::urlOf(const QLabel* label) const {
    // Anything but Label4 counts as the forum link; eventFilter lets only the two link labels get
    // this far.
    return label == Label4 ? websiteUrl_ : forumUrl_;
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    // The cast gives null for an object that is not a label, and null also takes this way out.
    if (link != Label4 && link != Label5) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
            setLinkColour(link, linkHoverColour());
            StatusBar1->showMessage(urlOf(link));
            break;
        case QEvent::Leave:
            setLinkColour(link, linkColour());
            StatusBar1->clearMessage();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                QDesktopServices::openUrl(QUrl(urlOf(link)));
            break;
        default:
            break;
    }
    // The event goes on to the base class even after it was acted on, so the label still receives
    // it.
    return QDialog::eventFilter(watched, event);
}
