// The party menu's held items: giving an item from the bag (modes 9 and
// 10) with the swap question, attaching a written mail (modes 11 and 12)
// or a stored one (mode 14), taking an item or a mail back, and marking a
// creature for a ball capsule (modes 15, 18 and 19). Item 112 changes the
// form of kind 487 and plays the form-change effect.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/items/mail.h"
#include "game/system/text/string_template.h"

namespace {

// Held by kind 487 this item gives the other form; giving it to another kind is refused with
// message 203.
constexpr u16 kItemFormItem = 112;
constexpr u32 kItemFormKind = 487;
constexpr u32 kRefusingMap = 466;
// Both ends count: maps 573 and 583 hold the item form as it is, 572 and 584 do not.
constexpr u32 kFirstFixedFormMap = 573;
constexpr u32 kLastFixedFormMap = 583;
// Put in the panel's heldItem by PartyMenu_GiveStoredMail, so that the panel shows a mail.
constexpr u16 kShownMail = 137;

enum HeldKind : u32 { kNothing = 0, kItem = 1, kMail = 2 };

// Keeps panel and party indexes within 0 to 5. A cursor on a button reads as slot 0, so code that
// needs the chosen creature has to fetch it before moving the cursor.
u8 Slot(const PartyMenu *menu)
{
    return menu->cursor < PARTY_MENU_SLOTS ? menu->cursor : 0;
}

CreatureRecord *Creature(const PartyMenu *menu)
{
    return PartyMenu_GetCreature(menu, Slot(menu));
}

// A missing creature reads as holding nothing, so callers may ask before they test for null.
u32 Held(const CreatureRecord *creature)
{
    return creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr) : 0;
}

HeldKind KindOf(u32 item)
{
    return item == 0 ? kNothing : (Item_IsMail(item) ? kMail : kItem);
}

// Returns 0 when the map can't be asked for. That is neither 466 nor within 573 to 583, so giving
// is not refused and forms follow the item.
u32 MapId(const PartyMenu *menu)
{
    const PartyMenuFieldAccess *access = PartyMenu_GetFieldAccess();
    if (access == nullptr || access->getMapId == nullptr || menu->args->fieldSystem == nullptr) {
        return 0;
    }
    return access->getMapId(menu->args->fieldSystem);
}

bool FormsFixedHere(const PartyMenu *menu)
{
    const u32 map = MapId(menu);
    return map >= kFirstFixedFormMap && map <= kLastFixedFormMap;
}

void SetHeld(CreatureRecord *creature, u32 item)
{
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
}

// The forms that follow the held item; the item form's result, -1 when it
// was not updated.
s32 UpdateForms(const PartyMenu *menu, CreatureRecord *creature)
{
    Creature_UpdateHeldItemForm(creature);
    return FormsFixedHere(menu) ? -1 : Creature_UpdateItemForm(creature);
}

// Fills the template for the next message: 0 is the nickname, 1 and 2 are item names. It has to
// run before Show or Ask, which format the text right away.
void Words(PartyMenu *menu, u32 itemSlot1, u32 itemSlot2)
{
    StringTemplate *words = menu->stringTemplate;
    if (words == nullptr) {
        return;
    }
    if (const CreatureRecord *creature = Creature(menu)) {
        StringTemplate_SetNickname(words, 0, Creature_GetBoxForm(creature));
    }
    StringTemplate_SetItemName(words, 1, itemSlot1);
    StringTemplate_SetItemName(words, 2, itemSlot2);
}

