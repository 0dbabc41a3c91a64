#pragma once
// The trainer card record (its layout is the card screen's,
// game/menu_screens/trainer_card.h) built from the save, and its check.
//
// The exchange runs in the union room: the room's cards (its command 105
// of the field set) carry the own card and gather the partner's, which is
// shown. A received card is trusted only after its check value matches;
// its own-card and live-time flags and the address are cleared before the
// screen sees it. A bad card, a partner lost while waiting or no room
// ends the exchange showing nothing.
//
// Sources: trainer_card_record.cpp, trainer_card_exchange.cpp.
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;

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
// starting nothing, without a running task, a union room or heap room.
bool TrainerCard_StartExchange(FieldSystem *fieldSystem);
// The own card as the union room sends it (registered as its card
// builder): built from the save, without live time, its check set.
void TrainerCard_BuildForLink(FieldSystem *fieldSystem, void *card);
// A partner's card arrived (registered with the room): today's journal
// page notes the meeting with the card's name and gender.
void TrainerCard_NoteSwap(FieldSystem *fieldSystem, const void *card);
