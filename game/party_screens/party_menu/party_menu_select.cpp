// The selection modes: the ordered choice of creatures for entries with
// rules (2) and the facilities (17, 22, 23), with its add, remove and
// confirm steps, and the contest's eligibility (13).
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/entry_rules_check.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/party.h"
#include "game/system/records/entry_rules.h"
#include "game/system/text/string_template.h"

#include <algorithm>

namespace {

// The contest ribbon values are read as a block of 5 times 4 consecutive value ids, so both
// constants set the stride used by PartyMenu_IsContestEligible.
constexpr u32 kContestCategories = 5;
constexpr u32 kRibbonsPerCategory = 4;
// In the packed counts byte 112 is 0x70, so values from here up have a high half of seven or more.
constexpr u8 kHostileCounts = 112;

// The array belongs to the caller's args, so edits here are what the caller reads afterwards. An
// entry holds slot + 1 and 0 means empty; the code keeps entries packed from the front, which the
// counting loops below depend on.
u8 *Selection(PartyMenu *menu)
{
    return menu->args->selection;
}

// The counts' halves read as at most six: the selection has six entries.
u32 Required(const PartyMenu *menu)
{
    // The low half is the number that must be chosen: 0x63 gives 3.
    return std::min<u32>(menu->args->pickCounts & 0x0F, PARTY_MENU_SELECTION_LENGTH);
}

// The high half is the number that may be chosen: 0x63 gives 6, and 0x93 would give 9 but is cut
// to 6 so loops stay inside the array.
u32 Maximum(const PartyMenu *menu)
{
    return std::min<u32>(menu->args->pickCounts >> 4, PARTY_MENU_SELECTION_LENGTH);
}

// The selection entry of a slot; -1 when it is not chosen.
s32 EntryOf(const PartyMenu *menu, u32 slot)
{
    for (u32 i = 0; i < PARTY_MENU_SELECTION_LENGTH; ++i) {
        // Comparing with slot + 1 means an empty entry, 0, matches no slot.
        if (menu->args->selection[i] == slot + 1) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

bool Restricted(const PartyMenuPanel &panel)
{
    return Species_IsRestricted(panel.species);
}

// Puts up a refusal and returns the state to enter. The menu waits for the printer first, then
// goes to nextState, where effectStep holds the message until A or B is pressed and returns to
// input with the mode's own prompt.
u32 Show(PartyMenu *menu, s16 message, u16 sound)
{
    PartyMenu_PlaySound(menu, sound);
    PartyMenu_ShowFormattedMessage(menu, message);
    // The step runs after this call has returned, so it captures nothing and works only from the
    // menu passed to it.
    menu->effectStep = [](PartyMenu *m) -> u32 {
        if (!PartyMenu_IsPressedAOrB()) {
            return PARTY_MENU_STATE_ITEM_EFFECT;
        }
        PartyMenu_ShowMessage(m, -1);
        PartyMenu_ShowPrompt(m, PartyMenu_GetModePrompt(m));
        m->cursorPalette = 0;
        return PARTY_MENU_STATE_INPUT;
    };
    menu->nextState = PARTY_MENU_STATE_ITEM_EFFECT;
    return PARTY_MENU_STATE_WAIT_PRINTER;
}

// Turns an entry back into a creature by undoing the + 1; an empty entry gives null. The entry
// must be below the selection length, as it is not checked here.
const CreatureRecord *Chosen(const PartyMenu *menu, u32 entry)
{
    const u8 value = menu->args->selection[entry];
    return value != 0 ? PartyMenu_GetCreature(menu, value - 1u) : nullptr;
}

// The first failing pair in selection order: 182 same kind, 183 same held
// item (mode 17, after the kind), 201 different kinds (mode 22); -1 none.
s16 PairCheck(const PartyMenu *menu, u32 count)
{
    // Pairs go (0,1), (0,2), (1,2) and so on, so an early pair's item clash wins over a later
    // pair's kind clash: with kinds A, B, A and the same item on the first two, the answer is 183,
    // not 182. Fewer than two entries form no pair and give -1.
    for (u32 i = 0; i < count; ++i) {
        const CreatureRecord *first = Chosen(menu, i);
        for (u32 j = i + 1; j < count && first != nullptr; ++j) {
            const CreatureRecord *second = Chosen(menu, j);
            if (second == nullptr) {
                continue;
            }
            const u32 kindA = Creature_GetValue(first, CREATURE_VALUE_SPECIES, nullptr);
            const u32 kindB = Creature_GetValue(second, CREATURE_VALUE_SPECIES, nullptr);
            const u32 itemA = Creature_GetValue(first, CREATURE_VALUE_HELD_ITEM, nullptr);
            const u32 itemB = Creature_GetValue(second, CREATURE_VALUE_HELD_ITEM, nullptr);
            switch (menu->mode) {
            case PARTY_MENU_MODE_FACILITY:
                if (kindA == kindB) {
                    return 182;
                }
                // Item 0 means nothing is held, so two creatures without items do not clash.
                if (itemA != 0 && itemA == itemB) {
                    return 183;
                }
                break;
            // This mode turns the kind rule round: all chosen creatures must share one kind.
            case PARTY_MENU_MODE_FACILITY_C:
                if (kindA != kindB) {
                    return 201;
                }
                break;
            case PARTY_MENU_MODE_FACILITY_DE:
                if (kindA == kindB) {
                    return 182;
                }
                break;
            default:
                break;
            }
        }
    }
    return -1;
}

} // namespace

// The contest mode is left out because it has no ordered choice; PartyMenu_GetSelectLine handles
// it before asking this.
bool PartyMenu_IsSelectionMode(u8 mode)
{
    return mode == PARTY_MENU_MODE_SELECT || mode == PARTY_MENU_MODE_FACILITY || mode == PARTY_MENU_MODE_FACILITY_C
        || mode == PARTY_MENU_MODE_FACILITY_DE;
}

// Must run before the other selection methods, which take the entries to be packed and in range.
// In other modes it leaves the selection untouched.
void PartyMenu_InitSelection(PartyMenu *menu)
{
    if (!PartyMenu_IsSelectionMode(menu->mode)) {
        return;
    }
    // Entries naming no creature, or a slot already chosen, are dropped and
    // the rest packed to the front.
    u8 *selection = Selection(menu);
    // Without a party the count is 0, so the range test below drops all entries.
    const u32 count = menu->args->party != nullptr ? std::min<u32>(Party_GetCount(menu->args->party), 6) : 0;
    u8 kept[PARTY_MENU_SELECTION_LENGTH] = {};
    u32 n = 0;
    for (u32 i = 0; i < PARTY_MENU_SELECTION_LENGTH; ++i) {
        const u8 value = selection[i];
        // With four valid creatures, {3, 0, 3, 9, 1, 0} becomes {3, 1, 0, 0, 0, 0}: the second 3
        // is a duplicate and 9 is past the party. The range test comes first so that the party
        // lookup below gets a valid slot.
        if (value == 0 || value > count || std::find(kept, kept + n, value) != kept + n) {
            continue;
        }
        const u32 kind = Creature_GetValue(Party_GetCreature(menu->args->party, value - 1u), CREATURE_VALUE_SPECIES,
            nullptr);
        if (kind == 0 || kind > PARTY_MENU_HIGHEST_KIND) {
            continue;
        }
        kept[n++] = value;
    }
    // The whole array is copied, zeros included, so no old entries remain behind the packed ones.
    std::copy(kept, kept + PARTY_MENU_SELECTION_LENGTH, selection);
    // The index data is an input to the entry rules, so it is loaded only for this mode with rules
    // set. The menu owns it until PartyMenu_FreeSelection.
    if (menu->mode == PARTY_MENU_MODE_SELECT && menu->args->rules != nullptr) {
        menu->indexData = IndexData_New(PARTY_MENU_HEAP);
        if (menu->indexData != nullptr) {
            const PartyMenuFieldAccess *access = PartyMenu_GetFieldAccess();
            // The gender comes through an access hook; if the table, the hook or the field system
            // is absent, the value stays 0.
            const bool known = access != nullptr && access->getPlayerGender != nullptr && menu->args->fieldSystem != nullptr;
            const u32 female = known && access->getPlayerGender(menu->args->fieldSystem) != 0 ? 1 : 0;
            IndexData_Load(menu->indexData, female, PARTY_MENU_HEAP);
        }
    }
}

// Clearing the pointer makes a second call harmless. The selection itself is the caller's and is
// kept.
void PartyMenu_FreeSelection(PartyMenu *menu)
{
    if (menu->indexData != nullptr) {
        IndexData_Free(menu->indexData);
        menu->indexData = nullptr;
    }
}

// Returns 0 for not selectable, 1 for selectable and 2 for already chosen. The order matters: a
// chosen creature that fails the rules gives 0, while the egg and level tests apply only to
// creatures not yet chosen.
u32 PartyMenu_GetSelectStatus(const PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS || menu->panels[slot].present == 0) {
        return 0;
    }
    const PartyMenuPanel &panel = menu->panels[slot];
    if (menu->args->rules != nullptr
        && EntryRules_CheckCreature(menu->args->rules, PartyMenu_GetCreature(menu, slot), menu->indexData) == 0) {
        return 0;
    }
    if (menu->mode == PARTY_MENU_MODE_FACILITY && Restricted(panel)) {
        return 0;
    }
    if (EntryOf(menu, slot) >= 0) {
        return 2;
    }
    // Here levelValue is an upper limit, inclusive: with 50, level 50 passes and 51 does not.
    if (panel.egg != 0 || panel.level > menu->args->levelValue) {
        return 0;
    }
    return 1;
}

// Same results as PartyMenu_GetSelectStatus, but levelValue is a lower limit: with 50, level 50
// gives 1 and 49 gives 0. Restricted kinds are refused even when already chosen, and entry rules
// are not consulted.
u32 PartyMenu_GetSelectStatusMinLevel(const PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS || menu->panels[slot].present == 0 || Restricted(menu->panels[slot])) {
        return 0;
    }
    if (EntryOf(menu, slot) >= 0) {
        return 2;
    }
    const PartyMenuPanel &panel = menu->panels[slot];
    return panel.egg != 0 || panel.level < menu->args->levelValue ? 0 : 1;
}

