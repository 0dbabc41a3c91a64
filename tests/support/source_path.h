#pragma once
// A test source's path as this checkout has it. A shared compiler cache
// hands back objects whose __FILE__ was expanded in another checkout or
// relative to another build folder; under ctest (ZUL_SOURCE_DIR, set by
// zul_test) the path from "tests/" on is taken in this checkout, elsewhere
// the path stays as compiled. Header-only.
#include <cstdlib>
#include <string>

namespace test {

inline std::string SourcePath(const std::string &compiledPath)
{
    const char *root = std::getenv("ZUL_SOURCE_DIR");
    if (root == nullptr || *root == '\0') {
        return compiledPath;
    }
    const size_t at = compiledPath.find("/tests/");
    const size_t from = compiledPath.rfind("tests/", 0) == 0 ? 0 : at == std::string::npos ? at : at + 1;
    return from == std::string::npos ? compiledPath : std::string(root) + "/" + compiledPath.substr(from);
}

} // namespace test
