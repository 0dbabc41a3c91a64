// The dance round's drawn screens: main BG3 the stage with the beat gauge
// along its bottom, BG0 the four dancers as 3D figures; the lower screen
// the button panel on sub BG0 and BG2. Everything here is skipped when
// the round runs undrawn (no archive 45 or no 3D state).
#include "game/contests/dance_round.h"

#include "fx/fx_trig.h"
#include "game/contests/contest_round.h"
#include "game/dress_up/dress_up_display.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_sprite.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws a dance round from its record each frame. ContestDanceRound_SetUpScreens must succeed
// first, since it makes the background config that DrawFrame needs; sprites, dancers and particles
// are added on top and are skipped where they are null. DrawFrame reads what the round wants shown
// and compares it with the values last drawn, kept in DanceDrawn, so the gauge, the palettes and
// the panel are rebuilt on a change and not each frame. Sentinels in those kept values force the
// first draw. ContestDanceRound_VBlankUploads then sends the prepared data to video memory, and
// ContestDanceRound_FreeScreens takes everything down.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

constexpr u32 kStageLayer = 3;
constexpr u32 kPanelLayers[2] = { 4, 6 }; // the layouts' tilemaps go to sub BG0 and BG2
constexpr u32 kGaugeRow = 19;

enum ArchiveMember : u32 {
    PANEL_MAP_0 = 7,
    PANEL_MAP_1 = 8,
    PANEL_CHARS_0 = 9,
    PANEL_BUTTON_LOOKS = 16,
    STAGE_TILES = 13,
    PANEL_MAP_2 = 17,
    PANEL_CHARS_1 = 18,
    PANEL_MAP_3 = 28,
    PANEL_PALETTES_0 = 31,
    STAGE_PALETTES = 32,
    PANEL_PALETTES_1 = 33,
    PANEL_TYPE_COLOURS = 38,
};

struct LayerRow {
    u32 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

// Layer, tilemap base, character base and priority, where a lower priority lies in front. Layers 4
// to 7 are the lower screen's BG0 to BG3. Main BG0 is absent because the 3D picture uses it.
constexpr LayerRow kLayers[] = {
    { 1, 0, 5, 0 }, // text
    { kStageLayer, 6, 1, 3 },
    { 4, 12, 0, 2 },
    { 5, 13, 0, 1 },
    { 6, 14, 0, 3 },
    { 7, 15, 0, 0 },
};

struct StagePlace {
    s16 x;
    s16 y;
    s16 depth;
};
// Indexed by stage position, not by contestant: 0 is the front dancer, 1 to 3 the back row from
// left to right. Depth -512 draws at full size and -640 at three quarters.
constexpr StagePlace kPlaces[4] = { { 128, 96, -512 }, { 48, 40, -640 }, { 128, 40, -640 }, { 208, 40, -640 } };

// Tilemap entries of the empty gauge tiles for levels other than 0. DrawGauge adds 0 to 8 filled
// pixels to an entry, so the nine tiles from each base on must be the fill steps.
constexpr u16 kLevel1Bases[15] = { 0x2291, 0x22B1, 0x22D1, 0x22F1, 0x2311, 0x2331, 0x22B1, 0x2351, 0x2371, 0x2311,
    0x2331, 0x2391, 0x22D1, 0x2371, 0x2311 };

constexpr u32 kObjArchive = 46;
constexpr s32 kPaletteId = 33001;
constexpr u32 kPaletteMember = 6;
constexpr u32 kMarkerChars = 58; // one member per kind: 58-61
constexpr u32 kMarkerCells = 62;
constexpr u32 kMarkerAnims = 63;
// The four kinds take 33003 to 33006, so the next character id has to start at 33007. Character,
// cell and palette resources reuse the same numbers among themselves.
constexpr s32 kMarkerCharsId = 33003; // + kind - 1
constexpr s32 kMarkerCellsId = 33003;
constexpr u32 kJudgementChars = 55;
constexpr u32 kJudgementCells = 56;
constexpr u32 kJudgementAnims = 57;
constexpr s32 kJudgementCharsId = 33007;
constexpr s32 kJudgementCellsId = 33004;
constexpr u32 kBeatChars = 76;
constexpr u32 kBeatCells = 77;
constexpr u32 kBeatAnims = 78;
constexpr s32 kBeatCharsId = 33009;
constexpr s32 kBeatCellsId = 33006;
constexpr u32 kShadowChars = 90;
constexpr u32 kShadowCells = 89;
constexpr u32 kShadowAnims = 88;
constexpr s32 kShadowCharsId = 33010;
constexpr s32 kShadowCellsId = 33007;
constexpr u32 kSparkleChars = 96;
constexpr u32 kSparkleCells = 95;
constexpr u32 kSparkleAnims = 94;
constexpr s32 kSparkleCharsId = 33012;
constexpr s32 kSparkleCellsId = 33009;
constexpr u32 kCursorChars = 99;
constexpr u32 kCursorCells = 98;
constexpr u32 kCursorAnims = 97;
constexpr s32 kCursorCharsId = 33013;
constexpr s32 kCursorCellsId = 33010;
const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 8, 8 };
// Palette by kind (up, down, left, right) and sprite priority by order position.
constexpr u8 kMarkerPalettes[4] = { 7, 2, 2, 6 };
// The front order position gets the lowest number; DrawMarkers masks the position with 3 to stay
// inside the table.
constexpr u16 kMarkerPriorities[4] = { 45, 48, 47, 46 };
// Starting centres of the three judgement sprites; DrawSprites lifts each by up to 20 pixels from
// here.
constexpr s16 kJudgementPlaces[3][2] = { { 128, 88 }, { 128, 32 }, { 208, 32 } };
// The stage's palettes that tints and the rotation's fade touch (0-1, 5-12).
constexpr u32 kStageMask = 0x1FE3;
// Thirteen palettes of 16 colours are kept and uploaded, which matches the highest bit set in
// kStageMask.
constexpr u32 kStagePalettes = 13;
// Stage tints by index 1-5 (up, down, left, right, miss): colour and sixteenths.
constexpr u16 kTints[6][2] = { { 0, 0 }, { 0x001F, 7 }, { 0x7C00, 7 }, { 0x03E0, 7 }, { 0x27FF, 8 }, { 0x0000, 7 } };

constexpr u32 kParticleArchive = 61;
constexpr u32 kParticleMember = 3;
constexpr u32 kParticleWorkSize = ParticleSystem_HostWorkSize(0x9000);
constexpr s32 kParticleNear = 4096;      // 1.0
constexpr s32 kParticleFar = 900 * 4096; // 900.0

constexpr u32 kSubPalettes = 6;     // 2 palettes, id 33002
constexpr u32 kSubLabelPalette = 9; // 1 palette, id 33003
constexpr s32 kSubPalettesId = 33002;
constexpr s32 kSubLabelPaletteId = 33003;
constexpr u32 kNameBank = 204;

