// The first scene: the camera glides in, two messages, two four-animation
// objects play under a shaking camera and a motion-blur trail while
// effects pan left and right, creatures pop in with their cries, three
// white flashes swap the objects for two growers, two more messages, and
// a fade to black.
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = STORY_CUTSCENE_HEAP;
constexpr s32 kOne = CUTSCENE_ONE;
constexpr u32 kTaskPriority = 4096;
// Grower widths in fixed point, from about 0.1 to 0.8 in steps of 0.02. From 410, 35 steps reach
// 3280, the first value above kGrowerMax, and 35 steps back land on 410 again.
constexpr s32 kGrowerMin = 410;
constexpr s32 kGrowerMax = 3276;
constexpr s32 kGrowerStep = 82;
// A shake mode rather than a size: it tells CameraShakeTask to end after the swing in progress.
constexpr s32 kShakeStop = 8;

const MotionBlurParams kBlur { 10, 0, 1, 3, 2, 0, 0, 2, 4, 12, static_cast<s32>(STORY_CUTSCENE_HEAP) };

struct ObjectRow {
    u8 object;
    u8 model;
    // The first -1 ends the list; a number after it would not be loaded.
    s16 anims[4];  // -1: none
    s16 x, y, z;
};

// Positions are whole units, scaled to fixed point in MakeObject. A change in the number of
// animations also has to be made in the table of CutsceneScene1_Exit.
const ObjectRow kRows[] = {
    { S1_STATIC_MODEL, 46, { -1, -1, -1, -1 }, 0, 0, 0 },
    { S1_STATIC_FIGURE, 24, { 22, 23, -1, -1 }, 0, 0, 0 },
    { S1_CREATURE_1, 66, { 67, -1, -1, -1 }, -50, 0, -50 },
    { S1_CREATURE_2, 68, { 69, -1, -1, -1 }, 50, 0, -50 },
    { S1_FOUR_1, 79, { 77, 78, 80, 81 }, -48, -10, -70 },
    { S1_FOUR_2, 79, { 77, 78, 80, 81 }, 48, -10, -70 },
    { S1_FIGURE_B, 13, { 14, -1, -1, -1 }, 1, 0, 60 },
};

struct SoundAt {
    // Matched for equality, and only in state 6, where the first value tested is 61. A smaller
    // number would never play, nor would one later than the end of the first four-animation
    // object.
    s16 counter;
    u16 effect;
    s16 pan;  // 0: none
};

const SoundAt kSounds[] = {
    { 80, 1746, -70 }, { 135, 1746, 70 }, { 165, 1747, -70 }, { 220, 1747, 70 }, { 284, 1749, 0 },
    { 310, 1748, 0 }, { 338, 1749, 0 }, { 375, 1748, 0 }, { 406, 1749, 0 }, { 432, 1748, 0 },
    { 470, 1750, -70 }, { 520, 1750, 70 },
};

struct ShakeAt {
    s16 counter;
    s16 mode;
};
// Against mode 4, which state 5 sets, the swing doubles at counter 120 and triples at 210.
const ShakeAt kShakes[] = { { 120, 5 }, { 210, 255 } };

// LZ-compressed members start with 0x10.
int Compression(ArchiveHandle *archive, u32 member)
{
    // Starts at 0 so that, if the read delivers nothing, the member counts as uncompressed.
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10 ? 1 : 0;
}

u32 AnimCount(const ObjectRow &row)
{
    u32 n = 0;
    while (n < 4 && row.anims[n] >= 0) {
        ++n;
    }
    return n;
}

void MakeObject(CutsceneScene1 *scene, const ObjectRow &row)
{
    CutsceneFrame *frame = scene->frame;
    SceneObject *object = &scene->objects[row.object];
    SceneObject_LoadModel(object, row.model, frame->archive);
    for (u32 slot = 0; slot < AnimCount(row); ++slot) {
        SceneObject_LoadAnim(slot, object, static_cast<u32>(row.anims[slot]), frame->archive, &frame->allocator);
    }
    SceneObject_SetPosition(object, row.x * kOne, row.y * kOne, row.z * kOne);
}

void MakePlayer(CutsceneScene1 *scene, SceneObject *player)
{
    // Missing args select the same model and animation as any gender other than 1.
    const bool female = scene->args != nullptr && scene->args->gender == 1;
    CutsceneFrame *frame = scene->frame;
    SceneObject_LoadModel(player, female ? 63 : 61, frame->archive);
    SceneObject_LoadAnim(0, player, female ? 64 : 62, frame->archive, &frame->allocator);
    SceneObject_SetPosition(player, 1 * kOne, 0, 140 * kOne);
}

