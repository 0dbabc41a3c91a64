/*
 * Reads whole files into byte vectors and uses that to turn the overlay table into a list of
 * paths. A table that cannot be read leaves just the main program in the list.
 */
#include "game/data/blocks/program_files.h"

#include "fs/fs_file.h"

namespace {

constexpr u32 kOverlayEntrySize = 32;

} // namespace

std::vector<u8> ProgramFiles_Read(const std::string &path)
{
    std::vector<u8> bytes;
    FsFile file;
    FS_InitFile(&file);
    if (FS_OpenFile(&file, path.c_str()) != 1) {
        return bytes;
    }
    bytes.resize(FS_GetFileLength(&file));
    s32 read = bytes.empty() ? 0 : FS_ReadFile(&file, bytes.data(), static_cast<s32>(bytes.size()));
    // Trims to the bytes actually read; a failed read gives an empty vector.
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    FS_CloseFile(&file);
    return bytes;
}

std::vector<std::string> ProgramFiles_GetPaths()
{
    std::vector<std::string> paths = { "arm9.bin" };
    std::vector<u8> table = ProgramFiles_Read("arm9ovt.bin");
    // Stops before a partial entry: a 70-byte table yields the entries at 0 and 32. Each entry's
    // first four bytes are its little-endian id.
    for (size_t at = 0; at + kOverlayEntrySize <= table.size(); at += kOverlayEntrySize) {
        u32 id = table[at] | table[at + 1] << 8 | table[at + 2] << 16 | static_cast<u32>(table[at + 3]) << 24;
        paths.push_back("overlay9/overlay9_" + std::to_string(id) + ".bin");
    }
    return paths;
}
