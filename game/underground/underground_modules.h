#pragma once
// The underground's later modules as the visit and the connection cycle
// reach them: bases, flags, conversations, the goods state and the
// sphere-bag cursor (traps are trap_manager.h's, digging dig_sites.h's,
// buried spheres buried_spheres.h's). Each has its final name and is
// empty until its own issue fills it: it keeps what it is handed (a base's active flag, each
// player's return spot) and answers "not taken": no door, goods or
// flag anywhere, nothing for the ticker or the radar, every exchange
// acknowledged at once so that a group still forms.
//
// Sources: underground_modules.cpp.
#include "zul/types.h"

struct SaveData;
struct String;

// Bases.
void UndergroundBases_Init();
void UndergroundBases_Free();
void UndergroundBases_Pause();
void UndergroundBases_Resume();
void UndergroundBases_Reset();
void UndergroundBases_SetActive(u32 active);
u32 UndergroundBases_IsActive();
void UndergroundBases_SendOwnBase();
void UndergroundBases_ClearAll();
u32 UndergroundBases_HavePositions();
void UndergroundBases_ClearPositionsMark();
void UndergroundBases_ForgetPlayer(u32 id);
void UndergroundBases_OnParentLost();
void UndergroundBases_ReturnHome(u32 id, u32 flag);
void UndergroundBases_ResetPlayer(u32 id);
void UndergroundBases_ClearPlayer(u32 id);
void UndergroundBases_SetReturnSpot(u32 id, u16 x, u16 z, u8 facing);
// 0 when the player has none.
u32 UndergroundBases_GetReturnSpot(u32 id, u16 *x, u16 *z, u8 *facing);
u32 UndergroundBases_IsMarked(u32 id);
u32 UndergroundBases_HasDoorAt(u16 x, u16 z);
u32 UndergroundBases_OfferGoods(u32 id, u16 x, u16 z);
u32 UndergroundBases_PollTicker(String *out);

// Flags and player marks.
void UndergroundFlags_SendOwnFlag();
u32 UndergroundFlags_IsAcknowledged();
void UndergroundFlags_KeepOwnFlag();
void UndergroundFlags_ClearOwners();
u32 UndergroundFlags_OfferRequest(u32 requester, u32 target);
u32 UndergroundFlags_RefusesAction(u32 id);

// Conversations, the goods state and the sphere-bag cursor.
void UndergroundTalks_Init();
void UndergroundTalks_Free();
void UndergroundGoodsState_Init(SaveData *save);
void UndergroundGoodsState_Free();
void UndergroundGoodsState_Pause();
void UndergroundGoodsState_Resume();
void UndergroundSphereCursor_New(SaveData *save);
void UndergroundSphereCursor_Free();

// Command 30 (the host's talk answer, from link id 0, 3 bytes): until
// conversations exist the addressed players are free again at once.
void UndergroundTalks_HandleTalkAnswer(u32 netId, u32 size, const void *data, void *context);
