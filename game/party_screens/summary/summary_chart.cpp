// The summary screen's upper-screen 3D side: the engine set-up, the
// creature's animated picture, the orthographic camera and, on the
// condition page, the chart of the five conditions as four translucent
// quads that grow from the centre to their values in four frames.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "global3d/global3d.h"
#include "reg/reg_geometry.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr u32 kQuads = 1;
constexpr u16 kChartColour = 0x3FE8;
constexpr u32 kChartPolygonId = 18;
constexpr u32 kChartAlpha = 20;
constexpr u32 kBothFaces = 3;
constexpr s32 kPictureX = 52;
constexpr s32 kPictureY = 104;
constexpr u32 kFace = 2;
constexpr u32 kMotionFace = 1;
constexpr u32 kFlipField = 28;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 192;
constexpr s32 kCameraDistance = 16 * 4096;
constexpr u16 kCameraFov = 1473;
constexpr s32 kFarPlane = 409600;

// One corner of the chart: its place at value 0, its movement per unit of value, and its place at
// 255, which is stored apart because the whole-number steps do not land on it exactly.
struct VertexRow {
    s16 full[3];
    s16 zero[3];
    s16 step[3];
    s8 condition; // -1: a centre row
};
// Each group of four rows is one quad, sent in this order. Corners shared by several quads are
// repeated, so a change to one condition's full position must be made in all its rows: condition
// 2, for example, is in rows 2, 10 and 14.
constexpr VertexRow kRows[SUMMARY_CHART_VERTICES] = {
    { { 5138, 3784, 0 }, { 5138, 735, 0 }, { 0, 12, 0 }, 0 },
    { { 8344, 965, 0 }, { 5538, 383, 0 }, { 11, 2, 0 }, 1 },
    { { 7079, -2955, 0 }, { 5380, -106, 0 }, { 7, -11, 0 }, 2 },
    { { 5138, 300, 0 }, { 5138, 300, 0 }, { 0, 0, 0 }, -1 },
    { { 1843, 965, 0 }, { 4645, 383, 0 }, { -11, 2, 0 }, 4 },
    { { 5045, 3784, 0 }, { 5045, 735, 0 }, { 0, 12, 0 }, 0 },
    { { 5045, 300, 0 }, { 5045, 300, 0 }, { 0, 0, 0 }, -1 },
    { { 3106, -2955, 0 }, { 4803, -106, 0 }, { -7, -11, 0 }, 3 },
    { { 1843, 965, 0 }, { 4645, 383, 0 }, { -11, 2, 0 }, 4 },
    { { 5045, 300, 0 }, { 5045, 300, 0 }, { 0, 0, 0 }, -1 },
    { { 7079, -2955, 0 }, { 5299, -106, 0 }, { 7, -11, 0 }, 2 },
    { { 3106, -2955, 0 }, { 4803, -106, 0 }, { -7, -11, 0 }, 3 },
    { { 5138, 300, 0 }, { 5138, 300, 0 }, { 0, 0, 0 }, -1 },
    { { 8344, 965, 0 }, { 5538, 383, 0 }, { 11, 2, 0 }, 1 },
    { { 7079, -2955, 0 }, { 5380, -106, 0 }, { 7, -11, 0 }, 2 },
    { { 3106, -2955, 0 }, { 4884, -106, 0 }, { -7, -11, 0 }, 3 },
};
// The single centre row of each quad, in quad order; these indexes must follow any reordering of
// kRows.
constexpr u32 kCentreRows[4] = { 3, 6, 9, 12 };

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 2 });
}

