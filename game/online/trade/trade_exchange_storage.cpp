/*
 * Moves creatures between the party or boxes, the trade block and the records that come in, and
 * keeps the dates, marks and counts that go with a trade. Incoming records are const: each
 * function that changes the creature works on a local copy, so the caller can go on using the
 * record afterwards. Validity and room are tested by separate functions that change nothing, and
 * the storing functions do not repeat those tests, so callers run them first. The place a creature
 * ended up in is left in storedBox and storedSlot of the work record.
 */
#include "game/online/trade/trade_exchange_storage.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/items/item.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/system/numbers/random.h"

#include "base/hlx_server_clock.h"
#include "rtc/rtc.h"

#include <cstring>

namespace {

constexpr u32 kSpeciesMax = 493;
constexpr u32 kSpeciesVoice = 441;
constexpr u32 kSpecialMarkSpecies = 493;
constexpr u32 kSpecialMarkPlace = 86;
constexpr u32 kReceivedFriendship = 70;
constexpr u32 kPartyMax = 6;
constexpr u32 kRegionMax = 63; // the globe block's places per country
constexpr u32 kScoreTrade = 25;
constexpr u32 kRecordTrades = 24;
constexpr u32 kJournalInteraction = 4;
constexpr u32 TRADE_EXCHANGE_HEAP = 62; // the application's heap
constexpr u32 kCreatureFlagsOpen = 7; // decoded and bad-checksum bits: never on the wire

// All members are null until registration, so each use here tests its pointer first.
TradeExchangeFieldCalls sCalls {};

TradeExchangeSaveBlock *Block(TradeExchangeWork *work)
{
    return work->args->tradeBlock;
}

// The party is tried before the boxes. A party member is added at the end, so its slot is the new
// count minus one: with three members the count becomes 4 and storedSlot 3.
void Store(TradeExchangeWork *work, CreatureRecord *creature)
{
    Party *party = work->args->party;
    if (Party_GetCount(party) < kPartyMax) {
        Party_AddCreature(party, creature);
        work->storedBox = TRADE_BOX_PARTY;
        work->storedSlot = static_cast<s32>(Party_GetCount(party)) - 1;
        return;
    }
    s32 box = 0;
    s32 slot = 0;
    // The callers checked the room first; a full storage keeps the record.
    if (BoxStorage_FindFreeSlot(work->args->boxStorage, &box, &slot) != 0
        && BoxStorage_StoreInBox(work->args->boxStorage, box, &creature->box) != 0) {
        // Reached only when a slot was found and the write succeeded; otherwise both fields keep
        // their earlier values. Only the box part of the record was written.
        work->storedBox = box;
        work->storedSlot = slot;
    }
}

// The effects of a creature that comes from another player.
void MarkFromPartner(TradeExchangeWork *work, CreatureRecord *creature)
{
    SaveData *save = work->args->save;
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    // Species 493 alone is not enough: it also needs a nonzero event value or met location 86. The
    // mark is then set only if it still reads 0.
    const bool special = species == kSpecialMarkSpecies
        && (Creature_GetValue(creature, CREATURE_VALUE_EVENT, nullptr) != 0
            || Creature_GetValue(creature, CREATURE_VALUE_MET_LOCATION, nullptr) == kSpecialMarkPlace);
    if (special && sCalls.getSpecialTradeMark != nullptr && sCalls.getSpecialTradeMark(save) == 0
        && sCalls.setSpecialTradeMark != nullptr) {
        sCalls.setSpecialTradeMark(save, 1);
    }
    const u32 friendship = kReceivedFriendship;
    Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &friendship);
    Creature_SetValue(creature, CREATURE_VALUE_GENDER, nullptr);
}

} // namespace

void TradeExchange_RegisterFieldCalls(const TradeExchangeFieldCalls *calls)
{
    // The table is copied, so the caller's need not outlive the call; null puts every member back
    // to null.
    sCalls = calls != nullptr ? *calls : TradeExchangeFieldCalls {};
}

const TradeExchangeFieldCalls *TradeExchange_GetFieldCalls()
{
    return &sCalls;
}

// The year sits in the top byte, so packed dates compare in calendar order as plain numbers. Year
// 9, month 3, day 14, weekday 6 gives 0x09030E06.
u32 TradeExchange_PackDate(const RtcDate *date)
{
    return static_cast<u32>(date->year) << 24 | (static_cast<u32>(date->month) & 0xFF) << 16
        | (static_cast<u32>(date->day) & 0xFF) << 8 | static_cast<u32>(date->weekday);
}

// A nonzero exchange writes the exchange date, zero the reception date; the other one is left
// alone.
void TradeExchange_StampDate(TradeExchangeWork *work, u32 exchange)
{
    RtcDate date {};
    RtcTime time {};
    if (HLX_GetServerDateTime(&date, &time) == 0) {
        RTC_GetDate(&date); // no server time yet: the device's date
    }
    const u32 packed = TradeExchange_PackDate(&date);
    if (exchange != 0) {
        TradeExchangeSave_SetExchangeDate(Block(work), packed);
    } else {
        TradeExchangeSave_SetReceptionDate(Block(work), packed);
    }
}

