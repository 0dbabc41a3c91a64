/*
 * Walks a folder recursively and records each entry's modification time under its path relative to
 * the root, plus a file's bytes or a folder's name.
 */
#include "support/tree_snapshot.h"

#include "support/temp_dir.h"

namespace test {

TreeSnapshot SnapshotTree(const std::string &root, const std::set<std::string> &skip)
{
    namespace fs = std::filesystem;
    TreeSnapshot snapshot;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        if (it.depth() == 0 && skip.count(relative) != 0) {
            // Skipping the entry alone would still let the walk descend into it and record its
            // contents at depth 1.
            it.disable_recursion_pending();
            continue;
        }
        snapshot.times[relative] = fs::last_write_time(it->path());
        if (it->is_directory()) {
            snapshot.directories.insert(relative);
        } else {
            snapshot.files[relative] = ReadBytes(it->path().string());
        }
    }
    return snapshot;
}

} // namespace test
