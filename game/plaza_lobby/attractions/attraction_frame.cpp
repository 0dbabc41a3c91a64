/*
 * Shared frame of the plaza attractions: heap and work set-up, display reset, the wipes around the
 * running part, sprite managers and their teardown. AttractionFrame_Begin comes first, since the
 * later steps allocate from the heap it creates, and AttractionFrame_End last, since it destroys
 * that heap. In between, AttractionFrame_Step moves the caller's state from wipe to run to wipe.
 */
#include "game/plaza_lobby/attractions/attraction_frame.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "fs/fs_file.h"
#include "oam_manager/oam_manager.h"

#include <cstring>

void *AttractionFrame_Begin(Process *process, u32 heapId, u32 heapSize, u32 workSize)
{
    // Cleared before the checks, so a missing argument record or a failed heap leaves no old work
    // pointer behind.
    process->data = nullptr;
    if (Process_GetArgs(process) == nullptr || Heap_Create(HEAP_ID_APPLICATION, heapId, heapSize) == 0) {
        return nullptr;
    }
    void *work = Process_AllocData(process, workSize, heapId);
    if (work == nullptr) {
        Heap_Destroy(heapId);
        return nullptr;
    }
    std::memset(work, 0, workSize);
    return work;
}

void AttractionFrame_End(Process *process, u32 heapId)
{
    // The transfer tasks and the work were allocated from this heap, so both are released before
    // it is destroyed.
    VramTransfer_Free();
    Process_FreeData(process);
    Heap_Destroy(heapId);
}

void AttractionFrame_ResetDisplay(u32 vramTasks, u32 heapId)
{
    // The callbacks go first, so no handler of the previous screen runs while the layers are being
    // reset.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    VramTransfer_Init(vramTasks, heapId);
}

void AttractionFrame_VBlank(BgConfig *bg)
{
    if (bg != nullptr) {
        Bg_RunScheduledUpdates(bg);
    }
    GlobalOam_ApplyAll();
    VramTransfer_RunAll();
}

void AttractionFrame_FreeBg(BgConfig **bg, const BgTextLayer *layers, u32 count)
{
    if (*bg == nullptr) {
        return;
    }
    // The tilemap buffers are released through the config, so they must go before it does.
    for (u32 n = 0; n < count; n++) {
        Bg_FreeTilemapBuffer(*bg, layers[n].layer);
    }
    Heap_Free(*bg);
    *bg = nullptr;
}

// Returns 1 once the closing wipe is done, otherwise 0. The caller picks frame.wipeOut and must
// leave the number after it free as well: with 5, state 5 starts the wipe and state 6 waits for
// it.
s32 AttractionFrame_Step(const AttractionFrame &frame, u32 *state, LobbySystem *lobby, void *work)
{
    if (*state == ATTRACTION_FRAME_WIPE_IN) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, 6, 1, frame.heapId);
        if (lobby != nullptr) {
            LobbySystem_SetVolumeMode(lobby, 1);
        }
        *state = ATTRACTION_FRAME_WAIT_WIPE_IN;
        return 0;
    }
    if (*state == ATTRACTION_FRAME_WAIT_WIPE_IN) {
        if (ScreenWipe_IsDone()) {
            *state = ATTRACTION_FRAME_RUN;
        }
        return 0;
    }
    if (*state == ATTRACTION_FRAME_RUN) {
        if (frame.run(work)) {
            *state = frame.wipeOut;
        }
        return 0;
    }
    if (*state == frame.wipeOut) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 6, 1, frame.heapId);
        *state = frame.wipeOut + 1;
        return 0;
    }
    return ScreenWipe_IsDone() ? 1 : 0;
}

// A closing lobby is marked as closed in the sub-application on each call that sees it; without a
// lobby only the connection counts.
bool AttractionFrame_IsLobbyGone(LobbySystem *lobby)
{
    if (lobby != nullptr && LobbySystem_IsClosing(lobby) != 0) {
        LobbySystem_SetClosedInSubApp(lobby);
        return true;
    }
    return Lobby_IsConnectionLost() != 0;
}

void AttractionFrame_InitSpriteTransfers(u32 sprites, u32 charBytes, u32 subCharBytes, u32 heapId)
{
    OamManager_ResetAll();
    GlobalOam_Init(0, 126, 0, 31, 0, 126, 0, 31, heapId);
    const CharTransferTemplate chars { static_cast<s32>(sprites), charBytes, subCharBytes, heapId };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(static_cast<s32>(sprites), heapId);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
}

bool AttractionFrame_MakeSpriteSet(SpriteSet *set, u32 sprites, u32 heapId)
{
    // A sprite list needs the default animation file.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    // The counts are bytes, so sprites must stay at 255 or below; 256 would become 0.
    const u8 n = static_cast<u8>(sprites);
    const SpriteSetCounts counts { { n, n, n, n, 0, 0 } };
    if (!SpriteSet_Init(set, &counts, sprites, heapId)) {
        SpriteSet_Free(set);
        return false;
    }
    return true;
}

// The made flag guards only the set, so the managers are released even when no set could be built.
void AttractionFrame_FreeSprites(SpriteSet *set, u32 *made)
{
    if (*made != 0) {
        SpriteSet_Free(set);
        *made = 0;
    }
    CharTransfer_Free();
    PlttTransfer_Free();
    GlobalOam_Free();
}
