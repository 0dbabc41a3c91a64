/*
 * Writes made-up berry data to the files the game reads, so a test can draw the tag screen without
 * real assets. WriteBerryTagArchive and WriteBerryRecords write their archives themselves, while
 * BerryTagTextBank and BerryTextBank return bank bytes that the caller has to store. Berry numbers
 * here start at 0 and index pictures, palettes, texts and records alike.
 */
#pragma once
// The berry tag viewer's data for a test: archive 53 (a tan tag on a brown
// frame, each berry's picture a filled disc in a colour of its own, which
// cells 5 and animations 4 also show as one 64 x 64 sprite), bank
// 398 (the screen's labels), berry names and descriptions (banks 424, 423)
// and archive 68's berry records with the given size, firmness and flavours.
// Header-only.
#include "game/data/items/berry_data.h"
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/char_layout.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kBerryTagArchive = 53;
inline constexpr u32 kBerryTagTextBank = 398;
inline constexpr u32 kBerryNameBank = 424;
inline constexpr u32 kBerryDescriptionBank = 423;

// A berry's picture colour.
inline u16 BerryPictureColour(u32 berry)
{
    // Each channel stays within 0-31. Red and green repeat every 32 berries and blue every 20, so
    // no two berries below 160 share a colour. Berry 1 gives (30, 5, 9).
    return Rgb15(static_cast<u8>(31 - berry % 32), static_cast<u8>(berry * 5 % 32), static_cast<u8>(8 + berry % 20));
}

inline void WriteBerryTagArchive()
{
    // Pictures start at member 6 and palettes at 70, so there is room for 64 of each: 6 + 64 = 70
    // and 70 + 64 = 134. A larger BERRY_COUNT would overwrite palettes and run past the end.
    std::vector<std::vector<u8>> members(134, std::vector<u8>(4));
    // Tiles: 0 clear, 1 the tag's tan, 2 the frame's brown.
    std::vector<u8> pixels(3 * 32, 0);
    // A tile is 32 bytes at 4 bits a pixel, so 0x11 sets two pixels of colour 1.
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[2] = CharacterFile(3, 1, pixels);
    ScreenDesc back;
    back.entries = std::vector<u16>(32 * 24, 1);
    members[0] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(back));
    ScreenDesc frame;
    // Entries left at 0 show the clear tile, so the tan layer is seen inside the brown rim.
    frame.entries = std::vector<u16>(32 * 24, 0);
    for (u32 y = 0; y < 24; y++) {
        for (u32 x = 0; x < 32; x++) {
            if (x == 0 || x == 31 || y == 0 || y == 23) {
                frame.entries[y * 32 + x] = 2;
            }
        }
    }
    members[1] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(frame));
    std::vector<u16> palette(3 * 16, 0);
    palette[1] = Rgb15(29, 24, 16);
    palette[2] = Rgb15(12, 7, 3);
    palette[2 * 16 + 1] = Rgb15(31, 31, 31);
    palette[2 * 16 + 2] = Rgb15(6, 6, 6);
    palette[2 * 16 + 4] = Rgb15(12, 7, 3);
    PaletteDesc rows;
    rows.colors = palette;
    members[3] = G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(rows));
    // The picture: 8 x 8 tiles with a disc of colour 1.
    std::vector<u8> disc(64 * 32, 0);
    for (u32 y = 0; y < 64; y++) {
        for (u32 x = 0; x < 64; x++) {
            const int dx = static_cast<int>(x) - 32;
            const int dy = static_cast<int>(y) - 32;
            // The strict comparison keeps pixels exactly 26 away clear: in row 32 the disc runs
            // from x = 7 to x = 57.
            if (dx * dx + dy * dy < 26 * 26) {
                SetCharPixel4(disc.data(), 8, x, y, 1);
            }
        }
    }
    // Marked for the mixer's 64 KiB object mapping; layers ignore the mark.
    CharacterDesc picture;
    picture.width = 8;
    picture.height = 8;
    picture.mapping = G2D_MAPPING_1D_64K;
    picture.pixels = disc;
    for (u32 berry = 0; berry < BERRY_COUNT; berry++) {
        // The pixels are the same for each berry; the one-colour palette beside them tells the
        // berries apart.
        members[6 + berry] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(picture));
        members[70 + berry] = PaletteFile({ 0, BerryPictureColour(berry) });
    }
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_64K;
    CellDesc cell;
    cell.attributes = 18;
    // Centres the sprite on the cell's origin. Y wraps in 8 bits and x in 9, so -32 becomes 224
    // and 480; size 3 in the top bits of the second word makes the square 64 x 64.
    cell.oams = { { static_cast<u16>(-32 & 0xFF), static_cast<u16>((-32 & 0x1FF) | 3 << 14), 0 } };
    cells.cells.push_back(cell);
    members[5] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    AnimSequenceDesc still;
    still.playMode = ANIM_PLAY_FORWARD_LOOP;
    still.frames.push_back(AnimFrameDesc { .duration = 8 });
    anims.sequences.push_back(still);
    members[4] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    WriteDataFile(Archive_GetPath(kBerryTagArchive), BuildArchive(members));
}

