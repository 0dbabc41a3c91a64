#pragma once
// The battle facility records screen's data for tests: bank 22 (titles,
// labels, templates with their number and place slots, the default names),
// the country names (bank 694, "Country n") and each listed country's
// region names (banks 676-693, "Region n"), archive 123's palette, tiles
// and three backdrops, its sprites (members 9-12: a cursor frame, a close
// button with a pressed frame, two arrows; the lists "data/btower_*"), and
// a downloaded trainer list written into a save.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/data/facilities/facility_data.h"
#include "game/menu_screens/facility_records/facility_records.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/sprite_list_builder.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kCountryNameCount = 40;

inline Codes JoinCodes(const std::vector<Codes> &parts)
{
    Codes joined;
    for (const Codes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

inline std::vector<u8> FacilityRecordsTextBank()
{
    std::vector<Codes> entries(24, GameText(""));
    const char *titles[] = { "SINGLE", "DOUBLE", "MULTI" };
    for (u32 k = 0; k < 3; ++k) {
        entries[k] = GameText(std::string(titles[k]) + " RECORDS");
        entries[k + 3] = GameText(std::string("LAST ") + titles[k]);
        entries[k + 6] = GameText(std::string("BEST ") + titles[k]);
        entries[k + 16] = GameText(std::string(titles[k]) + " LEADERS");
    }
    entries[9] = GameText("Streak");
    entries[10] = GameText("Streak now");
    entries[11] = GameText("Best");
    entries[12] = GameText("Rank");
    entries[13] = JoinCodes({ Placeholder(0), GameText("") });
    entries[14] = JoinCodes({ GameChars("R"), Placeholder(0), GameText("") });
    entries[15] = JoinCodes({ GameChars("Rank "), Placeholder(0), GameChars(" Room "), Placeholder(1), GameText("") });
    entries[18] = GameText("CLOSE");
    entries[19] = JoinCodes({ Placeholder(0), GameChars(" "), Placeholder(1), GameText("") });
    entries[20] = JoinCodes({ Placeholder(0), GameText("") });
    entries[21] = GameText("Far away");
    entries[22] = GameText("TRAINER");
    entries[23] = GameText("TRAINEE");
    return BuildMessageBank(entries, 0x22);
}

// The texts of the screen, the country names and every region bank.
inline std::map<u32, std::vector<u8>> FacilityRecordsBanks()
{
    std::map<u32, std::vector<u8>> banks;
    banks[FACILITY_RECORDS_TEXT_BANK] = FacilityRecordsTextBank();
    std::vector<Codes> countries;
    for (u32 n = 0; n < kCountryNameCount; ++n) {
        countries.push_back(GameText("Country" + std::to_string(n)));
    }
    banks[694] = BuildMessageBank(countries, 0x694);
    for (u32 bank = 676; bank <= 693; ++bank) {
        std::vector<Codes> regions;
        for (u32 n = 0; n < 52; ++n) {
            regions.push_back(GameText("Region" + std::to_string(n)));
        }
        banks[bank] = BuildMessageBank(regions, static_cast<u16>(bank));
    }
    return banks;
}

inline void WriteFacilityRecordsSprites(std::vector<std::vector<u8>> &members);

// A palette file of every line given (the plain builder keeps one line).
inline std::vector<u8> FacilityPaletteFile(const std::vector<u16> &colours)
{
    PaletteDesc desc;
    desc.colors = colours;
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(desc));
}

// Palette member 4 (line 0 the backdrop's, line 1 the names'), tiles
// member 5 (tile 1 a dark field, tile 2 a lighter band) and backdrops 6-8:
// a band behind each window of its mode, the grid's band left clear.
inline void WriteFacilityRecordsArchive()
{
    std::vector<std::vector<u8>> members(13, std::vector<u8>(4));
    // Line 0: colour 0 (seen through the grid's clear band) and tiles 1
    // and 2 in blues; line 1 the records' and names' letters and shadows:
    // 1/2 white on grey, 3/4 gold labels, 5/6 the rank's green, 9/10 the
    // men's names in light blue, 11/12 the women's in pink.
    std::vector<u16> colours(32, 0);
    colours[0] = Rgb15(6, 12, 20);
    colours[1] = Rgb15(3, 6, 12);
    colours[2] = Rgb15(8, 14, 22);
    const std::pair<u32, u16> letters[] = { { 1, Rgb15(31, 31, 31) }, { 2, Rgb15(10, 10, 12) },
        { 3, Rgb15(31, 26, 6) }, { 4, Rgb15(12, 9, 2) }, { 5, Rgb15(10, 31, 10) }, { 6, Rgb15(2, 10, 2) },
        { 9, Rgb15(16, 26, 31) }, { 10, Rgb15(2, 6, 14) }, { 11, Rgb15(31, 18, 24) }, { 12, Rgb15(14, 4, 8) } };
    for (const auto &[index, colour] : letters) {
        colours[16 + index] = colour;
    }
    members[4] = FacilityPaletteFile(colours);
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[5] = CharacterFile(3, 1, pixels);
    const auto backdrop = [](std::vector<std::pair<u32, u32>> bands, u32 clearTop = 0, u32 clearBottom = 0) {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 256;
        screen.entries = std::vector<u16>(1024, 1);
        for (const auto &[top, bottom] : bands) {
            for (u32 row = top; row <= bottom; ++row) {
                for (u32 column = 1; column < 31; ++column) {
                    // The grid's band is clear: its layer lies behind this one.
                    screen.entries[row * 32 + column] = row >= clearTop && row <= clearBottom && clearBottom != 0 ? 0 : 2;
                }
            }
        }
        return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    };
    members[6] = backdrop({ { 1, 5 }, { 9, 13 }, { 17, 22 } });
    members[7] = backdrop({ { 1, 5 }, { 7, 15 }, { 18, 22 } }, 7, 15);
    members[8] = backdrop({ { 1, 5 }, { 9, 13 }, { 17, 22 } });
    WriteFacilityRecordsSprites(members);
    WriteDataFile(Archive_GetPath(FACILITY_RECORDS_ARCHIVE), BuildArchive(members));
}

// The sprites' 16 x 16 shapes: 0 cursor frame, 1 close button, 2 pressed
// close button, 3 up arrow, 4 down arrow, stacked in a 2-tile-wide sheet.
inline u8 FacilitySpritePixel(u32 shape, u32 x, u32 y)
{
    switch (shape) {
    case 0:
        return x < 2 || x > 13 || y < 2 || y > 13 ? 1 : 0;
    case 1:
        return x > 0 && x < 15 && y > 3 && y < 12 ? 2 : 0;
    case 2:
        return x > 0 && x < 15 && y > 3 && y < 12 ? 3 : 0;
    case 3:
        return y > 3 && y < 12 && x + 4 >= 8 - (y - 4) && x <= 8 + (y - 4) ? 1 : 0;
    default:
        return y > 3 && y < 12 && x + 4 >= 8 - (11 - y) && x <= 8 + (11 - y) ? 1 : 0;
    }
}

inline void WriteFacilityRecordsSprites(std::vector<std::vector<u8>> &members)
{
    constexpr u32 kShapes = 5;
    std::vector<u8> pixels(kShapes * 4 * 32, 0);
    for (u32 shape = 0; shape < kShapes; ++shape) {
        for (u32 y = 0; y < 16; ++y) {
            for (u32 x = 0; x < 16; ++x) {
                SetCharPixel4(pixels.data(), 2, x, shape * 16 + y, FacilitySpritePixel(shape, x, y));
            }
        }
    }
    members[9] = ObjCharacterFile(2, 2 * kShapes, pixels);
    // Line 0 the close look (warm), line 1 the normal look (white).
    std::vector<u16> colours(32, 0);
    colours[1] = Rgb15(31, 20, 4);
    colours[2] = Rgb15(8, 20, 8);
    colours[3] = Rgb15(31, 31, 10);
    colours[17] = Rgb15(31, 31, 31);
    colours[18] = Rgb15(8, 20, 8);
    colours[19] = Rgb15(31, 31, 10);
    members[10] = FacilityPaletteFile(colours);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (u32 shape = 0; shape < kShapes; ++shape) {
        CellDesc cell;
        cell.attributes = 4;
        cell.oams = { SquareOam(-8, -8, 1, static_cast<u16>(shape * 4)) };
        cells.cells.push_back(cell);
    }
    members[11] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    // Sequences: 0 the cursor, 1 the close button (frame 1 pressed), 2 and
    // 3 the arrows.
    AnimBankDesc anims;
    for (const std::vector<u16> &frames : std::vector<std::vector<u16>> { { 0 }, { 1, 2 }, { 3 }, { 4 } }) {
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        for (u16 cell : frames) {
            AnimFrameDesc frame;
            frame.duration = 30;
            frame.index = cell;
            sequence.frames.push_back(frame);
        }
        anims.sequences.push_back(sequence);
    }
    members[12] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    const s32 a = static_cast<s32>(FACILITY_RECORDS_ARCHIVE);
    WriteDataFile("data/btower_chr.resdat", ResourceListFile(0, { { a, 9, 0, 0, 1, 0 } }));
    WriteDataFile("data/btower_pal.resdat", ResourceListFile(1, { { a, 10, 0, 0, 1, 2 } }));
    WriteDataFile("data/btower_cell.resdat", ResourceListFile(2, { { a, 11, 0, 0, 0, 0 } }));
    WriteDataFile("data/btower_canm.resdat", ResourceListFile(3, { { a, 12, 0, 0, 0, 0 } }));
    WriteDataFile("data/btower_celact.cldat", HeaderListFile({ { 0, 0, 0, 0, -1, -1, 0, 0 } }));
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        AnimBankDesc still;
        AnimSequenceDesc sequence;
        sequence.frames.push_back(AnimFrameDesc {});
        still.sequences.push_back(sequence);
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(still)));
    }
}