// Prints a message, then runs next in the item-effect state once the printer is done. That state
// calls effectStep again and again, so next returns PARTY_MENU_STATE_ITEM_EFFECT for as long as it
// wants to wait.
u32 Show(PartyMenu *menu, s16 message, u32 (*next)(PartyMenu *))
{
    PartyMenu_ShowFormattedMessage(menu, message);
    menu->effectStep = next;
    menu->nextState = PARTY_MENU_STATE_ITEM_EFFECT;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// The question opens after the text has printed, since its state is only stored in nextState here.
// Each answer's function returns the state that follows.
u32 Ask(PartyMenu *menu, s16 message, u32 (*onYes)(PartyMenu *), u32 (*onNo)(PartyMenu *))
{
    PartyMenu_ShowFormattedMessage(menu, message);
    menu->nextState = static_cast<u8>(PartyMenu_AskYesNo(menu, onYes, onNo));
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

u32 EndWith(PartyMenu *menu, u8 result)
{
    menu->args->resultAction = result;
    return PARTY_MENU_STATE_CLOSE;
}

// Message -1 clears the message window before prompt 29 is shown, and the cursor palette set to 1
// on choosing a panel goes back to 0.
u32 BackToPanels(PartyMenu *menu)
{
    PartyMenu_ShowMessage(menu, -1);
    PartyMenu_ShowPrompt(menu, 29);
    menu->cursorPalette = 0;
    return PARTY_MENU_STATE_INPUT;
}

// After A or B the panel choice comes back (states 17 and 20).
u32 WaitThenPanels(PartyMenu *menu)
{
    return PartyMenu_IsPressedAOrB() ? BackToPanels(menu) : PARTY_MENU_STATE_ITEM_EFFECT;
}

// After A or B the menu ends with result 0 and the slot as it stands.
u32 WaitThenEnd(PartyMenu *menu)
{
    return PartyMenu_IsPressedAOrB() ? EndWith(menu, PARTY_MENU_RESULT_NONE) : PARTY_MENU_STATE_ITEM_EFFECT;
}

// Mode 10 goes on as the overworld menu, the others end with 10.
u32 FinishNow(PartyMenu *menu)
{
    if (menu->mode == PARTY_MENU_MODE_GIVE_TO_SLOT) {
        menu->mode = PARTY_MENU_MODE_FIELD;
        return BackToPanels(menu);
    }
    return EndWith(menu, PARTY_MENU_RESULT_GIVEN);
}

// State 11: the message read, the give is finished.
u32 FinishGive(PartyMenu *menu)
{
    return PartyMenu_IsPressedAOrB() ? FinishNow(menu) : PARTY_MENU_STATE_ITEM_EFFECT;
}

// Runs the effect over several frames and then hands over to After, which is fixed at compile
// time, so the menu needs no field for it. effectSubStep is 0 before the start and 1 while
// running, which keeps a second effect from being started.
template <u32 (*After)(PartyMenu *)>
u32 FormEffectThen(PartyMenu *menu)
{
    if (menu->formChange == nullptr && menu->effectSubStep == 0) {
        menu->effectSubStep = 1;
        if (!FormChangeEffect_Start(menu)) {
            // With no effect to run, After follows on the next call; the form itself was already
            // changed by the give or take.
            menu->effectSubStep = 0;
            menu->effectStep = After;
            return PARTY_MENU_STATE_ITEM_EFFECT;
        }
    }
    if (FormChangeEffect_Run(menu) != 0) {
        // Put back to 0 so that the next effect can start.
        menu->effectSubStep = 0;
        menu->effectStep = After;
    }
    return PARTY_MENU_STATE_ITEM_EFFECT;
}

// States 12 and 13: the effect once the message has been read.
template <u32 (*After)(PartyMenu *)>
u32 WaitThenFormEffect(PartyMenu *menu)
{
    if (PartyMenu_IsPressedAOrB()) {
        menu->effectSubStep = 0;
        menu->effectStep = FormEffectThen<After>;
    }
    return PARTY_MENU_STATE_ITEM_EFFECT;
}

// Indexed by whether the form-change effect must play: 0 ends after the key press, 1 plays the
// effect first and then waits for another press on its message.
u32 (*const kAfterGive[2])(PartyMenu *) = { FinishGive, WaitThenFormEffect<FinishGive> };

} // namespace

// The item is written before the forms are updated, because they follow what is held, and the
// panel is read last so that it shows both. Without a bag nothing is removed, but the creature
// still gets the item.
bool PartyMenu_HoldItem(PartyMenu *menu, CreatureRecord *creature, u16 item)
{
    if (menu->args->bag != nullptr) {
        Bag_TryRemoveItem(menu->args->bag, item, 1, PARTY_MENU_HEAP);
    }
    SetHeld(creature, item);
    const s32 form = UpdateForms(menu, creature);
    PartyMenu_RefreshSlot(menu, Slot(menu));
    // Item 112 on kind 487 gives true on an ordinary map; on map 580 UpdateForms returns -1 and
    // the result is false.
    return item == kItemFormItem && form >= 0;
}

namespace {

struct GiveBackup {
    Bag bag;
    CreatureRecord creature;
};
// A single shared copy, overwritten by each Remember, so RestoreBoth is valid only for the latest
// one and for the same creature and bag.
GiveBackup sBefore {};

// Has to run before PartyMenu_HoldItem, which changes both the bag and the creature.
void Remember(const PartyMenu *menu, const CreatureRecord *creature)
{
    if (menu->args->bag != nullptr) {
        sBefore.bag = *menu->args->bag;
    }
    sBefore.creature = *creature;
}

// The bag and the creature exactly as before the give.
void RestoreBoth(PartyMenu *menu, CreatureRecord *creature)
{
    if (menu->args->bag != nullptr) {
        *menu->args->bag = sBefore.bag;
    }
    *creature = sBefore.creature;
    PartyMenu_RefreshSlot(menu, Slot(menu));
}

// The new item leaves the bag before the old one goes in, so the room it frees can be used. If the
// old one still does not fit, everything is put back and message 83 is shown.
u32 SwapYes(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    if (creature == nullptr) {
        return BackToPanels(menu);
    }
    const u16 item = menu->args->item;
    const u16 old = static_cast<u16>(Held(creature));
    Remember(menu, creature);
    const bool newForm = PartyMenu_HoldItem(menu, creature, item);
    if (menu->args->bag == nullptr || Bag_TryAddItem(menu->args->bag, old, 1, PARTY_MENU_HEAP) == 0) {
        RestoreBoth(menu, creature);
        Words(menu, old, item);
        return Show(menu, 83, FinishGive);
    }
    // Checked after the old item was found to fit, so the player does not write a mail that could
    // not be swapped in.
    if (Item_IsMail(item)) {
        // The mail editor comes first; it gives the mail when written.
        RestoreBoth(menu, creature);
        return EndWith(menu, PARTY_MENU_RESULT_WRITE_MAIL);
    }
    Words(menu, old, item);
    // newForm covers item 112 coming in. Taking 112 away also changes the form, but
    // PartyMenu_HoldItem answers false for the other item, so that case is worked out here.
    // Swapping 112 for 112 changes no form and plays nothing.
    bool effect = newForm;
    if (old == kItemFormItem && item != kItemFormItem) {
        effect = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == kItemFormKind && !FormsFixedHere(menu);
    } else if (old == kItemFormItem && item == kItemFormItem) {
        effect = false;
    }
    return Show(menu, 84, kAfterGive[effect ? 1 : 0]);
}

} // namespace

// The refusals come first, before the bag or the creature is touched. After that the held item
// decides: a held mail blocks the give, another item leads to the swap question, and empty hands
// take the item at once.
u32 PartyMenu_GiveItem(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    const u16 item = menu->args->item;
    if (creature == nullptr) {
        return EndWith(menu, PARTY_MENU_RESULT_NONE);
    }
    Words(menu, item, item);
    if (item == kItemFormItem) {
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != kItemFormKind) {
            return Show(menu, 203, FinishGive);
        }
        if (MapId(menu) == kRefusingMap) {
            return Show(menu, 204, FinishGive);
        }
    }
    const u32 held = Held(creature);
    switch (KindOf(held)) {
    case kMail:
        return Show(menu, 77, FinishGive);
    case kItem:
        // Slot 1 now names the held item and slot 2 the offered one, as the swap question needs
        // both.
        Words(menu, held, item);
        return Ask(menu, 78, SwapYes, FinishNow);
    default:
        break;
    }
    // Nothing is taken from the bag yet; PartyMenu_AttachWrittenMail does that once the mail is
    // written.
    if (Item_IsMail(item)) {
        return EndWith(menu, PARTY_MENU_RESULT_WRITE_MAIL);
    }
    const bool effect = PartyMenu_HoldItem(menu, creature, item);
    Words(menu, item, item);
    return Show(menu, 118, kAfterGive[effect ? 1 : 0]);
}

