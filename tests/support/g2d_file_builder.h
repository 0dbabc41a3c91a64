#pragma once
// Builds 2D resource files: a 16-byte file header (first-block offset at
// 12, block count at 14) and blocks of {kind, size, data}, with a writer of
// the block data of every kind the unpacker reads. Offsets in the data are
// relative to the block data; every part is padded to 4 bytes.
#include "support/archive_builder.h"  // PutU16, PutU32
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

// Little-endian byte writer.
class ByteWriter {
public:
    void U8(u8 value) { bytes_.push_back(value); }
    void U16(u32 value);
    void U32(u32 value);
    void Bytes(const std::vector<u8> &data);
    void Align(u32 alignment);
    void PatchU32(size_t offset, u32 value);
    size_t Size() const { return bytes_.size(); }
    const std::vector<u8> &Data() const { return bytes_; }

private:
    std::vector<u8> bytes_;
};

class G2dFileBuilder {
public:
    // The first block starts at the given offset (16 = right after the header).
    explicit G2dFileBuilder(u16 firstBlockOffset = 16) : firstBlockOffset_(firstBlockOffset) {}
    G2dFileBuilder &Block(u32 kind, const std::vector<u8> &data);
    std::vector<u8> Build() const;
    // Where block i's data starts in the built file.
    size_t DataOffset(size_t block) const;

private:
    u16 firstBlockOffset_;
    std::vector<std::pair<u32, std::vector<u8>>> blocks_;
};

struct CharacterDesc {
    u16 height = 1;
    u16 width = 1;
    u32 pixelFormat = 3;
    u32 mapping = 0;
    u32 characterFormat = 0;
    std::vector<u8> pixels {};
};
// 24-byte record, characters at offset 24.
std::vector<u8> CharacterBlockData(const CharacterDesc &desc);

struct PaletteDesc {
    u32 format = 3;
    u32 extended = 0;
    std::vector<u16> colors {};
};
// 16-byte record, colours at offset 16.
std::vector<u8> PaletteBlockData(const PaletteDesc &desc);
// 8-byte record, the table at offset 8.
std::vector<u8> PaletteIndexBlockData(const std::vector<u16> &destinations, u16 word = 0);

struct ScreenDesc {
    u16 width = 256;
    u16 height = 192;
    std::vector<u16> entries {};
};
std::vector<u8> ScreenBlockData(const ScreenDesc &desc);

struct CellDesc {
    u16 attributes = 0;
    std::vector<std::array<u16, 3>> oams {};
    s16 maxX = 0, maxY = 0, minX = 0, minY = 0;
    u32 transferOffset = 0;  // the cell's VRAM-transfer entry
    u32 transferSize = 0;
    std::vector<u32> userWords {};  // its user attribute words
};

struct CellBankDesc {
    bool bounds = false;
    u32 mapping = 0x10;
    std::vector<CellDesc> cells;
    bool transfer = false;
    u32 transferAreaSize = 0;
    bool userAttributes = false;
    u32 userKind = 0x55434154;
    u16 userWordCount = 1;
};
// Record, cell array, OAM entries, transfer table, user attribute data.
std::vector<u8> CellBankBlockData(const CellBankDesc &desc);

struct AnimFrameDesc {
    u16 duration = 1;
    u16 word = 0;
    u16 index = 0;
    u16 rotation = 0;
    s32 scaleX = 4096, scaleY = 4096;
    s16 translationX = 0, translationY = 0;
    std::vector<u32> userWords {};
};

struct AnimSequenceDesc {
    u16 loopStart = 0;
    u32 type = 0;  // low byte: element kind
    u32 playMode = 2;
    std::vector<AnimFrameDesc> frames;
    std::vector<u32> userWords {};  // the sequence's user attribute words
};

struct AnimBankDesc {
    std::vector<AnimSequenceDesc> sequences;
    bool userAttributes = false;
    u16 userWordCount = 1;
};
// Record, sequence array, frame array, element array, user attribute data.
// The stored total frame count is the sum over the sequences.
std::vector<u8> AnimBankBlockData(const AnimBankDesc &desc);

struct MultiCellNodeDesc {
    u16 sequence = 0;
    s16 x = 0, y = 0;
    u16 attributes = 0;
};

struct MultiCellDesc {
    u16 cellAnimationCount = 1;
    std::vector<MultiCellNodeDesc> nodes;
};

// Record (count, multi-cell array, node array, user attribute offsets),
// 8-byte multi-cell entries, 8-byte nodes, then {kind, size, bytes} when
// user attribute bytes are given.
std::vector<u8> MultiCellBankBlockData(const std::vector<MultiCellDesc> &multiCells, const std::vector<u8> &userAttributes = {});

// Offsets inside the block data written above, for tests that damage it.
inline constexpr size_t G2D_CHAR_SIZE_FIELD = 16;
inline constexpr size_t G2D_CHAR_OFFSET_FIELD = 20;
inline constexpr size_t G2D_PALETTE_SIZE_FIELD = 8;
inline constexpr size_t G2D_CELL_BANK_RECORD = 24;
inline constexpr size_t G2D_ANIM_BANK_RECORD = 24;
inline constexpr size_t G2D_MULTI_CELL_BANK_RECORD = 16;

// A one-block file of the given kind and data.
std::vector<u8> G2dFile(u32 kind, const std::vector<u8> &data);
// A character file of 4-bit pixels in the character layout.
std::vector<u8> CharacterFile(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels);
// Sprite characters stored for 1D mapping (32 KiB), as sprite files are.
std::vector<u8> ObjCharacterFile(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels);
// A palette file of one 16-colour line, padded with colour 0.
std::vector<u8> PaletteFile(const std::vector<u16> &colors);

} // namespace test
