// The party list's rules: the entries read from the listed party, slot
// status and the partner's slots, the switch checks, the walk to the next
// creature, the item use on the chosen slot and the result messages.
#include "game/battle/party_list/party_list_internal.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_item_use.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/party_screens/status_icon.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>

namespace {

// This bound is inclusive: species 493 is still read and 494 gives an empty entry. The move check
// in BattlePartyList_ReadEntry works the other way, with MOVE_COUNT itself already out of range.
constexpr u32 kHighestKind = 493;
constexpr u32 kTypeTwoBattles[] = { 74, 75 };
// Maps a walking position to a list slot, the even slots first and then the odd ones. Each of two
// players sharing the list owns the slots of one parity, so the walk passes through one player's
// three creatures before the other's. It must hold each slot from 0 to 5 exactly once, since
// BattlePartyList_FindNextCreature also searches it backwards.
constexpr u8 kInterleaved[BATTLE_PARTY_LIST_SLOTS] = { 0, 2, 4, 1, 3, 5 };

// These are parameter numbers for BattleContext_GetItemParam, not bit masks. The seven cure
// parameters must stay consecutive, because the result message code reaches them as kCureFirst
// plus an index that also picks the entry in kCureMessages.
enum ItemFlag : u32 {
    kCureFirst = 15, // 15-21
    kRevive = 23,
    kRestorePpOne = 36,
    kRestorePpAll = 37,
};

// Result messages of the single cure flags 15-21.
constexpr u16 kCureMessages[7] = { 92, 83, 85, 86, 84, 90, 91 };

// Compares the whole battle type, not single bits: a type of 74 with any further bit set, other
// than the one that makes 75, is not excepted.
bool IsExceptedType(u32 battleType)
{
    return battleType == kTypeTwoBattles[0] || battleType == kTypeTwoBattles[1];
}

bool Interleaves(u32 battleType)
{
    return (battleType & BATTLE_BIT_FOUR_PLAYERS) != 0 && !IsExceptedType(battleType);
}

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

} // namespace

// Fills the entry as a snapshot that does not follow later changes to the creature. It is zeroed
// first, so a null creature or a refused species leaves species 0, which the other functions take
// as the mark of an empty slot.
void BattlePartyList_ReadEntry(BattlePartyListEntry *entry, CreatureRecord *creature)
{
    *entry = BattlePartyListEntry {};
    if (creature == nullptr) {
        return;
    }
    const u32 species = Value(creature, CREATURE_VALUE_SPECIES);
    // A kind past the data lists as an empty slot.
    if (species == 0 || species > kHighestKind) {
        return;
    }
    entry->creature = creature;
    entry->species = static_cast<u16>(species);
    for (u32 i = 0; i < 5; i++) {
        entry->stats[i] = static_cast<u16>(Value(creature, CREATURE_VALUE_ATTACK + i));
    }
    entry->maxHp = static_cast<u16>(Value(creature, CREATURE_VALUE_MAX_HP));
    // Capped by the maximum stored just above, so maxHp has to be read first.
    entry->hp = static_cast<u16>(std::min(Value(creature, CREATURE_VALUE_HP), u32 { entry->maxHp }));
    entry->type1 = static_cast<u8>(Value(creature, 177));
    entry->type2 = static_cast<u8>(Value(creature, 178));
    const u32 level = std::min<u32>(Value(creature, CREATURE_VALUE_LEVEL), CREATURE_LEVEL_MAX);
    // Bits 0-6 hold the level, and bit 7 is set when the gender is not to be shown. Level 50 is
    // stored as 0x32, or as 0xB2 with the flag, so readers must mask the level out.
    entry->levelAndGenderFlag = static_cast<u8>(level & 0x7F);
    if (Value(creature, CREATURE_VALUE_SHOWS_GENDER) != 1) {
        entry->levelAndGenderFlag |= 0x80;
    }
    const u32 gender = std::min<u32>(Creature_GetGender(creature), 2);
    const u32 egg = Value(creature, CREATURE_VALUE_EGG_FLAG) != 0 ? 1 : 0;
    // Packs gender into bits 0-1, the status icon into bits 3-6 and the egg flag into bit 7; bit 2
    // stays clear. Gender 1, icon 5 and an egg give 1 | 0x28 | 0x80 = 0xA9. The masks tested
    // elsewhere in the file depend on this layout.
    entry->genderStatusEgg = static_cast<u8>(gender | (StatusIcon_GetForCreature(creature) & 0xF) << 3 | egg << 7);
    entry->ability = static_cast<u16>(Value(creature, CREATURE_VALUE_ABILITY));
    entry->heldItem = static_cast<u16>(Value(creature, CREATURE_VALUE_HELD_ITEM));
    entry->experience = Value(creature, CREATURE_VALUE_EXPERIENCE);
    entry->levelExperience = Species_GetExpForLevel(species, level);
    // At the top level there is no next level to look up, so both thresholds are made equal and
    // their difference is zero. Code that divides by that difference has to handle this case.
    entry->nextLevelExperience = level >= CREATURE_LEVEL_MAX ? entry->levelExperience
                                                             : Species_GetExpForLevel(species, level + 1);
    for (u32 i = 0; i < 5; i++) {
        entry->contest[i] = static_cast<u8>(Value(creature, CREATURE_VALUE_CONTEST_FIRST + i));
    }
    entry->capsule = static_cast<u8>(Value(creature, CREATURE_VALUE_CAPSULE_ID));
    entry->form = static_cast<u8>(Value(creature, CREATURE_VALUE_FORM));
    for (u32 i = 0; i < 4; i++) {
        BattlePartyListMove &m = entry->moves[i];
        const u32 move = Value(creature, 54 + i);
        // A move past the data lists as an empty slot.
        if (move == 0 || move >= MOVE_COUNT) {
            // Skipping leaves this move zeroed from the reset above, and later moves keep their
            // own index.
            continue;
        }
        m.move = static_cast<u16>(move);
        m.pp = static_cast<u8>(Value(creature, 58 + i));
        m.maxPp = static_cast<u8>(Move_GetMaxPp(move, Value(creature, 62 + i)));
        m.type = static_cast<u8>(MoveData_GetValue(move, MOVE_VALUE_TYPE));
        m.category = static_cast<u8>(MoveData_GetValue(move, MOVE_VALUE_CLASS));
        m.accuracy = static_cast<u8>(MoveData_GetValue(move, MOVE_VALUE_ACCURACY));
        m.power = static_cast<u8>(MoveData_GetValue(move, MOVE_VALUE_POWER));
    }
}

