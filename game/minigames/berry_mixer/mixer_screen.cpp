/*
 * Builds, animates and frees the pot screen: tiled backgrounds, eight 3D quads for the pot, and
 * the state of the direction arrows. MixerScreen_Load fills the screen structure and sets its
 * loaded flag last; until then Update, Draw, VBlank and Free do nothing. In play,
 * MixerScreen_Update passes one stirring state in turn to the pot's rotation, the pulse, the phase
 * layers, the arrows and the messages. MixerScreen_Draw then submits the quads, and
 * MixerScreen_VBlank runs the scheduled background copies. A picture that fails to load leaves a
 * null entry, which the later steps skip.
 */
#include "game/minigames/berry_mixer/mixer_screen.h"

#include "fx/fx.h"
#include "g2d_resource/g2d_records.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/minigames/minigame_screen.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/top_screen.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "tex_vram/tex_vram.h"
#include "soft_sprite/soft_sprite.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Main BG on A, sub BG on H, objects on E and I, textures on B and C,
// texture palettes on F and G. The sub layers fit H's 32 KiB.
const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B | GX_VRAM_C,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// Load and Free both use this table, so the layers set up are the ones released.
constexpr MinigameLayerPlace kLayers[] = { { 1, 30, 2, 1 }, { 2, 29, 0, 0 }, { 4, 15, 0, 0 }, { 5, 14, 1, 1 } };

// Archive members by slot. PotQuad holds slots in this table and the next, not member numbers, so
// reordering either one changes the pot.
constexpr u8 kTextureMembers[MIXER_POT_TEXTURES] = { 34, 38, 40, 42, 44, 46 };
constexpr u8 kPaletteMembers[MIXER_POT_PALETTES] = { 35, 36, 37, 39, 41, 43, 45, 47 };

struct PotQuad {
    u8 texture;
    u8 palette;
    s16 x;
    s16 y;
    s32 z;
};
// Quads 0 to 2 share texture 0 and differ in palette and depth; quads 5 to 7 have their own
// textures but one common position.
constexpr PotQuad kPotQuads[MIXER_POT_QUADS] = { { 0, 0, 0, 0, 3 }, { 0, 1, 0, 0, 2 }, { 0, 2, 0, 0, 1 },
    { 1, 3, 0, 0, 7 }, { 2, 4, 0, 0, 0 }, { 3, 5, 64, 32, 6 }, { 4, 6, 64, 32, 5 }, { 5, 7, 64, 32, 4 } };

// Shown quads by phase: 5, 6, 7, 0, 1, 2; and the quad that fades with
// the gauge (8: none).
struct PotLayers {
    u8 shown[6];
    u8 fading;
};
constexpr u8 kLayerQuads[6] = { 5, 6, 7, 0, 1, 2 };
// Phase 0 shows quads 5, 6 and 0 and fades 5; phase 1 shows 6, 7 and 1 and fades 6; phase 2 shows
// 7 and 2 and fades nothing. The quad that follows a fading one is thus already visible.
constexpr PotLayers kPotLayers[3] = { { { 1, 1, 0, 1, 0, 0 }, 5 }, { { 0, 1, 1, 0, 1, 0 }, 6 },
    { { 0, 0, 1, 0, 0, 1 }, 8 } };

// In 20.12 these are about 0.98, 0.95 and 0.92, so later phases pulse deeper and, with fewer
// frames, faster.
constexpr s32 kPulseFrom[3] = { 4014, 3891, 3768 };
constexpr s32 kPulseFrames[3] = { 4, 3, 2 };
constexpr u32 kTurnSounds[3] = { 1713, 1718, 1722 };
constexpr u32 kArrowSound = 1729;

constexpr u32 kPotCentreX = 128;
constexpr u32 kPotCentreY = 96;

void Setup3D()
{
    MinigameScreen_Setup3D(2, 17407);
}

// The caller owns the returned buffer and frees it.
void *LoadMember(ArchiveHandle *archive, u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    // The member number is checked before its size is asked for, and a size of zero counts as
    // missing.
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)
        || (*size = Archive_GetMemberSize(archive, member)) == 0) {
        std::fprintf(stderr, "berry mixer: member %u of archive %u is missing\n", member, MIXER_ARCHIVE);
        return nullptr;
    }
    return Archive_LoadMember(archive, member, heapId);
}

