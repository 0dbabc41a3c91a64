/*
 * Carries out the script commands that bring creatures in and out and that ask whether a battler
 * can switch, escape or go on fighting. A switch passes through shared state: JumpIfCannotSwitch
 * can set a battler's switch bit, FindBattlerToSwitch turns that bit into switchingBattler, and
 * SwitchInBattler uses up the slot waiting in pendingSlot. TryForceSwitch fills pendingSlot itself
 * with a random choice. The jump commands read their operands first and skip by the offset when
 * their condition holds.
 */
#include "game/battle/engine/battle_script_switching.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kSwitchBit = 1;
constexpr u32 kCannotFight = 494;
constexpr u32 kNoBoxWithSpace = 18;
// Whole battle type values compared with ==, unlike the BATTLE_BIT_ masks; a type with one more
// bit set does not match.
constexpr u32 kBattleTypeMultiA = 74;
constexpr u32 kBattleTypeMultiB = 75;
// Draws for a forced-out replacement before the first eligible slot is
// taken instead: a data fault must not loop for ever.
constexpr u32 kForceSwitchDraws = 1'000;

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool FarSide(System *s, u32 battler)
{
    return (BattleSystem_GetBattlerSide(s, battler) & 1) != 0;
}

// Has a species, is no egg and has HP: it could be sent in.
bool CanBeForcedIn(const CreatureRecord *creature)
{
    return creature != nullptr && Value(creature, CREATURE_VALUE_SPECIES) != 0
        && Value(creature, CREATURE_VALUE_EGG_FLAG) == 0 && Value(creature, CREATURE_VALUE_HP) != 0;
}

u32 PartyHp(System *s, u32 battler)
{
    u32 sum = 0;
    const u32 count = BattleSystem_GetPartyCount(s, battler);
    // Bounded by the party capacity as well as the reported count. The caller just asks whether
    // the total is 0.
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(s, battler, slot);
        if (creature == nullptr) {
            continue;
        }
        const u32 kind = Value(creature, CREATURE_VALUE_SPECIES_OR_EGG);
        if (kind != 0 && kind != kCannotFight) {
            sum += Value(creature, CREATURE_VALUE_HP);
        }
    }
    return sum;
}

// The slot a forced switch brings in, or BATTLE_NO_SLOT when none may.
u32 DrawForcedSlot(System *s, u32 defender, u32 own, u32 other)
{
    const u32 count = BattleSystem_GetPartyCount(s, defender);
    // The slots already on the field are ruled out here. When there is no partner to consider,
    // other equals own and the second test changes nothing.
    auto eligible = [&](u32 e) {
        return e != own && e != other && CanBeForcedIn(BattleSystem_GetPartyCreature(s, defender, e));
    };
    // Also keeps the modulo below from dividing by zero.
    if (count == 0) {
        return BATTLE_NO_SLOT;
    }
    // Redrawing on a bad slot gives each eligible slot the same chance, which stepping on to the
    // next good one would not.
    for (u32 draw = 0; draw < kForceSwitchDraws; draw++) {
        const u32 e = BattleSystem_Random(s) % count;
        if (eligible(e)) {
            return e;
        }
    }
    for (u32 e = 0; e < count; e++) {
        if (eligible(e)) {
            return e;
        }
    }
    return BATTLE_NO_SLOT;
}

} // namespace

u32 BtlCmd_SwitchInBattler(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 code = BattleScript_Read(c);
    s32 word;
    // The operand picks whose index to use; 6 takes the battler FindBattlerToSwitch stored.
    // Another code does nothing.
    switch (code) {
    case 1: word = c->attacker; break;
    case 6: word = c->switchingBattler; break;
    case 18: word = c->defender; break;
    default: return 0;
    }
    const u32 b = static_cast<u32>(word);
    if (b >= BattleSystem_GetBattlerCount(s) || b >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const u32 slot = c->pendingSlot[b];
    // Checked before any state changes, so a battler without a valid choice keeps its switch bit,
    // absent bit and current slot.
    if (slot >= BattleSystem_GetPartyCount(s, b)) {
        BattleScript_Log("battle: battler %u has no creature chosen to switch in (slot %u)", b, slot);
        return 0;
    }
    c->battlerTurnFlags[b] &= ~kSwitchBit;
    c->absentMask &= static_cast<u8>(~(1u << b));
    c->partySlot[b] = static_cast<u8>(slot);
    // The choice is used up here, so a repeated command cannot bring in the same slot again
    // without a new one. The local copy serves the calls below.
    c->pendingSlot[b] = BATTLE_NO_SLOT;
    BattleContext_LoadBattler(s, c, b, slot);
    BattleContext_MoveSlotToFront(s, c, b, slot);
    // Read after the load, so that when battler 1 is the one coming in, the HP is that of the new
    // creature.
    c->enemyStartHp = static_cast<u16>(c->battlers[1].hp);
    BattleContext_SwitchOutBattler(s, c, b);
    return 0;
}

u32 BtlCmd_FindBattlerToSwitch(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s) && b < BATTLE_MAX_BATTLERS; b++) {
        // Takes the lowest flagged index and stops. The bit stays set until SwitchInBattler clears
        // it, so a script that runs the two in turn works through the flagged battlers one by one.
        if ((c->battlerTurnFlags[b] & kSwitchBit) != 0) {
            c->switchingBattler = static_cast<s32>(b);
            BattleScript_Skip(c, offset);
            break;
        }
    }
    return 0;
}

