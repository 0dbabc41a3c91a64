/*
 * Turns descriptions of characters, palettes, screens, cells, animations and multi-cells into the
 * little-endian bytes of 2D resource files. The block data functions each write one block's
 * payload, and G2dFileBuilder wraps such payloads in block headers behind a file header. Fields
 * whose value is not known yet go out as 0 and are patched once the writer gets there, so the
 * fixed patch offsets (4, 8, 12, 20) depend on the order of the writes before them. The one-call
 * file helpers at the end chain both stages for a single block.
 */
#include "support/g2d_file_builder.h"

#include "g2d_resource/resource_file.h"

#include <string_view>

namespace test {

// Takes a u32 but keeps only the low 16 bits: 0x12345 is written as 45 23. Callers pass counts
// without range checks, so they must fit 16 bits.
void ByteWriter::U16(u32 value)
{
    U8(static_cast<u8>(value));
    U8(static_cast<u8>(value >> 8));
}

void ByteWriter::U32(u32 value)
{
    U16(value & 0xFFFF);
    U16(value >> 16);
}

void ByteWriter::Bytes(const std::vector<u8> &data)
{
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

// Pads with zeros up to the next multiple of the alignment, counted from this writer's own start:
// 10 bytes aligned to 4 become 12, while 12 stay 12. The alignment must not be 0.
void ByteWriter::Align(u32 alignment)
{
    while (bytes_.size() % alignment != 0) {
        U8(0);
    }
}

// Callers here first reserve the field with U32(0), then patch it when the real size or offset is
// known.
void ByteWriter::PatchU32(size_t offset, u32 value)
{
    PutU32(bytes_, offset, value);
}

// Copies the data, and returns the builder so that calls chain, even on a temporary as in G2dFile.
// Blocks are written in the order they were added.
G2dFileBuilder &G2dFileBuilder::Block(u32 kind, const std::vector<u8> &data)
{
    blocks_.emplace_back(kind, data);
    return *this;
}

std::vector<u8> G2dFileBuilder::Build() const
{
    ByteWriter out;
    // The string_view leaves out the literal's terminating null; looping over the literal itself
    // would write a fifth byte and shift every header field.
    for (char c : std::string_view("RTST")) {
        out.U8(static_cast<u8>(c));
    }
    out.U32(0x0100FEFF);
    out.U32(0);  // file size, patched below
    out.U16(firstBlockOffset_);
    out.U16(static_cast<u32>(blocks_.size()));
    // The header is 16 bytes, so the default offset adds nothing here. An offset below 16 cannot
    // pull the blocks forward, so it must be at least 16 for the stored field to hold.
    while (out.Size() < firstBlockOffset_) {
        out.U8(0);
    }
    for (const auto &[kind, data] : blocks_) {
        size_t start = out.Size();
        out.U32(kind);
        out.U32(0);
        out.Bytes(data);
        out.Align(4);
        // The stored size counts the 8-byte block header and the padding: 5 data bytes give 8 + 5
        // = 13, padded to 16.
        out.PatchU32(start + 4, static_cast<u32>(out.Size() - start));
    }
    out.PatchU32(8, static_cast<u32>(out.Size()));
    return out.Data();
}

// Repeats Build's layout arithmetic, so the two must change together. With blocks of 5 and 8 data
// bytes behind a 16-byte header, block 1's data starts at 16 + 16 + 8 = 40. The match needs a
// first-block offset that is a multiple of 4, since Build aligns the file position and this rounds
// each block's size.
size_t G2dFileBuilder::DataOffset(size_t block) const
{
    size_t offset = firstBlockOffset_;
    for (size_t i = 0; i < block; ++i) {
        offset += (8 + blocks_[i].second.size() + 3) & ~size_t { 3 };
    }
    return offset + 8;
}

// Height goes out before width. The pixel count is not checked against the two, so a test can
// describe a mismatch.
std::vector<u8> CharacterBlockData(const CharacterDesc &desc)
{
    ByteWriter out;
    out.U16(desc.height);
    out.U16(desc.width);
    out.U32(desc.pixelFormat);
    out.U32(desc.mapping);
    out.U32(desc.characterFormat);
    out.U32(static_cast<u32>(desc.pixels.size()));
    out.U32(24);
    out.Bytes(desc.pixels);
    return out.Data();
}

std::vector<u8> PaletteBlockData(const PaletteDesc &desc)
{
    ByteWriter out;
    out.U32(desc.format);
    out.U32(desc.extended);
    // The size is in bytes, two per colour: 16 colours give 32.
    out.U32(static_cast<u32>(desc.colors.size() * 2));
    out.U32(16);
    for (u16 color : desc.colors) {
        out.U16(color);
    }
    return out.Data();
}

std::vector<u8> PaletteIndexBlockData(const std::vector<u16> &destinations, u16 word)
{
    ByteWriter out;
    out.U16(static_cast<u32>(destinations.size()));
    out.U16(word);
    out.U32(8);
    for (u16 destination : destinations) {
        out.U16(destination);
    }
    return out.Data();
}

// The entries follow the 12-byte header directly; unlike the character and palette records, this
// one stores no offset to them.
std::vector<u8> ScreenBlockData(const ScreenDesc &desc)
{
    ByteWriter out;
    out.U16(desc.width);
    out.U16(desc.height);
    out.U16(0);
    out.U16(0);
    out.U32(static_cast<u32>(desc.entries.size() * 2));
    for (u16 entry : desc.entries) {
        out.U16(entry);
    }
    return out.Data();
}

std::vector<u8> CellBankBlockData(const CellBankDesc &desc)
{
    ByteWriter out;
    const u32 cellCount = static_cast<u32>(desc.cells.size());
    out.U16(cellCount);
    out.U16(desc.bounds ? 1 : 0);
    out.U32(G2D_CELL_BANK_RECORD);
    out.U32(desc.mapping);
    out.U32(0);  // transfer table, patched
    out.U32(0);
    out.U32(0);  // user attributes, patched

    // Counts bytes from the start of the OAM array, not of the block: cells with 2, 1 and 3
    // entries of 6 bytes get 0, 12 and 18.
    u32 oamOffset = 0;
    for (const CellDesc &cell : desc.cells) {
        out.U16(static_cast<u32>(cell.oams.size()));
        out.U16(cell.attributes);
        out.U32(oamOffset);
        if (desc.bounds) {
            out.U16(static_cast<u16>(cell.maxX));
            out.U16(static_cast<u16>(cell.maxY));
            out.U16(static_cast<u16>(cell.minX));
            out.U16(static_cast<u16>(cell.minY));
        }
        oamOffset += static_cast<u32>(cell.oams.size() * 6);
    }
    for (const CellDesc &cell : desc.cells) {
        for (const auto &oam : cell.oams) {
            out.U16(oam[0]);
            out.U16(oam[1]);
            out.U16(oam[2]);
        }
    }
    // An odd total of 6-byte OAM entries ends 2 bytes short of a 4-byte boundary, and the offsets
    // patched below are taken from the position after this padding.
    out.Align(4);

    // Without a transfer table or user attributes, their offset fields in the record keep the 0
    // written at first.
    if (desc.transfer) {
        out.PatchU32(12, static_cast<u32>(out.Size()));
        out.U32(desc.transferAreaSize);
        out.U32(8);
        for (const CellDesc &cell : desc.cells) {
            out.U32(cell.transferOffset);
            out.U32(cell.transferSize);
        }
    }
    if (desc.userAttributes) {
        size_t data = out.Size();
        out.PatchU32(20, static_cast<u32>(data));
        out.U32(desc.userKind);
        out.U32(0);  // size, patched
        // Offsets in the user attributes count from here, past the kind and size words. With two
        // cells of one word each, the table fills bytes 8 to 15 and its entries are 16 and 20.
        size_t bank = out.Size();
        out.U16(cellCount);
        out.U16(desc.userWordCount);
        out.U32(8);  // the offset table follows the bank header
        size_t table = out.Size();
        for (u32 i = 0; i < cellCount; ++i) {
            out.U32(0);
        }
        for (u32 i = 0; i < cellCount; ++i) {
            out.PatchU32(table + 4 * i, static_cast<u32>(out.Size() - bank));
            for (u32 word : desc.cells[i].userWords) {
                out.U32(word);
            }
        }
        // This size includes the kind and size words themselves.
        out.PatchU32(data + 4, static_cast<u32>(out.Size() - data));
    }
    return out.Data();
}

namespace {

// Only the low byte of the type picks the form: kind 1 takes 16 bytes, kind 2 takes 8, and the
// rest take 4. Each is a multiple of 4, which keeps the packed elements aligned.
void WriteElement(ByteWriter &out, u32 type, const AnimFrameDesc &frame)
{
    switch (type & 0xFF) {
    case 1:
        out.U16(frame.index);
        out.U16(frame.rotation);
        out.U32(static_cast<u32>(frame.scaleX));
        out.U32(static_cast<u32>(frame.scaleY));
        out.U16(static_cast<u16>(frame.translationX));
        out.U16(static_cast<u16>(frame.translationY));
        break;
    case 2:
        out.U16(frame.index);
        out.U16(0);
        out.U16(static_cast<u16>(frame.translationX));
        out.U16(static_cast<u16>(frame.translationY));
        break;
    default:
        out.U16(frame.index);
        out.U16(0);  // keeps the next element 4-byte aligned
        break;
    }
}

} // namespace

std::vector<u8> AnimBankBlockData(const AnimBankDesc &desc)
{
    ByteWriter out;
    u32 totalFrames = 0;
    for (const AnimSequenceDesc &sequence : desc.sequences) {
        totalFrames += static_cast<u32>(sequence.frames.size());
    }
    const u32 sequenceCount = static_cast<u32>(desc.sequences.size());
    // Entry sizes are fixed, 16 bytes per sequence and 8 per frame, so the array offsets can be
    // computed before writing. Two sequences with three frames in total put the frames at 24 + 32
    // = 56 and the elements at 56 + 24 = 80.
    const u32 sequences = G2D_ANIM_BANK_RECORD;
    const u32 frames = sequences + 16 * sequenceCount;
    const u32 elements = frames + 8 * totalFrames;
    out.U16(sequenceCount);
    out.U16(totalFrames);
    out.U32(sequences);
    out.U32(frames);
    out.U32(elements);
    out.U32(0);
    out.U32(0);  // user attributes, patched

    u32 firstFrame = 0;
    for (const AnimSequenceDesc &sequence : desc.sequences) {
        out.U16(static_cast<u32>(sequence.frames.size()));
        out.U16(sequence.loopStart);
        out.U32(sequence.type);
        out.U32(sequence.playMode);
        out.U32(firstFrame * 8);
        firstFrame += static_cast<u32>(sequence.frames.size());
    }
    // Elements come after all the frames in the block, yet each frame stores its element's offset.
    // Collecting them in a second writer gives that offset as its size before the write: type 0
    // frames get 0, 4, 8.
    ByteWriter elementBytes;
    for (const AnimSequenceDesc &sequence : desc.sequences) {
        for (const AnimFrameDesc &frame : sequence.frames) {
            out.U32(static_cast<u32>(elementBytes.Size()));
            out.U16(frame.duration);
            out.U16(frame.word);
            WriteElement(elementBytes, sequence.type, frame);
        }
    }
    out.Bytes(elementBytes.Data());
    out.Align(4);

    if (desc.userAttributes) {
        size_t data = out.Size();
        out.PatchU32(20, static_cast<u32>(data));
        out.U32(0x55414154);
        out.U32(0);
        size_t bank = out.Size();
        out.U16(sequenceCount);
        out.U16(desc.userWordCount);
        out.U32(8);
        // Each 12-byte entry holds the frame count, then at +4 the offset of the sequence's words
        // and at +8 that of its frame table, both patched below. For one sequence and one frame
        // with a word each, these are 20 and 24, and the frame's word lies at 28.
        size_t entries = out.Size();
        for (u32 i = 0; i < sequenceCount; ++i) {
            out.U16(static_cast<u32>(desc.sequences[i].frames.size()));
            out.U16(0);
            out.U32(0);
            out.U32(0);
        }
        for (u32 i = 0; i < sequenceCount; ++i) {
            const AnimSequenceDesc &sequence = desc.sequences[i];
            out.PatchU32(entries + 12 * i + 4, static_cast<u32>(out.Size() - bank));
            for (u32 word : sequence.userWords) {
                out.U32(word);
            }
            size_t table = out.Size();
            out.PatchU32(entries + 12 * i + 8, static_cast<u32>(table - bank));
            for (size_t j = 0; j < sequence.frames.size(); ++j) {
                out.U32(0);
            }
            for (size_t j = 0; j < sequence.frames.size(); ++j) {
                out.PatchU32(table + 4 * j, static_cast<u32>(out.Size() - bank));
                for (u32 word : sequence.frames[j].userWords) {
                    out.U32(word);
                }
            }
        }
        out.PatchU32(data + 4, static_cast<u32>(out.Size() - data));
    }
    return out.Data();
}

std::vector<u8> MultiCellBankBlockData(const std::vector<MultiCellDesc> &multiCells, const std::vector<u8> &userAttributes)
{
    ByteWriter out;
    const u32 count = static_cast<u32>(multiCells.size());
    const u32 entries = G2D_MULTI_CELL_BANK_RECORD;
    const u32 nodes = entries + 8 * count;
    out.U16(count);
    out.U16(0);
    out.U32(entries);
    out.U32(nodes);
    out.U32(0);  // user attributes, patched
    u32 firstNode = 0;
    for (const MultiCellDesc &multiCell : multiCells) {
        out.U16(static_cast<u32>(multiCell.nodes.size()));
        out.U16(multiCell.cellAnimationCount);
        out.U32(firstNode * 8);
        firstNode += static_cast<u32>(multiCell.nodes.size());
    }
    for (const MultiCellDesc &multiCell : multiCells) {
        for (const MultiCellNodeDesc &node : multiCell.nodes) {
            out.U16(node.sequence);
            out.U16(static_cast<u16>(node.x));
            out.U16(static_cast<u16>(node.y));
            out.U16(node.attributes);
        }
    }
    if (!userAttributes.empty()) {
        out.PatchU32(12, static_cast<u32>(out.Size()));
        out.U32(0x55434154);
        // Counts the given bytes alone, whereas the cell and animation banks also count the kind
        // and size words.
        out.U32(static_cast<u32>(userAttributes.size()));
        out.Bytes(userAttributes);
    }
    return out.Data();
}

std::vector<u8> G2dFile(u32 kind, const std::vector<u8> &data)
{
    return G2dFileBuilder().Block(kind, data).Build();
}

std::vector<u8> CharacterFile(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels)
{
    CharacterDesc desc;
    desc.width = widthTiles;
    desc.height = heightTiles;
    desc.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
}

std::vector<u8> ObjCharacterFile(u16 widthTiles, u16 heightTiles, const std::vector<u8> &pixels)
{
    CharacterDesc desc;
    desc.width = widthTiles;
    desc.height = heightTiles;
    desc.mapping = G2D_MAPPING_1D_32K;
    desc.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
}

std::vector<u8> PaletteFile(const std::vector<u16> &colors)
{
    PaletteDesc desc;
    desc.colors = colors;
    // Always leaves exactly 16 colours: a shorter list is padded and a longer one is cut.
    desc.colors.resize(16, 0);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

} // namespace test
