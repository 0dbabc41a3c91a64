/*
 * Draws pictures of the dress-up archive on a background layer, slides them into place and swaps
 * them between two screens. BgPanel_Draw loads tiles and palette, then PutScreen writes the
 * tilemap and notes the size in the panel, which keeps what later redraws need. BgPanel_Slide
 * draws the panel displaced and leaves the movement to a task, which finally draws it at its
 * target. The animation rewrites only the tilemap, so its second screen has to fit the tiles and
 * palette already loaded. A panel whose bg is null counts as not drawn.
 */
#include "game/dress_up/clip_graphics.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Panels read archive 25 by id: a member that is missing or does not unpack
// draws nothing of that part.

namespace {

constexpr u32 kLayerTiles = 32;
constexpr u32 kSlidePriority = 0;

bool HasMember(u32 member)
{
    return Archive_Exists(DRESS_UP_ARCHIVE) && member < Archive_GetMemberCountById(DRESS_UP_ARCHIVE)
        && Archive_GetMemberSizeById(DRESS_UP_ARCHIVE, member) > 0;
}

void LoadChars(const BgPanelTemplate &t)
{
    CharacterData *chars = nullptr;
    void *file = HasMember(t.charsMember)
        ? Graphics_GetCharData(DRESS_UP_ARCHIVE, t.charsMember, 0, &chars, t.heapId)
        : nullptr;
    if (file != nullptr && chars != nullptr && chars->data != nullptr) {
        Bg_LoadTiles(t.bg, t.layer, chars->data, chars->size, t.tileOffset);
    }
    // Freed whether or not the unpacking worked, so chars is used only above this point.
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadPalette(const BgPanelTemplate &t)
{
    PaletteBlock *palette = nullptr;
    void *file = HasMember(t.paletteMember) ? Graphics_GetPaletteData(DRESS_UP_ARCHIVE, t.paletteMember, &palette, t.heapId)
                                            : nullptr;
    if (file != nullptr && palette != nullptr && palette->colors != nullptr) {
        // A palette is 16 colours of 2 bytes, so 32 bytes, and slot 5 starts at byte 160. The
        // member's own size caps the copy when it holds fewer palettes than asked for.
        const u32 size = std::min<u32>(t.paletteCount * 32, palette->size);
        Bg_LoadPalette(t.layer, palette->colors, size, t.paletteSlot * 32);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

// Copies the screen member into the panel's rectangle of its layer.
void PutScreen(BgPanel *panel, u32 member)
{
    ScreenBlock *screen = nullptr;
    void *file = HasMember(member) ? Graphics_GetScreenData(DRESS_UP_ARCHIVE, member, 0, &screen, panel->heapId)
                                   : nullptr;
    // The layer and the panel's width and height stay as they were when there is no screen to
    // show.
    if (file == nullptr || screen == nullptr) {
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    const u32 width = std::min<u32>(screen->width / 8, kLayerTiles);
    const u32 height = std::min<u32>(screen->height / 8, kLayerTiles);
    // A member shorter than its stated size fills only the first entries; the others stay 0.
    const u32 count = std::min<u32>(width * height, screen->size / 2);
    std::vector<u16> entries(width * height, 0);
    for (u32 i = 0; i < count; ++i) {
        const u16 entry = screen->entries[i];
        // The low 10 bits are the tile, bits 10 and 11 the flips and the top 4 the palette, which
        // the panel's slot replaces. Entry 0x0405 with offset 128 and slot 5 gets tile 0x085 and
        // becomes 0x5485.
        const u16 tile = static_cast<u16>(((entry & 0x3FF) + panel->tileOffset) & 0x3FF);
        entries[i] = static_cast<u16>(tile | (entry & 0x0C00) | (panel->paletteSlot & 0xF) << 12);
    }
    panel->width = width;
    panel->height = height;
    Bg_CopyTilemapRect(panel->bg, panel->layer, static_cast<u8>(panel->tileX), static_cast<u8>(panel->tileY),
        static_cast<u8>(width), static_cast<u8>(height), entries.data(), 0, 0, static_cast<u8>(width),
        static_cast<u8>(height));
    Bg_ScheduleTilemapCopy(panel->bg, panel->layer);
    Heap_Free(file);
}

// Belongs to the task: BgPanel_Slide allocates it and RunSlide frees it. The target is a copy, so
// the caller's template may go away, but panel and done must stay valid until the slide ends.
struct Slide {
    BgPanel *panel;
    BgPanelTemplate target;
    s32 stepX;
    s32 stepY;
    s32 framesLeft;
    s32 startX;
    s32 startY;
    s32 *done;
};

void RunSlide(SysTask *task, void *data)
{
    auto *slide = static_cast<Slide *>(data);
    BgConfig *bg = slide->panel->bg;
    if (slide->framesLeft > 0) {
        // Lowering the offset moves the picture right or down, so positive steps run towards
        // larger x and y.
        Bg_ScheduleSetOffset(bg, slide->panel->layer, BG_OP_SUB_X, slide->stepX);
        Bg_ScheduleSetOffset(bg, slide->panel->layer, BG_OP_SUB_Y, slide->stepY);
        --slide->framesLeft;
        return;
    }
    // The run after the last step restores the offsets and draws at the real place, which also
    // covers division remainders: 100 pixels in 8 frames are 8 steps of 12, and this redraw makes
    // up the last 4.
    Bg_ScheduleSetOffset(bg, slide->panel->layer, BG_OP_SET_X, slide->startX);
    Bg_ScheduleSetOffset(bg, slide->panel->layer, BG_OP_SET_Y, slide->startY);
    // PutScreen writes only its own rectangle, so the displaced picture has to be wiped first.
    Bg_ClearTilemap(bg, slide->panel->layer);
    BgPanel_Draw(slide->panel, &slide->target);
    if (slide->done != nullptr) {
        *slide->done = 1;
    }
    SysTask_Remove(task);
    Heap_Free(slide);
}

} // namespace

void BgPanel_Draw(BgPanel *panel, const BgPanelTemplate *t)
{
    *panel = {};
    if (t->bg == nullptr || t->layer >= BG_LAYER_COUNT) {
        return;
    }
    panel->bg = t->bg;
    panel->screenMember = t->screenMember;
    // Pixels become whole tiles, rounded down, and negative positions become 0: x 20 gives tile 2.
    panel->tileX = static_cast<u32>(std::max<s32>(t->x, 0)) / 8;
    panel->tileY = static_cast<u32>(std::max<s32>(t->y, 0)) / 8;
    panel->layer = t->layer;
    panel->paletteSlot = t->paletteSlot;
    panel->paletteCount = t->paletteCount;
    panel->tileOffset = t->tileOffset;
    panel->heapId = t->heapId;
    LoadChars(*t);
    LoadPalette(*t);
    PutScreen(panel, t->screenMember);
}

void BgPanel_Remove(BgPanel *panel)
{
    if (panel->bg != nullptr) {
        Bg_ClearTilemap(panel->bg, panel->layer);
        Bg_ScheduleTilemapCopy(panel->bg, panel->layer);
    }
    *panel = {};
}

// Returns null when no slide runs. In those cases done is set at once, so a caller that waits for
// it still goes on.
SysTask *BgPanel_Slide(BgPanel *panel, const BgPanelTemplate *t, s32 dx, s32 dy, s32 frames, s32 *done)
{
    if (t->bg == nullptr) {
        if (done != nullptr) {
            *done = 1;
        }
        return nullptr;
    }
    auto *slide = static_cast<Slide *>(Heap_AllocFromHead(t->heapId, sizeof(Slide)));
    if (slide == nullptr) {
        BgPanel_Draw(panel, t);
        if (done != nullptr) {
            *done = 1;
        }
        return nullptr;
    }
    *slide = {};
    slide->panel = panel;
    slide->target = *t;
    slide->framesLeft = std::max(frames, 0);
    slide->stepX = frames > 0 ? dx / frames : 0;
    slide->stepY = frames > 0 ? dy / frames : 0;
    // Read before the layer moves, because RunSlide puts these offsets back at the end.
    slide->startX = Bg_GetXOffset(t->bg, t->layer);
    slide->startY = Bg_GetYOffset(t->bg, t->layer);
    slide->done = done;
    if (frames > 0) {
        // Drawn at the far end, with the tile offset and slot kept for slides.
        BgPanelTemplate moved = *t;
        moved.x -= dx;
        moved.y -= dy;
        moved.tileOffset = 128;
        moved.paletteSlot = 5;
        Bg_ClearTilemap(t->bg, t->layer);
        BgPanel_Draw(panel, &moved);
    }
    SysTask *task = SysTask_Create(RunSlide, slide, kSlidePriority);
    if (task == nullptr) {
        BgPanel_Draw(panel, t);
        Heap_Free(slide);
        if (done != nullptr) {
            *done = 1;
        }
    }
    return task;
}

void BgPanelAnimation_Start(BgPanelAnimation *animation, BgPanel *panel, u32 secondScreen, s32 period)
{
    *animation = { panel, secondScreen, period, 0, 0 };
}

void BgPanelAnimation_Step(BgPanelAnimation *animation, s32 n)
{
    if (animation->panel == nullptr || animation->panel->bg == nullptr) {
        return;
    }
    animation->counter += n;
    // With period 10 and n 1 the screen changes on the eleventh call. Any excess is dropped, as
    // the counter restarts at 0.
    if (animation->counter <= animation->period) {
        return;
    }
    animation->counter = 0;
    animation->showing ^= 1;
    PutScreen(animation->panel, animation->showing != 0 ? animation->secondScreen : animation->panel->screenMember);
}

void BgPanelAnimation_Stop(BgPanelAnimation *animation)
{
    // The first screen is put back only if the second is up. The cleared panel pointer then makes
    // later steps do nothing.
    if (animation->panel != nullptr && animation->panel->bg != nullptr && animation->showing != 0) {
        PutScreen(animation->panel, animation->panel->screenMember);
    }
    *animation = {};
}