u32 BtlCmd_TryForceSwitch(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 type = s->battleType;
    const u32 d = static_cast<u32>(c->defender) & 3;
    // Outside trainer battles the level chance alone decides, and success leaves pendingSlot
    // untouched.
    if ((type & BATTLE_BIT_TRAINER) == 0) {
        if (!BattleRules_LevelChanceSucceeds(s, c)) {
            BattleScript_Skip(c, offset);
        }
        return 0;
    }
    const u32 own = c->partySlot[d];
    u32 other = own;
    u32 needed = 1;
    // True when both battlers on the side draw from one party, so the partner's slot must be ruled
    // out too. Four-player battles, and the far side against two opponents, are left out.
    const bool sharedSide = (type & BATTLE_BIT_DOUBLE) != 0 && (type & BATTLE_BIT_FOUR_PLAYERS) == 0
        && !((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && FarSide(s, d));
    if (sharedSide) {
        const u32 partner = BattleSystem_GetPartner(s, d);
        other = partner < BATTLE_MAX_BATTLERS ? c->partySlot[partner] : own;
        needed = 2;
    }
    u32 n = 0;
    const u32 count = BattleSystem_GetPartyCount(s, d);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        n += CanBeForcedIn(BattleSystem_GetPartyCreature(s, d, slot)) ? 1 : 0;
    }
    // The count includes creatures already on the field, so it must exceed the places they fill:
    // on a shared side 2 able creatures are too few and 3 are enough. The level chance is not
    // asked for when the count falls short.
    if (needed < n && BattleRules_LevelChanceSucceeds(s, c)) {
        const u32 e = DrawForcedSlot(s, d, own, other);
        if (e != BATTLE_NO_SLOT) {
            c->pendingSlot[d] = static_cast<u8>(e);
            return 0;
        }
    }
    BattleScript_Skip(c, offset);
    return 0;
}

u32 BtlCmd_JumpIfCannotSwitch(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const u32 mode = BattleScript_Read(c);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)) {
        return 0;
    }
    if (!BattleRules_CanSwitch(s, c, b)) {
        BattleScript_Skip(c, offset);
    } else if (mode == 1) {
        // Mode 1 also requests the switch, by setting the bit FindBattlerToSwitch looks for; other
        // modes just test.
        c->battlerTurnFlags[b] |= kSwitchBit;
    }
    return 0;
}

u32 BtlCmd_JumpIfTrapped(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (Battler_IsTrapped(s, c, static_cast<u32>(c->attacker) & 3)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfEscaped(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    u32 b;
    // The escape is tried only for a battler that resolves; a bad selector falls through like a
    // failed escape.
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &b) && BattleRules_TryEscape(s, c, b)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfPartyDefeated(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    u32 b;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)) {
        return 0;
    }
    const u32 type = s->battleType;
    u32 sum = PartyHp(s, b);
    const bool withPartner = (type & BATTLE_BIT_FOUR_PLAYERS) != 0
        || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && FarSide(s, b));
    // In these two battle types player 1 on the near side is judged by its own party, even if the
    // partner can still fight.
    const bool ownOnly = (type == kBattleTypeMultiA || type == kBattleTypeMultiB) && !FarSide(s, b)
        && BattleSystem_GetBattlerKind(s, b) == BATTLER_KIND_PLAYER_1;
    if (withPartner && !ownOnly) {
        const u32 partner = BattleSystem_GetPartner(s, b);
        // A partner equal to b would count the same party twice.
        if (partner < BattleSystem_GetBattlerCount(s) && partner != b) {
            sum += PartyHp(s, partner);
        }
    }
    if (sum == 0) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_JumpIfCanKeepCatching(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const auto *boxes = static_cast<const BoxStorage *>(s->boxStorage);
    // Without box storage there is no room to keep a catch in.
    const u32 box = boxes != nullptr ? BoxStorage_FindBoxWithSpace(boxes) : kNoBoxWithSpace;
    // Full means no room anywhere: a free party slot or a box with space is enough to go on,
    // provided special balls remain.
    const bool full = BattleSystem_GetPartyCount(s, 0) == BATTLE_PARTY_SLOTS && box == kNoBoxWithSpace;
    if (!full && s->specialBallCount != 0) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_ReloadBattlerFromParty(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 b;
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &b)) {
        // Refreshes from the slot already in play; unlike SwitchInBattler it changes neither
        // partySlot nor pendingSlot itself.
        BattleContext_RefreshBattler(s, c, b, c->partySlot[b]);
    }
    return 0;
}
