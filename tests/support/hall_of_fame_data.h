#pragma once
// The hall of fame's screens' data: archive 101 (the viewer's backdrop: a
// navy field with a lighter band behind the pictures, and the text
// palette: letters dark grey on white), archive 27's picture frame members
// 75-78 and the sprite list's default animation, the texts of banks 352
// (the viewer), 412 (species names) and 647 (move names), and a stored
// hall of fame built entry by entry. Header-only.
#include "game/data/records/hall_of_fame.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battler_copy_data.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kViewerBackdropArchive = 101;
inline constexpr u32 kFameSpriteArchive = 27;

inline std::vector<u8> ViewerBackdropMembers(u32 index)
{
    // Tile 0 navy (colour 1 of line 1), tile 1 the lighter band (colour 2).
    std::vector<u8> pixels(2 * 32, 0x11);
    std::fill(pixels.begin() + 32, pixels.end(), 0x22);
    if (index == 1) {
        return EncodeLz77(CharacterFile(2, 1, pixels), false);
    }
    if (index == 0) {
        ScreenDesc screen;
        screen.entries.assign(32 * 32, static_cast<u16>(1 << 12));
        for (u32 y = 4; y < 17; ++y) {
            for (u32 x = 0; x < 32; ++x) {
                screen.entries[y * 32 + x] = static_cast<u16>(1 | 1 << 12);
            }
        }
        return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen)), false);
    }
    PaletteDesc palette;
    palette.colors.assign(32, 0);
    palette.colors[1] = Rgb15(6, 6, 6);
    palette.colors[2] = Rgb15(20, 20, 20);
    palette.colors[15] = Rgb15(31, 31, 31);
    palette.colors[16 + 1] = Rgb15(3, 4, 12);
    palette.colors[16 + 2] = Rgb15(8, 10, 20);
    return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
}

inline void WriteFameGraphics()
{
    WriteDataFile(Archive_GetPath(kViewerBackdropArchive),
        BuildArchive({ ViewerBackdropMembers(0), ViewerBackdropMembers(1), ViewerBackdropMembers(2) }));
    std::vector<std::vector<u8>> sprites;
    AddBattlerCopyMembers(sprites);
    WriteDataFile(Archive_GetPath(kFameSpriteArchive), BuildArchive(sprites));
    WriteDataFile("data/clact_default.NANR", sprites[kCopyAnimsMember]);
}

// Bank 352: the header ("No. <0> <1> <2> <3>"), the level, the trainer
// label, the two gender signs and the species label.
inline void AddViewerBanks(std::map<u32, std::vector<u8>> &banks, u32 speciesCount = 500)
{
    auto withSlots = [](const std::string &before, std::initializer_list<std::pair<u32, std::string>> parts) {
        Codes text = GameChars(before);
        for (const auto &[slot, after] : parts) {
            const Codes placeholder = Placeholder(slot);
            text.insert(text.end(), placeholder.begin(), placeholder.end());
            const Codes rest = GameChars(after);
            text.insert(text.end(), rest.begin(), rest.end());
        }
        text.push_back(0xFFFF);
        return text;
    };
    banks[352] = BuildMessageBank({ withSlots("NO ", { { 0, " " }, { 3, " " }, { 2, " " }, { 1, "" } }),
                                        withSlots("LV", { { 0, "" } }), GameText("OT "), GameText("M"),
                                        GameText("F"), GameText("/") },
        0x3521);
    std::vector<Codes> names(speciesCount, GameText("KIND"));
    banks[412] = BuildMessageBank(names, 0x4121);
    banks[647] = BuildMessageBank({ GameText("-"), GameText("TACKLE"), GameText("GROWL"), GameText("EMBER") },
        0x6471);
}

struct FameCreature {
    u16 species;
    u8 level;
    std::string nickname;
    std::vector<u16> moves;
};

inline void SetFameName(u16 *out, u32 length, const std::string &name)
{
    const Codes codes = GameChars(name);
    for (u32 i = 0; i < length; ++i) {
        out[i] = i < codes.size() ? codes[i] : 0xFFFF;
    }
}

// A record appended as the game appends one, newest last.
inline void AddFameRecord(HallOfFame &hall, const std::vector<FameCreature> &creatures, u16 year, u8 month, u8 day)
{
    HallOfFameRecord &record = hall.records[hall.nextSlot % HALL_OF_FAME_SLOTS];
    record = HallOfFameRecord {};
    for (size_t i = 0; i < creatures.size() && i < HALL_OF_FAME_CREATURES; ++i) {
        HallOfFameEntry &entry = record.creatures[i];
        entry.species = creatures[i].species;
        entry.level = creatures[i].level;
        entry.personality = 0x100 * static_cast<u32>(i);
        entry.trainerId = 12345;
        SetFameName(entry.nickname, HALL_OF_FAME_NICKNAME_LENGTH, creatures[i].nickname);
        SetFameName(entry.trainerName, HALL_OF_FAME_TRAINER_NAME_LENGTH, "RED");
        for (size_t m = 0; m < creatures[i].moves.size() && m < 4; ++m) {
            entry.moves[m] = creatures[i].moves[m];
        }
    }
    record.year = year;
    record.month = month;
    record.day = day;
    hall.nextSlot = (hall.nextSlot + 1) % HALL_OF_FAME_SLOTS;
    hall.total++;
}

} // namespace test
