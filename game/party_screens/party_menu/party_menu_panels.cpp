// The six creature panels: each slot's reading of its creature, the panel
// palette for the normal, selected, fainted and switch looks, the HP bar's
// width and colour level, and the icon sequence that follows the HP.
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/status_icon.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/sound/sound.h"
#include "game/system/text/string.h"
#include "game/system/window/small_ui.h"

#include <algorithm>

namespace {

// The tile fields count 8-pixel tiles and the icon fields count pixels. Each entry of kPlaces puts
// the icon 30 pixels right of and 16 below its panel's corner: tile 16, 7 is pixel 128, 56, so the
// icon stands at 158, 72. Move a panel and its icon numbers must move too.
struct PanelPlace {
    u8 tileX;
    u8 tileY;
    s16 iconX;
    s16 iconY;
};

// Layouts 0 and 1, then layout 2.
constexpr PanelPlace kPlaces[2][PARTY_MENU_SLOTS] = {
    { { 0, 0, 30, 16 }, { 16, 1, 158, 24 }, { 0, 6, 30, 64 }, { 16, 7, 158, 72 }, { 0, 12, 30, 112 },
        { 16, 13, 158, 120 } },
    { { 0, 0, 30, 16 }, { 16, 0, 158, 16 }, { 0, 6, 30, 64 }, { 16, 6, 158, 64 }, { 0, 12, 30, 112 },
        { 16, 12, 158, 112 } },
};

constexpr s16 kStatusMarks[PARTY_MENU_SLOTS][2] = {
    { 36, 44 }, { 164, 52 }, { 36, 92 }, { 164, 100 }, { 36, 140 }, { 164, 148 },
};

// Modes whose panels hide the HP-bar frame for every creature.
bool HidesBarFrame(u8 mode)
{
    switch (mode) {
    case PARTY_MENU_MODE_SELECT:
    case PARTY_MENU_MODE_TEACH_ITEM:
    case PARTY_MENU_MODE_CONTEST:
    case PARTY_MENU_MODE_EVOLUTION_ITEM:
    case PARTY_MENU_MODE_FACILITY:
    case PARTY_MENU_MODE_FACILITY_C:
    case PARTY_MENU_MODE_FACILITY_DE:
        return true;
    default:
        return false;
    }
}

// The sequence is chosen in order of weight: no HP gives 0, a status kind from paralysed to burned
// gives 5, and otherwise the HP bar's colour level decides. The range test relies on the status
// constants between those two being consecutive kinds that all deserve sequence 5.
u8 IconSequence(const PartyMenuPanel &panel)
{
    if (panel.hp == 0) {
        return 0;
    }
    const u16 kind = panel.statusWord & PARTY_MENU_STATUS_KIND_MASK;
    if (kind >= PARTY_MENU_STATUS_PARALYSED && kind <= PARTY_MENU_STATUS_BURNED) {
        return 5;
    }
    // A fuller bar picks a lower sequence: level 4 gives 1 and level 1 gives 4. The clamp to 4
    // keeps a higher level inside the table.
    constexpr u8 kByLevel[] = { 0, 4, 3, 2, 1 };
    return kByLevel[std::min<u32>(HpBar_GetColourLevel(panel.hp, panel.maxHp, PARTY_MENU_HP_BAR_WIDTH), 4)];
}

void PlaceSlot(PartyMenu *menu, u32 slot)
{
    PartyMenuPanel &panel = menu->panels[slot];
    const PanelPlace &place = kPlaces[menu->layout == 2 ? 1 : 0][slot];
    panel.tileX = place.tileX;
    panel.tileY = place.tileY;
    panel.iconX = place.iconX;
    panel.iconY = place.iconY;
    panel.statusX = kStatusMarks[slot][0];
    panel.statusY = kStatusMarks[slot][1];
    panel.itemX = static_cast<s16>(place.iconX + 8);
    panel.itemY = static_cast<s16>(place.iconY + 8);
}

} // namespace

