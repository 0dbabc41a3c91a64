/*
 * Plays an animated battle introduction on the main screen: white flashes, a widening band with a
 * colour-cycling background, a burst of shrinking sprites, then a trainer's picture sliding in as
 * a silhouette and revealed with the name. FacilityBattleTransition_Start checks its input and the
 * archive, then allocates one Transition that its tasks share. The step task walks numbered
 * states, while others move the band, cycle the palette and write the window registers. The caller
 * watches a done flag, set to 0 at the start and 1 on completion, failure or stop. Up to two
 * transitions run at once, tracked in sRunning.
 */
#include "game/facilities/scene/facility_transition.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_lerp.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "renderer2d/renderer_core.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = FACILITY_SCENE_HEAP;
constexpr u32 kMessageArchive = 26;
constexpr u32 kStepPriority = 1000;
constexpr u32 kBandPriority = 1000;
constexpr u32 kCyclePriority = 1100;
constexpr u32 kWindowPriority = 1;
constexpr u32 kLayer = 1;
constexpr u8 kBgPalette = 12;
// Palette 12 starts at colour 192. CycleTask loads there, and SetUpBackground points the tilemap
// at palette 12, so the two must change together.
constexpr u32 kBgFirstColour = kBgPalette * 16;
constexpr u32 kCyclePalettes = 8;
constexpr u32 kNamePaletteMember = 11;
constexpr u32 kBurstPaletteMember = 51;
constexpr u32 kBurstCharsMember = 144;
constexpr u32 kBurstCellsMember = 145;
constexpr u32 kBurstAnimMember = 146;
constexpr s32 kPictureId = 2002;
constexpr s32 kBurstId = 2003;
constexpr s32 kNameId = 2004;
constexpr s32 kPictureCharsId = 2010;
constexpr s32 kBurstCharsId = 2011;
constexpr u32 kBurstSprites = 4;
constexpr s32 kBurstSteps = 6;
// 1.0 in the fixed-point scale the burst uses, so 0x1800 is 1.5.
constexpr s32 kOne = 0x1000;
constexpr u32 kSilhouette = 14;
constexpr u32 kObjPalettes = 14;
// One bit for each of the kObjPalettes palettes, bits 0 to 13.
constexpr u32 kAllObjPalettes = 0x3FFF;
constexpr u32 kLetterColours = (1u << 16) | (2u << 8) | 0u;
constexpr u16 kWhite = SCREEN_WIPE_WHITE;
constexpr u32 kMaxRunning = 2;

// Transition numbers start at 1, so number n uses kRows[n - 1]. Numbers 2 and 3 have identical
// rows.
const FacilityBattleTransitionInfo kRows[FACILITY_TRANSITION_ROWS] = {
    { 826, 125, 126, 127, 128, 143, 142, 141, 0 },
    { 903, 113, 114, 115, 116, 134, 133, 132, 0 },
    { 903, 113, 114, 115, 116, 134, 133, 132, 0 },
    { 905, 109, 110, 111, 112, 131, 130, 129, 0 },
    { 902, 121, 122, 123, 124, 140, 139, 138, 0 },
    { 904, 117, 118, 119, 120, 137, 136, 135, 0 },
};

// top and bottom are in 256ths of a pixel. windows holds left, top, right and bottom for window 0,
// then the same for window 1. finished marks the final height; done follows one run later and is
// what state 6 waits for.
struct Band {
    s32 top;
    s32 bottom;
    u8 done;
    u8 finished;
    u8 windows[8];
};