// The first grower has to be loaded before the second can share its model or bind animations to
// it. Loading also sets enabled, which init had cleared, so both appear in the very next Draw
// without further setup.
void MakeGrowers(CutsceneScene1 *scene)
{
    CutsceneFrame *frame = scene->frame;
    SceneObject *first = &scene->objects[S1_GROWER_1];
    SceneObject *second = &scene->objects[S1_GROWER_2];
    SceneObject_LoadModel(first, 84, frame->archive);
    SceneObject_ShareModel(first, second);
    for (u32 slot = 0; slot < 2; ++slot) {
        SceneObject_LoadAnim(slot, first, 82 + slot, frame->archive, &frame->allocator);
        SceneObject_LoadSharedAnim(slot, first, second, 82 + slot, frame->archive, &frame->allocator);
    }
    SceneObject_SetPosition(first, -48 * kOne, -5 * kOne, -70 * kOne);
    SceneObject_SetPosition(second, 48 * kOne, -5 * kOne, -70 * kOne);
    first->scale = kGrowerMin;
    second->scale = kGrowerMin;
    SceneObject_SetScale(first, kGrowerMin, kOne, kGrowerMin);
    SceneObject_SetScale(second, kGrowerMin, kOne, kGrowerMin);
}

// Only x and z change; the height stays at 1.0. The scale fields are kept in step because states
// 13 and 15 test them to know when to stop.
void SetGrowerScale(CutsceneScene1 *scene, s32 value)
{
    scene->objects[S1_GROWER_1].scale = value;
    scene->objects[S1_GROWER_2].scale = value;
    SceneObject_SetScale(&scene->objects[S1_GROWER_1], value, kOne, value);
    SceneObject_SetScale(&scene->objects[S1_GROWER_2], value, kOne, value);
}

// Swings the camera target along x, each swing being a short CameraMove in the opposite direction
// to the last. In mode 5 the change is 4.0 over two frames: the first frame moves 2.0, the second
// ends the swing, and the next swing brings the target back.
void CameraShakeTask(SysTask *task, void *data)
{
    auto *shake = static_cast<CameraShake *>(data);
    CameraMove *move = shake->move;
    switch (shake->step) {
    case 0: {
        // Modes without a case of their own, among them 0 and kShakeStop, repeat the size of the
        // previous swing. The sign is dropped because toggle supplies it.
        s32 change = move->targetChange[0] < 0 ? -move->targetChange[0] : move->targetChange[0];
        s32 frames = 2;
        switch (shake->mode) {
        case 4:
        case 6:
            change = 2 * kOne;
            break;
        case 5:
            change = 4 * kOne;
            break;
        case 255:
            change = 6 * kOne;
            break;
        case 7:
            change = 2 * kOne;
            // Four frames make this swing slower: three moves of 0.5 instead of one move of 1.0 as
            // in modes 4 and 6.
            frames = 4;
            break;
        default:
            break;
        }
        move->frames = frames;
        move->targetChange[0] = shake->toggle == 0 ? -change : change;
        move->targetChange[1] = 0;
        move->targetChange[2] = 0;
        shake->toggle ^= 1;
        CameraMove_Start(move);
        shake->step = 1;
        [[fallthrough]];
    }
    case 1:
        // Also runs in the call that set the swing up, so a two-frame swing takes two calls. The
        // stop mode is tested only here, once the swing is complete.
        if (CameraMove_Step(move) == 1) {
            shake->step = shake->mode == kShakeStop ? 2 : 0;
        }
        break;
    default:
        SysTask_Remove(task);
        break;
    }
}

// Belongs after the glide has ended, since the task reuses frame->move. The task works on
// frame->shake directly, and the scene steers it from then on by writing the mode.
void StartShake(CutsceneFrame *frame)
{
    CameraMove *move = &frame->move;
    move->camera = frame->camera;
    move->target = &frame->target;
    for (u32 i = 0; i < 3; ++i) {
        move->angleChange[i] = 0;
    }
    // Mode 0 reuses the size left in targetChange[0]. The glide had no x change, so the camera
    // stays still until state 5 chooses mode 4.
    frame->shake.mode = 0;
    frame->shake.step = 0;
    frame->shake.toggle = 0;
    frame->shake.move = move;
    SysTask_Create(CameraShakeTask, &frame->shake, kTaskPriority);
}

