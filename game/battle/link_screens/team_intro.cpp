/*
 * Runs the link battle's team preview, versus and results screens as one task. TeamIntro_Start
 * creates the task with zeroed state, and each frame Task follows topState: set up, run the step
 * table chosen by mode and result, then tear down once the fade has ended. Steps share counter and
 * waitLength, so a step that counts has to hand the counter on at zero. The remaining functions
 * are building blocks for the steps: layers come before their pictures, and the layout and the
 * balls before the names. Scrolling and palette changes are mostly queued and reach the hardware
 * in the VBlank handler.
 */
#include "game/battle/link_screens/team_intro.h"

#include "game/battle/link_screens/team_intro_internal.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/party_screens/status_icon.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/numbers/random.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "image_proxy/vram_location.h"
#include "os/os_irq.h"
#include "reg/reg_memory.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kTaskPriority = 100;
constexpr u32 kVersusArchive = 108;
constexpr u32 kObjArchive = 27;
constexpr s32 kBallId = 47111;
constexpr u32 kBallChars = 208;
constexpr u32 kBallCells = 207;
constexpr u32 kBallAnims = 209;
constexpr u32 kBallPalette = 8;
// Four slots of three balls. With two players a party of six spans two neighbouring slots, and
// three spacings of 19 make 57, exactly the gap between their X values (24 and 81, 136 and 193),
// so the six balls form one even row.
constexpr u32 kBallsPerSlot = 3;
constexpr u32 kBallSpacing = 19;
constexpr u32 kPartyShown = 6;
constexpr u32 kVramTransfers = 64;
constexpr u32 kNameColours = (3u << 16) | (4u << 8) | 0u;
constexpr u8 kNameWidth = 8;
constexpr u8 kNameHeight = 2;
constexpr u16 kVersusBackdrop = 0x18C6;

// The task running now (one at a time), for the tests' view.
TeamIntro *sActive;

// BG A; sub BG H; OBJ E; sub OBJ I; textures B and C; texture palettes F and G.
const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B | GX_VRAM_C,
    GX_VRAM_F | GX_VRAM_G };
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
// Indexed like resourceIds in TeamIntro_AddSprite: tiles, palettes, cells, animations. The results
// screen needs two sets, balls and marks, but only one palette, because the marks borrow the
// balls'.
const u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 1, 2, 2, 0, 0 };

// The slot each stand is drawn in, and back.
constexpr u32 kStandOfSlot[TEAM_INTRO_PLAYERS] = { 0, 2, 1, 3 };

// Resting places of one slot. The Y values are added to a base given by the screen and cut to 8
// bits in TeamIntro_SetLayout, so they make sense only together with that base.
struct LayoutRow {
    u8 ballX;
    s16 ballY; // from the bottom for slots 0-1, from the top for 2-3
    u8 nameX;
    s16 nameY;
};
const LayoutRow kTwoPlayers[TEAM_INTRO_PLAYERS] = {
    { 24, -96, 15, -122 },
    { 81, -96, 15, -122 },
    { 136, 48, 128, 22 },
    { 193, 48, 128, 22 },
};
// The two players of a side are staggered in height, so a slot's balls don't continue its
// neighbour's row.
const LayoutRow kFourPlayers[TEAM_INTRO_PLAYERS] = {
    { 20, -110, 11, 120 },
    { 81, -94, 76, -120 },
    { 128, 44, 119, 18 },
    { 189, 60, 184, 34 },
};

