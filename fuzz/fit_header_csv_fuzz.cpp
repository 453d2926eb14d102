// libFuzzer: the header table's CSV reader on any bytes. Every table it
// gives is saved and read back to exactly the same cells, and the rows the
// FITS writer takes from it make a header without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/fit_header_table.h"
#include "files/fits_keywords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vesto::FitHeaderLoad load = vesto::parseFitHeaderCsv(bytes);
    if (load.status != vesto::FitHeaderLoadStatus::Loaded && load.message.empty()) __builtin_trap();

    const vesto::FitHeaderLoad again = vesto::parseFitHeaderCsv(vesto::fitHeaderCsv(load.table));
    if (again.status != vesto::FitHeaderLoadStatus::Loaded || !(again.table == load.table))
        __builtin_trap();

    // The rows as loaded (the editor may keep any keyword in rows 49-59) and
    // as every start leaves them.
    (void)vesto::buildFitsHeader({}, {}, vesto::userKeywordsOf(load.table));
    vesto::applyDefaultRows(load.table);
    (void)vesto::buildFitsHeader({}, {}, vesto::userKeywordsOf(load.table));
    return 0;
}