// Start clears this record with memset, so its members must stay plain data. It owns the archive,
// the sprites, the text objects and the tasks; the config, sprite system, sprite manager, palette
// data and done flag belong to the caller and must outlive it.
struct Transition {
    u32 state;
    BgConfig *config;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    PaletteData *palette;
    // The caller's variable, which may be null. It has to stay valid until the transition ends or
    // FacilityBattleTransition_ForgetDoneFlag detaches it.
    u16 *done;
    ArchiveHandle *archive;
    s16 x;
    s16 y;
    u8 row;
    SysTask *task;
    SysTask *windowTask;
    SysTask *cycleTask;
    SysTask *bandTask;
    TextSpriteManager *textSprites;
    u32 wait;
    u32 paletteIndex;
    u16 palettes[kCyclePalettes][16];
    Band band;
    s32 slideX; // 256ths of a pixel
    u32 slideStep;
    // Bit n is set when the transition itself loaded object palette n. Darken uses it to tell its
    // own palettes from the rest.
    u32 paletteMask;
    // kObjPalettes (14) means the picture has no usable palette, because 0 is a valid index.
    u32 picturePalette;
    s16 burstDelay;
    s16 burstVisible;
    SpriteHandle *burst[kBurstSprites];
    FacilityFxLerp burstScale[kBurstSprites];
    s32 counter;
    TextSprite *name;
    CharTransferRange nameChars;
    // Records that nameChars holds an allocation, which DeleteSprites must give back.
    u8 nameCharsTaken;
    u8 nameShown;
    u8 pictureShown;
    u32 nameWidth;
    SpriteHandle *picture;
};

// A null entry is free. Finish clears the entry, so the other functions here do not meet a freed
// transition.
Transition *sRunning[kMaxRunning];

void SetDone(Transition *t, u16 value)
{
    if (t->done != nullptr) {
        *t->done = value;
    }
}

// Window task: the band's bytes into the window registers.
void WindowTask(SysTask *, void *data)
{
    // Runs on the vertical blank list, so the registers change between frames and not while one is
    // drawn. Each register holds the first edge in its high byte and the second in its low byte:
    // top 46 and bottom 114 give 0x2E72.
    const u8 *w = static_cast<Transition *>(data)->band.windows;
    DisplayRegisters.main.win0h = static_cast<u16>(w[0] << 8 | w[2]);
    DisplayRegisters.main.win0v = static_cast<u16>(w[1] << 8 | w[3]);
    DisplayRegisters.main.win1h = static_cast<u16>(w[4] << 8 | w[6]);
    DisplayRegisters.main.win1v = static_cast<u16>(w[5] << 8 | w[7]);
}

void CycleTask(SysTask *, void *data)
{
    auto *t = static_cast<Transition *>(data);
    // The wait never reaches a second value: the palette moves every frame.
    t->wait = 0;
    // Steps before loading, so the first run shows palette 1; SetUpBackground has already loaded
    // palette 0. After 7 it wraps to 0.
    t->paletteIndex = (t->paletteIndex + 1) % kCyclePalettes;
    // 32 bytes are one palette of 16 two-byte colours.
    PaletteData_LoadBuffer(t->palette, t->palettes[t->paletteIndex], PALETTE_KIND_MAIN_BG, kBgFirstColour, 32);
}

void BandTask(SysTask *task, void *data)
{
    auto *t = static_cast<Transition *>(data);
    Band &band = t->band;
    // done is set one run after the band reached its final height. The task then removes itself
    // and clears its pointer, so that Finish does not remove it a second time.
    if (band.finished) {
        band.done = 1;
        SysTask_Remove(task);
        t->bandTask = nullptr;
        return;
    }
    band.top -= 8 * 256;
    band.bottom += 8 * 256;
    if (band.top <= 46 * 256) {
        band.top = 46 * 256;
        band.bottom = 114 * 256;
        band.finished = 1;
    }
    const u8 top = static_cast<u8>(band.top / 256);
    const u8 bottom = static_cast<u8>(band.bottom / 256);
    // Both windows get the same top and bottom, so together they form one band.
    const u8 windows[8] = { 0, top, 255, bottom, 1, top, 0, bottom };
    std::memcpy(band.windows, windows, sizeof windows);
}

void StartBand(Transition *t)
{
    t->band = {};
    t->band.top = 80 * 256;
    t->band.bottom = 80 * 256;
    t->bandTask = SysTask_Create(BandTask, t, kBandPriority);
    if (t->bandTask == nullptr) {
        // Without the task nothing would set done, and state 6 would wait forever; the band is
        // skipped instead.
        t->band.done = 1;
    }
}

