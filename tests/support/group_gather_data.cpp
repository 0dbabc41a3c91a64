/*
 * Builds the gathering screen's single text bank in memory and passes its graphics on to the
 * record screens' writer unchanged.
 */
#include "support/group_gather_data.h"

#include "support/message_bank_builder.h"

#include <string>

namespace test {

std::map<u32, std::vector<u8>> GroupGatherMessageBanks()
{
    // Puts placeholder 0 in front of the given words, so " left." reads as a name followed by "
    // left.".
    auto named = [](const std::string &rest) {
        Codes codes = Placeholder(0);
        const Codes tail = GameText(rest);
        codes.insert(codes.end(), tail.begin(), tail.end());
        return codes;
    };
    Codes row = GameText("ID ");
    const Codes number = Placeholder(0);
    row.insert(row.end(), number.begin(), number.end());
    // A text's position is its entry number, so the empty ones must stay: without the two after
    // "Leaving.", "Waiting for the leader." would move from 8 to 6.
    const std::vector<Codes> entries = { GameText(""), row, GameText("Trade when all are here."),
        GameText("Start the trade?"), GameText("Leave?"), GameText("Leaving."), GameText(""), GameText(""),
        GameText("Waiting for the leader."), GameText("Everyone left."), GameText(""), GameText(""), GameText(""),
        GameText(""), GameText("End for all?"), named(" left."), named(" ended it."), GameText("GROUP TRADE") };
    return { { kGroupGatherBank, BuildMessageBank(entries, 0x3773) } };
}

void WriteGroupGatherGraphics(const std::map<u32, std::vector<u8>> &replaced)
{
    WriteRecordMixGraphics(replaced);
}

} // namespace test
