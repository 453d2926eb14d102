#pragma once
// The main window's left bar: a fixed-width, vertically scrolling column of
// collapsible panels, stacked top to bottom in the order they are added.
#include <QScrollArea>

class QVBoxLayout;

namespace vesto {

class CollapsiblePanel;

class PanelBar : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 207;
    // The body width every panel's controls are laid out for.
    static constexpr int kBodyWidth = 192;

    explicit PanelBar(QWidget* parent = nullptr);
    void addPanel(CollapsiblePanel* panel);

private:
    QVBoxLayout* column_;
};

}  // namespace vesto
