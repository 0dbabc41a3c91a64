/*
 * Swaps the battle or contest background on layer 3 for an effect picture and back, and shows a
 * battler's picture on layer 2. The change opcodes read their operands and build a change record.
 * A counted effect task then steps that record once a frame through the state machine of its mode
 * until the step returns true. bgChangeBusy carries the progress back to the two wait opcodes. A
 * scroll or wave that a change starts runs on as its own uncounted task, reached through
 * system->bgEffect, so a later change or opcode can steer or stop it after the record that started
 * it is gone.
 */
#include "game/move_animation/move_anim_backgrounds.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

// Scripts name a set by its row number, so rows must keep their places. Each row lists archive
// members, and the MOVE_ANIM_BG_ column constants say which is which. Sets may share members: 0 to
// 5 differ in one column, 291 against 321. A number repeated within a row, as 71 in set 9, means
// those columns use the same member.
constexpr u16 kBgSets[MOVE_ANIM_BG_SETS][5] = {
    /* 0 */ { 65, 291, 62, 63, 64 },
    /* 1 */ { 65, 291, 62, 63, 64 },
    /* 2 */ { 65, 291, 62, 63, 64 },
    /* 3 */ { 65, 291, 62, 63, 64 },
    /* 4 */ { 65, 291, 62, 63, 64 },
    /* 5 */ { 65, 321, 62, 63, 64 },
    /* 6 */ { 69, 292, 66, 67, 68 },
    /* 7 */ { 69, 325, 66, 67, 68 },
    /* 8 */ { 69, 328, 66, 67, 68 },
    /* 9 */ { 70, 293, 71, 71, 71 },
    /* 10 */ { 70, 293, 71, 71, 71 },
    /* 11 */ { 70, 319, 71, 71, 71 },
    /* 12 */ { 70, 320, 71, 71, 71 },
    /* 13 */ { 70, 327, 71, 71, 71 },
    /* 14 */ { 76, 294, 72, 72, 72 },
    /* 15 */ { 76, 296, 72, 72, 72 },
    /* 16 */ { 76, 304, 72, 72, 72 },
    /* 17 */ { 76, 312, 72, 72, 72 },
    /* 18 */ { 76, 304, 72, 72, 72 },
    /* 19 */ { 81, 297, 82, 82, 80 },
    /* 20 */ { 89, 299, 86, 87, 88 },
    /* 21 */ { 95, 301, 92, 93, 94 },
    /* 22 */ { 99, 302, 96, 97, 98 },
    /* 23 */ { 100, 303, 101, 101, 101 },
    /* 24 */ { 102, 305, 103, 103, 103 },
    /* 25 */ { 105, 306, 106, 106, 104 },
    /* 26 */ { 111, 307, 110, 110, 110 },
    /* 27 */ { 111, 339, 110, 110, 110 },
    /* 28 */ { 112, 308, 113, 113, 113 },
    /* 29 */ { 112, 309, 113, 113, 113 },
    /* 30 */ { 112, 308, 113, 113, 113 },
    /* 31 */ { 119, 311, 116, 117, 118 },
    /* 32 */ { 119, 311, 116, 117, 118 },
    /* 33 */ { 119, 311, 116, 117, 118 },
    /* 34 */ { 124, 315, 125, 125, 125 },
    /* 35 */ { 129, 317, 130, 130, 128 },
    /* 36 */ { 131, 318, 132, 132, 133 },
    /* 37 */ { 138, 323, 136, 137, 137 },
    /* 38 */ { 139, 324, 140, 140, 140 },
    /* 39 */ { 141, 326, 142, 142, 142 },
    /* 40 */ { 146, 329, 143, 144, 145 },
    /* 41 */ { 150, 330, 147, 148, 149 },
    /* 42 */ { 151, 331, 152, 152, 152 },
    /* 43 */ { 153, 332, 154, 154, 154 },
    /* 44 */ { 155, 333, 156, 156, 156 },
    /* 45 */ { 160, 334, 157, 158, 159 },
    /* 46 */ { 161, 335, 162, 162, 162 },
    /* 47 */ { 52, 286, 53, 53, 53 },
    /* 48 */ { 163, 336, 164, 165, 164 },
    /* 49 */ { 163, 338, 164, 165, 164 },
    /* 50 */ { 166, 337, 168, 167, 167 },
    /* 51 */ { 78, 295, 79, 79, 79 },
    /* 52 */ { 90, 300, 91, 91, 91 },
    /* 53 */ { 85, 298, 83, 83, 83 },
    /* 54 */ { 114, 310, 115, 115, 115 },
    /* 55 */ { 122, 314, 123, 123, 123 },
    /* 56 */ { 120, 313, 121, 121, 121 },
    /* 57 */ { 134, 322, 135, 135, 135 },
};

