#pragma once
// Everything below a folder: file contents, folders and modification times,
// by path relative to it. Two snapshots compare equal only when nothing was
// written in between.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {

struct TreeSnapshot {
    std::map<std::string, std::vector<unsigned char>> files;
    std::set<std::string> directories;
    std::map<std::string, std::filesystem::file_time_type> times;

    bool operator==(const TreeSnapshot &) const = default;
};

// Top-level entries named in skip are left out with all they hold.
TreeSnapshot SnapshotTree(const std::string &root, const std::set<std::string> &skip = {});

} // namespace test
