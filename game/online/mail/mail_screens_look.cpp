// The screens' pictures: archive 92's backdrops on main layer 1 and sub
// layer 5 with its palette, and the backdrop's colours walking through 21
// rows blended from the four rows of member 4, one row every second
// V-blank. A tree without the archive or with a short palette shows black
// backdrops and no cycle.
#include "game/online/mail/mail_screens_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/title/title_layers.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 92;
constexpr u32 kCyclePalette = 4;
constexpr u32 kCycleSteps = 7;
constexpr u32 kCyclePriority = 20;
constexpr u8 kMainLayer = 0;
constexpr u8 kSubLayer = 4;

// {layer, palette row, archive, tiles, tilemap, palette}.
const TitleLayerMembers kPictures[] = {
    { TITLE_LAYER_MAIN_PICTURE, 0, kArchive, 2, 5, 3 },
    { TITLE_LAYER_SUB_PICTURE, 0, kArchive, 10, 11, 3 },
};

// Colours 1-15 of each of rows 0-2 blended toward the next row in 0, 3,
// 6, 9, 12, 15 and 16 sixteenths; colour 0 stays 0.
void BuildRows(MailColourCycle *cycle, const u16 source[4][16])
{
    constexpr u32 kSixteenths[kCycleSteps] = { 0, 3, 6, 9, 12, 15, 16 };
    for (u32 from = 0; from < 3; from++) {
        for (u32 step = 0; step < kCycleSteps; step++) {
            u16 *row = cycle->rows[from * kCycleSteps + step];
            const u32 t = kSixteenths[step];
            row[0] = 0;
            for (u32 c = 1; c < 16; c++) {
                u16 out = 0;
                for (u32 shift : { 0u, 5u, 10u }) {
                    const u32 x = (source[from][c] >> shift) & 31;
                    const u32 y = (source[from + 1][c] >> shift) & 31;
                    out = static_cast<u16>(out | ((x * (16 - t) + y * t) / 16) << shift);
                }
                row[c] = out;
            }
        }
    }
}

// Every second V-blank one row into palette 0 of both screens, 0 .. 20 .. 0.
void RunCycle(SysTask *, void *data)
{
    auto *cycle = static_cast<MailColourCycle *>(data);
    if (++cycle->tick < 2) {
        return;
    }
    cycle->tick = 0;
    Bg_LoadPalette(kMainLayer, cycle->rows[cycle->row], sizeof cycle->rows[0], 0);
    Bg_LoadPalette(kSubLayer, cycle->rows[cycle->row], sizeof cycle->rows[0], 0);
    if (cycle->row == MAIL_CYCLE_ROWS - 1) {
        cycle->direction = -1;
    } else if (cycle->row == 0) {
        cycle->direction = 1;
    }
    cycle->row = static_cast<u32>(static_cast<s32>(cycle->row) + cycle->direction);
}

void StartCycle(MailColourCycle *cycle)
{
    if (kCyclePalette >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, kCyclePalette) < 8) {
        return;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(kArchive, kCyclePalette, &block, MAIL_SCREENS_HEAP);
    u16 source[4][16] {};
    if (file != nullptr && block != nullptr && block->colors != nullptr && block->size >= sizeof source) {
        std::memcpy(source, block->colors, sizeof source);
        BuildRows(cycle, source);
        cycle->row = 0;
        cycle->direction = 1;
        cycle->tick = 0;
        cycle->task = SysTask_CreateOnVBlankList(RunCycle, cycle, kCyclePriority);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

} // namespace

void MailScreens_LoadPictures(MailScreens *s)
{
    if (s->config == nullptr || !Archive_Exists(kArchive)) {
        return;
    }
    TitleLayers_Load(s->config, kPictures, 2, MAIL_SCREENS_HEAP, "mail settings");
    StartCycle(&s->cycle);
}

void MailScreens_StopPictures(MailScreens *s)
{
    if (s->cycle.task != nullptr) {
        SysTask_Remove(s->cycle.task);
        s->cycle.task = nullptr;
    }
}
