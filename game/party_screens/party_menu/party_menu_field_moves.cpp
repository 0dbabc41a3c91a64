// Field moves from the party menu: the thirteen the overworld carries out
// after the menu ends (asked first through the registered check), and the
// two that share the creature's HP with another party member.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/system/input/input.h"

namespace {

// Hands field moves over to the caller's code, or shares HP inside the menu through a small state
// machine. The sharing state lives in the menu's work array: sub state, amount, HP moved so far
// and journal action. The source slot sits in the menu's flags and the cursor marks the target.
// Each call of PartyMenu_HpShareInput does one step and returns the next menu state, first
// draining the source one HP at a time and then filling the target. The panels hold the running
// HP, and the party gets it when each half is finished.
const PartyMenuFieldAccess *sAccess = nullptr;

constexpr u32 kOverworldMoves = 13;
// Message ids for refusal reasons 1 to 4, in that order.
constexpr s16 kRefusals[] = { 104, 76, 196, 102 };

enum HpShareStep : u16 {
    kChooseTarget = 0,
    kRefused = 1,
    kDrainSource = 2,
    kFillTarget = 3,
    kDone = 4,
};

// Returns a reference, so callers both read and assign through it.
u16 &Work(PartyMenu *menu, PartyMenuWork which)
{
    return menu->work[which];
}

// Meaningful only between PartyMenu_MarkSource and PartyMenu_ClearSource, which set and wipe these
// bits.
u8 Source(const PartyMenu *menu)
{
    return menu->flags & PARTY_MENU_FLAG_SLOT_MASK;
}

// Copies the panel's HP into the creature. It does nothing without a party or for a slot beyond
// the party's count.
void WriteHp(PartyMenu *menu, u32 slot)
{
    Party *party = menu->args->party;
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return;
    }
    u32 hp = menu->panels[slot].hp;
    Creature_SetValue(Party_GetCreature(party, slot), CREATURE_VALUE_HP, &hp);
}

u32 EndSharing(PartyMenu *menu)
{
    PartyMenu_ClearSource(menu);
    PartyMenu_ShowPrompt(menu, 29);
    return PARTY_MENU_STATE_INPUT;
}

// The sound is left out after a touch because PartyMenu_TouchSlot has already played one. The sub
// state then waits for a key before a new target can be chosen.
void Refuse(PartyMenu *menu, bool withSound)
{
    menu->cursorPalette = 1;
    if (withSound) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    }
    PartyMenu_ShowMessage(menu, 131);
    Work(menu, PARTY_MENU_WORK_SUB_STATE) = kRefused;
}

// A target that is not the source, has HP and misses some.
bool Accepts(const PartyMenu *menu, u32 slot)
{
    const PartyMenuPanel &panel = menu->panels[slot];
    return slot != Source(menu) && panel.hp > 0 && panel.hp < panel.maxHp;
}

u32 ChooseTarget(PartyMenu *menu, u32 slot, bool withA)
{
    // An egg leaves the sub state alone, so the choice goes on without a message to dismiss.
    if (PartyMenu_IsEgg(menu, slot)) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_REFUSED);
        return PARTY_MENU_STATE_HP_SHARE;
    }
    if (!Accepts(menu, slot)) {
        Refuse(menu, withA);
        return PARTY_MENU_STATE_HP_SHARE;
    }
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
    menu->cursorPalette = 1;
    const PartyMenuPanel &target = menu->panels[slot];
    const u16 missing = static_cast<u16>(target.maxHp - target.hp);
    // Capping before the drain makes the source lose only what the target can take: with an amount
    // of 30 and a target at 90 of 100, both halves move 10.
    if (missing < Work(menu, PARTY_MENU_WORK_AMOUNT)) {
        Work(menu, PARTY_MENU_WORK_AMOUNT) = missing;
    }
    Work(menu, PARTY_MENU_WORK_MOVED) = 0;
    Work(menu, PARTY_MENU_WORK_SUB_STATE) = kDrainSource;
    return PARTY_MENU_STATE_HP_SHARE;
}

