/*
 * Paints a small lamp for each picture name and uses it as the button's icon. The name is stored
 * on the button beside the icon, and reading it back goes through the list of known names, so the
 * result does not depend on the button's lifetime.
 */
#include "app/button_pictures.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <cstring>

namespace vesto {
namespace {

// A round lamp: amber while working, green when ready, dark when disabled.
// Dim colours keep the observer's eyes dark-adapted.
QPixmap lamp(const QColor& core, const QColor& rim) {
    constexpr int kSize = 14;
    QPixmap picture(kSize, kSize);
    // A new pixmap has undefined contents; without this the corners around the circle could show
    // garbage.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(kSize * 0.4, kSize * 0.4, kSize * 0.6);
    glow.setColorAt(0.0, core);
    glow.setColorAt(1.0, rim);
    p.setBrush(glow);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    // The one-pixel inset leaves room for the outline, which would otherwise be cut at the edge.
    p.drawEllipse(1, 1, kSize - 2, kSize - 2);
    return picture;
}

// The lamps are painted on the first call and then reused, so the GUI application must exist by
// then. A name that matches neither work nor disable gets the green lamp.
const QPixmap& pictureFor(const char* name) {
    static const QPixmap work = lamp(QColor(255, 176, 40), QColor(150, 60, 0));
    static const QPixmap up = lamp(QColor(110, 200, 110), QColor(30, 80, 30));
    static const QPixmap disable = lamp(QColor(90, 90, 90), QColor(40, 40, 40));
    if (std::strcmp(name, kPictureWork) == 0) return work;
    if (std::strcmp(name, kPictureDisable) == 0) return disable;
    return up;
}

// Returns the constant, not the argument: buttonPicture passes text from a local QByteArray that
// is gone once it returns.
const char* knownName(const char* name) {
    for (const char* known : {kPictureWork, kPictureUp, kPictureDisable})
        if (std::strcmp(name, known) == 0) return known;
    return "";
}

}  // namespace

void setButtonPicture(QPushButton* button, const char* picture) {
    button->setIcon(QIcon(pictureFor(picture)));
    button->setProperty("picture", QString::fromLatin1(picture));
}

const char* buttonPicture(const QPushButton* button) {
    const QByteArray name = button->property("picture").toString().toLatin1();
    return knownName(name.constData());
}

}  // namespace vesto
