#include "game/battle/battle_app.h"

#include "game/battle/battle_system.h"
#include "game/battle/battler_display.h"
#include "game/data/creature/creature.h"
#include "game/graphics/palette_data.h"
#include "game/system/memory/sys_task.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstdio>

namespace {

constexpr u32 kBackgroundArchive = 7;
constexpr u32 kObjectArchive = 27;
constexpr u32 kPictureBytes = 3'200;
constexpr s32 kSlideStart = -51;
constexpr s32 kSlideStep = 3;
constexpr u32 kSlidePriority = 1'200;
constexpr u32 kBackgroundPaletteFirst = 172;
constexpr u32 kPaletteSizes[4] = { 512, 512, 448, 512 };
constexpr u32 kBackupColours = 112;

bool ArchivePresent(u32 archiveId)
{
    ArchiveHandle *handle = Archive_Exists(archiveId) ? Archive_Open(archiveId, BATTLE_HEAP) : nullptr;
    if (handle == nullptr) {
        return false;
    }
    Archive_Close(handle);
    return true;
}

void InitBattlers(BattleSystem *system)
{
    for (u32 i = 0; i < system->battlerCount; i++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, i, system->ctx->partySlot[i]);
        const u32 ball = i < BATTLE_MAX_BATTLERS && system->ctx->partySlot[i] < BattleSystem_GetPartyCount(system, i)
            ? Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr)
            : 0;
        BattlerDisplay_CreateBallThrow(system, system->battlers[i], ball);
    }
}

// The colour the background's palette starts from, by background and
// time-of-day class.
constexpr u16 kStartColours[6][3] = { { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 }, { 31'569, 574, 24'064 },
    { 5'803, 5'803, 5'803 }, { 31'569, 574, 24'064 }, { 32'607, 23'391, 23'256 } };

// The message layer slides up into place, 3 lines a frame: 17 frames.
void SlideMessageLayerTask(SysTask *task, void *data)
{
    auto *system = static_cast<BattleSystem *>(data);
    system->slideOffset += kSlideStep;
    if (system->slideOffset >= 0) {
        system->slideOffset = 0;
        SysTask_Remove(task);
        system->slideTask = nullptr;
    }
}

void InitPalettes(BattleSystem *system, u16 start)
{
    system->paletteData = PaletteData_New(BATTLE_HEAP);
    if (system->paletteData == nullptr) {
        return;
    }
    PaletteData *palettes = system->paletteData;
    PaletteData_SetTransferAll(palettes, 1);
    for (u32 kind = 0; kind < 4; kind++) {
        PaletteData_AllocBuffers(palettes, kind, kPaletteSizes[kind], BATTLE_HEAP);
    }
    if (!system->undrawn) {
        const u32 member = kBackgroundPaletteFirst + 3 * (system->background > 5 ? 0 : system->background)
            + BattleSystem_GetTimeOfDayClass(system);
        PaletteData_LoadFromArchive(palettes, kBackgroundArchive, member, BATTLE_HEAP, PALETTE_KIND_MAIN_BG, 0, 0);
    }
    const u16 *bg = PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_MAIN_BG);
    const u16 *obj = PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_MAIN_OBJ);
    for (u32 n = 0; n < kBackupColours; n++) {
        system->bgPaletteBackup[n] = bg != nullptr ? bg[n] : 0;
        system->subPaletteBackup[n] = obj != nullptr ? obj[n] : 0;
    }
    // The screens open from the start colour and fade to the battle's own.
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, start, 0, 112);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, start, 192, 256);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_OBJ, PALETTE_BOTH, start, 0, 223);
    PaletteData_Fill(palettes, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 0, 160, 192);
    PaletteData_Fill(palettes, PALETTE_KIND_SUB_BG, PALETTE_FADED, 0, 0, 255);
    PaletteData_Fill(palettes, PALETTE_KIND_SUB_OBJ, PALETTE_FADED, 0xFFFF, 0, 255);
}

} // namespace

u16 BattleApp_GetStartColour(const BattleSystem *system)
{
    const u32 background = system->background > 5 ? 0 : system->background;
    return kStartColours[background][BattleSystem_GetTimeOfDayClass(system)];
}

bool BattleApp_InitGraphics(BattleSystem *system)
{
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        picture.tiles = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, kPictureBytes));
    }
    system->slideOffset = kSlideStart;
    system->undrawn = !ArchivePresent(kBackgroundArchive) || !ArchivePresent(kObjectArchive);
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (system->battlers[i]->animArchive == nullptr) {
            system->undrawn = true;
        }
    }
    if (system->undrawn) {
        std::fprintf(stderr, "battle: graphics archives missing; the battle runs undrawn\n");
    }
    InitPalettes(system, BattleApp_GetStartColour(system));
    if (SysTaskList *vblank = SysTask_GetVBlankList()) {
        system->slideTask = SysTask_Add(vblank, SlideMessageLayerTask, system, kSlidePriority);
    }
    InitBattlers(system);
    return !system->undrawn;
}

void BattleApp_FreeGraphics(BattleSystem *system)
{
    BattleSystem_FreeBgTileCopy(system);
    if (system->slideTask != nullptr) {
        SysTask_Remove(system->slideTask);
        system->slideTask = nullptr;
    }
    if (system->paletteData != nullptr) {
        for (u32 kind = 0; kind < 4; kind++) {
            PaletteData_FreeBuffers(system->paletteData, kind);
        }
        PaletteData_Free(system->paletteData);
        system->paletteData = nullptr;
    }
    for (BattleCreaturePicture &picture : system->creaturePictures) {
        if (picture.tiles != nullptr) {
            Heap_Free(picture.tiles);
            picture.tiles = nullptr;
        }
    }
}
