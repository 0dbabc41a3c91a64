/*
 * Changes the state of battlers: adds amounts to numbered fields, clears what a creature leaves
 * behind when it switches or is replaced, and resets per-turn and per-move records. The same rules
 * cover experience participants, charging moves, status icons, friendship after a faint and the
 * list of moves used. Switching and resetting share their steps: flags are cleared, other
 * battlers' ties to this one are cut, the tail of the record is zeroed, and only then are entry
 * turns written. Most entry points check the battler index first and do nothing when it is out of
 * range.
 */
#include "game/battle/engine/battler_changes.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/kinds/move_data.h"
#include "game/system/frame/debug_assert.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Stages are stored from 0 to 12, with 6 standing for an unchanged stat.
constexpr s8 kNeutralStage = 6;
constexpr s32 kMaxStage = 12;
constexpr s32 kMaxFriendship = 255;
constexpr u32 kFlagPassOn = 1u << 8;
constexpr u32 kChargeBit = 1u << 12;
constexpr u32 kMoveNeverRecorded = 387;

// What a passed-on switch leaves the battler.
constexpr u32 kKeptVolatile = 0x7u | 1u << 20 | 1u << 24 | 1u << 26 | 1u << 28;
// Both masks name the bits that survive when battleFlags has kFlagPassOn set; without it a switch
// clears the two words completely.
constexpr u32 kKeptEffects = 0x3Fu | 1u << 10 | 0x7u << 15 | 1u << 21 | 0x1Fu << 23;
constexpr u32 kKeptCounters[] = { 74, 66, 77, 79, 80, 81 };

// Packed counters the switch and reset rules name.
constexpr u32 kCounterFirstTurnParity = 72;
constexpr u32 kCounterBoundBy = 74;
constexpr u32 kCounterWrappedBy = 76;
constexpr u32 kCounterBlockedBy = 77;
// Doubles as the index of the next free entry in movesUsed.
constexpr u32 kCounterMovesUsed = 78;

// Everything from counterWordA to the end of the record is wiped on a switch or reset. Where a new
// field is placed in BattlerRecord therefore decides whether it survives.
constexpr size_t kSwitchInOffset = offsetof(BattlerRecord, counterWordA);

// Sums in 64 bits: a script's amount can be any 32-bit value.
u8 ClampByte(s32 value, s32 amount, s32 high)
{
    // The result stays between 0 and high: 10 plus 5 with a limit of 12 gives 12, and 3 minus 7
    // gives 0.
    const s64 sum = static_cast<s64>(value) + amount;
    return static_cast<u8>(sum < 0 ? 0 : sum > high ? high : sum);
}

u32 Plus(u32 value, s32 amount)
{
    // Unsigned addition wraps modulo 2^32, which makes a negative amount work as a subtraction
    // without signed overflow.
    return value + static_cast<u32>(amount);
}

u32 WrapBits(u32 value, s32 amount, u32 width)
{
    // Only the low bits are kept, so a 5-bit 31 plus 1 becomes 0. The width has to stay below 32
    // for the shift to be defined.
    return Plus(value, amount) & ((1u << width) - 1);
}

// A wrap or clamp of the fields that are not words.
bool AddSmallValue(BattlerRecord *r, u32 id, s32 amount)
{
    if (id >= 1 && id <= 5) {
        u16 *stats[] = { &r->attack, &r->defense, &r->speed, &r->spAttack, &r->spDefense };
        *stats[id - 1] = static_cast<u16>(Plus(*stats[id - 1], amount));
    } else if (id >= 10 && id <= 15) {
        // Six 5-bit values share one word: id 12 sits at bits 10 to 14. Its neighbours and the top
        // two bits are masked back in unchanged.
        const u32 shift = (id - 10) * 5;
        const u32 value = WrapBits((r->individualValues >> shift) & 0x1F, amount, 5);
        r->individualValues = (r->individualValues & ~(0x1Fu << shift)) | value << shift;
    } else if (id >= 18 && id <= 25) {
        r->statStages[id - 18] = static_cast<s8>(ClampByte(r->statStages[id - 18], amount, kMaxStage));
    } else if (id >= 31 && id <= 34) {
        // Neither above the slot's maximum nor, for a loss, below 0.
        const u32 slot = id - 31;
        const s32 max = static_cast<s32>(Move_GetMaxPp(r->moves[slot], r->ppUps[slot]));
        r->pp[slot] = ClampByte(r->pp[slot], amount, max < 255 ? max : 255);
    } else if (id >= 35 && id <= 38) {
        r->ppUps[id - 35] = static_cast<u8>(Plus(r->ppUps[id - 35], amount));
    } else if (id == 43) {
        r->level = static_cast<u8>(Plus(r->level, amount));
    } else if (id == 44) {
        r->friendship = ClampByte(r->friendship, amount, kMaxFriendship);
    } else if ((id >= 61 && id <= 71) || (id >= 78 && id <= 80)) {
        const u32 width = BattlerRecord_GetCounterWidth(id);
        BattlerRecord_SetCounter(r, id, WrapBits(BattlerRecord_GetCounter(r, id), amount, width));
    } else if (id == 96 || id == 97) {
        // Ids 96 and 97 are bits 6 and 7. Adding to a single bit flips it for an odd amount and
        // leaves it for an even one.
        const u32 shift = id - 90;
        const u32 bit = WrapBits((r->entryChecksDone >> shift) & 1, amount, 1);
        r->entryChecksDone = static_cast<u16>((r->entryChecksDone & ~(1u << shift)) | bit << shift);
    } else if (id == 98) {
        // The count in the low five bits wraps on its own, and the three bits above it stay.
        r->formFlags = static_cast<u8>((r->formFlags & ~0x1F) | WrapBits(r->formFlags & 0x1F, amount, 5));
    } else {
        // Tells Battler_AddValue to go on and try the HP and the 32-bit fields.
        return false;
    }
    return true;
}