inline std::vector<u8> BerryTagTextBank()
{
    // Entries not set below, such as 7, stay as empty texts.
    std::vector<Codes> e(16, GameText(""));
    e[0] = GameText("BERRY TAG");
    const char *flavours[] = { "SPICY", "DRY", "SWEET", "BITTER", "SOUR" };
    for (u32 i = 0; i < 5; i++) {
        e[1 + i] = GameText(flavours[i]);
    }
    // Adds the closing 0xFFFF itself, after the last piece; a piece that already ended in that
    // code would leave one in the middle of the entry.
    const auto join = [](std::vector<Codes> parts) {
        Codes joined;
        for (const Codes &part : parts) {
            joined.insert(joined.end(), part.begin(), part.end());
        }
        joined.push_back(0xFFFF);
        return joined;
    };
    e[6] = join({ Placeholder(0) });
    e[8] = GameText("SIZE");
    // With 5 and 3 filled in, this reads "5.3 IN".
    e[9] = join({ Placeholder(0), GameChars("."), Placeholder(1), GameChars(" IN") });
    e[10] = GameText("FIRM");
    e[11] = GameText("VERY SOFT");
    e[12] = GameText("SOFT");
    e[13] = GameText("HARD");
    e[14] = GameText("VERY HARD");
    e[15] = GameText("SUPER HARD");
    return BuildMessageBank(e, 0x398);
}

// Makes one entry per berry. Berries missing from the map get an empty text, and numbers from
// BERRY_COUNT up are dropped.
inline std::vector<u8> BerryTextBank(const std::map<u32, std::string> &texts, u16 key)
{
    std::vector<Codes> entries(BERRY_COUNT, GameText(""));
    for (const auto &[berry, text] : texts) {
        if (berry < BERRY_COUNT) {
            entries[berry] = GameText(text);
        }
    }
    return BuildMessageBank(entries, key);
}

struct BerryTagRecord {
    u16 size;
    u8 firmness;
    u8 flavours[5];
    u8 smoothness = 0;
};

// Archive 68: the listed berries' records, the others all 0.
inline void WriteBerryRecords(const std::map<u32, BerryTagRecord> &records)
{
    std::vector<Bytes> berries(BERRY_COUNT, Bytes(BERRY_DATA_SIZE, 0));
    for (const auto &[berry, r] : records) {
        if (berry >= BERRY_COUNT) {
            continue;
        }
        // The size is stored low byte first: 300 (0x012C) becomes 0x2C, 0x01.
        berries[berry][0] = static_cast<u8>(r.size);
        berries[berry][1] = static_cast<u8>(r.size >> 8);
        berries[berry][2] = r.firmness;
        // Flavours fill bytes 6-10, just before smoothness. Bytes 3-5, where BuildBerryArchive
        // puts the growth values, stay 0 here.
        std::copy(r.flavours, r.flavours + 5, berries[berry].begin() + 6);
        berries[berry][11] = r.smoothness;
    }
    WriteGameArchive(68, berries);
}

} // namespace test