void WipeWhite(u32 mode, u32 type, u32 steps)
{
    ScreenWipe_Start(mode, type, type, kWhite, steps, 1, kHeap);
}

// Sprites are made hidden and turned on later by StepBurst or StepSlide. The result can be null,
// and the code that uses the stored handles tests for that, so a missing sprite does not stop the
// sequence.
SpriteHandle *AddSprite(Transition *t, s16 x, s16 y, s32 priority, s32 chars, s32 rest)
{
    if (t->spriteSystem == nullptr || t->spriteManager == nullptr) {
        return nullptr;
    }
    SpriteHandleTemplate st {};
    st.x = x;
    st.y = y;
    st.priority = priority;
    st.screen = SPRITE_SCREEN_MAIN;
    st.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    st.resourceIds[SPRITE_RESOURCE_PALETTE] = rest;
    st.resourceIds[SPRITE_RESOURCE_CELL_BANK] = rest;
    st.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = rest;
    st.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    st.resourceIds[SPRITE_RESOURCE_TYPE_COUNT - 1] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(t->spriteSystem, t->spriteManager, &st);
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

s8 LoadPalette(Transition *t, u32 member, s32 id)
{
    const s8 slot = SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(t->palette, PALETTE_KIND_MAIN_OBJ,
        t->spriteSystem, t->spriteManager, t->archive, member, 0, 1, SPRITE_SCREEN_MAIN, id);
    // Keeps the shift within the 14 tracked bits; a failed load gives a negative slot and leaves
    // the mask alone.
    if (slot >= 0 && static_cast<u32>(slot) < kObjPalettes) {
        t->paletteMask |= 1u << slot;
    }
    return slot;
}

void LoadSpriteSet(Transition *t, u32 palette, u32 chars, u32 cells, u32 animation, s32 charsId, s32 id)
{
    // The chain stops at the first load that fails. A failure is logged and nothing more: the
    // state machine goes on and the timing stays the same.
    const bool loaded = SpriteSystem_LoadCharsFromOpenArchive(t->spriteSystem, t->spriteManager, t->archive, chars, 0,
                            SPRITE_SCREEN_MAIN, charsId)
        && LoadPalette(t, palette, id) >= 0
        && SpriteSystem_LoadCellBankFromOpenArchive(t->spriteSystem, t->spriteManager, t->archive, cells, 0, id)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(t->spriteSystem, t->spriteManager, t->archive, animation, 0, id);
    if (!loaded) {
        Facility_Log("battle transition: sprite set %u-%u of archive 112 not loaded", chars, animation);
    }
}

// Draws the name into an offscreen window and builds a text sprite from it, hidden until Darken.
// If a step fails, t->name stays null and the transition plays without a name.
void MakeName(Transition *t, const FacilityBattleTransitionInfo &info)
{
    PaletteProxy *proxy = t->spriteManager != nullptr ? SpriteSystem_GetPaletteProxy(t->spriteManager, kNameId) : nullptr;
    String *name = MessageLoader_GetNewStringById(kMessageArchive, FACILITY_TRANSITION_BANK, info.trainerId, kHeap);
    if (proxy == nullptr || name == nullptr || t->textSprites == nullptr || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        Facility_Log("battle transition: the name of trainer %u cannot be shown", info.trainerId);
        if (name != nullptr) {
            String_Free(name);
        }
        return;
    }
    // Clamped at 0 before the cast, since a negative width would turn into a huge unsigned one.
    t->nameWidth = static_cast<u32>(std::max(Font_GetStringWidth(0, name, 0), 0));
    // Rounds up to whole tiles and stops at 32: a width of 45 gives 6 tiles, and 300 would give 38
    // but is held at 32.
    const u8 widthTiles = static_cast<u8>(std::min<u32>((t->nameWidth + 7) / 8, 32));
    Window window;
    Window_Init(&window);
    if (widthTiles != 0) {
        Window_AddOffscreen(t->config, &window, widthTiles, 2, 0, 0);
    }
    if (window.pixels != nullptr) {
        TextPrinter_AddWithColors(&window, 0, name, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kLetterColours, nullptr);
        // The window is two tiles high and a tile takes 32 bytes, so 6 tiles across need 384
        // bytes.
        const s32 size = widthTiles * 2 * 32;
        if (CharTransfer_AllocSpace(size, true, SPRITE_SCREEN_MAIN, &t->nameChars) != 0) {
            // Set before the text sprite is made, so the space is given back even if that creation
            // fails.
            t->nameCharsTaken = 1;
            TextSpriteTemplate st {};
            st.manager = t->textSprites;
            st.window = &window;
            st.list = SpriteSystem_GetSpriteList(t->spriteManager);
            st.paletteProxy = proxy;
            st.charOffset = static_cast<u32>(t->nameChars.offset);
            st.x = t->x + 116;
            st.y = t->y + 88 - 8;
            st.listPriority = 11;
            st.bgPriority = 0;
            st.screen = SPRITE_SCREEN_MAIN;
            st.heapId = kHeap;
            t->name = TextSprite_New(&st);
            if (t->name != nullptr) {
                TextSprite_SetDrawFlag(t->name, 0);
            }
        }
        Window_Remove(&window);
    }
    if (t->name == nullptr) {
        Facility_Log("battle transition: the name of trainer %u cannot be shown", info.trainerId);
    }
    String_Free(name);
}

void MakeBurst(Transition *t)
{
    for (u32 i = 0; i < kBurstSprites; i++) {
        SpriteHandle *sprite = AddSprite(t, static_cast<s16>(t->x + 72), static_cast<s16>(t->y + 82), 10,
            kBurstCharsId, kBurstId);
        t->burst[i] = sprite;
        // The first three sprites shrink from double size to 1.0 in kBurstSteps steps. The last
        // one goes from 1.0 to 1.0, so it keeps its size but still takes part in the same arrival
        // test.
        const bool zooms = i < kBurstSprites - 1;
        FacilityLerp_Init(&t->burstScale[i], zooms ? 2 * kOne : kOne, kOne, kBurstSteps);
        if (sprite != nullptr && zooms) {
            SpriteHandle_SetAffineMode(sprite, RENDERER_AFFINE_DOUBLE);
            SpriteHandle_SetAnimation(sprite, 1);
        }
    }
}

void SetUpSprites(Transition *t)
{
    const FacilityBattleTransitionInfo &info = kRows[t->row];
    // Must come before MakeName, which asks for the palette proxy of kNameId.
    LoadPalette(t, kNamePaletteMember, kNameId);
    t->textSprites = TextSprite_NewManager(4, kHeap);
    MakeName(t, info);
    LoadSpriteSet(t, info.picturePalette, info.pictureChars, info.pictureCells, info.pictureAnimation,
        kPictureCharsId, kPictureId);
    const s32 slot = t->spriteManager != nullptr ? SpriteSystem_GetPaletteIndex(t->spriteManager, kPictureId,
                                                     SPRITE_SCREEN_MAIN)
                                                 : -1;
    t->picturePalette = slot >= 0 && static_cast<u32>(slot) < kObjPalettes ? static_cast<u32>(slot) : kObjPalettes;
    if (t->picturePalette < kObjPalettes) {
        // Blends the picture's palette almost fully to colour 0, so that it slides in as a dark
        // silhouette. Darken undoes this.
        PaletteData_Blend(t->palette, PALETTE_KIND_MAIN_OBJ, t->picturePalette * 16, 16, kSilhouette, 0);
    }
    LoadSpriteSet(t, kBurstPaletteMember, kBurstCharsMember, kBurstCellsMember, kBurstAnimMember, kBurstCharsId,
        kBurstId);
    t->picture = AddSprite(t, 0, 0, 12, kPictureCharsId, kPictureId);
    if (t->picture != nullptr) {
        SpriteHandle_TickAnimation(t->picture);
    }
    MakeBurst(t);
}

// Returns 1 once the four sprites are visible and their scales have arrived. burstDelay starts at
// 0, so the first call shows sprite 0; the others follow on calls 4, 7 and 10.
s32 StepBurst(Transition *t)
{
    s32 result = 0;
    if (t->burstVisible < static_cast<s16>(kBurstSprites)) {
        if (--t->burstDelay <= 0) {
            t->burstDelay = 3;
            t->burstVisible++;
        }
    } else {
        result = 1;
    }
    for (s32 i = 0; i < t->burstVisible; i++) {
        const s32 arrived = FacilityFxLerp_Step(&t->burstScale[i]);
        // One sprite still shrinking takes the result back to 0, but the loop goes on so that the
        // rest are stepped as well.
        if (result == 1 && !arrived) {
            result = 0;
        }
        if (t->burst[i] != nullptr) {
            const float scale = static_cast<float>(t->burstScale[i].value) / kOne;
            SpriteHandle_SetAffineScale(t->burst[i], scale, scale);
            SpriteHandle_SetDrawFlag(t->burst[i], 1);
        }
    }
    return result;
}

void PlacePicture(Transition *t)
{
    if (t->picture != nullptr) {
        SpriteHandle_SetPosition(t->picture, static_cast<s16>(t->x + t->slideX / 256), static_cast<s16>(t->y + 80));
    }
}

// The first call puts the picture at offset 256 and shows it. The next ones move it by 15 pixels,
// to 241, 226 and 211; then 196 is held at 208. One further call returns 1.
s32 StepSlide(Transition *t)
{
    if (t->slideStep == 0) {
        t->slideX = 256 * 256;
        t->slideStep = 1;
        t->pictureShown = 1;
        if (t->picture != nullptr) {
            SpriteHandle_SetDrawFlag(t->picture, 1);
        }
        PlacePicture(t);
        return 0;
    }
    if (t->slideStep == 2) {
        return 1;
    }
    t->slideX -= 15 * 256;
    if (t->slideX <= 208 * 256) {
        t->slideX = 208 * 256;
        t->slideStep = 2;
    }
    PlacePicture(t);
    return 0;
}

// Called from state 12, when the main screen has gone fully white, so the sudden change of
// palettes is not seen.
void Darken(Transition *t)
{
    // Picks the palettes the transition did not load: a mask of 0x0007 gives 0x3FF8. Those are
    // darkened, while the name and burst palettes keep their colours.
    const u32 others = t->paletteMask ^ kAllObjPalettes;
    for (u32 slot = 0; slot < kObjPalettes; slot++) {
        if ((others >> slot & 1) != 0) {
            PaletteData_Blend(t->palette, PALETTE_KIND_MAIN_OBJ, slot * 16, 16, kSilhouette, 0);
        }
    }
    if (t->picturePalette < kObjPalettes) {
        // Weight 0 replaces the 14 used in SetUpSprites, so the picture shows in its own colours.
        PaletteData_Blend(t->palette, PALETTE_KIND_MAIN_OBJ, t->picturePalette * 16, 16, 0, 0);
    }
    // The plane mask leaves out layer 1 (bit 2), so the cycling background stays bright while the
    // planes in the mask go dark.
    BlendFade_SetLevel(-14, 4 | 8 | 32, BLEND_FADE_MAIN);
    if (t->name != nullptr) {
        TextSprite_SetDrawFlag(t->name, 1);
    }
    t->nameShown = 1;
}

// Runs twice in a normal ending, from the last state and again from Finish, so each pointer or
// flag is cleared as it is released. The text sprite goes before the characters and the manager it
// was made with.
void DeleteSprites(Transition *t)
{
    if (t->name != nullptr) {
        TextSprite_Delete(t->name);
        t->name = nullptr;
    }
    if (t->nameCharsTaken) {
        CharTransfer_FreeSpace(&t->nameChars);
        t->nameCharsTaken = 0;
    }
    if (t->textSprites != nullptr) {
        TextSprite_FreeManager(t->textSprites);
        t->textSprites = nullptr;
    }
    if (t->picture != nullptr) {
        SpriteHandle_Delete(t->picture);
        t->picture = nullptr;
    }
    for (SpriteHandle *&sprite : t->burst) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
            sprite = nullptr;
        }
    }
}

