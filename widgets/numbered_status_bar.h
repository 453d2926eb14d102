#pragma once
// A status bar of numbered panels of fixed width, left to right, addressed
// by number as the windows' status texts are (the main window's panel 1 is
// the exposure status, the planner's panel 0 the plan status). A text wider
// than its panel is cut, so every panel shows its whole text as a tooltip;
// the last panel may take the rest of the bar's width.
#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

namespace vesto {

class NumberedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum class LastPanel { Fixed, TakesTheRest };

    // One panel per width; each is a label named panelPrefix + its number.
    // With TakesTheRest the last panel is at least its width and stretches.
    explicit NumberedStatusBar(const std::vector<int>& widths, QWidget* parent = nullptr,
                               const QString& panelPrefix = QStringLiteral("StatusPanel"),
                               LastPanel last = LastPanel::Fixed);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    // A number out of range reads as empty and writes nothing.
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // nullptr when out of range.
    QLabel* panel(int index) const;

signals:
    // Every text written, also one equal to the text shown (a log can follow
    // the sequence of status texts).
    void panelTextSet(int index, const QString& text);

private:
    std::vector<QLabel*> panels_;
};

}  // namespace vesto
