// The gift handout (command 574): the pending gift of the gift store, its
// kind's check, give and messages. Every id a gift carries is checked
// before the check passes; kind 13 (a stored kind with no row here) and an
// id out of range fail the check, give nothing and take refusal message 6.
// A gift leaves the store only once it was given.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/link/gift_delivery.h"
#include "game/data/storage/party.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/world/location_id.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/day_care/day_care.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/scripts/creatures/script_gifts.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "os/os_tick.h"

#include <cstring>

namespace {

constexpr u32 kGiftMessageBank = 379;
constexpr u32 kPartyFull = 6;
constexpr u32 kHeap = HEAP_ID_FIELD_TASKS;
constexpr u32 kRefusalNoRow = 6;
// An exclusive limit: 138 passes, while 139 and 0 fail.
constexpr u32 kGoodsKinds = 139; // goods ids 1-138
constexpr u32 kEggSpecies = 490;
constexpr u32 kEggMetMode = 4;
constexpr u32 kFarAwayRange = 2;
constexpr u32 kGiftEggPlace = 1;
constexpr u32 kSpecialTradeSpecies = 493;
constexpr u16 kVarFirstGiftItem = 0x4057;
// A creature gift's payload is a 32-bit word, then the creature record, then the ribbon values, so
// the ribbon offset follows from the record's size. Changing that size shifts the layout of stored
// gifts.
constexpr u32 kCreatureOffset = 4;
constexpr u32 kRibbonOffset = kCreatureOffset + sizeof(CreatureRecord);
constexpr u32 kEventRibbonCount = 10;
// An inclusive limit, unlike the goods, accessory and backdrop limits, because seal ids start at
// 1.
constexpr u32 kSealLast = SEAL_KIND_COUNT;

enum GiftSort : u32 {
    GIFT_SORT_SEAL = 1,
    GIFT_SORT_ACCESSORY = 2,
    GIFT_SORT_BACKDROP = 3,
};

// What every check, give and words function works on. It owns nothing: the gift points into the
// gift store, so it must not be used after the gift is removed.
struct Handout {
    FieldSystem *fieldSystem;
    SaveData *save;
    Gift *gift;
};

u32 ReadU32(const u8 *bytes)
{
    // Puts the lowest byte first whatever the machine's byte order, and needs no alignment: the
    // bytes 44, 1, 0, 0 give 300. Each byte is widened before its shift so that the top one cannot
    // run into a sign bit.
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

// Reads the n-th 32-bit word of the payload, so word 1 starts at byte 4. In a creature gift that
// is already the creature record, so only word 0 has a meaning of its own there.
u32 Word(const Handout &h, u32 n)
{
    return ReadU32(h.gift->payload + 4 * n);
}

// Points into the stored gift. Writing through it changes the gift itself, not a copy.
CreatureRecord *GiftCreature(const Handout &h)
{
    return reinterpret_cast<CreatureRecord *>(h.gift->payload + kCreatureOffset);
}

TrainerInfo *Player(const Handout &h)
{
    return SaveData_GetTrainerInfo(h.save);
}

bool PartyHasRoom(const Handout &h)
{
    return Party_GetCount(SaveData_GetParty(h.save)) < kPartyFull;
}

bool IsItem(u32 item)
{
    return item != 0 && item < ITEM_COUNT;
}

bool CanAddItem(const Handout &h, u32 item)
{
    // The id is checked first, so an id out of range does not reach the bag.
    return IsItem(item) && Bag_CanAddItem(SaveData_GetBag(h.save), item, 1, kHeap) != 0;
}

bool AddItem(const Handout &h, u32 item)
{
    return IsItem(item) && Bag_TryAddItem(SaveData_GetBag(h.save), item, 1, kHeap) != 0;
}

AccessoryCase *Accessories(const Handout &h)
{
    return DressUpData_GetAccessoryCase(SaveData_GetDressUpData(h.save));
}

bool IsSortedIdValid(u32 sort, u32 id)
{
    switch (sort) {
    // Seals count from 1, while accessories and backdrops count from 0. The same id 0 is therefore
    // refused for a seal and accepted for the other two.
    case GIFT_SORT_SEAL:
        return id >= 1 && id <= kSealLast;
    case GIFT_SORT_ACCESSORY:
        return id < ACCESSORY_COUNT;
    case GIFT_SORT_BACKDROP:
        return id < BACKDROP_COUNT;
    default:
        return false;
    }
}

bool CheckCreature(const Handout &h)
{
    return PartyHasRoom(h);
}

bool CheckItem(const Handout &h)
{
    return CanAddItem(h, Word(h, 0));
}

bool CheckAlways(const Handout &)
{
    return true;
}

bool CheckGoods(const Handout &h)
{
    const u32 goods = Word(h, 0);
    return goods != 0 && goods < kGoodsKinds && Underground_HasFreeGoodsSlot(SaveData_GetUnderground(h.save)) != 0;
}

bool CheckSorted(const Handout &h)
{
    const u32 sort = Word(h, 0);
    const u32 id = Word(h, 1);
    if (!IsSortedIdValid(sort, id)) {
        return false;
    }
    // Seals alone are also tested for room. Accessories and backdrops pass on a valid id.
    if (sort == GIFT_SORT_SEAL) {
        return BallCapsules_CanAddSeal(SaveData_GetBallCapsules(h.save), id, 1) != 0;
    }
    return true;
}

bool CheckApplet(const Handout &h)
{
    // The applet id must be in range and the player must already have the watch.
    return Word(h, 0) < WATCH_APPLET_COUNT && WatchSaveData_HasWatch(SaveData_GetWatchSaveData(h.save)) != 0;
}

// For kinds whose item is fixed by the row and not carried in the payload. The item is a template
// argument so that the function still fits the table's plain function pointer.
template <u32 Item>
bool CheckFixedItem(const Handout &h)
{
    return CanAddItem(h, Item);
}

bool GiveCreature(const Handout &h)
{
    return GiftDelivery_GiveCreature(h.save, h.gift, static_cast<u32>(OS_GetTick()));
}

bool GiveItem(const Handout &h)
{
    return AddItem(h, Word(h, 0));
}

bool GiveRules(const Handout &h)
{
    EntryRules rules;
    // Copied out as bytes because the payload is a byte array with no promise of the alignment
    // EntryRules needs.
    std::memcpy(&rules, h.gift->payload, sizeof(rules));
    SaveData_SetCustomEntryRules(h.save, &rules);
    return true;
}

bool GiveGoods(const Handout &h)
{
    // Checks again instead of relying on the script having asked first; the goods are added only
    // when the id is valid and a slot is free.
    return CheckGoods(h) && Underground_AddGoods(SaveData_GetUnderground(h.save), Word(h, 0)) != 0;
}

bool GiveSorted(const Handout &h)
{
    if (!CheckSorted(h)) {
        return false;
    }
    const u32 id = Word(h, 1);
    switch (Word(h, 0)) {
    case GIFT_SORT_SEAL:
        return BallCapsules_AddSeal(SaveData_GetBallCapsules(h.save), id, 1) != 0;
    case GIFT_SORT_ACCESSORY:
        AccessoryCase_Add(Accessories(h), id, 1);
        return true;
    // Reached for backdrops alone, since CheckSorted has already refused every unknown sort.
    default:
        AccessoryCase_AddBackdrop(Accessories(h), id);
        return true;
    }
}

bool GiveEgg(const Handout &h)
{
    // Tested before the egg is allocated, so a full party costs no heap.
    if (!PartyHasRoom(h)) {
        return false;
    }
    CreatureRecord *egg = Creature_New(kHeap);
    if (egg == nullptr) {
        return false;
    }
    DayCare_InitEgg(egg, kEggSpecies, kGiftEggPlace, Player(h), kEggMetMode,
        LocationId_FromRange(kFarAwayRange, kGiftEggPlace), kHeap);
    const bool added = Party_AddCreature(SaveData_GetParty(h.save), egg) != 0;
    // Freed whether or not the party took the egg: the record made here stays owned by this
    // function.
    Heap_Free(egg);
    return added;
}

bool GiveApplet(const Handout &h)
{
    if (!CheckApplet(h)) {
        return false;
    }
    WatchSaveData_RegisterApplet(SaveData_GetWatchSaveData(h.save), Word(h, 0));
    return true;
}

template <u32 Item, u32 Marker>
bool GiveMarkedItem(const Handout &h)
{
    // The item comes first. If the bag refuses it, no marker is set and the gift stays pending.
    if (!AddItem(h, Item)) {
        return false;
    }
    VarsFlags *vars = SaveData_GetVarsFlags(h.save);
    EventMarker_Set(vars, Marker);
    // Item 452 also raises a variable from 0 to 1. A value other than 0 is left as it is, so later
    // progress kept there is not set back.
    if (Item == 452) {
        u16 *first = VarsFlags_GetVarAddress(vars, kVarFirstGiftItem);
        if (first != nullptr && *first == 0) {
            *first = 1;
        }
    }
    return true;
}

// For refusals without words to fill in; the table needs a function in every row, as PutMessage
// calls it without a null test.
void WordsNone(const Handout &, StringTemplate *)
{
}

void WordsPlayer(const Handout &h, StringTemplate *words)
{
    StringTemplate_SetPlayerName(words, 0, Player(h));
}

void WordsCreature(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    StringTemplate_SetSpeciesName(words, 1, Creature_GetBoxForm(GiftCreature(h)));
}

void WordsItem(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    StringTemplate_SetItemName(words, 1, Word(h, 0));
}

// Puts the item in placeholder 0, where WordsItem has the player's name. The refusal message it
// serves therefore numbers its placeholders differently.
void WordsItemOnly(const Handout &h, StringTemplate *words)
{
    StringTemplate_SetItemName(words, 0, Word(h, 0));
}

void WordsRules(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    EntryRules rules;
    std::memcpy(&rules, h.gift->payload, sizeof(rules));
    String *name = EntryRules_NewNameString(&rules, kHeap);
    if (name != nullptr) {
        StringTemplate_SetSlot(words, 1, name, nullptr);
        // The string is freed once the slot is set, so its ownership stays here. If it could not
        // be made, placeholder 1 is left as it was.
        String_Free(name);
    }
}

void WordsGoods(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    StringTemplate_SetFromBank626(words, 1, Word(h, 0));
}

void WordsSorted(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    const u32 id = Word(h, 1);
    switch (Word(h, 0)) {
    case GIFT_SORT_SEAL:
        StringTemplate_SetFromBank12(words, 1, id);
        break;
    case GIFT_SORT_ACCESSORY:
        StringTemplate_SetFromBank386(words, 1, id);
        break;
    case GIFT_SORT_BACKDROP:
        StringTemplate_SetFromBank388(words, 1, id);
        break;
    default:
        break;
    }
}

void WordsApplet(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    StringTemplate_SetFromBank457(words, 1, Word(h, 0));
}

template <u32 Item>
void WordsFixedItem(const Handout &h, StringTemplate *words)
{
    WordsPlayer(h, words);
    StringTemplate_SetItemName(words, 1, Item);
}

template <u32 Item>
void WordsFixedItemOnly(const Handout &, StringTemplate *words)
{
    StringTemplate_SetItemName(words, 0, Item);
}

using GiftCheck = bool (*)(const Handout &h);
using GiftGive = bool (*)(const Handout &h);
using GiftWords = void (*)(const Handout &h, StringTemplate *words);

// All that differs between gift kinds. A check must change nothing, as scripts may ask it at any
// time; a give returns true only when the player has the gift, since that removes it from the
// store. The two numbers are messages in the gift message bank.
struct GiftKindRow {
    GiftCheck check;
    GiftGive give;
    GiftWords receivedWords;
    u16 received;
    GiftWords refusalWords;
    u16 refusal;
};

// Row = kind - 1 (kinds 1-12).
constexpr GiftKindRow kGiftKinds[] = {
    { CheckCreature, GiveCreature, WordsCreature, 7, WordsNone, 4 },
    { CheckCreature, GiveCreature, WordsCreature, 8, WordsNone, 4 },
    { CheckItem, GiveItem, WordsItem, 9, WordsItemOnly, 5 },
    { CheckAlways, GiveRules, WordsRules, 10, WordsNone, 6 },
    { CheckGoods, GiveGoods, WordsGoods, 11, WordsNone, 6 },
    { CheckSorted, GiveSorted, WordsSorted, 12, WordsNone, 6 },
    { CheckCreature, GiveEgg, WordsPlayer, 13, WordsNone, 4 },
    { CheckFixedItem<454>, GiveMarkedItem<454, 0>, WordsFixedItem<454>, 14, WordsFixedItemOnly<454>, 5 },
    { CheckFixedItem<452>, GiveMarkedItem<452, 1>, WordsFixedItem<452>, 15, WordsFixedItemOnly<452>, 5 },
    { CheckFixedItem<455>, GiveMarkedItem<455, 2>, WordsFixedItem<455>, 16, WordsFixedItemOnly<455>, 5 },
    { CheckApplet, GiveApplet, WordsApplet, 19, WordsPlayer, 20 },
    { CheckFixedItem<467>, GiveMarkedItem<467, 3>, WordsFixedItem<467>, 17, WordsFixedItemOnly<467>, 5 },
};
// Counted from the table, so RowOf accepts a new kind as soon as its row is added at the end.
// Inserting a row earlier would shift the kinds after it.
constexpr u32 kGiftKindRows = sizeof(kGiftKinds) / sizeof(kGiftKinds[0]);

// These numbers are written in the scripts, so they must stay as they are. ScriptCmd_DeliverGift
// also relies on 1 to 3 being consecutive.
enum GiftSub : u16 {
    GIFT_SUB_OPEN = 0,
    GIFT_SUB_HAS_GIFT = 1,
    GIFT_SUB_GET_KIND = 2,
    GIFT_SUB_CHECK = 3,
    GIFT_SUB_GIVE = 4,
    GIFT_SUB_RECEIVED_MESSAGE = 5,
    GIFT_SUB_REFUSAL_MESSAGE = 6,
    GIFT_SUB_CLOSE = 7,
    GIFT_SUB_CLOSE_8 = 8,
};

// The pending gift, or false when none waits.
bool PendingHandout(ScriptContext *context, Handout *h, s32 *slot)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    *slot = GiftDelivery_IsOpenFor(save) ? GiftDelivery_FindPending() : -1;
    // The slot is -1 when the store is not open for this save or nothing waits. It is always
    // written, while the handout is filled in only when the function returns true.
    Gift *gift = *slot >= 0 ? GiftDelivery_GetSlot(static_cast<u32>(*slot)) : nullptr;
    if (gift == nullptr) {
        return false;
    }
    *h = Handout { context->fieldSystem, save, gift };
    return true;
}

const GiftKindRow *RowOf(const Handout &h)
{
    const u32 kind = h.gift->kind;
    // Kind 9 is row 8, the one for item 452. Kind 0 and kinds past the table give null, which
    // callers treat as a gift that cannot be given.
    return kind >= 1 && kind <= kGiftKindRows ? &kGiftKinds[kind - 1] : nullptr;
}

// Takes its words from the gift that is still pending. Giving removes it from the store, so a
// script must ask for the received message before it gives; afterwards this finds the next gift or
// none. With none, both variables are left alone.
void PutMessage(ScriptContext *context, bool received, u16 *bank, u16 *message)
{
    Handout h;
    s32 slot;
    if (!PendingHandout(context, &h, &slot)) {
        Script_Log("script %u: no gift waits for its message", context->scriptId);
        return;
    }
    const GiftKindRow *row = RowOf(h);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    ScriptVar_Store(bank, kGiftMessageBank);
    if (row == nullptr) {
        ScriptVar_Store(message, kRefusalNoRow);
        return;
    }
    // Without a word template the message number is still stored, just with no words filled in.
    if (words != nullptr) {
        (received ? row->receivedWords : row->refusalWords)(h, words);
    }
    ScriptVar_Store(message, received ? row->received : row->refusal);
}

} // namespace