// Widths of 0, 0.3, 0.6, 1.0, 1.2, 1.1 and 1.0: the creature grows past its full width and then
// settles.
const s32 kPopScales[7] = { 0, 1229, 2458, 4096, 4915, 4506, 4096 };

// Takes nine calls: one to show the pair at zero width, six for the table's remaining entries, one
// for the cry, and one to remove the task.
void PopInTask(SysTask *task, void *data)
{
    auto *pop = static_cast<PopIn *>(data);
    switch (pop->step) {
    case 0:
        for (SceneObject *object : { pop->creature, pop->shadow }) {
            // Sets z as well, so a creature's shadow leaves the 4915 it was given in init and
            // finishes at 4096 on both axes.
            SceneObject_SetScale(object, 0, kOne, kOne);
            SceneObject_SetVisible(object, 1);
        }
        pop->index = 1;
        pop->step = 1;
        break;
    case 1:
        if (pop->index <= 6) {
            for (SceneObject *object : { pop->creature, pop->shadow }) {
                Model3D_SetObjectScale(&object->object, kPopScales[pop->index], object->object.scale.y,
                    object->object.scale.z);
            }
            pop->index++;
        } else {
            CutsceneSound_Cry(0, static_cast<u32>(pop->species), pop->pan, 80);
            pop->step = 2;
        }
        break;
    default:
        SysTask_Remove(task);
        break;
    }
}

// which picks the record, the creature and the shadow together, so it must be 0 or 1. The record
// is wiped here and then used by the task, so a slot must not be started again while its task
// runs.
void StartPopIn(CutsceneScene1 *scene, u32 which, s32 species, s16 pan)
{
    PopIn *pop = &scene->popIns[which];
    *pop = {};
    pop->species = species;
    pop->pan = pan;
    pop->creature = &scene->objects[which == 0 ? S1_CREATURE_1 : S1_CREATURE_2];
    pop->shadow = &scene->objects[S1_SHADOW_0 + which];
    SysTask_Create(PopInTask, pop, kTaskPriority);
}

void WriteLevel(CutsceneScene1 *scene)
{
    CutsceneFrame_WriteMainBrightness(scene->frame->level);
}

// One flash: up by 1 until above the top, then down by 2 to 0.
bool Flash(CutsceneScene1 *scene, s32 top)
{
    CutsceneFrame *frame = scene->frame;
    if (scene->flash == 0) {
        // With top 7, eight calls brighten to 8, four dim through 6, 4 and 2 to 0, and the
        // thirteenth returns true. top has to be odd: an even one peaks at an odd level, and steps
        // of 2 would then end on -1.
        if (frame->level <= top) {
            frame->level++;
            WriteLevel(scene);
        }
        if (frame->level > top) {
            scene->flash = 1;
        }
        return false;
    }
    if (frame->level > 0) {
        frame->level = static_cast<s8>(frame->level - 2);
        WriteLevel(scene);
        return false;
    }
    // Cleared so the next call begins a new flash. States 9 and 10 rely on this to run two flashes
    // in a row.
    scene->flash = 0;
    return true;
}

void FollowShadows(CutsceneScene1 *scene)
{
    // Must keep the order of the shadow slots. StartPopIn and the hiding loop in init also count
    // on the creatures being first.
    const u32 owners[4] = { S1_CREATURE_1, S1_CREATURE_2, S1_PLAYER, S1_FIGURE_B };
    for (u32 i = 0; i < 4; ++i) {
        const FixedVec3 at = scene->objects[owners[i]].object.position;
        // The player's and S1_FIGURE_B's shadows also shift by one unit in x. A player at (1, 0,
        // 140) has its shadow at (0, 0, 138), while a creature's shadow keeps its owner's x.
        const s32 dx = i >= 2 ? kOne : 0;
        SceneObject_SetPosition(&scene->objects[S1_SHADOW_0 + i], at.x - dx, at.y, at.z - 2 * kOne);
    }
}

// Shadows are placed first, so they are drawn at their owners' current positions.
void Draw(CutsceneScene1 *scene)
{
    FollowShadows(scene);
    CutsceneFrame_BeginDraw(scene->frame);
    // Visits all 14 slots, loaded or not. A cleared enabled is what keeps the growers out before
    // state 11 and the freed objects out after it.
    for (SceneObject &object : scene->objects) {
        SceneObject_Update(&object);
    }
    CutsceneFrame_EndDraw();
}

