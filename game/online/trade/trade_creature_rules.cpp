// What may be traded, the match against a wish and the records the service
// gets for a deposit or an exchange.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

// Marks no trade may carry: three event ribbons and the seven of another
// land.
constexpr u32 kUntradableMarks[] = { 103, 104, 105, 46, 47, 48, 49, 50, 51, 52 };
constexpr u32 kFormedSpecies[] = { 479, 487, 492 };
constexpr u32 kUntradableItem = 112;
constexpr u32 kShapedSpecies = 492;

// The values are message numbers as well: the box screen prints what TradeExchange_Restriction
// returns.
enum RuleMessage : s32 {
    MESSAGE_MARKED = 37,
    MESSAGE_FORMED = 170,
    MESSAGE_ITEM = 171,
};

u32 Value(const BoxCreatureRecord *creature, u32 field)
{
    return BoxCreature_GetValue(creature, field, nullptr);
}

} // namespace

// Finds the creature under the cursor in the party or the selected box. It returns the stored
// record rather than a copy, so changes made through it reach the player's own data. Null comes
// back when the storage is missing, or when the cursor is past the party's last member or on the
// title or back button.
BoxCreatureRecord *TradeExchange_GetChosenCreature(TradeExchangeWork *work)
{
    TradeExchangeArgs *args = work->args;
    if (work->selectedBox == TRADE_BOX_PARTY) {
        if (args->party == nullptr || work->selectedSlot >= Party_GetCount(args->party)) {
            return nullptr;
        }
        return Creature_GetBoxForm(Party_GetCreature(args->party, work->selectedSlot));
    }
    if (args->boxStorage == nullptr || work->selectedBox >= TRADE_BOX_PARTY || work->selectedSlot >= TRADE_GRID_SLOTS) {
        return nullptr;
    }
    return BoxStorage_GetCreature(args->boxStorage, work->selectedBox, work->selectedSlot);
}

// A box can be emptied, but the party has to keep one: with a single member left this is false.
bool TradeExchange_CanGiveAway(const TradeExchangeWork *work)
{
    return work->selectedBox != TRADE_BOX_PARTY || Party_GetCount(work->args->party) > 1;
}

// Returns 0 for nothing, 1 for a creature and 2 for an egg. Callers compare against these numbers
// directly.
u32 TradeExchange_SlotContent(const BoxCreatureRecord *creature)
{
    if (creature == nullptr || Value(creature, CREATURE_VALUE_HAS_SPECIES) == 0) {
        return 0;
    }
    return Value(creature, CREATURE_VALUE_IS_EGG) != 0 ? 2 : 1;
}

// Returns 0 when the creature may go, else the message for the first rule it breaks: marks, then
// form, then held item. A marked creature that also holds the item is reported as marked.
s32 TradeExchange_Restriction(const BoxCreatureRecord *creature)
{
    for (u32 field : kUntradableMarks) {
        if (Value(creature, field) != 0) {
            return MESSAGE_MARKED;
        }
    }
    const u32 species = Value(creature, CREATURE_VALUE_SPECIES);
    for (u32 formed : kFormedSpecies) {
        // These species may go in form 0; just their other forms are held back.
        if (species == formed && Value(creature, CREATURE_VALUE_FORM) > 0) {
            return MESSAGE_FORMED;
        }
    }
    return Value(creature, CREATURE_VALUE_HELD_ITEM) == kUntradableItem ? MESSAGE_ITEM : 0;
}

// An empty slot gives all zeros. Genders are stored one higher than the creature's value, so 0 is
// left to mean none.
TradeIconInfo TradeExchange_IconInfoOf(const BoxCreatureRecord *creature)
{
    TradeIconInfo info {};
    if (TradeExchange_SlotContent(creature) == 0) {
        return info;
    }
    info.species = static_cast<u16>(Value(creature, CREATURE_VALUE_SPECIES));
    info.gender = static_cast<u8>(Value(creature, CREATURE_VALUE_GENDER) + 1);
    // A damaged record reads as an egg: no level either.
    const bool egg = Value(creature, CREATURE_VALUE_EGG_FLAG) != 0 || Value(creature, CREATURE_VALUE_IS_EGG) != 0;
    // Level 0 is what keeps eggs from meeting a wish in TradeExchange_MatchesWanted.
    info.level = egg ? 0 : static_cast<u8>(BoxCreature_CalcLevel(creature));
    return info;
}

// Wanted gender 3 takes any, and a level limit of 0 is no limit. A wish for 10 up to 0 accepts
// level 10 and higher, refuses 9, and still refuses an egg at level 0.
bool TradeExchange_MatchesWanted(const TradeIconInfo *info, const TradeWanted *wanted)
{
    return info->species == wanted->species && (wanted->gender == 3 || wanted->gender == info->gender)
        && info->level != 0 && (wanted->minLevel == 0 || info->level >= wanted->minLevel)
        && (wanted->maxLevel == 0 || info->level <= wanted->maxLevel);
}

