// The trap radar's feed and points, and the ping display (trap_manager.h).
#include "game/underground/trap_manager.h"

#include "fx/fx_types.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/trap_sprites.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_visit.h"
#include "global3d/global3d.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

constexpr u32 kHost = 0;
constexpr u32 kPlayers = 8;
constexpr u32 kFieldHeap = 4;
constexpr u32 kTaskPriority = 100;
constexpr u32 kSoundCycle = 1354;
constexpr u32 kPingStop = 128;
// BG0-BG3 and OBJ.
constexpr u32 kAllPlanes = 0x1F;
constexpr u32 kPlaneObj = 0x10;
constexpr u32 kPlaneBg0 = 0x01;
constexpr u32 kWindow0 = 1;

TrapManager *Traps()
{
    return TrapManager_Get();
}

u32 OwnId()
{
    return UndergroundLink_Get().ownId();
}

// The radar list and the ping display both take their memory from the heap picked here; the
// visit's heap is the fallback while heap 4 does not exist.
u32 RecordHeap()
{
    return Heap_Exists(kFieldHeap) ? kFieldHeap : UNDERGROUND_VISIT_HEAP_ID;
}

// Counts frameCounter from 0 up to and including TRAP_RADAR_CYCLE, then plays the sound and starts
// again at 0. RadarPoint reads the same counter, so the points turn in step with the sound.
void RadarTick(SysTask *, void *)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->radarList == nullptr) {
        return;
    }
    TrapRadarList *list = traps->radarList;
    if (++list->frameCounter > TRAP_RADAR_CYCLE) {
        Sound_PlayEffect(kSoundCycle);
        list->frameCounter = 0;
    }
}

// The starting place moves on by one for every two counts of frameCounter and wraps at
// TRAP_RADAR_POINTS. At frameCounter 6, n = 2 reads place 5 modulo TRAP_RADAR_POINTS. Null while
// there is no radar list.
const TrapRadarPoint *RadarPoint(u32 n)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->radarList == nullptr) {
        return nullptr;
    }
    const TrapRadarList *list = traps->radarList;
    return &list->points[(n + list->frameCounter / 2) % TRAP_RADAR_POINTS];
}

// The centre of a packed tile's offset from the pinged tile, on the screen
// (off it for a tile out of view).
void ProjectTile(const TrapPingDisplay &ping, u8 packed, s32 *x, s32 *y)
{
    // The low four bits hold the x offset and the high four the z offset, both stored with 6
    // added. 0x66 is the pinged tile itself; 0x83 lies 3 tiles lower in x and 2 higher in z.
    const s32 tileX = ping.centreX + (packed & 15) - 6;
    const s32 tileZ = ping.centreZ + (packed >> 4) - 6;
    // A tile is 16 units wide, so adding 8 reaches its middle, and 4096 makes it 20.12 fixed
    // point: tile 10 gives (160 + 8) * 4096 = 688128.
    const FixedVec3 world { (tileX * 16 + 8) * 4096, 0, (tileZ * 16 + 8) * 4096 };
    Global3D_WorldToScreen(&world, x, y);
}

void PlacePing(TrapPingDisplay &ping)
{
    const u32 t = ping.frame;
    ping.spriteX[0] = static_cast<s16>(ping.ringX);
    ping.spriteY[0] = static_cast<s16>(ping.ringY);
    ping.shown[0] = 1;
    // The scale gains a tenth of 4096 per frame, while the blend weight drops by 1 every two
    // frames. Frame 5 gives scale 2048, half size, and weight 16 - 2 = 14.
    ping.ringScale = static_cast<s32>(t * 4096 / 10);
    ping.blendEva = 16 - t / 2;
    GX_SetMainBlendAlpha(kPlaneObj, kPlaneBg0, ping.blendEva, 16);
    TrapSprites_SetScale(ping.sprites, 0, ping.ringScale, true);
    TrapSprites_Place(ping.sprites, 0, ping.ringX, ping.ringY, true);
    for (u32 i = 0; i < 3; i++) {
        for (u32 j = 0; j < ping.counts[i]; j++) {
            s32 x = 0;
            s32 y = 0;
            // Sprite 0 is the ring, so the lists start at 1, with a block of TRAP_PING_LIST for
            // each. With blocks of 8, entry 2 of the second list is sprite 1 + 8 + 2 = 11.
            const u32 sprite = 1 + TRAP_PING_LIST * i + j;
            ProjectTile(ping, ping.lists[i][j], &x, &y);
            ping.shown[sprite] = 1;
            TrapSprites_Place(ping.sprites, sprite, x, y, true);
            ping.spriteX[sprite] = static_cast<s16>(x);
            ping.spriteY[sprite] = static_cast<s16>(y);
        }
    }
}

