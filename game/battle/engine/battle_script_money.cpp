/*
 * Works out prize money from a trainer's data, pays it after a won battle or takes a loss after
 * any other outcome, and pays out scattered money. Both commands leave the amount in msgNumber for
 * the script, and skip the change to the player's money when there is no player record.
 */
#include "game/battle/engine/battle_script_switching.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/trainers/trainer_data.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kBattleTypeMultiB = 75;
constexpr u32 kScatteredMoneyMax = 65'535;

// The payout byte of trainer classes 0-111 (0 where none is listed).
constexpr u8 kPayout[BATTLE_PAYOUT_CLASSES] = {
    0, 0, 4, 4, 4, 4, 4, 8, 4, 8, // 0-9
    4, 8, 8, 8, 6, 12, 12, 12, 4, 8, // 10-19
    16, 16, 2, 16, 15, 15, 8, 20, 2, 8, // 20-29
    8, 30, 40, 40, 50, 50, 14, 16, 10, 15, // 30-39
    15, 12, 4, 4, 1, 1, 8, 5, 12, 8, // 40-49
    8, 30, 6, 15, 15, 8, 8, 6, 6, 10, // 50-59
    5, 5, 30, 25, 30, 30, 30, 30, 30, 50, // 60-69
    14, 10, 20, 10, 30, 30, 30, 30, 30, 30, // 70-79
    8, 8, 18, 8, 10, 18, 45, 20, 20, 10, // 80-89
    30, 30, 30, 30, 30, 25, 25, 0, 10, 0, // 90-99
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 100-109
    0, 0, // 110-111
};

TrainerInfo *PlayerInfo(System *s)
{
    return s->trainerInfo[BattleSystem_GetPartyIndex(s, 0)];
}

} // namespace

// Computes the amount without paying it: last party member's level, times multiplier, times class
// payout, times 4, or 8 when a single trainer fights a double battle. Level 20, multiplier 1 and
// class 31 (payout 30) give 2400, or 4800 in such a double. A trainer index or class out of range,
// or a failed allocation, gives 0.
u32 BattleScript_GetPrizeMoney(System *s, Context *c, u32 trainer)
{
    if (trainer >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    TrainerDataRecord record {};
    TrainerData_Load(s->trainerIds[trainer], &record);
    if (record.trainerClass >= BATTLE_PAYOUT_CLASSES) {
        BattleScript_Log("battle: trainer class %u has no payout; no prize money", record.trainerClass);
        return 0;
    }
    u8 *members = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, TRAINER_PARTY_BUFFER_SIZE));
    if (members == nullptr) {
        return 0;
    }
    const u32 read = TrainerParty_Load(s->trainerIds[trainer], members);
    const u32 size = TrainerParty_GetMemberSize(record.partyKind);
    // The stated party size is cut to what was really read, so the last member's level, the third
    // byte of its entry, lies inside loaded data: 24 bytes at 8 each allow 3 members. A zero size
    // is tested first to avoid dividing by it.
    u32 count = record.partySize < TRAINER_MEMBER_MAX ? record.partySize : TRAINER_MEMBER_MAX;
    if (size != 0 && count > read / size) {
        count = read / size;
    }
    // An empty party has no last member to take a level from.
    const u32 level = count == 0 ? 0 : members[(count - 1) * size + 2];
    Heap_Free(members);
    const u32 type = s->battleType;
    const bool oneTrainerDouble = (type & BATTLE_BIT_DOUBLE) != 0 && (type & BATTLE_BIT_TWO_OPPONENTS) == 0
        && type != kBattleTypeMultiB;
    const u32 multiplier = static_cast<u32>(c->prizeMultiplier);
    return level * multiplier * kPayout[record.trainerClass] * (oneTrainerDouble ? 8 : 4);
}

u32 BtlCmd_AwardPrizeMoney(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    TrainerInfo *info = PlayerInfo(s);
    u32 money;
    if (s->outcome == 1) {
        money = BattleScript_GetPrizeMoney(s, c, 1);
        // Battler 3 brings the second trainer's prize. The multi type is compared as a whole
        // value, not tested as a bit.
        if ((s->battleType & BATTLE_BIT_TWO_OPPONENTS) != 0 || s->battleType == kBattleTypeMultiB) {
            money += BattleScript_GetPrizeMoney(s, c, 3);
        }
        if (info != nullptr) {
            TrainerInfo_AddMoney(info, money);
        }
    } else {
        const Party *party = BattleSystem_GetParty(s, 0);
        money = info != nullptr && party != nullptr ? BattleSystem_CalcMoneyLoss(party, info) : 0;
        if (info != nullptr) {
            TrainerInfo_SubtractMoney(info, money);
        }
    }
    c->msgNumber = static_cast<s32>(money);
    return 0;
}

u32 BtlCmd_AwardScatteredMoney(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Widened before multiplying, so a large product meets the cap instead of wrapping: 700 times
    // 100 is 70,000 and pays 65,535.
    const u64 amount = u64 { static_cast<u32>(c->scriptWord23) } * static_cast<u32>(c->prizeMultiplier);
    c->msgNumber = static_cast<s32>(amount < kScatteredMoneyMax ? amount : kScatteredMoneyMax);
    TrainerInfo *info = PlayerInfo(s);
    if (info != nullptr) {
        TrainerInfo_AddMoney(info, static_cast<u32>(c->msgNumber));
    }
    return 0;
}
