#pragma once
// Unpacks the player's cartridge image into the working directory: the
// header, both program images, the overlay and file tables, the icon block,
// the signature, the overlays and the file tree. Only missing outputs are
// written, so a second run completes a partial tree and changes nothing in a
// whole one. Nothing is written through a link already in the working
// directory: meeting one stops the run with an error line. Progress goes to
// standard output as "[I]  ", "[W]  " and "[E]  " lines.
#include "zul/types.h"

#include <string>
#include <vector>

inline constexpr u64 SIM_ROM_MAX_SIZE = 1073741824;
// "header.bin" holds this much of the image; a shorter image is refused.
inline constexpr u32 SIM_ROM_HEADER_EXTRACT_SIZE = 0x4000;
inline constexpr u16 SIM_FNT_ROOT_ID = 0xF000;

// One directory of the image's file tree.
struct VQZDirectory {
    u32 ids = 0; // directory id << 16 | id of its first file
    std::string name;
    std::vector<std::string> fileNames;
    std::vector<VQZDirectory> subdirectories;
};

// 0 when the extraction ran to its end, -1 after an "[E]  " line. Never ends
// the process.
int SIM_ExtractRom(const std::string &path);

bool SIM_IsRomSizeAccepted(u64 size);

// The directory and its whole subtree. Every read stays inside the table;
// a directory id is built at most once, so loops and shared subtrees end.
VQZDirectory SIM_ParseFntDirectory(const u8 *table, u16 directoryId, u32 tableSize);

// Writes a directory's files and subdirectories below parentPath. False
// after an "[E]  " line (a file or folder that could not be made); the walk
// stops there.
bool SIM_ExtractDirectory(const std::vector<u8> &image, const VQZDirectory &directory,
    const std::string &parentPath, u32 allocationTableOffset, u32 allocationTableSize);