// Fields that are added to as whole words and wrap. HP, id 47, is missing because its caller
// clamps it.
u32 *Word(BattlerRecord *r, u32 id)
{
    switch (id) {
    case 48: return &r->maxHp;
    case 50: return &r->experience;
    case 51: return &r->personality;
    case 87: return &r->scriptTurn;
    case 88: return &r->entryTurn;
    case 89: return &r->entryTurn2;
    case 90: return &r->shieldHp;
    case 95: return &r->lastScriptWord;
    default: return nullptr;
    }
}

void SetEntryTurns(Context *c, BattlerRecord *r)
{
    // With turnCount at 4 both entry turns become 5 and the parity counter 1. Both callers do this
    // after ZeroSwitchInState, so the wipe cannot undo it.
    r->entryTurn = static_cast<u32>(c->turnCount) + 1;
    r->entryTurn2 = r->entryTurn;
    BattlerRecord_SetCounter(r, kCounterFirstTurnParity, r->entryTurn & 1);
}

void ZeroSwitchInState(BattlerRecord *r)
{
    std::memset(reinterpret_cast<u8 *>(r) + kSwitchInOffset, 0, sizeof(BattlerRecord) - kSwitchInOffset);
}

void ReleaseBlockedBy(System *s, Context *c, u32 b)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        BattlerRecord &other = c->battlers[i];
        // The counter holds a battler index. Bit 26 need not be tested first, as clearing an unset
        // bit changes nothing.
        if (BattlerRecord_GetCounter(&other, kCounterBlockedBy) == b) {
            other.volatileStatus &= ~(1u << 26);
        }
    }
}

// Other battlers let go of b: their attraction to it and a hold it keeps.
void ClearTies(System *s, Context *c, u32 b)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        BattlerRecord &other = c->battlers[i];
        // Bits 16 and up hold one attraction flag per battler: for b = 2 it is bit 18.
        other.volatileStatus &= ~(1u << (16 + b));
        if ((other.volatileStatus & (0x7u << 13)) != 0 && BattlerRecord_GetCounter(&other, kCounterWrappedBy) == b) {
            other.volatileStatus &= ~(0x7u << 13);
        }
    }
}

void ClearMoveMemory(System *s, Context *c, u32 b)
{
    c->lastMoveUsed[b] = 0;
    c->lastMoveHitBy[b] = 0;
    c->lastTypeHitBy[b] = 0;
    c->lastMoveStarted[b] = 0;
    c->lastMoveAgainst[b] = 0;
    // Clears the row of b here; the loop below clears its column, so no pair involving b remains.
    std::memset(c->lastMoveByPair[b], 0, sizeof c->lastMoveByPair[b]);
    c->lastStartedMove[b] = 0;
    c->lastDamagingMoveHitBy[b] = 0;
    c->lastDamagingAttackerOf[b] = 0;
    c->lastDamagingTypeHitBy[b] = 0;
    c->repeatMove[b] = 0;
    // Needs the no-battler value, because 0 would name battler 0.
    c->lastAttackerOf[b] = BATTLE_NO_BATTLER;
    c->fieldConditions &= ~(1u << (8 + b));
    const u32 side = BattleSystem_GetBattlerSide(s, b);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        c->lastMoveByPair[i][b] = 0;
        if (BattleSystem_GetBattlerSide(s, i) != side) {
            // Battlers on the other side forget the move last aimed at them, whichever opponent
            // used it.
            c->lastMoveAgainst[i] = 0;
        }
    }
    BattleContext_ClearMoveHistory(c, b);
    BattleContext_ClearBattlerFlagByte(c, b);
    BattleContext_ClearBattlerWord(c, b);
}