// Leaves screen->pictures null when the archive is absent or the manager cannot be made, which
// SummaryPicture_Create tests for. A VRAM key of 0 counts as not reserved and is not handed over.
void CreateManager(SummaryScreen *screen)
{
    // The manager reads its shadow strip when made.
    if (!SummaryScreen_HasArchive(CREATURE_SHADOW_ARCHIVE)) {
        return;
    }
    screen->pictures = CreatureSprite_NewManager(SUMMARY_HEAP);
    if (screen->pictures == nullptr) {
        return;
    }
    if (screen->texVramKey != 0) {
        CreatureSprite_SetTextureVram(screen->pictures, TexVramKey_GetAddress(screen->texVramKey),
            TexVramKey_GetSize(screen->texVramKey));
    }
    if (screen->plttVramKey != 0) {
        CreatureSprite_SetPaletteVram(screen->pictures, PlttVramKey_GetAddress(screen->plttVramKey),
            PlttVramKey_GetSize(screen->plttVramKey));
    }
}

// Does nothing without a player or once the animation has finished. It has to run while the player
// still exists, so callers use it before freeing anything.
void StopAnimation(SummaryScreen *screen)
{
    if (screen->animPlayer != nullptr && !CreatureSpriteAnim_IsFinished(screen->animPlayer, 0)) {
        CreatureSpriteAnim_Stop(screen->animPlayer, 0);
    }
}

void DrawQuads(const ConditionChart &chart)
{
    // Both faces are drawn, so the winding of a quad's corners does not matter. Alpha 20 on the
    // hardware's scale of 0 to 31 lets the background show through.
    GX_PolygonAttr(0, 0, kBothFaces, kChartPolygonId, kChartAlpha, 0);
    GX_Begin(kQuads);
    for (u32 v = 0; v < SUMMARY_CHART_VERTICES; ++v) {
        GX_Color(kChartColour);
        GX_Vertex(chart.current[v][0], chart.current[v][1], chart.current[v][2]);
    }
    GeometryRegisters.end_vtxs = 0;
}

} // namespace

void SummaryChart_Init3D(SummaryScreen *screen)
{
    screen->render3d = Render3D_New(SUMMARY_HEAP, 0, 1, 0, 1, Setup3D);
    // A failure here also skips the VRAM reservations below.
    if (screen->render3d == nullptr) {
        std::fprintf(stderr, "summary: the 3D state could not be made\n");
        return;
    }
    Global3D_Init();
    GX_ResetMatrixStacks();
    // The library's start-up resets the display control: set it again, so
    // that BG0 lies under the text and the sliding panels.
    Setup3D();
    screen->texVramKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    // 192 bytes hold 96 colours of 16 bits each.
    screen->plttVramKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
}

void SummaryChart_InitCamera(SummaryScreen *screen)
{
    screen->camera = Camera_New(SUMMARY_HEAP);
    if (screen->camera == nullptr) {
        return;
    }
    const FixedVec3 position { 0, 0, kCameraDistance };
    const CameraAngle angles {};
    // With an orthographic projection the camera's distance does not change the size of the chart.
    Camera_InitWithPosition(&position, kCameraDistance, &angles, kCameraFov, CAMERA_ORTHOGRAPHIC, screen->camera);
    // In units of 4096 the planes lie at 0 and 100, which leaves the camera distance of 16 well
    // between them.
    Camera_SetClipPlanes(0, kFarPlane, screen->camera);
    Camera_ClearTrackTarget(screen->camera);
    // SummaryChart_DrawFrame updates whichever camera is active, so this one has to be made active
    // here.
    Camera_SetActive(screen->camera);
}

