#pragma once
// Builds synthetic cartridge images: a 0x4000-byte header, both program
// images, both overlay tables with their overlays, a file-name table with
// nested directories, the allocation table, an icon/title block of any
// version and a signature. Tests patch the result through the recorded
// layout to make hostile variants.
#include "zul/types.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<unsigned char>;

struct RomDir;

struct RomEntry {
    enum Kind {
        kFile,
        kDirectory,
        kReserved, // a 0x80 byte in the sub-table
    };
    Kind kind = kFile;
    std::string name;
    Bytes data;
    std::shared_ptr<RomDir> dir;
};

struct RomDir {
    std::optional<u16> firstFileId; // else the next free file id
    std::vector<RomEntry> entries;

    RomDir &AddFile(const std::string &name, Bytes data);
    // The new subdirectory, to fill in turn.
    RomDir &AddDir(const std::string &name);
    RomDir &AddReserved();
};

struct RomOverlay {
    u32 id;
    Bytes data;
};

// Where Build put everything (image offsets).
struct RomLayout {
    u32 arm9Offset = 0, arm7Offset = 0;
    u32 ovt9Offset = 0, ovt9Size = 0, ovt7Offset = 0, ovt7Size = 0;
    u32 fntOffset = 0, fntSize = 0, fatOffset = 0, fatSize = 0;
    u32 bannerOffset = 0, signatureOffset = 0;
    // Directory ids in the order they were numbered (depth first, root 0xF000),
    // and the offset of each directory's sub-table inside the name table.
    std::map<std::string, u16> directoryIds;
    std::map<u16, u32> subTableOffsets;
    // File id of every data file by its path ("a/b.bin") and of every overlay
    // ("overlay9/overlay9_3.bin").
    std::map<std::string, u16> fileIds;
};

class RomImageBuilder {
public:
    RomImageBuilder();

    Bytes arm9;
    Bytes arm7;
    std::vector<RomOverlay> overlays9;
    std::vector<RomOverlay> overlays7;
    u16 bannerVersion = 0x0001; // 0: no icon/title block (offset 0)
    RomDir root;

    Bytes Build();
    const RomLayout &layout() const { return layout_; }

    // What extraction must write for the last image built, by path relative
    // to the working directory. Entries after a reserved byte are left out.
    std::map<std::string, Bytes> ExpectedFiles() const;
    std::set<std::string> ExpectedDirectories() const;

private:
    RomLayout layout_;
    Bytes image_;
    std::map<std::string, Bytes> files_;
    std::set<std::string> directories_;
};

// A tree with capitals, nested and empty folders, an empty file and overlays
// on both sides.
RomImageBuilder StandardRom();

// Bytes that differ from any other call's (seeded).
Bytes PatternBytes(size_t length, unsigned seed);

u32 BannerLength(u16 version);

void PutU16(Bytes &bytes, size_t offset, u16 value);
void PutU32(Bytes &bytes, size_t offset, u32 value);
u32 GetU32(const Bytes &bytes, size_t offset);

} // namespace test
