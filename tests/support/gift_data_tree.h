#pragma once
// The title data tree with what the gift screens read: the gift texts
// (bank 421, "Gift" and entry mod 24 letters x, so that lengths tell
// entries apart), the online error texts (bank 695, the number in slot 0 after
// "Error"), and the gift pictures (archive 116: palette, characters and
// screen of the reception as members 0-2, the card's palette, front and
// back screens and characters as 3-6, the album's share screen as 11-18,
// the arrival effect's sprite set as 36-39, support/gift_effect_sprites.h;
// 4-byte stand-ins between).
#include "game/online/online_error.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/gift_effect_sprites.h"
#include "support/message_bank_builder.h"
#include "support/title_data_tree.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kGiftBank = 421;
inline constexpr u32 kGiftBankEntries = 80;
inline constexpr u32 kOnlineErrorEntries = 16;
inline constexpr u32 kGiftPictureArchive = 116;

// Lengths differ between the entries a screen shows one after another.
inline std::string GiftText(u32 entry)
{
    return "Gift" + std::string(entry % 24, 'x');
}

// Members 0-2 the reception's picture, 3-6 the card's palette, front and
// back screens and characters.
inline std::vector<std::vector<u8>> GiftPictureMembers()
{
    std::vector<std::vector<u8>> picture = TitlePictureMembers(12);
    std::vector<std::vector<u8>> front = TitlePictureMembers(13);
    std::vector<std::vector<u8>> back = TitlePictureMembers(14);
    return { picture[2], picture[0], picture[1], front[2], front[1], back[1], front[0] };
}

// The album's share arrows (15 characters, 12 palette, 14 cells, 13
// animations), 16 x 16: animation 0 shows cell 0, a yellow diamond ringed
// in red; animation 1 (the arrow the cursor is on) cell 1, a red square
// ringed in yellow.
inline void AddShareArrows(std::vector<std::vector<u8>> &members)
{
    CharacterDesc chars;
    chars.pixels = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        const s32 d = std::abs(static_cast<s32>(x) - 8) + std::abs(static_cast<s32>(y) - 8);
        return d < 5 ? 1 : (d < 8 ? 2 : 0);
    });
    const std::vector<u8> square = CharTiles4(16, 16, [](u32 x, u32 y) -> u8 {
        const bool inside = x >= 3 && x < 13 && y >= 3 && y < 13;
        const bool edge = x < 5 || x >= 11 || y < 5 || y >= 11;
        return inside ? (edge ? 1 : 2) : 0;
    });
    chars.pixels.insert(chars.pixels.end(), square.begin(), square.end());
    chars.width = static_cast<u16>(chars.pixels.size() / 32);
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    members[15] = G2dFile(G2D_BLOCK_CHARACTER, CharacterBlockData(chars));
    members[12] = PaletteLinesFile({ 0, Rgb15(31, 31, 0), Rgb15(28, 4, 4) }, 1);
    CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    AnimBankDesc anims;
    for (u16 n = 0; n < 2; n++) {
        CellDesc cell;
        cell.attributes = 8;
        // Square, size 1 (16 x 16), centred; the second picture 4 tiles on.
        cell.oams = { { static_cast<u16>(-8 & 0xFF), static_cast<u16>((-8 & 0x1FF) | 1 << 14), static_cast<u16>(n * 4) } };
        cells.cells.push_back(cell);
        AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        AnimFrameDesc frame;
        frame.duration = 4;
        frame.index = n;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[14] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    members[13] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
}

// Further banks (a field's texts, the species names) join the archive;
// `giftEntries` replace the bank 421 entries they name.
inline void WriteGiftDataTree(const std::map<u32, std::vector<u8>> &moreBanks = {},
    const std::map<u32, Codes> &giftEntries = {})
{
    WriteTitleDataTree();
    auto banks = TitleMessageBanks();
    banks.insert(moreBanks.begin(), moreBanks.end());
    std::vector<Codes> gift;
    for (u32 entry = 0; entry < kGiftBankEntries; entry++) {
        const auto replaced = giftEntries.find(entry);
        gift.push_back(replaced != giftEntries.end() ? replaced->second : GameText(GiftText(entry)));
    }
    banks[kGiftBank] = BuildMessageBank(gift, 0x0421);
    std::vector<Codes> errors;
    for (u32 entry = 0; entry < kOnlineErrorEntries; entry++) {
        Codes text = GameChars("Error" + std::to_string(entry) + " ");
        const Codes number = Placeholder(0);
        text.insert(text.end(), number.begin(), number.end());
        text.push_back(0xFFFF);
        errors.push_back(text);
    }
    banks[ONLINE_ERROR_BANK] = BuildMessageBank(errors, 0x0695);
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    // After the reception's picture and the card's screens, the arrival
    // effect's sprites.
    std::vector<std::vector<u8>> members = GiftPictureMembers();
    members.resize(kGiftEffectFirstMember, std::vector<u8>(4));
    // The album's share screen: its text colours (member 11: ink 1 and 14
    // white, shadows 2 and 15 grey, the name inks 5 and 3 light blue and
    // light red) and a picture of flatter stripes (16 palette, 17
    // characters, 18 screen).
    std::vector<u16> shareText(16, 0);
    shareText[1] = shareText[14] = Rgb15(31, 31, 31);
    shareText[2] = shareText[15] = Rgb15(12, 12, 12);
    shareText[5] = Rgb15(16, 24, 31);
    shareText[3] = Rgb15(31, 16, 16);
    members[11] = PaletteFile(shareText);
    const std::vector<std::vector<u8>> share = TitlePictureMembers(15);
    members[16] = share[2];
    members[17] = share[0];
    members[18] = share[1];
    AddShareArrows(members);
    for (std::vector<u8> &member : GiftEffectSpriteMembers()) {
        members.push_back(member);
    }
    WriteDataFile(Archive_GetPath(kGiftPictureArchive), BuildArchive(members));
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
    }
}

} // namespace test
