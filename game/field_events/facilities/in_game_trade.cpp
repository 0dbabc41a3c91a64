/*
 * Exchanges a party creature for one described by a fixed archive record. An offer is opened
 * first, holding the record, a creature to fill and the partner's profile; starting it wraps the
 * offer in a work block driven by a field task. The task's first state makes the whole exchange,
 * and the later states only present it, using copies taken before the party slot was overwritten.
 * The task frees its copies and work block but not the offer, which must outlive it and be freed
 * separately.
 */
#include "game/field_events/facilities/in_game_trade.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/storage/party.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kRandomIvs = 32;
constexpr u32 kGiven = 1;
constexpr u32 kMetModeTrade = 1;
// Matches the number of offers: ids 0 to 3 use entries 0 to 3 for nicknames and 4 to 7 for partner
// names. More offers would need a larger offset, or the two ranges would overlap.
constexpr u32 kPartnerEntryOffset = 4;

void FreeIf(void *block)
{
    if (block != nullptr) {
        Heap_Free(block);
    }
}

u32 Word(const u8 *at)
{
    // Building the word byte by byte works at any alignment and on any host byte order; bytes 01
    // 02 00 00 give 513. The top byte is widened to unsigned first, because shifting a value of
    // 128 or more by 24 would not fit a signed int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<u32>(at[3]) << 24;
}

void SetValue(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

void SetString(CreatureRecord *creature, u32 field, u32 entry, u32 heapId)
{
    String *text = InGameTrade_NewString(heapId, entry);
    // When the text cannot be made, the field keeps the value it had.
    if (text != nullptr) {
        Creature_SetValue(creature, field, text);
        String_Free(text);
    }
}

void FreeWork(InGameTradeTask *work)
{
    FreeIf(work->sent);
    FreeIf(work->received);
    Heap_Free(work);
}

} // namespace

u32 InGameTradeRecord_Read(InGameTradeRecord *record, const u8 *bytes, u32 size)
{
    if (bytes == nullptr || size < IN_GAME_TRADE_RECORD_SIZE) {
        return 0;
    }
    u32 words[IN_GAME_TRADE_RECORD_SIZE / 4];
    for (u32 i = 0; i < IN_GAME_TRADE_RECORD_SIZE / 4; i++) {
        words[i] = Word(bytes + 4 * i);
    }
    // The copy relies on the record being twenty u32 members in archive order, so reordering or
    // resizing a member changes what is read.
    std::memcpy(record, words, sizeof *record);
    return 1;
}

