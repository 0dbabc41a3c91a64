#pragma once
// The flat record the trainer card screen shows, built from the save: also
// the card two players swap over the link, so its layout is a wire format
// (1648 bytes, little-endian). Only the player's own card shown locally
// carries the address of the live play time (offset 24, flag bit 1); every
// other card keeps both clear. The check value at 1644 is the XOR of every
// byte before it is written.
//
// The exchange sends the own card (link command 105) and shows the
// partner's. A received card is trusted only after its check value matches;
// its live-time flag and address are cleared before the screen sees it. A
// bad card or a partner lost while waiting ends the exchange showing
// nothing.
//
// Sources: trainer_card_record.cpp, trainer_card_exchange.cpp.
#include "zul/types.h"

#include <cstddef>

struct FieldSystem;
struct FieldTask;

inline constexpr u32 TRAINER_CARD_RECORD_SIZE = 1'648;
inline constexpr u32 TRAINER_CARD_BADGES = 8;
inline constexpr u32 TRAINER_CARD_SIGNATURE_SIZE = 1'536;
inline constexpr u8 TRAINER_CARD_VERSION = 12;
inline constexpr u8 TRAINER_CARD_NO_APPEARANCE = 255;

enum TrainerCardFlag : u8 {
    TRAINER_CARD_FLAG_OWN = 0x1,
    TRAINER_CARD_FLAG_LIVE_TIME = 0x2,
    TRAINER_CARD_FLAG_GENDER = 0x4,
    TRAINER_CARD_FLAG_INDEX = 0x8,
};

struct [[gnu::packed]] TrainerCardRecord {
    u8 version;
    u8 language;
    u8 reserved;
    u8 stars;
    u8 flags;
    u8 appearance;
    u8 pad6[2];
    u16 name[8];
    u64 liveTime; // the play-time record's address in the own local card
    u32 money;
    u32 seenCount;
    u32 record1;
    u16 trainerId;
    u16 hours;
    u16 clearHour;
    u8 minutes;
    u8 startDate[3];
    u8 clearDate[3];
    u8 clearMinute;
    u8 pad58[2];
    u32 battleSum;
    u32 tradeSum;
    u32 linkSum;
    u32 winSum;
    u32 badges[TRAINER_CARD_BADGES];
    u8 signature[TRAINER_CARD_SIGNATURE_SIZE];
    u16 check;
    u16 received; // made nonzero by the receiver
};
static_assert(sizeof(TrainerCardRecord) == TRAINER_CARD_RECORD_SIZE);
static_assert(offsetof(TrainerCardRecord, liveTime) == 24);
static_assert(offsetof(TrainerCardRecord, trainerId) == 44);
static_assert(offsetof(TrainerCardRecord, minutes) == 50);
static_assert(offsetof(TrainerCardRecord, clearMinute) == 57);
static_assert(offsetof(TrainerCardRecord, battleSum) == 60);
static_assert(offsetof(TrainerCardRecord, badges) == 76);
static_assert(offsetof(TrainerCardRecord, signature) == 108);
static_assert(offsetof(TrainerCardRecord, check) == 1'644);

// Zero-filled; null when the heap is out of room.
TrainerCardRecord *TrainerCard_New(u32 heapId);
void TrainerCard_Free(TrainerCardRecord *record);
// Fills the record; the live flag is honoured only together with the own
// flag. appearance goes to offset 5 as given (255: not needed).
void TrainerCard_Build(u32 own, u32 live, u32 reserved, u8 appearance, FieldSystem *fieldSystem,
    TrainerCardRecord *record);
// One star each for the game cleared, the national index complete, any of
// the facility records 0, 2, 4, 6 and 8 at 100 or more, any contest category
// won at the master rank and the underground's top rank: 0-5 (0 without a
// save).
u32 TrainerCard_CountStars(FieldSystem *fieldSystem);
struct TrainerCardArgs;
// The own card for the card screen: a record built (1, 1, 0, 255) on the
// arguments' heap; false, the record left null, without heap room.
bool TrainerCardArgs_Fill(FieldSystem *fieldSystem, TrainerCardArgs *args, u32 heapId);
// After the own card was shown: its badge polish to the save, the record
// freed.
void TrainerCardArgs_WriteBack(FieldSystem *fieldSystem, TrainerCardArgs *args);
// XOR of the 1644 bytes before the check value.
u16 TrainerCard_ComputeCheck(const TrainerCardRecord *record);
// Writes each badge word's polish (word >> 1) back to the signature block.
void TrainerCard_SaveBadgePolish(FieldSystem *fieldSystem, const TrainerCardRecord *record);

inline constexpr u32 TRAINER_CARD_EXCHANGE_COMMAND = 105;
inline constexpr u32 TRAINER_CARD_EXCHANGE_HEAP = 0;
inline constexpr u32 TRAINER_CARD_EXCHANGE_WORK_HEAP = 11;

// 1 when a received card's check value matches its bytes.
u32 TrainerCard_IsCheckValid(const TrainerCardRecord *record);
// The exchange as a child of the field system's running task; false,
// starting nothing, without a running task or heap room.
bool TrainerCard_StartExchange(FieldSystem *fieldSystem);
