#pragma once
// Bank 353 for tests of the link-room reception: every entry "R<n>", and
// readable texts with their slots for the ones the pictures show: the
// openings of service 0, the ask-to-join question (slot 1 the asker),
// connecting (slot 1 the parent), the status windows (slot 0 the own name,
// slot 1 the id; slot 0 a count), the list rows (slot 0 the row number,
// slot 1 the name; slot 0 a name in the parent's rows; slot 2 an id).
// Header-only.
#include "game/link/room/link_reception.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline std::vector<u8> ReceptionBank()
{
    std::vector<Codes> texts(122);
    for (u32 i = 0; i < texts.size(); i++) {
        texts[i] = GameText("R" + std::to_string(i));
    }
    // Text, slot, text, slot ... (-1 ends).
    auto compose = [](const std::vector<std::string> &parts, const std::vector<int> &slots) {
        Codes codes;
        for (size_t i = 0; i < parts.size(); i++) {
            const Codes chars = GameChars(parts[i]);
            codes.insert(codes.end(), chars.begin(), chars.end());
            if (i < slots.size()) {
                if (slots[i] == -2) {
                    codes.push_back(0xE000);
                } else {
                    const Codes slot = Placeholder(static_cast<u16>(slots[i]));
                    codes.insert(codes.end(), slot.begin(), slot.end());
                }
            }
        }
        codes.push_back(0xFFFF);
        return codes;
    };
    texts[0] = GameText("THE LINK WAS LOST");
    texts[1] = compose({ "ASKING ", "" }, { 1 });
    texts[4] = compose({ "", " LET YOU IN" }, { 1 });
    texts[5] = compose({ "", " SAID NO" }, { 1 });
    texts[7] = GameText("WAITING FOR A PARTNER");
    texts[21] = compose({ "", " WANTS TO TRADE", "LET IN" }, { 1, -2 });
    texts[40] = GameText("CHOOSE A HOST");
    texts[57] = compose({ "TRADING WITH ", "" }, { 1 });
    texts[62] = compose({ "", "", "ID ", "" }, { 0, -2, 1 });
    texts[63] = compose({ "", " ", "" }, { 0, 1 });
    texts[64] = compose({ "", " OPEN" }, { 0 });
    texts[65] = compose({ "", "" }, { 2 });
    texts[66] = compose({ "", "" }, { 0 });
    texts[67] = compose({ "NEED ", "" }, { 0 });
    texts[68] = compose({ "IN ", "" }, { 0 });
    texts[69] = GameText("OPEN");
    return BuildMessageBank(texts, 0x3535);
}

inline void AddReceptionBank(std::map<u32, std::vector<u8>> &banks)
{
    banks[LINK_RECEPTION_MESSAGE_BANK] = ReceptionBank();
}

} // namespace test
