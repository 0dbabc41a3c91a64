#pragma once
// The hall of fame's screens' data: archive 101 (the viewer's backdrop: a
// navy field with a lighter band behind the pictures, and the text
// palette: letters dark grey on white), archive 27's picture frame members
// 75-78 and the sprite list's default animation, the texts of banks 352
// (the viewer), 412 (species names) and 647 (move names), and a stored
// hall of fame built entry by entry. For the entry at the story's end:
// archive 105 (a dark violet stage, a lighter violet panel and a purple
// floor for the trainer's scene), archive 60's front pictures of trainer
// classes 0 and 1, archive 147's motions (frames 0, 1, 0 of 4 frames each)
// and the texts of bank 351. Header-only.
#include "game/data/records/hall_of_fame.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battler_copy_data.h"
#include "support/display_scene.h"
#include "support/creature_picture_builder.h"
#include "support/creature_picture_fixture.h"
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

// Tiles: 0 clear, 1 stage (colour 1), 2 panel (colour 2), 3 floor (colour 3).
inline std::vector<u8> EntryStageMember(u32 index)
{
    auto screen = [](u16 fill, u16 band, u32 from, u32 to) {
        ScreenDesc desc;
        desc.entries.assign(32 * 32, fill);
        for (u32 y = from; y < to; ++y) {
            for (u32 x = 0; x < 32; ++x) {
                desc.entries[y * 32 + x] = band;
            }
        }
        return EncodeLz77(G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(desc)), false);
    };
    switch (index) {
    case 0:
        return screen(1, 1, 0, 0);
    case 1:
        return screen(1, 3, 17, 24);
    case 2:
        return screen(2, 2, 0, 0);
    case 3: {
        std::vector<u8> pixels(4 * 32, 0);
        std::fill(pixels.begin() + 32, pixels.begin() + 64, 0x11);
        std::fill(pixels.begin() + 64, pixels.begin() + 96, 0x22);
        std::fill(pixels.begin() + 96, pixels.end(), 0x33);
        return EncodeLz77(CharacterFile(4, 1, pixels), false);
    }
    default: {
        PaletteDesc palette;
        palette.colors.assign(48, 0);
        palette.colors[1] = Rgb15(5, 2, 9);
        palette.colors[2] = Rgb15(12, 8, 18);
        palette.colors[3] = Rgb15(16, 4, 16);
        palette.colors[16 + 1] = Rgb15(31, 31, 31);
        palette.colors[16 + 2] = Rgb15(8, 8, 8);
        return G2dFile(G2D_BLOCK_PALETTE, PaletteBlockData(palette));
    }
    }
}

inline void WriteFameEntryData(u32 species)
{
    WriteFameGraphics();
    WriteDataFile(Archive_GetPath(105), BuildArchive({ EntryStageMember(0), EntryStageMember(1), EntryStageMember(2),
                                             EntryStageMember(3), EntryStageMember(4) }));
    std::vector<std::vector<u8>> trainers(10, std::vector<u8>(4));
    for (u32 c = 0; c < 2; ++c) {
        trainers[c * 5 + 1] = PaletteFile(CreaturePalette(c == 0));
        trainers[c * 5 + 4] = CreaturePictureFile(BodyPicture(2), 0x0042, false);
    }
    WriteDataFile(Archive_GetPath(60), BuildArchive(trainers));
    // Byte 2 of a species' record starts its front motion.
    std::vector<u8> motions(89 * (species + 1), 0);
    for (u32 s = 0; s <= species; ++s) {
        const u8 frames[] = { 0, 4, 0, 0, 1, 4, 0, 0, 0, 4, 0, 0, 0xFF, 0, 0, 0 };
        std::copy(std::begin(frames), std::end(frames), motions.begin() + 89 * s + 2);
    }
    WriteDataFile(Archive_GetPath(147), BuildArchive({ motions }));
}

// Bank 351: the heading, the species line (male, female, neither), the
// trainer, the met kinds 0-6, the player's heading and line.
inline std::vector<u8> EntryTextBank()
{
    auto withSlots = [](std::initializer_list<std::pair<std::string, int>> parts) {
        Codes text;
        for (const auto &[chars, slot] : parts) {
            const Codes some = GameChars(chars);
            text.insert(text.end(), some.begin(), some.end());
            if (slot >= 0) {
                const Codes placeholder = Placeholder(static_cast<u32>(slot));
                text.insert(text.end(), placeholder.begin(), placeholder.end());
            }
        }
        text.push_back(0xFFFF);
        return text;
    };
    return BuildMessageBank(
        {
            GameText("WELCOME"),
            withSlots({ { "", 0 }, { " LV", 1 }, { " M", -1 } }),
            withSlots({ { "", 0 }, { " LV", 1 }, { " F", -1 } }),
            withSlots({ { "", 0 }, { " LV", 1 } }),
            withSlots({ { "OT ", 0 } }),
            withSlots({ { "MET IN ", 0 } }),
            withSlots({ { "HATCHED IN ", 0 } }),
            GameText("TRADED"),
            GameText("FAR AWAY"),
            GameText("FAR OFF"),
            GameText("AWAY"),
            GameText("EVENT"),
            GameText("CHAMPION"),
            withSlots({ { "", 0 }, { " ID", 1 }, { " TIME ", 2 }, { ":", 3 } }),
        },
        0x3511);
}

} // namespace test