// Makes the manager on first use and keeps it for later calls. Every early return adds no picture,
// and SummaryPicture_StartAnimation then does nothing if screen->picture is null.
void SummaryPicture_Create(SummaryScreen *screen)
{
    if (screen->pictures == nullptr) {
        CreateManager(screen);
    }
    CreatureRecord scratch;
    const CreatureRecord *creature = SummaryScreen_GetCreature(screen, screen->args->index, &scratch);
    if (screen->pictures == nullptr || creature == nullptr) {
        return;
    }
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, kFace);
    // The picture's files load while drawing: without them there is none.
    if (!SummaryScreen_HasArchive(spec.archive) || !SummaryScreen_HasArchive(CREATURE_SHADOW_ARCHIVE)) {
        return;
    }
    // The motion has to be filled in before CreatureSprite_Add, which takes it as an argument.
    CreatureAnim_GetMotion(screen->pictureArchive, screen->motion, screen->data.species, kMotionFace);
    const u32 flipFlag = SummaryScreen_HasArchive(2) ? Species_GetFormValue(screen->data.species, screen->data.form, kFlipField) : 0;
    // The flag is inverted: bit 0 set gives flip 0, bit 0 clear gives flip 1. When archive 2 is
    // absent the flag reads as 0, so the picture is flipped.
    screen->flip = static_cast<u8>(1 - (flipFlag & 1));
    screen->picture = CreatureSprite_Add(screen->pictures, &spec, kPictureX, kPictureY, 0, 0, screen->motion, nullptr);
    if (screen->picture != nullptr) {
        CreatureSprite_SetAttribute(screen->picture, CREATURE_SPRITE_FLIP_H, screen->flip);
    }
}

void SummaryPicture_StartAnimation(SummaryScreen *screen)
{
    if (screen->picture == nullptr || screen->animPlayer == nullptr) {
        return;
    }
    // An egg starts with 0 in place of its species, and its sprite animation is not restarted.
    if (SummaryScreen_IsEgg(screen)) {
        CreatureAnim_Start(screen->pictureArchive, screen->animPlayer, screen->picture, 0, kFace, screen->flip, 0);
        return;
    }
    CreatureSprite_RestartAnimation(screen->picture);
    CreatureAnim_Start(screen->pictureArchive, screen->animPlayer, screen->picture, screen->data.species, kFace,
        screen->flip, 0);
}

void SummaryPicture_Reload(SummaryScreen *screen)
{
    // The player was started on the old picture, so it is stopped before the manager holding that
    // picture is freed.
    StopAnimation(screen);
    if (screen->pictures != nullptr) {
        CreatureSprite_FreeManager(screen->pictures);
        screen->pictures = nullptr;
        // Cleared together with the manager: if SummaryPicture_Create returns early,
        // SummaryPicture_StartAnimation must find null here, not the old pointer.
        screen->picture = nullptr;
    }
    SummaryPicture_Create(screen);
    SummaryPicture_StartAnimation(screen);
}

void SummaryChart_GetVertexPosition(u32 row, u32 value, s16 *out)
{
    // The remainder keeps the index inside the table, so row 16 reads row 0.
    const VertexRow &r = kRows[row % SUMMARY_CHART_VERTICES];
    for (u32 axis = 0; axis < 3; ++axis) {
        // For row 0 the y value is 735 + 12 * value: 100 gives 1935 and 254 gives 3783. At 255 the
        // formula would give 3795, so the stored 3784 is used instead.
        if (value >= 255) {
            out[axis] = r.full[axis];
        } else {
            out[axis] = static_cast<s16>(r.zero[axis] + static_cast<s32>(value) * r.step[axis]);
        }
    }
}

// Sets where each corner must end and how far it moves per frame. The current positions are left
// alone, so new targets set in mid-growth continue from where the corners are.
void SummaryChart_SetTargets(SummaryScreen *screen)
{
    ConditionChart &chart = screen->chart;
    for (u32 v = 0; v < SUMMARY_CHART_VERTICES; ++v) {
        const s8 condition = kRows[v].condition;
        // Centre rows have no condition to look up; they use value 0, and their zero and full
        // positions are equal.
        SummaryChart_GetVertexPosition(v, condition < 0 ? 0 : screen->data.contest[condition], chart.target[v]);
        for (u32 axis = 0; axis < 3; ++axis) {
            // Rounded to a whole number, so four steps may miss the target slightly. From y 300 to
            // 1935 the quarter is 408.75 and the step becomes 409.
            const double step = (chart.target[v][axis] - chart.current[v][axis]) / 4.0;
            chart.step[v][axis] = static_cast<s16>(std::round(step));
        }
    }
    chart.stepCount = 0;
}