// Returns 1 only when the slot ends up showing a creature. On the other paths past the range check
// the panel is left cleared but placed, with present at 0, which the palette, text and icon steps
// test.
u32 PartyMenu_ReadSlot(PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS) {
        return 0;
    }
    PartyMenuPanel &panel = menu->panels[slot];
    // The reset below would lose the pointer to the nickname's string, so it is carried across and
    // the same string is refilled on each read.
    String *nickname = panel.nickname;
    panel = PartyMenuPanel {};
    panel.nickname = nickname;
    // Placed before the early returns, because an empty slot still needs a position for its empty
    // panel. It also undoes any offset that PartyMenu_Highlight has added to the icon.
    PlaceSlot(menu, slot);
    Party *party = menu->args->party;
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return 0;
    }
    const CreatureRecord *creature = Party_GetCreature(party, slot);
    const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    // A kind outside the table is shown as no creature at all.
    if (kind == 0 || kind > PARTY_MENU_HIGHEST_KIND) {
        return 0;
    }
    panel.species = static_cast<u16>(kind);
    if (panel.nickname != nullptr) {
        Creature_GetValue(creature, CREATURE_VALUE_NICKNAME, panel.nickname);
    }
    panel.maxHp = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr));
    // A saved HP past the maximum shows as full.
    panel.hp = static_cast<u16>(std::min<u32>(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr), panel.maxHp));
    panel.level = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr));
    panel.heldItem = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
    panel.capsule = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr));
    panel.egg = Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0 ? 1 : 0;
    panel.form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    // The clamp keeps an unexpected gender from spilling into the higher bits of the status word.
    const u32 gender = std::min<u32>(Creature_GetGender(creature), CREATURE_GENDER_NONE);
    u16 word = static_cast<u16>(StatusIcon_GetForValues(panel.hp,
        Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr)));
    // Gender sits from bit 13 up, above the status kind: gender 1 adds 0x2000. DrawGenderMark
    // takes it out again with the same shift, so the two must change together.
    word |= static_cast<u16>(gender << 13);
    if (Creature_GetValue(creature, CREATURE_VALUE_SHOWS_GENDER, nullptr) != 1) {
        word |= PARTY_MENU_STATUS_GENDER_HIDDEN;
    }
    if (menu->mode == PARTY_MENU_MODE_CONTEST && PartyMenu_IsContestEligible(menu, creature, slot)) {
        word |= PARTY_MENU_STATUS_CONTEST_ELIGIBLE;
    }
    panel.statusWord = word;
    panel.present = 1;
    return 1;
}

bool PartyMenu_IsEgg(const PartyMenu *menu, u32 slot)
{
    return slot < PARTY_MENU_SLOTS && menu->panels[slot].present != 0 && menu->panels[slot].egg != 0;
}

// Checks run from the strongest look to the weakest: empty panel, switch, then selected or normal.
// The last two are base values to which the fainted or partner offset is added, so the palette
// constants must keep that spacing.
void PartyMenu_SetPanelPalette(PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS) {
        return;
    }
    PartyMenuPanel &panel = menu->panels[slot];
    menu->screenDirty = true;
    if (panel.present == 0) {
        panel.palette = PARTY_MENU_PALETTE_PARTNER; // the empty panel's line
        return;
    }
    const bool switching = (menu->flags & PARTY_MENU_FLAG_SWITCHING) != 0;
    // While switching, the low bits of the flags hold the slot the switch started from; that slot
    // and the one under the cursor share the switch look.
    const u32 source = menu->flags & PARTY_MENU_FLAG_SLOT_MASK;
    if (switching && (slot == menu->cursor || slot == source)) {
        panel.palette = PARTY_MENU_PALETTE_SWITCH;
        return;
    }
    u8 palette = slot == menu->cursor ? PARTY_MENU_PALETTE_SELECTED : PARTY_MENU_PALETTE_NORMAL;
    // Fainted is tested first, so a fainted creature in an odd slot of layout 2 gets the fainted
    // look and not the partner one.
    if (panel.hp == 0) {
        palette += PARTY_MENU_PALETTE_FAINTED;
    } else if (menu->layout == 2 && (slot & 1) != 0) {
        palette += PARTY_MENU_PALETTE_PARTNER;
    }
    panel.palette = palette;
}

