/*
 * Runs the feeding scene as a process on two nested state machines: DemoMain goes through settle,
 * wipe in, scene and wipe out, and in the scene phase calls RunScene, which advances the current
 * step once a frame. The motion steps just write numbers into the TreatDemoScene record; DemoMain
 * then hands that record to TreatDemoScreen_Draw, so the picture follows it in the same frame.
 * DemoInit creates the heap that holds the work record and the screen's data, and DemoExit tears
 * them down again, heap last.
 */
#include "game/minigames/treat_demo/treat_demo.h"
#include "game/minigames/treat_demo/treat_demo_screen.h"

#include "fx/fx.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/goods/treat_rules.h"
#include "game/minigames/minigame_apps.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"

#include <cstdio>
#include <cstring>

namespace {

enum SceneStep : u32 {
    STEP_APPROACH = 0,
    STEP_CRY = 1,
    STEP_WAIT_CRY = 2,
    STEP_STEP_BACK = 3,
    STEP_REACT = 4,
    STEP_MESSAGE = 5,
    STEP_WAIT_MESSAGE = 6,
    STEP_DONE = 7,
};

constexpr s32 kApproachFrames = 24;
constexpr s32 kStepForwardFrames = 25;
constexpr s32 kPauseFrames = 4;
constexpr s32 kBackFrames = 8;
constexpr s32 kHopFrames = 9;
constexpr u32 kLikedHops = 3;
constexpr u32 kShakeFrames = 32;
constexpr s32 kCentreX = 128;
constexpr s32 kCentreY = 96;
constexpr s32 kTreatStartY = 224;

constexpr s32 kBeforeWipeFrames = 4;
constexpr u32 kWipeSteps = 6;

enum Phase : u32 {
    PHASE_SETTLE = 0,
    PHASE_WIPE_IN = 1,
    PHASE_SCENE = 2,
    PHASE_WIPE_OUT = 3,
};

struct TreatDemoWork {
    TreatFeedingSceneArgs *args;
    TreatDemoScene scene;
    TreatDemoScreen screen;
    u32 phase;
    s32 wait;
};

void DemoVBlank(void *data)
{
    TreatDemoScreen_VBlank(&static_cast<TreatDemoWork *>(data)->screen);
}

// Both pointers lead into the process's work record, so DemoExit clears them before that memory
// goes. The screen's is set only after its load has returned.
TreatDemoScene *sRunning = nullptr;
TreatDemoScreen *sRunningScreen = nullptr;

// ((h - 4)^2 - 16) x 1.4: 0 at both ends of a 9-frame hop, 22 pixels up in between.
s32 HopOffset(s32 h)
{
    return ((h - 4) * (h - 4) - 16) * 14 / 10;
}

// Linear step in 20.12 arithmetic, cut to whole units at the end, so it can fall one short: 256 to
// 384 over 24 frames gives 319 at t = 12, because 128 / 24 was first rounded down to 21,845 /
// 4,096.
s32 Lerp(s32 from, s32 to, s32 t, s32 frames)
{
    return from + FX_Mul(FX_Div((to - from) * 4096, frames * 4096), t * 4096) / 4096;
}

void Approach(TreatDemoScene *scene)
{
    const s32 t = scene->frame;
    if (t < kApproachFrames) {
        // Shrinks by 85 / 4,096 a frame towards half size: 3,076 at t = 12.
        scene->treatScale = 4096 - FX_Mul(FX_Div(2048, kApproachFrames * 4096), t * 4096);
        scene->treatX = kCentreX;
        // A straight climb plus a sine arc: t * 15 / 2 runs from 0 to 172 degrees, and at t = 12
        // it is 90, which lifts the treat the full 64 pixels above the straight path.
        scene->treatY = Lerp(kTreatStartY, kCentreY, t, kApproachFrames) - (64 * Math_SinDegrees(t * 15 / 2)) / 4096;
        scene->creatureScale = Lerp(256, 384, t, kApproachFrames);
    } else if (t == kApproachFrames) {
        scene->treatShown = false;
        scene->creatureScale = 384;
    }
    // One frame longer than the approach, so that t = 24 gives the full 16 pixels. The third hop
    // is cut off there, and the offset snaps to 0 for the four pause frames.
    if (t < kStepForwardFrames) {
        scene->creatureY = kCentreY + t * 16 / kApproachFrames;
        scene->offsetY = HopOffset(t % kHopFrames);
    } else {
        scene->offsetY = 0;
    }
    if (++scene->frame >= kStepForwardFrames + kPauseFrames) {
        scene->creatureX = kCentreX;
        scene->creatureY = kCentreY + 16;
        scene->frame = 0;
        scene->step = STEP_CRY;
    }
}

void StepBack(TreatDemoScene *scene)
{
    const s32 t = scene->frame;
    if (t < kBackFrames) {
        // With t + 1 the last moving frame, t = 7, lands exactly on 256 and on the centre; the
        // pause frames don't set either again.
        scene->creatureScale = Lerp(384, 256, t + 1, kBackFrames);
        scene->creatureY = Lerp(kCentreY + 16, kCentreY, t + 1, kBackFrames);
        scene->offsetY = -6 * Math_SinDegrees(t * 45 / 2) / 4096;
    } else {
        scene->offsetY = 0;
    }
    if (++scene->frame >= kBackFrames + kPauseFrames) {
        scene->frame = 0;
        scene->step = STEP_REACT;
    }
}

void React(TreatDemoScene *scene)
{
    switch (scene->reaction) {
    case TREAT_REACTION_LIKED: {
        // StepBack left frame at 0, so each hop is counted on its ninth frame and three hops take
        // 27 frames.
        const s32 h = scene->frame % kHopFrames;
        scene->offsetY = HopOffset(h);
        scene->frame++;
        if (h == kHopFrames - 1 && ++scene->hops >= kLikedHops) {
            scene->offsetY = 0;
            scene->step = STEP_MESSAGE;
        }
        break;
    }
    case TREAT_REACTION_DISLIKED:
        // The angles 0, 90, 180, 270 and 360 give offsets 0, 2, 0, -2 and 0, a shake that repeats
        // every five frames.
        scene->offsetX = 2 * Math_SinDegrees(static_cast<s32>(scene->shakeFrames % 5) * 90) / 4096;
        if (++scene->shakeFrames >= kShakeFrames) {
            scene->offsetX = 0;
            scene->step = STEP_MESSAGE;
        }
        break;
    default:
        scene->step = STEP_MESSAGE;
        break;
    }
}

s32 DemoInit(Process *process, u32 *)
{
    auto *args = static_cast<TreatFeedingSceneArgs *>(Process_GetArgs(process));
    // The argument checks come before Heap_Create, so bad arguments leave no heap behind. Without
    // data DemoMain reports done on its first call, and the process ends without a scene.
    if (args == nullptr || args->creature == nullptr || args->treat == nullptr
        || !Heap_Create(HEAP_ID_APPLICATION, TREAT_DEMO_HEAP, TREAT_DEMO_HEAP_SIZE)) {
        std::fprintf(stderr, "feeding scene: no creature, no treat or no room; skipped\n");
        process->data = nullptr;
        return 1;
    }
    auto *work = static_cast<TreatDemoWork *>(Process_AllocData(process, sizeof(TreatDemoWork), TREAT_DEMO_HEAP));
    if (work == nullptr) {
        Heap_Destroy(TREAT_DEMO_HEAP);
        return 1;
    }
    // Zero is the first phase and the first step, so this also puts both state machines at their
    // start.
    std::memset(work, 0, sizeof *work);
    work->args = args;
    TreatDemoScene &scene = work->scene;
    scene.species = Creature_GetValue(args->creature, CREATURE_VALUE_SPECIES, nullptr);
    scene.form = Creature_GetValue(args->creature, CREATURE_VALUE_FORM, nullptr);
    scene.reaction = Treat_GetNatureReaction(args->treat, Creature_GetNature(args->creature));
    scene.cryVariant = -1;
    scene.treatShown = true;
    scene.treatX = kCentreX;
    scene.treatY = kTreatStartY;
    scene.treatScale = 4096;
    scene.creatureScale = 256;
    scene.creatureX = kCentreX;
    scene.creatureY = kCentreY;
    sRunning = &scene;
    TreatDemoScreen_Load(&work->screen, args->creature, args->kind, args->frameStyle, TREAT_DEMO_HEAP);
    sRunningScreen = &work->screen;
    // Set last, because the callback works on the loaded screen.
    VBlank_SetCallback(DemoVBlank, work);
    return 1;
}

s32 RunScene(TreatDemoWork *work);

s32 DemoMain(Process *process, u32 *)
{
    auto *work = static_cast<TreatDemoWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (work->phase) {
    case PHASE_SETTLE:
        if (++work->wait >= kBeforeWipeFrames) {
            ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 1, TREAT_DEMO_HEAP);
            work->phase = PHASE_WIPE_IN;
        }
        break;
    case PHASE_WIPE_IN:
        if (ScreenWipe_IsDone()) {
            work->phase = PHASE_SCENE;
        }
        break;
    case PHASE_SCENE:
        if (RunScene(work) != 0) {
            ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, TREAT_DEMO_HEAP);
            work->phase = PHASE_WIPE_OUT;
        }
        break;
    default:
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    }
    TreatDemoScreen_Draw(&work->screen, &work->scene);
    return done;
}

