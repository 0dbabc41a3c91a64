/*
 * Decides when creatures have fainted, when they need replacing and when the battle is over, and
 * takes a finished battle to its last step. The controller functions work by setting the context's
 * controllerStep or by starting a sub script with a step to return to, so one call does one piece
 * of work and the controller calls again for the rest. Pending work is kept as one bit per battler
 * in battleFlags and battleFlags2. CheckBattleEnd turns empty parties into an outcome in the
 * battle system, which EndBattle later reads to choose the closing script before Finish marks the
 * battle done.
 */
#include "game/battle/engine/battle_end.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/records/game_options.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kEggKind = 494;
constexpr u32 kFaintSubScript = 6;
constexpr u32 kFaintInMoveSubScript = 83;
constexpr u32 kReplacementSubScript = 276;
constexpr u32 kEventSubScript = 277;
constexpr u32 kReplaceAllSubScript = 10;
constexpr u32 kReplaceOfferSubScript = 231;
constexpr u32 kWonSubScript = 4;
constexpr u32 kLostSubScript = 5;
constexpr u32 kAlarmOff = 2;
constexpr u32 kResultNoScript = 0x80;
constexpr s32 kFinishStep = 43;

// An empty slot (null or species 0), an egg and a creature with 0 HP all count as unable to fight.
bool AbleToFight(CreatureRecord *creature)
{
    if (creature == nullptr) {
        return false;
    }
    const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr);
    return kind != 0 && kind != kEggKind && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) != 0;
}

// Whether the battler's party holds a creature able to fight outside the
// slot given (6: none excluded).
bool PartyCanFight(System *s, u32 battler, u32 except)
{
    const u32 count = BattleSystem_GetPartyCount(s, battler);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        if (slot != except && AbleToFight(BattleSystem_GetPartyCreature(s, battler, slot))) {
            return true;
        }
    }
    return false;
}

bool Fainted(const Context *c, u32 battler)
{
    return c->battlers[battler].hp == 0;
}

// The marks are bits so that both sides can be out at once: an odd battler kind gives 1 (won), an
// even one 2 (lost), and together they make 3.
u32 SideMark(System *s, u32 battler)
{
    return (BattleSystem_GetBattlerKind(s, battler) & 1) != 0 ? 1 : 2;
}

// Tells whether both battlers of the side draw from one party. With two opponents that holds for
// side 0 alone, as the opponents bring a party each.
bool SharesParty(const System *s, u32 side)
{
    const u32 type = s->battleType;
    return ((type & BATTLE_BIT_DOUBLE) != 0 && (type & (BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_TWO_OPPONENTS)) == 0)
        || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && side == 0);
}

// The class is byte 1 of battler 1's trainer data. Without a trainer class 0 is used, which is in
// no row and gives the default music.
void PlayVictoryMusic(System *s)
{
    const u8 *trainer = BattleSystem_GetTrainer(s, 1);
    Sound_PlayBgm(BattleRules_GetVictoryMusic(trainer != nullptr ? trainer[1] : 0));
    BattleSystem_SetAlarmState(s, kAlarmOff);
}

} // namespace

// Both ends of a row are inclusive and no rows overlap, so their order does not matter. Class 66
// falls in 65 to 68 and gives 1133; class 70 falls in none and gives 1128.
u32 BattleRules_GetVictoryMusic(u32 trainerClass)
{
    struct Row {
        u8 first;
        u8 last;
        u16 music;
    };
    static const Row kRows[] = {
        { 62, 62, 1129 }, { 64, 64, 1129 }, { 74, 79, 1129 }, { 65, 68, 1133 }, { 69, 69, 1130 },
        { 72, 73, 1131 }, { 87, 89, 1131 }, { 86, 86, 1132 }, { 97, 97, 1203 }, { 99, 102, 1203 },
    };
    for (const Row &row : kRows) {
        if (trainerClass >= row.first && trainerClass <= row.last) {
            return row.music;
        }
    }
    return 1128;
}

// Bits 24 to 27 of battleFlags mark battlers 0 to 3 as fainting. One is taken per call, the first
// in speed order, and the others stay set for a later call. Returns 1 when a script was started, 0
// when none was pending.
u32 BattleController_HandlePendingFaint(
    BattleSystem *system, BattleContext *context, s32 returnStep, s32 stepWhenNone, u32 scriptChoice)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        const u32 b = context->speedOrder[i] & 3;
        const u32 bit = 1u << (24 + b);
        if ((context->battleFlags & bit) == 0) {
            continue;
        }
        // Cleared before the script runs, or the next call would find the same faint again.
        context->battleFlags &= ~bit;
        context->faintingBattler = static_cast<s32>(b);
        context->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
        BattleController_RunSubScriptThen(
            system, context, scriptChoice == 1 ? kFaintSubScript : kFaintInMoveSubScript, returnStep);
        return 1;
    }
    // Bits of battlers the speed order does not hold name no battler.
    context->battleFlags &= ~(0xFu << 24);
    context->controllerStep = stepWhenNone;
    return 0;
}

