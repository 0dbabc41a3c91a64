#include "game/battle/battle_system.h"

#include "game/system/frame/debug_assert.h"

namespace {

// The players of a link battle: four in a four-player or fixed battle.
u32 LinkPlayerCount(u32 battleType)
{
    return (battleType & (BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_FIXED_LINK)) != 0 ? 4 : 2;
}

} // namespace

u32 BattleSystem_ElectLinkHost(const u32 *exchangeWords, u32 players)
{
    u32 ids[BATTLE_MAX_BATTLERS] = { 0, 1, 2, 3 };
    if (players > BATTLE_MAX_BATTLERS) {
        players = BATTLE_MAX_BATTLERS;
    }
    // An exchange sort that swaps only on a strictly larger word, so that
    // equal words keep the earlier id first.
    for (u32 i = 0; i + 1 < players; i++) {
        for (u32 j = i + 1; j < players; j++) {
            if (exchangeWords[ids[j]] > exchangeWords[ids[i]]) {
                const u32 kept = ids[i];
                ids[i] = ids[j];
                ids[j] = kept;
            }
        }
    }
    return ids[0];
}

void BattleSystem_ChooseLinkHost(BattleSystem *system, const u32 *exchangeWords)
{
    const u32 own = system->ownNetId;
    const u32 players = LinkPlayerCount(system->battleType);
    if (own >= players) {
        // A link id the battle has no place for: nobody else would run the
        // engine, so this machine does.
        Debug_AssertFailed();
        system->isHost = 1;
        return;
    }
    const u32 first = BattleSystem_ElectLinkHost(exchangeWords, players);
    if (first == own) {
        system->isHost = 1;
        return;
    }
    system->isHost = 0;
    if ((system->battleType & BATTLE_BIT_FIXED_LINK) != 0) {
        return;
    }
    if ((system->battleType & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        const u32 ownPosition = system->standNo[own];
        const u32 firstPosition = system->standNo[first];
        if ((ownPosition & 1) != (firstPosition & 1)) {
            system->recordFlags |= BATTLE_RECORD_SECOND_SIDE;
        }
        return;
    }
    system->recordFlags |= BATTLE_RECORD_SECOND_SIDE;
}
