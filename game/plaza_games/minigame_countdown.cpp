/*
 * Plays the start count or the finish banner behind a shutter that opens and closes across the
 * middle of the main screen. A start call only arms the step counter; MinigameTool_StepCountdown
 * then does one frame per call: set up, open, count or hold, close, two trailing frames, and back
 * to 0. Each shutter step rebuilds a table with a byte per screen line, and the H-blank callback
 * turns that byte into window settings for the coming line. The record owns its sprite set;
 * without pictures the steps and sounds run on undrawn.
 */
#include "game/plaza_games/minigame_tool.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/system.h"
#include "reg/reg_display.h"

#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 SOUND_COUNT_BEAT = 1501;
constexpr u32 SOUND_COUNT_GO = 1603;
constexpr u32 SOUND_FINISH = 1521;
constexpr u32 SHUTTER_STEPS = 8;
// The count's artwork: 16 frames of 16 animation ticks; 2 ticks a frame.
constexpr u32 COUNT_FRAMES = 16;
constexpr u32 COUNT_FRAME_TICKS = 16;
constexpr u32 COUNT_TICKS_PER_FRAME = 2;
constexpr u32 FINISH_HOLD_FRAMES = 50;
constexpr u32 TRAILING_FRAMES = 2;

enum CountdownMode : u8 { MODE_COUNTDOWN = 0, MODE_BANNER = 1 };

constexpr u32 SHUTTER_FIRST_LINE = 73;
constexpr u32 SHUTTER_LAST_LINE = 121;
constexpr u32 SHUTTER_MIDDLE_TOP = 96;
constexpr u32 SHUTTER_MIDDLE_BOTTOM = 98;
constexpr u32 ANIM_COUNT = 0;
constexpr u32 ANIM_FINISH = 1;
constexpr u32 ANIM_EDGE = 5;
// Window settings are six bits: BG0-BG3, OBJ, colour effects.
constexpr u16 WINDOW_ALL = 0x3F;
// Leaves out bit 4, OBJ: on band lines under this setting the backgrounds stay and sprites vanish.
constexpr u16 WINDOW_BAND = 0x2F;
constexpr u16 DISPSTAT_IN_HBLANK = 1u << 1;

} // namespace

struct MinigameCountdown {
    u32 heapId;
    u16 step;
    u16 counter;
    u8 mode;
    u8 running;
    u8 spriteShown;
    u8 paletteOffset;
    u32 ticks;
    u32 frame;
    s16 openStep;
    u16 opening;
    // Nonzero turns window 0 on for that line, which hides sprites in the band; zero leaves it
    // off.
    u8 shown[MINIGAME_SCREEN_LINES];
    // The pictures: set 5000 of members 0-3 in a set of the countdown's
    // own, loaded once the game's sprite transfers are up.
    u8 spritesUp;
    // Stops a failed load from being tried and logged again; cleared by
    // MinigameTool_ReleaseCountdownGraphics.
    u8 spritesTried;
    u8 shutterOn;
    u8 hblankOwned;
    u8 window1WasOn;
    u16 outsideAtStart;
    SpriteSet sprites;
    Sprite *sign;
    Sprite *edges[2];
};

namespace {

void ShutterBuild(MinigameCountdown *c)
{
    c->opening = static_cast<u16>(MinigameShutter_Opening(static_cast<u32>(c->openStep < 0 ? 0 : c->openStep)));
    // Built whole and then shown, so a frame never reads half a table.
    u8 next[MINIGAME_SCREEN_LINES];
    MinigameShutter_BuildLines(next, c->opening);
    std::memcpy(c->shown, next, sizeof next);
}

void LoadPictures(MinigameCountdown *c)
{
    if (c->spritesTried != 0) {
        return;
    }
    c->spritesTried = 1;
    if (!Archive_Exists(MINIGAME_ARCHIVE) || !CharTransfer_Exists() || !PlttTransfer_Exists()) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame countdown: no archive %u or no sprite transfers; not drawn",
            MINIGAME_ARCHIVE);
        return;
    }
    bool present = true;
    for (u32 member = 0; member < 4; member++) {
        // The call comes first in the && so that each missing member is logged, not just the first
        // one.
        present = MinigameGfx_HasMember(member) && present;
    }
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (!present || !SpriteSet_Init(&c->sprites, &counts, 4, c->heapId)) {
        return;
    }
    SpriteSet_LoadChars(&c->sprites, MINIGAME_ARCHIVE, 2, 0, 1, MINIGAME_SET_TOOL);
    SpriteSet_LoadPalette(&c->sprites, MINIGAME_ARCHIVE, 3, 0, 3, 1, MINIGAME_SET_TOOL);
    SpriteSet_LoadCellBank(&c->sprites, MINIGAME_ARCHIVE, 1, 0, MINIGAME_SET_TOOL);
    SpriteSet_LoadCellAnimBank(&c->sprites, MINIGAME_ARCHIVE, 0, 0, MINIGAME_SET_TOOL);
    c->spritesUp = 1;
}

