#pragma once
// The data the mail settings screens read, for their tests: the title
// tree's banks (the main menu's included), the letter fonts and frames,
// and banks 358 ("M<entry>", entry 44 the notice of nine lines "Line<n>"),
// 671 ("S<entry>"), 674 ("C<entry>"), 695 ("E<entry>") and 412.
#include "game/system/files/archive.h"

#include "support/message_bank_builder.h"
#include "support/title_data_tree.h"

#include <map>
#include <string>
#include <vector>

namespace test {

inline constexpr u32 kMailNoticeLines = 9;

inline std::map<u32, std::vector<u8>> MailMessageBanks()
{
    std::map<u32, std::vector<u8>> banks = TitleMessageBanks();
    auto texts = [](u32 count, const char *prefix) {
        std::vector<Codes> entries;
        for (u32 i = 0; i < count; i++) {
            entries.push_back(GameText(prefix + std::to_string(i)));
        }
        return entries;
    };
    std::vector<Codes> main = texts(60, "M");
    Codes notice;
    for (u32 i = 0; i < kMailNoticeLines; i++) {
        const Codes line = GameChars("Line" + std::to_string(i));
        notice.insert(notice.end(), line.begin(), line.end());
        if (i + 1 < kMailNoticeLines) {
            notice.push_back(0xE000);
        }
    }
    notice.push_back(0xFFFF);
    main[44] = notice;
    // The address's four numbers in slots 0-3.
    Codes address = GameChars("A ");
    for (u16 slot = 0; slot < 4; slot++) {
        const Codes number = Placeholder(slot);
        address.insert(address.end(), number.begin(), number.end());
        address.push_back(GameChars(" ")[0]);
    }
    address.push_back(0xFFFF);
    main[41] = address;
    // The saved message names the player in slot 0.
    Codes saved = GameChars("Saved ");
    const Codes name = Placeholder(0);
    saved.insert(saved.end(), name.begin(), name.end());
    saved.push_back(0xFFFF);
    main[33] = saved;
    // Each online error ends in its code in slot 0.
    std::vector<Codes> errors;
    for (u32 i = 0; i < 30; i++) {
        Codes text = GameChars("E" + std::to_string(i) + " ");
        const Codes code = Placeholder(0);
        text.insert(text.end(), code.begin(), code.end());
        text.push_back(0xFFFF);
        errors.push_back(text);
    }
    banks[358] = BuildMessageBank(main, 0x1358);
    banks[671] = BuildMessageBank(texts(180, "S"), 0x1671);
    banks[674] = BuildMessageBank(texts(4, "C"), 0x1674);
    banks[695] = BuildMessageBank(errors, 0x1695);
    banks[412] = BuildMessageBank(texts(4, "X"), 0x1412);
    return banks;
}

inline void WriteMailData()
{
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), MailMessageBanks());
}

} // namespace test