s32 RunScene(TreatDemoWork *work)
{
    TreatDemoScene *scene = &work->scene;
    switch (scene->step) {
    case STEP_APPROACH:
        Approach(scene);
        break;
    case STEP_CRY:
        scene->cryVariant = scene->reaction == TREAT_REACTION_DISLIKED ? static_cast<s32>(TREAT_DEMO_CRY_DISLIKED) : 0;
        Sound_PlayCreatureCryEx(static_cast<u32>(scene->cryVariant), scene->species, 0, 127, TREAT_DEMO_HEAP,
            scene->form);
        scene->step = STEP_WAIT_CRY;
        break;
    case STEP_WAIT_CRY:
        if (!Sound_IsCreatureCryPlaying()) {
            Sound_StopCreatureCry(0);
            scene->step = STEP_STEP_BACK;
        }
        break;
    case STEP_STEP_BACK:
        StepBack(scene);
        break;
    case STEP_REACT:
        React(scene);
        break;
    case STEP_MESSAGE:
        // The text prints first; the wait begins once it has.
        if (scene->messageWait == 0) {
            scene->messageEntry = scene->reaction;
            TreatDemoScreen_PrintMessage(&work->screen, scene->messageEntry, work->args->creature,
                work->args->textDelay);
            // messageWait has two uses: here 1 marks the text as started, so it isn't printed
            // again each frame; below it returns to 0 so that STEP_WAIT_MESSAGE can count from
            // there.
            scene->messageWait = 1;
        }
        // Without a window or a text no printer runs, and the scene goes straight on to the wait.
        if (!TreatDemoScreen_IsPrinting(&work->screen)) {
            scene->messageWait = 0;
            scene->step = STEP_WAIT_MESSAGE;
        }
        break;
    case STEP_WAIT_MESSAGE:
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 || ++scene->messageWait >= TREAT_DEMO_MESSAGE_FRAMES) {
            TreatDemoScreen_ClearMessage(&work->screen);
            scene->step = STEP_DONE;
        }
        break;
    default:
        return 1;
    }
    return 0;
}

s32 DemoExit(Process *process, u32 *)
{
    if (auto *work = static_cast<TreatDemoWork *>(process->data); work != nullptr) {
        // The callback goes first, since a V-blank would otherwise work on a screen that is being
        // freed.
        VBlank_SetCallback(nullptr, nullptr);
        TreatDemoScreen_Free(&work->screen);
        sRunning = nullptr;
        sRunningScreen = nullptr;
        Process_FreeData(process);
    }
    // Asks first, because DemoInit may have stopped before creating the heap or have destroyed it
    // itself.
    if (Heap_Exists(TREAT_DEMO_HEAP)) {
        Heap_Destroy(TREAT_DEMO_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate TreatFeedingScene_ProcessTemplate { DemoInit, DemoMain, DemoExit, -1 };

const TreatDemoScene *TreatDemo_GetRunning()
{
    return sRunning;
}

const TreatDemoScreen *TreatDemo_GetRunningScreen()
{
    return sRunningScreen;
}