// Ends the sharing on B, on A over a button, or on a touch of the source. A on the source is
// instead refused with a message, through Accepts.
u32 ChooseStep(PartyMenu *menu)
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        if (menu->cursor >= PARTY_MENU_SLOTS) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            return EndSharing(menu);
        }
        return ChooseTarget(menu, menu->cursor, true);
    }
    if ((keys & INPUT_KEY_B) != 0) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        return EndSharing(menu);
    }
    if (PartyMenu_MoveCursor(menu) != 0) {
        PartyMenu_SetPanelPalette(menu, Source(menu));
        return PARTY_MENU_STATE_HP_SHARE;
    }
    if (PartyMenu_TouchSlot(menu) != 0) {
        if (menu->cursor == Source(menu)) {
            return EndSharing(menu);
        }
        return ChooseTarget(menu, menu->cursor, false);
    }
    return PARTY_MENU_STATE_HP_SHARE;
}

bool AnyKey()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

void AddJournalEntry(PartyMenu *menu)
{
    // The journal is optional: without registered access, a page getter or a field system the
    // entry is skipped.
    if (sAccess == nullptr || sAccess->getJournalPage == nullptr || menu->args->fieldSystem == nullptr) {
        return;
    }
    auto *page = static_cast<JournalPage *>(sAccess->getJournalPage(menu->args->fieldSystem));
    Journal_AddAction(page, Work(menu, PARTY_MENU_WORK_JOURNAL_ACTION), 0, 0, PARTY_MENU_HEAP);
}

} // namespace

// Keeps the pointer itself, so the table must stay alive while it is registered. Null takes the
// access away.
void PartyMenu_RegisterFieldAccess(const PartyMenuFieldAccess *access)
{
    sAccess = access;
}

const PartyMenuFieldAccess *PartyMenu_GetFieldAccess()
{
    return sAccess;
}

void PartyMenu_UseFieldMove(PartyMenu *menu, u32 *state, u32 position)
{
    if (position >= kOverworldMoves) {
        position = kOverworldMoves - 1;
    }
    menu->args->resultAction = static_cast<u8>(PARTY_MENU_RESULT_FIELD_MOVE_FIRST + position);
    // Starts as a refusal, so without a registered check no field move is carried out. Only a
    // reason of 0 closes the menu.
    u32 reason = 1;
    if (sAccess != nullptr && sAccess->checkFieldMove != nullptr) {
        reason = sAccess->checkFieldMove(menu->args->callerData, position);
    }
    PartyMenu_CloseCommandMenu(menu);
    if (reason == 0) {
        *state = PARTY_MENU_STATE_CLOSE;
        return;
    }
    // An unknown reason reads as "not here".
    menu->header = -1;
    // Reason 3 shows message 196; reason 9 is out of range and falls back to index 0, message 104.
    PartyMenu_ShowMessage(menu, kRefusals[reason <= 4 ? reason - 1 : 0]);
    menu->nextState = PARTY_MENU_STATE_MESSAGE_TO_INPUT;
    *state = PARTY_MENU_STATE_WAIT_PRINTER;
}

void PartyMenu_StartHpShare(PartyMenu *menu, u32 *state, u32 position)
{
    menu->header = -1;
    PartyMenu_CloseCommandMenu(menu);
    const PartyMenuPanel &panel = menu->panels[menu->cursor < PARTY_MENU_SLOTS ? menu->cursor : 0];
    // A fifth of the maximum, rounded down. The source must have more than that, so it keeps at
    // least 1 HP: with a maximum of 100 the amount is 20, which 20 HP refuses and 21 HP allows.
    const u16 amount = static_cast<u16>(panel.maxHp / 5);
    if (amount >= panel.hp) {
        PartyMenu_ShowMessage(menu, 138);
        menu->nextState = PARTY_MENU_STATE_MESSAGE_TO_INPUT;
        *state = PARTY_MENU_STATE_WAIT_PRINTER;
        return;
    }
    Work(menu, PARTY_MENU_WORK_AMOUNT) = amount;
    // Must run while the cursor is still on the source, since it stores the cursor's slot.
    PartyMenu_MarkSource(menu);
    PartyMenu_ShowPrompt(menu, 36);
    Work(menu, PARTY_MENU_WORK_SUB_STATE) = kChooseTarget;
    Work(menu, PARTY_MENU_WORK_JOURNAL_ACTION) = static_cast<u16>(position);
    *state = PARTY_MENU_STATE_HP_SHARE;
}

