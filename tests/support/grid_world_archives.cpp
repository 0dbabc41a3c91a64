/*
 * Draws simple stand-up figures and packs them into the grid world's character and room archives.
 * A sheet holds 13 sequences of 2 frames, and the sheet, the cell bank and the animation bank all
 * rely on the same order, sequence * 2 + frame. Changing the counts or the order in one of them
 * makes the others show wrong drawings. The figures share one shape, and the palette colour taken
 * from the slot or line tells them apart.
 */
#include "support/grid_world_archives.h"

#include "g2d_resource/g2d_records.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/archive_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"

namespace test {

namespace {

constexpr u32 kSequences = 13;
constexpr u32 kFrames = 2;
// A 16 x 16 drawing is four 8 x 8 tiles, 128 bytes at 4 bits a pixel.
constexpr u32 kTilesPerCell = 4;

// The dot's place for the sequence's direction (sequence 4 faces down).
void Dot(u32 sequence, u32 frame, u32 *x, u32 *y)
{
    // Sequences 0 to 3 are the directions themselves; 5 to 8 and 9 to 12 run through them again,
    // so 6 and 10 both give 1.
    const u32 direction = sequence < 4 ? sequence : sequence == 4 ? 1 : (sequence - 5) % 4;
    // The second frame moves the dot one pixel outwards, which makes the two frames of a sequence
    // distinguishable.
    const u32 out = frame;
    switch (direction) {
    case 0:
        *x = 7;
        *y = 6 - out;
        break;
    case 1:
        *x = 7;
        *y = 13 + out;
        break;
    case 2:
        *x = 2 - out;
        *y = 9;
        break;
    default:
        *x = 12 + out;
        *y = 9;
        break;
    }
}

std::vector<u8> Person(u32 sequence, u32 frame)
{
    u32 dotX = 0;
    u32 dotY = 0;
    Dot(sequence, frame, &dotX, &dotY);
    // Running sequences lean: the body one pixel lower.
    const u32 lean = sequence >= 9 ? 1 : 0;
    return CharTiles4(16, 16, [&](u32 x, u32 y) -> u8 {
        // The order of the tests sets what lies on top: the dot covers the head and the body.
        if (x >= dotX && x < dotX + 2 && y >= dotY && y < dotY + 2) {
            return 3;
        }
        if (x >= 5 && x < 11 && y >= 1 && y < 6) {
            return 2;
        }
        // The lower edge stays put, so a leaning body loses its top row and leaves row 6 empty
        // under the head, except where the dot covers it.
        if (x >= 3 && x < 13 && y >= 6 + lean && y < 15) {
            return 1;
        }
        return 0;
    });
}

} // namespace

u16 GridCharacterColour(u32 slot)
{
    // Red and blue stay within 8 to 31 and green within 4 to 31, so each fits 5 bits. Slot 1 gives
    // (15, 17, 26). Red and green together repeat only after 168 slots.
    return Rgb15(8 + (slot * 7) % 24, 4 + (slot * 13) % 28, 31 - (slot * 5) % 24);
}

std::vector<u8> GridSheetFile(u32 sheetSize)
{
    std::vector<u8> pixels;
    for (u32 sequence = 0; sequence < kSequences; sequence++) {
        for (u32 frame = 0; frame < kFrames; frame++) {
            const std::vector<u8> tiles = Person(sequence, frame);
            pixels.insert(pixels.end(), tiles.begin(), tiles.end());
        }
    }
    // The 26 drawings take 3328 bytes. A larger sheet is padded with transparent pixels, while a
    // smaller one would cut off the last sequences.
    pixels.resize(sheetSize, 0);
    CharacterDesc desc;
    desc.width = static_cast<u16>(sheetSize / 32);
    desc.height = 1;
    desc.mapping = G2D_MAPPING_1D_64K;
    desc.pixels = pixels;
    return G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(desc));
}

