/*
 * Checks how linked machines settle, each for itself, which of them runs the battle engine. The
 * election is first called alone on plain lists of exchange words; the other tests set type, own
 * id and positions in a zeroed BattleSystem, let it choose, and read back isHost and recordFlags.
 * No fixture is needed, because the words come in as an argument and the rest of the state lives
 * in that one struct.
 */
#include "game/battle/battle_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BattleLinkHostTest, TheHighestExchangeWordIsElectedAndTiesKeepTheEarlierId)
{
    struct Case {
        std::vector<u32> words;
        u32 elected;
    };
    // In { 5, 9, 9, 2 } id 2's equal 9 does not displace id 1. The 0xFFFFFFFF row needs an
    // unsigned comparison: read as signed it would be -1 and lose to 7.
    const Case cases[] = {
        { { 320, 320 }, 0 },
        { { 0, 320 }, 1 },
        { { 320, 0 }, 0 },
        { { 5, 9, 9, 2 }, 1 },
        { { 5, 5, 5, 5 }, 0 },
        { { 1, 2, 3, 4 }, 3 },
        { { 4, 3, 9, 9 }, 2 },
        { { 0xFFFFFFFF, 7, 0xFFFFFFFF, 1 }, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BattleSystem_ElectLinkHost(c.words.data(), static_cast<u32>(c.words.size())), c.elected)
            << c.words.size() << " words, first " << c.words[0];
    }
    // The count passed is 9 but the array holds four words, so the election has to cap the count
    // itself or it would read past the end.
    const u32 words[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(BattleSystem_ElectLinkHost(words, 9), 3u) << "at most four players";
}

TEST(BattleLinkHostTest, OnlyTheElectedMachineIsHostAndTheOthersPlayTheSecondSideByTheirPosition)
{
    struct Case {
        u32 type;
        u16 own;
        u32 standNo[4];
        u32 words[4];
        u8 host;
        u32 secondSide;
    };
    constexpr u32 kLink = BATTLE_BIT_TRAINER | BATTLE_BIT_LINK;
    constexpr u32 kFour = kLink | BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS;
    constexpr u32 kFixed = kLink | BATTLE_BIT_DOUBLE | BATTLE_BIT_FIXED_LINK;
    const Case cases[] = {
        { kLink, 0, { 0, 1 }, { 320, 320 }, 1, 0 },
        { kLink, 1, { 0, 1 }, { 320, 320 }, 0, BATTLE_RECORD_SECOND_SIDE },
        { kLink, 1, { 0, 1 }, { 0, 320 }, 1, 0 },
        { kLink | BATTLE_BIT_DOUBLE, 0, { 0, 1 }, { 1, 2 }, 0, BATTLE_RECORD_SECOND_SIDE },
        // Four players: the host is at position 0; 2 is its partner's.
        { kFour, 2, { 0, 1, 2, 3 }, { 9, 9, 9, 9 }, 0, 0 },
        { kFour, 1, { 0, 1, 2, 3 }, { 9, 9, 9, 9 }, 0, BATTLE_RECORD_SECOND_SIDE },
        { kFour, 3, { 0, 1, 2, 3 }, { 9, 9, 9, 9 }, 0, BATTLE_RECORD_SECOND_SIDE },
        { kFour, 0, { 3, 2, 0, 1 }, { 1, 1, 1, 5 }, 0, 0 },
        { kFour, 2, { 3, 2, 0, 1 }, { 1, 1, 1, 5 }, 0, BATTLE_RECORD_SECOND_SIDE },
        { kFour, 3, { 3, 2, 0, 1 }, { 1, 1, 1, 5 }, 1, 0 },
        { kFixed, 1, { 0, 1, 2, 3 }, { 9, 9, 9, 9 }, 0, 0 },
        { kFixed, 0, { 0, 1, 2, 3 }, { 9, 9, 9, 9 }, 1, 0 },
    };
    for (const Case &c : cases) {
        BattleSystem system {};
        system.battleType = c.type;
        system.ownNetId = c.own;
        for (u32 i = 0; i < 4; i++) {
            system.standNo[i] = c.standNo[i];
        }
        // A bit set beforehand has to survive: the choice adds the second-side flag to recordFlags
        // and does not overwrite the field.
        system.recordFlags = 0x1;
        BattleSystem_ChooseLinkHost(&system, c.words);
        EXPECT_EQ(system.isHost, c.host) << "type " << c.type << " own " << c.own;
        EXPECT_EQ(system.recordFlags, 0x1 | c.secondSide) << "type " << c.type << " own " << c.own;
    }
}

TEST(BattleLinkHostTest, AnOwnIdTheBattleHasNoPlaceForRunsTheEngineHere)
{
    // Id 2 in a battle for two players: only ids 0 and 1 take part in the election, so this
    // machine could never find itself elected.
    BattleSystem system {};
    system.battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_LINK;
    system.ownNetId = 2;
    const u32 words[4] = { 320, 320, 0, 0 };
    BattleSystem_ChooseLinkHost(&system, words);
    EXPECT_EQ(system.isHost, 1);
    EXPECT_EQ(system.recordFlags, 0u);
}

} // namespace