struct BgLayerRow {
    u32 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 extPaletteSlot;
};
// Layers 2 and 3 are 64 tiles wide so that each has room to slide in sideways; 64 x 32 entries of
// 2 bytes give the 4,096. All three share character base 4, so one tile load serves them all.
const BgLayerRow kVersusLayers[] = {
    { 3, 4'096, BG_SCREEN_SIZE_64x32, 30, 4, 1 },
    { 2, 4'096, BG_SCREEN_SIZE_64x32, 28, 4, 1 },
    { 1, 2'048, BG_SCREEN_SIZE_32x32, 27, 4, 0 },
};
// Kept apart from the others because layer 0 is made only when the 3D picture doesn't take its
// place. It has its own character base, so message text can't overwrite the versus tiles.
const BgLayerRow kMessageLayer = { 0, 2'048, BG_SCREEN_SIZE_32x32, 0, 6, 0 };

// The layer number doubles as its priority, so layer 0 is drawn in front. layersMade records which
// tilemap buffers Teardown has to free and which layers TeamIntro_GetView may read.
void InitLayer(TeamIntro *intro, const BgLayerRow &row)
{
    BgTemplate t {};
    t.bufferSize = row.bufferSize;
    t.screenSize = row.screenSize;
    t.screenBase = row.screenBase;
    t.charBase = row.charBase;
    t.extPaletteSlot = row.extPaletteSlot;
    t.priority = static_cast<u8>(row.layer);
    Bg_InitLayer(intro->bgConfig, row.layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(intro->bgConfig, row.layer);
    intro->layersMade[row.layer] = true;
}

// Sends to the hardware what the steps queued during the frame, at a time when the display isn't
// reading it. The palette, transfer queue and sprite system may each be absent, as setup can fail
// part-way.
void VBlank(void *data)
{
    auto *intro = static_cast<TeamIntro *>(data);
    Bg_RunScheduledUpdates(intro->bgConfig);
    if (intro->paletteData != nullptr) {
        PaletteData_TransferToVram(intro->paletteData);
    }
    if (intro->vramTransfers) {
        VramTransfer_RunAll();
    }
    if (intro->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    // The handler has to report the interrupt as handled, or code waiting for the next VBlank
    // would go on waiting.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

// Callbacks and layers are switched off before the video memory banks are remapped, so no old
// handler runs and no half-cleared picture shows. The new handler is installed later, by the setup
// steps.
void Init(TeamIntro *intro)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0);
    GX_BlendNone();
    GX_SetVisibleWindows(0);
    ParticleSystem_ClearSlots();
    Display_SetVramBanks(&kBanks);
    // Has to follow the bank setup: only then is the background memory mapped at this address.
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    const u32 heap = static_cast<u32>(intro->args->heap);
    intro->bgConfig = Bg_NewConfig(heap);
    intro->paletteData = PaletteData_New(heap);
    if (intro->paletteData != nullptr) {
        PaletteData_AllocBuffers(intro->paletteData, PALETTE_KIND_MAIN_BG, 512, heap);
    }
    Bg_SetBackdropColor(4, 0);
    intro->counter = 0;
    // Length of a table's first pause, unless a step before it sets another.
    intro->waitLength = 8;
    intro->stepIndex = 0;
    switch (intro->args->mode) {
    case TEAM_INTRO_PREVIEW:
        intro->steps = kTeamIntroPreviewSteps;
        intro->stepCount = kTeamIntroPreviewStepCount;
        break;
    case TEAM_INTRO_VERSUS:
        intro->steps = kTeamIntroVersusSteps;
        intro->stepCount = kTeamIntroVersusStepCount;
        break;
    // Results come in two tables, and only a draw (3) picks the shorter one. The journal entry is
    // written here because Init runs once per task.
    default:
        intro->steps = intro->args->result == 3 ? kTeamIntroDrawSteps : kTeamIntroResultSteps;
        intro->stepCount = intro->args->result == 3 ? kTeamIntroDrawStepCount : kTeamIntroResultStepCount;
        TeamIntro_AddJournalEntry(intro);
        break;
    }
}

// NOW goes straight on to the next step, NEXT moves on but ends the frame, WAIT repeats the same
// step next frame. So TeamIntro_SetWait16 and the step after it share a frame.
void RunSteps(TeamIntro *intro)
{
    u32 result = TEAM_INTRO_STEP_NOW;
    // The test of topState ends the loop as soon as a step has closed the screen.
    while (result == TEAM_INTRO_STEP_NOW && intro->topState == 1) {
        if (intro->stepIndex >= intro->stepCount) {
            // Past the table's end: nothing is left to show.
            Debug_AssertFailed();
            intro->topState = 2;
            return;
        }
        result = intro->steps[intro->stepIndex](intro);
        if (result != TEAM_INTRO_STEP_WAIT) {
            intro->stepIndex++;
        }
    }
}

// Goes from the inside out: sprites, their manager, the system, then the transfer queue. Each part
// is tested by itself because TeamIntro_InitSprites can stop after making only some of them.
void FreeSprites(TeamIntro *intro)
{
    for (u32 i = 0; i < TEAM_INTRO_MAX_SPRITES; i++) {
        if (intro->sprites[i] != nullptr) {
            SpriteHandle_Delete(intro->sprites[i]);
            intro->sprites[i] = nullptr;
        }
    }
    intro->spriteCount = 0;
    if (intro->spriteSystem != nullptr) {
        if (intro->spriteManager != nullptr) {
            SpriteSystem_FreeManager(intro->spriteSystem, intro->spriteManager);
        }
        SpriteSystem_Free(intro->spriteSystem);
        intro->spriteSystem = nullptr;
        intro->spriteManager = nullptr;
    }
    if (intro->vramTransfers) {
        VramTransfer_Free();
        intro->vramTransfers = false;
    }
}

// Must run before FreeSprites: the names were created in the sprite manager's list and have to go
// while it still exists. The names themselves go before their own manager.
void FreeNames(TeamIntro *intro)
{
    for (TextSprite *&name : intro->names) {
        if (name != nullptr) {
            TextSprite_Delete(name);
            name = nullptr;
        }
    }
    if (intro->textSprites != nullptr) {
        TextSprite_FreeManager(intro->textSprites);
        intro->textSprites = nullptr;
    }
}

// 1 when everything is freed and the task is gone.
bool Teardown(SysTask *task, TeamIntro *intro)
{
    // Called again each frame until the fade started by TeamIntro_Close has ended, so nothing
    // disappears while it can still be seen.
    if (!ScreenWipe_IsDone()) {
        return false;
    }
    // Comes before any freeing: the handler reads the background config and the palettes, and an
    // interrupt could arrive between two calls.
    VBlank_SetCallback(nullptr, nullptr);
    if (intro->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(intro->waitIcon);
        intro->waitIcon = nullptr;
    }
    TeamIntro_FreeResults(intro);
    TeamIntro_FreePreview(intro);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0);
    if (intro->bgConfig != nullptr) {
        for (u32 layer : { 3u, 2u, 1u, 0u }) {
            if (intro->layersMade[layer]) {
                Bg_FreeTilemapBuffer(intro->bgConfig, layer);
            }
        }
        Heap_Free(intro->bgConfig);
        intro->bgConfig = nullptr;
    }
    TeamIntro_FreeParticles(intro);
    FreeNames(intro);
    FreeSprites(intro);
    if (intro->paletteData != nullptr) {
        PaletteData_FreeBuffers(intro->paletteData, PALETTE_KIND_MAIN_BG);
        PaletteData_Free(intro->paletteData);
        intro->paletteData = nullptr;
    }
    GX_BlendNone();
    GX_SetVisibleWindows(0);
    // Tells the owner of the arguments that the screen is over. It has to be set before the task
    // goes, since the pointer to them lives in the task's data.
    intro->args->done = 1;
    if (sActive == intro) {
        sActive = nullptr;
    }
    SysTask_RemoveWithData(task);
    return true;
}

// One call per frame. The sprites are updated after the steps, so positions set in this frame are
// the ones used.
void Task(SysTask *task, void *data)
{
    auto *intro = static_cast<TeamIntro *>(data);
    switch (intro->topState) {
    case 0:
        Init(intro);
        intro->topState = 1;
        break;
    case 1:
        RunSteps(intro);
        // The save prompt has its own state and runs beside the step table, so it goes on while a
        // step is waiting.
        if (intro->args->mode == TEAM_INTRO_RESULTS) {
            TeamIntro_SavePromptStep(intro);
        }
        break;
    default:
        // The task's data is gone once this returns true, so nothing below may touch it.
        if (Teardown(task, intro)) {
            return;
        }
        break;
    }
    // While the first step is still building the screen, its sprites are left alone; they are
    // ticked and updated once that step has finished.
    if (intro->stepIndex > 0 && intro->spriteManager != nullptr) {
        for (SpriteHandle *sprite : intro->sprites) {
            if (sprite != nullptr) {
                SpriteHandle_TickAnimation(sprite);
            }
        }
        SpriteSystem_UpdateSprites(intro->spriteManager);
    }
    if (intro->args->mode != TEAM_INTRO_PREVIEW) {
        Render3D_RequestSwapBuffers(1, 0);
    }
}

// Ball animations of one party: 0 none, 1 healthy, 2 a status condition,
// 3 fainted, packed from the first ball; eggs and empty slots show none.
void FillBallAnimations(const Party *party, u8 *animations, u32 count)
{
    std::memset(animations, 0, count);
    if (party == nullptr) {
        return;
    }
    const u32 creatures = Party_GetCount(party);
    u32 next = 0;
    // Stops at the count, so with four players only the first three creatures of each party that
    // can be shown appear.
    for (u32 slot = 0; slot < creatures && next < count; slot++) {
        const CreatureRecord *creature = Party_GetCreature(party, slot);
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == 0
            || Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0) {
            continue;
        }
        const u32 status = StatusIcon_GetForCreature(creature);
        // HP is tested before the status, so a creature without HP shows as fainted whatever its
        // status icon.
        animations[next++] = Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0 ? 3
            : status == STATUS_ICON_NONE                                                 ? 1
                                                                                         : 2;
    }
}

bool FourPlayers(const TeamIntro *intro)
{
    return intro->args->fourPlayers != 0;
}

} // namespace

// Guard before each graphics load here: a missing or stunted member is reported and skipped, and
// the screen runs on without that picture. The archive is tested first because the member count
// only makes sense for one that exists.
bool TeamIntro_HasMember(u32 archive, u32 member)
{
    if (!Archive_Exists(archive) || member >= Archive_GetMemberCountById(archive)) {
        std::fprintf(stderr, "link screens: member %u of archive %u is missing\n", member, archive);
        return false;
    }
    // Shorter than any graphics file's header: nothing to load.
    if (Archive_GetMemberSizeById(archive, member) < 16) {
        std::fprintf(stderr, "link screens: member %u of archive %u is too short\n", member, archive);
        return false;
    }
    return true;
}

// Reads just the first byte. 0x10 is the type byte that opens LZ77 data in the format the
// console's BIOS unpacks; anything else is loaded as it is. Call it only for a member that exists.
int TeamIntro_MemberCompression(u32 archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

bool TeamIntro_IsVersus(const TeamIntro *intro)
{
    return intro->args->mode == TEAM_INTRO_VERSUS;
}

// Also keeps a log for TeamIntro_GetView. Once the log is full the count still rises, so it may be
// larger than the number of entries stored.
void TeamIntro_PlaySound(TeamIntro *intro, u32 effect)
{
    Sound_PlayEffect(effect);
    if (intro->soundCount < TEAM_INTRO_SOUND_LOG) {
        intro->sounds[intro->soundCount] = effect;
    }
    intro->soundCount++;
}

// Returns 1 for stands 0 and 2, which are drawn on the left. It depends on this machine's own net
// id, so the two teams get different answers.
u32 TeamIntro_IsOwnTeamLeft()
{
    const u32 stand = Comm_GetStandNo(Comm_GetCurrentNetId());
    return stand == 0 || stand == 2 ? 1 : 0;
}

// Keeps the pointer to the arguments for the task's whole life and writes done through it at the
// end, so they must outlive the task. Null arguments start nothing.
void TeamIntro_Start(TeamIntroArgs *args)
{
    if (args == nullptr) {
        return;
    }
    SysTask *task = SysTask_CreateWithData(Task, sizeof(TeamIntro), kTaskPriority, static_cast<u32>(args->heap));
    if (task == nullptr) {
        // Without its task the screen is over before it began.
        std::fprintf(stderr, "link screens: no room for the screen's task\n");
        args->done = 1;
        return;
    }
    auto *intro = static_cast<TeamIntro *>(SysTask_GetData(task));
    // The teardown and the steps rely on this: null means not made, and counters start at 0.
    std::memset(intro, 0, sizeof *intro);
    intro->args = args;
    intro->task = task;
    intro->topState = 0;
    intro->lastMessage = 0xFFFF'FFFF;
    // Decided once, so the answer can't change while the screen is up.
    intro->recordingAllowed = TeamIntro_DecideRecordingAllowed(args);
    sActive = intro;
}

// Counts only after the fade has ended. With a length of 8 it waits eight frames and moves on at
// the ninth call. The test is for equality, so the counter has to come in at or below the length.
u32 TeamIntro_Wait(TeamIntro *intro)
{
    if (!ScreenWipe_IsDone()) {
        return TEAM_INTRO_STEP_WAIT;
    }
    if (intro->counter == intro->waitLength) {
        intro->counter = 0;
        return TEAM_INTRO_STEP_NEXT;
    }
    intro->counter++;
    return TEAM_INTRO_STEP_WAIT;
}

u32 TeamIntro_SetWait16(TeamIntro *intro)
{
    intro->waitLength = 16;
    return TEAM_INTRO_STEP_NOW;
}

// Layer 3 scrolls from 256 down to 24 while layer 2 goes from -256 to -24, bringing the two halves
// in from opposite sides. The balls and names travel with them, 256 pixels to their resting
// places.
u32 TeamIntro_SlideIn(TeamIntro *intro)
{
    BgConfig *config = intro->bgConfig;
    if (Bg_GetXOffset(config, 3) > 24) {
        Bg_ScheduleSetOffset(config, 3, BG_OP_SUB_X, intro->slideSpeed);
        Bg_ScheduleSetOffset(config, 2, BG_OP_ADD_X, intro->slideSpeed);
        intro->counter++;
        // Worked out afresh from the frame count, so no error adds up: at speed 12 the first frame
        // puts the left side at -244 and the right at 244.
        const s32 moved = intro->slideSpeed * intro->counter;
        TeamIntro_PlaceSides(intro, moved - 256, 256 - moved);
        return TEAM_INTRO_STEP_WAIT;
    }
    // TeamIntro_Shake counts from zero and looks at the last offsets, so both are cleared for it
    // here.
    intro->counter = 0;
    intro->lastShakeX = 0;
    intro->lastShakeY = 0;
    // The speed needn't divide the distance: 232 / 12 isn't whole, and twenty steps would end at
    // 16. Setting the exact values puts both layers and sprites in place.
    Bg_ScheduleSetOffset(config, 3, BG_OP_SET_X, 24);
    Bg_ScheduleSetOffset(config, 2, BG_OP_SET_X, -24);
    TeamIntro_PlaceAll(intro, 0, 0);
    return TEAM_INTRO_STEP_NEXT;
}

namespace {

void SetLayerOffsets(BgConfig *config, s32 x3, s32 x2, s32 y)
{
    for (u32 op : { BG_OP_SET_X, BG_OP_SET_Y }) {
        Bg_ScheduleSetOffset(config, 3, op, op == BG_OP_SET_X ? x3 : y);
        Bg_ScheduleSetOffset(config, 2, op, op == BG_OP_SET_X ? x2 : y);
    }
}

// An offset within the range, never of the last one's sign (0 stays 0).
s16 ShakeOffset(u8 range, s16 last)
{
    // A range of 4 gives -2 to 1, and flipping the sign can turn -2 into 2. With a last offset of
    // 1, a new 1 becomes -1, so the picture keeps swinging. A range of 0 is caught first, as the
    // remainder would divide by zero.
    const s32 value = range == 0 ? 0 : static_cast<s32>(Random_Next() % range) - range / 2;
    return static_cast<s16>((value > 0 && last > 0) || (value < 0 && last < 0) ? -value : value);
}

} // namespace

// Shakes for 24 frames, rests on the 25th and then moves on. The versus screen also waits,
// standing still, until its particles have ended; the other screens have none to wait for.
u32 TeamIntro_Shake(TeamIntro *intro)
{
    bool done = TeamIntro_IsVersus(intro) ? TeamIntro_RunParticles(intro) == 0 : true;
    // Emitters that never end would keep both machines here for ever.
    if (!done && intro->counter == 0xFF) {
        std::fprintf(stderr, "link screens: the versus particles do not end; the shake stops them\n");
        done = true;
    }
    if (intro->counter >= 25 && done) {
        intro->counter = 0;
        return TEAM_INTRO_STEP_NEXT;
    }
    if (intro->counter == 0) {
        TeamIntro_PlaySound(intro, TeamIntro_IsVersus(intro) ? 1813 : 2130);
    }
    if (intro->counter < 24) {
        const s16 dx = ShakeOffset(intro->shakeRangeX, intro->lastShakeX);
        const s16 dy = ShakeOffset(intro->shakeRangeY, intro->lastShakeY);
        // The shake is added to the resting offsets 24 and -24, not to the present scroll, so the
        // layers can't drift.
        SetLayerOffsets(intro->bgConfig, 24 + dx, dx - 24, dy);
        TeamIntro_PlaceAll(intro, dx, dy);
        intro->lastShakeX = dx;
        intro->lastShakeY = dy;
    } else if (intro->counter == 24) {
        SetLayerOffsets(intro->bgConfig, 24, -24, 0);
        TeamIntro_PlaceAll(intro, 0, 0);
    }
    // Stopping at 0xFF keeps the counter at the value the time limit above tests for.
    if (intro->counter < 0xFF) {
        intro->counter++;
    }
    return TEAM_INTRO_STEP_WAIT;
}

// Only starts the fade-out. Setting topState ends RunSteps at once, and from the next frame
// Teardown waits for the fade.
u32 TeamIntro_Close(TeamIntro *intro)
{
    ScreenFade_Start(1, static_cast<u32>(intro->args->heap));
    intro->topState = 2;
    return TEAM_INTRO_STEP_NEXT;
}

// Has to come before any picture is loaded, since it makes the layers. With uses3d set, layer 0
// belongs to the 3D picture, so no message layer is made.
void TeamIntro_SetBgModes(TeamIntro *intro, u32 uses3d, u32 shiftBanner)
{
    intro->uses3d = uses3d;
    const BgGraphicsModes modes = { 1, 0, 0, uses3d };
    Bg_SetGraphicsModes(&modes);
    if (intro->bgConfig == nullptr) {
        return;
    }
    for (const BgLayerRow &row : kVersusLayers) {
        InitLayer(intro, row);
    }
    // The start positions TeamIntro_SlideIn expects, one screen width out to either side.
    Bg_SetOffset(intro->bgConfig, 3, BG_OP_SET_X, 256);
    Bg_SetOffset(intro->bgConfig, 2, BG_OP_SET_X, -256);
    // The banner layer stays hidden until a later step reveals it.
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
    if (shiftBanner != 0) {
        // A larger Y offset moves the picture up, here by 24 pixels.
        Bg_SetOffset(intro->bgConfig, 1, BG_OP_SET_Y, 24);
    }
    if (uses3d == 0) {
        InitLayer(intro, kMessageLayer);
        // The message layer exists either way, but shows only when recording is allowed.
        Display_ToggleMainLayers(DISPLAY_LAYER_BG0, intro->recordingAllowed == 1 ? 1 : 0);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
}

void TeamIntro_LoadVersusBg(TeamIntro *intro)
{
    const u32 heap = static_cast<u32>(intro->args->heap);
    BgConfig *config = intro->bgConfig;
    if (config != nullptr && TeamIntro_HasMember(kVersusArchive, 0)) {
        // Loaded through layer 1 only; layers 2 and 3 read the same tiles because they share its
        // character base.
        Graphics_LoadBgTiles(kVersusArchive, 0, config, 1, 0, 0, TeamIntro_MemberCompression(kVersusArchive, 0), heap);
    }
    struct Tilemap {
        u32 member;
        u32 layer;
    };
    for (Tilemap map : { Tilemap { 4, 1 }, Tilemap { 2, 2 }, Tilemap { 3, 3 } }) {
        if (config != nullptr && TeamIntro_HasMember(kVersusArchive, map.member)) {
            Graphics_LoadBgTilemap(kVersusArchive, map.member, config, map.layer, 0, 0,
                TeamIntro_MemberCompression(kVersusArchive, map.member), heap);
        }
    }
    if (TeamIntro_HasMember(kVersusArchive, 1)) {
        Graphics_LoadPalette(kVersusArchive, 1, GRAPHICS_PALETTE_MAIN_BG, 0, 0, heap);
    }
    if (intro->paletteData != nullptr) {
        // The palette went straight to the hardware, so it is copied back into the buffers.
        // Otherwise the next transfer would replace it with what the buffers held before.
        PaletteData_CopyFromHardware(intro->paletteData, PALETTE_KIND_MAIN_BG, 0, 160);
    }
    Bg_SetBackdropColor(0, kVersusBackdrop);
    if (intro->paletteData != nullptr) {
        u16 *colours = PaletteData_GetUnfadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG);
        u16 *faded = PaletteData_GetFadedBuffer(intro->paletteData, PALETTE_KIND_MAIN_BG);
        if (colours != nullptr && faded != nullptr) {
            // The backdrop is colour 0 of the background palette. It has to be set in both buffers
            // as well, after the copy above, or a later transfer would undo it.
            colours[0] = kVersusBackdrop;
            faded[0] = kVersusBackdrop;
        }
    }
}

void TeamIntro_SetBlend()
{
    // Weights are in sixteenths, so 8 and 8 mix the banner half and half with the picture and
    // sprites behind it.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG1, DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 8, 8);
}

// Only fills in the resting places; the Place functions move things to them. Sums are cut to 8
// bits on purpose: with a top base of 240, a ball Y of 48 gives 288, stored as 32, and with a
// bottom base of 224, -96 gives 128.
void TeamIntro_SetLayout(TeamIntro *intro, u8 bottom, u8 top)
{
    const LayoutRow *rows = FourPlayers(intro) ? kFourPlayers : kTwoPlayers;
    for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
        const u8 base = slot < 2 ? bottom : top;
        intro->ballX[slot] = rows[slot].ballX;
        intro->ballY[slot] = static_cast<u8>(base + rows[slot].ballY);
        intro->nameX[slot] = rows[slot].nameX;
        intro->nameY[slot] = static_cast<u8>(base + rows[slot].nameY);
    }
}

// On false, whatever was already made stays in the state for FreeSprites to release. Without a
// manager the functions that add balls and names give up quietly or with a message, so the screen
// can run without sprites.
bool TeamIntro_InitSprites(TeamIntro *intro, s32 maxSprites, const u32 *capacities)
{
    const u32 heap = static_cast<u32>(intro->args->heap);
    // The sprite lists' default animation is the cartridge's.
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        std::fprintf(stderr, "link screens: no default sprite animation; no sprites\n");
        return false;
    }
    VramTransfer_Init(kVramTransfers, heap);
    // Set as soon as the queue exists, since both the VBlank handler and FreeSprites go by this
    // flag.
    intro->vramTransfers = true;
    intro->spriteSystem = SpriteSystem_New(heap);
    if (intro->spriteSystem == nullptr) {
        return false;
    }
    const SpriteCharTemplate chars { static_cast<u32>(maxSprites), 0x10000, 0x4000, G2D_MAPPING_1D_32K,
        G2D_MAPPING_1D_32K };
    SpriteSystem_InitRendering(intro->spriteSystem, &kRendering, &chars, 16);
    intro->spriteManager = SpriteSystem_NewManager(intro->spriteSystem);
    if (intro->spriteManager == nullptr) {
        return false;
    }
    SpriteSystem_InitSpriteList(intro->spriteSystem, intro->spriteManager, maxSprites);
    SpriteSystem_InitResources(intro->spriteSystem, intro->spriteManager, capacities != nullptr ? capacities : kCapacities);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    return true;
}

// Looks up all four resources first and returns null if one wasn't loaded, so a missing file costs
// a picture and not the screen. Cells and animations share one id. Callers have to expect null.
SpriteHandle *TeamIntro_AddSprite(TeamIntro *intro, s32 x, s32 y, s32 charId, s32 paletteId, s32 cellId,
    u8 bgPriority, s32 priority)
{
    SpriteManager *manager = intro->spriteManager;
    if (manager == nullptr || manager->collections[0] == nullptr
        || SpriteResource_FindById(manager->collections[0], charId) == nullptr
        || SpriteResource_FindById(manager->collections[1], paletteId) == nullptr
        || SpriteResource_FindById(manager->collections[2], cellId) == nullptr
        || SpriteResource_FindById(manager->collections[3], cellId) == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.priority = priority;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[0] = charId;
    t.resourceIds[1] = paletteId;
    t.resourceIds[2] = cellId;
    t.resourceIds[3] = cellId;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = bgPriority;
    SpriteHandle *handle = SpriteSystem_AddSprite(intro->spriteSystem, manager, &t);
    // A handle may come back without its sprite; it is deleted here so that later code needs to
    // test only the handle.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

// Needs TeamIntro_InitSprites first. Ball i of a slot is sprite slot x 3 + i, the order
// TeamIntro_PlaceBalls and TeamIntro_SetBallAnimations count on. The balls start at 0, 0 and are
// placed later.
void TeamIntro_AddBalls(TeamIntro *intro)
{
    if (intro->spriteManager == nullptr) {
        return;
    }
    SpriteSystem *system = intro->spriteSystem;
    SpriteManager *manager = intro->spriteManager;
    if (TeamIntro_HasMember(kObjArchive, kBallChars)) {
        SpriteSystem_LoadChars(system, manager, kObjArchive, kBallChars, TeamIntro_MemberCompression(kObjArchive, kBallChars),
            VRAM_KIND_MAIN_OBJ, kBallId);
    }
    if (TeamIntro_HasMember(kVersusArchive, kBallPalette)) {
        SpriteSystem_LoadPalette(system, manager, kVersusArchive, kBallPalette, 0, 2, VRAM_KIND_MAIN_OBJ, kBallId);
    }
    if (TeamIntro_HasMember(kObjArchive, kBallCells)) {
        SpriteSystem_LoadCellBank(system, manager, kObjArchive, kBallCells, TeamIntro_MemberCompression(kObjArchive, kBallCells), kBallId);
    }
    if (TeamIntro_HasMember(kObjArchive, kBallAnims)) {
        SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kBallAnims, TeamIntro_MemberCompression(kObjArchive, kBallAnims), kBallId);
    }
    for (u32 i = 0; i < TEAM_INTRO_BALLS; i++) {
        intro->sprites[i] = TeamIntro_AddSprite(intro, 0, 0, kBallId, kBallId, kBallId, 2, 0);
        if (intro->sprites[i] != nullptr) {
            intro->spriteCount++;
        }
    }
    // One test is enough to report missing files, since all the balls use the same resources.
    if (intro->sprites[0] == nullptr) {
        std::fprintf(stderr, "link screens: the ball pictures are missing\n");
    }
}

void TeamIntro_SetBallAnimations(TeamIntro *intro)
{
    u8 animations[TEAM_INTRO_BALLS] {};
    if (FourPlayers(intro)) {
        for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
            // Slot 1, the second on the left, takes the party of stand 2, and its results go to
            // balls 3 to 5.
            FillBallAnimations(intro->args->parties[kStandOfSlot[slot]], animations + slot * kBallsPerSlot, kBallsPerSlot);
        }
    } else {
        // With two players, balls 0 to 5 show the first party and balls 6 to 11 the second.
        FillBallAnimations(intro->args->parties[0], animations, kPartyShown);
        FillBallAnimations(intro->args->parties[1], animations + kPartyShown, kPartyShown);
    }
    for (u32 i = 0; i < TEAM_INTRO_BALLS; i++) {
        if (intro->sprites[i] != nullptr) {
            SpriteHandle_SetAnimation(intro->sprites[i], animations[i]);
        }
    }
}

// Needs the balls' palette, which the names share, and the layout, so it comes after
// TeamIntro_AddBalls and TeamIntro_SetLayout. Each name is drawn into a temporary window that is
// then turned into a sprite. A slot that fails is left null and the others go on.
void TeamIntro_AddNameSprites(TeamIntro *intro)
{
    const u32 heap = static_cast<u32>(intro->args->heap);
    PaletteProxy *proxy
        = intro->spriteManager != nullptr ? SpriteSystem_GetPaletteProxy(intro->spriteManager, kBallId) : nullptr;
    if (proxy == nullptr || intro->bgConfig == nullptr || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        std::fprintf(stderr, "link screens: the names cannot be shown\n");
        return;
    }
    intro->textSprites = TextSprite_NewManager(8, heap);
    if (intro->textSprites == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
        // Two players: slots 1 and 3 repeat stands 0 and 1, hidden.
        const u32 stand = FourPlayers(intro) ? kStandOfSlot[slot] : slot / 2;
        const String *name = intro->args->names[stand];
        if (name == nullptr) {
            continue;
        }
        Window window;
        Window_Init(&window);
        Window_AddOffscreen(intro->bgConfig, &window, kNameWidth, kNameHeight, 0, 0);
        if (window.pixels == nullptr) {
            continue;
        }
        // Instant printing finishes the pixels within this call, which the sprite made from the
        // window right below depends on.
        TextPrinter_AddWithColors(&window, 0, name, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kNameColours, nullptr);
        TextSpriteTemplate t {};
        t.manager = intro->textSprites;
        t.window = &window;
        t.list = SpriteSystem_GetSpriteList(intro->spriteManager);
        t.paletteProxy = proxy;
        // A name of 8 x 2 tiles takes 16 x 32 = 512 bytes, so the slots sit one below the other
        // from 31,744 downwards: 31,744, 31,232, 30,720 and 30,208.
        t.charOffset = (62 - slot) * 512;
        t.x = intro->nameX[slot];
        t.y = intro->nameY[slot];
        t.bgPriority = 2;
        t.screen = SPRITE_SCREEN_MAIN;
        t.heapId = heap;
        intro->names[slot] = TextSprite_New(&t);
        Window_Remove(&window);
        if (intro->names[slot] != nullptr && !FourPlayers(intro) && slot % 2 == 1) {
            TextSprite_SetDrawFlag(intro->names[slot], 0);
        }
    }
}

// dx and dy count from the resting place, not from the present position, so repeated calls don't
// add up and 0, 0 puts the balls back.
void TeamIntro_PlaceBalls(TeamIntro *intro, u32 slot, s32 dx, s32 dy)
{
    for (u32 i = 0; i < kBallsPerSlot; i++) {
        SpriteHandle *ball = intro->sprites[slot * kBallsPerSlot + i];
        if (ball != nullptr) {
            // The spacing makes the sum unsigned; the cast to 16 bits turns it back into the
            // signed place. The second ball of a slot at 24 with dx -256 lands at 24 + 19 - 256 =
            // -213, off the left edge.
            SpriteHandle_SetPosition(ball, static_cast<s16>(intro->ballX[slot] + kBallSpacing * i + dx),
                static_cast<s16>(intro->ballY[slot] + dy));
        }
    }
}

void TeamIntro_PlaceName(TeamIntro *intro, u32 slot, s32 dx, s32 dy)
{
    if (intro->names[slot] != nullptr) {
        TextSprite_SetPosition(intro->names[slot], intro->nameX[slot] + dx, intro->nameY[slot] + dy);
    }
}

// Moves the two teams separately for the slide-in, slots 0 and 1 by the first distance and 2 and 3
// by the second, at their resting height.
void TeamIntro_PlaceSides(TeamIntro *intro, s32 left, s32 right)
{
    for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
        const s32 dx = slot < 2 ? left : right;
        TeamIntro_PlaceBalls(intro, slot, dx, 0);
        TeamIntro_PlaceName(intro, slot, dx, 0);
    }
}