std::vector<u8> GridCellBankFile()
{
    CellBankDesc bank;
    bank.mapping = G2D_MAPPING_1D_64K;
    // A drawing is two 64-byte units, so cell 25 has name 50, at byte 3200 of the sheet.
    for (u32 cell = 0; cell < kSequences * kFrames; cell++) {
        CellDesc desc;
        // 16 x 16 at (0, 0); names count 64-byte units.
        desc.oams.push_back({ 0x0000, 0x4000, static_cast<u16>(cell * kTilesPerCell / 2) });
        bank.cells.push_back(desc);
    }
    return G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(bank));
}

std::vector<u8> GridAnimBankFile()
{
    AnimBankDesc anims;
    for (u32 sequence = 0; sequence < kSequences; sequence++) {
        AnimSequenceDesc desc;
        desc.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u32 frame = 0; frame < kFrames; frame++) {
            AnimFrameDesc f;
            f.duration = 4;
            // Sequence 4, frame 1 shows cell 9.
            f.index = static_cast<u16>(sequence * kFrames + frame);
            desc.frames.push_back(f);
        }
        anims.sequences.push_back(desc);
    }
    return G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

std::vector<std::vector<u8>> GridCharacterArchiveMembers(const std::vector<GridCharacterSpec> &characters)
{
    // Members 0 to 12 are shared; after them each slot has a palette and a sheet, slot 0 at 13 and
    // 14. Slots that are not asked for stay empty.
    std::vector<std::vector<u8>> members(13 + 2 * GRID_CHAR_SLOT_COUNT);
    members[0] = GridCellBankFile();
    members[1] = GridAnimBankFile();
    CharacterDesc shadow;
    shadow.width = 4;
    shadow.height = 1;
    shadow.mapping = G2D_MAPPING_1D_64K;
    // The shadow uses colour 4, the last one set in the character palettes below.
    shadow.pixels = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 { return y >= 12 && y < 15 && x >= 2 && x < 14 ? 4 : 0; });
    members[2] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(shadow));
    // Five pairs, cell banks at odd members and animation banks at even ones, ending with 11 and
    // 12.
    for (u32 member = 3; member <= 11; member += 2) {
        members[member] = GridCellBankFile();
        members[member + 1] = GridAnimBankFile();
    }
    for (const GridCharacterSpec &c : characters) {
        const s32 slot = GridChar_FindSlot(c.code);
        // A code without a slot is skipped, as a negative slot would index before the pairs.
        if (slot < 0) {
            continue;
        }
        members[13 + 2 * slot] = PaletteLinesFile({ 0, GridCharacterColour(static_cast<u32>(slot)), Rgb15(31, 26, 20),
                                                      Rgb15(4, 4, 4), Rgb15(6, 6, 8) },
            1);
        members[14 + 2 * slot] = GridSheetFile(c.sheetSize);
    }
    return members;
}

void WriteGridCharacterArchive(const std::vector<GridCharacterSpec> &characters)
{
    WriteGameArchive(GRID_CHAR_ARCHIVE, GridCharacterArchiveMembers(characters));
    WriteDataFile("data/clact_default.NANR", GridAnimBankFile());
}

void WriteGridRoomArchive()
{
    // One palette member, 16 sheets at 1 to 16, then 16 pairs of cell and animation banks at 17 to
    // 48.
    std::vector<std::vector<u8>> members(17 + 32);
    std::vector<u16> colours;
    for (u32 line = 0; line < 8; line++) {
        const std::vector<u16> one { 0, GridCharacterColour(40 + line), Rgb15(31, 26, 20), Rgb15(4, 4, 4) };
        colours.insert(colours.end(), one.begin(), one.end());
        colours.resize(16 * (line + 1), 0);
    }
    members[0] = PaletteLinesFile(colours, 8);
    for (u32 i = 0; i < 16; i++) {
        members[1 + i] = GridSheetFile(GRID_SHEET_WALKING);
        members[17 + 2 * i] = GridCellBankFile();
        members[18 + 2 * i] = GridAnimBankFile();
    }
    WriteGameArchive(GRID_ROOM_ARCHIVE, members);
}

} // namespace test
