/*
 * Builds the members of archive 151 in memory and writes them as one data file.
 * FacilityObjectMembers fills a list from the index table, packing tiles, palette, cells and
 * animations for each kind. The overload that takes a list lets a caller change members before
 * they are written.
 */
#include "support/facility_object_archive.h"

#include "game/system/files/archive.h"
#include "g2d_resource/g2d_records.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"

namespace test {

namespace {

constexpr u32 kArchive = 151;

struct Members {
    u32 characters, palette, cells, animations;
};
// Rows 0 and 1 are equal, so kind 1 overwrites what kind 0 wrote; their colours must stay equal
// too, or kind 0 would show kind 1's palette.
const Members kKinds[4] = { { 33, 44, 35, 34 }, { 33, 44, 35, 34 }, { 24, 42, 26, 25 }, { 27, 43, 29, 28 } };

std::vector<u8> Pack(const std::vector<u8> &file)
{
    return EncodeLz77(file, false);
}

std::vector<u8> DiscTiles()
{
    std::vector<u8> pixels(4 * 32, 0);
    for (u32 y = 0; y < 16; y++) {
        for (u32 x = 0; x < 16; x++) {
            // Doubled coordinates put the centre between pixels 7 and 8 without fractions. In row
            // 7, x = 0 gives 226 and stays clear, x = 1 and 2 give 170 and 122 for the ring, and x
            // = 3 gives 82 for the disc.
            const s32 dx = 2 * static_cast<s32>(x) - 15;
            const s32 dy = 2 * static_cast<s32>(y) - 15;
            const s32 d = dx * dx + dy * dy;
            if (d <= 225) {
                SetCharPixel4(pixels.data(), 2, x, y, d <= 121 ? 1 : 2);
            }
        }
    }
    return pixels;
}

std::vector<u8> Cells()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    for (u32 i = 0; i < kFacilityObjectFrames; i++) {
        CellDesc cell;
        cell.attributes = 8;
        cell.oams = { SquareOam(static_cast<s16>(FacilityObjectCellX(i)), -8, 1, 0) };
        bank.cells.push_back(cell);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

std::vector<u8> Animations()
{
    AnimBankDesc anims;
    for (u32 s = 0; s < kFacilityObjectSequences; s++) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u32 f = 0; f < kFacilityObjectFrames; f++) {
            AnimFrameDesc frame;
            frame.duration = 2;
            // The remainder keeps the index inside the bank: frame 7 of sequence 2 shows cell 9 %
            // 8 = 1.
            frame.index = static_cast<u16>((f + s) % kFacilityObjectFrames);
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Channels are not masked, so each must be 0 to 31 or it spills into the next.
    return static_cast<u16>(r | g << 5 | b << 10);
}

} // namespace

u16 FacilityObjectColour(u32 kind)
{
    const u16 colours[4] = { Rgb(31, 24, 4), Rgb(31, 24, 4), Rgb(4, 28, 31), Rgb(31, 6, 24) };
    return colours[kind % 4];
}

std::vector<std::vector<u8>> FacilityObjectMembers()
{
    // Slots that no kind names stay empty.
    std::vector<std::vector<u8>> members(kFacilityObjectMembers);
    for (u32 kind = 0; kind < 4; kind++) {
        const Members &m = kKinds[kind];
        members[m.characters] = Pack(ObjCharacterFile(2, 2, DiscTiles()));
        members[m.palette] = Pack(PaletteFile({ 0, FacilityObjectColour(kind), Rgb(3, 3, 6) }));
        members[m.cells] = Pack(Cells());
        members[m.animations] = Pack(Animations());
    }
    return members;
}

void WriteFacilityObjectArchive(const std::vector<std::vector<u8>> &members)
{
    WriteDataFile(Archive_GetPath(kArchive), BuildArchive(members));
}

void WriteFacilityObjectArchive()
{
    WriteFacilityObjectArchive(FacilityObjectMembers());
}

} // namespace test