// Layer 3 holds the background proper. Layer 2 is borrowed, either for a copy of the normal
// background during a blend or for a battler's picture, so the two uses exclude each other.
constexpr u32 kEffectLayer = 3;
constexpr u32 kCopyLayer = 2;
constexpr u32 kBg0 = 0x01;
constexpr u32 kBg1 = 0x02;
constexpr u32 kBg2 = 0x04;
constexpr u32 kBg3 = 0x08;
constexpr u32 kScrollPriority = 4097;
constexpr u32 kWavePriority = 4096;
// The speeds mirror around the middle, from 32 at the outer bands down to 4 at the two middle
// ones, so the picture shears most at its top and bottom.
constexpr s16 kBandSpeeds[MOVE_ANIM_BG_WAVE_BANDS] = { 32, 28, 24, 20, 16, 12, 8, 4, 4, 8, 12, 16, 20, 24, 28, 32 };
constexpr u32 kPictureBgArchive = 7;
constexpr u32 kPictureBgTilemap = 264;
constexpr u32 kPictureBgTilemapFlipped = 265;
// 3,200 bytes are 100 tiles of 32 bytes, enough for a picture of 80 by 80 pixels; kPictureBgOrigin
// is half of that side.
constexpr u32 kPictureBytes = 3200;
constexpr u32 kPictureBgClearBytes = 6400;
// Colour 128 is the start of palette 8, directly below the effect palette 9 at colour 144. A
// picture palette of more than 16 colours would run into it.
constexpr u32 kPictureBgColor = 128;
constexpr u32 kFollowPriority = 4097;
constexpr s32 kPictureBgOrigin = 40;
constexpr u32 kEffectPalette = 9;
constexpr u32 kEffectPaletteColor = kEffectPalette * 16;
constexpr u32 kModes = 6;

// Even battler types count as the player's side. MOVE_ANIM_TYPE_ABSENT is 255, so a battler that
// does not exist counts as the other side.
bool OnPlayerSide(const MoveAnimSystem *system, u32 battler)
{
    return MoveAnim_ReadBattlerType(system, battler) % 2 == 0;
}

bool MemberPresent(u32 opcode, u32 archive, u32 member)
{
    // The order matters: the count is asked for after the archive is known to exist, and the size
    // after the member number is known to be in range.
    if (Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) != 0) {
        return true;
    }
    MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, opcode, member);
    return false;
}

