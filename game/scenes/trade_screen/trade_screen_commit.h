#pragma once
// The agreed exchange as each side writes it (trade_screen.h): the
// partner's offered creature takes the own one's party slot, adjusted to
// its new owner and recorded in the index, the journal and the game
// records, and the screen's arguments receive what the film and the
// evolution check need. Nothing reaches the backup here: the next run of
// the screen saves both games together.
//
// The special trade mark lives in the overworld's saved variables, which
// this module cannot see: the start-up registers its two accessors. Without
// them no mark is set.
//
// Sources: trade_screen_commit.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct JournalPage;
struct Party;
struct SaveData;
struct TradeScreen;
struct TradeScreenArgs;

inline constexpr u32 TRADE_FRIENDSHIP_ON_ARRIVAL = 70;
inline constexpr u32 TRADE_SPECIAL_SPECIES = 493;
inline constexpr u32 TRADE_SPECIAL_MET_LOCATION = 86;
inline constexpr u32 TRADE_VOICE_SPECIES = 441;
inline constexpr u32 TRADE_RECORD_TRADES = 19;
inline constexpr u32 TRADE_EGG_MET_MODE = 5;

struct TradeMarkAccess {
    u32 (*get)(SaveData *save);
    void (*set)(SaveData *save, u32 mark);
};
void TradeScreen_RegisterSpecialMark(const TradeMarkAccess *access);

// The thirteen steps of the exchange. 1 when done; 0, changing nothing,
// for a slot outside either party, or a missing party, save, argument
// record or out buffer.
u32 TradeScreen_CommitTrade(Party *own, Party *partner, u32 ownSlot, u32 partnerSlot, TradeScreenArgs *args);
// A trade's journal entry: the partner's name and gender and the received
// creature's nickname and gender; a null page or profile stores less, never
// reads through none.
void TradeScreen_AddTradeJournalEntry(JournalPage *journal, const CreatureRecord *creature);
