/*
 * Finds camera models by their various names by joining the model table with the probe and caption
 * tables through the menu item name. One helper gathers a model's alternative names, and both the
 * lookup and the message text use it, so they agree on those names.
 */
#include "app/model_names.h"

#include <algorithm>

#include "app/discovery_table.h"

namespace vesto {
namespace {

const ProbeRow* probeRowOf(const ModelEntry& model) {
    for (const ProbeRow& row : kProbeTable)
        if (std::string_view(row.item) == model.item) return &row;
    return nullptr;
}

const char* plainCaptionOf(const ModelEntry& model) {
    for (const PlainCaption& plain : kPlainCaptions)
        if (std::string_view(plain.item) == model.item) return plain.caption;
    return nullptr;
}

// "[NVX45S]" -> "NVX45S".
std::string_view withoutBrackets(std::string_view tag) {
    // Both brackets must be there, or the tag stays whole. The size test also keeps front() and
    // back() off an empty view.
    if (tag.size() >= 2 && tag.front() == '[' && tag.back() == ']')
        return tag.substr(1, tag.size() - 2);
    return tag;
}

}  // namespace

std::vector<std::string> otherModelNames(const ModelEntry& model) {
    std::vector<std::string> names;
    // Drops empty names, the model name itself and repeats, keeping first-seen order; NVX31's
    // caption equals its model name and is not listed.
    const auto add = [&](std::string_view name) {
        if (name.empty() || name == model.modelName) return;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    add(model.caption);
    if (const char* plain = plainCaptionOf(model)) add(plain);
    if (const ProbeRow* row = probeRowOf(model)) add(withoutBrackets(row->tag));
    return names;
}

const ModelEntry* findModelByAnyName(std::string_view name) {
    // Model names are tried over the whole table first, so they win over another model's
    // alternative name.
    if (const ModelEntry* model = findModelByName(name)) return model;
    for (const ModelEntry& model : kModelTable) {
        const ProbeRow* row = probeRowOf(model);
        if (row != nullptr && name == row->tag) return &model;
        for (const std::string& other : otherModelNames(model))
            if (name == other) return &model;
    }
    return nullptr;
}

std::string acceptedModelNamesText() {
    std::string text;
    for (const ModelEntry& model : kModelTable) {
        if (!text.empty()) text += ", ";
        text += model.modelName;
        const std::vector<std::string> others = otherModelNames(model);
        for (std::size_t i = 0; i < others.size(); ++i)
            text += (i == 0 ? " (also " : ", ") + others[i] + (i + 1 == others.size() ? ")" : "");
    }
    return text;
}

}  // namespace vesto
