#pragma once
// The battle facility records screen's data for tests: bank 22 (titles,
// labels, templates with their number and place slots, the default names),
// the country names (bank 694, "Country n") and each listed country's
// region names (banks 676-693, "Region n"), archive 123's palette, tiles
// and three backdrops, and a downloaded trainer list written into a save.
// Header-only.
#include "g2d_resource/resource_file.h"
#include "game/data/facilities/facility_data.h"
#include "game/menu_screens/facility_records.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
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

// Palette member 4 (line 0 the backdrop's, line 1 the names'), tiles
// member 5 (tile 1 a dark field, tile 2 a lighter band) and backdrops 6-8:
// a band behind each window of its mode.
inline void WriteFacilityRecordsArchive()
{
    std::vector<std::vector<u8>> members(9, std::vector<u8>(4));
    std::vector<u16> colours(32, 0);
    colours[1] = Rgb15(3, 6, 12);
    colours[2] = Rgb15(8, 14, 22);
    members[4] = PaletteFile(colours);
    std::vector<u8> pixels(3 * 32, 0);
    std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
    std::fill(pixels.begin() + 64, pixels.end(), 0x22);
    members[5] = CharacterFile(3, 1, pixels);
    const auto backdrop = [](std::vector<std::pair<u32, u32>> bands) {
        ScreenDesc screen;
        screen.width = 256;
        screen.height = 256;
        screen.entries = std::vector<u16>(1024, 1);
        for (const auto &[top, bottom] : bands) {
            for (u32 row = top; row <= bottom; ++row) {
                for (u32 column = 1; column < 31; ++column) {
                    screen.entries[row * 32 + column] = 2;
                }
            }
        }
        return G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    };
    members[6] = backdrop({ { 1, 5 }, { 9, 13 }, { 17, 22 } });
    members[7] = backdrop({ { 1, 5 }, { 7, 15 }, { 18, 22 } });
    members[8] = backdrop({ { 1, 5 }, { 9, 13 }, { 17, 22 } });
    WriteDataFile(Archive_GetPath(FACILITY_RECORDS_ARCHIVE), BuildArchive(members));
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