InGameTrade *InGameTrade_New(u32 heapId, u32 tradeId)
{
    if (tradeId >= IN_GAME_TRADE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The size is checked before loading, so a short member costs no allocation and needs no
    // cleanup.
    const u32 size = Archive_GetMemberSizeById(IN_GAME_TRADE_ARCHIVE, tradeId);
    if (size < IN_GAME_TRADE_RECORD_SIZE) {
        return nullptr;
    }
    auto *bytes = static_cast<u8 *>(Archive_LoadMemberById(IN_GAME_TRADE_ARCHIVE, tradeId, heapId));
    auto *record = static_cast<InGameTradeRecord *>(Heap_AllocFromHead(heapId, sizeof(InGameTradeRecord)));
    auto *trade = static_cast<InGameTrade *>(Heap_AllocFromHead(heapId, sizeof(InGameTrade)));
    // All three allocations are tried before any is tested, which leaves one cleanup path for
    // every failure. The record must be tested before the read call, which writes through it
    // without a check of its own.
    const bool read = bytes != nullptr && record != nullptr && InGameTradeRecord_Read(record, bytes, size) != 0;
    FreeIf(bytes);
    if (!read || trade == nullptr) {
        FreeIf(record);
        FreeIf(trade);
        return nullptr;
    }
    std::memset(trade, 0, sizeof *trade);
    trade->record = record;
    trade->tradeId = tradeId;
    trade->heapId = heapId;
    trade->creature = Creature_New(heapId);
    trade->partner = TrainerInfo_New(heapId);
    if (trade->partner != nullptr) {
        TrainerInfo_Init(trade->partner);
        if (String *name = InGameTrade_NewPartnerName(heapId, tradeId)) {
            // The extra element holds the 0xFFFF terminator. A longer name is cut at
            // TRAINER_NAME_LENGTH characters, and the terminator is added in either case.
            u16 chars[TRAINER_NAME_LENGTH + 1];
            const u16 *source = String_GetChars(name);
            u32 n = 0;
            while (n < TRAINER_NAME_LENGTH && source[n] != 0xFFFF) {
                chars[n] = source[n];
                n++;
            }
            chars[n] = 0xFFFF;
            TrainerInfo_SetNameChars(trade->partner, chars);
            String_Free(name);
        }
        // Only the low bit is used, so the profile's gender is 0 or 1 whatever the record's word
        // holds.
        TrainerInfo_SetGender(trade->partner, record->ownerGender & 1);
    }
    return trade;
}

void InGameTrade_Free(InGameTrade *trade)
{
    if (trade == nullptr) {
        return;
    }
    FreeIf(trade->record);
    FreeIf(trade->creature);
    FreeIf(trade->partner);
    FreeIf(trade);
}

u32 InGameTrade_GetOfferedSpecies(const InGameTrade *trade)
{
    return trade != nullptr ? trade->record->species : 0;
}

u32 InGameTrade_GetRequestedSpecies(const InGameTrade *trade)
{
    return trade != nullptr ? trade->record->requestedSpecies : 0;
}

void InGameTrade_MakeCreature(CreatureRecord *creature, const InGameTradeRecord *record, u32 level, u32 tradeId,
    u32 heapId, u32 mapId)
{
    // This comes first because it sets up the whole creature; the writes below then replace the
    // parts that the record fixes, including the IVs. The level is the caller's, since the record
    // holds none.
    Creature_Init(creature, record->species, level, kRandomIvs, kGiven, record->personality, kGiven, record->ownerId);
    SetString(creature, CREATURE_VALUE_NICKNAME, tradeId, heapId);
    SetValue(creature, CREATURE_VALUE_NICKNAMED, 1);
    for (u32 i = 0; i < 6; i++) {
        SetValue(creature, CREATURE_VALUE_IV_HP + i, record->ivs[i]);
    }
    for (u32 i = 0; i < 5; i++) {
        SetValue(creature, CREATURE_VALUE_CONTEST_FIRST + i, record->conditions[i]);
    }
    SetValue(creature, CREATURE_VALUE_HELD_ITEM, record->heldItem);
    SetString(creature, CREATURE_VALUE_OWNER_NAME, tradeId + kPartnerEntryOffset, heapId);
    SetValue(creature, CREATURE_VALUE_OWNER_GENDER, record->ownerGender);
    SetValue(creature, CREATURE_VALUE_LANGUAGE, record->language);
    Creature_SetMetData(creature, nullptr, kMetModeTrade, MapHeader_GetPlaceNameId(mapId), heapId);
    // Stats depend on the IVs, so they are worked out again after the record's IVs have replaced
    // the initial ones.
    Creature_CalcStats(creature);
    // Personality and owner id both come from the record, so this checks the offer's data. A
    // failed check does not undo the creature.
    if (Creature_IsShiny(creature)) {
        Debug_AssertFailed();
    }
}

u32 InGameTrade_TimeOfDay(s32 hour)
{
    const u32 period = Clock_HourToTimeOfDay(hour);
    // The comparison relies on the order of the time-of-day values: those up to day fold into 0.
    // Hour 18 is evening and gives 1, while hour 23 gives 2.
    if (period <= TIME_OF_DAY_DAY) {
        return 0;
    }
    return period == TIME_OF_DAY_EVENING ? 1 : 2;
}

void InGameTrade_PrepareAnimation(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot, TradeAnimArgs *args,
    CreatureRecord *sentCopy, CreatureRecord *receivedCopy)
{
    Party *party = SaveData_GetParty(fieldSystem->saveData);
    // The slot is checked before the party is read; one outside the party returns with the
    // arguments and both copies untouched.
    const CreatureRecord *given = slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
    if (given == nullptr) {
        return;
    }
    const u32 level = Creature_GetValue(given, CREATURE_VALUE_LEVEL, nullptr);
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    InGameTrade_MakeCreature(trade->creature, trade->record, level, trade->tradeId, trade->heapId, mapId);
    // The scene runs after the party slot has been replaced, so the creature handed over survives
    // only in this copy.
    Creature_Copy(given, sentCopy);
    Creature_Copy(trade->creature, receivedCopy);
    // These pointers come from the copies, which therefore have to stay allocated until the scene
    // has ended.
    args->sentCreature = Creature_GetBoxForm(sentCopy);
    args->receivedCreature = Creature_GetBoxForm(receivedCopy);
    args->partner = trade->partner;
    args->timeOfDay = InGameTrade_TimeOfDay(SaveData_GetSaveClock(fieldSystem->saveData)->time.hour);
    args->mode = TRADE_ANIM_MODE_EXCHANGE;
    args->options = SaveData_GetOptions(fieldSystem->saveData);
}

void InGameTrade_Apply(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot)
{
    Party *party = SaveData_GetParty(fieldSystem->saveData);
    if (slot >= Party_GetCount(party)) {
        return;
    }
    // The offer's creature must already have been built by InGameTrade_PrepareAnimation, since
    // this stores whatever it holds.
    Party_ReplaceCreature(party, slot, trade->creature);
    SaveData_RecordObtainedCreature(fieldSystem->saveData, trade->creature);
}

String *InGameTrade_NewString(u32 heapId, u32 entry)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, IN_GAME_TRADE_BANK, heapId);
    if (loader == nullptr) {
        return nullptr;
    }
    // The loader is needed only while the string is made. The string then belongs to the caller,
    // who frees it with String_Free.
    String *text = MessageLoader_GetNewString(loader, entry);
    MessageLoader_Free(loader);
    return text;
}