// The caller must have checked that traps->ping is set, as it is read here without a test; its
// sprites may be null, which TrapSprites_Free accepts. The display record is freed here, so
// PingTask must not use its ping reference once this returns.
void EndPing()
{
    TrapManager *traps = Traps();
    GX_SetVisibleWindows(0);
    GX_BlendNone();
    ScreenWipe_SetMainMasterBrightness(0);
    if (traps->pingTask != nullptr) {
        SysTask_Remove(traps->pingTask);
        traps->pingTask = nullptr;
    }
    TrapSprites_Free(traps->ping->sprites);
    Heap_Free(traps->ping);
    traps->ping = nullptr;
    // Pairs with the reason added in TrapManager_StartPingDisplay.
    CommPlayer_RemoveStopReason(kPingStop);
}

// Takes one step per call: state 0 sets up the screen, 5 makes the sprites, 7 draws the frames,
// and 9 falls to the default branch, which ends the display.
void PingTask(SysTask *, void *)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->ping == nullptr) {
        return;
    }
    TrapPingDisplay &ping = *traps->ping;
    switch (ping.state) {
    case 0:
        GX_SetMainBlendAlpha(kPlaneObj, kPlaneBg0, 14, 7);
        // The 17 x 16 corner at the top right keeps its colours.
        GX_SetWindow0Rect(239, 0, 256, 16);
        // All planes show on both sides of the window's edge; only the colour effects differ, off
        // inside and on outside.
        GX_SetWindow0InsidePlanes(kAllPlanes, 0);
        GX_SetWindowOutsidePlanes(kAllPlanes, 1);
        GX_SetVisibleWindows(kWindow0);
        CommPlayer_StopInput();
        Sound_PlayEffect(kSoundCycle);
        ping.state = 5;
        break;
    case 5:
        ping.sprites = TrapSprites_New(17, 18, 16, 15, TRAP_PING_SPRITES, RecordHeap());
        TrapSprites_SetAnimation(ping.sprites, 0, 0);
        TrapSprites_SetSemiTransparent(ping.sprites, 0);
        // Sprites 1 to TRAP_PING_LIST, the block of the traps list, take animation 1; the blocks
        // of the sites and spheres share animation 2.
        for (u32 n = 1; n < TRAP_PING_SPRITES; n++) {
            TrapSprites_SetAnimation(ping.sprites, n, n <= TRAP_PING_LIST ? 1 : 2);
        }
        ping.state = 7;
        break;
    case 7:
        PlacePing(ping);
        TrapSprites_Update(ping.sprites);
        // Frame 0 is drawn before the count goes up, so frames 0 to TRAP_PING_FRAMES - 1 are shown
        // and the display ends on the tick after the last.
        if (++ping.frame >= TRAP_PING_FRAMES) {
            ping.state = 9;
        }
        break;
    default:
        EndPing();
        break;
    }
}

} // namespace

void TrapManager_Update()
{
    if (Traps() != nullptr && OwnId() == kHost) {
        TrapManager_FeedRadars();
    }
}

void TrapManager_StartRadar()
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->radarList != nullptr || traps->radarTask != nullptr) {
        return;
    }
    auto *list = static_cast<TrapRadarList *>(Heap_AllocFromTail(RecordHeap(), sizeof(TrapRadarList)));
    if (list == nullptr) {
        return;
    }
    std::memset(list, 0, sizeof *list);
    // The list must be in place before the request goes out, since TrapManager_HandleRadarEntry
    // drops entries that arrive without one.
    traps->radarList = list;
    UndergroundLink_Get().send(TRAP_CMD_RADAR_REQUEST, nullptr, 0);
    traps->radarTask = SysTask_Create(RadarTick, nullptr, kTaskPriority);
}

void TrapManager_StopRadar()
{
    TrapManager *traps = Traps();
    if (traps == nullptr || (traps->radarTask == nullptr && traps->radarList == nullptr)) {
        return;
    }
    BlendFade_SetLevel(0, 1, 1);
    GX_BlendNone();
    ScreenWipe_SetMainMasterBrightness(0);
    // The task goes before the list it counts in, and the pointer is cleared after the free so
    // that RadarPoint answers null.
    if (traps->radarTask != nullptr) {
        SysTask_Remove(traps->radarTask);
        traps->radarTask = nullptr;
    }
    Heap_Free(traps->radarList);
    traps->radarList = nullptr;
}

// 0 stands both for no radar and for a place not filled yet, because the list starts zeroed.
u16 TrapManager_GetRadarX(u32 n)
{
    const TrapRadarPoint *point = RadarPoint(n);
    return point != nullptr ? point->x : 0;
}