// Slot 0 counts as in battle whenever it is filled, whatever its HP. Slot 1 does so only when the
// type has one of the three bits below and is not an excepted type. The range test comes first so
// that an outside slot never indexes the entries.
u32 BattlePartyList_GetSlotStatus(const BattlePartyListEntry *entries, u32 battleType, u32 slot)
{
    if (slot >= BATTLE_PARTY_LIST_SLOTS || entries[slot].species == 0) {
        return BATTLE_PARTY_LIST_EMPTY;
    }
    if (slot == 0) {
        return BATTLE_PARTY_LIST_IN_BATTLE;
    }
    const u32 twoOut = BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_TWO_OPPONENTS;
    if (slot == 1 && (battleType & twoOut) != 0 && !IsExceptedType(battleType)) {
        return BATTLE_PARTY_LIST_IN_BATTLE;
    }
    return BATTLE_PARTY_LIST_IN_RESERVE;
}

bool BattlePartyList_IsPartnerSlot(u32 battleType, u32 battlerType, u32 slot)
{
    if (!Interleaves(battleType)) {
        return false;
    }
    // BATTLER_KIND_PLAYER_1 owns slots 0, 2 and 4, so the odd ones are the partner's; for any
    // other battler kind it is reversed.
    return battlerType == BATTLER_KIND_PLAYER_1 ? (slot & 1) != 0 : (slot & 1) == 0;
}

// Returns the nearest slot in the step's direction that holds a creature and no egg, or 0xFF when
// no other slot qualifies. Only the sign of step matters, and zero walks forward. In an
// interleaved battle, start 4 is position 2, so a forward step reaches position 3, which is slot
// 1.
u32 BattlePartyList_FindNextCreature(const BattlePartyListEntry *entries, u32 battleType, u32 start, s32 step)
{
    const bool interleaved = Interleaves(battleType);
    u32 position = start % BATTLE_PARTY_LIST_SLOTS;
    if (interleaved) {
        // The search always succeeds, because position was reduced below six and the table holds
        // every such value.
        position = static_cast<u32>(std::find(kInterleaved, kInterleaved + 6, position) - kInterleaved);
    }
    const u32 from = position;
    for (u32 i = 0; i < BATTLE_PARTY_LIST_SLOTS; i++) {
        // Six is added before the step so that the unsigned sum stays right when going back: from
        // position 0 it gives 5. Without it, 0 - 1 would wrap to 4294967295, whose remainder by
        // six is 3.
        position = (position + BATTLE_PARTY_LIST_SLOTS + (step < 0 ? -1 : 1)) % BATTLE_PARTY_LIST_SLOTS;
        // Back at the start, all five other slots have been tried; the starting slot itself is
        // never returned.
        if (position == from) {
            break;
        }
        const u32 slot = interleaved ? kInterleaved[position] : position;
        if (entries[slot].species != 0 && (entries[slot].genderStatusEgg & 0x80) == 0) {
            return slot;
        }
    }
    return 0xFF;
}