Sprite *AddSprite(MinigameCountdown *c, s32 y, u32 animation, u32 priority)
{
    if (c->spritesUp == 0) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.x = 128;
    t.y = static_cast<s16>(y);
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.vramType = 1;
    for (u32 kind = 0; kind < 4; kind++) {
        t.resourceIds[kind] = MINIGAME_SET_TOOL;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(&c->sprites, &t);
    if (sprite != nullptr) {
        Sprite_SetOamPriority(sprite, 0);
    }
    return sprite;
}

// Takes the pointer by reference and nulls it, so a second removal, as when release follows a
// finished run, does nothing.
void RemoveSprite(Sprite *&sprite)
{
    if (sprite != nullptr) {
        Sprite_Remove(sprite);
        sprite = nullptr;
    }
}

// Edges go where the next step in this direction will put the opening, one step ahead of the
// lines. At step 8 while opening, 9 is out of range and the current opening is used. A spread of
// 10 puts them at y 86 and 108.
void PlaceEdges(MinigameCountdown *c, s32 direction)
{
    const s32 sum = c->openStep + direction;
    const s32 spread = sum >= 0 && sum <= static_cast<s32>(SHUTTER_STEPS)
        ? static_cast<s32>(MinigameShutter_Opening(static_cast<u32>(sum)))
        : static_cast<s32>(c->opening);
    MinigameGfx_MoveSprite(c->edges[0], 128, static_cast<s32>(SHUTTER_MIDDLE_TOP) - spread);
    MinigameGfx_MoveSprite(c->edges[1], 128, static_cast<s32>(SHUTTER_MIDDLE_BOTTOM) + spread);
}

void ShutterHBlank(void *data)
{
    const u32 line = (DisplayRegisters.vcount + 1u) % 256u;
    if ((DisplayRegisters.dispstat & DISPSTAT_IN_HBLANK) == 0) {
        return;
    }
    MinigameTool_ApplyShutterLine(static_cast<MinigameCountdown *>(data), line);
}

void ShutterStart(MinigameCountdown *c)
{
    c->openStep = 0;
    LoadPictures(c);
    c->edges[0] = AddSprite(c, SHUTTER_MIDDLE_TOP, ANIM_EDGE, 0);
    c->edges[1] = AddSprite(c, SHUTTER_MIDDLE_BOTTOM, ANIM_EDGE, 0);
    if (c->edges[0] != nullptr) {
        Sprite_SetFlipMode(c->edges[0], 2);
    }
    EngineRegisters &e = DisplayRegisters.main;
    e.dispcnt &= ~DISPCNT_WIN0_ON;
    e.winin = static_cast<u16>((e.winin & 0xFF00) | WINDOW_ALL);
    e.win0h = 0;
    e.win0v = 0;
    // Saved before the callback is installed, because the callback overwrites both winout and the
    // window 1 bit.
    c->outsideAtStart = static_cast<u16>(e.winout & WINDOW_ALL);
    c->window1WasOn = (e.dispcnt & DISPCNT_WIN1_ON) != 0 ? 1 : 0;
    // Remembered so that ShutterEnd clears the callback only if this record got it.
    c->hblankOwned = HBlank_SetCallback(ShutterHBlank, c) != 0 ? 1 : 0;
    c->shutterOn = 1;
    ShutterBuild(c);
}

bool ShutterOpen(MinigameCountdown *c)
{
    if (c->openStep < static_cast<s16>(SHUTTER_STEPS)) {
        c->openStep++;
    }
    ShutterBuild(c);
    PlaceEdges(c, 1);
    return c->openStep >= static_cast<s16>(SHUTTER_STEPS);
}

// Steps from 8 down to 1 and, on the eighth call, holds at 1 rather than 0 and hides the edges.
// The lines keep the opening of step 1 through the trailing frames, until ShutterEnd clears them.
bool ShutterClose(MinigameCountdown *c)
{
    c->openStep--;
    bool closed = false;
    if (c->openStep <= 0) {
        c->openStep = 1;
        closed = true;
        for (Sprite *edge : c->edges) {
            if (edge != nullptr) {
                Sprite_SetDrawFlag(edge, 0);
            }
        }
    }
    ShutterBuild(c);
    PlaceEdges(c, -1);
    return closed;
}

void ShutterEnd(MinigameCountdown *c)
{
    std::memset(c->shown, 0, sizeof c->shown);
    RemoveSprite(c->edges[0]);
    RemoveSprite(c->edges[1]);
    if (c->shutterOn == 0) {
        return;
    }
    // The callback goes before the registers are restored; otherwise the next H-blank could write
    // the shutter's values over them.
    if (c->hblankOwned != 0) {
        HBlank_ClearCallback();
        c->hblankOwned = 0;
    }
    EngineRegisters &e = DisplayRegisters.main;
    e.dispcnt = (e.dispcnt & ~(DISPCNT_WIN0_ON | DISPCNT_WIN1_ON)) | (c->window1WasOn != 0 ? DISPCNT_WIN1_ON : 0);
    e.winout = static_cast<u16>((e.winout & ~WINDOW_ALL) | c->outsideAtStart);
    c->shutterOn = 0;
}

// After n calls ticks is 2n and the frame n / 8, so frames 7, 9, 11 and 13 beat at calls 56, 72,
// 88 and 104, and frame 15 sounds at call 120. Call 128 reaches 256 ticks and moves on to closing.
void StepCount(MinigameCountdown *c)
{
    c->ticks += COUNT_TICKS_PER_FRAME;
    if (c->sign != nullptr) {
        Sprite_UpdateAnimation(c->sign, static_cast<s32>(COUNT_TICKS_PER_FRAME) << 12);
    }
    const u32 frame = c->ticks / COUNT_FRAME_TICKS;
    if (frame != c->frame && frame < COUNT_FRAMES) {
        c->frame = frame;
        if (frame == 7 || frame == 9 || frame == 11 || frame == 13) {
            Sound_PlayEffect(SOUND_COUNT_BEAT);
        } else if (frame == 15) {
            Sound_PlayEffect(SOUND_COUNT_GO);
        }
    }
    // On the last frame the sign swaps palettes every four calls: counter 0 to 3 shows offset 0, 4
    // to 7 offset 1, and & 7 wraps it. This relies on counter being 0 when step 3 begins.
    if (c->frame == 15) {
        if (c->counter == 0) {
            c->paletteOffset = 0;
        } else if (c->counter == 4) {
            c->paletteOffset = 1;
        }
        if (c->sign != nullptr) {
            Sprite_SetPaletteOffsetFromBase(c->sign, c->paletteOffset);
        }
        c->counter = static_cast<u16>((c->counter + 1) & 7);
    }
    if (c->ticks >= COUNT_FRAMES * COUNT_FRAME_TICKS) {
        c->paletteOffset = 0;
        c->step++;
    }
}

void Start(MinigameCountdown *c, u8 mode)
{
    if (c->step != 0) {
        Debug_AssertFailed();
        return;
    }
    c->mode = mode;
    c->step = 1;
    c->counter = 0;
    c->ticks = 0;
    c->frame = 0;
}

} // namespace