// Folds each quad into its own centre point, so that the growth starts from nothing. On other
// pages the chart is left untouched.
void SummaryChart_Reset(SummaryScreen *screen)
{
    if (screen->page != SUMMARY_PAGE_CONDITION) {
        return;
    }
    for (u32 q = 0; q < 4; ++q) {
        const VertexRow &centre = kRows[kCentreRows[q]];
        for (u32 k = 0; k < 4; ++k) {
            for (u32 axis = 0; axis < 3; ++axis) {
                // Corner k of quad q is vertex 4 * q + k, matching the grouping of kRows; quad 2
                // covers vertices 8-11.
                screen->chart.current[4 * q + k][axis] = centre.zero[axis];
            }
        }
    }
    // Comes after the loop because the steps are worked out from the current positions.
    SummaryChart_SetTargets(screen);
}

void SummaryChart_StepAnimation(SummaryScreen *screen)
{
    ConditionChart &chart = screen->chart;
    // Once the four growth steps are done, later calls only animate the stars.
    if (chart.stepCount >= 4) {
        SummaryScreen_AnimateConditionStars(screen);
        return;
    }
    for (u32 v = 0; v < SUMMARY_CHART_VERTICES; ++v) {
        for (u32 axis = 0; axis < 3; ++axis) {
            // The fourth step copies the target, which removes the rounding error: with a step of
            // 409, y goes 300, 709, 1118, 1527 and then exactly 1935.
            chart.current[v][axis] = chart.stepCount == 3
                ? chart.target[v][axis]
                : static_cast<s16>(chart.current[v][axis] + chart.step[v][axis]);
        }
    }
    ++chart.stepCount;
    // The flag is true just once per growth, on the step that reaches the targets.
    SummaryScreen_ShowConditionStars(screen, chart.stepCount == 4);
}

// Draws one frame. The chart is drawn and stepped only on the condition page, so its growth stands
// still elsewhere, while the picture and the buffer swap are handled on every page.
void SummaryChart_DrawFrame(SummaryScreen *screen)
{
    if (screen->page == SUMMARY_PAGE_CONDITION) {
        Render3D_ResetGeometry();
        Camera_UpdateActive();
        GX_SetMatrixMode(0);
        GX_Identity();
        GX_SetMatrixMode(2);
        GX_Identity();
        Global3D_Flush();
        DrawQuads(screen->chart);
        ++screen->chartQuadsDrawn;
        Global3D_Flush();
        // Stepping after drawing means that the first frame after a reset still shows the folded
        // chart.
        SummaryChart_StepAnimation(screen);
    }
    Sprite2D_SetupView();
    if (screen->pictures != nullptr) {
        CreatureSprite_DrawAll(screen->pictures);
    }
    // Requested last, after both the chart and the pictures have been sent.
    Render3D_RequestSwapBuffers(1, 0);
}

// Takes everything down in order of use: the animation and its player before the pictures they act
// on, the pictures before the VRAM they were given, and the 3D state at the end. Each pointer or
// key is cleared once freed, so a partly built screen or a second call is handled.
void SummaryChart_Free3D(SummaryScreen *screen)
{
    if (screen->camera != nullptr) {
        // Deactivated first, so that the active camera never refers to freed memory.
        Camera_ClearActive();
        Camera_Free(screen->camera);
        screen->camera = nullptr;
    }
    StopAnimation(screen);
    if (screen->animPlayer != nullptr) {
        CreatureSpriteAnim_FreePlayer(screen->animPlayer);
        screen->animPlayer = nullptr;
    }
    if (screen->pictures != nullptr) {
        CreatureSprite_FreeManager(screen->pictures);
        screen->pictures = nullptr;
        screen->picture = nullptr;
    }
    if (screen->texVramKey != 0) {
        Gfd_FreeTexVram(screen->texVramKey);
        screen->texVramKey = 0;
    }
    if (screen->plttVramKey != 0) {
        Gfd_FreePlttVram(screen->plttVramKey);
        screen->plttVramKey = 0;
    }
    if (screen->render3d != nullptr) {
        Render3D_Free(screen->render3d);
        screen->render3d = nullptr;
    }
}