// The panel's labels: text, font and colours, centre x and y.
struct LabelRow {
    u8 font;
    u32 colours;
    s16 x;
    s16 y;
};
constexpr LabelRow kLabels[6] = {
    { 0, 0x10200, 128, 127 }, // the rank name
    { 0, 0x10200, 128, 159 }, // the contest type's name
    { 2, 0x1010B, 128, 24 },  // up: jump, or rise for a dancer that cannot
    { 2, 0x1010B, 128, 120 }, // down
    { 2, 0x1010B, 48, 64 },   // left
    { 2, 0x1010B, 208, 64 },  // right
};

// Size in 256ths from depth: -512 gives 256 (full size), -576 gives 224, and -640 or further stays
// at 192.
s32 ScaleOf(s32 depth)
{
    return depth <= -640 ? 192 : (depth + 640) / 2 + 192;
}

// One id serves both the cell bank and its animations, so the two have to be loaded under the same
// number. Null comes back when nothing could be made.
SpriteHandle *AddSprite(ContestDanceRoundWork *round, s32 chars, s32 cells, s32 x, s32 y, u32 priority,
    s32 bgPriority = 0)
{
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.priority = static_cast<s32>(priority);
    t.bgPriority = bgPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kPaletteId;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(round->drawn.spriteSystem, round->drawn.spriteManager, &t);
    // A handle without a sprite inside is no use to the callers, which test just the handle, so it
    // is given back here.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    return handle;
}

