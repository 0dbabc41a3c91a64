// Teaching moves from the party menu: the level gained from an item with
// its stat window and the walk over the moves of the new level (mode 8
// goes on with it after the summary chose a move to forget), a machine
// taught to the chosen creature (mode 6) and its ending after the summary
// (mode 7). With four moves known the menu ends with result 4 or 5 for the
// summary; the walk's position stays in the record's learn state.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_items.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/system/text/string_template.h"

#include <algorithm>

namespace {

constexpr u32 kStats = 6;
constexpr u32 kFriendshipMachine = 4;
constexpr u32 kEvolutionByLevel = 0;
constexpr u32 kEvolutionByItem = 3;
// One past the last move slot. A moveSlot of 0 to 3 is a move to forget; 4 or more means that none
// was picked.
constexpr u32 kNoMoveChosen = 4;

// Steps of the level gain, kept in effectSubStep. LevelStepRun handles kWalk and kForgotten before
// its shared button test, while the remaining steps go forward on A or B.
enum LevelStep : u8 {
    kGainShown = 0,
    kGainsWindow = 1,
    kTotalsWindow = 2,
    kWindowClosed = 3,
    kWalk = 4,
    kWalkAfterMessage = 5,
    kForgotten = 6,
};

u8 Cursor(const PartyMenu *menu)
{
    return menu->cursor < PARTY_MENU_SLOTS ? menu->cursor : 0;
}

CreatureRecord *Chosen(const PartyMenu *menu)
{
    return PartyMenu_GetCreature(menu, Cursor(menu));
}

// The move being taught, with a number past the move table turned into 0. The teaching code treats
// 0 as no move at all.
u16 Move(const PartyMenu *menu)
{
    return menu->args->move <= PARTY_MENU_HIGHEST_MOVE ? menu->args->move : 0;
}

// Tells the machine modes, where teaching spends the item, from the level gain, whose item
// PartyMenu_UseItem has already taken.
bool UsesItem(const PartyMenu *menu)
{
    return menu->mode == PARTY_MENU_MODE_TEACH_ITEM || menu->mode == PARTY_MENU_MODE_LEARN_ITEM;
}

// Sets the words that the messages use: the nickname in slot 0 and a move name in slot 1. It has
// to run before Show or Ask, because the text is formatted there.
void SetWords(PartyMenu *menu, u32 move)
{
    const CreatureRecord *creature = Chosen(menu);
    if (menu->stringTemplate == nullptr) {
        return;
    }
    if (creature != nullptr) {
        StringTemplate_SetNickname(menu->stringTemplate, 0, Creature_GetBoxForm(creature));
    }
    StringTemplate_SetMoveName(menu->stringTemplate, 1, move <= PARTY_MENU_HIGHEST_MOVE ? move : 0);
}

// Prints a message and names the state to enter once the printer has finished.
u32 Show(PartyMenu *menu, s16 message, u32 next)
{
    PartyMenu_ShowFormattedMessage(menu, message);
    menu->nextState = static_cast<u8>(next);
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// Prints a question and attaches its two answers. The state from PartyMenu_AskYesNo becomes
// nextState, so the choice follows the printed text instead of opening over it.
u32 Ask(PartyMenu *menu, s16 message, u32 (*onYes)(PartyMenu *), u32 (*onNo)(PartyMenu *))
{
    PartyMenu_ShowFormattedMessage(menu, message);
    menu->nextState = static_cast<u8>(PartyMenu_AskYesNo(menu, onYes, onNo));
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

u32 ReadStat(const CreatureRecord *creature, u32 i)
{
    // Maximum HP is not next to the other stats, so index 0 is read on its own, and indices 1 to 5
    // run on from attack: index 3 reads CREATURE_VALUE_ATTACK + 2.
    return Creature_GetValue(creature, i == 0 ? CREATURE_VALUE_MAX_HP : CREATURE_VALUE_ATTACK + i - 1, nullptr);
}

// The level's walk and its questions.
u32 LevelStepRun(PartyMenu *menu);

// Prepares the effect fields so that the next button press clears the message and resumes the
// walk. It returns the state to enter, which LevelGiveUpYes stores as nextState rather than
// returning at once.
u32 WalkAfterMessage(PartyMenu *menu)
{
    menu->effectStep = LevelStepRun;
    menu->effectSubStep = kWalkAfterMessage;
    return PARTY_MENU_STATE_ITEM_EFFECT;
}

// Ends the menu so that a move to forget can be chosen elsewhere. The move and the learn state
// stay in the arguments, from which PartyMenu_ResumeLevelUpMove goes on.
u32 LevelForgetYes(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    menu->args->resultAction = PARTY_MENU_RESULT_FORGET_FOR_LEVEL;
    return Show(menu, 59, PARTY_MENU_STATE_WAIT_AND_CLOSE);
}

u32 LevelAskForget(PartyMenu *menu);

u32 LevelGiveUpYes(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    PartyMenu_ShowFormattedMessage(menu, 58);
    menu->nextState = static_cast<u8>(WalkAfterMessage(menu));
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// Going back to the first question makes a loop: 52 answered no asks 55, and 55 answered no asks
// 52 again. It is left by agreeing to forget a move or by giving the new one up.
u32 LevelGiveUpNo(PartyMenu *menu)
{
    return LevelAskForget(menu);
}

u32 LevelForgetNo(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    return Ask(menu, 55, LevelGiveUpYes, LevelGiveUpNo);
}

u32 LevelAskForget(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    return Ask(menu, 52, LevelForgetYes, LevelForgetNo);
}

// Runs when the walk has no more moves, so an evolution by level comes after the learning. The
// menu closes either way, with the evolve result only if a target was found; the location is 0
// when the field cannot supply it.
u32 EvolutionCheck(PartyMenu *menu)
{
    PartyMenuArgs *args = menu->args;
    const PartyMenuFieldAccess *access = PartyMenu_GetFieldAccess();
    const u32 location = access != nullptr && access->getEvolutionLocation != nullptr && args->fieldSystem != nullptr
        ? access->getEvolutionLocation(args->fieldSystem)
        : 0;
    CreatureRecord *creature = Chosen(menu);
    u32 method = 0;
    const u32 target
        = creature != nullptr ? Creature_GetEvolution(args->party, creature, kEvolutionByLevel, location, &method) : 0;
    args->evolutionTarget = static_cast<u16>(target);
    args->evolutionMethod = method;
    args->resultAction = target != 0 ? PARTY_MENU_RESULT_EVOLVE_LEVEL : PARTY_MENU_RESULT_NONE;
    return PARTY_MENU_STATE_CLOSE;
}

// Takes one move of the new level per call. Creature_TryLearnLevelMove advances through
// args->learnState, which is why that field must survive between calls and across a visit to the
// summary.
u32 Walk(PartyMenu *menu)
{
    CreatureRecord *creature = Chosen(menu);
    u16 move = 0;
    const u32 learned = creature != nullptr ? Creature_TryLearnLevelMove(creature, &menu->args->learnState, &move) : 0;
    // Stored even before the outcome is known, because the questions and the resume after the
    // summary read the move from here.
    menu->args->move = move;
    if (learned == 0) {
        return EvolutionCheck(menu);
    }
    // A move already known is passed over without a message: the substep is still kWalk, so the
    // next call tries the following one.
    if (learned == CREATURE_MOVE_KNOWN) {
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    if (learned == CREATURE_MOVE_SLOTS_FULL) {
        return LevelAskForget(menu);
    }
    SetWords(menu, move);
    // The press that dismisses the message leads back to kWalk, so several moves at one level are
    // handled in turn.
    menu->effectSubStep = kWalkAfterMessage;
    return Show(menu, 194, PARTY_MENU_STATE_ITEM_EFFECT);
}

// Copies the stats into menu->work as the base for the gains. It must run before the item is
// applied, or the differences would come out as 0.
void KeepStats(PartyMenu *menu, const CreatureRecord *creature)
{
    for (u32 i = 0; i < kStats; ++i) {
        menu->work[i] = static_cast<u16>(ReadStat(creature, i));
    }
}

// The effect step behind the whole level gain. The two steps in the first switch decide for
// themselves whether to wait; past it, one A or B press moves the sequence forward by one step.
u32 LevelStepRun(PartyMenu *menu)
{
    const CreatureRecord *creature = Chosen(menu);
    switch (menu->effectSubStep) {
    case kWalk:
        return Walk(menu);
    case kForgotten:
        if (!PartyMenu_IsPressedAOrB()) {
            return PARTY_MENU_STATE_ITEM_EFFECT;
        }
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        // The new move overwrites the slot chosen in the summary once the message about the old
        // move is dismissed.
        PartyMenu_TeachMove(menu, Chosen(menu), menu->args->moveSlot);
        SetWords(menu, Move(menu));
        menu->effectSubStep = kWalkAfterMessage;
        return Show(menu, 61, PARTY_MENU_STATE_ITEM_EFFECT);
    default:
        break;
    }
    if (!PartyMenu_IsPressedAOrB()) {
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    switch (menu->effectSubStep) {
    case kGainShown:
        for (u32 i = 0; i < kStats && creature != nullptr; ++i) {
            const u32 now = ReadStat(creature, i);
            menu->statTotals[i] = static_cast<u16>(now);
            // The gain is the stat now minus the copy taken before: 33 against 30 shows 3. A stat
            // that fell shows 0 instead of wrapping round as an unsigned number.
            menu->statGains[i] = static_cast<u16>(now > menu->work[i] ? now - menu->work[i] : 0);
        }
        menu->statWindowShown = true;
        menu->statTotalsShown = false;
        menu->screenDirty = true;
        menu->effectSubStep = kGainsWindow;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    case kGainsWindow:
        menu->statTotalsShown = true;
        menu->screenDirty = true;
        menu->effectSubStep = kTotalsWindow;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    case kTotalsWindow:
        menu->statWindowShown = false;
        menu->statTotalsShown = false;
        menu->screenDirty = true;
        // Starts the walk from the beginning for the new level. The resume after the summary does
        // not pass through here, so its position is kept.
        menu->args->learnState = 0;
        PartyMenu_ShowMessage(menu, -1);
        menu->effectSubStep = kWalk;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    // After a message of the walk, clear it and look for the next move.
    default:
        PartyMenu_ShowMessage(menu, -1);
        menu->effectSubStep = kWalk;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
}

// Machines.
u32 MachineAskForget(PartyMenu *menu);

u32 MachineForgetYes(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    menu->args->resultAction = PARTY_MENU_RESULT_FORGET_FOR_MACHINE;
    return Show(menu, 59, PARTY_MENU_STATE_WAIT_AND_CLOSE);
}

u32 MachineGiveUpYes(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    return Show(menu, 58, PARTY_MENU_STATE_WAIT_AND_CLOSE);
}

// Returns to the first question, the same loop as for level moves, though giving up a machine
// closes the menu.
u32 MachineGiveUpNo(PartyMenu *menu)
{
    return MachineAskForget(menu);
}

u32 MachineForgetNo(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    return Ask(menu, 55, MachineGiveUpYes, MachineGiveUpNo);
}

u32 MachineAskForget(PartyMenu *menu)
{
    SetWords(menu, Move(menu));
    return Ask(menu, 52, MachineForgetYes, MachineForgetNo);
}

// Teaches the machine's move to the creature under the cursor, or shows why it cannot. The result
// is set to none first, and only agreeing to forget a move changes it later.
u32 TeachChosen(PartyMenu *menu)
{
    CreatureRecord *creature = Chosen(menu);
    SetWords(menu, Move(menu));
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    const s32 check = creature != nullptr ? PartyMenu_CanLearnMachineMove(menu, creature) : -1;
    if (check >= 0) {
        PartyMenu_TeachMove(menu, creature, static_cast<u32>(check));
        return Show(menu, 61, PARTY_MENU_STATE_WAIT_AND_CLOSE);
    }
    if (check == -3) {
        return Show(menu, 63, PARTY_MENU_STATE_WAIT_AND_CLOSE);
    }
    // All four slots are full, so the answer is a question instead of a refusal.
    if (check == -2) {
        return MachineAskForget(menu);
    }
    return Show(menu, 62, PARTY_MENU_STATE_WAIT_AND_CLOSE);
}

} // namespace

// Starts the level gain: keep the old stats, apply the item, re-read the panel and print the new
// level. LevelStepRun takes over after the message and compares the new stats with the kept ones.
u32 PartyMenu_StartLevelGain(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    const CreatureRecord *creature = Chosen(menu);
    if (creature == nullptr) {
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return PARTY_MENU_STATE_CLOSE;
    }
    KeepStats(menu, creature);
    Party_ApplyItem(menu->args->party, menu->args->item, slot, 0, PartyMenu_GetPlaceNameId(menu), PARTY_MENU_HEAP);
    PartyMenu_RefreshSlot(menu, slot);
    // This also writes a move name to slot 1, so it must come before the level number that
    // replaces it there.
    SetWords(menu, 0);
    if (menu->stringTemplate != nullptr) {
        StringTemplate_SetNumber(menu->stringTemplate, 1,
            static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr)), 3, 0, 1);
    }
    menu->effectStep = LevelStepRun;
    menu->effectSubStep = kGainShown;
    return Show(menu, 193, PARTY_MENU_STATE_ITEM_EFFECT);
}

// Returns the slot for the move, or a negative reason: -1 not learnable, -2 learnable but all
// slots full, -3 already known. With two moves known and the others empty it returns 2.
s32 PartyMenu_CanLearnMachineMove(PartyMenu *menu, const CreatureRecord *creature)
{
    const u16 move = Move(menu);
    s32 free = -2;
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; ++slot) {
        const u32 known = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr);
        // The test for 0 keeps an empty slot from matching when there is no move to teach. A known
        // move wins over the learnable test below, so it gives -3 whatever the item is.
        if (known == move && move != 0) {
            return -3;
        }
        if (known == 0) {
            free = static_cast<s32>(slot);
            break;
        }
    }
    const u32 item = menu->args->item;
    const bool machine = item >= PARTY_MENU_FIRST_MACHINE && item <= PARTY_MENU_LAST_MACHINE;
    // Only a machine item within 328-427 indexes the learnable set.
    if (move == 0 || !machine || !Creature_CanLearnMachineMove(creature, Item_GetMachineIndex(item) & 0xFF)) {
        return -1;
    }
    return free;
}

// Writes the move into a slot with full PP and, in the machine modes, spends the machine and
// updates friendship. Without a creature, a slot in range or a move, it returns before changing
// anything, the bag included.
void PartyMenu_TeachMove(PartyMenu *menu, CreatureRecord *creature, u32 moveSlot)
{
    const u16 move = Move(menu);
    if (creature == nullptr || moveSlot >= CREATURE_MOVE_SLOTS || move == 0) {
        return;
    }
    u32 value = move;
    Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + moveSlot, &value);
    // PP Ups belonged to the move that was there, so they go back to 0, and the PP is filled to
    // the maximum for 0 PP Ups.
    value = 0;
    Creature_SetValue(creature, CREATURE_VALUE_PP_UPS_1 + moveSlot, &value);
    value = Move_GetMaxPp(move, 0);
    Creature_SetValue(creature, CREATURE_VALUE_PP_1 + moveSlot, &value);
    if (!UsesItem(menu)) {
        return;
    }
    // Hidden machines are not used up, but teaching one still counts for friendship below.
    if (!Move_IsHiddenMachineMove(move) && menu->args->bag != nullptr) {
        Bag_TryRemoveItem(menu->args->bag, menu->args->item, 1, PARTY_MENU_HEAP);
    }
    Creature_UpdateFriendship(creature, kFriendshipMachine, PartyMenu_GetPlaceNameId(menu));
}

u32 PartyMenu_ChooseMachineTarget(PartyMenu *menu)
{
    switch (PartyMenu_HandleInput(menu)) {
    case PARTY_MENU_INPUT_PANEL:
        menu->cursorPalette = 1;
        return TeachChosen(menu);
    case PARTY_MENU_INPUT_CANCEL:
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return PARTY_MENU_STATE_CLOSE;
    default:
        return PARTY_MENU_STATE_MACHINE_TARGET;
    }
}

// Picks the line under a creature for the current mode, or -1 for an empty panel. Modes with no
// line of their own use the ordinary selection line.
s16 PartyMenu_GetPanelModeLine(const PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS || menu->panels[slot].present == 0) {
        return -1;
    }
    CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    const bool egg = menu->panels[slot].egg != 0 || creature == nullptr;
    if (menu->mode == PARTY_MENU_MODE_TEACH_ITEM) {
        if (egg) {
            return 176;
        }
        const s32 check = PartyMenu_CanLearnMachineMove(const_cast<PartyMenu *>(menu), creature);
        // Both a free slot and -2 give 175, since a creature with four moves can still learn by
        // forgetting one.
        return check == -3 ? 177 : (check == -1 ? 176 : 175);
    }
    if (menu->mode == PARTY_MENU_MODE_EVOLUTION_ITEM) {
        u32 method = 0;
        // The egg flag also covers a missing creature, so the evolution lookup is never reached
        // with null.
        const bool evolves = !egg
            && Creature_GetEvolution(menu->args->party, creature, kEvolutionByItem, menu->args->item, &method) != 0;
        return evolves ? 178 : 179;
    }
    return PartyMenu_GetSelectLine(menu, slot);
}

