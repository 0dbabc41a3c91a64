#pragma once
// What the companion gift screens read on top of the gift data tree: the
// creature-index notice (bank 14, entry 2 "NoIndexYet"), and bank 421's
// identity entries with their slots (66 "Name {0} Id {1}", 68 "Device",
// 69 "{1} {0}", the device number's two groups); every other entry as the
// gift data tree has it; archive 116 with a stored gift's picture
// (characters 30, screen 31: the title pictures' steeper stripes of seed 16) beside
// the gift screens' members, and the searching screen's sprite (members
// {10 characters, 7 palette, 9 cells, 8 animations}: a 32 x 32 orange ring
// round a white dot) with the default animation file. The field's variant is the gift field tree (a
// home whose person hands a stored gift out) with the same texts.
#include "game/graphics/sprites/sprite.h"
#include "support/gift_data_tree.h"
#include "support/gift_field_tree.h"
#include "support/message_bank_builder.h"
#include "support/trade_exchange_data.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kCompanionNoticeBank = 14;
inline constexpr const char *kCompanionNoticeText = "NoIndexYet";

inline Codes CompanionSlotText(const std::vector<std::pair<std::string, int>> &parts)
{
    Codes text;
    for (const auto &[chars, slot] : parts) {
        const Codes c = GameChars(chars);
        text.insert(text.end(), c.begin(), c.end());
        if (slot >= 0) {
            const Codes p = Placeholder(static_cast<u16>(slot));
            text.insert(text.end(), p.begin(), p.end());
        }
    }
    text.push_back(0xFFFF);
    return text;
}

inline std::map<u32, std::vector<u8>> CompanionBanks()
{
    std::vector<Codes> notice = { GameText("Notice0"), GameText("Notice1"), GameText(kCompanionNoticeText) };
    return { { kCompanionNoticeBank, BuildMessageBank(notice, 0x0014) } };
}

inline std::map<u32, Codes> CompanionGiftEntries()
{
    return {
        { 66, CompanionSlotText({ { "Name ", 0 }, { " Id ", 1 } }) },
        { 68, GameText("Device") },
        { 69, CompanionSlotText({ { "", 1 }, { " ", 0 } }) },
    };
}

inline void WriteCompanionPictures()
{
    std::vector<std::vector<u8>> members = GiftPictureMembers();
    const std::vector<std::vector<u8>> gift = TitlePictureMembers(16);
    members.resize(32, members[0]);
    members[30] = gift[0];
    members[31] = gift[1];
    AddTradeSpriteSet(members, { 10, 7, 9, 8 }, 32,
        [](u32 x, u32 y) -> u8 {
            const s32 dx = static_cast<s32>(x) - 16;
            const s32 dy = static_cast<s32>(y) - 16;
            const s32 r = dx * dx + dy * dy;
            return r < 16 ? 2 : (r >= 100 && r < 196 ? 1 : 0);
        },
        { 0, Rgb15(31, 18, 4), Rgb15(31, 31, 31) }, 2, {});
    WriteDataFile(Archive_GetPath(kGiftPictureArchive), BuildArchive(members));
    WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
}

inline void WriteCompanionDataTree()
{
    WriteGiftDataTree(CompanionBanks(), CompanionGiftEntries());
    WriteCompanionPictures();
}

inline void WriteCompanionFieldTree()
{
    WriteGiftFieldTree(CompanionBanks(), CompanionGiftEntries());
    WriteCompanionPictures();
}

} // namespace test