// Members whose packing the data leaves open are read as they are kept.
int IsCompressed(u32 archive, u32 member)
{
    // The first byte decides: 0x10 opens an LZ77 block on this platform. A missing member gives 0
    // without a log entry, because the loader called next runs MemberPresent and would otherwise
    // count the same fault twice.
    u8 first = 0;
    if (!Archive_Exists(archive) || member >= Archive_GetMemberCountById(archive)
        || Archive_GetMemberSizeById(archive, member) == 0) {
        return 0;
    }
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// A system without a BgConfig skips the load. A missing member is logged under opcode 16 whichever
// opcode led here, so the log's opcode does not tell 16, 18, 21 and 34 apart.
void LoadTiles(MoveAnimSystem *system, u32 archive, u32 member, u32 layer, int compressed)
{
    if (system->bgConfig != nullptr && MemberPresent(16, archive, member)) {
        Graphics_LoadBgTiles(archive, member, system->bgConfig, layer, 0, 0, compressed, system->heapId);
    }
}

void LoadTilemap(MoveAnimSystem *system, u32 archive, u32 member, u32 layer)
{
    if (system->bgConfig != nullptr && MemberPresent(16, archive, member)) {
        Graphics_LoadBgTilemap(archive, member, system->bgConfig, layer, 0, 0, IsCompressed(archive, member),
            system->heapId);
    }
}

void ClearTilemap(MoveAnimSystem *system, u32 layer)
{
    if (system->bgConfig != nullptr) {
        Bg_ClearTilemap(system->bgConfig, layer);
    }
}

void SetControl(MoveAnimSystem *system, u32 layer, u32 attribute, u32 value)
{
    if (system->bgConfig != nullptr) {
        Bg_SetLayerControl(system->bgConfig, layer, attribute, value);
    }
}

void SetOffset(MoveAnimSystem *system, u32 layer, u32 op, s32 value)
{
    if (system->bgConfig != nullptr) {
        Bg_SetOffset(system->bgConfig, layer, op, value);
    }
}

bool InBattle(const MoveAnimSystem *system)
{
    return system->mode == MOVE_ANIM_MODE_BATTLE;
}

// The battle (or contest) background back into a layer.
void LoadNormalBg(MoveAnimSystem *system, u32 layer)
{
    // The six words are archive, characters, palette, tilemap, destination colour and number of
    // palettes. A battle takes tiles and palette from memory through the context and uses just the
    // archive and tilemap words; a contest loads everything from the archive.
    const u32 *restore = system->restoreBackground;
    if (InBattle(system)) {
        SetControl(system, layer, BG_CONTROL_COLOR_MODE, 1);
        MoveAnim_LoadContextBgTiles(system, layer);
        MoveAnim_LoadContextBgPalette(system);
    } else {
        LoadTiles(system, restore[0], restore[1], layer, IsCompressed(restore[0], restore[1]));
        if (system->paletteData != nullptr && MemberPresent(16, restore[0], restore[2])) {
            // A palette is 16 colours of two bytes, hence 32 bytes each: a count of 3 loads 96
            // bytes.
            PaletteData_LoadFromArchive(system->paletteData, restore[0], restore[2], system->heapId,
                PALETTE_KIND_MAIN_BG, restore[5] * 32, restore[4]);
        }
    }
    LoadTilemap(system, restore[0], restore[3], layer);
}

// Adds the speeds to the position each frame, wrapping at 16 bits, until StopBgEffect sets the
// stop flag. The task ends itself and frees its record here, so whoever stops it must not free it
// too.
void RunScroll(SysTask *task, void *data)
{
    auto *scroll = static_cast<MoveAnimBgEffect *>(data);
    if (scroll->stop == 1) {
        // The system forgot the record when it set the flag; its task list still holds it.
        MoveAnim_EndUncountedTask(scroll->system, task);
        Heap_Free(scroll);
        return;
    }
    scroll->x = static_cast<s16>(scroll->x + scroll->xSpeed);
    scroll->y = static_cast<s16>(scroll->y + scroll->ySpeed);
    if (scroll->bgConfig == nullptr) {
        return;
    }
    // An axis with speed 0 is not written, so its stored position shows on screen once that axis
    // has a speed.
    if (scroll->xSpeed != 0) {
        Bg_SetOffset(scroll->bgConfig, scroll->layer, BG_OP_SET_X, scroll->x);
    }
    if (scroll->ySpeed != 0) {
        Bg_SetOffset(scroll->bgConfig, scroll->layer, BG_OP_SET_Y, scroll->y);
    }
}

void StartScroll(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    auto *scroll = static_cast<MoveAnimBgEffect *>(Heap_AllocFromHead(system->heapId, sizeof(MoveAnimBgEffect)));
    if (scroll == nullptr) {
        return;
    }
    // Argument 6 turns the motion round: one sign applies to both start positions and both speeds,
    // so a mirrored scroll is the exact opposite of the plain one.
    const s32 sign = MoveAnim_IsBgMirrored(change, system, 6) ? -1 : 1;
    *scroll = { system->bgConfig, static_cast<s16>(sign * static_cast<s32>(change->args[2])),
        static_cast<s16>(sign * static_cast<s32>(change->args[3])),
        static_cast<s16>(sign * static_cast<s32>(change->args[0])),
        static_cast<s16>(sign * static_cast<s32>(change->args[1])), kEffectLayer, 0, system };
    // One is referenced at a time: an older one would scroll on unseen.
    MoveAnim_StopBgEffect(system);
    // A scroll has no end of its own. As a counted task it would hold a script that waits for its
    // effect tasks for good.
    if (MoveAnim_StartUncountedTask(system, RunScroll, scroll, kScrollPriority) == nullptr) {
        return;
    }
    system->bgEffect = scroll;
    // Bit 0 marks a scroll to stop, bit 1 a wave. The steps that end a change look at these bits
    // through StopPerFlags or FlagsAndStop.
    change->flags |= 1;
}

// Serves both ways a wave can end: its own stop in RunWave and, as the task's release function, a
// delete of the system. The per-line buffer goes first, so that it no longer overwrites the scroll
// restored after it.
void FreeBgEffect(void *data)
{
    auto *effect = static_cast<MoveAnimBgEffect *>(data);
    MoveAnim_FreeHBlankBuffer(effect->buffer);
    MoveAnim_RestoreLayerScroll(effect->bgConfig, effect->layer);
    Heap_Free(effect);
}

void RunWave(SysTask *task, void *data)
{
    auto *wave = static_cast<MoveAnimBgEffect *>(data);
    if (wave->stop == 1) {
        MoveAnim_EndUncountedTask(wave->system, task);
        FreeBgEffect(wave);
        return;
    }
    u32 *lines = MoveAnim_GetHBlankBuffer(wave->buffer);
    for (MoveAnimBgBand &band : wave->bands) {
        // The sum wraps at 16 bits and is read back as signed, so negative speeds work: 0 plus -32
        // becomes 65504, which the cast to s16 turns into -32 again.
        band.accumulator = static_cast<u16>(band.accumulator + band.speed);
        const u32 packed = MoveAnim_PackOffsets(static_cast<s16>(band.base + band.accumulator), static_cast<s16>(band.base >> 16));
        // endLine belongs to the band. The second test keeps writes within the 192 visible lines
        // whatever the band constants are.
        for (u32 line = band.firstLine; line <= band.endLine && line < 192; line++) {
            lines[line] = packed;
        }
    }
}

void StartWave(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    auto *wave = static_cast<MoveAnimBgEffect *>(Heap_AllocFromHead(system->heapId, sizeof(MoveAnimBgEffect)));
    if (wave == nullptr) {
        return;
    }
    // The zeroed record gives each band a base of 0, and until the buffer exists its pointer is
    // null.
    std::memset(wave, 0, sizeof *wave);
    const s16 sign = MoveAnim_IsBgMirrored(change, system, 6) ? -1 : 1;
    for (u32 i = 0; i < MOVE_ANIM_BG_WAVE_BANDS; i++) {
        wave->bands[i] = { static_cast<u16>(i * MOVE_ANIM_BG_WAVE_BAND_LINES),
            static_cast<u16>(i * MOVE_ANIM_BG_WAVE_BAND_LINES + MOVE_ANIM_BG_WAVE_BAND_LINES - 1),
            static_cast<s16>(sign * kBandSpeeds[i]), 0, 0 };
    }
    wave->bgConfig = system->bgConfig;
    wave->layer = kEffectLayer;
    wave->system = system;
    wave->kind = MOVE_ANIM_BG_EFFECT_WAVE;
    MoveAnim_StopBgEffect(system);
    SysTask *task = MoveAnim_StartUncountedTask(system, RunWave, wave, kWavePriority);
    if (task == nullptr) {
        return;
    }
    // The buffer comes after the task, so a failure here has to undo the task as well. The record
    // has no release function yet and is freed by hand.
    wave->buffer = MoveAnim_NewHBlankBuffer(MoveAnim_GetBgOffsetRegister(kEffectLayer), 0, system->heapId);
    if (wave->buffer == nullptr) {
        MoveAnim_EndUncountedTask(system, task);
        Heap_Free(wave);
        return;
    }
    // Set once the buffer exists, since FreeBgEffect frees it. Without this a delete would free
    // the record alone and leave the buffer behind.
    MoveAnim_SetTaskRelease(system, task, FreeBgEffect);
    system->bgEffect = wave;
    change->flags |= 2;
}

// Modes 0 and 3 move A up and B down by 2 a frame; true when both arrived.
bool StepWeights(MoveAnimBgChange *change, s32 endOffset)
{
    bool arrivedA = true;
    bool arrivedB = true;
    // A step may pass its target by one, which the last call corrects. From 0 to 29 weight A runs
    // 2, 4 up to 30 while B runs from 31 down to 1, both in 15 calls; the 16th sets 29 and 2, or
    // 31 and 0 with an endOffset of 2.
    if (change->weightA < change->targetA) {
        change->weightA = static_cast<u8>(change->weightA + 2);
        arrivedA = false;
    }
    if (change->targetB < change->weightB) {
        change->weightB = static_cast<u8>(change->weightB - 2);
        arrivedB = false;
    }
    if (arrivedA && arrivedB) {
        change->weightA = static_cast<u8>(change->targetA + endOffset);
        change->weightB = static_cast<u8>(change->targetB - endOffset);
        return true;
    }
    return false;
}

void MainBlend(u32 eva, u32 evb)
{
    // eva weighs the copy on BG2 and evb the background on BG3. BlendIn passes B first so that the
    // copy fades out, BlendBack passes A first so that it fades in.
    GX_SetMainBlendAlpha(kBg2, kBg3, eva, evb);
}

// The bits belong to this change alone, which began with none set. An effect left by an earlier
// change therefore goes on unless this one's effectFlags asked for a stop or started a new effect.
void StopPerFlags(MoveAnimBgChange *change)
{
    if ((change->flags & 3) != 0) {
        MoveAnim_StopBgEffect(change->system);
    }
}

void PlaceEffectBg(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    // Effect tiles use character base 3 and the normal background base 4, so both sets of tiles
    // can be in memory while the layers blend.
    SetControl(system, kEffectLayer, BG_CONTROL_CHAR_BASE, 3);
    if (InBattle(system)) {
        SetControl(system, kEffectLayer, BG_CONTROL_COLOR_MODE, 0);
    }
    MoveAnim_LoadBgSet(change, system, kEffectLayer, change->set);
}

// Puts a copy of the normal background on layer 2, swaps the picture on layer 3 behind it, then
// shifts the weights from one to the other. The copy stays switched on at the end, where BlendBack
// picks it up again.
bool BlendIn(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    switch (change->state) {
    case 0:
        MoveAnim_PrepareNormalBgLayer(system, kCopyLayer);
        // At equal priority the lower-numbered layer lies in front, so the copy covers layer 3
        // while its tiles and tilemap are replaced on the next frame.
        Bg_SetPriority(kCopyLayer, 3);
        Bg_SetPriority(kEffectLayer, 3);
        Bg_ToggleLayer(kCopyLayer, 1);
        change->state = 1;
        return false;
    case 1:
        PlaceEffectBg(change);
        MainBlend(change->weightB, change->weightA);
        MoveAnim_ApplyBgEffectFlags(change);
        change->state = 2;
        [[fallthrough]];
    case 2: {
        const bool done = StepWeights(change, 0);
        MainBlend(change->weightB, change->weightA);
        if (done) {
            change->state = 3;
        }
        return done;
    }
    default:
        return true;
    }
}

bool BlendBack(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    switch (change->state) {
    case 0:
        Bg_ToggleLayer(kCopyLayer, 1);
        [[fallthrough]];
    case 1:
        Bg_SetPriority(kCopyLayer, 3);
        Bg_SetPriority(kEffectLayer, 3);
        MainBlend(change->weightA, change->weightB);
        MoveAnim_ApplyBgEffectFlags(change);
        change->state = 2;
        [[fallthrough]];
    case 2:
        // The last weights, 31 for the copy and 0 for the effect, are set on this frame, and the
        // reload waits for the next one. Layer 3 thus has no weight when its picture is replaced.
        if (StepWeights(change, 2)) {
            change->state = 3;
        }
        MainBlend(change->weightA, change->weightB);
        return false;
    case 3:
        StopPerFlags(change);
        // The normal background must come back unscrolled, or it would jump against the copy when
        // blending ends.
        SetOffset(system, kEffectLayer, BG_OP_SET_X, 0);
        SetOffset(system, kEffectLayer, BG_OP_SET_Y, 0);
        SetControl(system, kEffectLayer, BG_CONTROL_CHAR_BASE, 4);
        LoadNormalBg(system, kEffectLayer);
        change->state = 4;
        return false;
    case 4:
        // Layer 3 holds the normal background by now, so the copy can go without a visible change.
        GX_BlendNone();
        MoveAnim_ResetEffectBgLayer(system, kCopyLayer);
        change->state = 5;
        return false;
    default:
        return true;
    }
}

u16 FadeColor(const MoveAnimBgChange *change)
{
    // The argument picks white or black as the colour to fade through.
    return change->colorFlag != 0 ? 0xFFFF : 0x0000;
}

// Without palette data no fade can run and this gives false, so the fade modes go straight on
// instead of waiting for ever.
bool Fading(const MoveAnimSystem *system)
{
    return system->paletteData != nullptr && PaletteData_GetFadingKinds(system->paletteData) != 0;
}

void StartFade(MoveAnimSystem *system, u16 mask, u8 from, u8 to, u16 color)
{
    if (system->paletteData != nullptr) {
        PaletteData_StartFade(system->paletteData, 1u << PALETTE_KIND_MAIN_BG, mask, 0, from, to, color);
    }
}

void BlendAtOnce(MoveAnimSystem *system, u16 mask, u16 color)
{
    if (system->paletteData != nullptr) {
        PaletteData_BlendPalettes(system->paletteData, PALETTE_KIND_MAIN_BG, mask, 16, color);
    }
}

// Needs no copy layer: the normal palettes fade to one colour, the picture is swapped while
// nothing else shows, and palette 9 fades back out of that colour.
bool FadeIn(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    const u16 c = FadeColor(change);
    const u16 effectMask = 1u << kEffectPalette;
    switch (change->state) {
    case 0:
        StartFade(system, static_cast<u16>(MoveAnim_GetBgFadeMask(system)), 0, 16, c);
        // Palette 9 is put at the full fade colour at once, to match the state the second fade
        // starts from.
        BlendAtOnce(system, effectMask, c);
        change->state = 1;
        [[fallthrough]];
    case 1:
        if (Fading(system)) {
            return false;
        }
        SetControl(system, kEffectLayer, BG_CONTROL_COLOR_MODE, 0);
        MoveAnim_LoadBgSet(change, system, kEffectLayer, change->set);
        StartFade(system, effectMask, 16, 0, c);
        MoveAnim_ApplyBgEffectFlags(change);
        // Value 2 releases MoveAnimOp_WaitForNewBg while the picture is still fading in;
        // MoveAnimOp_WaitForBgChange holds on until RunChange writes 0.
        system->bgChangeBusy = 2;
        change->state = 2;
        return false;
    default:
        return !Fading(system);
    }
}

// Runs FadeIn the other way: palette 9 fades out, and the normal palettes take the fade colour at
// once so that they can fade in after the reload.
bool FadeBack(MoveAnimBgChange *change)
{
    MoveAnimSystem *system = change->system;
    const u16 c = FadeColor(change);
    const u16 mask = static_cast<u16>(MoveAnim_GetBgFadeMask(system));
    switch (change->state) {
    case 0:
        MoveAnim_ApplyBgEffectFlags(change);
        [[fallthrough]];
    case 1:
        StartFade(system, 1u << kEffectPalette, 0, 16, c);
        BlendAtOnce(system, mask, c);
        change->state = 2;
        [[fallthrough]];
    case 2:
        if (Fading(system)) {
            return false;
        }
        StopPerFlags(change);
        // The layer is hidden while base, tiles and tilemap change, so a half-loaded picture is
        // not seen.
        Bg_ToggleLayer(kEffectLayer, 0);
        SetControl(system, kEffectLayer, BG_CONTROL_CHAR_BASE, 4);
        LoadNormalBg(system, kEffectLayer);
        Bg_ToggleLayer(kEffectLayer, 1);
        change->state = 3;
        [[fallthrough]];
    case 3:
        SetOffset(system, kEffectLayer, BG_OP_SET_X, 0);
        SetOffset(system, kEffectLayer, BG_OP_SET_Y, 0);
        StartFade(system, mask, 16, 0, c);
        change->state = 4;
        return false;
    default:
        if (Fading(system)) {
            return false;
        }
        // RunChange replaces this 2 with 0 in the same call, so a waiting script goes on at the
        // end of the change.
        system->bgChangeBusy = 2;
        return true;
    }
}

bool FlagsOnly(MoveAnimBgChange *change)
{
    MoveAnim_ApplyBgEffectFlags(change);
    return true;
}

bool FlagsAndStop(MoveAnimBgChange *change)
{
    MoveAnim_ApplyBgEffectFlags(change);
    // Bit 0 alone counts here, unlike in StopPerFlags. StopBgEffect does not look at the kind, so
    // bit 0 stops a running wave as well.
    if ((change->flags & 1) != 0) {
        MoveAnim_StopBgEffect(change->system);
    }
    return true;
}

using BgChangeStep = bool (*)(MoveAnimBgChange *change);
// Indexed by mode. The way back lies three entries after each way in, which is why opcode 18 adds
// 3 to its operand.
constexpr BgChangeStep kModeSteps[kModes] = { BlendIn, FadeIn, FlagsOnly, BlendBack, FadeBack, FlagsAndStop };

void RunChange(SysTask *task, void *data)
{
    auto *change = static_cast<MoveAnimBgChange *>(data);
    if (!kModeSteps[change->mode](change)) {
        return;
    }
    MoveAnimSystem *system = change->system;
    system->bgChangeBusy = 0;
    MoveAnim_EndEffectTask(system, task);
    Heap_Free(change);
}

void StartChange(MoveAnimSystem *system, u32 opcode, u32 set, u32 mode, u32 effectFlags, u8 colorFlag)
{
    if (mode >= kModes) {
        // No step for it: the change is over before it began.
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, opcode, mode);
        system->bgChangeBusy = 0;
        return;
    }
    auto *change = static_cast<MoveAnimBgChange *>(Heap_AllocFromHead(system->heapId, sizeof(MoveAnimBgChange)));
    if (change == nullptr) {
        return;
    }
    std::memset(change, 0, sizeof *change);
    // These weights serve the blend modes 0 and 3. Argument 5 at 1 stops the blend early, at 15
    // and 7; at 2 it starts part-way, at 7 and 15, and keeps the targets 29 and 2.
    change->weightB = 31;
    change->targetA = 29;
    change->targetB = 2;
    if (system->args[5] == 1) {
        change->targetA = 15;
        change->targetB = 7;
    } else if (system->args[5] == 2) {
        change->weightA = 7;
        change->weightB = 15;
    }
    change->colorFlag = colorFlag;
    change->set = set;
    change->mode = mode;
    change->effectFlags = effectFlags;
    // The arguments are copied because the script runs on during the change and a later argument
    // list would overwrite the system's.
    std::memcpy(change->args, system->args, sizeof change->args);
    change->system = system;
    system->bgChangeBusy = 1;
    if (MoveAnim_StartEffectTask(system, RunChange, change) == nullptr) {
        system->bgChangeBusy = 0;
    }
}