// Goes on with a machine after the summary. A chosen slot leads to the message about the old move
// and then to PartyMenu_WriteLearnedMove; no choice leads to the question about giving up, from
// which the player can still turn back.
u32 PartyMenu_ResumeMachineMove(PartyMenu *menu)
{
    const CreatureRecord *creature = Chosen(menu);
    // No move to teach (none, or past the move table): nothing to ask.
    if (Move(menu) == 0 || creature == nullptr) {
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return PARTY_MENU_STATE_CLOSE;
    }
    if (menu->args->moveSlot >= kNoMoveChosen) {
        return MachineForgetNo(menu);
    }
    // The old move's name must be read now, while the slot still holds it.
    SetWords(menu, Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + menu->args->moveSlot, nullptr));
    return Show(menu, 60, PARTY_MENU_STATE_WRITE_MOVE);
}

// Waits for A or B on the message about the old move, then overwrites that move. The words are set
// again because slot 1 still has the old name.
u32 PartyMenu_WriteLearnedMove(PartyMenu *menu)
{
    if (!PartyMenu_IsPressedAOrB()) {
        return PARTY_MENU_STATE_WRITE_MOVE;
    }
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    PartyMenu_TeachMove(menu, Chosen(menu), menu->args->moveSlot);
    SetWords(menu, Move(menu));
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    return Show(menu, 61, PARTY_MENU_STATE_WAIT_AND_CLOSE);
}

u32 PartyMenu_ResumeLevelUpMove(PartyMenu *menu)
{
    const CreatureRecord *creature = Chosen(menu);
    // Set before any branch, because the walk and the message path below return to the item effect
    // state, which runs this step.
    menu->effectStep = LevelStepRun;
    if (creature == nullptr) {
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return PARTY_MENU_STATE_CLOSE;
    }
    // No move to teach: the walk goes on from the learn state.
    if (Move(menu) == 0) {
        menu->effectSubStep = kWalk;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    // No move was picked, so ask whether to give the new one up. Yes resumes the walk with the
    // next move, while no returns to the question about forgetting.
    if (menu->args->moveSlot >= kNoMoveChosen) {
        return LevelForgetNo(menu);
    }
    SetWords(menu, Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + menu->args->moveSlot, nullptr));
    // kForgotten waits for a press, writes the new move into the chosen slot and then lets the
    // walk continue from the kept learn state.
    menu->effectSubStep = kForgotten;
    return Show(menu, 60, PARTY_MENU_STATE_ITEM_EFFECT);
}
