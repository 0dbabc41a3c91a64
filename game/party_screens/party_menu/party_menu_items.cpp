// Items used from the bag on a party creature (modes 5 and 16): the target
// choice, the item's category from its parameters, the effect steps run in
// state 5 (HP counted up on the panel, stat items, the plain cures), the
// revive-all walk, the PP move list and the evolution item handed back as
// result 8. Level gains go on in party_menu_learn.cpp.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_items.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/party_screens/status_icon.h"
#include "game/system/input/input.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>

namespace {

// These categories drive the rest of the item code: PartyMenu_GetItemCategory picks one from the
// item's parameters, PartyMenu_UseItem turns it into an effect step, and MessageOf turns it into a
// message number. Three ranges are computed as a base plus an index, so their gaps must stay: the
// cures take 3 to 8, the stat raises 12 to 17 and the stat losses 18 to 23. An entry placed inside
// a range would be taken for a cure or a stat.
enum ItemCategory : u32 {
    kBattleOnly = 0,
    kReviveAll = 1,
    kLevelGain = 2,
    kFirstCure = 3,
    kAllCures = 9,
    kConfusionCure = 10,
    kHpRestore = 11,
    kFirstStatRaise = 12,
    kFirstStatLower = 18,
    kEvolution = 24,
    kPpRestoreOne = 25,
    kPpRestoreAll = 26,
    kPpRaise = 27,
    kNoUse = 28,
};

// Indices handed to ItemData_GetParam. The cures run on from kParamCureFirst for kCures entries
// and the effort amounts from kParamEffortFirst for kStats entries, so both are read as base plus
// index.
enum Param : u32 {
    kParamCureFirst = 15,
    kParamConfusion = 21,
    kParamReviveAll = 24,
    kParamLevel = 25,
    kParamEvolution = 26,
    kParamBattleFirst = 27,
    kParamBattleLast = 33,
    kParamPpRestoreOne = 34,
    kParamPpRestoreAll = 35,
    kParamPpRaiseOne = 36,
    kParamPpRaiseAll = 37,
    kParamHp = 38,
    kParamEffortFirst = 48,
};

constexpr u32 kCures = 6;
constexpr u32 kStats = 6;
// Indexed by category minus kFirstCure, so the order must match the order of the cure parameters:
// category 5 gives index 2 and message 67.
constexpr s16 kCureMessages[kCures] = { 91, 65, 67, 68, 66, 73 };
constexpr u32 kEvolutionByItem = 3;

// A copy of one item's record, so that many parameters can be tested after a single read.
struct ItemParams {
    ItemData record;
    s32 Get(u32 param) const { return ItemData_GetParam(&record, param); }
};

ItemParams ReadParams(u32 item)
{
    // The braces zero the record, and the range check below relies on that when it skips the read.
    ItemParams params {};
    // An item past the table reads as all zero: no use.
    if (item < ITEM_COUNT) {
        ItemData_Read(item, &params.record);
    }
    return params;
}

// Gives the message shown after an item of this category has worked. The stat losses are not
// handled here, as PartyMenu_FormatItemMessage replaces the result for them; what is left falls to
// 105, the number also shown when an item is refused.
s16 MessageOf(u32 category)
{
    if (category >= kFirstCure && category < kFirstCure + kCures) {
        return kCureMessages[category - kFirstCure];
    }
    if (category >= kFirstStatRaise && category < kFirstStatRaise + kStats) {
        return 75;
    }
    switch (category) {
    case kAllCures:
        return 71;
    case kConfusionCure:
        return 74;
    case kPpRestoreOne:
    case kPpRestoreAll:
        return 72;
    case kPpRaise:
        return 69;
    default:
        return 105;
    }
}

// Gives a slot that can index the panels. A cursor at or past PARTY_MENU_SLOTS becomes slot 0, so
// callers need no range check of their own, but they must not read 0 as proof that the first panel
// was chosen.
u8 Cursor(const PartyMenu *menu)
{
    return menu->cursor < PARTY_MENU_SLOTS ? menu->cursor : 0;
}

// Takes one of the used item out of the bag. With no bag in the arguments nothing is taken and the
// caller carries on as usual.
void RemoveOne(PartyMenu *menu)
{
    if (menu->args->bag != nullptr) {
        Bag_TryRemoveItem(menu->args->bag, menu->args->item, 1, PARTY_MENU_HEAP);
    }
}

// Puts the creature's nickname in template slot 0. An empty slot or a missing template leaves the
// words as they were.
void SetNickname(PartyMenu *menu, u32 slot)
{
    const CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    if (creature != nullptr && menu->stringTemplate != nullptr) {
        StringTemplate_SetNickname(menu->stringTemplate, 0, Creature_GetBoxForm(creature));
    }
}

// Reads the HP from the creature itself, not from the panel, which may still be counting up to it.
// With no creature the answer is 0, so a count towards it ends at once.
u32 CreatureHp(const PartyMenu *menu, u32 slot)
{
    const CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    return creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) : 0;
}