// Like the minimum-level variant without the level test, so an unchosen creature that is not
// restricted is refused only for being an egg.
u32 PartyMenu_GetSelectStatusAnyLevel(const PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS || menu->panels[slot].present == 0 || Restricted(menu->panels[slot])) {
        return 0;
    }
    if (EntryOf(menu, slot) >= 0) {
        return 2;
    }
    return menu->panels[slot].egg != 0 ? 0 : 1;
}

u32 PartyMenu_GetModeSelectStatus(const PartyMenu *menu, u32 slot)
{
    switch (menu->mode) {
    case PARTY_MENU_MODE_FACILITY_C:
        return PartyMenu_GetSelectStatusMinLevel(menu, slot);
    case PARTY_MENU_MODE_FACILITY_DE:
        return PartyMenu_GetSelectStatusAnyLevel(menu, slot);
    default:
        return PartyMenu_GetSelectStatus(menu, slot);
    }
}

// Returns a message number for the panel, or -1 when the mode or an empty slot has none.
s16 PartyMenu_GetSelectLine(const PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS || menu->panels[slot].present == 0) {
        return -1;
    }
    if (menu->mode == PARTY_MENU_MODE_CONTEST) {
        return (menu->panels[slot].statusWord & PARTY_MENU_STATUS_CONTEST_ELIGIBLE) != 0 ? 180 : 181;
    }
    if (!PartyMenu_IsSelectionMode(menu->mode)) {
        return -1;
    }
    const s32 entry = EntryOf(menu, slot);
    if (entry >= 0) {
        // The place in the order picks the line: the first chosen gives 169, the sixth 174. A
        // chosen slot keeps this line even if its status is 0, as the status is not asked for it.
        return static_cast<s16>(169 + entry);
    }
    return PartyMenu_GetModeSelectStatus(menu, slot) == 1 ? 167 : 168;
}