bool Valid(u32 battler)
{
    // Tests the array size, not the number of battlers in this battle, so index 3 passes in a
    // battle of two. Negative words cast to unsigned fail here as well.
    if (battler >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

void Battler_AddValue(BattlerRecord *r, u32 id, s32 amount)
{
    // Narrow fields are tried first, then HP, then whole words. An id that none of them knows
    // asserts and leaves the record unchanged.
    if (AddSmallValue(r, id, amount)) {
        return;
    }
    if (id == 47) {
        // A loss past the HP left leaves 0 HP, not a full heal.
        const s64 sum = static_cast<s64>(r->hp) + amount;
        r->hp = sum < 0 ? 0 : sum > static_cast<s64>(r->maxHp) ? static_cast<s32>(r->maxHp) : static_cast<s32>(sum);
        return;
    }
    if (u32 *word = Word(r, id); word != nullptr) {
        *word = Plus(*word, amount);
        return;
    }
    Debug_AssertFailed();
}

void BattleContext_AddBattlerValue(Context *c, u32 battler, u32 id, s32 amount)
{
    if (Valid(battler)) {
        Battler_AddValue(&c->battlers[battler], id, amount);
    }
}

void BattleRules_ClearParticipants(Context *c, u32 enemy)
{
    // Battlers 0 and 1 map to entry 0, battlers 2 and 3 to entry 1.
    c->expParticipants[(enemy >> 1) & 1] = 0;
}

// Adds party slots to the set that shares experience for this enemy. Bits are only added, so
// creatures that faced it earlier stay in: slot 0 and later slot 3 give 1 | 8 = 9.
// BattleRules_ClearParticipants starts the set afresh.
void BattleRules_MarkParticipants(System *s, Context *c, u32 enemy)
{
    if (!Valid(enemy)) {
        return;
    }
    const u32 type = BattleSystem_GetBattleType(s);
    const bool firstOnly = type == 0x4A || type == 0x4B;
    for (u32 b : { 0u, 2u }) {
        if (b == 2 && firstOnly) {
            break;
        }
        // Both the player's battler and the enemy must be on the field.
        const bool present = (c->absentMask & (1u << b)) == 0 && (c->absentMask & (1u << enemy)) == 0;
        if (present && c->battlers[enemy].hp != 0 && c->partySlot[b] < BATTLE_PARTY_SLOTS) {
            c->expParticipants[(enemy >> 1) & 1] |= 1u << c->partySlot[b];
        }
    }
}

void Battler_BeginCharge(Context *c, u32 battler)
{
    if (Valid(battler)) {
        c->battlers[battler].volatileStatus |= kChargeBit;
        // Remembers the move, so that the charge bit and the move it belongs to are set together.
        c->lockedMove[battler] = static_cast<u32>(c->currentMove);
    }
}

// Drops the bits of a move spread over several turns, along with counters 67 and 68.
// BattleContext_ResetTurnRecords uses it for a charging battler that has fallen asleep.
void Battler_CancelCharge(Context *c, u32 battler)
{
    if (!Valid(battler)) {
        return;
    }
    BattlerRecord &r = c->battlers[battler];
    r.volatileStatus &= ~(1u << 8 | 1u << 9 | kChargeBit);
    r.battlerEffectFlags &= ~(1u << 6 | 1u << 7 | 1u << 18 | 1u << 29);
    BattlerRecord_SetCounter(&r, 67, 0);
    BattlerRecord_SetCounter(&r, 68, 0);
}

u32 Battler_GetStatusIconCode(const Context *c, u32 battler)
{
    if (!Valid(battler)) {
        return BATTLE_STATUS_ICON_NONE;
    }
    // The first match wins, so the order sets the priority: sleep, held in the low three bits,
    // hides everything else. Bits 3 and 7 both give the poison icon; a status of 0x80 gets there
    // through the last test.
    const u32 status = c->battlers[battler].status;
    if ((status & 0x7) != 0) {
        return BATTLE_STATUS_ICON_SLEEP;
    }
    if ((status & (1u << 3)) != 0) {
        return BATTLE_STATUS_ICON_POISON;
    }
    if ((status & (1u << 4)) != 0) {
        return BATTLE_STATUS_ICON_BURN;
    }
    if ((status & (1u << 5)) != 0) {
        return BATTLE_STATUS_ICON_FREEZE;
    }
    if ((status & (1u << 6)) != 0) {
        return BATTLE_STATUS_ICON_PARALYSIS;
    }
    if ((status & (1u << 7)) != 0) {
        return BATTLE_STATUS_ICON_POISON;
    }
    return BATTLE_STATUS_ICON_NONE;
}

void BattleRules_AfterItemUsedUp(System *s, Context *c, u32 battler)
{
    if (!Valid(battler)) {
        return;
    }
    // The caller must have emptied heldItem already. When an item is still held, the battler's
    // word is kept, but the write-back is sent all the same.
    if (c->battlers[battler].heldItem == 0) {
        BattleContext_ClearBattlerWord(c, battler);
    }
    BattleChannel_SendWriteBackCreature(s, c, battler);
}

void BattleContext_SwitchOutBattler(System *s, Context *c, u32 b)
{
    if (!Valid(b)) {
        return;
    }
    BattlerRecord &r = c->battlers[b];
    // A full copy taken before anything is cleared, because the shield HP and the kept counters
    // are restored from it after the wipe.
    const BattlerRecord kept = r;
    const bool passOn = (c->battleFlags & kFlagPassOn) != 0;
    c->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        BattlerRecord &other = c->battlers[i];
        // The counter is trusted only while bit 3 or 4 is set, since a cleared counter of 0 would
        // look like battler 0.
        const bool bound = (other.battlerEffectFlags & (0x3u << 3)) != 0
            && BattlerRecord_GetCounter(&other, kCounterBoundBy) == b;
        if (passOn) {
            if (bound) {
                // On a pass-on switch the binding stays, but its two bits are set to exactly 2,
                // whether they held 1, 2 or 3.
                other.battlerEffectFlags = (other.battlerEffectFlags & ~(1u << 3)) | 1u << 4;
            }
            continue;
        }
        if (BattlerRecord_GetCounter(&other, kCounterBlockedBy) == b) {
            other.volatileStatus &= ~(1u << 26);
        }
        if (bound) {
            other.battlerEffectFlags &= ~(0x3u << 3);
            BattlerRecord_SetCounter(&other, kCounterBoundBy, 0);
        }
    }
    r.volatileStatus = passOn ? r.volatileStatus & kKeptVolatile : 0;
    r.battlerEffectFlags = passOn ? r.battlerEffectFlags & kKeptEffects : 0;
    // Runs for pass-on switches too, so attraction to the leaving battler and its hold on others
    // end either way.
    ClearTies(s, c, b);
    ZeroSwitchInState(&r);
    if (passOn) {
        r.shieldHp = kept.shieldHp;
        for (u32 id : kKeptCounters) {
            BattlerRecord_SetCounter(&r, id, BattlerRecord_GetCounter(&kept, id));
        }
    }
    SetEntryTurns(c, &r);
    ClearMoveMemory(s, c, b);
    // Bit 23 is among the kept effects, so it can be set here only after a pass-on switch.
    if ((r.battlerEffectFlags & (1u << 23)) != 0) {
        std::swap(r.attack, r.defense);
    }
}

void BattleContext_ResetBattler(System *s, Context *c, u32 b)
{
    if (!Valid(b)) {
        return;
    }
    BattlerRecord &r = c->battlers[b];
    // Filling bytewise works because a stage is a single signed byte.
    std::memset(r.statStages, kNeutralStage, sizeof r.statStages);
    r.volatileStatus = 0;
    r.battlerEffectFlags = 0;
    // Other battlers are released while the tail of this record is still intact; the wipe follows
    // below.
    ReleaseBlockedBy(s, c, b);
    ClearTies(s, c, b);
    ZeroSwitchInState(&r);
    c->moveStates[b] = {};
    SetEntryTurns(c, &r);
    ClearMoveMemory(s, c, b);
    // Of the turn flags only bit 0 is cleared; the others remain.
    c->battlerTurnFlags[b] &= ~1u;
}

void BattleContext_ResetTurnRecords(System *, Context *c)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        BattlerRecord &r = c->battlers[b];
        c->moveStates[b] = {};
        c->moveFailFlags[b] = 0;
        r.volatileStatus &= ~(1u << 3);
        // Bit 22 lasts through the turn after scriptTurn: set on turn 3, it is still there on turn
        // 4 and goes on turn 5. Widening to 64 bits keeps the + 1 from wrapping.
        if (static_cast<s64>(r.scriptTurn) + 1 < c->turnCount) {
            r.volatileStatus &= ~(1u << 22);
        }
        const bool asleep = (r.status & 0x7) != 0;
        if (asleep && (r.volatileStatus & kChargeBit) != 0) {
            Battler_CancelCharge(c, b);
        }
        if (asleep) {
            r.volatileStatus &= ~(1u << 10 | 1u << 11);
        }
    }
    // The mask has to be 64 bits wide: a 32-bit one would be extended with zeros and clear the
    // upper half of the counters.
    c->sideCounters[0] &= ~(u64 { 1 } << 20);
    c->sideCounters[1] &= ~(u64 { 1 } << 20);
}

