// Stands in for the trade film's scenes not built yet (the journeys, the
// exchange, the arrival and the receiving):
// each makes its state, keeps both screens black and ends in its first
// frame. The scene modules that come with the trade film's later issues
// replace these entries of the scene table one by one.
#include "game/scenes/trade_anim_internal.h"

#include "game/graphics/screen_wipe.h"
#include "game/system/memory/heap.h"

namespace {

struct StandInScene {
    TradeAnimApp *app;
};

} // namespace

void *TradeAnimStandIn_Init(TradeAnimApp *app)
{
    auto *scene = static_cast<StandInScene *>(Heap_AllocFromHead(TRADE_ANIM_SCENE_HEAP_ID, sizeof(StandInScene)));
    if (scene != nullptr) {
        scene->app = app;
    }
    return scene;
}

s32 TradeAnimStandIn_Main(void *, u32 *)
{
    ScreenWipe_SetMainMasterBrightness(-16);
    ScreenWipe_SetSubMasterBrightness(-16);
    return 1;
}

void TradeAnimStandIn_Exit(void *scene)
{
    if (scene != nullptr) {
        Heap_Free(scene);
    }
}
