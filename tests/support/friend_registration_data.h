#pragma once
// Bank 675 for tests of the friend registration after a link: every entry
// "x", the list's cancel entry (11) and its questions readable, the ones
// about a player or friend with that name in slot 0. Header-only.
#include "game/field/menu/friend_registration.h"
#include "support/message_bank_builder.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline std::map<u32, std::vector<u8>> FriendRegistrationBanks()
{
    auto withName = [](const std::string &before) {
        Codes codes = GameChars(before);
        const Codes name = Placeholder(0);
        codes.insert(codes.end(), name.begin(), name.end());
        codes.push_back(0xFFFF);
        return codes;
    };
    std::vector<Codes> texts(61, GameText("x"));
    texts[11] = GameText("CANCEL");
    texts[57] = withName("ADD ");
    texts[58] = GameText("FULL");
    texts[59] = withName("GIVE UP ");
    texts[60] = withName("DELETE ");
    return { { FRIEND_REGISTRATION_BANK, BuildMessageBank(texts, 0x0675) } };
}

} // namespace test
