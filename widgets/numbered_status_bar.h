#pragma once
// The main window's status bar: panels of fixed width addressed by number
// (panel 0 the pointer read-out, panel 1 the exposure status, panel 6 the
// file warnings).
#include <QStatusBar>
#include <vector>

class QLabel;

namespace vesto {

class NumberedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    NumberedStatusBar(const std::vector<int>& widths, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    // A number out of range reads as empty and writes nothing.
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // The label of a panel, named "StatusPanel<index>"; nullptr when out of range.
    QLabel* panel(int index) const;

private:
    std::vector<QLabel*> panels_;
};

}  // namespace vesto
