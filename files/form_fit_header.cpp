#include "files/form_fit_header.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qt>
#include <array>

namespace {

struct DefaultRow {
    const char* keyword;
    const char* dataType;
    const char* description;
};

constexpr std::array<const char*, TFormfitheader::kColumnCount> kTitles = {
    "KeyWords", "Value", "DataType", "Description"};

// Rows 1 to 44. The trailing "n" of names like "CDELTn" stays as written.
constexpr std::array<DefaultRow, TFormfitheader::kDefaultRowCount> kDefaultRows = {{
    {"AUTHOR", "TSTRING", "author of the data"},
    {"TELESCOP", "TSTRING", "name of telescope"},
    {"Camera", "TSTRING", "Camera model"},
    {"SITELONG", "TSTRING", "longitude"},
    {"SITENAME", "TSTRING", "name of the spot for photography"},
    {"SITELAT", "TSTRING", "latitude"},
    {"SWCREATE", "TSTRING", "Description"},
    {"SITEELVE", "TSTRING", "altitude"},
    {"OBSERVER", "TSTRING", "observer who acquired the data"},
    {"BUNIT", "TSTRING", "physical units of the array values"},
    {"CDELTn", "TDOUBLE", "coordinate increment along axis"},
    {"CROTAn", "TDOUBLE", "coordinate system rotation angle"},
    {"CRPIXn", "TDOUBLE", "coordinate system reference pixel"},
    {"CRVALn", "TDOUBLE", "coordinate system value at reference pixel"},
    {"CTYPEn", "TSTRING", "name of the coordinate axis"},
    {"EPOCH", "TDOUBLE", "equinox of celestial coordinate system"},
    {"EQUINOX", "TDOUBLE", "equinox of celestial coordinate system"},
    {"EXTEND", "TLOGICAL", "may the FITS file contain extensions?"},
    {"EXTLEVEL", "TINT", "hierarchical level of the extension"},
    {"EXTNAME", "TSTRING", "name of the extension"},
    {"EXTVER", "TINT", "version of the extension"},
    {"GCOUNT", "TINT", "group count"},
    {"GROUPS", "TLOGICAL", "indicates random groups structure"},
    {"HISTORY", "TSTRING", "processing history of the data"},
    {"INSTRUME", "TSTRING", "name of instrument"},
    {"OBJECT", "TSTRING", "name of observed object"},
    {"ORIGIN", "TSTRING", "organization responsible for the data"},
    {"PCOUNT", "TINT", "parameter count"},
    {"PSCALn", "TDOUBLE", "parameter scaling factor"},
    {"PTYPEn", "TSTRING", "name of random groups parameter"},
    {"PZEROn", "TDOUBLE", "parameter scaling zero point "},
    {"REFERENC", "TSTRING", "bibliographic reference"},
    {"TBCOLn", "TINT", "begining column number"},
    {"TDIMn", "TSTRING", "dimensionality of the array"},
    {"TDISPn", "TSTRING", "display format"},
    {"TFIELDS", "TINT", "number of columns in the table"},
    {"TFORMn", "TSTRING", "column data format"},
    {"THEAP", "TINT", "offset to starting data heap address"},
    {"TNULLn", "TSTRING", "value used to indicate undefined table element"},
    {"TSCALn", "TDOUBLE", "linear data scaling factor"},
    {"TTYPEn", "TSTRING", "column name"},
    {"TUNITn", "TSTRING", "column units"},
    {"TZEROn", "TDOUBLE", "column scaling zero point"},
    {"XTENSION", "TSTRING", "marks beginning of new HDU"},
}};

constexpr int kPadding = 2;  // added to each column's content width

}  // namespace

TFormfitheader::TFormfitheader(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Formfitheader"));
    setWindowTitle(QStringLiteral("FIT HEADER"));
    resize(560, 600);

    advstrngridfit = new QTableWidget(kRowCount, kColumnCount, this);
    advstrngridfit->setObjectName(QStringLiteral("advstrngridfit"));
    advstrngridfit->horizontalHeader()->hide();
    advstrngridfit->verticalHeader()->hide();
    const int rowHeight = advstrngridfit->fontMetrics().height() + 6;
    advstrngridfit->verticalHeader()->setMinimumSectionSize(rowHeight);
    advstrngridfit->verticalHeader()->setDefaultSectionSize(rowHeight);
    advstrngridfit->setSelectionMode(QAbstractItemView::SingleSelection);
    advstrngridfit->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            auto* item = new QTableWidgetItem();
            // The title row and the keyword column are headings, not for editing.
            if (row == 0 || column == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
                item->setForeground(palette().buttonText());
            }
            advstrngridfit->setItem(row, column, item);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(advstrngridfit);

    loadDefaultRows();
}

void TFormfitheader::loadDefaultRows() {
    for (int column = 0; column < kColumnCount; ++column)
        advstrngridfit->item(0, column)->setText(QString::fromUtf8(kTitles[column]));
    for (int row = 1; row <= kClearedRowsEnd; ++row) {
        const bool hasDefault = row <= kDefaultRowCount;
        const DefaultRow empty{"", "", ""};
        const DefaultRow& fill =
            hasDefault ? kDefaultRows[static_cast<std::size_t>(row - 1)] : empty;
        advstrngridfit->item(row, 0)->setText(QString::fromUtf8(fill.keyword));
        advstrngridfit->item(row, 2)->setText(QString::fromUtf8(fill.dataType));
        advstrngridfit->item(row, 3)->setText(QString::fromUtf8(fill.description));
    }
    advstrngridfit->resizeColumnsToContents();
    for (int column = 0; column < kColumnCount; ++column)
        advstrngridfit->setColumnWidth(column, advstrngridfit->columnWidth(column) + kPadding);
}
