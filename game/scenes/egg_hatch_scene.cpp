#include "game/scenes/egg_hatch_scene.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/screen_wipe.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x80000;

u32 sAnswer = 0;
u32 sLastSequence = 0;

} // namespace

void EggHatchScene_SetStandInAnswer(u32 answer)
{
    sAnswer = answer;
}

u32 EggHatchScene_LastSequence()
{
    return sLastSequence;
}

u32 EggHatchScene_Step(EggHatchApp *app)
{
    const u32 length = app->sequence == 2 ? EGG_HATCH_SECOND_FRAMES : EGG_HATCH_FRAMES;
    if (++app->frames < length) {
        return 1;
    }
    app->task->nicknameAnswer = sAnswer == 1 ? 1 : 0;
    return 0;
}

s32 EggHatchApp_Init(Process *process, u32 *)
{
    Heap_Create(HEAP_ID_APPLICATION, EGG_HATCH_HEAP, kHeapSize);
    auto *app = static_cast<EggHatchApp *>(Process_AllocData(process, sizeof(EggHatchApp), EGG_HATCH_HEAP));
    if (app != nullptr) {
        std::memset(app, 0, sizeof *app);
        app->task = static_cast<EggHatchTask *>(Process_GetArgs(process));
    }
    return 1;
}

s32 EggHatchApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<EggHatchApp *>(Process_GetData(process));
    if (app == nullptr || app->task == nullptr || app->task->creature == nullptr) {
        return 1;
    }
    switch (app->state) {
    case 0: {
        const u32 kind = Creature_GetValue(app->task->creature, CREATURE_VALUE_SPECIES, nullptr);
        app->sequence = kind == EGG_HATCH_SECOND_SEQUENCE_KIND ? 2 : 1;
        sLastSequence = app->sequence;
        if (ScreenWipe_IsDone()) {
            app->state = 1;
        }
        return 0;
    }
    case 1:
        if (EggHatchScene_Step(app) == 0) {
            app->state = 2;
        }
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 EggHatchApp_Exit(Process *process, u32 *)
{
    Process_FreeData(process);
    Heap_Destroy(EGG_HATCH_HEAP);
    return 1;
}

const ProcessTemplate EggHatchAppTemplate { EggHatchApp_Init, EggHatchApp_Main, EggHatchApp_Exit, -1 };
