#pragma once
// A group panel with a title bar that opens and closes its body. The body
// holds controls at fixed positions, as the main window's left bar is laid
// out. opened() fires only when a closed panel opens, whether the user
// clicked the title or the program called open().
#include <QWidget>

class QToolButton;

namespace vesto {

class CollapsiblePanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit CollapsiblePanel(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    // The font of the title bar (the language switch sets its face).
    void setCaptionFont(const QFont& font);
    QFont captionFont() const;

    // Controls go here, placed with setGeometry.
    QWidget* body() const { return body_; }
    void setBodyHeight(int height);

    bool isOpen() const { return open_; }
    QToolButton* titleBar() const { return title_; }

public slots:
    void open();
    // Hides the body; the panel itself stays (this is not QWidget::close).
    void close();
    void setOpen(bool open);

signals:
    void opened();

private:
    void updateArrow();

    QToolButton* title_;
    QWidget* body_;
    bool open_ = true;
};

}  // namespace vesto