// Takes the handle by reference and clears it, so a second call on the same place does nothing.
void DeleteSprite(SpriteHandle *&handle)
{
    if (handle != nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
}

// The gauge markers' sprites follow the record: new ones are made, all go when it empties.
void DrawMarkers(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    const DanceShown &shown = round->shown;
    // The record grows by appending, so a smaller count means it was emptied. All sprites go, and
    // the loop below makes those already in the new record.
    if (shown.markerCount < d.markerSprites) {
        for (SpriteHandle *&handle : d.markers) {
            DeleteSprite(handle);
        }
        d.markerSprites = 0;
    }
    for (; d.markerSprites < shown.markerCount; ++d.markerSprites) {
        const DanceGaugeMarker &m = shown.markers[d.markerSprites];
        // Kinds count from 1 in the record and from 0 in the tables; a kind outside 1 to 4 is
        // drawn as the first.
        const u32 kind = m.kind >= 1 && m.kind <= 4 ? m.kind - 1u : 0u;
        SpriteHandle *handle = AddSprite(round, kMarkerCharsId + static_cast<s32>(kind), kMarkerCellsId, m.x, m.y,
            m.animation == 2 ? 55 : kMarkerPriorities[m.orderPosition & 3]);
        // A marker whose sprite fails still takes its place in the array, so sprite and record
        // indices stay in step and it is not tried again.
        if (handle != nullptr) {
            SpriteHandle_SetAnimation(handle, m.animation);
            SpriteHandle_SetExplicitPalette(handle, kMarkerPalettes[kind]);
        }
        d.markers[d.markerSprites] = handle;
    }
}

// The panel's labels as the panel shows them; a pressed button's label
// moves with the press.
void DrawLabels(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (d.labelSprites == nullptr) {
        return;
    }
    const DancePanel &panel = round->panel;
    for (u32 i = 0; i < 6; ++i) {
        ContestLabel &label = d.labels[i];
        if (label.sprite == nullptr) {
            continue;
        }
        const u8 shown = (panel.labelsShown >> i & 1) != 0 ? 1 : 0;
        // labelsDrawn holds one bit per label with the state last sent, so the draw flag is set
        // just when the panel's bit differs.
        if (((d.labelsDrawn >> i) & 1) != shown) {
            TextSprite_SetDrawFlag(label.sprite, shown);
            d.labelsDrawn = static_cast<u8>((d.labelsDrawn & ~(1u << i)) | shown << i);
        }
        // Labels 0 and 1 are the rank and type names, which do not move. Labels 2 to 5 belong to
        // buttons 0 to 3, hence the offset of 2.
        if (i >= 2 && d.labelOffsets[i - 2] != panel.labelOffset[i - 2]) {
            ContestLabel_SetPosition(&label, kLabels[i].x, kLabels[i].y + panel.labelOffset[i - 2], 1);
            d.labelOffsets[i - 2] = panel.labelOffset[i - 2];
        }
    }
}

// A sprite for each flying sparkle, made when it starts and deleted when it goes.
void DrawSparkles(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (d.sparkleResources == 0) {
        return;
    }
    for (u32 c = 0; c < 4; ++c) {
        for (u32 i = 0; i < DANCE_SPARKLES; ++i) {
            const DanceSparkle &sparkle = round->shown.sparkle[c][i];
            SpriteHandle *&handle = d.sparkles[c][i];
            // Age 0 marks an unused place. Deleting its sprite at once frees room in the sprite
            // list for sparkles that start later.
            if (sparkle.age == 0) {
                DeleteSprite(handle);
                continue;
            }
            // Made on the first frame the sparkle is seen alive. If that fails the handle stays
            // null, so the next frame tries again.
            if (handle == nullptr) {
                handle = AddSprite(round, kSparkleCharsId, kSparkleCellsId, sparkle.x, sparkle.y, 47);
                if (handle == nullptr) {
                    continue; // the sprite list is full: this one flies unseen
                }
                SpriteHandle_SetExplicitPalette(handle, 3);
                SpriteHandle_SetAnimation(handle, sparkle.follower);
            }
            SpriteHandle_SetPosition(handle, sparkle.x, sparkle.y);
        }
    }
}

void DrawSprites(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (d.spriteManager == nullptr) {
        return;
    }
    DrawMarkers(round);
    const u32 width = ContestDanceRound_GetLevelValue(round->state.level, 3);
    // Left edge of the centred gauge: a width of 192 leaves 32 pixels on each side.
    const s32 left = static_cast<s32>(256 - width) / 2;
    if (d.beatMarker != nullptr) {
        const u32 f = round->shown.gaugeFill;
        // The distance of one hop in ten-thousandths of a pixel: an eighth of the gauge's width,
        // or a sixteenth at level 0. The finer unit keeps widths that do not divide evenly from
        // drifting.
        const u32 unit = round->state.level != 0 ? width * 1250 : width * 625;
        // Degrees through the current hop, 0 to 179. At level 0 with a width of 192 a hop is 12
        // pixels, so a fill of 6 gives 90 degrees and the full height of 10.
        const u32 phase = unit != 0 ? (f * 10000 % unit) * 180 / unit : 0;
        const s32 hop = 10 * FX_SinAngle(static_cast<u16>(phase * 65536 / 360)) / 4096;
        SpriteHandle_SetPosition(d.beatMarker, static_cast<s16>(left + static_cast<s32>(f)), static_cast<s16>(144 - hop));
        SpriteHandle_SetDrawFlag(d.beatMarker, round->shown.beatMarker);
    }
    if (d.cursor != nullptr) {
        SpriteHandle_SetPosition(d.cursor, static_cast<s16>(left + static_cast<s32>(round->shown.gaugeFill) - 1), 176);
        SpriteHandle_SetDrawFlag(d.cursor, round->shown.beatMarker);
    }
    // Each shadow under its dancer's entry, at its depth's scale below the feet.
    for (u32 c = 0; c < 4; ++c) {
        if (d.shadows[c] == nullptr) {
            continue;
        }
        const DanceDancer &dancer = round->dancers[c];
        const s32 scale = ScaleOf(dancer.depth);
        // The drop below the dancer shrinks with the scale: 40 pixels at the front but 30 in the
        // back row, so there a dancer at y 40 has the shadow at 70.
        SpriteHandle_SetPosition(d.shadows[c], static_cast<s16>(dancer.x), static_cast<s16>(dancer.y + 40 * scale / 256));
        SpriteHandle_SetAffineScale(d.shadows[c], static_cast<float>(scale) / 256.0f, static_cast<float>(scale) / 256.0f);
        SpriteHandle_SetDrawFlag(d.shadows[c], round->shown.shadows);
    }
    for (u32 i = 0; i < 3; ++i) {
        SpriteHandle *handle = d.judgements[i];
        const DanceJudgementSlot &slot = round->shown.judgements[i];
        if (handle == nullptr) {
            continue;
        }
        SpriteHandle_SetDrawFlag(handle, slot.shown);
        if (slot.shown != 0) {
            // Climbs 4 pixels a frame for five frames and then holds 20 pixels above its starting
            // place.
            const s32 rise = 4 * (slot.frame < 5 ? slot.frame : 5);
            SpriteHandle_SetAnimationIfChanged(handle, slot.judgement);
            SpriteHandle_SetPosition(handle, kJudgementPlaces[i][0], static_cast<s16>(kJudgementPlaces[i][1] - rise));
        }
    }
    DrawSparkles(round);
    DrawLabels(round);
    // Comes after all positions, flags and animations are set, so that the update works on this
    // frame's values.
    SpriteSystem_UpdateSprites(d.spriteManager);
}

// Mixes two 15-bit colours channel by channel: 0 sixteenths keeps the first, 16 gives the second.
// Division truncates toward zero, so 31 going to 0 at 8 gives 31 - 15 = 16. Bit 15 is dropped.
u16 Blend(u16 from, u16 to, u32 sixteenths)
{
    u16 out = 0;
    for (u32 shift = 0; shift <= 10; shift += 5) {
        const s32 a = (from >> shift) & 31;
        const s32 b = (to >> shift) & 31;
        out = static_cast<u16>(out | ((a + (b - a) * static_cast<s32>(sixteenths) / 16) & 31) << shift);
    }
    return out;
}

// A span of 0 counts as finished and gives the end value, which also avoids dividing by zero.
s32 Lerp(s32 a, s32 b, u32 at, u32 of)
{
    return of == 0 ? b : a + (b - a) * static_cast<s32>(at) / static_cast<s32>(of);
}

// The returned block owns the memory and out is a view into it. The caller keeps both and frees
// the block, not the view; LoadScreen and LoadPalettes work the same way.
void *LoadChars(ArchiveHandle *archive, u32 member, CharacterData **out)
{
    return Graphics_GetCharDataFromOpenArchive(archive, member, 1, out, CONTEST_DANCE_HEAP);
}

void *LoadScreen(ArchiveHandle *archive, u32 member, ScreenBlock **out)
{
    return Graphics_GetScreenDataFromOpenArchive(archive, member, 1, out, CONTEST_DANCE_HEAP);
}

void *LoadPalettes(ArchiveHandle *archive, u32 member, PaletteBlock **out)
{
    return Graphics_GetPaletteDataFromOpenArchive(archive, member, out, CONTEST_DANCE_HEAP);
}

// The count is checked before the size so that the size is asked for existing members. A member of
// 4 bytes or less counts as absent.
bool HasMember(ArchiveHandle *archive, u32 member)
{
    return member < Archive_GetMemberCount(archive) && Archive_GetMemberSize(archive, member) > 4;
}

void FreeIf(void *&p)
{
    if (p != nullptr) {
        Heap_Free(p);
        p = nullptr;
    }
}

// The panel's sub BG palette: the set, with the contest type's 16 colours at colour 32 for set 0.
void BuildPanelPalette(ContestDanceRoundWork *round, u32 set)
{
    DanceDrawn &d = round->drawn;
    // Cleared first, so a set shorter than 256 colours leaves black behind it and not the previous
    // layout's colours.
    std::memset(d.panelPalette, 0, sizeof d.panelPalette);
    const PaletteBlock *block = d.panelPalettes[set & 1];
    if (block != nullptr && block->colors != nullptr) {
        // The block's size is in bytes at two per colour; the cap keeps a larger set inside the
        // 256-colour buffer.
        const u32 count = block->size / 2 < 256 ? block->size / 2 : 256;
        std::memcpy(d.panelPalette, block->colors, count * 2);
    }
    if (set == 0 && d.typeColours != nullptr && d.typeColours->colors != nullptr) {
        const u32 from = (round->manager->type % CONTEST_TYPE_COUNT) * 16;
        // The type's row must lie wholly inside the loaded block: type 3 uses colours 48 to 63 and
        // so needs 128 bytes. If it does not, the set's own colours stay.
        if ((from + 16) * 2 <= d.typeColours->size) {
            std::memcpy(d.panelPalette + 32, d.typeColours->colors + from, 32);
        }
    }
}

// A button's look: 0 pressed, 1 half-way back, 2 released.
u32 LookOf(const DancePanel &panel, u32 button)
{
    if (panel.pressButton != button) {
        return 2;
    }
    // Frames 0 to 3 are pressed, 4 to 7 half-way, and from 8 on the button looks released even
    // though it is still the last one pressed.
    return panel.pressFrame < 4 ? 0 : panel.pressFrame < 8 ? 1 : 2;
}

// Each button's 6 x 12 tiles of its look into layer 4's characters: look
// columns 12, 6, 0 of the 18-tile-wide sheet to tile rows of 32.
void DrawButtonLooks(ContestDanceRoundWork *round)
{
    // Indexed by look, so the sheet holds released, half-way and pressed from left to right.
    constexpr u32 kSourceColumns[3] = { 12, 6, 0 };
    // Indexed by button. The order is not left to right: button 1 goes to column 18, after buttons
    // 2 and 3.
    constexpr u32 kDestinationColumns[4] = { 0, 18, 6, 12 };
    constexpr u32 kTileBytes = 32;
    DanceDrawn &d = round->drawn;
    const CharacterData *looks = d.buttonLooks;
    // The sheet must hold all 18 x 12 tiles, 6,912 bytes, because the rows below are read without
    // further checks.
    if (looks == nullptr || looks->data == nullptr || looks->size < 18 * 12 * kTileBytes) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(looks->data);
    for (u32 b = 0; b < 4; ++b) {
        const u32 look = LookOf(round->panel, b);
        if (d.buttonLook[b] == look) {
            continue;
        }
        // A block of tiles is not contiguous in either sheet, so it is copied as 12 strips of 6.
        // For button 1 half-way back, row 2 goes from tile 2 x 18 + 6 = 42 to tile 2 x 32 + 18 =
        // 82.
        for (u32 row = 0; row < 12; ++row) {
            const u8 *source = bytes + (row * 18 + kSourceColumns[look]) * kTileBytes;
            Bg_LoadTiles(round->bg, 4, source, 6 * kTileBytes, row * 32 + kDestinationColumns[b]);
        }
        d.buttonLook[b] = static_cast<u8>(look);
    }
}

void DrawPanel(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    const DancePanel &panel = round->panel;
    // There are two layouts, 0 and 1; any other value leaves the lower screen as it is and keeps
    // the array indices below in range.
    if (panel.layout > 1) {
        return;
    }
    if (panel.layout != d.panelLayout) {
        const CharacterData *chars = d.panelChars[panel.layout];
        if (chars != nullptr && chars->data != nullptr) {
            // Caps the upload at 0x6000 bytes, which is 768 tiles of 32 bytes.
            const u32 size = chars->size < 0x6000 ? chars->size : 0x6000;
            Bg_LoadTiles(round->bg, 4, chars->data, size, 0);
        }
        BuildPanelPalette(round, panel.layout);
        for (u32 i = 0; i < 2; ++i) {
            // Two maps per layout, one for each panel layer: layout 1 uses entries 2 and 3. A
            // missing map clears its layer so that the old layout does not show through.
            const ScreenBlock *map = d.panelMaps[panel.layout * 2 + i];
            if (map != nullptr) {
                const u32 size = map->size < 2048 ? map->size : 2048;
                Bg_LoadTilemapBuffer(round->bg, kPanelLayers[i], map->entries, size);
            } else {
                Bg_ClearTilemap(round->bg, kPanelLayers[i]);
            }
            Bg_ScheduleTilemapCopy(round->bg, kPanelLayers[i]);
        }
        Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2, 1);
        Display_ShowSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 0);
        d.panelLayout = panel.layout;
        // Marks the palette as not yet uploaded, so the dim check at the end of this call sends
        // the new set.
        d.panelDim = 255;
        // 255 equals none of the looks 0 to 2. The new character data has just overwritten the
        // button tiles, so all four must be drawn again.
        std::memset(d.buttonLook, 255, sizeof d.buttonLook);
    }
    if (panel.layout == 1) {
        DrawButtonLooks(round);
    }
    if (panel.dim != d.panelDim) {
        u16 dimmed[256];
        std::memcpy(dimmed, d.panelPalette, sizeof dimmed);
        // The first 64 colours, palettes 0 to 3, darken; the rest go up unchanged. Blending starts
        // from the undimmed copy, so repeated dims do not pile up.
        for (u32 i = 0; i < 64; ++i) {
            dimmed[i] = Blend(d.panelPalette[i], 0, panel.dim);
        }
        Bg_LoadPalette(4, dimmed, sizeof dimmed, 0);
        d.panelDim = panel.dim;
    }
}

