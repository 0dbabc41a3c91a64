#pragma once
// The plaza lobby's entry and exit screens' data: archive 92's pictures
// (online_connect_data.h) and message banks 653 (news), 674 (the title and
// the retry question) and 695 (the questions, the waits, the goodbye and
// the errors, each error ending in slot 0: the number), with the yes/no
// menu's bank. Entries the
// screens show have words of their own; the others are "<bank>.<entry>".
// Header-only.
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline std::vector<Codes> LobbyBankEntries(u32 bank, u32 count, const std::map<u32, std::string> &named, bool number)
{
    std::vector<Codes> texts;
    for (u32 i = 0; i < count; i++) {
        const auto it = named.find(i);
        Codes text = GameChars(it != named.end() ? it->second : std::to_string(bank) + "." + std::to_string(i) + " ");
        if (number && (it == named.end() || it->second.back() == ' ')) {
            const Codes slot = Placeholder(0);
            text.insert(text.end(), slot.begin(), slot.end());
        }
        const Codes end = GameText("");
        text.insert(text.end(), end.begin(), end.end());
        texts.push_back(text);
    }
    return texts;
}

inline std::map<u32, std::vector<u8>> LobbyScreenBanks()
{
    const std::map<u32, std::string> connect = { { 21, "Plaza" }, { 88, "Connect again?" } };
    const std::map<u32, std::string> errors = { { 11, "Error " }, { 13, "No retry: " }, { 14, "Try again: " },
        { 17, "Go to the plaza?" }, { 23, "Connecting..." }, { 26, "Leaving the plaza..." }, { 27, "Goodbye!" },
        { 32, "Lobby error " } };
    std::vector<Codes> yesNo(YES_NO_MESSAGE_NO + 1, GameText(""));
    yesNo[YES_NO_MESSAGE_YES] = GameText("Yes");
    yesNo[YES_NO_MESSAGE_NO] = GameText("No");
    return { { YES_NO_MESSAGE_BANK, BuildMessageBank(yesNo, 0x361) }, { 653, BuildMessageBank(LobbyBankEntries(653, 40, {}, false), 0x653) },
        { 674, BuildMessageBank(LobbyBankEntries(674, 100, connect, false), 0x674) },
        { 695, BuildMessageBank(LobbyBankEntries(695, 40, errors, true), 0x695) } };
}

// Archive 92 and the three banks (with any others the caller gives).
inline void WriteLobbyScreenData(bool cycling = false, std::map<u32, std::vector<u8>> banks = {})
{
    WriteOnlineConnectArchive(cycling);
    for (auto &[id, bank] : LobbyScreenBanks()) {
        banks[id] = bank;
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

} // namespace test
