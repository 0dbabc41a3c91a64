#include "game/dress_up/dress_up_studio.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprite.h"
#include "game/graphics/sprite_system.h"
#include "game/graphics/global_oam.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "reg/reg_display.h"

#include <cstring>

// The studio's hardware sprites: the five buttons on the lower screen
// (the main engine while the studio runs) and the 20 slot markers on the
// upper one. Without their archive members the studio runs without them.

namespace {

constexpr u32 kHeap = DRESS_UP_GRAPHICS_HEAP;
constexpr s32 kSubScreenY = 192;
constexpr s32 kButtonPaletteId = 0;
constexpr s32 kMarkerId = 2000;
constexpr u32 kMarkerColumns = 10;

const SpriteRenderingTemplate kRendering { { 0, 124, 0, 31, 0, 124, 0, 31 } };
const SpriteCharTemplate kChars { 8, 0x8000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 8, 5, 48, 48, 0, 0 };

bool HasMember(u32 member)
{
    return Archive_Exists(DRESS_UP_ARCHIVE) && member < Archive_GetMemberCountById(DRESS_UP_ARCHIVE)
        && Archive_GetMemberSizeById(DRESS_UP_ARCHIVE, member) > 4;
}

SpriteHandle *Add(DressUpSprites *view, s32 id, s32 paletteId, s32 screen, s16 x, s16 y, s32 priority);

} // namespace

struct DressUpSprites {
    SpriteSystem *system;
    SpriteManager *manager;
    SpriteHandle *buttons[DRESS_UP_BUTTONS];
    SpriteHandle *markers[DRESS_UP_MARKER_COUNT];
    u8 markerShown[DRESS_UP_MARKER_COUNT];
};

namespace {

SpriteHandle *Add(DressUpSprites *view, s32 id, s32 paletteId, s32 screen, s16 x, s16 y, s32 priority)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = priority;
    t.screen = screen;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = id;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = paletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    t.bgPriority = 0;
    SpriteHandle *handle = SpriteSystem_AddSprite(view->system, view->manager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

// Chars, cells and animations of one sprite kind under one id.
bool Load(DressUpSprites *view, u32 chars, u32 cells, u32 anims, s32 screen, s32 id)
{
    if (!HasMember(chars) || !HasMember(cells) || !HasMember(anims)) {
        return false;
    }
    return SpriteSystem_LoadChars(view->system, view->manager, DRESS_UP_ARCHIVE, chars, 0, screen, id)
        && SpriteSystem_LoadCellBank(view->system, view->manager, DRESS_UP_ARCHIVE, cells, 0, id)
        && SpriteSystem_LoadCellAnimBank(view->system, view->manager, DRESS_UP_ARCHIVE, anims, 0, id);
}

} // namespace

DressUpSprites *DressUpSprites_New(const DressUpStudio *studio)
{
    if (!HasMember(DRESS_UP_MEMBER_BUTTON_PALETTE) || !FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return nullptr;
    }
    auto *view = static_cast<DressUpSprites *>(Heap_AllocFromHead(kHeap, sizeof(DressUpSprites)));
    if (view == nullptr) {
        return nullptr;
    }
    std::memset(view, 0, sizeof *view);
    view->system = SpriteSystem_New(kHeap);
    view->manager = view->system != nullptr ? SpriteSystem_NewManager(view->system) : nullptr;
    if (view->manager == nullptr) {
        if (view->system != nullptr) {
            SpriteSystem_Free(view->system);
        }
        Heap_Free(view);
        return nullptr;
    }
    VramTransfer_Init(16, kHeap);
    SpriteSystem_InitRendering(view->system, &kRendering, &kChars, 16);
    SpriteSystem_InitSpriteList(view->system, view->manager, 48);
    SpriteSystem_InitResources(view->system, view->manager, kCapacities);
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(view->system), 0, kSubScreenY * 4096);
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_BUTTON_PALETTE, 0, 3,
        SPRITE_SCREEN_MAIN, kButtonPaletteId);
    const StudioButtons &buttons = studio->buttons;
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        const u32 first = DRESS_UP_MEMBER_BUTTON_FIRST + 3 * b;
        if (Load(view, first + 2, first + 1, first, SPRITE_SCREEN_MAIN, static_cast<s32>(b))) {
            view->buttons[b] = Add(view, static_cast<s32>(b), kButtonPaletteId, SPRITE_SCREEN_MAIN,
                static_cast<s16>(buttons.x[b]), static_cast<s16>(buttons.y[b]), 2);
        }
    }
    if (HasMember(DRESS_UP_MEMBER_TOP_PALETTE)
        && Load(view, DRESS_UP_MEMBER_MARKER_CHARS, DRESS_UP_MEMBER_MARKER_CELLS, DRESS_UP_MEMBER_MARKER_ANIM,
            SPRITE_SCREEN_SUB, kMarkerId)) {
        SpriteSystem_LoadPalette(view->system, view->manager, DRESS_UP_ARCHIVE, DRESS_UP_MEMBER_TOP_PALETTE, 0, 2,
            SPRITE_SCREEN_SUB, kMarkerId);
        for (u32 i = 0; i < DRESS_UP_MARKER_COUNT; ++i) {
            view->markers[i] = Add(view, kMarkerId, kMarkerId, SPRITE_SCREEN_SUB,
                static_cast<s16>(38 + 18 * (i % kMarkerColumns)), static_cast<s16>(104 + 18 * (i / kMarkerColumns)),
                1);
            if (view->markers[i] != nullptr) {
                SpriteHandle_SetAnimation(view->markers[i], 1);
                SpriteHandle_SetDrawFlag(view->markers[i], i < studio->top.limit ? 1 : 0);
            }
        }
    }
    return view;
}

void DressUpSprites_Update(DressUpSprites *view, const DressUpStudio *studio)
{
    if (view == nullptr) {
        return;
    }
    const StudioButtons &buttons = studio->buttons;
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        if (view->buttons[b] != nullptr) {
            SpriteHandle_SetPosition(view->buttons[b], static_cast<s16>(buttons.x[b]), static_cast<s16>(buttons.y[b]));
            // Moved off the lower screen a button would reach the upper one's surface.
            SpriteHandle_SetDrawFlag(view->buttons[b], buttons.y[b] < kSubScreenY ? 1 : 0);
            SpriteHandle_SetAnimationIfChanged(view->buttons[b], buttons.frames[b]);
        }
    }
    for (u32 i = 0; i < DRESS_UP_MARKER_COUNT; ++i) {
        if (view->markers[i] != nullptr) {
            SpriteHandle_SetAnimationIfChanged(view->markers[i], studio->top.markerFilled[i] != 0 ? 0 : 1);
        }
    }
    SpriteSystem_UpdateSprites(view->manager);
}

void DressUpSprites_Transfer(DressUpSprites *view)
{
    if (view != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
}

void DressUpSprites_Free(DressUpSprites *view)
{
    if (view == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : view->buttons) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
        }
    }
    for (SpriteHandle *&handle : view->markers) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
        }
    }
    SpriteSystem_FreeManager(view->system, view->manager);
    SpriteSystem_Free(view->system);
    VramTransfer_Free();
    Heap_Free(view);
}
