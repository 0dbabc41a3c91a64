#pragma once
// The message banks the tutor and species-record windows read, written
// over a scene's archive 26: bank 0 with the scene's texts, bank 361 with
// the yes/no texts, the closing entries 5 and 12 and the cost window's
// lines 273-277, bank 392's item names, bank 647 naming every move "M"
// and its number, bank 412 naming species "S" and theirs.
#include "game/system/files/archive.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline void WriteTutorBanks(const std::vector<std::string> &sceneTexts)
{
    std::vector<Codes> scene;
    for (const std::string &text : sceneTexts) {
        scene.push_back(GameText(text));
    }
    std::vector<Codes> common(300, GameText("x"));
    common[5] = GameText("CANCEL");
    common[12] = GameText("BACK");
    common[41] = GameText("YES");
    common[42] = GameText("NO");
    common[273] = GameText("RED");
    common[274] = GameText("BLUE");
    common[275] = GameText("GOLD");
    common[276] = GameText("GREEN");
    common[277] = GameChars("  X");
    const Codes number = Placeholder(0);
    common[277].insert(common[277].end(), number.begin(), number.end());
    const Codes end = GameText("");
    common[277].insert(common[277].end(), end.begin(), end.end());
    std::vector<Codes> moves;
    for (u32 move = 0; move < 470; ++move) {
        moves.push_back(GameText(Numbered("M", move)));
    }
    std::vector<Codes> species;
    for (u32 n = 0; n < 496; ++n) {
        species.push_back(GameText(Numbered("S", n)));
    }
    std::vector<Codes> items(51, GameText("x"));
    std::map<u32, std::vector<u8>> banks;
    banks[0] = BuildMessageBank(scene.empty() ? std::vector<Codes> { GameText("x") } : scene, 0x2345);
    banks[361] = BuildMessageBank(common, 0x1111);
    banks[392] = BuildMessageBank(items, 0x2222);
    banks[412] = BuildMessageBank(species, 0x3412);
    banks[647] = BuildMessageBank(moves, 0x3647);
    WriteMessageArchive(Archive_GetPath(26), banks);
}

} // namespace test
