// The second scene: three figures appear one after another, each plays
// its animations, an effect and its cry, then vanishes in a white flash
// while a light flies up on the other screen to a circle of lights; the
// other screen turns white and the scene ends in a white wipe.
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

// Builds the models, lights, wave and camera around one zeroed heap block, then advances the scene
// a little on each call. Main runs Step first, and draws and pulses the palette only while Step
// returns 1. Step takes its row of kMembers from scene->member: the first two rows pass through
// states 2 to 5, while the third leaves state 4 for the closing state. The light sprites run in
// tasks of their own, and Step reaches them only through a follower's go flag. Exit works in
// stages and has to be called until it returns 0.
constexpr u32 kHeap = STORY_CUTSCENE_HEAP;
constexpr s32 kOne = CUTSCENE_ONE;
constexpr u32 kEffect = 1479;

// Times count the calls spent in state 3, starting at 0 and tested before the counter goes up, so
// effectAt and cryAt must stay below length to be heard. With the first row the effect starts on
// the 101st call, the cry on the 146th, and the state ends on the 210th.
struct Member {
    u8 figure;
    s16 effectAt;
    u16 species;
    s16 cryAt;
    s16 length;
};
const Member kMembers[3] = {
    { S2_FIGURE_1, 100, 480, 145, 210 },
    { S2_FIGURE_2, 19, 481, 119, 120 },
    { S2_FIGURE_3, 18, 482, 100, 120 },
};

struct FigureRow {
    u8 object;
    u8 model;
    // The position in the array is the animation slot. Init loads two slots for each figure and
    // Exit frees two, so a change in size has to be made in both places.
    u8 anims[2];
};
const FigureRow kFigures[3] = {
    { S2_FIGURE_1, 59, { 57, 58 } },
    { S2_FIGURE_2, 45, { 43, 44 } },
    { S2_FIGURE_3, 17, { 15, 16 } },
};

struct FollowerRow {
    float scale;
    s16 x, y;
    u8 bgPriority;
};
const FollowerRow kFollowers[3] = { { 0.1f, 128, 180, 2 }, { 0.3f, 190, -20, 0 }, { 0.2f, 150, 280, 2 } };

// The circling lights must be made first, because each follower takes the sprite pointer of the
// circling light with the same index.
void MakeLights(CutsceneScene2 *scene)
{
    CutsceneFrame *frame = scene->frame;
    for (s32 i = 0; i < 3; ++i) {
        LightSprite *light = &scene->circling[i];
        SpriteHandle *sprite = CutsceneFrame_AddLightSprite(frame, 0, 0, 2, static_cast<u32>(i), false);
        LightSprite_Init(light, sprite, i, 1);
        if (sprite != nullptr) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
        light->task = SysTask_Create(LightSprite_SecondSceneTask, light, 4095);
    }
    for (s32 i = 0; i < 3; ++i) {
        const FollowerRow &row = kFollowers[i];
        LightSprite *light = &scene->followers[i];
        SpriteHandle *sprite = CutsceneFrame_AddLightSprite(frame, row.x, row.y, row.bgPriority,
            static_cast<u32>(i), true);
        LightSprite_Init(light, sprite, i, 0);
        if (sprite != nullptr) {
            SpriteSystem_SetSpriteAffineScale(sprite->sprite, row.scale, row.scale);
        }
        light->followed = scene->circling[i].sprite;
        light->task = SysTask_Create(LightSprite_SecondSceneTask, light, 4096);
    }
}

void Draw(CutsceneScene2 *scene)
{
    CutsceneFrame_BeginDraw(scene->frame);
    for (SceneObject &object : scene->objects) {
        SceneObject_Update(&object);
    }
    CutsceneFrame_EndDraw();
    scene->drawn++;
}

s32 Step(CutsceneScene2 *scene)
{
    CutsceneFrame *frame = scene->frame;
    // The member count reaches 3 once the last figure is gone, and the closing state still passes
    // through here, so the index is held at 2 to stay inside kMembers.
    const s32 m = scene->member < 3 ? scene->member : 2;
    const Member &member = kMembers[m];
    SceneObject *figure = &scene->objects[member.figure];
    switch (scene->state) {
    case 0:
        CutsceneFrame_FadeIn(SCREEN_WIPE_BLACK, 6);
        scene->state = 1;
        [[fallthrough]];
    case 1:
        if (ScreenWipe_IsDone()) {
            Sound_SetSceneAndPlayBgm(18, 1065, 0);
            Sound_SetSceneAndPlayBgm(63, 0, 0);
            scene->state = 2;
        }
        break;
    case 2:
        SceneObject_SetVisible(figure, 1);
        figure->playing = 1;
        figure->advance1 = 1;
        scene->counter = 0;
        scene->state = 3;
        break;
    case 3:
        if (scene->counter == member.effectAt) {
            CutsceneSound_Effect(kEffect, 0, false);
        }
        if (scene->counter == member.cryAt) {
            CutsceneSound_Cry(0, member.species, 0, 100);
        }
        scene->counter++;
        if (scene->counter >= member.length) {
            // State 4 counts up from this zero. The scene's Init leaves frame->level alone, so
            // without the reset the flash would start from whatever value was there.
            frame->level = 0;
            scene->counter = 0;
            scene->state = 4;
        }
        break;
    case 4:
        frame->level++;
        // Levels 1 to 15 are written on fifteen calls. The sixteenth writes nothing and swaps the
        // figure out while the screen is at its brightest.
        if (frame->level < 16) {
            CutsceneFrame_WriteMainBrightness(frame->level);
            break;
        }
        scene->followers[m].go = 1;
        SceneObject_SetVisible(figure, 0);
        scene->member++;
        scene->state = 5;
        // The first two figures keep level 16 so that state 5 can count it back down. After the
        // third, the level restarts at 0 for the other screen, and the main screen is left bright.
        if (scene->member > 2) {
            frame->level = 0;
            scene->state = 6;
        }
        break;
    case 5:
        frame->level--;
        if (frame->level > 0) {
            CutsceneFrame_WriteMainBrightness(frame->level);
        } else {
            scene->state = 2;
        }
        break;
    // The counter is still 0 from the end of state 3. It is not reset after reaching 120, so each
    // later call goes straight on to the brightness: level 1 on the 120th call, level 15 on the
    // 134th, and the wipe on the 135th.
    default:
        scene->counter++;
        if (scene->counter < 120) {
            break;
        }
        frame->level++;
        if (frame->level < 16) {
            CutsceneFrame_WriteSubBrightness(frame->level);
            break;
        }
        ScreenWipe_Start(0, 0, 0, 0x7FFF, 1, 1, kHeap);
        scene->state = 0;
        return 0;
    }
    return 1;
}