void LoadTexture(MixerScreen *screen, ArchiveHandle *archive, u32 slot)
{
    u32 size = 0;
    void *file = LoadMember(archive, kTextureMembers[slot], screen->heapId, &size);
    CharacterData *chars = nullptr;
    // Width and height are in tiles of 32 bytes, so 16 by 16 needs 8192. The check keeps the
    // upload from reading past the picture's data.
    if (file != nullptr && ResourceFile_GetCharacterData(file, size, &chars) != 0 && chars != nullptr
        && chars->mapping == G2D_MAPPING_2D && chars->width != 0 && chars->height != 0
        && chars->size >= static_cast<u32>(chars->width) * chars->height * 32) {
        const Sprite3DTextureRequest request { screen->quads, chars };
        screen->textures[slot] = Sprite3D_LoadTexture(&request);
    } else if (file != nullptr) {
        std::fprintf(stderr, "berry mixer: member %u is no picture\n", kTextureMembers[slot]);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

// A palette that cannot be read leaves its slot null, and LoadPot then leaves out the quads that
// use it.
void LoadPalette(MixerScreen *screen, ArchiveHandle *archive, u32 slot)
{
    u32 size = 0;
    void *file = LoadMember(archive, kPaletteMembers[slot], screen->heapId, &size);
    PaletteBlock *palette = nullptr;
    if (file != nullptr && ResourceFile_GetPaletteData(file, size, &palette) != 0 && palette != nullptr) {
        const Sprite3DPaletteRequest request { screen->quads, palette, 1 };
        screen->palettes[slot] = Sprite3D_LoadPalette(&request);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadPot(MixerScreen *screen, ArchiveHandle *archive)
{
    const Sprite3DManagerTemplate manager { 48, 32, 32, screen->heapId };
    screen->quads = Sprite3D_NewManager(&manager);
    // Without a manager no picture is loaded; Draw and Free test for this.
    if (screen->quads == nullptr) {
        return;
    }
    for (u32 i = 0; i < MIXER_POT_TEXTURES; i++) {
        LoadTexture(screen, archive, i);
    }
    for (u32 i = 0; i < MIXER_POT_PALETTES; i++) {
        LoadPalette(screen, archive, i);
    }
    for (u32 i = 0; i < MIXER_POT_QUADS; i++) {
        const PotQuad &q = kPotQuads[i];
        // One missing picture costs only the quads that need it.
        if (screen->textures[q.texture] == nullptr || screen->palettes[q.palette] == nullptr) {
            continue;
        }
        const Sprite3DTemplate t { screen->quads, screen->textures[q.texture], screen->palettes[q.palette], q.x, q.y,
            0, 31, q.z, 0 };
        screen->pot[i] = Sprite3D_Add(&t);
        // The centre is relative to the quad's own position: one at (64, 32) gets (64, 64), one at
        // (0, 0) gets (128, 96). All of them therefore turn and scale about the same screen point.
        Sprite3D_SetCenter(screen->pot[i], static_cast<s16>(kPotCentreX - q.x), static_cast<s16>(kPotCentreY - q.y));
        // Hidden until MixerScreen_ShowPotQuads or the first stirring update shows it.
        Sprite3D_SetDrawFlag(screen->pot[i], 0);
    }
}

// A tilemap member written whole at (0, 0) with the given palette row.
void LoadTilemap(MixerScreen *screen, ArchiveHandle *archive, u32 member, u32 layer, u8 paletteRow)
{
    ScreenBlock *block = nullptr;
    void *file = Graphics_GetScreenDataFromOpenArchive(archive, member, 0, &block, screen->heapId);
    if (file == nullptr || block == nullptr) {
        std::fprintf(stderr, "berry mixer: tilemap %u is missing\n", member);
    } else {
        // Pixels to tiles: 256 gives 32, the most accepted here. Each tile entry takes two bytes.
        const u32 width = block->width / 8;
        const u32 height = block->height / 8;
        if (width != 0 && width <= 32 && height != 0 && height <= 32 && block->size >= width * height * 2) {
            Bg_WriteTilemapRect(screen->bg, layer, block->entries, 0, 0, static_cast<u8>(width),
                static_cast<u8>(height));
            // Follows the write because the entries bring palette bits of their own.
            Bg_SetTilemapRectPalette(screen->bg, layer, 0, 0, static_cast<u8>(width), static_cast<u8>(height),
                paletteRow);
        }
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void LoadBackgrounds(MixerScreen *screen, ArchiveHandle *archive)
{
    if (archive == nullptr) {
        return;
    }
    Graphics_LoadPaletteFromOpenArchive(archive, 1, GRAPHICS_PALETTE_SUB_BG, 64, 64, screen->heapId);
    Graphics_LoadBgTilesFromOpenArchive(archive, 0, screen->bg, 5, 0, 0, 0, screen->heapId);
    LoadTilemap(screen, archive, screen->playerCount > 1 ? 3 : 2, 5, 3);
    // The plates' source stays until the graphics go.
    ScreenBlock *plates = nullptr;
    screen->plateSource = Graphics_GetScreenDataFromOpenArchive(archive, 4, 0, &plates, screen->heapId);
    // 160 by 64 pixels are 20 by 8 entries. plateMap points into plateSource, so it stays null for
    // any other size and must not be used once the source is freed.
    if (plates != nullptr && plates->width == 160 && plates->height == 64 && plates->size >= 20 * 8 * 2) {
        screen->plateMap = plates->entries;
    }
    Graphics_LoadPaletteFromOpenArchive(archive, 6, GRAPHICS_PALETTE_MAIN_BG, 128, 32, screen->heapId);
    Graphics_LoadBgTilesFromOpenArchive(archive, 5, screen->bg, 1, 0, 0, 0, screen->heapId);
    LoadTilemap(screen, archive, 7, 1, 4);
    // Only marks the layers; the copy waits for MixerScreen_VBlank.
    Bg_ScheduleTilemapCopy(screen->bg, 1);
    Bg_ScheduleTilemapCopy(screen->bg, 5);
}

void ShowQuad(MixerScreen *screen, u32 quad, bool shown)
{
    if (quad < MIXER_POT_QUADS && screen->pot[quad] != nullptr) {
        Sprite3D_SetDrawFlag(screen->pot[quad], shown ? 1 : 0);
    }
}

void TurnPot(MixerScreen *screen, const MixerStirState *stir)
{
    // Advances by the speed instead of copying the received angle, so the pot keeps turning on
    // frames that bring no new record. The cast wraps a full turn: 65000 + 1000 becomes 464.
    screen->shownAngle = static_cast<u16>(stir->sign == 1 ? screen->shownAngle - stir->speed
                                                          : screen->shownAngle + stir->speed);
    // The sound follows the received angle's wrap in the turning direction.
    const u16 old = screen->receivedAngle;
    // With sign 0 a falling angle means zero was passed, as from 65000 to 464; with sign 1 a
    // rising one does. An unchanged angle makes no sound.
    if ((stir->sign == 0 && stir->angle < old) || (stir->sign == 1 && stir->angle > old)) {
        Sound_PlayEffect(kTurnSounds[stir->phase < 3 ? stir->phase : 2]);
        screen->turnSounds++;
    }
    screen->receivedAngle = stir->angle;
    screen->potScale = MixerStir_GetPotScale(stir->speed);
    // Quads 5 to 7 turn and grow with the speed; quads 0 to 2 are left to Pulse.
    for (u32 quad = 5; quad < 8; quad++) {
        if (screen->pot[quad] != nullptr) {
            Sprite3D_SetRotation(screen->pot[quad], screen->shownAngle);
            Sprite3D_SetScale(screen->pot[quad], screen->potScale, screen->potScale);
        }
    }
}

// The phase indexes three-entry tables, so the caller must keep it below 3.
void Pulse(MixerScreen *screen, u32 phase)
{
    if (!screen->pulseRunning) {
        return;
    }
    const bool ended = MixerMotion_Step(&screen->pulse);
    for (u32 quad = 0; quad < 3; quad++) {
        if (screen->pot[quad] != nullptr) {
            Sprite3D_SetScale(screen->pot[quad], screen->pulse.value, screen->pulse.value);
        }
    }
    if (ended) {
        // Each new run starts small and returns to full size. The phase is read only here, so a
        // phase change takes effect once the current run is over.
        MixerMotion_InitLinear(&screen->pulse, kPulseFrom[phase], FX_ONE, kPulseFrames[phase]);
    }
}

void UpdateLayers(MixerScreen *screen, const MixerStirState *stir)
{
    const PotLayers &row = kPotLayers[stir->phase < 3 ? stir->phase : 2];
    for (u32 i = 0; i < 6; i++) {
        ShowQuad(screen, kLayerQuads[i], row.shown[i] != 0);
    }
    if (row.fading < MIXER_POT_QUADS && screen->pot[row.fading] != nullptr) {
        // Must follow the loop above, which shows the quad again every frame. An empty gauge hides
        // it because the DS 3D hardware takes alpha 0 to mean wireframe.
        if (stir->gauge == 0) {
            ShowQuad(screen, row.fading, false);
        } else {
            Sprite3D_SetAlpha(screen->pot[row.fading], stir->gauge);
        }
    }
    screen->phase = stir->phase;
}

// Repeats of 0 means the arrow blinks until something clears it.
void StartArrow(MixerArrow *arrow, u32 repeats)
{
    arrow->active = 1;
    arrow->count = 0;
    arrow->repeats = repeats;
    arrow->shown = 1;
}

void StepArrows(MixerScreen *screen)
{
    for (MixerArrow &arrow : screen->arrows) {
        if (!arrow.active) {
            continue;
        }
        // Visible for the first 8 counts of a cycle and hidden for the rest.
        arrow.shown = arrow.count < 8 ? 1 : 0;
        if (++arrow.count < MIXER_ARROW_CYCLE) {
            continue;
        }
        arrow.count = 0;
        // An arrow started with 3 repeats is cleared at the end of its third cycle; 0 is tested
        // first so that it never counts down.
        if (arrow.repeats != 0 && --arrow.repeats == 0) {
            arrow = MixerArrow {};
        }
    }
}

void UpdateArrows(MixerScreen *screen, const MixerStirState *stir)
{
    if (stir->directionEvent) {
        // Entries 0 and 2 are the large arrows for directions 0 and 1, entries 1 and 3 the small
        // ones. Starting one of a pair clears the other.
        const u32 big = stir->direction == 1 ? 2 : 0;
        StartArrow(&screen->arrows[big], MIXER_PROMPT_CYCLES);
        screen->arrows[2 - big] = MixerArrow {};
        Sound_PlayEffect(kArrowSound);
        screen->prompt = stir->direction == 1 ? 2 : 1;
    } else if (screen->prompt != 0 && !screen->arrows[screen->prompt == 2 ? 2 : 0].active) {
        // The prompt lasts until its large arrow has blinked out, and the small arrows stay off
        // for that long.
        screen->prompt = 0;
    }
    // A pot at rest counts as turning the right way, whatever its sign.
    const bool rightWay = stir->speed == 0 || stir->sign == stir->direction;
    if (rightWay || screen->prompt != 0) {
        screen->arrows[1] = screen->arrows[3] = MixerArrow {};
        screen->wrongWay = 0;
    } else if (screen->wrongWay != stir->direction + 1u) {
        const u32 small = stir->direction == 1 ? 3 : 1;
        StartArrow(&screen->arrows[small], 0);
        screen->arrows[small == 3 ? 1 : 3] = MixerArrow {};
        // Holds the direction plus one, leaving 0 for no warning. The same mistake thus starts the
        // arrow and sound once, while a changed direction starts them anew.
        screen->wrongWay = stir->direction + 1u;
        Sound_PlayEffect(kArrowSound);
    }
    StepArrows(screen);
}

} // namespace

void MixerMotion_InitLinear(MixerMotion *motion, s32 start, s32 end, s32 frames)
{
    *motion = MixerMotion {};
    motion->start = start;
    motion->end = end;
    // Zero or negative lengths become 0, which makes MixerMotion_Step jump straight to the end
    // value.
    motion->frames = frames > 0 ? frames : 0;
    motion->value = start;
}

void MixerMotion_InitAccelerated(MixerMotion *motion, s32 start, s32 end, s32 velocity, s32 frames)
{
    MixerMotion_InitLinear(motion, start, end, frames);
    motion->accelerated = 1;
    motion->velocity = velocity;
    // Guards the division by the squared length.
    if (motion->frames > 0) {
        const s32 d = motion->frames * FX_ONE;
        // Solves start + v*t + a*t*t/2 = end for a at the last frame; 8192 is 2.0 in 20.12. From 0
        // to 100 in 10 frames with no velocity, a is 2, and frame 5 stands at 25.
        motion->acceleration = FX_Div(FX_Mul(end - start - FX_Mul(velocity, d), 8192), motion->frames * d);
    }
}

bool MixerMotion_Step(MixerMotion *motion)
{
    if (motion->frames == 0) {
        motion->value = motion->end;
        return true;
    }
    // The first call yields the start value, so a motion of 4 frames reports its end on the fifth
    // call. Further calls keep returning true with the same value.
    const s32 t = motion->t;
    if (motion->accelerated) {
        motion->value = motion->start + FX_Mul(motion->velocity, t * FX_ONE)
            + FX_Div(FX_Mul(motion->acceleration, t * t * FX_ONE), 8192);
    } else {
        // From 4014 to 4096 in 4 frames, t = 2 gives 4014 + 41 = 4055.
        motion->value = motion->start + FX_Div(FX_Mul(motion->end - motion->start, t * FX_ONE), motion->frames * FX_ONE);
    }
    if (t >= motion->frames) {
        return true;
    }
    motion->t++;
    return false;
}

void MixerScreen_Load(MixerScreen *screen, u32 playerCount, SaveData *save, u32 heapId)
{
    std::memset(screen, 0, sizeof *screen);
    screen->heapId = heapId;
    screen->playerCount = playerCount;
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    screen->render3d = Render3D_New(heapId, 1, 2, 1, 2, Setup3D);
    screen->bg = Bg_NewConfig(heapId);
    Bg_SetGraphicsModes(&kModes);
    MinigameScreen_InitLayers(screen->bg, kLayers, std::size(kLayers), heapId);
    ArchiveHandle *archive = Archive_Exists(MIXER_ARCHIVE) ? Archive_Open(MIXER_ARCHIVE, heapId) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "berry mixer: archive %u is missing\n", MIXER_ARCHIVE);
    }
    if (screen->bg != nullptr) {
        LoadBackgrounds(screen, archive);
    }
    // Runs even without an archive; LoadMember then refuses every member and the pot stays empty.
    LoadPot(screen, archive);
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    MixerScreen_LoadTexts(screen, save);
    // Main BG1 and BG2 come with the stirring messages and the results.
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    // The pot is on the touch screen.
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    screen->loaded = 1;
}

void MixerScreen_Free(MixerScreen *screen)
{
    // The clear at the end resets this flag, so a second call returns at once.
    if (!screen->loaded) {
        return;
    }
    MixerScreen_FreeTexts(screen);
    // Textures and palettes are released through the manager, so it goes last.
    if (screen->quads != nullptr) {
        Sprite3D_FreeAllTextures(screen->quads);
        Sprite3D_FreeAllPalettes(screen->quads);
        Sprite3D_FreeManager(screen->quads);
    }
    if (screen->plateSource != nullptr) {
        Heap_Free(screen->plateSource);
    }
    if (screen->bg != nullptr) {
        // The layers are released through the background configuration, which therefore must still
        // exist.
        MinigameScreen_FreeLayers(screen->bg, kLayers, std::size(kLayers));
        Heap_Free(screen->bg);
    }
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    if (screen->render3d != nullptr) {
        Render3D_Free(screen->render3d);
        Gfd_ResetVramHooks();
    }
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    std::memset(screen, 0, sizeof *screen);
}

void MixerScreen_VBlank(MixerScreen *screen)
{
    if (screen->loaded && screen->bg != nullptr) {
        Bg_RunScheduledUpdates(screen->bg);
    }
}

void MixerScreen_Draw(MixerScreen *screen)
{
    if (!screen->loaded || screen->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    if (screen->quads != nullptr) {
        Sprite3D_DrawAll(screen->quads);
    }
    Render3D_RequestSwapBuffers(0, 0);
}

void MixerScreen_ShowPotQuads(MixerScreen *screen, u32 mask, bool shown)
{
    // Bit n stands for quad n: a mask of 0x60 selects quads 5 and 6.
    for (u32 quad = 0; quad < MIXER_POT_QUADS; quad++) {
        if (mask & (1u << quad)) {
            ShowQuad(screen, quad, shown);
        }
    }
}

void MixerScreen_StartPulse(MixerScreen *screen)
{
    // The first run shrinks from full size to the phase 0 value; the runs that Pulse starts
    // afterwards go the other way.
    MixerMotion_InitLinear(&screen->pulse, FX_ONE, kPulseFrom[0], kPulseFrames[0]);
    screen->pulseRunning = 1;
}

void MixerScreen_Update(MixerScreen *screen, const MixerStirState *stir)
{
    if (!screen->loaded) {
        return;
    }
    TurnPot(screen, stir);
    Pulse(screen, stir->phase < 3 ? stir->phase : 2);
    UpdateLayers(screen, stir);
    UpdateArrows(screen, stir);
    MixerScreen_UpdateMessages(screen, stir);
}

void MixerScreen_StopPlay(MixerScreen *screen)
{
    for (MixerArrow &arrow : screen->arrows) {
        arrow = MixerArrow {};
    }
    // Forgotten along with the arrows, so that the next play starts without an old prompt or
    // warning. The pulse and the pot's last rotation are left as they are.
    screen->prompt = 0;
    screen->wrongWay = 0;
    MixerScreen_StopMessage(screen);
}