// The stage's palettes from the loaded ones: the move's tint over the
// stage palettes, the cue flash toward white on the leader's (4) or the
// followers' (3) palette, and the rotation's fade toward black.
void DrawStagePalette(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    const DanceShown &shown = round->shown;
    const u32 tint = shown.stageTint <= 5 ? shown.stageTint : 0;
    const u32 flash = shown.cueFlash <= 16 ? shown.cueFlash : 16;
    const u32 dark = shown.stageDark <= 16 ? shown.stageDark : 16;
    const u32 white = shown.successFlash <= 16 ? shown.successFlash : 16;
    // Packs all inputs into one number to compare: tint in bits 0-3, flash in 4-8, follower in 9,
    // dark in 10-14 and white in 15-19. The clamps above keep each in its field, since 16 needs
    // five bits. A new input needs a field here too, or its change would go unnoticed.
    const u32 look = tint | flash << 4 | (shown.cueFlashFollower != 0 ? 1u : 0u) << 9 | dark << 10 | white << 15;
    if (look == d.stageLook) {
        return;
    }
    u16 out[kStagePalettes * 16];
    for (u32 p = 0; p < kStagePalettes; ++p) {
        for (u32 i = 0; i < 16; ++i) {
            u16 colour = d.stagePalette[p * 16 + i];
            if ((kStageMask >> p & 1) != 0) {
                // Order matters: tint first, then the fade to black, then the flash to white on
                // top, so a full white flash covers both of the others.
                colour = Blend(colour, kTints[tint][0], kTints[tint][1] * (tint != 0 ? 1 : 0));
                colour = Blend(colour, 0, dark);
                colour = Blend(colour, 0x7FFF, white);
            }
            // Palettes 3 and 4 are outside kStageMask, so the cue flash is all that changes them,
            // and the tints and the fade leave them alone.
            if (p == (shown.cueFlashFollower != 0 ? 3u : 4u)) {
                colour = Blend(colour, 0x7FFF, flash);
            }
            out[p * 16 + i] = colour;
        }
    }
    Bg_LoadPalette(kStageLayer, out, sizeof out, 0);
    d.stageLook = look;
}

void DrawGauge(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    // The fill is the sole trigger; a change of level with the same fill would not redraw the
    // gauge.
    if (d.gaugeFill == round->shown.gaugeFill) {
        return;
    }
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(round->bg, kStageLayer));
    // Leaves gaugeFill unrecorded, so the next frame tries again.
    if (map == nullptr) {
        return;
    }
    const u32 level = round->state.level;
    const u32 tiles = ContestDanceRound_GetLevelValue(level, 2);
    // Centres the gauge in the 32 tiles of the row: 24 tiles start at column 4.
    const u32 first = (32 - tiles) / 2;
    for (u32 i = 0; i < tiles; ++i) {
        // Filled pixels left over when this tile begins, cut to 0 to 8 below. A fill of 20 gives
        // 8, 8 and 4 for the first three tiles and 0 for the others.
        const s32 left = static_cast<s32>(round->shown.gaugeFill) - static_cast<s32>(i * 8);
        const u16 fill = static_cast<u16>(left <= 0 ? 0 : left >= 8 ? 8 : left);
        u16 base = 0;
        if (level != 0) {
            base = kLevel1Bases[i % 15];
        } else {
            // At level 0 every eighth tile from the first has its own look, and the others
            // alternate between odd and even columns.
            base = i % 8 == 0 ? 0x200C : (i & 1) != 0 ? 0x202C : 0x204C;
        }
        map[kGaugeRow * 32 + first + i] = static_cast<u16>(base + fill);
    }
    Bg_ScheduleTilemapCopy(round->bg, kStageLayer);
    d.gaugeFill = round->shown.gaugeFill;
}

} // namespace

