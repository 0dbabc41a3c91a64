// The third scene: a fade in from white, the camera tilts and travels
// while seven messages are told (one with the player's name), figure B
// walks and turns, the screens darken, a chain of animated objects plays
// with music, pitched effects and cries, and the scene ends in black.
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <initializer_list>

namespace {

// Runs a longer scene as a chain of numbered states, each waiting for a camera move, a message, an
// animation or a counter before it hands on. Main calls Step, then Draw, which places the shadows
// and updates the objects in a fixed order, then pulses the palette. Step starts animations by
// setting an object's playing flag and takes its return to 0 as the cue for the next object.
// scene->counter is shared by many states, so a state that counts relies on an earlier one having
// left it at 0. Exit frees the lights, the objects and the scene on successive calls.
constexpr u32 kHeap = STORY_CUTSCENE_HEAP;
constexpr s32 kOne = CUTSCENE_ONE;
constexpr u32 kPitchedEffect = 1477;

struct ObjectRow {
    u8 object;
    u8 model;
    // Slot 0 has to be filled before slot 1, since AnimCount stops at the first -1.
    s16 anims[2];  // -1: none
    // Whole units; MakeObjects multiplies them by kOne.
    s16 x, y, z;
    u8 visible;
    u8 loop1;
};

const ObjectRow kRows[] = {
    { S3_OBJECT_46, 46, { -1, -1 }, 0, 0, 0, 1, 0 },
    { S3_OBJECT_55, 55, { 54, 56 }, 0, 0, 0, 1, 0 },
    { S3_OBJECT_24, 24, { 22, 23 }, 0, 0, 0, 1, 0 },
    { S3_OBJECT_53, 53, { 51, 52 }, 0, 0, 0, 1, 0 },
    { S3_CREATURE_1, 66, { 67, -1 }, -50, 0, -50, 1, 0 },
    { S3_CREATURE_2, 68, { 69, -1 }, 50, 0, -50, 1, 0 },
    { S3_OBJECT_26, 26, { 25, 27 }, 0, -90, 0, 0, 1 },
    { S3_OBJECT_29, 29, { 28, 30 }, 0, 0, 0, 0, 1 },
    { S3_OBJECT_32, 32, { 31, 33 }, 0, 0, 0, 0, 1 },
    { S3_OBJECT_35, 35, { 34, 36 }, 0, 0, 0, 0, 1 },
    { S3_OBJECT_38, 38, { 37, 39 }, 0, 0, 0, 0, 1 },
    { S3_OBJECT_41, 41, { 40, -1 }, 0, 0, 0, 0, 0 },
    { S3_OBJECT_42, 42, { -1, -1 }, 0, 0, 0, 0, 0 },
    { S3_FIGURE_B, 13, { 14, -1 }, 1, 0, 60, 1, 0 },
};

// Figure B's walks.
const WalkStep kWalk1[] = { { 6, 4, 0 }, { 0, 0, 0 } };
// StartWalk is given no length, so the row of zeros has to close each table.
const WalkStep kWalk2[] = { { 6, 4, 0 }, { 5, 4, 0 }, { 0, 0, 0 } };
const WalkStep kWalk3[] = { { 1, 2, -kOne / 4 }, { 0, 0, 0 } };
const WalkStep kWalk4[] = { { 9, 2, -kOne / 4 }, { 0, 0, 0 } };

// Values of scene->counter in state 12 at which the pitched effect is played.
const s16 kPitchCounters[] = { 15, 45, 75, 95, 115, 130, 145 };

u32 AnimCount(const ObjectRow &row)
{
    return row.anims[0] < 0 ? 0 : row.anims[1] < 0 ? 1 : 2;
}

void WriteLevel(CutsceneFrame *frame)
{
    CutsceneFrame_WriteMainBrightness(frame->level);
    CutsceneFrame_WriteSubBrightness(frame->level);
}

// Stays while the message prints; then clears the box.
bool WaitPrint(CutsceneFrame *frame)
{
    // The box is cleared on each call made after printing has ended, so a state may keep calling
    // this while it counts, as state 8 does.
    if (CutsceneFrame_IsPrinting(frame)) {
        return false;
    }
    CutsceneFrame_ClearMessage(frame);
    return true;
}

void Show(SceneObject *object, s32 visible)
{
    SceneObject_SetVisible(object, visible);
}

// The order of owners decides which shadow belongs to whom: shadow i follows owners[i]. It runs at
// the start of Draw, after Step has moved things, and so MakeObjects need not give the shadows a
// position.
void FollowShadows(CutsceneScene3 *scene)
{
    const u32 owners[4] = { S3_CREATURE_1, S3_CREATURE_2, S3_PLAYER, S3_FIGURE_B };
    for (u32 i = 0; i < 4; ++i) {
        const FixedVec3 at = scene->objects[owners[i]].object.position;
        // The player and figure B start one unit to the side, at x = 1, so taking one unit off
        // puts their shadows at x = 0. The creatures' shadows keep their owners' x.
        const s32 dx = i >= 2 ? kOne : 0;
        SceneObject_SetPosition(&scene->objects[S3_SHADOW_0 + i], at.x - dx, at.y, at.z - 2 * kOne);
    }
}

void Draw(CutsceneScene3 *scene)
{
    FollowShadows(scene);
    // Each object has to be listed once. If S3_OBJECTS grew without a new entry here, the missing
    // places would hold 0 and object 0 would be updated again in place of the new one.
    static const u8 kOrder[S3_OBJECTS] = { S3_OBJECT_46, S3_OBJECT_24, S3_OBJECT_53, S3_OBJECT_55, S3_OBJECT_41,
        S3_OBJECT_42, S3_OBJECT_26, S3_OBJECT_29, S3_OBJECT_32, S3_OBJECT_35, S3_OBJECT_38, S3_CREATURE_1,
        S3_CREATURE_2, S3_PLAYER, S3_FIGURE_B, S3_SHADOW_0, S3_SHADOW_0 + 1, S3_SHADOW_0 + 2, S3_SHADOW_0 + 3 };
    CutsceneFrame_BeginDraw(scene->frame);
    for (u8 which : kOrder) {
        SceneObject_Update(&scene->objects[which]);
    }
    CutsceneFrame_EndDraw();
}

s32 Step(CutsceneScene3 *scene)
{
    CutsceneFrame *frame = scene->frame;
    SceneObject *objects = scene->objects;
    const StoryCutsceneArgs *args = scene->args;
    switch (scene->state) {
    case 0:
        CutsceneFrame_FadeIn(0x7FFF, 6);
        // Init left the brightness at 16. It is set back to 0 on both screens in the same call
        // that starts the fade in, so that from here on the wipe does the fading.
        frame->level = 0;
        WriteLevel(frame);
        scene->state = 1;
        [[fallthrough]];
    case 1:
        if (ScreenWipe_IsDone()) {
            scene->state = 2;
        }
        break;
    case 2:
        CameraMove_Begin(frame, 60, 20, 0, 0, 0, 0, 0);
        scene->state = 3;
        break;
    case 3:
        if (CameraMove_Step(&frame->move) == 1) {
            CutsceneFrame_PrintMessage(frame, args, 20);
            scene->state = 4;
        }
        break;
    case 4:
        if (WaitPrint(frame)) {
            scene->state = 5;
        }
        break;
    case 5:
        CameraMove_Begin(frame, 60, 0, 0, 0, 0, 0, 70 * kOne);
        scene->state = 6;
        break;
    case 6:
        if (CameraMove_Step(&frame->move) == 1) {
            // Counts calls for which the camera step reports 1, so the message and the walk wait
            // until ten such calls have passed.
            scene->counter++;
        }
        if (scene->counter >= 10) {
            CutsceneFrame_PrintMessage(frame, args, 21);
            SceneObject_StartWalk(&objects[S3_FIGURE_B], kWalk1);
            scene->counter = 0;
            scene->state = 7;
        }
        break;
    case 7:
        if (WaitPrint(frame)) {
            CutsceneFrame_PrintMessage(frame, args, 22);
            Sound_StartBgmFadeOut(0, 10);
            scene->state = 8;
        }
        break;
    case 8:
        if (!WaitPrint(frame)) {
            break;
        }
        // Counting starts only when message 22 has finished, because the test above leaves the
        // state early until then.
        scene->counter++;
        if (scene->counter == 15) {
            for (LightSprite &light : scene->lights) {
                // Keeps whether the mode was odd or even and moves it to 2 or 3: 0 becomes 2, and
                // 1 becomes 3.
                light.mode = light.mode % 2 + 2;
            }
        }
        // Darkens by one level on each odd count: -1 at 31, -2 at 33, and so on to -6 at 41. At 42
        // the level is below -5, so message 23 starts and the screens stay at -6.
        if (scene->counter >= 30) {
            if (frame->level < -5) {
                CutsceneFrame_PrintMessage(frame, args, 23);
                scene->counter = 0;
                scene->state = 9;
            } else if (scene->counter % 2 == 1) {
                frame->level--;
                WriteLevel(frame);
            }
        }
        break;
    case 9:
        if (WaitPrint(frame)) {
            SceneObject_StartWalk(&objects[S3_FIGURE_B], kWalk2);
            CameraMove_Begin(frame, 90, 0, 0, 0, 0, 0, -80 * kOne);
            scene->state = 10;
        }
        break;
    case 10:
        if (CameraMove_Step(&frame->move) == 1) {
            scene->counter = 0;
            scene->state = 11;
        }
        break;
    case 11:
        objects[S3_OBJECT_41].playing = 1;
        Show(&objects[S3_OBJECT_41], 1);
        CutsceneSound_Music(1214);
        Sound_SetSceneAndPlayBgm(63, 0, 0);
        scene->state = 12;
        break;
    case 12:
        // The counter enters at 0 from state 10. The walk and the pitched effects depend on object
        // 41 still playing: if its animation ended before 145, the remaining ones would be
        // dropped.
        scene->counter++;
        if (scene->counter == 60) {
            SceneObject_StartWalk(&objects[S3_FIGURE_B], kWalk3);
        }
        for (s16 at : kPitchCounters) {
            if (at == scene->counter) {
                CutsceneSound_Effect(kPitchedEffect, 0, false);
                // Integer arithmetic on the counter value: 45 gives 1 * 32 + 13 * 10 = 162, and 95
                // gives 3 * 32 + 31 * 10 = 406. The effect is started first, then its pitch is
                // set.
                CutsceneSound_Pitch(kPitchedEffect, (at / 30) * 32 + (at % 32) * 10);
            }
        }
        if (objects[S3_OBJECT_41].playing == 0) {
            Show(&objects[S3_OBJECT_41], 0);
            Show(&objects[S3_OBJECT_42], 1);
            Show(&objects[S3_OBJECT_26], 1);
            objects[S3_OBJECT_26].playing = 1;
            scene->counter = 0;
            scene->state = 13;
        }
        break;
    case 13:
        // Object 26 starts at y = -90 and rises half a unit per call, so it takes 80 calls to
        // reach -50.
        if (objects[S3_OBJECT_26].object.position.y < -50 * kOne) {
            objects[S3_OBJECT_26].object.position.y += kOne / 2;
        } else {
            scene->counter = 0;
            scene->state = 14;
        }
        break;
    case 14:
        if (objects[S3_OBJECT_26].playing == 0) {
            // Object 29 stands at y = 0 in kRows. It takes over the height of object 26, which is
            // -50 by now, so that the swap shows no jump and state 15 has a distance to cover.
            objects[S3_OBJECT_29].object.position.y = objects[S3_OBJECT_26].object.position.y;
            objects[S3_OBJECT_29].playing = 1;
            objects[S3_OBJECT_29].loop = 1;
            objects[S3_OBJECT_24].playing = 1;
            objects[S3_OBJECT_24].advance1 = 1;
            objects[S3_OBJECT_55].playing = 1;
            objects[S3_OBJECT_55].loop1 = 1;
            Show(&objects[S3_OBJECT_26], 0);
            Show(&objects[S3_OBJECT_29], 1);
            scene->state = 15;
        }
        break;
    case 15: {
        // The rise from -50 to 0 at half a unit per call takes 100 calls, and the 101st ends the
        // state. Every count tested here must stay within that span, or its sound or walk would
        // never happen.
        scene->counter++;
        if (scene->counter == 1) {
            CutsceneSound_Effect(1478, 0, false);
        }
        if (scene->counter == 20) {
            SceneObject_StartWalk(&objects[S3_FIGURE_B], kWalk4);
        }
        if (scene->counter == 40) {
            CutsceneSound_Cry(0, 483, -80, 40);
        }
        if (scene->counter == 65) {
            CutsceneSound_Cry(0, 484, 80, 40);
        }
        // Each creature doubles its speed on the call that plays its cry, at 40 for the first and
        // 65 for the second. Over the 101 calls the first moves 39 / 4 + 62 / 2 = 40.75 units and
        // the second 34.5. A changed cry time needs the matching limit changed here.
        objects[S3_CREATURE_1].object.position.z -= scene->counter <= 39 ? kOne / 4 : kOne / 2;
        objects[S3_CREATURE_2].object.position.z -= scene->counter <= 64 ? kOne / 4 : kOne / 2;
        FixedVec3 &at = objects[S3_OBJECT_29].object.position;
        if (at.y < 0) {
            at.y += kOne / 2;
        } else {
            at.y = 0;
            // State 19 and others count from 0 too, so the value reached during the rise must not
            // be carried on.
            scene->counter = 0;
            CutsceneFrame_PrintMessage(frame, args, 24);
            scene->state = 16;
        }
        break;
    }
    case 16:
        if (WaitPrint(frame)) {
            objects[S3_OBJECT_53].playing = 1;
            objects[S3_OBJECT_53].loop = 0;
            objects[S3_OBJECT_53].advance1 = 1;
            objects[S3_OBJECT_32].playing = 1;
            Show(&objects[S3_OBJECT_29], 0);
            Show(&objects[S3_OBJECT_32], 1);
            CutsceneSound_Cry(2, 487, 0, 127);
            scene->counter = 0;
            scene->state = 17;
        }
        break;
    case 17:
        // The end of object 32's animation alone moves the scene on. Object 53, started beside it,
        // is stopped and hidden whether or not it has finished.
        if (objects[S3_OBJECT_32].playing == 0) {
            CutsceneFrame_PrintMessage(frame, args, 25);
            objects[S3_OBJECT_35].playing = 1;
            objects[S3_OBJECT_35].loop = 1;
            objects[S3_OBJECT_53].playing = 0;
            Show(&objects[S3_OBJECT_53], 0);
            Show(&objects[S3_OBJECT_32], 0);
            Show(&objects[S3_OBJECT_35], 1);
            scene->state = 18;
        }
        break;
    case 18:
        if (WaitPrint(frame)) {
            CutsceneSound_Music(1215);
            objects[S3_OBJECT_38].playing = 1;
            Show(&objects[S3_OBJECT_35], 0);
            Show(&objects[S3_OBJECT_38], 1);
            scene->counter = 0;
            scene->state = 19;
        }
        break;
    case 19:
        scene->counter++;
        if (scene->counter == 170) {
            CutsceneFrame_PrintMessage(frame, args, 26);
        }
        if (scene->counter == 238) {
            CutsceneSound_Cry(2, 487, 0, 127);
        }
        // The animation of object 38 decides when the scene goes dark, even if message 26 is still
        // printing. In that case the printer is removed first, and the handle is then set to the
        // no-printer value so that it is not used again.
        if (objects[S3_OBJECT_38].playing == 0) {
            if (CutsceneFrame_IsPrinting(frame)) {
                TextPrinter_Remove(frame->printer);
            }
            frame->printer = CUTSCENE_NO_PRINTER;
            frame->level = -16;
            WriteLevel(frame);
            Sound_StopSequence(Sound_GetCurrentBgm(), 0);
            CutsceneFrame_ClearMessage(frame);
            scene->counter = 0;
            scene->state = 20;
        }
        break;
    case 20:
        CutsceneFrame_FadeOut(SCREEN_WIPE_BLACK, 1);
        scene->state = 21;
        [[fallthrough]];
    case 21:
        if (ScreenWipe_IsDone()) {
            // The brightness goes back to 0 only once the wipe has finished, since the black must
            // by then come from the wipe. Resetting it sooner would let the picture show through.
            frame->level = 0;
            WriteLevel(frame);
            scene->state = 22;
        }
        break;
    default:
        // State 19 left the counter at 0 and the two wipe states do not touch it, so the scene
        // holds for 60 calls before it reports its end.
        scene->counter++;
        if (scene->counter > 59) {
            scene->state = 0;
            return 0;
        }
        break;
    }
    return 1;
}

void MakeObjects(CutsceneScene3 *scene)
{
    CutsceneFrame *frame = scene->frame;
    SceneObject *objects = scene->objects;
    for (const ObjectRow &row : kRows) {
        SceneObject *object = &objects[row.object];
        SceneObject_LoadModel(object, row.model, frame->archive);
        // A -1 never reaches the cast below, because AnimCount leaves empty slots out of the loop.
        for (u32 slot = 0; slot < AnimCount(row); ++slot) {
            SceneObject_LoadAnim(slot, object, static_cast<u32>(row.anims[slot]), frame->archive,
                &frame->allocator);
        }
        SceneObject_SetPosition(object, row.x * kOne, row.y * kOne, row.z * kOne);
        Show(object, row.visible);
        object->loop1 = row.loop1;
    }
    // Without arguments, or with a gender other than 1, the player gets model 61 and animation 62.
    const bool female = scene->args != nullptr && scene->args->gender == 1;
    SceneObject *player = &objects[S3_PLAYER];
    SceneObject_LoadModel(player, female ? 63 : 61, frame->archive);
    SceneObject_LoadAnim(0, player, female ? 64 : 62, frame->archive, &frame->allocator);
    SceneObject_SetPosition(player, kOne, 0, 140 * kOne);
    // The creatures play from the start, whereas the player and figure B below are only given
    // their loop, speed and walk kind, without playing being set.
    for (u32 which : { S3_CREATURE_1, S3_CREATURE_2 }) {
        objects[which].playing = 1;
        objects[which].loop = 1;
        objects[which].speed = kOne / 2;
    }
    for (u32 which : { S3_PLAYER, S3_FIGURE_B }) {
        objects[which].loop = 1;
        objects[which].speed = kOne / 4;
        objects[which].walkKind = 2;
    }
    for (u32 i = 0; i < 4; ++i) {
        SceneObject *shadow = &objects[S3_SHADOW_0 + i];
        SceneObject_LoadModel(shadow, 65, frame->archive);
        SceneObject_SetScale(shadow, 4915, kOne, 4915);
    }
}

void MakeLights(CutsceneScene3 *scene)
{
    for (s32 i = 0; i < 3; ++i) {
        LightSprite *light = &scene->lights[i];
        SpriteHandle *sprite = CutsceneFrame_AddLightSprite(scene->frame, static_cast<s16>(16 + 64 * i), 64, 0,
            static_cast<u32>(i), true);
        LightSprite_Init(light, sprite, i, 1);
        // Gives the three lights different starting values of 0, 1 and 2. It is set after
        // LightSprite_Init and before the task is created.
        light->jitterCycle = i;
        if (sprite != nullptr) {
            SpriteSystem_SetSpriteAffineScale(sprite->sprite, 0.5f, 0.5f);
        }
        light->task = SysTask_Create(LightSprite_ThirdSceneTask, light, 4096);
    }
}

void *CutsceneScene3_Init(StoryCutsceneApp_Data *app)
{
    auto *scene = static_cast<CutsceneScene3 *>(Heap_AllocFromHead(kHeap, sizeof(CutsceneScene3)));
    if (scene == nullptr) {
        return nullptr;
    }
    // The state, counter and exitStep all begin at 0 through this, and Step and Exit depend on it.
    std::memset(scene, 0, sizeof *scene);
    scene->frame = &app->frame;
    scene->args = app->args;
    CutsceneFrame *frame = scene->frame;
    CutsceneFrame_LoadSubBg(frame, 18, 20, 5);
    CutsceneFrame_LoadPalette(frame, 19, PALETTE_KIND_SUB_BG, 64);
    CutsceneFrame_LoadPalette(frame, 19, PALETTE_KIND_MAIN_BG, 64);
    CutsceneFrame_LoadLightSprites(frame);
    MakeObjects(scene);
    MakeLights(scene);
    SceneWave_Init(&scene->wave, kHeap);
    SceneWave_StartSubBg1(&scene->wave, 16384);
    CutsceneFrame_SetMainBlend(0x04, 0x32, 7, 8);
    CutsceneFrame_SetSubBlend(0x03, 0x12, 7, 10);
    CutsceneFrame_SetEdgeMarking(1);
    CutsceneFrame_InitFarCamera(frame);
    // Set after the far camera has been set up, so this height is the one that remains in the
    // target.
    frame->target.y = 0;
    CutsceneFrame_SetTopScreen(1);
    CutsceneFrame_SetBrightness(frame, 16);
    return scene;
}

s32 CutsceneScene3_Main(void *state)
{
    auto *scene = static_cast<CutsceneScene3 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    // A 0 ends the scene at once, without a last draw or palette pulse.
    if (Step(scene) == 0) {
        return 0;
    }
    Draw(scene);
    CutsceneFrame_PulseSubPalette(scene->frame);
    return 1;
}

s32 CutsceneScene3_Exit(void *state)
{
    auto *scene = static_cast<CutsceneScene3 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    CutsceneFrame *frame = scene->frame;
    switch (scene->exitStep) {
    case 0:
        // The tasks of these lights were given pointers into the scene, so they are dealt with
        // well before the block is freed in the last stage.
        for (LightSprite &light : scene->lights) {
            LightSprite_Remove(&light);
        }
        SceneWave_Stop(&scene->wave);
        scene->exitStep = 1;
        return 1;
    case 1: {
        struct Freed {
            u32 object;
            u32 anims;
        };
        // The animation counts must match what MakeObjects loaded: AnimCount of the row for the
        // objects in kRows, 1 for the player and 0 for the shadows. A new object or animation
        // needs its entry here as well.
        const Freed kFreed[] = { { S3_OBJECT_46, 0 }, { S3_OBJECT_42, 0 }, { S3_OBJECT_55, 2 }, { S3_OBJECT_24, 2 },
            { S3_OBJECT_53, 2 }, { S3_OBJECT_26, 2 }, { S3_OBJECT_29, 2 }, { S3_OBJECT_32, 2 }, { S3_OBJECT_35, 2 },
            { S3_OBJECT_38, 2 }, { S3_CREATURE_1, 1 }, { S3_CREATURE_2, 1 }, { S3_OBJECT_41, 1 }, { S3_PLAYER, 1 },
            { S3_FIGURE_B, 1 }, { S3_SHADOW_0, 0 }, { S3_SHADOW_0 + 1, 0 }, { S3_SHADOW_0 + 2, 0 },
            { S3_SHADOW_0 + 3, 0 } };
        for (const Freed &f : kFreed) {
            SceneObject_Free(&scene->objects[f.object], &frame->allocator, f.anims);
        }
        scene->exitStep = 2;
        return 1;
    }
    default:
        Heap_Free(scene);
        return 0;
    }
}

} // namespace

const CutsceneSceneOps CutsceneScene3_Ops { CutsceneScene3_Init, CutsceneScene3_Main, CutsceneScene3_Exit };