u16 TrapManager_GetRadarZ(u32 n)
{
    const TrapRadarPoint *point = RadarPoint(n);
    return point != nullptr ? point->z : 0;
}

// Sends at most one entry per player and call, which spreads a long record list over many updates.
// radarCursor is 0 when nothing is asked for, otherwise the next index plus 1.
void TrapManager_FeedRadars()
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return;
    }
    for (u32 n = 0; n < kPlayers; n++) {
        if (traps->radarCursor[n] == 0) {
            continue;
        }
        u32 i = traps->radarCursor[n] - 1u;
        // Cleared up front: if the search finds no further record, the cursor stays 0 and the feed
        // for this player is over.
        traps->radarCursor[n] = 0;
        for (; i < TRAP_RECORDS; i++) {
            const TrapRecord *record = traps->index[i];
            if (record == nullptr || record->kind == 0) {
                continue;
            }
            const u32 group = TrapManager_GetGroup(record);
            // Skips records of other players' groups; the player's own group and those from
            // TRAP_NATURAL_GROUP up are sent.
            if (group != n && group < TRAP_NATURAL_GROUP) {
                continue;
            }
            const TrapRadarPoint point { record->x, record->z, static_cast<u8>(n), 0 };
            UndergroundLink_Get().sendServer(TRAP_CMD_RADAR_ENTRY, &point, sizeof point);
            // One for the next index and one for the cursor's offset. After a hit at index 4 the
            // cursor is 6, and the next call starts at 5.
            traps->radarCursor[n] = static_cast<u16>(i + 2);
            break;
        }
    }
}

void TrapManager_HandleRadarRequest(u32 netId, u32, const void *, void *)
{
    if (Traps() != nullptr && OwnId() == kHost && netId < kPlayers) {
        // A repeated request starts the feed again from index 0, even in the middle of one.
        Traps()->radarCursor[netId] = 1;
    }
}

void TrapManager_HandleRadarEntry(u32 netId, u32 size, const void *data, void *)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->radarList == nullptr || netId != kHost || size < sizeof(TrapRadarPoint)
        || data == nullptr) {
        return;
    }
    TrapRadarPoint point;
    std::memcpy(&point, data, sizeof point);
    // Each entry names the player it was made for, and the others drop it here.
    if (point.player != OwnId()) {
        return;
    }
    TrapRadarList *list = traps->radarList;
    // The points form a ring: once TRAP_RADAR_POINTS entries have come in, the next one overwrites
    // the oldest.
    list->points[list->writeIndex % TRAP_RADAR_POINTS] = point;
    list->writeIndex = static_cast<u8>((list->writeIndex + 1) % TRAP_RADAR_POINTS);
}

// Returns 1 when a display runs, including one started earlier, whose lists are then left as they
// are, and 0 without a manager or memory. The three arrays are kept by pointer and read on each
// drawn frame, so the caller must keep them alive until the display ends.
u32 TrapManager_StartPingDisplay(FieldSystem *, u16 centreX, u16 centreZ, u16 ringX, u16 ringY, const u8 *traps,
    u32 trapCount, const u8 *sites, u32 siteCount, const u8 *spheres, u32 sphereCount)
{
    TrapManager *manager = Traps();
    if (manager == nullptr) {
        return 0;
    }
    if (manager->pingTask != nullptr) {
        return 1;
    }
    auto *ping = static_cast<TrapPingDisplay *>(Heap_AllocFromTail(RecordHeap(), sizeof(TrapPingDisplay)));
    if (ping == nullptr) {
        return 0;
    }
    std::memset(ping, 0, sizeof *ping);
    const u8 *lists[3] = { traps, sites, spheres };
    const u32 counts[3] = { trapCount, siteCount, sphereCount };
    for (u32 i = 0; i < 3; i++) {
        ping->lists[i] = lists[i];
        // Each list has its 8 sprites.
        ping->counts[i] = static_cast<u8>(lists[i] == nullptr ? 0 : counts[i] > TRAP_PING_LIST ? TRAP_PING_LIST : counts[i]);
    }
    ping->centreX = centreX;
    ping->centreZ = centreZ;
    ping->ringX = ringX;
    ping->ringY = ringY;
    manager->ping = ping;
    manager->pingTask = SysTask_Create(PingTask, nullptr, kTaskPriority);
    CommPlayer_AddStopReason(kPingStop);
    return 1;
}

void TrapManager_StopPingDisplay()
{
    TrapManager *traps = Traps();
    if (traps != nullptr && traps->ping != nullptr) {
        EndPing();
    }
}