struct DownloadedTrainer {
    std::string name; // up to 8 letters; 8 letters leave no terminator
    u8 country = 0;
    u8 region = 0;
    bool defaultName = false;
    bool female = false;
    Sentence phrase { 0xFFFF, 0, { 0xFFFF, 0xFFFF } };
};

// Trainer n into record n of the save's downloaded list, with the two
// numbers stored beside the list.
inline void WriteDownloadedList(SaveData *save, const std::vector<DownloadedTrainer> &trainers, u8 first = 3,
    u8 second = 41)
{
    auto *downloads = reinterpret_cast<u8 *>(SaveData_GetFacilityDownloads(save));
    downloads[FACILITY_LIST_NUMBER_BYTES[0]] = first;
    downloads[FACILITY_LIST_NUMBER_BYTES[1]] = second;
    for (u32 n = 0; n < trainers.size() && n < FACILITY_LIST_ENTRIES; ++n) {
        const DownloadedTrainer &t = trainers[n];
        u8 *record = downloads + FACILITY_LIST_OFFSET + n * FACILITY_LIST_RECORD_SIZE;
        std::memset(record, 0, FACILITY_LIST_RECORD_SIZE);
        const Codes chars = GameChars(t.name);
        for (u32 i = 0; i < FACILITY_LIST_NAME_LENGTH; ++i) {
            const u16 code = i < chars.size() ? chars[i] : 0xFFFF;
            record[2 * i] = static_cast<u8>(code);
            record[2 * i + 1] = static_cast<u8>(code >> 8);
        }
        record[18] = t.country;
        record[19] = t.region;
        std::memcpy(record + 24, &t.phrase, sizeof t.phrase);
        record[32] = static_cast<u8>((t.defaultName ? 1 : 0) | (t.female ? 2 : 0));
    }
}

} // namespace test
