#include "game/underground/underground_modules.h"

#include "game/link/room/comm_player.h"
#include "game/underground/underground_link.h"

#include <cstring>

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