u32 PartyMenu_ChooseGiveTarget(PartyMenu *menu)
{
    switch (PartyMenu_HandleInput(menu)) {
    case PARTY_MENU_INPUT_PANEL:
        menu->cursorPalette = 1;
        return PartyMenu_GiveItem(menu);
    case PARTY_MENU_INPUT_CANCEL:
        return EndWith(menu, PARTY_MENU_RESULT_NONE);
    default:
        // Keeps the menu in this state until a panel or cancel is chosen.
        return PARTY_MENU_STATE_GIVE_TARGET;
    }
}

u32 PartyMenu_AttachWrittenMail(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    if (creature == nullptr || !Item_IsMail(menu->args->item)) {
        return EndWith(menu, PARTY_MENU_RESULT_NONE);
    }
    // Read before PartyMenu_HoldItem overwrites it; the old item is needed for the bag, the
    // message and the form check.
    const u16 old = static_cast<u16>(Held(creature));
    const u16 mail = menu->args->item;
    PartyMenu_HoldItem(menu, creature, mail);
    // Kind 487 losing item 112 to the mail plays the effect too, except on maps 573 to 583.
    const bool backToForm0 = old == kItemFormItem
        && Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == kItemFormKind && !FormsFixedHere(menu);
    s16 message = 118;
    if (old != 0) {
        if (menu->args->bag != nullptr) {
            Bag_TryAddItem(menu->args->bag, old, 1, PARTY_MENU_HEAP);
        }
        message = 84;
    }
    Words(menu, old != 0 ? old : mail, mail);
    if (menu->mode == PARTY_MENU_MODE_MAIL_GIVEN) {
        // Makes FinishNow go on as the overworld menu instead of closing.
        menu->mode = PARTY_MENU_MODE_GIVE_TO_SLOT;
    }
    return Show(menu, message, kAfterGive[backToForm0 ? 1 : 0]);
}