// Returns false before the display is touched when the stage's tiles or palettes are absent. Panel
// members, by contrast, may be missing one by one and that part is just not drawn.
bool ContestDanceRound_SetUpScreens(ContestDanceRoundWork *round)
{
    ArchiveHandle *archive = Archive_Open(DANCE_BG_ARCHIVE, CONTEST_DANCE_HEAP);
    if (archive == nullptr) {
        return false;
    }
    if (!HasMember(archive, STAGE_TILES) || !HasMember(archive, STAGE_PALETTES)) {
        Archive_Close(archive);
        return false;
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    round->bg = Bg_NewConfig(CONTEST_DANCE_HEAP);
    if (round->bg == nullptr) {
        Archive_Close(archive);
        return false;
    }
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(round->bg, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(round->bg, row.layer);
    }
    // Puts the 3D dancers in front of the stage at priority 3 and behind the text layer at 0.
    Bg_SetPriority(0, 2);
    BgConfig *bg = round->bg;
    const u32 level = round->state.level;
    Graphics_LoadBgTilesFromOpenArchive(archive, STAGE_TILES, bg, kStageLayer, 0, 0, 1, CONTEST_DANCE_HEAP);
    const u32 map = ContestDanceRound_GetLevelValue(level, 0);
    // Each level has its own stage tilemap; without it the cleared one stays and the rest of the
    // setup goes on.
    if (HasMember(archive, map)) {
        Graphics_LoadBgTilemapFromOpenArchive(archive, map, bg, kStageLayer, 0, 0, 1, CONTEST_DANCE_HEAP);
    }
    Graphics_LoadPaletteFromOpenArchive(archive, STAGE_PALETTES, GRAPHICS_PALETTE_MAIN_BG, 0, 0, CONTEST_DANCE_HEAP);
    DanceDrawn &d = round->drawn;
    // The unfaded palettes: the tints and fades blend from them.
    PaletteBlock *stage = nullptr;
    void *stageOwner = LoadPalettes(archive, STAGE_PALETTES, &stage);
    std::memset(d.stagePalette, 0, sizeof d.stagePalette);
    if (stage != nullptr && stage->colors != nullptr) {
        std::memcpy(d.stagePalette, stage->colors, std::min<u32>(stage->size, sizeof d.stagePalette));
    }
    FreeIf(stageOwner);
    // DrawStagePalette's packed look fits in 20 bits, so this value matches none and forces the
    // first upload.
    d.stageLook = 0xFFFFFFFFu;
    const u32 chars[2] = { PANEL_CHARS_0, PANEL_CHARS_1 };
    for (u32 i = 0; i < 2; ++i) {
        if (HasMember(archive, chars[i])) {
            d.panelCharsOwner[i] = LoadChars(archive, chars[i], &d.panelChars[i]);
        }
    }
    const u32 maps[4] = { PANEL_MAP_0, PANEL_MAP_1, PANEL_MAP_2, PANEL_MAP_3 };
    for (u32 i = 0; i < 4; ++i) {
        if (HasMember(archive, maps[i])) {
            d.panelMapsOwner[i] = LoadScreen(archive, maps[i], &d.panelMaps[i]);
        }
    }
    const u32 palettes[2] = { PANEL_PALETTES_0, PANEL_PALETTES_1 };
    for (u32 i = 0; i < 2; ++i) {
        if (HasMember(archive, palettes[i])) {
            d.panelPalettesOwner[i] = LoadPalettes(archive, palettes[i], &d.panelPalettes[i]);
        }
    }
    if (HasMember(archive, PANEL_BUTTON_LOOKS)) {
        d.buttonLooksOwner = LoadChars(archive, PANEL_BUTTON_LOOKS, &d.buttonLooks);
    }
    if (HasMember(archive, PANEL_TYPE_COLOURS)) {
        d.typeColoursOwner = LoadPalettes(archive, PANEL_TYPE_COLOURS, &d.typeColours);
    }
    Archive_Close(archive);
    // Differs from both layouts, so the first DrawPanel with a layout of 0 or 1 loads it in full
    // and switches the lower layers on.
    d.panelLayout = 255;
    // Meant to differ from a real fill, so that the first DrawGauge writes the gauge over the
    // stage's tilemap.
    d.gaugeFill = 0xFFFF;
    for (const LayerRow &row : kLayers) {
        Bg_CopyTilemapToVram(bg, row.layer);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 1);
    return true;
}

// The six labels, hidden until the panel shows them; none without the
// lower screen's palettes or their texts.
void SetUpLabels(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    SpriteSystem *system = d.spriteSystem;
    SpriteManager *manager = d.spriteManager;
    const bool palettes = SpriteSystem_LoadPalette(system, manager, kObjArchive, kSubPalettes, 0, 2,
                              SPRITE_SCREEN_SUB, kSubPalettesId)
            >= 0
        && SpriteSystem_LoadPalette(system, manager, kObjArchive, kSubLabelPalette, 0, 1, SPRITE_SCREEN_SUB,
               kSubLabelPaletteId)
            >= 0;
    // A return here or below leaves no text sprite manager, and DrawLabels then does nothing; the
    // main screen's sprites carry on.
    if (!palettes) {
        return;
    }
    d.labelSprites = TextSprite_NewManager(6, CONTEST_DANCE_HEAP);
    if (d.labelSprites == nullptr) {
        return;
    }
    // The button labels' font.
    if (!Font_IsLoaded(2)) {
        Font_Load(2, CONTEST_DANCE_HEAP);
        // Remembers that the font was loaded here. If someone else had already loaded it the flag
        // is not set, and FreeSprites leaves their font in place.
        d.fontLoaded = Font_IsLoaded(2) ? 1 : 0;
    }
    const ContestManager *contest = round->manager;
    const u32 own = contest->ownId & 3;
    // The strings belong to this function and are freed below as soon as their label is made.
    // Their order must match kLabels: rank, type, then up, down, left and right.
    String *texts[6] = {
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kNameBank,
            Contest_GetRankNameEntry(contest->rank, contest->mode, contest->linked), CONTEST_DANCE_HEAP),
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kNameBank,
            Contest_GetTypeNameEntry(contest->type, contest->mode), CONTEST_DANCE_HEAP),
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DANCE_MESSAGE_BANK, round->canJump[own] != 0 ? 0 : 1,
            CONTEST_DANCE_HEAP),
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DANCE_MESSAGE_BANK, 2, CONTEST_DANCE_HEAP),
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DANCE_MESSAGE_BANK, 3, CONTEST_DANCE_HEAP),
        MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, DANCE_MESSAGE_BANK, 4, CONTEST_DANCE_HEAP),
    };
    for (u32 i = 0; i < 6; ++i) {
        ContestLabelTemplate t {};
        t.heapId = CONTEST_DANCE_HEAP;
        t.bg = round->bg;
        t.spriteManager = manager;
        t.textSprites = d.labelSprites;
        t.font = kLabels[i].font;
        t.colours = kLabels[i].colours;
        t.paletteId = kSubLabelPaletteId;
        t.x = kLabels[i].x;
        t.y = kLabels[i].y;
        t.centred = 1;
        t.spritePriority = 100;
        t.screen = SPRITE_SCREEN_SUB;
        if (texts[i] != nullptr) {
            ContestLabel_Create(&t, &d.labels[i], texts[i]);
            String_Free(texts[i]);
        }
        if (d.labels[i].sprite != nullptr) {
            // Hidden to agree with labelsDrawn = 0 below; otherwise DrawLabels would see no change
            // and leave the label showing.
            TextSprite_SetDrawFlag(d.labels[i].sprite, 0);
        }
    }
    d.labelsDrawn = 0;
    std::memset(d.labelOffsets, 0, sizeof d.labelOffsets);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// False means the round goes on without sprites: DrawSprites stops at the null manager. The