// Works as HandlePendingFaint does, but on bits 28 to 31 of battleFlags2 and in battler order
// rather than speed order.
u32 BattleController_HandlePendingReplacement(
    BattleSystem *system, BattleContext *context, s32 returnStep, s32 stepWhenNone)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        const u32 bit = 1u << (28 + b);
        if ((context->battleFlags2 & bit) == 0) {
            continue;
        }
        context->battleFlags2 &= ~bit;
        context->faintingBattler = static_cast<s32>(b);
        BattleController_RunSubScriptThen(system, context, kReplacementSubScript, returnStep);
        return 1;
    }
    context->controllerStep = stepWhenNone;
    return 0;
}

u32 BattleController_CheckBattleEnd(BattleSystem *system, BattleContext *context)
{
    const u32 type = system->battleType;
    u32 r = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        const u32 side = BattleSystem_GetBattlerSide(system, i);
        // Compares the whole type, not single bits. In these two types side 0 is lost as soon as
        // the first player's own party is out, whatever the partner still has.
        if ((type == 74 || type == 75) && side == 0) {
            if (BattleSystem_GetBattlerKind(system, i) == BATTLER_KIND_PLAYER_1 && Fainted(context, i)
                && !PartyCanFight(system, i, BATTLE_NO_SLOT)) {
                r |= 2;
            }
            continue;
        }
        if (!Fainted(context, i)) {
            continue;
        }
        // No slot is excluded, so a partner still standing from the same party keeps the side in
        // the battle.
        bool out = !PartyCanFight(system, i, BATTLE_NO_SLOT);
        // Here the two battlers of the side have separate parties, and both must be out.
        if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0 || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && side == 1)) {
            out = out && !PartyCanFight(system, BattleSystem_GetPartner(system, i), BATTLE_NO_SLOT);
        }
        if (out) {
            r |= SideMark(system, i);
        }
    }
    if (r == 0) {
        return 0;
    }
    // Exactly 1: when both sides are out (3) no victory music plays.
    if (r == 1 && (type & (BATTLE_BIT_TRAINER | BATTLE_BIT_FIXED_LINK)) != 0 && (type & BATTLE_BIT_LINK) == 0) {
        PlayVictoryMusic(system);
    }
    BattleSystem_SetOutcome(system, static_cast<u8>(r));
    return 1;
}

bool BattleRules_IsReplacementValid(BattleSystem *system, BattleContext *context, u32 battler, u32 slot)
{
    if (battler >= BattleSystem_GetBattlerCount(system) || slot >= BattleSystem_GetPartyCount(system, battler) || slot >= BATTLE_PARTY_SLOTS) {
        return false;
    }
    if (!AbleToFight(BattleSystem_GetPartyCreature(system, battler, slot))) {
        return false;
    }
    // Neither the creature it replaces nor one out for the same party can.
    const Party *party = BattleSystem_GetParty(system, battler);
    // Slots are compared only between battlers with the same party, since the same slot number in
    // another party is another creature.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        const bool out = i == battler || !Fainted(context, i);
        if (BattleSystem_GetParty(system, i) == party && context->partySlot[i] == slot && out) {
            return false;
        }
    }
    return true;
}

