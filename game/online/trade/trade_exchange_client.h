#pragma once
// The trade exchange's web client: each service operation is one signed web
// request (web_request.h), polled once a frame, its reply reduced to one
// small result: 0 or a positive count for success, -13 an unexpected reply
// (fatal for every caller), -14 the connection lost, -15 the server not
// reached, -12 a client fault, -2 a server-side error, -1 and -3..-11 the
// service's refusals.
//
// A request may be started only when the client is idle (the callers wait
// for TradeExchangeClient_IsIdle); the reply buffers handed to get, result,
// search, exchange and setProfile must live until the request ends. The
// base URL of the service is configuration (TradeExchangeClient_SetBaseUrl).
//
// Main thread. Sources: trade_exchange_client.cpp.
#include "game/data/creature/creature.h"
#include "zul/types.h"

#include <cstddef>

// The service's deposit record (292 bytes, little-endian).
struct TradeExchangeRecord {
    CreatureRecord creature; // party form
    u16 offeredSpecies;
    u8 offeredGender; // creature gender + 1
    u8 offeredLevel;
    u16 wantedSpecies;
    u8 wantedGender; // 1 male, 2 female, 3 either
    u8 wantedMinLevel; // 0 any
    u8 wantedMaxLevel; // 0 any
    u8 zero;
    u8 trainerGender;
    u8 serviceBytes[17];
    s32 depositId;
    u16 trainerName[8];
    u16 trainerId;
    u8 country;
    u8 region;
    u8 trainerAppearance;
    u8 exchanged;
    u8 gameVersion; // 12
    u8 language;    // 2
};
static_assert(sizeof(TradeExchangeRecord) == 292);
static_assert(offsetof(TradeExchangeRecord, offeredSpecies) == 236);
static_assert(offsetof(TradeExchangeRecord, wantedSpecies) == 240);
static_assert(offsetof(TradeExchangeRecord, trainerGender) == 246);
static_assert(offsetof(TradeExchangeRecord, depositId) == 264);
static_assert(offsetof(TradeExchangeRecord, trainerName) == 268);
static_assert(offsetof(TradeExchangeRecord, trainerId) == 284);
static_assert(offsetof(TradeExchangeRecord, exchanged) == 289);
static_assert(offsetof(TradeExchangeRecord, language) == 291);

inline constexpr s32 TRADE_RECORD_SIZE = 292;
inline constexpr s32 TRADE_PROFILE_SIZE = 100;
inline constexpr s32 TRADE_PROFILE_REPLY_SIZE = 8;
inline constexpr s32 TRADE_SEARCH_MAX = 7;

// The search's request (8 bytes); the short form sends the first 6 bytes
// and the count.
struct TradeExchangeSearchRequest {
    u16 wantedSpecies;
    u8 wantedGender;
    u8 minLevel;
    u8 maxLevel;
    u8 zero;
    s8 count; // records wanted, 1-7
    u8 country;
};
static_assert(sizeof(TradeExchangeSearchRequest) == 8);

enum TradeExchangeResult : s32 {
    TRADE_RESULT_OK = 0,
    TRADE_RESULT_SERVER_ERROR = -2,
    TRADE_RESULT_CLIENT_FAULT = -12,
    TRADE_RESULT_UNEXPECTED = -13,
    TRADE_RESULT_CONNECTION_LOST = -14,
    TRADE_RESULT_UNREACHABLE = -15,
};

enum TradeExchangeClientState : s32 {
    TRADE_CLIENT_RESET = 0,
    TRADE_CLIENT_IDLE = 1,
    TRADE_CLIENT_POST = 2,
    TRADE_CLIENT_POST_FINISH = 4,
    TRADE_CLIENT_GET = 6,
    TRADE_CLIENT_RESULT = 8,
    TRADE_CLIENT_DELETE = 10,
    TRADE_CLIENT_RETURN = 12,
    TRADE_CLIENT_SEARCH = 14,
    TRADE_CLIENT_EXCHANGE = 16,
    TRADE_CLIENT_EXCHANGE_FINISH = 18,
    TRADE_CLIENT_INFO = 20,
    TRADE_CLIENT_SET_PROFILE = 22,
    TRADE_CLIENT_FINISHED = 24,
};

// "scheme://host[:port]"; at most 127 characters (longer ones are cut).
void TradeExchangeClient_SetBaseUrl(const char *baseUrl);
const char *TradeExchangeClient_GetBaseUrl();

void TradeExchangeClient_Init(s32 pid, u64 playerKey);
void TradeExchangeClient_Reset();
void TradeExchangeClient_Poll();
s32 TradeExchangeClient_IsIdle();
s32 TradeExchangeClient_GetResult();
s32 TradeExchangeClient_GetState();

void TradeExchangeClient_Post(const TradeExchangeRecord *record);
void TradeExchangeClient_PostFinish();
void TradeExchangeClient_Get(TradeExchangeRecord *out);
void TradeExchangeClient_Result(TradeExchangeRecord *out);
void TradeExchangeClient_Delete();
void TradeExchangeClient_Return();
// out has room for count records; counts outside 1-7 end at once as -13.
void TradeExchangeClient_Search(const u8 *key, s32 count, TradeExchangeRecord *out);
void TradeExchangeClient_SearchRecord(const TradeExchangeSearchRequest *request, TradeExchangeRecord *out);
void TradeExchangeClient_Exchange(s32 depositId, const TradeExchangeRecord *own, TradeExchangeRecord *out);
void TradeExchangeClient_ExchangeFinish();
void TradeExchangeClient_Info();
void TradeExchangeClient_SetProfile(const u8 *profile, u8 *reply);

// The web request's error code reduced to a result (the connection manager
// read for -15 and -2; the online library's error cleared then).
s32 TradeExchangeClient_MapRequestError(s32 code);

// Tests stand in for the connection manager's phase (null: the manager's).
void TradeExchangeClient_SetPhaseReaderForTests(u32 (*readPhase)());