// palette, markers, judgements, beat marker, shadows and cursor are required together, while
// labels and sparkles may fail alone.
bool ContestDanceRound_SetUpSprites(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (!Archive_Exists(kObjArchive)) {
        return false;
    }
    d.spriteSystem = SpriteSystem_New(CONTEST_DANCE_HEAP);
    d.spriteManager = d.spriteSystem != nullptr ? SpriteSystem_NewManager(d.spriteSystem) : nullptr;
    if (d.spriteManager == nullptr) {
        ContestDanceRound_FreeSprites(round);
        return false;
    }
    // Started after the manager exists, since FreeSprites ends it exactly when there is a manager.
    // Moving it earlier would break that pairing.
    VramTransfer_Init(64, CONTEST_DANCE_HEAP);
    SpriteSystem_InitRendering(d.spriteSystem, &kRendering, &kChars, 32);
    SpriteSystem_InitSpriteList(d.spriteSystem, d.spriteManager, 128);
    SpriteSystem_InitResources(d.spriteSystem, d.spriteManager, kCapacities);
    SpriteSystem *system = d.spriteSystem;
    SpriteManager *manager = d.spriteManager;
    bool loaded = SpriteSystem_LoadPalette(system, manager, kObjArchive, kPaletteMember, 0, 8, SPRITE_SCREEN_MAIN,
                      kPaletteId)
        >= 0;
    // Members and ids both run on by kind, and the loop stops at the first failure.
    for (u32 kind = 0; loaded && kind < 4; ++kind) {
        loaded = SpriteSystem_LoadChars(system, manager, kObjArchive, kMarkerChars + kind, 1, SPRITE_SCREEN_MAIN,
            kMarkerCharsId + static_cast<s32>(kind));
    }
    // Short-circuits, so nothing more is loaded once one resource fails, and a single release
    // below covers whatever came in before it.
    loaded = loaded && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kMarkerCells, 0, kMarkerCellsId)
        && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kMarkerAnims, 0, kMarkerCellsId)
        && SpriteSystem_LoadChars(system, manager, kObjArchive, kJudgementChars, 1, SPRITE_SCREEN_MAIN,
            kJudgementCharsId)
        && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kJudgementCells, 0, kJudgementCellsId)
        && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kJudgementAnims, 0, kJudgementCellsId)
        && SpriteSystem_LoadChars(system, manager, kObjArchive, kBeatChars, 1, SPRITE_SCREEN_MAIN, kBeatCharsId)
        && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kBeatCells, 0, kBeatCellsId)
        && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kBeatAnims, 0, kBeatCellsId)
        && SpriteSystem_LoadChars(system, manager, kObjArchive, kShadowChars, 1, SPRITE_SCREEN_MAIN, kShadowCharsId)
        && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kShadowCells, 0, kShadowCellsId)
        && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kShadowAnims, 0, kShadowCellsId)
        && SpriteSystem_LoadChars(system, manager, kObjArchive, kCursorChars, 1, SPRITE_SCREEN_MAIN, kCursorCharsId)
        && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kCursorCells, 0, kCursorCellsId)
        && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kCursorAnims, 0, kCursorCellsId);
    if (!loaded) {
        ContestDanceRound_FreeSprites(round);
        return false;
    }
    SetUpLabels(round);
    // Without them the sparkles fly unseen; the rest is drawn.
    d.sparkleResources = SpriteSystem_LoadChars(system, manager, kObjArchive, kSparkleChars, 1, SPRITE_SCREEN_MAIN,
                             kSparkleCharsId)
            && SpriteSystem_LoadCellBank(system, manager, kObjArchive, kSparkleCells, 0, kSparkleCellsId)
            && SpriteSystem_LoadCellAnimBank(system, manager, kObjArchive, kSparkleAnims, 0, kSparkleCellsId)
        ? 1
        : 0;
    // Hidden at first; DrawSprites moves it and sets its draw flag from the round's record. A null
    // handle is accepted there, as it is for the cursor, shadows and judgements.
    d.beatMarker = AddSprite(round, kBeatCharsId, kBeatCellsId, 0, 144, 11);
    if (d.beatMarker != nullptr) {
        SpriteHandle_SetExplicitPalette(d.beatMarker, 5);
        SpriteHandle_SetDrawFlag(d.beatMarker, 0);
    }
    d.cursor = AddSprite(round, kCursorCharsId, kCursorCellsId, -1, 176, 14);
    if (d.cursor != nullptr) {
        SpriteHandle_SetExplicitPalette(d.cursor, 2);
        SpriteHandle_SetDrawFlag(d.cursor, 0);
    }
    for (SpriteHandle *&shadow : d.shadows) {
        // Behind the dancers' 3D layer, over the stage.
        shadow = AddSprite(round, kShadowCharsId, kShadowCellsId, 0, 0, 48, 3);
        if (shadow != nullptr) {
            SpriteHandle_SetExplicitPalette(shadow, 1);
            // Needed for the scaling that DrawSprites applies to the shadow by depth.
            SpriteHandle_SetAffineMode(shadow, 1);
            SpriteHandle_SetDrawFlag(shadow, 0);
        }
    }
    for (u32 i = 0; i < 3; ++i) {
        d.judgements[i] = AddSprite(round, kJudgementCharsId, kJudgementCellsId, kJudgementPlaces[i][0],
            kJudgementPlaces[i][1], 13);
        if (d.judgements[i] != nullptr) {
            SpriteHandle_SetExplicitPalette(d.judgements[i], 3);
            SpriteHandle_SetDrawFlag(d.judgements[i], 0);
        }
    }
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    return true;
}