bool GiftDelivery_GiveCreature(SaveData *save, Gift *gift, u32 tick)
{
    Party *party = SaveData_GetParty(save);
    // Tested before any roll, so a full party leaves the stored gift unchanged.
    if (Party_GetCount(party) >= kPartyFull) {
        return false;
    }
    auto *creature = reinterpret_cast<CreatureRecord *>(gift->payload + kCreatureOffset);
    const u32 stored = Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
    u32 seed = Random_NextAltSeed(tick);
    // A stored personality of 0 asks for a random one and 1 for a random one that is not shiny.
    // Any other value is kept as the creature's own.
    if (stored <= 1) {
        if (stored == 1) {
            const u32 owner = Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr);
            while (Personality_IsShiny(owner, seed)) {
                seed = Random_NextAltSeed(seed);
            }
        }
        // Written into the gift itself. If the handover fails later, the next try normally finds
        // this value and does not roll again.
        Creature_SetPersonality(creature, seed);
        // Set after the personality, with a null pointer in place of a value, so no gender is
        // supplied from here.
        Creature_SetValue(creature, CREATURE_VALUE_GENDER, nullptr);
    }
    bool anyIv = false;
    for (u32 field = CREATURE_VALUE_IV_HP; field < CREATURE_VALUE_IV_HP + 6; field++) {
        anyIv = anyIv || Creature_GetValue(creature, field, nullptr) != 0;
    }
    // Random values are drawn only if all six are 0. A gift with a single non-zero value keeps all
    // six as stored, zeros included.
    if (!anyIv) {
        const u32 draws[2] = { Random_Next(), Random_Next() };
        for (u32 i = 0; i < 6; i++) {
            // Each draw gives three 5-bit values from 0 to 31. A first draw of 4660 gives 20, 17
            // and 4 for the first three fields; the second draw fills the other three.
            const u32 iv = (draws[i / 3] >> (5 * (i % 3))) & 31;
            Creature_SetValue(creature, CREATURE_VALUE_IV_HP + i, &iv);
        }
    }
    const u8 *ribbonValues = gift->payload + kRibbonOffset;
    SpecialRibbons *special = SaveData_GetSpecialRibbons(save);
    for (u32 i = 0; i < kEventRibbonCount && special != nullptr; i++) {
        // The ten ribbons lie in two runs of fields and table rows: entries 0-6 use fields 46-52
        // and rows 73-79, entries 7-9 use fields 103-105 and rows 25-27. Entry 8, for example, is
        // field 104 and row 26.
        const u32 field = i < 7 ? 46 + i : 103 + (i - 7);
        const u32 row = i < 7 ? 73 + i : 25 + (i - 7);
        const u32 slot = static_cast<u32>(Ribbon_GetSpecialSlot(row)) & 0xFF;
        // The value is copied for ribbons the creature really has. The slot is limited before it
        // is used as an index.
        if (Creature_GetValue(creature, field, nullptr) != 0 && slot < SPECIAL_RIBBON_COUNT) {
            special->ribbons[slot] = ribbonValues[i];
        }
    }
    TrainerInfo *player = SaveData_GetTrainerInfo(save);
    CreatureRecord *copy = nullptr;
    CreatureRecord *handed = creature;
    // Word 0 being 0 means the player becomes the owner. Name, id and gender then go onto a copy,
    // so the stored gift keeps its own. With any other value the creature is handed over under the
    // owner it came with.
    if (ReadU32(gift->payload) == 0) {
        copy = Creature_New(kHeap);
        if (copy == nullptr) {
            return false;
        }
        Creature_Copy(creature, copy);
        String *name = TrainerInfo_NewNameString(player, kHeap);
        if (name != nullptr) {
            Creature_SetValue(copy, CREATURE_VALUE_OWNER_NAME, name);
            String_Free(name);
        }
        const u32 id = player->id;
        const u32 gender = player->gender;
        Creature_SetValue(copy, CREATURE_VALUE_OWNER_ID, &id);
        Creature_SetValue(copy, CREATURE_VALUE_OWNER_GENDER, &gender);
        handed = copy;
    }
    // Read before the met data is set. The stored egg location is a number within a range and is
    // turned into a full location id below.
    const u32 place = Creature_GetValue(handed, CREATURE_VALUE_EGG_LOCATION, nullptr);
    Creature_SetMetData(handed, player, kEggMetMode, LocationId_FromRange(kFarAwayRange, place), kHeap);
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    if (Creature_GetValue(handed, CREATURE_VALUE_SPECIES, nullptr) == kSpecialTradeSpecies
        && Creature_GetValue(handed, CREATURE_VALUE_EVENT, nullptr) == 1 && SystemVars_GetSpecialTradeMark(vars) == 0) {
        SystemVars_SetSpecialTradeMark(vars, 1);
    }
    // Has to follow the personality and the six values set above, since the stats are worked out
    // from them.
    Creature_CalcStats(handed);
    const bool added = Party_AddCreature(party, handed) != 0;
    // Recorded as obtained only when the party took the creature.
    if (added) {
        SaveData_RecordObtainedCreature(save, handed);
    }
    if (copy != nullptr) {
        // The copy is freed on both outcomes. The stored creature is not, as it belongs to the
        // gift.
        Heap_Free(copy);
    }
    return added;
}