// Steps over the opcode and reads every operand even after a fault. A word past the end reads as 0
// and sets the fault, so callers must drop the words when this returns false.
bool ReadOperands(MoveAnimSystem *system, u32 *out, u32 count)
{
    MoveAnim_AdvancePc(system);
    for (u32 i = 0; i < count; i++) {
        out[i] = MoveAnim_NextWord(system);
    }
    return system->fault == 0;
}

void WaitUntil(MoveAnimSystem *system, bool ready)
{
    // The position stays on the opcode, so the same wait is read and tested again later. It moves
    // on when the condition holds.
    if (!ready) {
        system->waitCounter = 1;
        return;
    }
    system->waitCounter = 0;
    MoveAnim_AdvancePc(system);
}

} // namespace

// Gives the layer the x offset it already has. The value in the config does not change; the call
// is made for its write to the layer, whose scroll the wave changed line by line.
void MoveAnim_RestoreLayerScroll(BgConfig *bg, u32 layer)
{
    if (bg != nullptr) {
        Bg_SetOffset(bg, layer, BG_OP_SET_X, Bg_GetXOffset(bg, layer));
    }
}

bool MoveAnim_HasGraphicsMember(u32 opcode, u32 archive, u32 member)
{
    return MemberPresent(opcode, archive, member);
}