// The first rule that matches decides the refusal, so the order matters: an egg with 0 HP is
// refused for its HP, and the trapped case appears only when nothing else stands in the way. The
// slot must be a valid list index. PartyList_CheckSwitch uses the refusal values directly as
// message ids, so they cannot be renumbered freely.
u32 BattlePartyList_CheckSwitchRules(const BattlePartyListArgs *args, const BattlePartyListEntry *entries,
    u32 battleType, u32 battlerType, u32 slot)
{
    const BattlePartyListEntry &entry = entries[slot];
    // The out slots and the excluded slot are compared in the numbering that order yields, not as
    // list slots.
    const u32 partySlot = args->order[slot];
    if (BattlePartyList_IsPartnerSlot(battleType, battlerType, slot)) {
        return BATTLE_PARTY_LIST_REFUSE_PARTNER;
    }
    if (entry.hp == 0) {
        return BATTLE_PARTY_LIST_REFUSE_NO_HP;
    }
    if (partySlot == args->outSlotA || partySlot == args->outSlotB) {
        return BATTLE_PARTY_LIST_REFUSE_OUT;
    }
    if ((entry.genderStatusEgg & 0x80) != 0) {
        return BATTLE_PARTY_LIST_REFUSE_EGG;
    }
    if (args->excludedSlot != BATTLE_PARTY_LIST_NONE && args->excludedSlot == partySlot) {
        return BATTLE_PARTY_LIST_REFUSE_EXCLUDED;
    }
    if (args->extra != 0) {
        return BATTLE_PARTY_LIST_REFUSE_TRAPPED;
    }
    return BATTLE_PARTY_LIST_SWITCH_OK;
}

// HP changes take precedence over PP, and PP over cures, so an item that heals and cures reports
// only the healing. oldHp must be the value from before the item was applied.
u32 BattlePartyList_GetItemResultMessage(const BattleSystem *system, u32 item, u32 oldHp, u32 newHp)
{
    const BattleContext *context = system != nullptr ? system->ctx : nullptr;
    auto param = [&](u32 p) { return BattleContext_GetItemParam(context, item, p); };
    if (oldHp == 0 && newHp != 0) {
        return 88;
    }
    if (newHp != oldHp) {
        return 82;
    }
    if (param(kRestorePpOne) != 0 || param(kRestorePpAll) != 0) {
        return 87;
    }
    u32 bits = 0;
    for (u32 i = 0; i < 7; i++) {
        if (param(kCureFirst + i) != 0) {
            bits |= 1u << i;
        }
    }
    for (u32 i = 0; i < 7; i++) {
        // Matches only when exactly one cure flag is set. Flag 17 alone gives bits 4 and message
        // 85; flags 15 and 17 together give 5, which equals no single bit and falls through to 89,
        // as does an item with no cure flag.
        if (bits == 1u << i) {
            return kCureMessages[i];
        }
    }
    return 89;
}

void BattleSystem_UseUpItem(BattleSystem *system, u32 item, u32 pocket, u32 heapId)
{
    if (system == nullptr) {
        return;
    }
    // Without item data the bag cannot find the item's pocket (and would
    // ask for the cartridge): nothing is taken.
    const bool itemData = system->ctx != nullptr && system->ctx->aiArea.itemTable != nullptr;
    // Items 65 to 67 are not taken from the bag, yet the cursor below still records them as last
    // used.
    if (system->bag != nullptr && itemData && item < ITEM_COUNT && (item < 65 || item > 67)) {
        Bag_TryRemoveItem(system->bag, item, 1, heapId);
    }
    if (system->bagCursor != nullptr) {
        BagCursor_SetLastUsedItem(system->bagCursor, static_cast<u16>(item), static_cast<u16>(pocket));
    }
}