// The panel re-read after the item, its HP held at what it showed.
void RefreshKeepingHp(PartyMenu *menu, u32 slot, u16 shown)
{
    PartyMenu_RefreshSlot(menu, slot);
    PartyMenuPanel &panel = menu->panels[slot];
    // Capped at the new maximum, so the panel cannot start its count above the bar's end.
    panel.hp = std::min(shown, panel.maxHp);
    // The refresh has already drawn the new HP, so the text is drawn again with the held value.
    PartyMenu_DrawPanelText(menu, slot);
}

// Shows a message and lets the printer finish before the given step runs. The wait state goes on
// to nextState, which is the item effect state, and that state runs effectStep; both must
// therefore be set before returning.
u32 ShowThenWait(PartyMenu *menu, s16 message, u32 (*next)(PartyMenu *))
{
    PartyMenu_ShowFormattedMessage(menu, message);
    menu->effectStep = next;
    menu->nextState = PARTY_MENU_STATE_ITEM_EFFECT;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

u32 WaitAndEndStep(PartyMenu *menu)
{
    return PartyMenu_WaitAndEnd(menu);
}

// The step for items with nothing to animate: the item is applied, the panel re-read and the
// message printed, all in one call. The bag was already reduced in PartyMenu_UseItem, so nothing
// is removed here.
u32 PlainEffect(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    Party_ApplyItem(menu->args->party, menu->args->item, slot, 0, PartyMenu_GetPlaceNameId(menu), PARTY_MENU_HEAP);
    PartyMenu_RefreshSlot(menu, slot);
    PartyMenu_FormatItemMessage(menu, menu->args->item, 0);
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
    menu->effectStep = WaitAndEndStep;
    menu->nextState = PARTY_MENU_STATE_ITEM_EFFECT;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// Applies an item that lowers effort and chooses the message by what really changed. The values
// are copied before the item is applied and compared afterwards, because the message depends on
// the difference and not on the item's parameters.
u32 StatLowering(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    const CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    u32 effort[kStats] {};
    u32 friendship = 0;
    if (creature != nullptr) {
        for (u32 i = 0; i < kStats; ++i) {
            effort[i] = Creature_GetValue(creature, CREATURE_VALUE_EFFORT_HP + i, nullptr);
        }
        friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
    }
    Party_ApplyItem(menu->args->party, menu->args->item, slot, 0, PartyMenu_GetPlaceNameId(menu), PARTY_MENU_HEAP);
    PartyMenu_RefreshSlot(menu, slot);
    bool effortChanged = false;
    if (creature != nullptr) {
        for (u32 i = 0; i < kStats; ++i) {
            // One changed stat is enough, and the |= keeps an earlier change when later stats are
            // equal.
            effortChanged |= Creature_GetValue(creature, CREATURE_VALUE_EFFORT_HP + i, nullptr) != effort[i];
        }
    }
    const bool friendshipChanged
        = creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr) != friendship;
    // Unchanged effort gives 2 even if friendship moved; otherwise 0 means both changed and 1
    // means effort alone. PartyMenu_FormatItemMessage adds this to 110, so effort lowered with
    // friendship unchanged shows message 111.
    const u32 outcome = !effortChanged ? 2 : (friendshipChanged ? 0 : 1);
    PartyMenu_FormatItemMessage(menu, menu->args->item, outcome);
    menu->effectStep = WaitAndEndStep;
    menu->nextState = PARTY_MENU_STATE_ITEM_EFFECT;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// Raises the panel's HP by one per call and returns the same state, so that the step runs again
// until the target is reached. From 20 shown to 45 real HP it takes 25 such calls, and the next
// one prints the message.
u32 CountHpUp(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    PartyMenuPanel &panel = menu->panels[slot];
    // The cap keeps the count from passing the panel's maximum, and the loop of calls ends even if
    // the creature's HP reads higher.
    const u32 target = std::min<u32>(CreatureHp(menu, slot), panel.maxHp);
    if (panel.hp < target) {
        panel.hp++;
        PartyMenu_DrawPanelText(menu, slot);
        PartyMenu_SetPanelPalette(menu, slot);
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    // By now the category byte holds the message number that HpRestore left there, not an item
    // category.
    return ShowThenWait(menu, menu->category, WaitAndEndStep);
}

// Applies a healing item at once but leaves the panel at its old HP, so that CountHpUp can raise
// it. The message is chosen here, while both the old and the new HP are at hand, and is printed
// after the count.
u32 HpRestore(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    // This must be read before the item is applied and the slot refreshed, since the refresh
    // overwrites the panel's HP.
    const u16 shown = menu->panels[slot].hp;
    Party_ApplyItem(menu->args->party, menu->args->item, slot, 0, PartyMenu_GetPlaceNameId(menu), PARTY_MENU_HEAP);
    const u32 hp = CreatureHp(menu, slot);
    s16 message = 64;
    // A panel at 0 means the creature was revived and takes 70. HP that did not move takes 71,
    // which leaves the effect to the cures. Any other case keeps 64.
    if (shown == 0) {
        message = 70;
    } else if (hp == shown) {
        message = 71;
    }
    SetNickname(menu, slot);
    if (menu->stringTemplate != nullptr) {
        // Slot 1 receives the HP gained: 20 shown and 45 now gives 25. The test keeps the unsigned
        // subtraction from wrapping when HP did not rise.
        StringTemplate_SetNumber(menu->stringTemplate, 1, static_cast<s32>(hp > shown ? hp - shown : 0), 3, 0, 1);
    }
    // The message waits in the category byte until the count is done.
    menu->category = static_cast<u8>(message);
    RefreshKeepingHp(menu, slot, shown);
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
    menu->effectStep = CountHpUp;
    return PARTY_MENU_STATE_ITEM_EFFECT;
}

// Revive-all: the next slot from `from` whose panel shows 0 HP.
s32 NextFainted(const PartyMenu *menu, u32 from)
{
    for (u32 slot = from; slot < PARTY_MENU_SLOTS; ++slot) {
        const PartyMenuPanel &panel = menu->panels[slot];
        // Eggs are passed over even at 0 HP. The panel is tested rather than the creature, so
        // slots already counted up no longer match.
        if (panel.present != 0 && panel.egg == 0 && panel.hp == 0) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

// The step kept in effectSubStep for PartyMenu_ReviveAll. The walk runs find, then slot, count and
// wait for one creature, and goes from wait back to slot for the next.
enum ReviveStep : u8 { kReviveFind = 0, kReviveSlot = 1, kReviveCount = 2, kReviveWait = 3 };

// Revives the creature under the cursor and sets its panel up for the count. The cursor must
// already be on the fainted slot. The item goes straight onto the creature and the bag is left
// alone, because one item serves the whole walk.
void ReviveSlot(PartyMenu *menu)
{
    const u8 slot = Cursor(menu);
    CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    if (creature != nullptr) {
        Creature_ApplyItem(creature, menu->args->item, 0, PartyMenu_GetPlaceNameId(menu), PARTY_MENU_HEAP);
    }
    SetNickname(menu, slot);
    // Holding the panel at 0 makes kReviveCount climb from empty to the restored HP.
    RefreshKeepingHp(menu, slot, 0);
    PartyMenuPanel &panel = menu->panels[slot];
    // Just the kind bits are replaced; the other bits of the status word are kept.
    panel.statusWord = static_cast<u16>((panel.statusWord & ~PARTY_MENU_STATUS_KIND_MASK) | PARTY_MENU_STATUS_NONE);
    PartyMenu_SetPanelPalette(menu, slot);
    menu->cursorPalette = 1;
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
}

} // namespace

// Returns null with no party, for a slot past the menu's panels or for one past the party's count,
// so callers test the result before using it.
CreatureRecord *PartyMenu_GetCreature(const PartyMenu *menu, u32 slot)
{
    Party *party = menu->args->party;
    if (party == nullptr || slot >= PARTY_MENU_SLOTS || slot >= Party_GetCount(party)) {
        return nullptr;
    }
    return Party_GetCreature(party, slot);
}

// Brings one panel back in line with its creature after a change. The slot is read first, as the
// palette and the text are taken from the panel.
void PartyMenu_RefreshSlot(PartyMenu *menu, u32 slot)
{
    PartyMenu_ReadSlot(menu, slot);
    PartyMenu_SetPanelPalette(menu, slot);
    PartyMenu_DrawPanelText(menu, slot);
    if (slot == menu->cursor) {
        // The read resets the panel's place; the cursor's panel sits raised.
        PartyMenu_Highlight(menu, slot, true);
    }
}

// Gives the place handed to the item and friendship calls. It is 0 when the field access, its
// function or the field system is absent.
u32 PartyMenu_GetPlaceNameId(const PartyMenu *menu)
{
    const PartyMenuFieldAccess *access = PartyMenu_GetFieldAccess();
    if (access == nullptr || access->getPlaceNameId == nullptr || menu->args->fieldSystem == nullptr) {
        return 0;
    }
    return access->getPlaceNameId(menu->args->fieldSystem);
}

// Fills the message's placeholders from the string template and shows it. The words must be set
// beforehand, since they are taken in at this point and later changes to the template do not reach
// the text.
void PartyMenu_ShowFormattedMessage(PartyMenu *menu, s16 message)
{
    // Cleared first so that an earlier message's flag does not survive when this one cannot be
    // loaded or formatted.
    menu->messageFormatted = false;
    if (message >= 0 && menu->messages != nullptr && menu->message != nullptr && menu->stringTemplate != nullptr) {
        String *source = MessageLoader_GetNewString(menu->messages, static_cast<u32>(message));
        if (source != nullptr) {
            StringTemplate_Format(menu->stringTemplate, menu->message, source);
            String_Free(source);
            menu->messageFormatted = true;
        }
    }
    if (message >= 0) {
        menu->prompt = -1;
    }
    PartyMenu_ShowMessage(menu, message);
}

// Tests newly pressed keys, so a button held down since an earlier message does not dismiss the
// next one.
bool PartyMenu_IsPressedAOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Stays in the item effect state until A or B is pressed, then closes the menu with no further
// action for the caller. It works as an effect step because the state it returns runs that step
// again.
u32 PartyMenu_WaitAndEnd(PartyMenu *menu)
{
    if (!PartyMenu_IsPressedAOrB()) {
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    return PARTY_MENU_STATE_CLOSE;
}

// Sorts an item into one category by testing its parameters in a fixed order, the first match
// winning. An item with several effects is thus named by the earliest test, and moving a test
// changes which step and message it gets.
u32 PartyMenu_GetItemCategory(u32 item)
{
    const ItemParams params = ReadParams(item);
    if (params.Get(ITEM_PARAM_CREATURE_USE) != 1) {
        return kNoUse;
    }
    for (u32 p = kParamBattleFirst; p <= kParamBattleLast; ++p) {
        if (params.Get(p) != 0) {
            return kBattleOnly;
        }
    }
    if (params.Get(kParamReviveAll) != 0) {
        return kReviveAll;
    }
    if (params.Get(kParamLevel) != 0) {
        return kLevelGain;
    }
    u32 cures = 0;
    u32 cure = 0;
    for (u32 i = 0; i < kCures; ++i) {
        if (params.Get(kParamCureFirst + i) != 0) {
            ++cures;
            cure = i;
        }
    }
    // Exactly one cure names its own category, even if the item also restores HP: a lone cure at
    // index 4 gives 3 + 4 = 7.
    if (cures == 1) {
        return kFirstCure + cure;
    }
    // All six cures with HP count as an HP item, so that the panel counts up; without HP they are
    // the general cure. Two to five cures match neither test and fall through to the ones below.
    if (cures == kCures) {
        return params.Get(kParamHp) != 0 ? kHpRestore : kAllCures;
    }
    if (params.Get(kParamConfusion) != 0) {
        return kConfusionCure;
    }
    if (params.Get(kParamHp) != 0) {
        return kHpRestore;
    }
    // The first stat with an amount other than 0 decides. An amount of -10 at index 2 gives 18 + 2
    // = 20, a stat loss; the sign matters, so the value is kept signed.
    for (u32 i = 0; i < kStats; ++i) {
        const s32 amount = params.Get(kParamEffortFirst + i);
        if (amount > 0) {
            return kFirstStatRaise + i;
        }
        if (amount < 0) {
            return kFirstStatLower + i;
        }
    }
    if (params.Get(kParamEvolution) != 0) {
        return kEvolution;
    }
    if (params.Get(kParamPpRestoreOne) != 0) {
        return kPpRestoreOne;
    }
    if (params.Get(kParamPpRestoreAll) != 0) {
        return kPpRestoreAll;
    }
    if (params.Get(kParamPpRaiseOne) != 0 || params.Get(kParamPpRaiseAll) != 0) {
        return kPpRaise;
    }
    return kNoUse;
}

bool PartyMenu_IsReviveAllItem(u32 item)
{
    return ReadParams(item).Get(kParamReviveAll) != 0;
}

// Revive-all items skip the choice of a target, because their walk finds the fainted creatures
// itself.
u32 PartyMenu_FirstItemState(const PartyMenu *menu)
{
    return PartyMenu_IsReviveAllItem(menu->args->item) ? PARTY_MENU_STATE_REVIVE_ALL : PARTY_MENU_STATE_ITEM_TARGET;
}

// Shows the result message for an item, with the nickname in slot 0 and, for stat items, the
// stat's entry in slot 1. The value matters for stat losses alone, where it picks among messages
// 110 to 112.
void PartyMenu_FormatItemMessage(PartyMenu *menu, u32 item, u32 value)
{
    const u32 category = PartyMenu_GetItemCategory(item);
    SetNickname(menu, Cursor(menu));
    s16 message = MessageOf(category);
    StringTemplate *words = menu->stringTemplate;
    if (category >= kFirstStatRaise && category < kFirstStatRaise + kStats && words != nullptr) {
        StringTemplate_SetFromBank551(words, 1, category - kFirstStatRaise);
    } else if (category >= kFirstStatLower && category < kFirstStatLower + kStats) {
        // The value is capped at 2, so a larger one still lands on 112.
        message = static_cast<s16>(110 + std::min<u32>(value, 2));
        if (words != nullptr) {
            StringTemplate_SetFromBank551(words, 1, category - kFirstStatLower);
        }
    }
    PartyMenu_ShowFormattedMessage(menu, message);
}

// Runs once per call of the target state and returns that same state until a panel or cancel is
// chosen.
u32 PartyMenu_ChooseItemTarget(PartyMenu *menu)
{
    switch (PartyMenu_HandleInput(menu)) {
    case PARTY_MENU_INPUT_PANEL:
        menu->cursorPalette = 1;
        return PartyMenu_UseItem(menu);
    case PARTY_MENU_INPUT_CANCEL:
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return PARTY_MENU_STATE_CLOSE;
    default:
        return PARTY_MENU_STATE_ITEM_TARGET;
    }
}

// Decides what happens once a target is chosen. The order matters: the form change comes first,
// then the items that need a move chosen, then the usability check, and after that check the item
// is spent.
u32 PartyMenu_UseItem(PartyMenu *menu)
{
    PartyMenuArgs *args = menu->args;
    const u8 slot = Cursor(menu);
    CreatureRecord *creature = PartyMenu_GetCreature(menu, slot);
    if (args->item == PARTY_MENU_FORM_CHANGE_ITEM && creature != nullptr
        && Creature_MeetsFormChangeCondition(creature)) {
        args->evolutionTarget = 1;
        // Refused only while another runs, which this state never sees.
        FormChangeEffect_Start(menu);
        return PARTY_MENU_STATE_FORM_CHANGE_ITEM;
    }
    const ItemParams params = ReadParams(args->item);
    if (params.Get(ITEM_PARAM_CREATURE_USE) == 1) {
        // These items leave before the bag is touched. PartyMenu_PpMoveInput removes the item
        // later, once a move has been chosen and the item has worked.
        if (params.Get(kParamPpRestoreOne) != 0 || params.Get(kParamPpRestoreAll) != 0) {
            PartyMenu_ChoosePpMove(menu, false);
            return PARTY_MENU_STATE_PP_LIST;
        }
        // An item that raises all moves needs no choice, so it goes on to the ordinary path even
        // if the single-move parameter is set too.
        if (params.Get(kParamPpRaiseOne) != 0 && params.Get(kParamPpRaiseAll) == 0) {
            PartyMenu_ChoosePpMove(menu, true);
            return PARTY_MENU_STATE_PP_LIST;
        }
    }
    // A refused item shows 105 and stays in the bag. The waiting step then closes the menu at the
    // next A or B.
    if (Party_CanUseItem(args->party, args->item, slot, 0, PARTY_MENU_HEAP) == 0) {
        PartyMenu_ShowFormattedMessage(menu, 105);
        PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CANCEL);
        menu->effectStep = WaitAndEndStep;
        return PARTY_MENU_STATE_ITEM_EFFECT;
    }
    // The item is spent here, ahead of its effect, so the steps chosen below must not remove it
    // again.
    RemoveOne(menu);
    // The evolution is not carried out here: the target and method go back in the arguments and
    // the menu closes with the evolve result.
    if (params.Get(kParamEvolution) != 0) {
        u32 method = 0;
        args->evolutionTarget = static_cast<u16>(
            creature != nullptr ? Creature_GetEvolution(args->party, creature, kEvolutionByItem, args->item, &method) : 0);
        args->evolutionMethod = method;
        args->resultAction = PARTY_MENU_RESULT_EVOLVE_ITEM;
        return PARTY_MENU_STATE_CLOSE;
    }
    // The steps run from later calls of the item effect state. HpRestore reuses this byte for its
    // message, so the category has to be tested before that step starts.
    menu->category = static_cast<u8>(PartyMenu_GetItemCategory(args->item));
    if (menu->category == kLevelGain) {
        menu->effectStep = PartyMenu_StartLevelGain;
    } else if (menu->category == kHpRestore) {
        menu->effectStep = HpRestore;
    } else if (menu->category >= kFirstStatLower && menu->category < kFirstStatLower + kStats) {
        menu->effectStep = StatLowering;
    } else {
        menu->effectStep = PlainEffect;
    }
    return PARTY_MENU_STATE_ITEM_EFFECT;
}

// Walks the party from the first slot to the last, reviving one fainted creature at a time. It is
// called again for each step, and effectSubStep, which must start at kReviveFind, tells it where
// it is.
u32 PartyMenu_ReviveAll(PartyMenu *menu)
{
    switch (menu->effectSubStep) {
    case kReviveFind: {
        const s32 first = NextFainted(menu, 0);
        // With nobody fainted the item is kept, and the walk hands over to the ordinary
        // wait-and-close step.
        if (first < 0) {
            PartyMenu_ShowFormattedMessage(menu, 105);
            menu->cursorPalette = 1;
            PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CANCEL);
            menu->effectStep = WaitAndEndStep;
            return PARTY_MENU_STATE_ITEM_EFFECT;
        }
        if (first != menu->cursor) {
            PartyMenu_SetCursor(menu, static_cast<u8>(first));
        }
        menu->effectSubStep = kReviveSlot;
        return PARTY_MENU_STATE_REVIVE_ALL;
    }
    case kReviveSlot:
        ReviveSlot(menu);
        menu->effectSubStep = kReviveCount;
        return PARTY_MENU_STATE_REVIVE_ALL;
    case kReviveCount: {
        const u8 slot = Cursor(menu);
        PartyMenuPanel &panel = menu->panels[slot];
        // One HP per call, as in CountHpUp, but returning the revive state so that the walk keeps
        // control.
        if (panel.hp < std::min<u32>(CreatureHp(menu, slot), panel.maxHp)) {
            panel.hp++;
            PartyMenu_DrawPanelText(menu, slot);
            return PARTY_MENU_STATE_REVIVE_ALL;
        }
        // The palette was last set while the panel stood at 0 HP, so it is set again now that the
        // count is done.
        PartyMenu_SetPanelPalette(menu, slot);
        PartyMenu_ShowFormattedMessage(menu, 70);
        menu->effectSubStep = kReviveWait;
        menu->nextState = PARTY_MENU_STATE_REVIVE_ALL;
        return PARTY_MENU_STATE_WAIT_PRINTER;
    }
    default: {
        if (!PartyMenu_IsPressedAOrB()) {
            return PARTY_MENU_STATE_REVIVE_ALL;
        }
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        // The search starts after the current slot, so no slot is visited twice. From slot 1 with
        // slot 4 also fainted it returns 4; with none left it returns -1.
        const s32 next = NextFainted(menu, Cursor(menu) + 1u);
        if (next >= 0) {
            PartyMenu_ShowMessage(menu, -1);
            PartyMenu_SetCursor(menu, static_cast<u8>(next));
            menu->effectSubStep = kReviveSlot;
            return PARTY_MENU_STATE_REVIVE_ALL;
        }
        // The item is removed once, after the last creature, however many were revived.
        RemoveOne(menu);
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CANCEL);
        return PARTY_MENU_STATE_CLOSE;
    }
    }
}

// Opens the list of the creature's four moves and places its cursor on the first one that is
// known. The raise flag is kept for PartyMenu_PpMoveInput, which picks its message by it.
void PartyMenu_ChoosePpMove(PartyMenu *menu, bool raise)
{
    const CreatureRecord *creature = PartyMenu_GetCreature(menu, Cursor(menu));
    menu->moveListRaise = raise;
    menu->moveListCursor = 0;
    bool first = true;
    for (u32 i = 0; i < 4; ++i) {
        const u32 move = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr) : 0;
        // A move number past the table becomes 0, which the list treats as an empty entry.
        menu->moveListMoves[i] = static_cast<u16>(move <= PARTY_MENU_HIGHEST_MOVE ? move : 0);
        if (menu->moveListMoves[i] != 0 && first) {
            menu->moveListCursor = static_cast<u8>(i);
            first = false;
        }
        if (menu->stringTemplate != nullptr && menu->messages != nullptr && menu->labels[i] != nullptr) {
            // Template slot 1 is reused for all four labels, so each label must be formatted
            // before the next name is set.
            StringTemplate_SetMoveName(menu->stringTemplate, 1, menu->moveListMoves[i]);
            String *source = MessageLoader_GetNewString(menu->messages, 162 + i);
            if (source != nullptr) {
                StringTemplate_Format(menu->stringTemplate, menu->labels[i], source);
                String_Free(source);
            }
        }
    }
    menu->header = raise ? 40 : 41;
    menu->moveListOpen = true;
    menu->screenDirty = true;
}

// Handles the open move list: up and down move the cursor, B goes back to the target choice, and A
// applies the item to the move and ends the menu.
u32 PartyMenu_PpMoveInput(PartyMenu *menu)
{
    // Held keys repeat for moving the cursor, while A and B below are read from new presses alone.
    const u32 keys = Input_NewKeys() | Input_RepeatKeys();
    // The cursor wraps round the ends just when all four entries are filled.
    const bool wraps = std::all_of(menu->moveListMoves, menu->moveListMoves + 4, [](u16 m) { return m != 0; });
    if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        const s32 step = (keys & INPUT_KEY_UP) != 0 ? -1 : 1;
        // With gaps the cursor skips empty entries and stays put when there is nothing further
        // that way: with moves in entries 0 and 1, down from 1 tries 2 and 3 and leaves the cursor
        // at 1.
        for (s32 at = menu->moveListCursor + step; at >= 0 && at < 4 && !wraps; at += step) {
            if (menu->moveListMoves[at] != 0) {
                menu->moveListCursor = static_cast<u8>(at);
                PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
                break;
            }
        }
        if (wraps) {
            // The added 4 keeps the sum from going negative: up from 0 gives (0 + 4 - 1) % 4 = 3.
            menu->moveListCursor = static_cast<u8>((menu->moveListCursor + 4 + step) % 4);
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        }
        menu->screenDirty = true;
        return PARTY_MENU_STATE_PP_LIST;
    }
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_B) != 0) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        menu->moveListOpen = false;
        menu->header = -1;
        menu->cursorPalette = 0;
        PartyMenu_ShowPrompt(menu, 32);
        return PARTY_MENU_STATE_ITEM_TARGET;
    }
    if ((pressed & INPUT_KEY_A) == 0) {
        return PARTY_MENU_STATE_PP_LIST;
    }
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    menu->moveListOpen = false;
    menu->header = -1;
    const u8 slot = Cursor(menu);
    const u32 moveSlot = menu->moveListCursor;
    // The item leaves the bag only if it had an effect on the chosen move. Otherwise 105 is shown
    // and it is kept; both ways end in closing the menu.
    if (Party_ApplyItem(menu->args->party, menu->args->item, slot, moveSlot, PartyMenu_GetPlaceNameId(menu),
            PARTY_MENU_HEAP)
        != 0) {
        SetNickname(menu, slot);
        if (menu->stringTemplate != nullptr) {
            StringTemplate_SetMoveName(menu->stringTemplate, 1, menu->moveListMoves[moveSlot]);
        }
        PartyMenu_ShowFormattedMessage(menu, menu->moveListRaise ? 69 : 72);
        RemoveOne(menu);
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
    } else {
        PartyMenu_ShowFormattedMessage(menu, 105);
    }
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    menu->nextState = PARTY_MENU_STATE_WAIT_AND_CLOSE;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}
