#pragma once
// A status bar of numbered panels of fixed width, addressed by index as the
// windows' status texts are ("panel 0 is the plan status").
#include <QStatusBar>
#include <QString>
#include <initializer_list>
#include <vector>

class QLabel;

namespace vesto {

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // One panel per width, left to right; each panel is a label named "Panel<index>".
    explicit PanelStatusBar(std::initializer_list<int> widths, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    // Out of range: an empty text, and nothing is written.
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;

private:
    std::vector<QLabel*> panels_;
};

}  // namespace vesto
