#pragma once
// The About box: logo, version, release date, two links to our web pages
// (their addresses come from the settings file), a status line and OK.
#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QStatusBar;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    static constexpr const char* kDefaultWebSite = "https://vesto.example.org/";
    static constexpr const char* kDefaultForum = "https://forum.vesto.example.org/";
    // Blue at rest, red under the mouse; light enough for a dark window.
    static QColor linkColour() { return QColor(80, 150, 255); }
    static QColor linkHoverColour() { return QColor(255, 70, 70); }

    QLabel* Image1;  // the logo
    QLabel* Label1;  // "VESTO  Ver3.28"
    QLabel* Label2;  // release date
    QLabel* Label4;  // link to the web site
    QLabel* Label5;  // link to the forum
    QStatusBar* StatusBar1;
    QPushButton* Button1;  // "OK"

    // Reads section "About", keys "WebSite" and "Forum" of the settings file.
    void loadLinks();
    QString websiteUrl() const { return websiteUrl_; }
    QString forumUrl() const { return forumUrl_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLinkColour(QLabel* label, const QColor& colour);
    QString urlOf(const QLabel* label) const;
    QString websiteUrl_;
    QString forumUrl_;
};
