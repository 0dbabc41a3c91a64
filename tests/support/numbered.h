#pragma once
// Labels of a prefix and a number ("W12"), as fixtures name their entries.
// Built by appending: GCC 12 at -O3 reports "literal" + std::string&& as an
// overlapping copy (-Wrestrict).
#include <string>

namespace test {

inline std::string Numbered(const char *prefix, long long n)
{
    std::string label = prefix;
    label += std::to_string(n);
    return label;
}

} // namespace test
