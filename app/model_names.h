#pragma once
// The names a user knows a camera model by: its model name ("NVX45"), the
// Camera-menu captions (as designed, "NVX45T", and as discovery writes them
// back, "NVX45S") and the tag scan prints ("[NVX45S]", also without its
// brackets). Names compare exactly, as they are printed.
#include <string>
#include <string_view>
#include <vector>

#include "app/model_table.h"

namespace vesto {

// The model any of its names stands for; null for a name of none.
const ModelEntry* findModelByAnyName(std::string_view name);

// A model's names other than its model name and its bracketed tag, each once,
// in the order above ("NVX45T", "NVX45S" for the NVX45).
std::vector<std::string> otherModelNames(const ModelEntry& model);

// The names the lookup takes, for a message: every model name in menu order,
// those with other names followed by them ("NVX45 (also NVX45T, NVX45S)").
std::string acceptedModelNamesText();

}  // namespace vesto