// Returns 1 when the transfer is over, else 0. The moved count goes up by one per call, so it
// equals the HP moved only for a delta of 1 or -1.
u32 PartyMenu_StepHpTransfer(PartyMenu *menu, u32 slot, s32 delta)
{
    if (slot >= PARTY_MENU_SLOTS) {
        return 1;
    }
    PartyMenuPanel &panel = menu->panels[slot];
    // Computed as signed, so that a drop below 0 is seen and does not wrap. A step out of range
    // changes nothing and ends the transfer.
    const s32 hp = static_cast<s32>(panel.hp) + delta;
    if (hp < 0 || hp > panel.maxHp) {
        return 1;
    }
    panel.hp = static_cast<u16>(hp);
    Work(menu, PARTY_MENU_WORK_MOVED)++;
    PartyMenu_DrawPanelText(menu, slot);
    const bool counted = Work(menu, PARTY_MENU_WORK_MOVED) >= Work(menu, PARTY_MENU_WORK_AMOUNT);
    return counted || (delta > 0 && panel.hp == panel.maxHp) ? 1 : 0;
}

u32 PartyMenu_HpShareInput(PartyMenu *menu)
{
    switch (Work(menu, PARTY_MENU_WORK_SUB_STATE)) {
    case kChooseTarget:
        return ChooseStep(menu);
    case kRefused:
        if (AnyKey()) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            PartyMenu_ShowMessage(menu, -1);
            menu->cursorPalette = 0;
            PartyMenu_ShowPrompt(menu, 36);
            Work(menu, PARTY_MENU_WORK_SUB_STATE) = kChooseTarget;
        }
        return PARTY_MENU_STATE_HP_SHARE;
    case kDrainSource:
        if (PartyMenu_StepHpTransfer(menu, Source(menu), -1) != 0) {
            WriteHp(menu, Source(menu));
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_HP_SHARE);
            // The count is shared by both halves and must restart before the fill, or the fill
            // would end after its first step.
            Work(menu, PARTY_MENU_WORK_MOVED) = 0;
            Work(menu, PARTY_MENU_WORK_SUB_STATE) = kFillTarget;
        }
        return PARTY_MENU_STATE_HP_SHARE;
    case kFillTarget:
        // The cursor still marks the target, because no cursor input is read after kChooseTarget.
        if (PartyMenu_StepHpTransfer(menu, menu->cursor, 1) != 0) {
            WriteHp(menu, menu->cursor);
            menu->shareShownAmount = Work(menu, PARTY_MENU_WORK_MOVED);
            PartyMenu_ShowMessage(menu, 64);
            AddJournalEntry(menu);
            Work(menu, PARTY_MENU_WORK_SUB_STATE) = kDone;
            // The state comes back here once the message is printed, and the sub state kDone then
            // waits for a key in the default case.
            menu->nextState = PARTY_MENU_STATE_HP_SHARE;
            return PARTY_MENU_STATE_WAIT_PRINTER;
        }
        return PARTY_MENU_STATE_HP_SHARE;
    default:
        if (AnyKey()) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            PartyMenu_ShowMessage(menu, -1);
            menu->cursorPalette = 0;
            return EndSharing(menu);
        }
        return PARTY_MENU_STATE_HP_SHARE;
    }
}
