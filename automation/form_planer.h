#pragma once
// The planner window: the capture plan table, the save folder and name of
// the plan's frames, the plan options and Start / Force STOP. Panel 0 of its
// status bar is the plan status that the supervisor tick and the plan run
// pass between them.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "automation/plan_table.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
namespace vesto {
class NumberedStatusBar;
}

class TFormPlaner : public QWidget {
    Q_OBJECT
public:
    explicit TFormPlaner(QWidget* parent = nullptr);

    // Row 0 (headers) and column 0 (line numbers) are cells of the grid
    // itself, so item(row, column) is line `row`, field `column` of the plan.
    static constexpr int kColumnCount = 7;
    static constexpr int kStartRowCount = 11;
    enum Column { ColNumber = 0, ColUse, ColBin, ColExpTime, ColRepeat, ColCfw, ColDelay };

    QTableWidget* Grid1;
    QPushButton* ButtonAddRow;
    QPushButton* ButtonSaveTable;
    QPushButton* ButtonLoadTable;
    QPushButton* ButtonFolder;  // its caption holds the save folder
    QLineEdit* EditName;
    // Name keypad: "M", "NGC", "IC", "1" .. "9", "0", "(", ")", "Clear".
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QPushButton* Button12;
    QPushButton* Button13;
    QPushButton* Button14;
    QPushButton* Button15;
    QPushButton* Button16;
    QPushButton* ButtonSTART;
    QPushButton* ButtonSTOP;
    QCheckBox* CheckBoxDark;
    QCheckBox* CheckBoxHighSpeed;
    QCheckBox* CheckBoxLoop;
    QSpinBox* SpinLoop;
    QFrame* Shape1;  // colour marker beside the grid, shown with loop capture
    vesto::NumberedStatusBar* StatusBar1;
    QMenu* PopupMenu1;  // quick exposure values for the ExpTime column
    QFileDialog* FolderDialog;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;

    QString PlanStatus() const;
    void setPlanStatus(const QString& status);

    // The table as data, and back (Load Table, tests).
    vesto::PlanGrid gridSnapshot() const;
    void setGrid(const vesto::PlanGrid& grid);
    // The background of a whole line.
    void colourLine(int row, vesto::Rgb colour);
    // The bins the main window's Capture panel offers now (its radio buttons'
    // enabled states); all four until the main window says.
    std::function<vesto::OfferedBins()> offeredBins;
    // "Script.ini" beside the program (beside its settings file).
    static std::string scriptPath();
    static std::string journalPath();
    // Frames a resumed plan passes over (those an interrupted run saved);
    // read and cleared by the run.
    long long takeResumeFrames();
    // After a crash: offers to carry on the plan its journal tells of.
    void offerResume();

public slots:
    void ButtonFolderClick();
    void ButtonSaveTableClick();
    void ButtonLoadTableClick();
    void ButtonSTARTClick();
    void ButtonSTOPClick();
    void CheckBoxDarkClick();
    void CheckBoxHighSpeedClick();
    void Grid1CheckBoxChange(int row);

public slots:
    void ButtonAddRowClick();
    void CheckBoxLoopClick();
    void Shape1MouseDown();
    void Grid1SelectCell(int row, int column);
    // Writes the text into the selected ExpTime cell, only while the grid has
    // the input focus.
    void SetExposureCell(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the planner always ends dark-frame capture.
    void closeEvent(QCloseEvent* event) override;

private:
    void fillLine(int row);
    void showBox(const char* caption, const QString& text);
    long long resumeFrames_ = 0;
    bool recolouring_ = false;
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
};