// Counter states: set, then advance once it is negative.
bool CountDown(Transition *t)
{
    // A counter set to 10 turns negative on the eleventh call, so the wait is one call longer than
    // the number stored.
    return --t->counter < 0;
}

// 1 when the transition has finished (state 18 ran).
s32 Step(Transition *t)
{
    // One state is handled per call. A state that has to wait sets this to false and is entered
    // again on the next call.
    bool advance = true;
    switch (t->state) {
    case 0:
        SetUpSprites(t);
        break;
    case 1:
        // Takes both screens to white. The later wipes name the main screen alone, so the sub
        // screen is not brought back here.
        WipeWhite(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 3);
        break;
    case 3:
        WipeWhite(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, 3);
        break;
    case 13:
        WipeWhite(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, 3);
        break;
    case 2:
    case 4:
    case 17:
        advance = ScreenWipe_IsDone();
        break;
    case 5:
        StartBand(t);
        break;
    case 6:
        advance = t->band.done == 1;
        if (advance) {
            // Preloads the wait that state 7 counts down before the burst.
            t->counter = 10;
        }
        break;
    case 7:
        // The counter is the gate: ten calls only count, the eleventh makes it negative and also
        // takes the first burst step. From then on it is left alone and StepBurst runs once per
        // call until it returns 1.
        advance = t->counter < 0 ? StepBurst(t) == 1 : (CountDown(t) && StepBurst(t) == 1);
        break;
    case 8:
        break;
    case 9:
        advance = StepSlide(t) == 1;
        break;
    case 10:
        t->counter = 10;
        break;
    case 11:
        advance = CountDown(t);
        if (advance) {
            // Started by the call that ends the wait, so state 12 can go straight to waiting for
            // the wipe.
            WipeWhite(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 3);
        }
        break;
    case 12:
        advance = ScreenWipe_IsDone();
        if (advance) {
            Darken(t);
        }
        break;
    case 14:
        advance = ScreenWipe_IsDone();
        if (advance) {
            // Holds the revealed picture and name for 27 calls before the final wipe.
            t->counter = 26;
        }
        break;
    case 15:
        advance = CountDown(t);
        break;
    case 16:
        WipeWhite(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 15);
        break;
    // Reached as state 18, after the wipe of state 17. The flag is set before the sprites go, and
    // the caller must run Finish on a return of 1.
    default:
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, kWhite);
        SetDone(t, 1);
        DeleteSprites(t);
        return 1;
    }
    if (advance) {
        t->state++;
    }
    return 0;
}