bool MoveAnim_IsBgSetValid(u32 set)
{
    return set < MOVE_ANIM_BG_SETS;
}

// A bad set or column gives 0 and a log entry. 0 looks like any other member number, so a caller
// that must tell them apart asks MoveAnim_IsBgSetValid first.
u32 MoveAnim_GetBgSetMember(u32 set, u32 column)
{
    if (set >= MOVE_ANIM_BG_SETS || column > MOVE_ANIM_BG_TILEMAP_CONTEST) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 16, set);
        return 0;
    }
    return kBgSets[set][column];
}

// Argument 0 means no mirroring. 1, or any value but 2, mirrors when the defender is on the
// player's side. The argument index selects what is mirrored: 6 the motion, 7 the picture. An
// index out of range counts as argument 0.
bool MoveAnim_IsBgMirrored(const MoveAnimBgChange *change, const MoveAnimSystem *system, u32 argIndex)
{
    const u32 a = argIndex < MOVE_ANIM_ARGS ? change->args[argIndex] : 0;
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    const bool defenderPlayer = OnPlayerSide(system, defender);
    if (a == 0) {
        return false;
    }
    if (a != 2) {
        return defenderPlayer;
    }
    const bool sameSide = OnPlayerSide(system, attacker) == defenderPlayer;
    // Both branches come to one rule for argument 2: mirrored when the attacker is not on the
    // player's side. For a player's battler aiming at its own partner, argument 1 gives true and 2
    // gives false.
    return sameSide ? !defenderPlayer : defenderPlayer;
}