void *CutsceneScene2_Init(StoryCutsceneApp_Data *app)
{
    auto *scene = static_cast<CutsceneScene2 *>(Heap_AllocFromHead(kHeap, sizeof(CutsceneScene2)));
    if (scene == nullptr) {
        return nullptr;
    }
    // Step and Exit rely on this zeroing for their starting values: state, member, counter and
    // exitStep are not set anywhere else in Init.
    std::memset(scene, 0, sizeof *scene);
    scene->frame = &app->frame;
    scene->args = app->args;
    CutsceneFrame *frame = scene->frame;
    CutsceneFrame_LoadSubBg(frame, 70, 72, 5);
    CutsceneFrame_LoadSubTilemap(frame, 73, 4);
    CutsceneFrame_LoadPalette(frame, 71, PALETTE_KIND_SUB_BG, 64);
    if (frame->paletteData != nullptr) {
        const u16 colour = 0x0421;
        PaletteData_LoadBuffer(frame->paletteData, &colour, PALETTE_KIND_MAIN_BG, 0, sizeof colour);
    }
    CutsceneFrame_LoadLightSprites(frame);
    SceneObject_LoadModel(&scene->objects[S2_STATIC_MODEL], 60, frame->archive);
    for (const FigureRow &row : kFigures) {
        SceneObject *object = &scene->objects[row.object];
        SceneObject_LoadModel(object, row.model, frame->archive);
        for (u32 slot = 0; slot < 2; ++slot) {
            SceneObject_LoadAnim(slot, object, row.anims[slot], frame->archive, &frame->allocator);
        }
        // Just the first figure starts out visible; state 2 shows the others when their turn
        // comes.
        SceneObject_SetVisible(object, row.object == S2_FIGURE_1 ? 1 : 0);
    }
    MakeLights(scene);
    SceneWave_Init(&scene->wave, kHeap);
    SceneWave_StartSubBg1(&scene->wave, 8192);
    if (frame->camera != nullptr) {
        const CameraAngle angles { 0x04FA, 0, 0, 0 };
        Camera_InitWithTarget(&frame->target, 200 * kOne, &angles, 0xA66, CAMERA_PERSPECTIVE, 1, frame->camera);
        Camera_SetActive(frame->camera);
        Camera_SetClipPlanes(kOne / 10, 2048 * kOne, frame->camera);
    }
    frame->target.y += 25 * kOne;
    CutsceneFrame_ClearSubEffect();
    CutsceneFrame_SetMainBlend(0x04, 0x32, 7, 8);
    CutsceneFrame_SetTopScreen(1);
    Sound_StartBgmFadeOut(0, 10);
    return scene;
}

s32 CutsceneScene2_Main(void *state)
{
    auto *scene = static_cast<CutsceneScene2 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    // On the last call Step has already started the closing wipe, so nothing more is drawn.
    if (Step(scene) == 0) {
        return 0;
    }
    Draw(scene);
    CutsceneScene2_PulsePalette(scene->frame, scene->member);
    return 1;
}

s32 CutsceneScene2_Exit(void *state)
{
    auto *scene = static_cast<CutsceneScene2 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    CutsceneFrame *frame = scene->frame;
    // One stage runs per call. The lights go first because their tasks were given pointers into
    // this scene, and the block itself is released last.
    switch (scene->exitStep) {
    case 0:
        SceneWave_Stop(&scene->wave);
        for (u32 i = 0; i < 3; ++i) {
            LightSprite_Remove(&scene->circling[i]);
            LightSprite_Remove(&scene->followers[i]);
        }
        scene->exitStep = 1;
        return 1;
    case 1:
        for (u32 i = 0; i < 3; ++i) {
            SceneObject_Free(&scene->objects[i], &frame->allocator, 2);
        }
        SceneObject_Free(&scene->objects[S2_STATIC_MODEL], &frame->allocator, 0);
        Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
        scene->exitStep = 2;
        return 1;
    default:
        Heap_Free(scene);
        return 0;
    }
}

} // namespace

const CutsceneSceneOps CutsceneScene2_Ops { CutsceneScene2_Init, CutsceneScene2_Main, CutsceneScene2_Exit };