// Changes the panel's picture and not the creature's record; the menu then ends with result 0 and
// the cursor on the slot, or on cancel when the creature already holds something.
u32 PartyMenu_GiveStoredMail(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    menu->prompt = -1;
    // Filled before the cursor may move to cancel, because the nickname is looked up through the
    // cursor.
    Words(menu, 0, 0);
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    if (creature == nullptr || Held(creature) != 0) {
        PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CANCEL);
        return Show(menu, 128, WaitThenEnd);
    }
    menu->panels[Slot(menu)].heldItem = kShownMail;
    return Show(menu, 127, WaitThenEnd);
}

void PartyMenu_TakeItem(PartyMenu *menu, u32 *state)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->subMenuOpen = false;
    menu->header = -1;
    CreatureRecord *creature = Creature(menu);
    const u16 held = static_cast<u16>(Held(creature));
    Words(menu, held, held);
    // A missing creature also ends here, since Held gives 0 for it, so the code below can use the
    // record.
    if (held == 0) {
        *state = Show(menu, 81, WaitThenPanels);
        return;
    }
    // The bag takes the item before the creature loses it, so a full bag leaves the item where it
    // was.
    if (menu->args->bag == nullptr || Bag_TryAddItem(menu->args->bag, held, 1, PARTY_MENU_HEAP) == 0) {
        *state = Show(menu, 83, WaitThenPanels);
        return;
    }
    SetHeld(creature, 0);
    const s32 form = UpdateForms(menu, creature);
    PartyMenu_RefreshSlot(menu, Slot(menu));
    // Form 0 means that kind 487 went back; on maps 573 to 583 the result is -1 and the plain
    // message is enough.
    const bool effect = held == kItemFormItem && form == 0;
    *state = Show(menu, 82, effect ? WaitThenFormEffect<WaitThenPanels> : WaitThenPanels);
}