void PartyList_ReadEntries(BattlePartyListScreen *screen)
{
    Party *party = screen->args->party;
    const u32 count = party != nullptr ? std::min<u32>(Party_GetCount(party), BATTLE_PARTY_LIST_SLOTS) : 0;
    for (u32 slot = 0; slot < BATTLE_PARTY_LIST_SLOTS; slot++) {
        // Slots past the party's count are read as null, which clears whatever an earlier read
        // left there. A null party therefore empties the whole list.
        BattlePartyList_ReadEntry(&screen->entries[slot], slot < count ? Party_GetCreature(party, slot) : nullptr);
    }
}

u32 PartyList_SlotStatus(const BattlePartyListScreen *screen, u32 slot)
{
    return BattlePartyList_GetSlotStatus(screen->entries, BattleSystem_GetBattleType(screen->args->system), slot);
}

bool PartyList_IsPartnerSlot(const BattlePartyListScreen *screen, u32 slot)
{
    return BattlePartyList_IsPartnerSlot(BattleSystem_GetBattleType(screen->args->system), screen->battlerType, slot);
}

bool PartyList_IsEgg(const BattlePartyListScreen *screen, u32 slot)
{
    // The range test lets callers pass a slot outside the list, which reads as no egg.
    return slot < BATTLE_PARTY_LIST_SLOTS && (screen->entries[slot].genderStatusEgg & 0x80) != 0;
}

u32 PartyList_StatusIcon(const BattlePartyListScreen *screen, u32 slot)
{
    // The mask drops the egg bit, which the shift brings down to bit 4: 0xA9 becomes 0x15 and then
    // icon 5.
    return (screen->entries[slot].genderStatusEgg >> 3) & 0xF;
}

s32 PartyList_ItemParam(const BattlePartyListScreen *screen, u32 param)
{
    const BattleSystem *system = screen->args->system;
    return BattleContext_GetItemParam(system->ctx, screen->args->item, param);
}

// Writes the text into messageBuffer without printing it. A filled slot puts its nickname into
// template argument 0; passing BATTLE_PARTY_LIST_SLOTS skips that and keeps what the caller placed
// there. Other arguments must be set before the call.
void PartyList_FormatMessage(BattlePartyListScreen *screen, u32 id, u32 slot)
{
    if (screen->messages == nullptr || screen->messageBuffer == nullptr) {
        return;
    }
    if (slot < BATTLE_PARTY_LIST_SLOTS && screen->entries[slot].creature != nullptr) {
        StringTemplate_SetNickname(screen->strTemplate, 0, Creature_GetBoxForm(screen->entries[slot].creature));
    }
    String *raw = MessageLoader_GetNewString(screen->messages, id);
    if (raw == nullptr) {
        // Clearing keeps the previous message from being shown in place of the one that failed to
        // load.
        String_Clear(screen->messageBuffer);
        return;
    }
    StringTemplate_Format(screen->strTemplate, screen->messageBuffer, raw);
    String_Free(raw);
}

// Prepares the refusal text but leaves printing to the caller; when the switch is allowed the
// buffer is left untouched.
u32 PartyList_CheckSwitch(BattlePartyListScreen *screen)
{
    BattlePartyListArgs *args = screen->args;
    const u32 slot = args->slot;
    const u32 refusal = BattlePartyList_CheckSwitchRules(args, screen->entries,
        BattleSystem_GetBattleType(args->system), screen->battlerType, slot);
    switch (refusal) {
    case BATTLE_PARTY_LIST_SWITCH_OK:
        break;
    case BATTLE_PARTY_LIST_REFUSE_PARTNER: {
        const u32 partner = BattleSystem_GetPartner(args->system, args->battler);
        const TrainerInfo *info = partner < BattleSystem_GetBattlerCount(args->system)
            ? BattleSystem_GetTrainerInfo(args->system, partner)
            : nullptr;
        if (info != nullptr && screen->strTemplate != nullptr) {
            StringTemplate_SetPlayerName(screen->strTemplate, 0, info);
        }
        // The slot count is passed on purpose: a real slot would overwrite the trainer's name in
        // argument 0 with a nickname.
        PartyList_FormatMessage(screen, refusal, BATTLE_PARTY_LIST_SLOTS);
        break;
    }
    case BATTLE_PARTY_LIST_REFUSE_EGG:
        PartyList_FormatMessage(screen, refusal, BATTLE_PARTY_LIST_SLOTS);
        break;
    case BATTLE_PARTY_LIST_REFUSE_TRAPPED:
        // Names the creature of the opening slot, not the one chosen to come in.
        PartyList_FormatMessage(screen, refusal, screen->openingSlot);
        break;
    default:
        PartyList_FormatMessage(screen, refusal, slot);
        break;
    }
    return refusal;
}

