#pragma once
// The special transitions' trainer data: front-picture palettes in the
// trainer-picture archive (member 5 x class + 1) and the name banks (bank
// 618's entries put into bank 359's format, entry 0, through slot 0).
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// One 16-colour palette per class; other members empty.
void WriteTrainerPicturePalettes(const std::map<u32, std::vector<u16>> &palettes);
// The palette every special transition's class gets in the default data:
// colour 1 differs by class, colour 3 white.
std::vector<u16> TrainerPictureColours(u32 trainerClass);
// Classes 62-79 (the boss and versus opponents) and the player's 0 and 1.
void WriteSpecialTrainerPalettes();

// Bank 359 holds `prefix` and the slot; bank 618 the names at their entries.
void WriteTrainerNameBanks(const std::map<u32, std::string> &names, const std::string &prefix = "");
// The boss and versus name entries, each named "BOSS <entry>".
void WriteSpecialTrainerNames();

} // namespace test