bool Battler_MoveFailedThisTurn(const Context *c, u32 battler)
{
    // Looks at the low nine flags only; higher bits do not count as a failure.
    return Valid(battler) && (c->moveFailFlags[battler] & 0x1FF) != 0;
}

void BattleContext_ResetMoveStatus(System *, Context *c)
{
    c->moveResultFlags = 0;
    // Reset to 1 and not 0, the multiplier that leaves damage as it is.
    c->critMultiplier = 1;
    c->battleFlags &= ~(1u << 20);
}

u32 BattleRules_GetFaintFriendshipEvent(System *s, Context *c, u32 battler)
{
    // Only side 0 has friendship to lose; 0 means no event.
    if (!Valid(battler) || BattleSystem_GetBattlerSide(s, battler) != 0) {
        return 0;
    }
    u32 foe;
    if ((BattleSystem_GetBattleType(s) & BATTLE_BIT_DOUBLE) == 0) {
        foe = BattleSystem_GetBattlerByKind(s, BATTLER_KIND_ENEMY);
    } else {
        foe = BattleSystem_GetBattlerByKind(s, BATTLER_KIND_ENEMY_1);
        const u32 second = BattleSystem_GetBattlerByKind(s, BATTLER_KIND_ENEMY_2);
        // In double battles the foe with the higher level counts, and on a tie the first one. The
        // count test keeps a foe that was not found from being read.
        if (second < BattleSystem_GetBattlerCount(s) && (foe >= BattleSystem_GetBattlerCount(s) || c->battlers[second].level > c->battlers[foe].level)) {
            foe = second;
        }
    }
    if (foe >= BattleSystem_GetBattlerCount(s)) {
        return BATTLE_FAINT_EVENT;
    }
    const u32 own = c->battlers[battler].level;
    const u32 theirs = c->battlers[foe].level;
    // Testing own < theirs first keeps the unsigned difference from wrapping. Level 40 against 70
    // is a strong foe, against 69 it is not.
    return own < theirs && theirs - own >= 30 ? BATTLE_FAINT_EVENT_STRONG_FOE : BATTLE_FAINT_EVENT;
}