// Frees t, so nothing may use it afterwards. The tasks are removed first because they hold t as
// their data. It does not touch the done flag: the callers set that beforehand, while t still
// exists.
void Finish(Transition *t)
{
    for (SysTask *task : { t->cycleTask, t->windowTask, t->bandTask, t->task }) {
        if (task != nullptr) {
            SysTask_Remove(task);
        }
    }
    DeleteSprites(t);
    if (t->archive != nullptr) {
        Archive_Close(t->archive);
    }
    for (Transition *&slot : sRunning) {
        if (slot == t) {
            slot = nullptr;
        }
    }
    Heap_Free(t);
}

void StepTask(SysTask *, void *data)
{
    auto *t = static_cast<Transition *>(data);
    if (Step(t) == 1) {
        Finish(t);
    }
}

// Every member the row needs is there; the palettes hold 16 colours.
bool HasMembers(ArchiveHandle *archive, const FacilityBattleTransitionInfo &info)
{
    const u32 members[] = { info.picturePalette, info.pictureChars, info.pictureCells, info.pictureAnimation,
        info.backgroundPalette, info.backgroundTiles, info.backgroundTilemap, kNamePaletteMember,
        kBurstPaletteMember, kBurstCharsMember, kBurstCellsMember, kBurstAnimMember };
    // Checked before anything is loaded or any register changes, so an incomplete archive means no
    // transition at all and not one that breaks off midway.
    const u32 count = Archive_GetMemberCount(archive);
    for (u32 member : members) {
        if (member >= count || Archive_GetMemberSize(archive, member) == 0) {
            Facility_Log("battle transition: member %u of archive 112 missing", member);
            return false;
        }
    }
    return true;
}