// The set's palette goes to 16 colours from colour 144 on, which leaves the other palettes alone.
// A contest has its own tilemap and ignores mirroring; a null change gives the plain one.
void MoveAnim_LoadBgSet(const MoveAnimBgChange *change, MoveAnimSystem *system, u32 layer, u32 set)
{
    if (!MoveAnim_IsBgSetValid(set)) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 16, set);
        return;
    }
    const u16 *row = kBgSets[set];
    LoadTiles(system, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_CHARS], layer, 1);
    if (system->paletteData != nullptr && MemberPresent(16, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_PALETTE])) {
        PaletteData_LoadFromArchive(system->paletteData, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_PALETTE], system->heapId,
            PALETTE_KIND_MAIN_BG, 32, kEffectPaletteColor);
    }
    ClearTilemap(system, layer);
    u32 column = MOVE_ANIM_BG_TILEMAP;
    if (system->mode == MOVE_ANIM_MODE_CONTEST) {
        column = MOVE_ANIM_BG_TILEMAP_CONTEST;
    } else if (change != nullptr && MoveAnim_IsBgMirrored(change, system, 7)) {
        column = MOVE_ANIM_BG_TILEMAP_MIRRORED;
    }
    LoadTilemap(system, MOVE_ANIM_BG_ARCHIVE, row[column], layer);
}

// Loads no palette, as the normal colours are still in place when a blend begins. The layer is
// left hidden, and the caller must switch it on.
void MoveAnim_PrepareNormalBgLayer(MoveAnimSystem *system, u32 layer)
{
    Bg_SetPriority(layer, 3);
    Bg_ToggleLayer(layer, 0);
    SetControl(system, layer, BG_CONTROL_CHAR_BASE, 4);
    if (InBattle(system)) {
        SetControl(system, layer, BG_CONTROL_COLOR_MODE, 1);
    }
    ClearTilemap(system, layer);
    const u32 *restore = system->restoreBackground;
    if (InBattle(system)) {
        MoveAnim_LoadContextBgTiles(system, layer);
    } else {
        LoadTiles(system, restore[0], restore[1], layer, IsCompressed(restore[0], restore[1]));
    }
    LoadTilemap(system, restore[0], restore[3], layer);
}