// Advances the script by one frame and returns 0 only when the scene is over. Cases that fall
// through begin the next state in the same call; the others wait for the next frame. The playing
// flags tested here were last updated by the previous frame's Draw.
s32 Step(CutsceneScene1 *scene)
{
    CutsceneFrame *frame = scene->frame;
    SceneObject *objects = scene->objects;
    switch (scene->state) {
    case 0:
        if (!ScreenWipe_IsDone()) {
            break;
        }
        scene->state = 1;
        [[fallthrough]];
    case 1:
        CameraMove_Begin(frame, 60, 0, 0, 0, 0, 0, -46 * kOne);
        scene->state = 2;
        [[fallthrough]];
    case 2:
        if (CameraMove_Step(&frame->move) == 1) {
            // Stays at 0 through both messages; state 5 is the first to count it up.
            scene->counter = 0;
            CutsceneFrame_PrintMessage(frame, scene->args, 14);
            scene->state = 3;
        }
        break;
    case 3:
        if (CutsceneFrame_IsPrinting(frame)) {
            break;
        }
        CutsceneFrame_ClearMessage(frame);
        CutsceneFrame_PrintMessage(frame, scene->args, 16);
        scene->state = 4;
        [[fallthrough]];
    case 4:
        if (CutsceneFrame_IsPrinting(frame)) {
            break;
        }
        frame->motionBlur = CutsceneMotionBlur_Start(&kBlur);
        // The glide finished in state 2, so frame->move is free for the shake task from here on.
        StartShake(frame);
        CutsceneFrame_ClearMessage(frame);
        objects[S1_FOUR_1].playing = 1;
        objects[S1_FOUR_1].allFour = 1;
        scene->state = 5;
        [[fallthrough]];
    case 5:
        scene->counter++;
        // The counter is already 1 in the call that starts the first object, so the second starts
        // 59 calls later. Both have the same animations and speed, so it also finishes later.
        if (scene->counter >= 60) {
            frame->shake.mode = 4;
            objects[S1_FOUR_2].playing = 1;
            objects[S1_FOUR_2].allFour = 1;
            scene->state = 6;
        }
        break;
    case 6:
        scene->counter++;
        for (const SoundAt &s : kSounds) {
            if (s.counter == scene->counter) {
                if (s.pan != 0) {
                    CutsceneSound_Effect(s.effect, s.pan, true);
                } else {
                    CutsceneSound_Effect(s.effect, 0, false);
                }
            }
        }
        for (const ShakeAt &s : kShakes) {
            if (s.counter == scene->counter) {
                frame->shake.mode = s.mode;
            }
        }
        // SceneObject_Update clears playing when slot 3's animation ends, so the length of that
        // animation, not the counter, decides when this state is left.
        if (objects[S1_FOUR_1].playing == 0) {
            frame->shake.mode = 6;
            StartPopIn(scene, 0, 483, -80);
            CutsceneSound_Effect(1751, -70, true);
            scene->state = 7;
        }
        break;
    case 7:
        if (objects[S1_FOUR_2].playing == 0) {
            frame->shake.mode = 7;
            StartPopIn(scene, 1, 484, 80);
            CutsceneSound_Effect(1751, 70, true);
            // Reused from here as a plain delay: state 8 lets the slower shake of mode 7 go on for
            // 30 frames.
            scene->counter = 0;
            scene->state = 8;
        }
        break;
    case 8:
        scene->counter++;
        if (scene->counter >= 30) {
            scene->counter = 0;
            scene->state = 9;
        }
        break;
    case 9:
        // The task is left to finish its swing and remove itself while the first flash is already
        // running.
        frame->shake.mode = kShakeStop;
        if (Flash(scene, 7)) {
            scene->state = 10;
        }
        break;
    case 10:
        if (Flash(scene, 11)) {
            scene->state = 11;
        }
        break;
    case 11:
        // Third flash: eight calls raise the level by 2 to 16, and the last of them also swaps the
        // objects, so the change happens at the peak of the flash.
        if (frame->level <= 15) {
            frame->level = static_cast<s8>(frame->level + 2);
            WriteLevel(scene);
        }
        if (frame->level > 15) {
            for (u32 which : { S1_FOUR_1, S1_FOUR_2 }) {
                // Freed before MakeGrowers loads anything, so the two sets of models are never
                // held at the same time.
                SceneObject_Free(&objects[which], &frame->allocator, 4);
                // Keeps Draw away from the freed model and tells CutsceneScene1_Exit not to free
                // it a second time.
                objects[which].enabled = 0;
            }
            MakeGrowers(scene);
            scene->state = 12;
        }
        break;
    case 12:
        // Sixteen calls bring the level back to 0. The growers are already drawn meanwhile but do
        // not animate until the call after that.
        if (frame->level != 0) {
            frame->level--;
            WriteLevel(scene);
            break;
        }
        for (u32 which : { S1_GROWER_1, S1_GROWER_2 }) {
            objects[which].playing = 1;
            // Slot 0 loops while advance1 moves slot 1 forward without looping it.
            objects[which].loop = 1;
            objects[which].advance1 = 1;
        }
        scene->state = 13;
        break;
    case 13:
        if (objects[S1_GROWER_1].scale <= kGrowerMax) {
            SetGrowerScale(scene, objects[S1_GROWER_1].scale + kGrowerStep);
        } else {
            CutsceneFrame_PrintMessage(frame, scene->args, 18);
            scene->state = 14;
        }
        break;
    case 14:
        if (!CutsceneFrame_IsPrinting(frame)) {
            CutsceneFrame_ClearMessage(frame);
            CutsceneFrame_PrintMessage(frame, scene->args, 19);
            scene->state = 15;
        }
        break;
    case 15:
        if (CutsceneFrame_IsPrinting(frame)) {
            break;
        }
        // The last message stays up while the growers shrink and is cleared in state 16, once the
        // fade is done.
        if (objects[S1_GROWER_1].scale > kGrowerMin) {
            SetGrowerScale(scene, objects[S1_GROWER_1].scale - kGrowerStep);
        } else {
            CutsceneFrame_FadeOut(SCREEN_WIPE_BLACK, 6);
            scene->state = 16;
        }
        break;
    case 16:
        if (ScreenWipe_IsDone()) {
            CutsceneFrame_ClearMessage(frame);
            scene->state = 17;
        }
        break;
    // Reached as state 17, one call after the fade ends. The 0 returned makes CutsceneScene1_Main
    // skip its drawing.
    default:
        scene->state = 0;
        scene->counter = 0;
        return 0;
    }
    return 1;
}