String *InGameTrade_NewPartnerName(u32 heapId, u32 tradeId)
{
    return InGameTrade_NewString(heapId, tradeId + kPartnerEntryOffset);
}

bool InGameTrade_Start(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot, u32 heapId)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr || trade == nullptr) {
        return false;
    }
    auto *work = static_cast<InGameTradeTask *>(Heap_AllocFromHead(heapId, sizeof(InGameTradeTask)));
    if (work == nullptr) {
        return false;
    }
    // Zeroing also selects the first state, because IN_GAME_TRADE_APPLY is 0.
    std::memset(work, 0, sizeof *work);
    work->trade = trade;
    work->slot = slot;
    work->sent = Creature_New(heapId);
    work->received = Creature_New(heapId);
    // The task is called only once both copies exist, so a failure here can free the work block
    // with no task using it. The offer stays with the caller.
    if (work->sent == nullptr || work->received == nullptr
        || FieldTask_Call(fieldSystem->task, InGameTrade_Task, work) == nullptr) {
        FreeWork(work);
        return false;
    }
    return true;
}

bool InGameTrade_StartTask(FieldTask *task, InGameTrade *trade, u32 slot, u32 heapId)
{
    // The new task is called on the field system's current task, not on the argument, so the two
    // have to be the same.
    return task != nullptr && InGameTrade_Start(FieldTask_GetFieldSystem(task), trade, slot, heapId);
}

void InGameTrade_StartTradeScene(FieldTask *task, TradeAnimArgs *args)
{
    FieldTask_RunChildProcess(task, &TradeAnim_ProcessTemplate, args);
}

s32 InGameTrade_Task(FieldTask *task)
{
    auto *work = static_cast<InGameTradeTask *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    switch (work->state) {
    case IN_GAME_TRADE_APPLY:
        // Preparation has to precede the exchange: it reads the level and copies the creature from
        // the slot that the next call overwrites.
        InGameTrade_PrepareAnimation(fieldSystem, work->trade, work->slot, &work->args, work->sent, work->received);
        InGameTrade_Apply(fieldSystem, work->trade, work->slot);
        break;
    case IN_GAME_TRADE_FADE_OUT:
        FieldTask_FadeOut(task);
        break;
    case IN_GAME_TRADE_CLOSE_MAP:
        FieldTask_CloseMap(task);
        break;
    case IN_GAME_TRADE_SCENE:
        // The arguments live inside the work block, so the pointer stays valid until the last
        // state frees it.
        InGameTrade_StartTradeScene(task, &work->args);
        break;
    case IN_GAME_TRADE_OPEN_MAP:
        FieldTask_OpenMap(task);
        break;
    case IN_GAME_TRADE_FADE_IN:
        FieldTask_FadeIn(task);
        break;
    default:
        // Returns before the increment below, because the state is part of the block just freed.
        FreeWork(work);
        return 1;
    }
    work->state++;
    return 0;
}