// The background palette's 8 cycling palettes; false when it holds fewer
// than 16 colours.
bool ReadCyclePalettes(Transition *t, const FacilityBattleTransitionInfo &info)
{
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteDataFromOpenArchive(t->archive, info.backgroundPalette, &block, kHeap);
    const bool usable = file != nullptr && block != nullptr && block->colors != nullptr && block->size >= 32;
    if (usable) {
        // Copies at most the 256 bytes of the eight palettes. A shorter block fills only the first
        // ones: 64 bytes give two, and the other six stay zero from the memset in Start.
        const u32 bytes = std::min<u32>(block->size, sizeof t->palettes);
        std::memcpy(t->palettes, block->colors, bytes);
    } else {
        Facility_Log("battle transition: palette member %u of archive 112 short", info.backgroundPalette);
    }
    // The colours have been copied by now, so the file is freed whether or not it was usable.
    if (file != nullptr) {
        Heap_Free(file);
    }
    return usable;
}

void SetUpBackground(Transition *t, const FacilityBattleTransitionInfo &info)
{
    GX_SetVisibleWindows(1 | 2);
    GX_SetWindow0InsidePlanes(31, 1);
    GX_SetWindow1InsidePlanes(31, 1);
    // Leaves out bit 2, which is layer 1, so the transition's background shows only inside the
    // band. The windows above allow the five planes (31).
    GX_SetWindowOutsidePlanes(1 | 4 | 8 | 16, 1);
    PaletteData_LoadBuffer(t->palette, t->palettes[0], PALETTE_KIND_MAIN_BG, kBgFirstColour, 32);
    Graphics_LoadBgTilesFromOpenArchive(t->archive, info.backgroundTiles, t->config, kLayer, 0, 0, 0, kHeap);
    Graphics_LoadBgTilemapFromOpenArchive(t->archive, info.backgroundTilemap, t->config, kLayer, 0, 0, 0, kHeap);
    Bg_SetTilemapRectPalette(t->config, kLayer, 0, 0, 32, 32, kBgPalette);
    Bg_ScheduleTilemapCopy(t->config, kLayer);
    // If this task cannot be made, the background simply keeps palette 0; Finish tests the
    // pointer.
    t->cycleTask = SysTask_Create(CycleTask, t, kCyclePriority);
}

} // namespace