bool TradeExchange_CreatureMatchesWanted(const BoxCreatureRecord *creature, const TradeWanted *wanted)
{
    const TradeIconInfo info = TradeExchange_IconInfoOf(creature);
    return TradeExchange_MatchesWanted(&info, wanted);
}

bool TradeExchange_HoldsMail(const BoxCreatureRecord *creature)
{
    return Item_IsMail(Value(creature, CREATURE_VALUE_HELD_ITEM));
}

TradeWanted TradeExchange_WantedOf(const TradeExchangeRecord *record)
{
    TradeWanted wanted {};
    wanted.species = record->wantedSpecies;
    wanted.gender = record->wantedGender;
    wanted.minLevel = record->wantedMinLevel;
    wanted.maxLevel = record->wantedMaxLevel;
    return wanted;
}

// Writes the creature, trainer and place, but not the offered and wanted fields, which the two
// callers below set. Where the slot is empty, or trainer or globe data is null, those fields keep
// what the record held before.
void TradeExchange_FillRecord(TradeExchangeRecord *record, TradeExchangeWork *work)
{
    TradeExchangeArgs *args = work->args;
    if (work->selectedBox == TRADE_BOX_PARTY) {
        if (work->selectedSlot < Party_GetCount(args->party)) {
            CreatureRecord *creature = Party_GetCreature(args->party, work->selectedSlot);
            if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == kShapedSpecies) {
                // Changes the player's own party member, not a copy: it is back in form 0 before
                // it is copied out.
                Creature_SetFormAndRecalc(creature, 0);
            }
            std::memcpy(&record->creature, creature, sizeof record->creature);
        }
    } else if (BoxCreatureRecord *boxed = TradeExchange_GetChosenCreature(work)) {
        if (Value(boxed, CREATURE_VALUE_SPECIES) == kShapedSpecies) {
            BoxCreature_SetForm(boxed, 0);
        }
        // A box record is the shorter kind and has to be expanded into the full creature that the
        // record carries.
        BoxCreature_ToCreature(boxed, &record->creature);
    }
    const auto *trainer = static_cast<const TrainerInfo *>(args->trainerInfo);
    if (trainer != nullptr) {
        std::memcpy(record->trainerName, TrainerInfo_GetNameChars(trainer), sizeof record->trainerName);
        record->trainerId = static_cast<u16>(TrainerInfo_GetPublicId(trainer));
        record->trainerAppearance = static_cast<u8>(TrainerInfo_GetAppearance(trainer));
        record->trainerGender = static_cast<u8>(TrainerInfo_GetGender(trainer));
    }
    if (args->globe != nullptr) {
        record->country = GlobeData_GetOwnCountry(args->globe);
        record->region = GlobeData_GetOwnRegion(args->globe);
    }
    record->gameVersion = 12;
    record->language = 2;
}

// Needs work->offered to be set first, as Offer does. The other side's offer becomes this record's
// wish: what they deposited is what is asked for here.
void TradeExchange_BuildExchangeRecord(TradeExchangeRecord *record, TradeExchangeWork *work)
{
    const TradeIconInfo offered = TradeExchange_IconInfoOf(work->offered);
    record->offeredSpecies = offered.species;
    record->offeredGender = offered.gender;
    record->offeredLevel = offered.level;
    TradeExchange_FillRecord(record, work);
    // The same fallback to result 0 as in the box screen, so both work from the same entry.
    const s32 index = work->resultIndex >= 0 && work->resultIndex < TRADE_RESULTS_MAX ? work->resultIndex : 0;
    const TradeExchangeRecord &result = work->results[index];
    record->wantedSpecies = result.offeredSpecies;
    record->wantedGender = result.offeredGender;
    // With both limits at 0 any level is accepted; species and gender alone identify the creature
    // asked for.
    record->wantedMinLevel = 0;
    record->wantedMaxLevel = 0;
    record->zero = 0;
}

// Here both halves come from the work record: the offered side from offeredSummary, the wish from
// wanted. Both must be filled in before the call, as neither is checked.
void TradeExchange_BuildDepositRecord(TradeExchangeRecord *record, TradeExchangeWork *work)
{
    TradeExchange_FillRecord(record, work);
    record->offeredSpecies = work->offeredSummary.species;
    record->offeredGender = work->offeredSummary.gender;
    record->offeredLevel = work->offeredSummary.level;
    record->wantedSpecies = work->wanted.species;
    record->wantedGender = work->wanted.gender;
    record->wantedMinLevel = work->wanted.minLevel;
    record->wantedMaxLevel = work->wanted.maxLevel;
    record->zero = 0;
}
