#pragma once
// Builds data-archive containers: a 16-byte header, the allocation block
// with one start/end record per member, a name block and the image block
// with the members, each padded to 4 bytes. The layout is returned so that
// tests can patch records and sizes into hostile variants.
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

struct ArchiveLayout {
    u32 headerSize = 0;
    u32 allocationOffset = 0; // the block's tag; its size is 4 bytes on
    u32 nameOffset = 0;
    u32 imageOffset = 0;
    std::vector<u32> memberOffsets; // file offset of each member's data

    // The member's start/end record.
    u32 RecordOffset(u32 member) const { return allocationOffset + 12 + 8 * member; }
};

std::vector<u8> BuildArchive(const std::vector<std::vector<u8>> &members, ArchiveLayout *layout = nullptr);

// Writes the bytes at a path of the data tree, making its directories.
void WriteDataFile(const std::string &path, const std::vector<u8> &bytes);

// Little-endian stores, defined with the cartridge-image builder.
void PutU16(std::vector<u8> &bytes, size_t offset, u16 value);
void PutU32(std::vector<u8> &bytes, size_t offset, u32 value);

} // namespace test
