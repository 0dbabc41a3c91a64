#pragma once
// What the accessory exchange reads, from builders: bank 572 with its
// messages (entries 4-13, the status lines 16-18, the last list item 19),
// bank 386 naming accessories 50-71, banks 392 and 393 the items' names
// (singular and plural) and archive 62 with the list's two scroll arrows
// (chars 4, cells 5, animations 6, palette 10; animation 0 points up, 1
// down), with the sprite list's default animation. Header-only.
#include "g2d_resource/g2d_records.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/start_menu_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kExchangeBank = 572;
inline constexpr u32 kExchangeArrowArchive = 62;

inline Codes ExchangeText(const std::vector<std::pair<std::string, int>> &parts)
{
    Codes codes;
    for (const auto &[text, slot] : parts) {
        const Codes chars = GameChars(text);
        codes.insert(codes.end(), chars.begin(), chars.end());
        if (slot >= 0) {
            const Codes placeholder = Placeholder(static_cast<u16>(slot));
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        }
    }
    const Codes end = GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

inline std::map<u32, std::vector<u8>> ExchangeBanks()
{
    std::vector<Codes> messages(20, GameText("x"));
    messages[4] = GameText("WELCOME");
    messages[5] = GameText("NOTHING MORE");
    messages[6] = GameText("WHICH ONE");
    messages[7] = ExchangeText({ { "", 1 }, { " ", 0 }, { " FOR ", 2 }, { "", -1 } });
    messages[8] = GameText("DEAL");
    messages[9] = GameText("TOO FEW");
    messages[10] = GameText("CASE FULL");
    messages[11] = GameText("BYE");
    messages[12] = ExchangeText({ { "GOT ", 2 } });
    messages[13] = GameText("ALL DONE");
    messages[16] = ExchangeText({ { "", 0 } });
    messages[17] = ExchangeText({ { "ASK ", 1 } });
    messages[18] = ExchangeText({ { "HAVE ", 2 } });
    messages[19] = GameText("LEAVE");
    std::vector<Codes> accessories(72, GameText("x"));
    std::vector<Codes> items(190, GameText("x"));
    std::vector<Codes> plurals(190, GameText("x"));
    for (u32 id = 50; id < 72; ++id) {
        accessories[id] = GameText("ACC " + std::to_string(id));
    }
    for (u32 id = 149; id < 190; ++id) {
        items[id] = GameText("ITEM " + std::to_string(id));
        plurals[id] = GameText("ITEMS " + std::to_string(id));
    }
    return { { kExchangeBank, BuildMessageBank(messages, 0x5720) }, { 386, BuildMessageBank(accessories, 0x3860) },
        { 392, BuildMessageBank(items, 0x3920) }, { 393, BuildMessageBank(plurals, 0x3930) } };
}

// Two 16 x 16 wedges of colour 1: tiles 4-7 point up, tiles 8-11 down.
// Tiles 0-3 are clear, as unused sprite entries show tile 0.
inline void WriteExchangeArrowArchive()
{
    std::vector<u8> pixels(12 * 32, 0);
    for (u32 n = 1; n < 3; ++n) {
        for (u32 y = 2; y < 14; ++y) {
            const u32 half = (n == 1 ? y - 2 : 13 - y) / 2;
            for (u32 x = 8 - half - 1; x <= 8 + half; ++x) {
                const u32 tile = 4 * n + (y / 8) * 2 + x / 8;
                const u32 at = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
                pixels[at] = static_cast<u8>((x % 2) == 0 ? (pixels[at] & 0xF0) | 1 : (pixels[at] & 0x0F) | 1 << 4);
            }
        }
    }
    std::vector<std::vector<u8>> members(11);
    members[4] = ObjCharacterFile(2, 6, pixels);
    CellBankDesc cells;
    cells.cells.push_back(SquareCell(1));
    cells.cells.push_back(SquareCell(2));
    members[5] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u16 n = 0; n < 2; ++n) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = n;
        anims.sequences.push_back(sequence);
    }
    members[6] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(31, 6, 6);
    members[10] = PaletteFile(colours);
    WriteDataFile(Archive_GetPath(kExchangeArrowArchive), BuildArchive(members));
    // The sprite list's default animation.
    WriteDataFile("data/clact_default.NANR", members[6]);
}

} // namespace test