// Puts the cursor's slot into the first empty entry. The caller must already know that the slot
// may be chosen and is not in the selection.
void PartyMenu_AddToSelection(PartyMenu *menu, u32 *state)
{
    menu->header = -1;
    PartyMenu_CloseCommandMenu(menu);
    const u32 maximum = Maximum(menu);
    u8 *selection = Selection(menu);
    for (u32 i = 0; i < maximum; ++i) {
        if (selection[i] != 0) {
            continue;
        }
        selection[i] = static_cast<u8>(menu->cursor + 1);
        PartyMenu_DrawPanelText(menu, menu->cursor);
        PartyMenu_ShowPrompt(menu, 34);
        menu->cursorPalette = 0;
        // Filling the last allowed entry moves the cursor to confirm, since nothing more can be
        // added.
        if (i + 1 == maximum) {
            PartyMenu_SetCursor(menu, PARTY_MENU_SLOT_CONFIRM);
        }
        *state = PARTY_MENU_STATE_INPUT;
        return;
    }
    constexpr s16 kFull[] = { 123, 100, 124, 125, 126 };
    // No free entry was found. The table is indexed by maximum - 1, so 3 gives 124; 0 and 6 lie
    // outside it and use 29.
    const s16 message = maximum >= 1 && maximum <= 5 ? kFull[maximum - 1] : 29;
    menu->cursorPalette = 0;
    *state = Show(menu, message, PARTY_MENU_SOUND_REFUSED);
}

