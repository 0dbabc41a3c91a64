#pragma once
// The trade exchange's entry (sub-screen 0) and hand-off (sub-screen 9)
// screens, beside the frame's table (trade_exchange_app.h holds their rows).
//
// Entry: asks whether to connect (skipped when the launcher asked to start
// connected), connects, signs in, starts the web client, asks the service's
// state and registers the profile, then hands over to the menu keeping the
// connection and the link's hold. Entered again with the connection up it
// says so, disconnects and ends the application. Connection and sign-in
// failures show the library's code and ask again; the service's failures
// and refused profiles say why, disconnect and end. A request that runs
// TRADE_ENTRY_POLL_LIMIT frames, and a result or profile reply no service
// gives, take that same way out as a server-side error (-2): nothing local
// is broken. Only the library's own fatal handling types (5, 7) halt.
//
// Hand-off, by the screen's argument (the trade kind): 7 the deposit sent,
// 8 a creature come back or received, 9 an exchange, 10 the own record
// received; it plays the trade film as the frame's child and, when the
// received creature evolves by trading (not the player's own one come
// back), runs the evolution scene, stores the evolved creature where it
// belongs and has the transfer screen save (sequence 12); else the menu.
//
// Main thread. Sources: trade_entry_screen.cpp, trade_entry_match.cpp,
// trade_handoff_screen.cpp.
#include "game/online/trade/trade_exchange_work.h"

struct HlxInternetConnect;

inline constexpr s32 TRADE_ENTRY_POLL_LIMIT = 3'600;
// The refused profiles' results: -5000, -5001, -5003, -5004, -5005.
inline constexpr s32 TRADE_ENTRY_PROFILE_REFUSED = -5'000;

// The online library's calls the entry makes; tests replace them.
struct TradeEntryLibrary {
    void (*initConnect)(HlxInternetConnect *context, u32 mode, u32 ignored, u32 priority);
    void (*selectAuthServer)(u32 server);
    void (*connectAsync)();
    u32 (*isConnectDone)();
    u32 (*getConnectStatus)();
    void (*cleanupConnect)();
    u32 (*startAccountAuth)();
    u32 (*processAccountAuth)();
    u32 (*getLastError)(s32 *code, u32 *handlingType);
    u32 (*clearError)();
    void (*halt)(s32 code);
};
// Null restores the library's own.
void TradeEntryScreen_SetLibraryForTests(const TradeEntryLibrary *library);

// A sign-in failure of handling type 3 ends the friends match.
void TradeEntry_ShutdownFriendsMatch();

// Bank-671 entry saying why the entry ends for a result.
s32 TradeEntry_ResultMessage(s32 result);
// The profile reply's two words as a result: 0 registered, -5000 ... -5005
// refused, -2 for a reply no service gives.
s32 TradeEntry_ProfileResult(s32 answer, s32 detail);

// Bank 695's entry (11 for -1) with the code in five digits, in the big
// error window; work->shownError keeps the entry.
void TradeApp_ShowErrorCode(TradeExchangeWork *work, s32 messageId, s32 code);

// A new trainer info (heap 62) with the record's name, game version and
// language; null without memory.
TrainerInfo *TradeRecord_MakeTrainerInfo(const TradeExchangeRecord *record);
// Kinds 8 and 10 the own record, 9 the chosen search result (null when
// the index lies outside the results), any other null.
TradeExchangeRecord *TradeApp_GetHandoffRecord(TradeExchangeWork *work, s32 kind);
// The evolved creature back where the received one went: over its party
// slot, or out of its box slot into the first box with room from box 0.
void TradeApp_StoreEvolved(TradeExchangeWork *work, const CreatureRecord *evolved);
