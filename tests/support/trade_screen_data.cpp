#include "support/trade_screen_data.h"

#include "support/creature_data_tree.h"
#include "support/summary_screen_data.h"

#include <initializer_list>
#include <string>

namespace test {

std::vector<Codes> TradeScreenMessages()
{
    std::vector<Codes> entries;
    for (u32 entry = 0; entry <= 60; entry++) {
        entries.push_back(GameText("M" + std::to_string(entry)));
    }
    for (u32 slot = 0; slot < 12; slot++) {
        Codes codes = Placeholder(static_cast<u16>(slot));
        codes.push_back(0xFFFF);
        entries[1 + slot] = codes;
    }
    // The questions that name the creatures: slot 0, then slot 1.
    for (u32 entry : { 16u, 21u, 36u }) {
        Codes codes = GameChars("M" + std::to_string(entry) + " ");
        const Codes first = Placeholder(0);
        codes.insert(codes.end(), first.begin(), first.end());
        if (entry == 21) {
            const Codes second = Placeholder(1);
            codes.push_back(GameChars(" ")[0]);
            codes.insert(codes.end(), second.begin(), second.end());
        }
        codes.push_back(0xFFFF);
        entries[entry] = codes;
    }
    entries[15] = GameText("CHOOSE");
    entries[17] = GameText("SUMMARY");
    entries[18] = GameText("OFFER");
    entries[19] = GameText("CANCEL");
    entries[20] = GameText("WAITING");
    entries[41] = GameText("LV");
    entries[42] = GameText("ITEM");
    entries[50] = GameText("QUIT");
    return entries;
}

std::map<u32, std::vector<u8>> TradeScreenBanks()
{
    std::map<u32, std::vector<u8>> banks = SummaryBanks();
    banks[kTradeScreenBank] = BuildMessageBank(TradeScreenMessages(), 0x0354);
    return banks;
}

void WriteTradeScreenData()
{
    // The kinds' learnsets for new creatures; the summary's kinds over them.
    WriteCreatureKindArchives({});
    WriteSummaryGraphics();
    WriteSummarySprites(true);
    WriteSummaryKindData();
    WriteSummaryPictures({ 1, 4, 25, 133 });
}

} // namespace test
