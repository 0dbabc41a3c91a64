#include "game/underground/underground_modules.h"

#include "game/link/room/comm_player.h"
#include "game/underground/underground_link.h"

#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u8 kTalkStarted = 1;

} // namespace

void UndergroundTalks_Init() {}
void UndergroundTalks_Free() {}

void UndergroundTalks_HandleTalkAnswer(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (netId != 0 || size < 3 || bytes == nullptr) {
        return;
    }
    if (bytes[1] >= UNDERGROUND_PLAYERS || bytes[2] >= UNDERGROUND_PLAYERS) {
        return;
    }
    const u32 own = UndergroundLink_Get().ownId();
    if (bytes[0] == kTalkStarted) {
        CommPlayer_FaceOpposite(bytes[1], bytes[2]);
        if (bytes[1] == own) {
            UndergroundFlags_CountTalk(bytes[2]);
        }
    }
    if (bytes[1] == own || bytes[2] == own) {
        CommPlayer_RestartInput();
    }
}