// Returns 0 when nobody needs replacing, and 1 when a script was started or the battle was ended.
// Bit 0 of battlerTurnFlags tells which battlers need a creature.
u32 BattleController_CheckReplacements(BattleSystem *system, BattleContext *context)
{
    u32 needing = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        context->battlerTurnFlags[i] &= ~1u;
        const u32 partner = i ^ 2;
        bool needs;
        if (SharesParty(system, BattleSystem_GetBattlerSide(system, i))) {
            // When both battlers of a shared party are down, the lower one goes first, so that
            // they do not both claim the last creature. With 0 and 2 down, needing is 1; once 0 is
            // replaced, the next check gives 4.
            if (!Fainted(context, i) || (i >= 2 && Fainted(context, partner))) {
                continue;
            }
            // The partner's slot is excluded because its creature is already out. In a battle of
            // two battlers the partner index is past the count, so its slot is not read.
            needs = PartyCanFight(system, i, partner < BattleSystem_GetBattlerCount(system) ? context->partySlot[partner] : BATTLE_NO_SLOT);
        } else {
            if (!Fainted(context, i)) {
                continue;
            }
            needs = PartyCanFight(system, i, BATTLE_NO_SLOT);
        }
        if (needs) {
            context->battlerTurnFlags[i] |= 1u;
            needing |= 1u << i;
        } else {
            context->absentMask |= static_cast<u8>(1u << i);
            context->partySlot[i] = BATTLE_NO_SLOT;
        }
    }
    if (needing == 0) {
        // Reset so that a later faint of the same battlers is not taken for a repeated request.
        context->replacementsAsked = 0;
        return 0;
    }
    // Started again for the same battlers, the script would come back here
    // for ever: the battle ends as a failed script's does.
    if (needing == context->replacementsAsked) {
        BattleScript_Log("battle: the replacement script sent nobody in; the battle ends won");
        context->replacementsAsked = 0;
        BattleSystem_SetOutcome(system, 1);
        return 1;
    }
    context->replacementsAsked = static_cast<u8>(needing);
    const u32 type = system->battleType;
    // Forced means no offer to switch is made. The last test covers battlers 0 and 1 both needing
    // a creature.
    const bool forced = (type & (BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK | BATTLE_BIT_FIXED_LINK)) != 0
        || BattleSystem_GetBattleStyle(system) != 0 || (needing & 0x3) == 0x3;
    // The player may switch too only with another creature to send.
    const u32 slot0 = context->partySlot[0];
    const u32 slot2 = BattleSystem_GetBattlerCount(system) > 2 ? context->partySlot[2] : BATTLE_NO_SLOT;
    bool other = false;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, 0) && slot < BATTLE_PARTY_SLOTS; slot++) {
        if (slot != slot0 && slot != slot2 && AbleToFight(BattleSystem_GetPartyCreature(system, 0, slot))) {
            other = true;
        }
    }
    // The script returns to the current step, so this check runs again and picks up any battler
    // still waiting.
    const s32 step = context->controllerStep;
    if (forced || !other) {
        BattleController_RunSubScriptThen(system, context, kReplaceAllSubScript, step);
    } else {
        // 1 when battler 0 is still standing, 0 when it is the one to replace: needing 2 gives 1,
        // needing 1 gives 0.
        context->scriptParam = (needing & 1) == 0 ? 1 : 0;
        BattleController_RunSubScriptThen(system, context, kReplaceOfferSubScript, step);
    }
    return 1;
}

void BattleController_HandleFaints(BattleSystem *system, BattleContext *context)
{
    BattleController_HandlePendingFaint(system, context, 33, 34, 0);
}

// Bits 28 to 31 of battleFlags are all cleared at once, but the script runs for the lowest battler
// alone. With bits 29 and 30 set, it runs once, for battler 1.
void BattleController_HandleEvents(BattleSystem *system, BattleContext *context)
{
    const u32 events = (context->battleFlags >> 28) & 0xF;
    if (events == 0) {
        context->controllerStep = 36;
        return;
    }
    // Ends because events is not 0 here.
    u32 lowest = 0;
    while ((events & (1u << lowest)) == 0) {
        lowest++;
    }
    context->faintingBattler = static_cast<s32>(lowest);
    context->battleFlags &= ~(0xFu << 28);
    BattleController_RunSubScriptThen(system, context, kEventSubScript, 36);
}

void BattleController_EndBattle(BattleSystem *system, BattleContext *context)
{
    const u32 result = BattleSystem_GetOutcome(system);
    context->endHandled = 1;
    if ((result & kResultNoScript) != 0) {
        context->controllerStep = kFinishStep;
        return;
    }
    // The mask drops the two top bits, so 0x41 is handled as 1.
    switch (result & 0x3F) {
    case 1: BattleController_RunSubScriptThen(system, context, kWonSubScript, kFinishStep); return;
    case 2:
    case 3: BattleController_RunSubScriptThen(system, context, kLostSubScript, kFinishStep); return;
    case 4:
        // The capture's own script is still running; it finishes first.
        context->returnStep = kFinishStep;
        context->controllerStep = BATTLE_STEP_RUN_SCRIPT;
        return;
    case 5: context->controllerStep = kFinishStep; return;
    default:
        BattleScript_Log("battle: result %u names no end; the battle ends without an end script", result);
        context->controllerStep = kFinishStep;
        return;
    }
}

// Leaves the step unchanged until the wipe is done, so the controller keeps coming back here.
void BattleController_WaitWipe(BattleSystem *, BattleContext *context)
{
    if (ScreenWipe_IsDone()) {
        context->controllerStep = kFinishStep;
    }
}

// A link battle sends its end message and leaves the party alone; otherwise battler 0's party is
// updated, if there is one. Both ways reach the done step.
void BattleController_Finish(BattleSystem *system, BattleContext *context)
{
    if ((system->battleType & BATTLE_BIT_LINK) != 0) {
        BattleComm_SendEnd(system);
    } else {
        Party *party = BattleSystem_GetParty(system, 0);
        if (party != nullptr) {
            Party_TrySetValue154(party);
            Party_SpreadValue154(party);
        }
    }
    context->controllerStep = BATTLE_STEP_DONE;
}