// Takes the number counted from 1. Zero or a number past the last row gives null, which Start
// treats as nothing to show.
const FacilityBattleTransitionInfo *FacilityBattleTransition_GetInfo(u32 number)
{
    return number >= 1 && number <= FACILITY_TRANSITION_ROWS ? &kRows[number - 1] : nullptr;
}

void FacilityBattleTransition_Start(u32 number, BgConfig *config, SpriteSystem *spriteSystem,
    SpriteManager *spriteManager, PaletteData *palette, u16 *done, s16 x, s16 y)
{
    // Cleared first, so that the failure paths below can set it back to 1 and a caller waiting on
    // it does not hang.
    if (done != nullptr) {
        *done = 0;
    }
    const FacilityBattleTransitionInfo *info = FacilityBattleTransition_GetInfo(number);
    Transition **slot = nullptr;
    for (Transition *&entry : sRunning) {
        if (entry == nullptr) {
            slot = &entry;
            break;
        }
    }
    if (info == nullptr || slot == nullptr || config == nullptr || palette == nullptr) {
        Facility_Log("battle transition %u: not shown", number);
        if (done != nullptr) {
            *done = 1;
        }
        return;
    }
    auto *t = static_cast<Transition *>(Heap_AllocFromHead(kHeap, sizeof(Transition)));
    // Opened only if the allocation worked. A null archive below therefore also covers a null t,
    // and ReadCyclePalettes is not reached without one.
    ArchiveHandle *archive = t != nullptr && Archive_Exists(FACILITY_TRANSITION_ARCHIVE)
        ? Archive_Open(FACILITY_TRANSITION_ARCHIVE, kHeap)
        : nullptr;
    if (t != nullptr) {
        // The zeros matter: they give state 0, null pointers for what has not been made, and a
        // burst delay that lets the first sprite appear at once.
        std::memset(t, 0, sizeof *t);
        t->archive = archive;
        t->done = done;
    }
    if (archive == nullptr || !HasMembers(archive, *info) || !ReadCyclePalettes(t, *info)) {
        Facility_Log("battle transition %u: archive 112 incomplete, not shown", number);
        if (t != nullptr) {
            if (archive != nullptr) {
                Archive_Close(archive);
            }
            // Freed directly and not through Finish, since no task or sprite exists yet and the
            // slot has not been taken.
            Heap_Free(t);
        }
        if (done != nullptr) {
            *done = 1;
        }
        return;
    }
    t->config = config;
    t->spriteSystem = spriteSystem;
    t->spriteManager = spriteManager;
    t->palette = palette;
    t->x = x;
    t->y = y;
    t->row = static_cast<u8>(number - 1);
    // The memset left 0, which would mean object palette 0; this says that no picture palette is
    // known until SetUpSprites has run.
    t->picturePalette = kObjPalettes;
    Bg_ClearTilesRange(kLayer, 0x8000, 0, kHeap);
    Bg_ScheduleSetOffset(config, kLayer, BG_OP_SET_X, 0);
    Bg_ScheduleSetOffset(config, kLayer, BG_OP_SET_Y, 0);
    SetUpBackground(t, *info);
    t->windowTask = SysTask_CreateOnVBlankList(WindowTask, t, kWindowPriority);
    t->task = SysTask_Create(StepTask, t, kStepPriority);
    *slot = t;
    // Without the step task the transition could never end, so it is reported as done and torn
    // down. The slot is filled just before, and Finish empties it again.
    if (t->task == nullptr) {
        SetDone(t, 1);
        Finish(t);
    }
}