// Copes with a half-finished setup and with a second call, because the system pointer is cleared
// at the end. Labels go before their text sprite manager, and that goes before the sprite manager
// and the system it was built on.
void ContestDanceRound_FreeSprites(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (d.spriteSystem == nullptr) {
        return;
    }
    for (ContestLabel &label : d.labels) {
        ContestLabel_Delete(&label);
    }
    if (d.labelSprites != nullptr) {
        TextSprite_FreeManager(d.labelSprites);
        d.labelSprites = nullptr;
    }
    if (d.fontLoaded != 0) {
        Font_Unload(2);
        d.fontLoaded = 0;
    }
    if (d.spriteManager != nullptr) {
        SpriteSystem_FreeManager(d.spriteSystem, d.spriteManager);
        VramTransfer_Free();
    }
    SpriteSystem_Free(d.spriteSystem);
    d.spriteSystem = nullptr;
    d.spriteManager = nullptr;
    // The handles are cleared, not deleted one by one, because their manager has been released
    // above. A stale one would be used by the next draw after a new setup.
    d.beatMarker = nullptr;
    d.cursor = nullptr;
    for (SpriteHandle *&handle : d.shadows) {
        handle = nullptr;
    }
    for (SpriteHandle *&handle : d.judgements) {
        handle = nullptr;
    }
    for (SpriteHandle *&handle : d.markers) {
        handle = nullptr;
    }
    d.markerSprites = 0;
    for (auto &row : d.sparkles) {
        for (SpriteHandle *&handle : row) {
            handle = nullptr;
        }
    }
    d.sparkleResources = 0;
}

// Displays are indexed by contestant and places by stage position, so a figure stays with its
// contestant when the positions rotate.
void ContestDanceRound_CreateDancers(ContestDanceRoundWork *round)
{
    for (u32 p = 0; p < 4; ++p) {
        const u32 c = round->state.positions[p] & 3;
        const DressUpDisplayTemplate t { nullptr, kPlaces[p].x, kPlaces[p].y, CONTEST_DANCE_HEAP };
        round->drawn.displays[c] = DressUpDisplay_NewFigureFromContestPhoto(&t, round->manager->photos[c]);
    }
    ContestDanceRound_PlaceDancers(round);
}

// Snaps the dancers to the current positions with no movement. Position 0 alone is marked as
// front.
void ContestDanceRound_PlaceDancers(ContestDanceRoundWork *round)
{
    for (u32 p = 0; p < 4; ++p) {
        DanceDancer &dancer = round->dancers[round->state.positions[p] & 3];
        dancer.x = kPlaces[p].x;
        dancer.y = kPlaces[p].y;
        dancer.depth = kPlaces[p].depth;
        dancer.front = p == 0 ? 1 : 0;
    }
}

// Sets the dancers for one frame of the move, where before holds the positions as they were at its
// start. Each dancer goes to the place one lower and the leader to the last: 0 to 3, 1 to 0, 2 to
// 1, 3 to 2. It writes the dancers and leaves the positions themselves to the caller.
void ContestDanceRound_PlaceRotation(ContestDanceRoundWork *round, const u8 before[4], u32 frame, u32 frames)
{
    const u32 half = frames / 2;
    for (u32 p = 0; p < 4; ++p) {
        DanceDancer &dancer = round->dancers[before[p] & 3];
        const StagePlace &from = kPlaces[p];
        const StagePlace &to = kPlaces[(p + 3) % 4];
        if (p == 0 || p == 1) {
            // The leader runs off to the right and comes back on the back row; position 1 runs off left to the front.
            const s32 out = p == 0 ? 356 : -80;
            const s32 in = p == 0 ? 288 : -100;
            // Positions 0 and 1 change rows out at the side: height, depth and the front mark jump
            // at the half. With 20 frames, the leader is at 128 + 228 x 5 / 10 = 242 on frame 5,
            // and on frame 10 restarts from 288 toward 208.
            if (frame < half) {
                dancer.x = Lerp(from.x, out, frame, half);
                dancer.y = from.y;
                dancer.depth = from.depth;
            } else {
                dancer.x = Lerp(in, to.x, frame - half, frames - half);
                dancer.y = to.y;
                dancer.depth = to.depth;
                dancer.front = p == 1 ? 1 : 0;
            }
        } else {
            // Positions 2 and 3 stay in the back row and slide one place left over the whole move,
            // for example from 208 to 128. Both places share a depth, so it can be set at once.
            dancer.x = Lerp(from.x, to.x, frame, frames);
            dancer.y = Lerp(from.y, to.y, frame, frames);
            dancer.depth = to.depth;
        }
    }
}

// Takes down what the other setup functions made, so the caller needs no separate calls for
// sprites or particles. The parts that were never made are null and skipped.
void ContestDanceRound_FreeScreens(ContestDanceRoundWork *round)
{
    ContestDanceRound_FreeParticles(round);
    ContestDanceRound_FreeSprites(round);
    DanceDrawn &d = round->drawn;
    for (DressUpDisplay *&display : d.displays) {
        if (display != nullptr) {
            DressUpDisplay_Delete(display);
            display = nullptr;
        }
    }
    for (void *&p : d.panelCharsOwner) {
        FreeIf(p);
    }
    for (void *&p : d.panelMapsOwner) {
        FreeIf(p);
    }
    for (void *&p : d.panelPalettesOwner) {
        FreeIf(p);
    }
    FreeIf(d.typeColoursOwner);
    FreeIf(d.buttonLooksOwner);
    // This view pointed into the block just freed.
    d.buttonLooks = nullptr;
    if (round->bg != nullptr) {
        // The tilemap buffers hang on the config, so they must go before it is freed.
        for (const LayerRow &row : kLayers) {
            Bg_FreeTilemapBuffer(round->bg, row.layer);
        }
        Heap_Free(round->bg);
        round->bg = nullptr;
    }
}