MinigameCountdown *MinigameTool_NewCountdown(u32 heapId)
{
    auto *c = static_cast<MinigameCountdown *>(Heap_AllocFromHead(heapId, sizeof(MinigameCountdown)));
    if (c == nullptr) {
        return nullptr;
    }
    std::memset(c, 0, sizeof *c);
    c->heapId = heapId;
    return c;
}

void MinigameTool_StartCountdown(MinigameCountdown *countdown)
{
    Start(countdown, MODE_COUNTDOWN);
}

void MinigameTool_StartFinishBanner(MinigameCountdown *countdown)
{
    // Checked here as well as in Start, so a refused banner doesn't play its sound.
    if (countdown->step != 0) {
        Debug_AssertFailed();
        return;
    }
    Start(countdown, MODE_BANNER);
    Sound_PlayEffect(SOUND_FINISH);
}

// A full count takes 147 calls: 1 to set up, 8 to open, 128 to count, 8 to close and 2 trailing.
// The banner holds for 50 instead of 128 and takes 69.
void MinigameTool_StepCountdown(MinigameCountdown *c)
{
    switch (c->step) {
    case 0:
        return;
    case 1:
        ShutterStart(c);
        c->sign = AddSprite(c, 97, c->mode == MODE_COUNTDOWN ? ANIM_COUNT : ANIM_FINISH, 64);
        if (c->sign != nullptr) {
            // Automatic animation is off so that the count advances only by StepCount, in time
            // with its sounds, and the banner doesn't start before the shutter is fully open.
            Sprite_SetAutoAnimate(c->sign, 0);
        }
        c->spriteShown = 1;
        c->counter = 0;
        c->step = 2;
        return;
    case 2:
        if (ShutterOpen(c)) {
            if (c->mode == MODE_BANNER && c->sign != nullptr) {
                Sprite_SetAutoAnimate(c->sign, 1);
            }
            c->counter = 0;
            c->step = 3;
        }
        return;
    case 3:
        if (c->mode == MODE_COUNTDOWN) {
            StepCount(c);
        } else if (++c->counter >= FINISH_HOLD_FRAMES) {
            c->step = 4;
        }
        return;
    case 4:
        if (ShutterClose(c)) {
            RemoveSprite(c->sign);
            c->spriteShown = 0;
            c->counter = 0;
            c->step = 5;
        }
        return;
    default:
        if (++c->counter >= TRAILING_FRAMES) {
            c->step = 0;
            ShutterEnd(c);
        }
        return;
    }
}