// For a caller whose flag is about to go away while the transition still runs. The animation
// continues, and SetDone then finds null and writes nothing.
void FacilityBattleTransition_ForgetDoneFlag(const u16 *done)
{
    for (Transition *t : sRunning) {
        if (t != nullptr && done != nullptr && t->done == done) {
            t->done = nullptr;
        }
    }
}

void FacilityBattleTransition_StopAll()
{
    for (Transition *t : sRunning) {
        if (t != nullptr) {
            // Set before Finish frees the record, so a caller waiting on the flag can go on.
            // Finish also empties the slot, and the loop holds its own copy of the pointer.
            SetDone(t, 1);
            Finish(t);
        }
    }
}

// Describes the first running transition it finds. With none running it returns false and leaves
// the view untouched; view itself must not be null.
bool FacilityBattleTransition_Inspect(FacilityBattleTransitionView *view)
{
    for (const Transition *t : sRunning) {
        if (t == nullptr) {
            continue;
        }
        *view = {};
        view->state = t->state;
        std::memcpy(view->windows, t->band.windows, sizeof view->windows);
        view->visibleBurst = t->burstVisible;
        for (u32 i = 0; i < kBurstSprites; i++) {
            view->burstScale[i] = t->burstScale[i].value;
        }
        // Whole pixels from 256ths, the same division PlacePicture uses, so pictureX below matches
        // where the sprite was put.
        view->slideX = t->slideX / 256;
        view->pictureX = static_cast<s16>(t->x + t->slideX / 256);
        view->pictureY = static_cast<s16>(t->y + 80);
        view->pictureShown = t->pictureShown;
        view->nameShown = t->nameShown;
        view->nameWidth = t->nameWidth;
        view->paletteIndex = t->paletteIndex;
        view->paletteMask = t->paletteMask;
        view->picturePalette = t->picturePalette;
        return true;
    }
    return false;
}

u32 FacilityBattleTransition_CountRunning()
{
    u32 count = 0;
    for (const Transition *t : sRunning) {
        count += t != nullptr ? 1 : 0;
    }
    return count;
}