// Nothing is drawn here: the bar's frame flag and width are worked out and the screen is marked
// dirty, and PartyMenu_DrawScreens does the drawing. A cleared frame flag also suppresses the HP
// numbers.
void PartyMenu_DrawPanelText(PartyMenu *menu, u32 slot)
{
    if (slot >= PARTY_MENU_SLOTS) {
        return;
    }
    PartyMenuPanel &panel = menu->panels[slot];
    menu->screenDirty = true;
    const bool bar = panel.present != 0 && panel.egg == 0 && !HidesBarFrame(menu->mode);
    panel.hpBarFrame = bar ? 1 : 0;
    panel.hpBarPixels = bar ? std::min<u8>(HpBar_GetPixelWidth(panel.hp, panel.maxHp, PARTY_MENU_HP_BAR_WIDTH),
                                  PARTY_MENU_HP_BAR_WIDTH)
                            : 0;
}

// Reading comes first in each round, since the palette and the bar both depend on the presence and
// HP it stores.
void PartyMenu_DrawPanels(PartyMenu *menu)
{
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        PartyMenu_ReadSlot(menu, slot);
        PartyMenu_SetPanelPalette(menu, slot);
        PartyMenu_DrawPanelText(menu, slot);
    }
}

void PartyMenu_UpdateIcons(PartyMenu *menu)
{
    for (u32 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        PartyMenuPanel &panel = menu->panels[slot];
        if (panel.present == 0) {
            continue;
        }
        // Both slots of a running exchange are held on sequence 0, whatever their HP.
        const bool swapped = menu->switching.exchange != 0
            && (slot == menu->switching.slots[0] || slot == menu->switching.slots[1]);
        const u8 sequence = swapped ? 0 : IconSequence(panel);
        // A new sequence starts from frame 0. Sequence 0 never advances, so its icon stands still;
        // in the others the 8-bit counter goes from 255 back to 0.
        if (sequence != panel.iconSequence) {
            panel.iconSequence = sequence;
            panel.iconFrame = 0;
        } else if (sequence != 0) {
            panel.iconFrame = static_cast<u8>(panel.iconFrame + 1);
        }
    }
}

// The icon moves by 2 pixels relative to where it is, so calls must come in on and off pairs: on
// twice leaves it 4 pixels out until PartyMenu_ReadSlot places it again.
void PartyMenu_Highlight(PartyMenu *menu, u32 entry, bool on)
{
    if (entry >= PARTY_MENU_SLOTS) {
        return;
    }
    PartyMenuPanel &panel = menu->panels[entry];
    const s16 step = on ? 2 : -2;
    panel.iconX = static_cast<s16>(panel.iconX + step);
    panel.iconY = static_cast<s16>(panel.iconY + step);
    panel.ballAnimation = on ? 1 : 0;
    PartyMenu_SetPanelPalette(menu, entry);
}

void PartyMenu_ShowPrompt(PartyMenu *menu, s16 message)
{
    menu->screenDirty = true;
    menu->prompt = message;
}

// A negative number takes the message away and clears the busy flag along with it.
void PartyMenu_ShowMessage(PartyMenu *menu, s16 message)
{
    menu->screenDirty = true;
    menu->shownMessage = message;
    menu->messageBusy = message >= 0;
}

void PartyMenu_PlaySound(PartyMenu *menu, u16 effect)
{
    Sound_PlayEffect(effect);
    // The effect is played in any case; once the log is full, later effects are just not recorded.
    if (menu->soundCount < PARTY_MENU_SOUND_LOG) {
        menu->sounds[menu->soundCount++] = effect;
    }
}

s16 PartyMenu_GetModePrompt(const PartyMenu *menu)
{
    switch (menu->mode) {
    case PARTY_MENU_MODE_SELECT:
    case PARTY_MENU_MODE_FACILITY:
    case PARTY_MENU_MODE_FACILITY_C:
    case PARTY_MENU_MODE_FACILITY_DE:
        return 34;
    case PARTY_MENU_MODE_CHOOSE_EGG:
        return 197;
    default:
        return 29;
    }
}