// Compares the creature's present HP with the HP kept in the entry, so it has to run after the
// item has taken effect and before the entry is read again. With 20 in the entry and 65 now, the
// message is 82 and argument 1 is 45.
void PartyList_BuildItemResultMessage(BattlePartyListScreen *screen)
{
    BattlePartyListArgs *args = screen->args;
    const BattlePartyListEntry &entry = screen->entries[args->slot];
    const u32 newHp = entry.creature != nullptr ? Value(entry.creature, CREATURE_VALUE_HP) : 0;
    const u32 id = BattlePartyList_GetItemResultMessage(args->system, args->item, entry.hp, newHp);
    if (id == 82 && screen->strTemplate != nullptr) {
        StringTemplate_SetNumber(screen->strTemplate, 1, static_cast<s32>(newHp - entry.hp), 3, 0, 1);
    }
    PartyList_FormatMessage(screen, id, id == 87 ? BATTLE_PARTY_LIST_SLOTS : args->slot);
}

// Tries the item on the chosen slot and returns the screen's next state. Both refusals print a
// message and reset args->slot, so the slot is copied first and the message is formatted from that
// copy.
u32 PartyList_UseItemOnSelected(BattlePartyListScreen *screen)
{
    BattlePartyListArgs *args = screen->args;
    const u32 slot = args->slot;
    if ((slot == 0 && args->itemsBlocked0 != 0) || (slot == 1 && args->itemsBlocked1 != 0)) {
        if (screen->strTemplate != nullptr) {
            StringTemplate_SetMoveName(screen->strTemplate, 1, 373);
        }
        PartyList_FormatMessage(screen, 95, slot);
        PartyList_PrintMessage(screen);
        args->slot = BATTLE_PARTY_LIST_NONE;
        return PARTY_LIST_WAIT_PRINTER;
    }
    // An item for a single move leaves here before anything is applied, since the move has still
    // to be chosen. An egg does not take this path and goes on to the general attempt below.
    if (PartyList_ItemParam(screen, kRestorePpOne) != 0 && PartyList_ItemParam(screen, kRestorePpAll) == 0
        && !PartyList_IsEgg(screen, slot)) {
        return PARTY_LIST_SET_PP;
    }
    if (BattleSystem_ApplyItemToCreature(args->system, args->battler, args->order[slot], 0, args->item) == 1) {
        screen->subState = 0;
        if (PartyList_ItemParam(screen, kRestorePpAll) != 0) {
            return PARTY_LIST_SET_PP;
        }
        // A reserve creature or a reviving item goes to the restore state with the bag and the
        // entry still unchanged here. Only a creature in battle, with an item that does not
        // revive, is finished in the lines below.
        if (PartyList_SlotStatus(screen, slot) != BATTLE_PARTY_LIST_IN_BATTLE
            || PartyList_ItemParam(screen, kRevive) != 0) {
            return PARTY_LIST_RESTORE;
        }
        BattleSystem_UseUpItem(args->system, args->item, args->pocket, args->heapId);
        BattlePartyListEntry &entry = screen->entries[slot];
        CreatureRecord *real = BattleSystem_GetPartyCreature(args->system, args->battler, args->order[slot]);
        // The battle's party is indexed through order, while the listed party is already in list
        // order and takes the slot as it is. Only the pointer changes; entry.hp keeps the old
        // value needed for the difference.
        entry.creature = real != nullptr ? real : Party_GetCreature(args->party, slot);
        const u32 hp = entry.creature != nullptr ? Value(entry.creature, CREATURE_VALUE_HP) : entry.hp;
        // HP gained since the entry was read: 30 before and 80 now gives 50. With no creature
        // found, hp falls back to entry.hp and the result is 0.
        args->restoredHp = static_cast<u16>(hp - entry.hp);
        return PARTY_LIST_FADE_OUT;
    }
    PartyList_FormatMessage(screen, 81, slot);
    PartyList_PrintMessage(screen);
    args->slot = BATTLE_PARTY_LIST_NONE;
    return PARTY_LIST_WAIT_PRINTER;
}