// Leaves the layer empty, at priority 1 and set up for effect tiles, ready for the next use. It
// stays switched on or off as it was.
void MoveAnim_ResetEffectBgLayer(MoveAnimSystem *system, u32 layer)
{
    Bg_SetPriority(layer, 1);
    SetControl(system, layer, BG_CONTROL_CHAR_BASE, 3);
    if (InBattle(system)) {
        SetControl(system, layer, BG_CONTROL_COLOR_MODE, 0);
    }
    ClearTilemap(system, layer);
}

void MoveAnim_StopBgEffect(MoveAnimSystem *system)
{
    if (system->bgEffect != nullptr) {
        system->bgEffect->stop = 1;
        // Its task frees it on its next frame: nothing may write to it after.
        system->bgEffect = nullptr;
    }
}

// Starts come before stop marks of the same kind. A start also sets its own mark, so a change that
// both starts an effect and runs a step with a stop ends that effect itself.
void MoveAnim_ApplyBgEffectFlags(MoveAnimBgChange *change)
{
    if ((change->effectFlags & MOVE_ANIM_BG_START_SCROLL) != 0) {
        StartScroll(change);
    }
    if ((change->effectFlags & MOVE_ANIM_BG_STOP_SCROLL) != 0) {
        change->flags |= 1;
    }
    if ((change->effectFlags & MOVE_ANIM_BG_START_WAVE) != 0) {
        StartWave(change);
    }
    if ((change->effectFlags & MOVE_ANIM_BG_STOP_WAVE) != 0) {
        change->flags |= 2;
    }
}

void MoveAnimOp_SetSubBlend(MoveAnimSystem *system)
{
    u32 w[2] = {};
    if (ReadOperands(system, w, 2)) {
        // Each weight keeps its low five bits, the width of its field in the blend register.
        GX_SetBlendAlpha(&DisplayRegisters.sub.blend, kBg0, kBg1, w[0] & 0x1F, w[1] & 0x1F);
    }
}

void MoveAnimOp_ResetBlend(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    MoveAnim_ResetBlend();
}

void MoveAnimOp_ChangeBg(MoveAnimSystem *system)
{
    u32 w[2] = {};
    if (ReadOperands(system, w, 2)) {
        // The second word packs two values: 0x00020001 is mode 1 with effect flags 2. Argument 4
        // picks the fade colour.
        StartChange(system, 16, w[0], w[1] & 0xFFFF, w[1] >> 16, static_cast<u8>(system->args[4]));
    }
}

void MoveAnimOp_ChangeBgBack(MoveAnimSystem *system)
{
    u32 w[2] = {};
    if (ReadOperands(system, w, 2)) {
        // Operands 0, 1 and 2 become modes 3, 4 and 5: blend back, fade back, and flags with a
        // stop. An operand of 3 becomes 6, which StartChange refuses.
        StartChange(system, 18, w[0], (w[1] & 0xFFFF) + 3, w[1] >> 16, static_cast<u8>(system->args[4]));
    }
}

void MoveAnimOp_ChangeBgBySide(MoveAnimSystem *system)
{
    u32 w[3] = {};
    if (!ReadOperands(system, w, 3)) {
        return;
    }
    // The words are the set for a defender on the other side, the set for one on the player's
    // side, and the contest's set, which overrides both. The change is a plain blend without
    // scroll or wave, though argument 5 still shapes its weights.
    u32 set = OnPlayerSide(system, MoveAnim_GetDefender(system)) ? w[1] : w[0];
    if (system->mode == MOVE_ANIM_MODE_CONTEST) {
        set = w[2];
    }
    StartChange(system, 34, set, 0, 0, 0);
}

void MoveAnimOp_ChangeScroll(MoveAnimSystem *system)
{
    u32 w[2] = {};
    // The operands are read before the test for a scroll, so the script stays in step when there
    // is none. The kind is checked because a wave shares the same pointer.
    if (!ReadOperands(system, w, 2) || system->bgEffect == nullptr
        || system->bgEffect->kind != MOVE_ANIM_BG_EFFECT_SCROLL) {
        return;
    }
    // The low 16 bits are taken as signed: 0xFFFE sets -2.
    const s16 value = static_cast<s16>(w[1]);
    MoveAnimBgEffect *scroll = system->bgEffect;
    switch (w[0]) {
    case 0: scroll->xSpeed = value; break;
    case 1: scroll->ySpeed = value; break;
    case 2: scroll->x = value; break;
    case 3: scroll->y = value; break;
    default: MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 17, w[0]); break;
    }
}

void MoveAnimOp_WaitForNewBg(MoveAnimSystem *system)
{
    // Modes other than 1 and 4 never reach 2: their end lets the script on.
    WaitUntil(system, system->bgChangeBusy != 1);
}

void MoveAnimOp_WaitForBgChange(MoveAnimSystem *system)
{
    WaitUntil(system, system->bgChangeBusy == 0);
}

// Swaps the picture within the opcode, with no change record and no busy flag, so there is nothing
// to wait for. It uses the plain tilemap in both modes and loads the palette from colour 0 rather
// than into palette 9.
void MoveAnimOp_LoadBgSetNow(MoveAnimSystem *system)
{
    u32 set = 0;
    if (!ReadOperands(system, &set, 1)) {
        return;
    }
    if (!MoveAnim_IsBgSetValid(set)) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 21, set);
        return;
    }
    const u16 *row = kBgSets[set];
    LoadTiles(system, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_CHARS], kEffectLayer,
        IsCompressed(MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_CHARS]));
    if (MemberPresent(21, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_PALETTE])) {
        Graphics_LoadPalette(MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_PALETTE], GRAPHICS_PALETTE_MAIN_BG, 0, 0, system->heapId);
    }
    LoadTilemap(system, MOVE_ANIM_BG_ARCHIVE, row[MOVE_ANIM_BG_TILEMAP], kEffectLayer);
}