namespace {

// The "yes" of the second question. A bag without room gives message 83 and the creature keeps the
// mail.
u32 MailToBag(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    const u16 held = static_cast<u16>(Held(creature));
    if (creature == nullptr || menu->args->bag == nullptr || Bag_TryAddItem(menu->args->bag, held, 1, PARTY_MENU_HEAP) == 0) {
        return Show(menu, 83, WaitThenPanels);
    }
    SetHeld(creature, 0);
    UpdateForms(menu, creature);
    PartyMenu_RefreshSlot(menu, Slot(menu));
    return Show(menu, 51, WaitThenPanels);
}

// The "yes" of the first question. A negative result from the mailbox gives message 50, and
// neither form nor panel is updated.
u32 MailToMailbox(PartyMenu *menu)
{
    CreatureRecord *creature = Creature(menu);
    if (creature == nullptr || Mailbox_TakeMailFromCreature(menu->args->mailbox, creature, PARTY_MENU_HEAP) < 0) {
        return Show(menu, 50, WaitThenPanels);
    }
    UpdateForms(menu, creature);
    PartyMenu_RefreshSlot(menu, Slot(menu));
    return Show(menu, 46, WaitThenPanels);
}

// Reached by "no" to the mailbox; a second "no" goes back to the panels with the mail still held.
u32 AskMailToBag(PartyMenu *menu)
{
    return Ask(menu, 47, MailToBag, BackToPanels);
}

} // namespace

void PartyMenu_TakeMail(PartyMenu *menu, u32 *state)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->subMenuOpen = false;
    menu->header = -1;
    Words(menu, Held(Creature(menu)), 0);
    *state = Ask(menu, 43, MailToMailbox, AskMailToBag);
}

void PartyMenu_AttachCapsule(PartyMenu *menu, u32 *state)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->header = -1;
    const CreatureRecord *creature = Creature(menu);
    Words(menu, 0, 0);
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    // A creature that already has a capsule id is refused with message 130, and the cursor on
    // cancel tells the two endings apart, as both give result 0.
    if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr) != 0) {
        PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CANCEL);
        *state = Show(menu, 130, WaitThenEnd);
        return;
    }
    // Marks the panel alone; the creature's capsule id is not written here.
    menu->panels[Slot(menu)].capsule = 1;
    *state = Show(menu, 129, WaitThenEnd);
}

namespace {

// The "yes" of question 195. It closes the menu, while "no" goes back to the panels.
u32 ClearCapsule(PartyMenu *menu)
{
    if (CreatureRecord *creature = Creature(menu)) {
        Creature_ClearBallCapsule(creature);
    }
    return EndWith(menu, PARTY_MENU_RESULT_NONE);
}

} // namespace

void PartyMenu_RemoveCapsule(PartyMenu *menu, u32 *state)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->subMenuOpen = false;
    menu->header = -1;
    const CreatureRecord *creature = Creature(menu);
    // With no capsule there is nothing to ask, so the menu closes at once.
    if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr) == 0) {
        *state = EndWith(menu, PARTY_MENU_RESULT_NONE);
        return;
    }
    Words(menu, 0, 0);
    *state = Ask(menu, 195, ClearCapsule, BackToPanels);
}
