#pragma once
// The FIT header editor: the table of user keywords that every Capture FITS
// file gets. Row 0 holds the titles and column 0 the keywords; both are cells
// of the grid itself, so item(row, column) is the table's cell as the FITS
// writer and "FITHEADER.csv" number them. The window only moves cells
// between the grid and the table of fit_header_table.h.
#include <QWidget>
#include <vector>

#include "files/fit_header_table.h"

class QLabel;
class QTableWidget;

class TFormfitheader : public QWidget {
    Q_OBJECT
public:
    // Loads "FITHEADER.csv" from the current folder and writes the default
    // rows over it.
    explicit TFormfitheader(QWidget* parent = nullptr);

    static constexpr int kColumnCount = vesto::kFitHeaderColumns;
    static constexpr int kRowCount = vesto::kFitHeaderRows;
    static constexpr int kDefaultRowCount = vesto::kFitHeaderDefaultRows;
    static constexpr int kClearedRowsEnd = vesto::kFitHeaderClearedRowsEnd;

    QTableWidget* advstrngridfit;
    // Above the grid, shown only when "FITHEADER.csv" was there but could
    // not be read: the file is then left as it is, and closing the window
    // does not write the table over it.
    QLabel* FitHeaderFileNote;

    // Writes the titles into row 0 and the default keywords, data types and
    // descriptions into rows 1-48; column 1 (the values) is left as it is.
    void loadDefaultRows();

    // The grid's cells, and the rows WriteFits takes as user keywords.
    vesto::FitHeaderTable table() const;
    void setTable(const vesto::FitHeaderTable& table);
    std::vector<vesto::UserKeyword> userKeywords() const;

protected:
    // Closing the window saves the whole grid to "FITHEADER.csv", unless
    // the file could not be read at the start.
    void closeEvent(QCloseEvent* event) override;

private:
    void showFileProblem(const QString& text);
    bool fileUnreadable_ = false;
};
