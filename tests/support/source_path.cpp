/*
 * Joins a relative source path to the build root and folds its dot segments as text alone, so the
 * file need not exist.
 */
#include "support/source_path.h"

#include "zul_build_root.h"

#include <filesystem>

namespace test {

std::string SourcePath(const std::string &file)
{
    const std::filesystem::path path(file);
    if (path.is_absolute())
        return file;
    return (std::filesystem::path(ZUL_BUILD_ROOT) / path).lexically_normal().string();
}

std::string SourceFolder(const std::string &file)
{
    const std::string path = SourcePath(file);
    return path.substr(0, path.rfind('/'));
}

} // namespace test