u32 TradeExchange_RandomBelow(u32 n)
{
    if (n < 2) {
        return 0;
    }
    // The added 1 keeps the top draw below n: for n = 7 the divisor is 9362 + 1 = 9363, and 65535
    // / 9363 gives 6, where 9362 would give 7.
    return Random_Next() / (65'535 / n + 1);
}

u32 TradeExchange_CheckReceived(const TradeExchangeRecord *record)
{
    // Decoding works in place, so it is done on a copy and the record stays in its stored form.
    BoxCreatureRecord copy = record->creature.box;
    if ((copy.flags & kCreatureFlagsOpen) != 0) {
        return 0;
    }
    BoxCreature_Decode(&copy);
    // Read only after decoding, and before the species, which means nothing if the checksum is
    // bad.
    if (BoxCreature_GetValue(&copy, CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0) {
        return 0;
    }
    const u32 species = BoxCreature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr);
    return species >= 1 && species <= kSpeciesMax ? 1 : 0;
}

void TradeExchange_TakeOutOffered(TradeExchangeWork *work, u32 markDeposited)
{
    TradeExchangeArgs *args = work->args;
    if (work->selectedBox == TRADE_BOX_PARTY) {
        CreatureRecord *creature = Party_GetCreature(args->party, work->selectedSlot);
        // Cleared before the copy goes into the trade block, so that the copy carries no capsule
        // either.
        Creature_ClearBallCapsule(creature);
        TradeExchangeSave_PutCreature(Block(work), creature);
        // Removal comes after the copy, because creature points into the party.
        Party_RemoveCreature(args->party, work->selectedSlot);
        // Asked after the removal, so the one leaving does not count: the recording stays only
        // while another of species 441 is in the party.
        if (Party_HasSpecies(args->party, kSpeciesVoice) == 0) {
            VoiceRecording_Clear(SaveData_GetVoiceRecording(args->save));
        }
    } else {
        CreatureRecord creature {};
        // A box slot holds just the box part, so it is expanded to the full record the trade block
        // takes.
        BoxCreature_ToCreature(BoxStorage_GetCreature(args->boxStorage, work->selectedBox, work->selectedSlot),
            &creature);
        TradeExchangeSave_PutCreature(Block(work), &creature);
        BoxStorage_ClearSlot(args->boxStorage, work->selectedBox, work->selectedSlot);
    }
    // Any value other than 1 leaves the deposited flag as it was.
    if (markDeposited == 1) {
        TradeExchangeSave_SetDeposited(Block(work), 1);
    }
}

void TradeExchange_StoreReceived(TradeExchangeWork *work, const TradeExchangeRecord *record, u32 exchanged)
{
    CreatureRecord creature = record->creature;
    SaveData_RecordObtainedCreature(work->args->save, &creature);
    // With exchanged 0 the creature keeps its friendship and no date is written. The marking has
    // to precede Store, which takes the creature as it then is.
    if (exchanged != 0) {
        MarkFromPartner(work, &creature);
        TradeExchange_StampDate(work, 0);
    }
    Store(work, &creature);
    TradeExchangeSave_SetDeposited(Block(work), 0);
}

// Unlike TradeExchange_StoreReceived, this always applies the partner effects, stamps the exchange
// date and leaves the deposited flag alone.
void TradeExchange_StoreExchanged(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    CreatureRecord creature = record->creature;
    SaveData_RecordObtainedCreature(work->args->save, &creature);
    MarkFromPartner(work, &creature);
    TradeExchange_StampDate(work, 1);
    Store(work, &creature);
}

u32 TradeExchange_CheckRoom(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    const bool partyFull = Party_GetCount(work->args->party) >= kPartyMax;
    CreatureRecord creature = record->creature;
    // Tested before the boxes: with a full party, mail gives 2 even when free box slots remain.
    if (partyFull && Item_IsMail(Creature_GetValue(&creature, CREATURE_VALUE_HELD_ITEM, nullptr))) {
        return 2;
    }
    // Relies on boxedTotal, which must be current when this is called. With a full party and no
    // mail, 539 gives 0 and 540 gives 1.
    return partyFull && work->boxedTotal >= TRADE_BOXED_MAX ? 1 : 0;
}

u32 TradeExchange_HasRoom(TradeExchangeWork *work)
{
    if (Party_GetCount(work->args->party) < kPartyMax) {
        return 1;
    }
    s32 box = 0;
    s32 slot = 0;
    return BoxStorage_FindFreeSlot(work->args->boxStorage, &box, &slot);
}

void TradeExchange_MarkPartnerPlace(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    // A region past the block's places would mark outside it.
    if (work->args->globe == nullptr || record->region > kRegionMax) {
        return;
    }
    // Only a mark of 0 is replaced, so a place that already has another value keeps it.
    if (GlobeData_GetMark(work->args->globe, record->country, record->region) == 0) {
        GlobeData_SetMark(work->args->globe, record->country, record->region, 1);
    }
}

// Each call adds to the score and the counts again, so it belongs once to each trade.
void TradeExchange_CountTrade(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    GameRecords_AddScore(work->args->records, kScoreTrade);
    CreatureRecord creature = record->creature;
    u16 nickname[JOURNAL_TRADE_NICKNAME_LENGTH] = {};
    Creature_GetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    // The partner's name is the peer's: the entry keeps at most its room.
    JournalEntry *entry = JournalEntry_NewOnlineTrade(record->trainerName, record->trainerGender, nickname,
        Creature_GetGender(&creature), TRADE_EXCHANGE_HEAP);
    // Without an entry only the journal is skipped; the counts below still go up.
    if (entry != nullptr) {
        Journal_AddEntry(work->args->journalPage, entry, kJournalInteraction);
    }
    GameRecords_Increment(work->args->records, kRecordTrades);
    if (sCalls.countExchangeTrade != nullptr) {
        sCalls.countExchangeTrade(work->args->save);
    }
}