s32 ScriptCmd_DeliverGift(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadU16(context);
    u16 *dest = nullptr;
    u16 *second = nullptr;
    // The operands depend on the sub-command: 1-3 take one variable, 5 and 6 take two, and the
    // rest none. They are read before any work so that the script stands at its next command
    // whatever happens here.
    if (sub >= GIFT_SUB_HAS_GIFT && sub <= GIFT_SUB_CHECK) {
        dest = ScriptContext_ReadVarPointer(context);
    } else if (sub == GIFT_SUB_RECEIVED_MESSAGE || sub == GIFT_SUB_REFUSAL_MESSAGE) {
        dest = ScriptContext_ReadVarPointer(context);
        second = ScriptContext_ReadVarPointer(context);
    }
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    Handout h {};
    s32 slot = -1;
    // Looked up before the switch, so opening the store has no effect on this call. The gift is
    // seen from the next command on.
    const bool pending = PendingHandout(context, &h, &slot);
    switch (sub) {
    case GIFT_SUB_OPEN:
        GiftDelivery_Open(ScriptContext_GetSaveData(context));
        break;
    case GIFT_SUB_HAS_GIFT:
        ScriptVar_Store(dest, pending ? 1 : 0);
        break;
    case GIFT_SUB_GET_KIND:
        // Kinds start at 1, so 0 tells the script that nothing waits.
        ScriptVar_Store(dest, pending ? h.gift->kind : 0);
        break;
    case GIFT_SUB_CHECK: {
        const GiftKindRow *row = pending ? RowOf(h) : nullptr;
        // A missing gift, a kind without a row and a failed check all store 0. Sub-command 1 tells
        // the first case from the others.
        ScriptVar_Store(dest, row != nullptr && row->check(h) ? 1 : 0);
        break;
    }
    case GIFT_SUB_GIVE: {
        const GiftKindRow *row = pending ? RowOf(h) : nullptr;
        // Removal depends on the give function's answer. On failure the gift stays for another
        // try, and the script gets no result, so it should ask for the check first.
        if (row != nullptr && row->give(h)) {
            GiftDelivery_Remove(static_cast<u32>(slot));
        } else {
            Script_Log("script %u: the pending gift was not given", context->scriptId);
        }
        break;
    }
    case GIFT_SUB_RECEIVED_MESSAGE:
    case GIFT_SUB_REFUSAL_MESSAGE:
        PutMessage(context, sub == GIFT_SUB_RECEIVED_MESSAGE, dest, second);
        break;
    case GIFT_SUB_CLOSE:
    // Sub-commands 7 and 8 do the same.
    case GIFT_SUB_CLOSE_8:
        GiftDelivery_Close();
        break;
    default:
        break;
    }
    return 0;
}
