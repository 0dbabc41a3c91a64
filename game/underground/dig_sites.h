#pragma once
// The digging record of a visit: the map's dig sites (up to 250, made from
// save block 12's seed near every buried sphere and in 14 clusters when the
// block asks for new ones, else loaded from its 255 slots), the host's
// offer and arbitration (one player per site: the host takes the site out
// before it names the digger), the hints it feeds free players and the
// site lists it sends on request, the strikes it passes on between digging
// players, and the wall of the own dig screen (dig_screen.h runs it).
//
// Commands enter checked: 63, 64, 66, 69 and 72 count only from link id 0;
// 65, 67, 68 and 71 only on the host from ids 0-7; a player byte above 7
// is dropped; 65 without a standing offer only clears the digging flag,
// and a player whose yes brings no dig start walks on after 60 frames.
// A cluster search gives up after 10,000 tries (a matrix of 2 blocks or
// fewer a side has no room for clusters); a site without a saved slot
// carries 255, and a full table refuses a new site, on load too. A tile
// holds one site: a second draw of it, or a second saved slot, is dropped.
//
// Sources: dig_sites.cpp.
#include "zul/types.h"

struct FieldSystem;
struct String;
struct UndergroundBlock;
struct DigWall;

inline constexpr u32 UNDERGROUND_CMD_DIG_OFFER = 64;
inline constexpr u32 UNDERGROUND_CMD_DIG_ANSWER = 65;
inline constexpr u32 UNDERGROUND_CMD_DIG_START = 66;
inline constexpr u32 UNDERGROUND_CMD_DIG_END = 67;
inline constexpr u32 UNDERGROUND_CMD_DIG_STRIKE = 68;
inline constexpr u32 UNDERGROUND_CMD_DIG_REMOTE_STRIKE = 69;
inline constexpr u32 UNDERGROUND_CMD_SITE_LIST = 71;
inline constexpr u32 UNDERGROUND_CMD_SITE_INFO = 72;
inline constexpr u32 DIG_SITE_COUNT = 250;
inline constexpr u32 DIG_CLUSTERS = 14;
inline constexpr u32 DIG_CLUSTER_TRIES = 10'000;
inline constexpr u32 DIG_HINTS = 8;
inline constexpr u32 DIG_STRIKE_RANGE = 9;

struct DigSite {
    s16 x;
    s16 z;
    u8 marker;
    u8 slot;
};

// state = state * 0x5D588B65 + 2531011; the value below n (16 bits), or
// the upper half when n is 0.
struct SiteRandom {
    u32 state;
};
u32 SiteRandom_Next(SiteRandom *random, u32 n);

void UndergroundDig_Init();
void UndergroundDig_Free();
// The sites anew from the block (its regenerate step); the record's table
// is cleared first. Answers the number of sites.
u32 UndergroundDig_GenerateSites(UndergroundBlock *block);
// 1 when the tile may hold a site.
u32 UndergroundDig_IsSiteSpot(s32 x, s32 z);
u32 UndergroundDig_CountSites();
// Null outside 0-249.
const DigSite *UndergroundDig_GetSite(u32 n);
u32 UndergroundDig_HasSiteAt(u16 x, u16 z);

u32 UndergroundDig_IsDigging();
u32 UndergroundDig_IsPlayerDigging(u32 id);
void UndergroundDig_SetPlayerDigging(u32 id, u32 digging);
void UndergroundDig_ResetPlayer(u32 id);
void UndergroundDig_ClearStartFlags();
u32 UndergroundDig_PollTicker(String *out);

// Host: the A press at a site; 1 when the request was taken.
u32 UndergroundDig_OfferDig(u32 id, u16 x, u16 z);
// The own answer to the offer (the yes/no's).
void UndergroundDig_AnswerOffer(u32 answer);
// 1 while the question is asked (not while a yes waits for the host).
u32 UndergroundDig_IsOfferOpen();
// 1 from a yes until the host's dig start, or until a bounded wait frees
// the own player again (the host gave the site to another).
u32 UndergroundDig_IsAwaitingDigStart();
// Host, each frame: the hints, then the site lists.
void UndergroundDig_UpdateHost();
void UndergroundDig_StartSiteList();
void UndergroundDig_StopSiteList();
u32 UndergroundDig_IsSiteListOn();
u32 UndergroundDig_GetSiteListCount();
u16 UndergroundDig_GetHintX(u32 n);
u16 UndergroundDig_GetHintZ(u32 n);
u16 UndergroundDig_GetListX(u32 n);
u16 UndergroundDig_GetListZ(u32 n);
// Site index near (x, z) for a hint, -1 when none.
s32 UndergroundDig_PickSiteNear(s32 x, s32 z);

// The own wall (null without the record), and the strikes of others
// within 9 tiles applied to it as light strikes without gauge cost; 1
// when any was applied.
DigWall *UndergroundDig_GetWall();
u32 UndergroundDig_ApplyRemoteStrikes();
// The dig screen's task; set while the own player digs.
void UndergroundDig_SetScreenTask(void *task);

void UndergroundDig_HandleOffer(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleOfferAnswer(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleDigStart(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleDigEnd(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleStrike(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleRemoteStrike(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleSiteListRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundDig_HandleSiteInfo(u32 netId, u32 size, const void *data, void *context);