// Closes the gap so later choices move up one: taking 5 out of {2, 5, 1, 0, 0, 0} leaves {2, 1, 0,
// 0, 0, 0}. If the slot is not chosen, the selection stays as it is but the menu still returns to
// input.
void PartyMenu_RemoveFromSelection(PartyMenu *menu, u32 *state)
{
    u8 *selection = Selection(menu);
    const s32 entry = EntryOf(menu, menu->cursor);
    if (entry >= 0) {
        for (u32 i = static_cast<u32>(entry); i + 1 < PARTY_MENU_SELECTION_LENGTH; ++i) {
            selection[i] = selection[i + 1];
        }
        selection[PARTY_MENU_SELECTION_LENGTH - 1] = 0;
    }
    // All panels are redrawn, not just the cursor's, because the order lines of later choices
    // change too, such as from 171 to 170.
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        PartyMenu_DrawPanelText(menu, slot);
    }
    menu->header = -1;
    PartyMenu_CloseCommandMenu(menu);
    PartyMenu_ShowPrompt(menu, 29);
    menu->cursorPalette = 0;
    *state = PARTY_MENU_STATE_INPUT;
}

// Checks the count, then the entry rules, then the pairs, and reports only the first failure. The
// returned state either shows that message or closes the menu.
u32 PartyMenu_ConfirmSelection(PartyMenu *menu)
{
    const u8 counts = menu->args->pickCounts;
    const u32 required = Required(menu);
    // As entries are packed, filled entries up to required mean enough were chosen. With required
    // at 0 even an empty selection passes.
    for (u32 i = 0; i < required; ++i) {
        if (menu->args->selection[i] != 0) {
            continue;
        }
        constexpr s16 kTooFew[] = { 107, 119, 120, 121, 122 };
        const u32 maximum = counts >> 4;
        // The message follows the maximum, not the required number, and uses the half before it is
        // cut to six: a maximum of 4 gives 120, while 1 or 7 gives 29.
        const s16 message = counts < kHostileCounts && maximum >= 2 && maximum <= 6 ? kTooFew[maximum - 2] : 29;
        return Show(menu, message, PARTY_MENU_SOUND_REFUSED);
    }
    u32 chosen = 0;
    while (chosen < PARTY_MENU_SELECTION_LENGTH && menu->args->selection[chosen] != 0) {
        ++chosen;
    }
    if (menu->args->rules != nullptr) {
        switch (EntryRules_CheckSelection(menu->args->rules, menu->args->party, menu->indexData,
            menu->args->selection)) {
        case ENTRY_RULES_LEVEL_SUM_EXCEEDED:
            // The number must be in the template before Show formats message 184.
            if (menu->stringTemplate != nullptr) {
                StringTemplate_SetNumber(menu->stringTemplate, 0,
                    EntryRules_GetValue(menu->args->rules, ENTRY_RULES_MAX_LEVEL_TOTAL), 3, 0, 1);
            }
            return Show(menu, 184, PARTY_MENU_SOUND_REFUSED);
        case ENTRY_RULES_SAME_KIND:
            return Show(menu, 182, PARTY_MENU_SOUND_REFUSED);
        case ENTRY_RULES_SAME_ITEM:
            return Show(menu, 183, PARTY_MENU_SOUND_REFUSED);
        default:
            break;
        }
    }
    // Only the filled entries are passed on. This also runs when there are no rules, as the
    // facilities' limits depend on the mode.
    const s16 pair = PairCheck(menu, chosen);
    if (pair >= 0) {
        return Show(menu, pair, PARTY_MENU_SOUND_REFUSED);
    }
    menu->args->resultAction = PARTY_MENU_RESULT_NONE;
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    return PARTY_MENU_STATE_CLOSE;
}

bool PartyMenu_IsContestEligible(const PartyMenu *menu, const CreatureRecord *creature, u32 slot)
{
    if (creature == nullptr || slot >= PARTY_MENU_SLOTS) {
        return false;
    }
    // Eggs and creatures with no HP left are out before ribbons and moves are counted.
    if (Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0
        || Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0) {
        return false;
    }
    const u32 category = menu->args->ruleBytes[1];
    u32 ribbons = 0;
    // A category past the table has no ribbons.
    if (category < kContestCategories) {
        for (u32 i = 0; i < kRibbonsPerCategory; ++i) {
            // Each category owns four ids in a row: category 2 with i at 3 reads offset 11.
            const u32 field = CREATURE_VALUE_RIBBONS_C + kRibbonsPerCategory * category + i;
            ribbons += Creature_GetValue(creature, field, nullptr) != 0 ? 1 : 0;
        }
    }
    // The third rule byte is the least number of ribbons; 0 lets through a creature with none.
    if (ribbons < menu->args->ruleBytes[2]) {
        return false;
    }
    u32 moves = 0;
    // Counting stops at the first empty move, so moves are taken to be filled from the front. At
    // least two are needed.
    while (moves < 4 && Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + moves, nullptr) != 0) {
        ++moves;
    }
    return moves >= 2;
}
