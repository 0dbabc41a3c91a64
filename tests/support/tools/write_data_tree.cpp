// write_data_tree DIR: writes the play-through's data tree
// (support/play_data_tree.h) into DIR, so that the program started there
// plays it as it would a tree extracted from a cartridge image.
#include "support/play_data_tree.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "%s: cannot enter %s: %s\n", argv[0], argv[1], error.message().c_str());
        return 1;
    }
    try {
        test::WritePlayDataTree();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    std::printf("data tree written to %s\n", std::filesystem::current_path().c_str());
    return 0;
}