// Draws the 2D parts first and then the 3D picture, and ends with the buffer swap. A null
// background config means the round runs undrawn, and nothing at all is done.
void ContestDanceRound_DrawFrame(ContestDanceRoundWork *round)
{
    if (round->bg == nullptr) {
        return;
    }
    DrawGauge(round);
    DrawStagePalette(round);
    DrawPanel(round);
    DrawSprites(round);
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    // A beat of 0 would divide by zero in the sway below, so it counts as 1.
    const u32 beat = round->state.beat != 0 ? round->state.beat : 1;
    for (u32 c = 0; c < 4; ++c) {
        DressUpDisplay *display = round->drawn.displays[c];
        if (display == nullptr) {
            continue;
        }
        const DanceDancer &dancer = round->dancers[c];
        s32 x = dancer.x;
        s32 y = dancer.y;
        if (round->shown.bouncing != 0) {
            // Two beats a sway, 3 pixels each way around the row's x.
            const u64 phase = (static_cast<u64>(round->clock < 0 ? 0 : round->clock) * 10000) % (2ull * beat);
            const u16 angle = static_cast<u16>(phase * 65536 / (2ull * beat));
            // The cosine starts at 1, so taking 3 away makes the sway begin exactly at the
            // dancer's own x. One beat later it is 6 pixels to the left, and after two it is back.
            x += 3 * FX_CosAngle(angle) / 4096 - 3;
        }
        const DanceMotion &m = round->shown.motion[c];
        if (m.running != 0) {
            // The beat is in ten-thousandths of a frame: 300,000 gives 29 frames for the move. The
            // minimum of 1 keeps the division below valid for very short beats.
            const u32 length = beat / 10000 > 1 ? beat / 10000 - 1 : 1;
            const s32 distance = m.last[m.read] != 0 ? 32 : 16;
            // Half a sine wave, with 32768 as half a turn: the dancer goes out to 16 or 32 pixels
            // in mid-move and comes back by the end.
            const s32 lift = distance * FX_SinAngle(static_cast<u16>(m.frame * 32768 / length)) / 4096;
            // Percentage of the lift: 100 for the front dancer or 40 in the back row, plus twice
            // the score up to 100. A back dancer with a score of 30 gets 40 + 60 = 100, the plain
            // distance.
            const s32 share = (dancer.front != 0 ? 100 : 40) + (m.score[m.read] * 2 < 100 ? m.score[m.read] * 2 : 100);
            const s32 offset = lift * share / 100;
            switch (m.kinds[m.read]) {
            case 1:
                y -= offset;
                break;
            case 2:
                y += offset;
                break;
            case 3:
                x -= offset;
                break;
            default:
                x += offset;
                break;
            }
        }
        // From 256ths to fixed point with 4096 as 1.0: 256 gives 4096 and 192 gives 3072. The
        // shadows use the same scale, so figure and shadow shrink together.
        const s32 scale = ScaleOf(dancer.depth) * 16;
        DressUpDisplay_SetPosition(display, x, y);
        DressUpDisplay_SetScale(display, scale, scale, 4096);
        DressUpDisplay_SetClipsVisible(display, dancer.front);
        DressUpDisplay_SetColor(display, Blend(round->shown.dancerTint[c], DANCE_DARK, round->shown.dancerFade[c]));
    }
    // Particles come before the figures, and their drawing sets up a view of its own, so the 2D
    // view has to be restored before the dancers are drawn.
    if (round->drawn.particles != nullptr) {
        ParticleSystem_DrawAll();
        ParticleSystem_UpdateAll();
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
    }
    // The back row first: the front dancer stands before them.
    for (u32 pass = 0; pass < 2; ++pass) {
        for (u32 c = 0; c < 4; ++c) {
            if (round->drawn.displays[c] != nullptr && round->dancers[c].front == pass) {
                DressUpDisplay_Update(round->drawn.displays[c]);
            }
        }
    }
    // Asked for once, after all polygons of the frame have been sent.
    Render3D_RequestSwapBuffers(0, 0);
}

// Belongs in the vertical blank, when video and sprite memory can be written without disturbing
// the picture. DrawFrame merely schedules the tilemap copies; they reach the screen here.
void ContestDanceRound_VBlankUploads(ContestDanceRoundWork *round)
{
    for (DressUpDisplay *display : round->drawn.displays) {
        if (display != nullptr) {
            DressUpDisplay_UploadToVram(display);
        }
    }
    if (round->drawn.spriteManager != nullptr) {
        VramTransfer_RunAll();
        SpriteSystem_TransferOam();
    }
    if (round->bg != nullptr) {
        Bg_RunScheduledUpdates(round->bg);
    }
}

// An optional extra: on false the round is drawn without particles, since DrawFrame and
// ContestDanceRound_Emit both test the pointer. The 3D state has to exist before this is called.
bool ContestDanceRound_SetUpParticles(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (round->render3d == nullptr || !Archive_Exists(kParticleArchive)) {
        return false;
    }
    ParticleSystem_ClearSlots();
    d.particleWork = Heap_AllocFromHead(CONTEST_DANCE_HEAP, kParticleWorkSize);
    if (d.particleWork == nullptr) {
        return false;
    }
    // The work memory stays in use for as long as the particle system does, so it is kept in the
    // record and not freed here.
    std::memset(d.particleWork, 0, kParticleWorkSize);
    d.particles = ParticleSystem_New(ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPaletteLow,
        d.particleWork, kParticleWorkSize, 1, CONTEST_DANCE_HEAP);
    void *file = d.particles != nullptr
        ? ParticleSystem_LoadResourceFile(kParticleArchive, kParticleMember, CONTEST_DANCE_HEAP)
        : nullptr;
    // Reached when either the system or its file is missing; FreeParticles handles both, as it
    // checks each pointer by itself.
    if (file == nullptr) {
        ContestDanceRound_FreeParticles(round);
        return false;
    }
    if (Camera *camera = ParticleSystem_GetCamera(d.particles)) {
        Camera_SetClipPlanes(kParticleNear, kParticleFar, camera);
    }
    ParticleSystem_SetResource(d.particles, file, PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES, 1);
    return true;
}

void ContestDanceRound_FreeParticles(ContestDanceRoundWork *round)
{
    DanceDrawn &d = round->drawn;
    if (d.particles != nullptr) {
        // Emitters first, then the system, and last the work memory that the system was built in.
        ParticleSystem_DeleteAllEmitters(d.particles);
        ParticleSystem_Free(d.particles);
        d.particles = nullptr;
    }
    FreeIf(d.particleWork);
}

void ContestDanceRound_Emit(ContestDanceRoundWork *round, u32 emitter, s32 x, s32 y, s32 z)
{
    if (round->drawn.particles == nullptr) {
        return;
    }
    const FixedVec3 at { x, y, z };
    ParticleSystem_CreateEmitterAt(round->drawn.particles, emitter, &at);
}

s32 ContestDanceRound_ParticleX(u32 level, u32 slot)
{
    if (level != 0) {
        // Slots run from 0 to 24 at these levels, from -28,412 to 25,204 in equal steps; a higher
        // slot takes the last place.
        return -28412 + 2234 * static_cast<s32>(slot < 25 ? slot : 24);
    }
    // Level 0 has 33 slots, and higher ones take the last, which lies at 27,000. Slot 1 is -56,825
    // / 2, cut to -28,412.
    const u32 at = slot < 33 ? slot : 32;
    // -30,200 + 1,787.5 x slot, truncated toward zero; entry 7 stands apart.
    return at == 7 ? -17887 : (-60400 + 3575 * static_cast<s32>(at)) / 2;
}