u32 MinigameTool_IsCountdownDone(const MinigameCountdown *countdown)
{
    return countdown->step == 0 ? 1 : 0;
}

u32 MinigameTool_GetShutterOpenStep(const MinigameCountdown *countdown)
{
    return static_cast<u32>(countdown->openStep < 0 ? 0 : countdown->openStep);
}

const u8 *MinigameTool_GetShutterLines(const MinigameCountdown *countdown)
{
    return countdown->shown;
}

void MinigameTool_ApplyShutterLine(MinigameCountdown *countdown, u32 line)
{
    if (countdown == nullptr || countdown->shutterOn == 0 || line >= MINIGAME_SCREEN_LINES) {
        return;
    }
    EngineRegisters &e = DisplayRegisters.main;
    const bool band = line >= SHUTTER_FIRST_LINE && line <= SHUTTER_LAST_LINE;
    e.winout = static_cast<u16>((e.winout & ~WINDOW_ALL) | (band ? WINDOW_BAND : countdown->outsideAtStart));
    const bool window1 = !band && countdown->window1WasOn != 0;
    e.dispcnt = (e.dispcnt & ~DISPCNT_WIN1_ON) | (window1 ? DISPCNT_WIN1_ON : 0);
    // The empty window 0 puts the whole line under the outside setting.
    e.dispcnt = (e.dispcnt & ~DISPCNT_WIN0_ON) | (countdown->shown[line] != 0 ? DISPCNT_WIN0_ON : 0);
}

s32 MinigameTool_GetCountdownPalette(const MinigameCountdown *countdown)
{
    if (countdown == nullptr || countdown->spritesUp == 0) {
        return -1;
    }
    const SpriteResource *palette = SpriteResource_FindById(countdown->sprites.collections[SPRITE_RESOURCE_PALETTE],
        MINIGAME_SET_TOOL);
    return palette != nullptr ? SpriteResource_GetPaletteIndex(palette, 1) : -1;
}

// MinigameTool_StepCountdown changes the sprites but doesn't update their list, so this has to be
// called as well.
void MinigameTool_DrawCountdown(MinigameCountdown *countdown)
{
    if (countdown != nullptr && countdown->spritesUp != 0) {
        SpriteList_Update(countdown->sprites.spriteList);
    }
}

// Sprites go before the set they live in. Clearing spritesTried lets the next start load the
// pictures again.
void MinigameTool_ReleaseCountdownGraphics(MinigameCountdown *countdown)
{
    if (countdown == nullptr) {
        return;
    }
    RemoveSprite(countdown->sign);
    ShutterEnd(countdown);
    if (countdown->spritesUp != 0) {
        SpriteSet_Free(&countdown->sprites);
        countdown->spritesUp = 0;
    }
    countdown->spritesTried = 0;
}

void MinigameTool_FreeCountdown(MinigameCountdown *countdown)
{
    if (countdown != nullptr) {
        MinigameTool_ReleaseCountdownGraphics(countdown);
        Heap_Free(countdown);
    }
}
