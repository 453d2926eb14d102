#pragma once
// Ratios of a measured path to its baseline, one per iteration, collected by
// name; the table after the runs reports each median. Each iteration times
// both back to back, so load from elsewhere on the machine mostly hits both.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vesto::bench {

inline std::map<std::string, std::vector<double>>& ratios() {
    static std::map<std::string, std::vector<double>> r;
    return r;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The heading, then one line per name with its median ratio.
inline void printRatioTable(const char* heading) {
    std::printf("\n%s\n", heading);
    for (const auto& [name, r] : ratios()) std::printf("  %-60s %6.2f\n", name.c_str(), median(r));
}

}  // namespace vesto::bench
