#include "game/underground/underground_modules.h"

#include "game/link/room/comm_player.h"
#include "game/underground/underground_link.h"

#include <cstring>

namespace {

constexpr u32 kIds = 8;

struct ReturnSpot {
    u16 x;
    u16 z;
    u8 facing;
    u8 set;
};

struct Modules {
    ReturnSpot spots[kIds];
    u8 basesActive;
};

Modules sModules;

bool Valid(u32 id)
{
    return id < kIds;
}

} // namespace

void UndergroundBases_Init()
{
    std::memset(sModules.spots, 0, sizeof sModules.spots);
}

void UndergroundBases_Free()
{
    UndergroundBases_Init();
    sModules.basesActive = 0;
}

void UndergroundBases_Pause() {}
void UndergroundBases_Resume() {}
void UndergroundBases_Reset() {}

void UndergroundBases_SetActive(u32 active)
{
    sModules.basesActive = active != 0 ? 1 : 0;
}

u32 UndergroundBases_IsActive()
{
    return sModules.basesActive;
}

void UndergroundBases_SendOwnBase() {}
void UndergroundBases_ClearAll() {}

u32 UndergroundBases_HavePositions()
{
    return 1;
}

void UndergroundBases_ClearPositionsMark() {}

void UndergroundBases_ForgetPlayer(u32 id)
{
    UndergroundBases_ClearPlayer(id);
}

void UndergroundBases_OnParentLost() {}


void UndergroundBases_ReturnHome(u32, u32) {}

void UndergroundBases_ResetPlayer(u32 id)
{
    UndergroundBases_ClearPlayer(id);
}

void UndergroundBases_ClearPlayer(u32 id)
{
    if (Valid(id)) {
        sModules.spots[id] = {};
    }
}

void UndergroundBases_SetReturnSpot(u32 id, u16 x, u16 z, u8 facing)
{
    if (Valid(id)) {
        sModules.spots[id] = { x, z, facing, 1 };
    }
}

u32 UndergroundBases_GetReturnSpot(u32 id, u16 *x, u16 *z, u8 *facing)
{
    if (!Valid(id) || sModules.spots[id].set == 0) {
        return 0;
    }
    *x = sModules.spots[id].x;
    *z = sModules.spots[id].z;
    *facing = sModules.spots[id].facing;
    return 1;
}

u32 UndergroundBases_IsMarked(u32)
{
    return 0;
}

u32 UndergroundBases_HasDoorAt(u16, u16)
{
    return 0;
}

u32 UndergroundBases_OfferGoods(u32, u16, u16)
{
    return 0;
}

u32 UndergroundBases_PollTicker(String *)
{
    return 0;
}

void UndergroundFlags_SendOwnFlag() {}

u32 UndergroundFlags_IsAcknowledged()
{
    return 1;
}

void UndergroundFlags_KeepOwnFlag() {}
void UndergroundFlags_ClearOwners() {}

u32 UndergroundFlags_OfferRequest(u32, u32)
{
    return 0;
}

u32 UndergroundFlags_RefusesAction(u32)
{
    return 0;
}

void UndergroundTalks_Init() {}
void UndergroundTalks_Free() {}
void UndergroundGoodsState_Init(SaveData *) {}
void UndergroundGoodsState_Free() {}
void UndergroundGoodsState_Pause() {}
void UndergroundGoodsState_Resume() {}
void UndergroundSphereCursor_New(SaveData *) {}
void UndergroundSphereCursor_Free() {}

void UndergroundTalks_HandleTalkAnswer(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (netId != 0 || size < 3 || bytes == nullptr) {
        return;
    }
    const u32 own = UndergroundLink_Get().ownId();
    if (bytes[1] == own || bytes[2] == own) {
        CommPlayer_RestartInput();
    }
}
