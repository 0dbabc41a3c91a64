#pragma once
// What the mailbox screen reads, from builders: bank 408 (title 0, the
// four actions 1-4, the prompts 6-11, prompt 6 naming the author in slot
// 0) and archive 85 with the two scroll arrows (palette 0, chars 1, cells
// 2, animations 3; animation 0 points up, 1 down). Header-only.
#include "game/data/items/mail.h"
#include "game/field_effects/windows/scroll_arrows.h"
#include "game/system/files/archive.h"
#include "support/accessory_exchange_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kMailboxBank = 408;

inline std::map<u32, std::vector<u8>> MailboxBanks()
{
    std::vector<Codes> messages(12, GameText("x"));
    messages[0] = GameText("MAILBOX");
    messages[1] = GameText("READ");
    messages[2] = GameText("ERASE");
    messages[3] = GameText("GIVE");
    messages[4] = GameText("CLOSE");
    messages[6] = ExchangeText({ { "FROM ", 0 } });
    messages[7] = GameText("ERASE IT");
    messages[8] = GameText("WRITE NEW");
    messages[9] = GameText("IN THE BAG");
    messages[10] = GameText("BAG FULL");
    messages[11] = GameText("NOT GIVEN");
    return { { kMailboxBank, BuildMessageBank(messages, 0x4080) } };
}

// Two 16 x 16 wedges of colour 1: tiles 4-7 point up, tiles 8-11 down.
inline void WriteMailboxArrowArchive()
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
    std::vector<std::vector<u8>> members(4);
    std::vector<u16> colours(16, 0);
    colours[1] = Rgb15(31, 6, 6);
    members[0] = PaletteFile(colours);
    members[1] = ObjCharacterFile(2, 6, pixels);
    CellBankDesc cells;
    cells.cells.push_back(SquareCell(1));
    cells.cells.push_back(SquareCell(2));
    members[2] = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(cells));
    AnimBankDesc anims;
    for (u16 n = 0; n < 2; ++n) {
        AnimSequenceDesc sequence = SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP);
        sequence.frames[0].index = n;
        anims.sequences.push_back(sequence);
    }
    members[3] = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(anims));
    WriteDataFile(Archive_GetPath(SCROLL_ARROWS_ARCHIVE), BuildArchive(members));
    WriteDataFile("data/clact_default.NANR", members[3]);
}

// A mail of the design with a name of upper-case letters, author byte as given.
inline Mail MailFrom(const std::string &name, u8 design, u8 gender)
{
    Mail mail {};
    Mail_Init(&mail);
    mail.design = design;
    mail.authorGender = gender;
    const Codes codes = GameChars(name);
    for (size_t n = 0; n < 8; ++n) {
        mail.authorName[n] = n < codes.size() ? codes[n] : 0xFFFF;
    }
    return mail;
}

} // namespace test
