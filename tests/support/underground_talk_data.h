#pragma once
// The texts of two players' talk for the tests that show it: the trip's
// banks with bank 634's talk messages (3-6 the main menu, 48 no answer,
// 136-150 the question game, the question in slot 5 and the answers in 5
// and 6), bank 632's 48 answers ("ANSWER q-c") and bank 633's 12
// questions ("QUESTION q"); and bank 640 of the profile window.
// Header-only.
#include "game/underground/underground_visit.h"
#include "support/message_bank_builder.h"
#include "support/underground_trip_tree.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace test {

inline Codes UndergroundTalkText(const std::string &words, std::initializer_list<u32> slots = {})
{
    Codes codes = GameChars(words);
    for (u32 slot : slots) {
        const Codes placeholder = Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
    }
    codes.push_back(0xFFFF);
    return codes;
}

inline std::map<u32, std::vector<u8>> UndergroundTalkBanks()
{
    std::map<u32, std::vector<u8>> banks = UndergroundTripBanks();
    std::vector<Codes> talk = UndergroundTripNews();
    talk.resize(170, GameText("x"));
    const std::pair<u32, Codes> texts[] = {
        { 0, UndergroundTalkText("WHAT SHALL WE DO?") },
        { 3, UndergroundTalkText("RECORDS") },
        { 4, UndergroundTalkText("QUESTIONS") },
        { 5, UndergroundTalkText("GIFT") },
        { 6, UndergroundTalkText("GOODBYE") },
        { 10, UndergroundTalkText("ANYTHING ELSE?") },
        { 15, UndergroundTalkText("SEE YOU!") },
        { 22, UndergroundTalkText("SOMEONE TALKS TO YOU.") },
        { 27, UndergroundTalkText("BACK TO TALKING.") },
        { 48, UndergroundTalkText("NO ANSWER") },
        { 136, UndergroundTalkText("PICK A QUESTION.") },
        { 137, UndergroundTalkText("YOU ASKED: ", { 5 }) },
        { 138, UndergroundTalkText("THEY SAY: ", { 5 }) },
        { 140, UndergroundTalkText("YOU SAY ", { 5 }) },
        { 141, UndergroundTalkText("SAME: ", { 5 }) },
        { 142, UndergroundTalkText("WELL PLAYED.") },
        { 143, UndergroundTalkText("A QUESTION COMES...") },
        { 144, UndergroundTalkText("THEY ASK: ", { 5 }) },
        { 146, UndergroundTalkText("YOU SAID: ", { 5 }) },
        { 147, UndergroundTalkText("THEY SAID ", { 5 }) },
        { 148, UndergroundTalkText("SAME: ", { 5 }) },
        { 149, UndergroundTalkText("WELL PLAYED.") },
        { 150, UndergroundTalkText("THANKS!") },
    };
    for (const auto &[entry, text] : texts) {
        talk[entry] = text;
    }
    banks[UNDERGROUND_MESSAGE_BANK] = BuildMessageBank(talk, 0x1234);
    std::vector<Codes> answers;
    for (u32 i = 0; i < 48; i++) {
        answers.push_back(GameText("ANSWER " + std::to_string(i / 4) + "-" + std::to_string(i % 4)));
    }
    std::vector<Codes> questions;
    for (u32 q = 0; q < 12; q++) {
        questions.push_back(GameText("QUESTION " + std::to_string(q)));
    }
    banks[632] = BuildMessageBank(answers, 0x6321);
    banks[633] = BuildMessageBank(questions, 0x6331);
    return banks;
}

// Bank 640 of the profile window: the heads (0-2), the name (4, slot 0)
// and id (5, slot 6), the seven rows' labels (6-12), a counter (13, slot 6)
// and the five flag ranks (20-24).
inline std::vector<u8> UndergroundRecordsBank()
{
    std::vector<Codes> texts(60, GameText("x"));
    texts[0] = UndergroundTalkText("NAME");
    texts[1] = UndergroundTalkText("RANK");
    texts[2] = UndergroundTalkText("ID");
    texts[4] = UndergroundTalkText("", { 0 });
    texts[5] = UndergroundTalkText("", { 6 });
    const char *const rows[7] = { "DIGS", "SPHERES", "FOSSILS", "FLAGS", "TALKS", "GIFTS", "TRAPS" };
    for (u32 i = 0; i < 7; i++) {
        texts[6 + i] = UndergroundTalkText(rows[i]);
    }
    texts[13] = UndergroundTalkText("", { 6 });
    for (u32 rank = 0; rank < 5; rank++) {
        texts[20 + rank] = UndergroundTalkText("RANK " + std::to_string(rank));
    }
    return BuildMessageBank(texts, 0x6401);
}

} // namespace test
