#pragma once
// Everything a drawn battle of the demonstration data reads, with the
// screens a player's answers may open: the battle screens, the menus, the
// party list, the platforms, the trainer pictures up to a class and the
// creature pictures of the given kinds (the first one's party icon); the
// battle messages of bank 368 are empty but for those given.
// Header-only.
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/menu_screen_archive.h"
#include "support/party_list_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline void WriteDrawnBattleData(u32 trainerClasses, const std::vector<u32> &kinds,
    const std::map<u32, std::string> &battleMessages = {})
{
    WriteBattleScreenData();
    WriteMenuBackgrounds();
    WriteMenuCaptions({}, battleMessages);
    WriteTextSpriteCellArchive();
    if (!kinds.empty()) {
        WriteCreatureIconArchive(kinds.front());
    }
    WritePartyListArchive();
    WritePartyListIconArchive();
    WritePartyListStatusArchive();
    WritePartyListObjectArchive();
    WritePartyListMarkArchive();
    WritePlatformArchive();
    WriteTrainerPictureArchives(trainerClasses);
    WriteBattleCreaturePictures(kinds);
}

} // namespace test