void BattleRules_UpdateFriendshipOnFaint(System *s, Context *c, u32 battler)
{
    const u32 event = BattleRules_GetFaintFriendshipEvent(s, c, battler);
    // The event is tested first: it is 0 for an index out of range, which stops the partySlot
    // lookup from being reached.
    if (event == 0 || c->partySlot[battler] >= BattleSystem_GetPartyCount(s, battler)) {
        return;
    }
    Creature_UpdateFriendship(BattleSystem_GetPartyCreature(s, battler, c->partySlot[battler]), event,
        BattleSystem_GetPlaceNameId(s));
}

void BattleContext_AddMoveUsed(System *, Context *c)
{
    const u32 a = static_cast<u32>(c->attacker);
    if (!Valid(a)) {
        return;
    }
    BattlerRecord &r = c->battlers[a];
    const u32 move = static_cast<u32>(c->startedMove);
    const u32 count = BattlerRecord_GetCounter(&r, kCounterMovesUsed);
    // The 3-bit count can hold more than the four entries: it stops there.
    if (move == kMoveNeverRecorded || count >= 4) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        if (r.movesUsed[i] == move) {
            // A move already on the list is not added twice, so the count is the number of
            // different moves.
            return;
        }
    }
    r.movesUsed[count] = static_cast<u16>(move);
    // The entry is written before the count is raised, using the old count as its index: with two
    // moves recorded, the third goes to entry 2.
    BattlerRecord_SetCounter(&r, kCounterMovesUsed, count + 1);
}
