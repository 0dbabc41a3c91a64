/*
 * Builds trainer picture palettes and trainer names as game archives for tests. The default-data
 * functions fill maps keyed by class or by bank entry; the general writers turn such a map into a
 * list indexed by member or entry, pad the gaps and write it out. Both writers build their output
 * from the passed map alone, so one call must carry everything a test needs.
 */
#include "support/encounter_trainer_data.h"

#include "game/data/trainers/trainer_sprite.h"
#include "game/system/files/archive.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

namespace test {

void WriteTrainerPicturePalettes(const std::map<u32, std::vector<u16>> &palettes)
{
    std::vector<Bytes> members;
    for (const auto &[trainerClass, colours] : palettes) {
        TrainerPictureMembers picture {};
        TrainerSprite_GetPictureMembers(trainerClass, TRAINER_PICTURE_FRONT, &picture);
        // The list only grows, so palettes already placed stay. Class 79 has palette member 396,
        // which makes the list 397 long.
        if (members.size() <= picture.palette) {
            members.resize(picture.palette + 1);
        }
        members[picture.palette] = PaletteFile(colours);
    }
    WriteGameArchive(TRAINER_FRONT_PICTURE_ARCHIVE, members);
}

std::vector<u16> TrainerPictureColours(u32 trainerClass)
{
    std::vector<u16> colours(16, 0x4210);
    colours[0] = 0;
    // The mask clears the five red bits, so adding 0x001F cannot carry: class 1 gives 0x0420 +
    // 0x001F = 0x043F.
    colours[1] = static_cast<u16>(0x001F + (trainerClass * 0x0421 & 0x7FE0));
    colours[2] = static_cast<u16>(0x03E0 ^ (trainerClass * 0x0C63 & 0x7FFF));
    colours[3] = 0x7FFF;
    return colours;
}

void WriteSpecialTrainerPalettes()
{
    std::map<u32, std::vector<u16>> palettes;
    for (u32 trainerClass : { 0u, 1u }) {
        palettes[trainerClass] = TrainerPictureColours(trainerClass);
    }
    for (u32 trainerClass = 62; trainerClass <= 79; trainerClass++) {
        palettes[trainerClass] = TrainerPictureColours(trainerClass);
    }
    WriteTrainerPicturePalettes(palettes);
}

void WriteTrainerNameBanks(const std::map<u32, std::string> &names, const std::string &prefix)
{
    Codes format = GameChars(prefix);
    const Codes slot = Placeholder(0);
    format.insert(format.end(), slot.begin(), slot.end());
    // The pieces are joined without an end code, so the format is closed by hand.
    format.push_back(0xFFFF);
    std::vector<Codes> entries;
    for (const auto &[entry, name] : names) {
        if (entries.size() <= entry) {
            // Entries between the names become empty texts, not empty code lists.
            entries.resize(entry + 1, GameText(""));
        }
        entries[entry] = GameText(name);
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
                        { { 359, BuildMessageBank({ format }, 0x1590) }, { 618, BuildMessageBank(entries, 0x6180) } });
}

void WriteSpecialTrainerNames()
{
    std::map<u32, std::string> names;
    for (u32 entry : { 246u, 315u, 316u, 317u, 318u, 319u, 250u, 320u, 261u, 262u, 263u, 264u, 267u }) {
        names[entry] = "BOSS " + std::to_string(entry);
    }
    WriteTrainerNameBanks(names);
}

} // namespace test