void TeamIntro_PlaceAll(TeamIntro *intro, s32 dx, s32 dy)
{
    for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
        TeamIntro_PlaceBalls(intro, slot, dx, dy);
        TeamIntro_PlaceName(intro, slot, dx, dy);
    }
}

// Call it when the screen is fully built: from then on the handler uses the state in each VBlank,
// until Teardown removes it.
void TeamIntro_InstallVBlank(TeamIntro *intro)
{
    VBlank_SetCallback(VBlank, intro);
}

// Copies the running screen's state without changing it. The view is cleared first, so with no
// screen running the caller gets zeros and false.
bool TeamIntro_GetView(TeamIntroView *view)
{
    *view = {};
    const TeamIntro *intro = sActive;
    if (intro == nullptr) {
        return false;
    }
    view->args = intro->args;
    view->mode = intro->args->mode;
    view->topState = intro->topState;
    view->stepIndex = intro->stepIndex;
    view->stepCount = static_cast<u8>(intro->stepCount);
    view->counter = intro->counter;
    view->waitLength = intro->waitLength;
    for (u32 layer = 0; layer < 4; layer++) {
        if (intro->bgConfig != nullptr && intro->layersMade[layer]) {
            view->scrollX[layer] = Bg_GetXOffset(intro->bgConfig, layer);
            view->scrollY[layer] = Bg_GetYOffset(intro->bgConfig, layer);
        }
    }
    for (u32 i = 0; i < TEAM_INTRO_BALLS; i++) {
        SpriteHandle *ball = intro->sprites[i];
        // 255 stands for a sprite that doesn't exist, which keeps it apart from animation 0, an
        // empty ball. Names and marks use it the same way.
        view->ballAnimation[i] = 255;
        if (ball != nullptr) {
            SpriteHandle_GetPosition(ball, &view->ballX[i], &view->ballY[i]);
            view->ballAnimation[i] = static_cast<u8>(SpriteHandle_GetAnimation(ball));
        }
    }
    for (u32 slot = 0; slot < TEAM_INTRO_PLAYERS; slot++) {
        view->nameShown[slot] = 255;
        if (const TextSprite *name = intro->names[slot]) {
            TextSprite_GetPosition(name, &view->nameX[slot], &view->nameY[slot]);
            // A name is built from several sprite pieces; the first one's draw flag speaks for
            // them all, and a name without pieces counts as hidden.
            view->nameShown[slot] = name->pieceCount > 0 && name->pieces[0].sprite != nullptr
                ? static_cast<u8>(Sprite_GetDrawFlag(name->pieces[0].sprite))
                : 0;
        }
    }
    for (u32 i = 0; i < 2; i++) {
        SpriteHandle *mark = intro->sprites[TEAM_INTRO_MARK_SPRITE + i];
        view->markShown[i] = 255;
        if (mark != nullptr) {
            SpriteHandle_GetPosition(mark, &view->markX[i], &view->markY[i]);
            view->markAnimation[i] = static_cast<u8>(SpriteHandle_GetAnimation(mark));
            view->markShown[i] = SpriteHandle_GetDrawFlag(mark);
        }
    }
    view->winnerRight = intro->winnerRight;
    view->promptState = intro->promptState;
    view->recordingAllowed = intro->recordingAllowed;
    view->storedVideoState = intro->storedVideoState;
    view->remoteWithoutFlag = intro->remoteWithoutFlag;
    view->yesNoOpen = intro->yesNo != nullptr;
    view->lastMessage = intro->lastMessage;
    std::memcpy(view->sounds, intro->sounds, sizeof view->sounds);
    view->soundCount = intro->soundCount;
    for (u32 i = 0; i < TEAM_INTRO_PREVIEW_CREATURES; i++) {
        view->iconAnimation[i] = 255;
        // On the preview screen, every fifth sprite is read as a creature's icon. Other modes use
        // these slots for balls and marks, hence the test of mode, and a hidden icon is reported
        // as 255, like a missing one.
        const u32 sprite = i * 5;
        if (intro->args->mode == TEAM_INTRO_PREVIEW && sprite < TEAM_INTRO_MAX_SPRITES
            && intro->sprites[sprite] != nullptr && SpriteHandle_GetDrawFlag(intro->sprites[sprite]) != 0) {
            view->iconAnimation[i] = static_cast<u8>(SpriteHandle_GetAnimation(intro->sprites[sprite]));
        }
    }
    view->partnerOffset = intro->partnerOffset;
    return true;
}