namespace {

void SetPictureBgOffsets(BgConfig *bg, const CreatureSprite *sprite)
{
    if (bg == nullptr || sprite == nullptr) {
        return;
    }
    const s32 x = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X);
    const s32 y = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION);
    // The offset puts point 40, 40 of the layer on the sprite: at x 64 it is -24, which moves the
    // layer 24 pixels to the right. The elevation is taken off y first, so a raised sprite keeps
    // its picture with it.
    Bg_SetOffset(bg, kCopyLayer, BG_OP_SET_X, kPictureBgOrigin - x);
    Bg_SetOffset(bg, kCopyLayer, BG_OP_SET_Y, kPictureBgOrigin - y);
}

void RunPictureBgFollow(SysTask *, void *data)
{
    auto *follow = static_cast<MoveAnimPictureBgFollow *>(data);
    // An interval of 0 updates every frame. With 3, the counter skips at 1 and 2, then updates at
    // 3 and starts over.
    if (follow->interval != 0 && ++follow->counter < follow->interval) {
        return;
    }
    follow->counter = 0;
    SetPictureBgOffsets(follow->bgConfig, follow->sprite);
}

} // namespace

// Ends the task and frees the record at once, unlike the scroll and wave, which free themselves a
// frame later. It does nothing when no follow runs, so callers need not check.
void MoveAnim_StopPictureBgFollow(MoveAnimSystem *system)
{
    MoveAnimPictureBgFollow *follow = system->pictureBgFollow;
    if (follow == nullptr) {
        return;
    }
    system->pictureBgFollow = nullptr;
    MoveAnim_EndUncountedTask(system, follow->task);
    Heap_Free(follow);
}

void MoveAnimOp_ShowPictureBg(MoveAnimSystem *system)
{
    u32 w[2] = {};
    if (!ReadOperands(system, w, 2)) {
        return;
    }
    if (w[0] > 7) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 31, w[0]);
        return;
    }
    const u32 battler = MoveAnim_GetBattlerByRole(system, w[0]);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, battler);
    const BattleCreaturePicture *picture = battler < MOVE_ANIM_BATTLERS ? system->context->pictures[battler] : nullptr;
    BgConfig *bg = system->bgConfig;
    // Everything is checked before the layer is touched, so a refused call leaves an earlier
    // picture and its follow as they were.
    if (sprite == nullptr || picture == nullptr || picture->tiles == nullptr || bg == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 31, battler);
        return;
    }
    // A second picture background takes the layer over, follow and all.
    MoveAnim_StopPictureBgFollow(system);
    Bg_ClearTilesRange(kCopyLayer, kPictureBgClearBytes, 0, system->heapId);
    // Hidden until tiles, palette, tilemap and offsets are all set, so the picture appears
    // complete and in its place.
    Bg_ToggleLayer(kCopyLayer, 0);
    Bg_LoadTiles(bg, kCopyLayer, picture->tiles, kPictureBytes, 0);
    const u32 paletteArchive = static_cast<u32>(picture->member);
    const u32 paletteMember = static_cast<u32>(picture->paletteMember);
    if (system->paletteData != nullptr && MemberPresent(31, paletteArchive, paletteMember)) {
        PaletteData_LoadFromArchive(system->paletteData, paletteArchive, paletteMember, system->heapId,
            PALETTE_KIND_MAIN_BG, 0, kPictureBgColor);
    }
    const bool flipped = system->mode == MOVE_ANIM_MODE_CONTEST
        && CreatureSpriteData_CanFlip(MoveAnim_GetBattlerSpecies(system, battler), MoveAnim_GetBattlerForm(system, battler)) != 0;
    const u32 tilemap = flipped ? kPictureBgTilemapFlipped : kPictureBgTilemap;
    if (MemberPresent(31, kPictureBgArchive, tilemap)) {
        Graphics_LoadBgTilemap(kPictureBgArchive, tilemap, bg, kCopyLayer, 0, 0, IsCompressed(kPictureBgArchive, tilemap),
            system->heapId);
    }
    // The follow keeps the sprite's pointer and reads it each frame, so it must be stopped before
    // the sprite goes away. When it can't be made the picture still shows, standing where the
    // offsets below put it.
    if (w[1] == 1) {
        auto *follow = static_cast<MoveAnimPictureBgFollow *>(
            Heap_AllocFromHead(system->heapId, sizeof(MoveAnimPictureBgFollow)));
        if (follow != nullptr) {
            *follow = { bg, 0, 0, sprite, nullptr };
            follow->task = MoveAnim_StartUncountedTask(system, RunPictureBgFollow, follow, kFollowPriority);
            system->pictureBgFollow = follow->task != nullptr ? follow : nullptr;
        }
    }
    SetPictureBgOffsets(bg, sprite);
    Bg_ToggleLayer(kCopyLayer, 1);
    Bg_SetPriority(kCopyLayer, MoveAnim_GetEffectBgLayer(system));
}

void MoveAnimOp_ClearPictureBg(MoveAnimSystem *system)
{
    u32 skipped = 0;
    // The operand is not used, but it must be read so that the next word is taken as an opcode.
    if (!ReadOperands(system, &skipped, 1)) {
        return;
    }
    // The tiles are emptied and the layer itself stays on with its tilemap.
    Bg_ClearTilesRange(kCopyLayer, kPictureBgClearBytes, 0, system->heapId);
    MoveAnim_StopPictureBgFollow(system);
}