void *CutsceneScene1_Init(StoryCutsceneApp_Data *app)
{
    auto *scene = static_cast<CutsceneScene1 *>(Heap_AllocFromHead(kHeap, sizeof(CutsceneScene1)));
    // A failed allocation gives a null state, which main and exit both report as already finished.
    if (scene == nullptr) {
        return nullptr;
    }
    // The object loaders do not set the playing and loop flags, and the grower slots are not
    // loaded until state 11, so both depend on this zeroing.
    std::memset(scene, 0, sizeof *scene);
    scene->frame = &app->frame;
    scene->args = app->args;
    CutsceneFrame *frame = scene->frame;
    for (const ObjectRow &row : kRows) {
        MakeObject(scene, row);
    }
    MakePlayer(scene, &scene->objects[S1_PLAYER]);
    SceneObject *objects = scene->objects;
    for (u32 which : { S1_CREATURE_1, S1_CREATURE_2 }) {
        objects[which].playing = 1;
        objects[which].loop = 1;
        // Has to come after MakeObject, because loading an animation sets the speed back to 1.0.
        // Visibility is likewise reset by the model load.
        objects[which].speed = kOne / 2;
        // The creatures already animate while hidden; PopInTask makes them visible.
        SceneObject_SetVisible(&objects[which], 0);
    }
    for (u32 which : { S1_PLAYER, S1_FIGURE_B }) {
        objects[which].loop = 1;
        objects[which].speed = kOne / 4;
        objects[which].walkKind = 2;
    }
    // The growers come in state 11; until then they draw nothing.
    for (u32 which : { S1_GROWER_1, S1_GROWER_2 }) {
        objects[which].enabled = 0;
    }
    for (u32 i = 0; i < 4; ++i) {
        SceneObject *shadow = &objects[S1_SHADOW_0 + i];
        SceneObject_LoadModel(shadow, 65, frame->archive);
        SceneObject_SetScale(shadow, 4915, kOne, 4915);
        // The first two shadows belong to the hidden creatures and appear together with them.
        if (i < 2) {
            SceneObject_SetVisible(shadow, 0);
        }
    }
    if (frame->bgConfig != nullptr && frame->paletteData != nullptr) {
        // Archive 12 is read by id; its short members are left out.
        ArchiveHandle *sub = Archive_Exists(STORY_CUTSCENE_SUB_ARCHIVE)
            ? Archive_Open(STORY_CUTSCENE_SUB_ARCHIVE, kHeap)
            : nullptr;
        if (sub != nullptr) {
            const u32 count = Archive_GetMemberCount(sub);
            // The count is tested first, so a size is asked only for a member that exists.
            if (count > 10 && Archive_GetMemberSize(sub, 10) >= 8) {
                Graphics_LoadBgTilesFromOpenArchive(sub, 10, frame->bgConfig, 4, 0, 0, Compression(sub, 10), kHeap);
            }
            if (count > 11 && Archive_GetMemberSize(sub, 11) >= 8) {
                Graphics_LoadBgTilemapFromOpenArchive(sub, 11, frame->bgConfig, 4, 0, 0, Compression(sub, 11), kHeap);
            }
            // Worked out while the archive is still open. The palette is then loaded by archive
            // id, after this handle has been closed.
            const bool palette = count > 12 && Archive_GetMemberSize(sub, 12) >= 8;
            Archive_Close(sub);
            if (palette) {
                PaletteData_LoadFromArchive(frame->paletteData, STORY_CUTSCENE_SUB_ARCHIVE, 12, kHeap,
                    PALETTE_KIND_SUB_BG, 32, 0);
            }
        }
    }
    CutsceneFrame_SetMainBlend(0x04, 0x32, 7, 8);
    CutsceneFrame_SetSubBlend(0x03, 0x12, 7, 10);
    CutsceneFrame_SetEdgeMarking(1);
    // Starting point of the glide, which state 1 sends 46 units down the z axis.
    frame->target.z = 34 * kOne;
    CutsceneFrame_InitFarCamera(frame);
    Sound_SetSceneAndPlayBgm(63, 0, 0);
    return scene;
}

