#pragma once
// Where a test's own files (goldens, vectors, the README) are, from the
// __FILE__ of its source. A compiler cache with a base directory compiles
// from paths relative to the build folder, so a relative __FILE__ is
// resolved against the build folder this suite was configured in; the
// path is found the same whether or not the object came from the cache.
#include <string>

namespace test {

// The absolute path of a source named by its __FILE__.
std::string SourcePath(const std::string &file);

// The folder that holds that source, without a trailing slash.
std::string SourceFolder(const std::string &file);

} // namespace test
