#pragma once
// A person's trade: one of four fixed offers (trade ids 0-3), each an
// 80-byte record of archive 115 (twenty little-endian words) with the
// offered creature's nickname and its trainer's name in message bank 370
// (entries id and id + 4). The creature given is built at the level of the
// one the player hands over; the party slot is replaced and recorded as
// obtained.
//
// Bounds: a trade id above 3 or a member shorter than 80 bytes opens no
// offer (null); a slot outside the party changes nothing.
//
// Sources: in_game_trade.cpp.
#include "game/scenes/trade_film/trade_anim.h"
#include "zul/types.h"

struct BoxCreatureRecord;
struct CreatureRecord;
struct FieldSystem;
struct FieldTask;
struct Options;
struct String;
struct TrainerInfo;

inline constexpr u32 IN_GAME_TRADE_COUNT = 4;
inline constexpr u32 IN_GAME_TRADE_RECORD_SIZE = 80;
inline constexpr u32 IN_GAME_TRADE_ARCHIVE = 115;
inline constexpr u32 IN_GAME_TRADE_BANK = 370;

struct InGameTradeRecord {
    u32 species;
    u32 ivs[6];
    u32 unused28;
    u32 ownerId;
    u32 conditions[5];
    u32 personality;
    u32 heldItem;
    u32 ownerGender;
    u32 unused68;
    u32 language;
    u32 requestedSpecies;
};
static_assert(sizeof(InGameTradeRecord) == IN_GAME_TRADE_RECORD_SIZE);

struct InGameTrade {
    InGameTradeRecord *record;
    CreatureRecord *creature;
    TrainerInfo *partner;
    u32 tradeId;
    u32 heapId;
};

enum InGameTradeState : u32 {
    IN_GAME_TRADE_APPLY,
    IN_GAME_TRADE_FADE_OUT,
    IN_GAME_TRADE_CLOSE_MAP,
    IN_GAME_TRADE_SCENE,
    IN_GAME_TRADE_OPEN_MAP,
    IN_GAME_TRADE_FADE_IN,
    IN_GAME_TRADE_FREE,
};

struct InGameTradeTask {
    InGameTrade *trade;
    u32 slot;
    u32 state;
    TradeAnimArgs args;
    CreatureRecord *sent;
    CreatureRecord *received;
};

// The record read from the member's first 80 bytes; 0 for a short one.
u32 InGameTradeRecord_Read(InGameTradeRecord *record, const u8 *bytes, u32 size);

InGameTrade *InGameTrade_New(u32 heapId, u32 tradeId);
void InGameTrade_Free(InGameTrade *trade);
u32 InGameTrade_GetOfferedSpecies(const InGameTrade *trade);
u32 InGameTrade_GetRequestedSpecies(const InGameTrade *trade);
void InGameTrade_MakeCreature(CreatureRecord *creature, const InGameTradeRecord *record, u32 level, u32 tradeId,
    u32 heapId, u32 mapId);
// Builds the creature at the slot's level and fills the animation's
// arguments with copies of both creatures.
void InGameTrade_PrepareAnimation(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot, TradeAnimArgs *args,
    CreatureRecord *sentCopy, CreatureRecord *receivedCopy);
void InGameTrade_Apply(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot);
// 0 for hours 4-16, 1 for 17-19, 2 for 20-3.
u32 InGameTrade_TimeOfDay(s32 hour);
String *InGameTrade_NewString(u32 heapId, u32 entry);
String *InGameTrade_NewPartnerName(u32 heapId, u32 tradeId);
// The trade as a child of the field's running task: the slot replaced, a
// fade out, the map closed, the trade scene, the map opened and a fade in,
// one state a frame. False when nothing was started (no field, task or
// offer, or no room for the copies).
bool InGameTrade_Start(FieldSystem *fieldSystem, InGameTrade *trade, u32 slot, u32 heapId);
// The same, called from the task's own step; the task is the field's running one.
bool InGameTrade_StartTask(FieldTask *task, InGameTrade *trade, u32 slot, u32 heapId);
// 1 when done.
s32 InGameTrade_Task(FieldTask *task);
// Runs the trade scene on the closed map as the task's child.
void InGameTrade_StartTradeScene(FieldTask *task, TradeAnimArgs *args);
