#pragma once
// The FIT header editor: the table of user keywords that every Capture FITS
// file gets. Row 0 holds the titles and column 0 the keywords; both are cells
// of the grid itself, so item(row, column) is the table's cell as the FITS
// writer and "FITHEADER.csv" number them.
#include <QWidget>

class QTableWidget;

class TFormfitheader : public QWidget {
    Q_OBJECT
public:
    explicit TFormfitheader(QWidget* parent = nullptr);

    static constexpr int kColumnCount = 4;  // KeyWords, Value, DataType, Description
    static constexpr int kRowCount = 60;
    static constexpr int kDefaultRowCount = 44;
    static constexpr int kClearedRowsEnd = 48;  // rows 45-48 lose keyword, type and description

    QTableWidget* advstrngridfit;

    // Writes the titles into row 0 and the default keywords, data types and
    // descriptions into rows 1-48; column 1 (the values) is left as it is.
    void loadDefaultRows();
};