s32 CutsceneScene1_Main(void *state)
{
    auto *scene = static_cast<CutsceneScene1 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    if (Step(scene) == 0) {
        return 0;
    }
    Draw(scene);
    return 1;
}

// Takes two calls: the first frees the objects and stops the motion blur, the second frees the
// state block itself. The caller has to repeat it until it returns 0.
s32 CutsceneScene1_Exit(void *state)
{
    auto *scene = static_cast<CutsceneScene1 *>(state);
    if (scene == nullptr) {
        return 0;
    }
    CutsceneFrame *frame = scene->frame;
    if (scene->exitStep == 0) {
        struct Freed {
            u32 object;
            u32 anims;
        };
        // The second number is how many animations MakeObject, MakePlayer or MakeGrowers loaded
        // for that object; too low a number would leave some unfreed. S1_FOUR_1 and S1_FOUR_2 are
        // missing because state 11 may have freed them already.
        const Freed kFreed[] = { { S1_STATIC_MODEL, 0 }, { S1_SHADOW_0, 0 }, { S1_SHADOW_0 + 1, 0 },
            { S1_SHADOW_0 + 2, 0 }, { S1_SHADOW_0 + 3, 0 }, { S1_STATIC_FIGURE, 2 }, { S1_CREATURE_1, 1 },
            { S1_CREATURE_2, 1 }, { S1_GROWER_1, 2 }, { S1_GROWER_2, 2 }, { S1_PLAYER, 1 }, { S1_FIGURE_B, 1 } };
        for (const Freed &f : kFreed) {
            SceneObject_Free(&scene->objects[f.object], &frame->allocator, f.anims);
        }
        // Objects the scene ended before freeing (a short run) go too.
        for (u32 which : { S1_FOUR_1, S1_FOUR_2 }) {
            // enabled serves as the mark of ownership here: still set means state 11 was never
            // reached and the object holds its model and four animations.
            if (scene->objects[which].enabled != 0) {
                SceneObject_Free(&scene->objects[which], &frame->allocator, 4);
                scene->objects[which].enabled = 0;
            }
        }
        CutsceneMotionBlur_Stop(&frame->motionBlur, 1, 0, 1);
        scene->exitStep = 1;
        return 1;
    }
    Heap_Free(scene);
    return 0;
}

} // namespace

const CutsceneSceneOps CutsceneScene1_Ops { CutsceneScene1_Init, CutsceneScene1_Main, CutsceneScene1_Exit };
