/*
 * Keeps one slot per weather and moves it between empty, loading, loaded and running in answer to
 * WeatherSystem_Request. A load creates the slot's effect and graphics, at once or one step per
 * task call; a start adds a zeroed extra record and a task that runs the weather's own function. A
 * stop only leaves a request for the effect to act on, and WeatherEffect_End takes the slot back
 * to loaded, ready for another start. The other functions give running effects sound, the BG2
 * overlay, fog and camera movement in pixels.
 */
#include "game/field_effects/weather/weather_system.h"

#include <algorithm>
#include <cstring>

#include "fx/fx.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/camera.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kThunderstorm = 4;
constexpr u32 kLightning = 17;
constexpr u32 kBg0 = 0;
constexpr u32 kBg2 = 2;
constexpr u32 kPlaneBg0 = 1;
constexpr u32 kPlaneBg2 = 4;
constexpr u32 kPlaneBackdrop = 32;

// extraSize is a minimum that Start may raise to the host's size; 0 means the weather gets no
// extra record.
struct SlotRow {
    u16 particleSet;
    u16 overlaySet;
    u32 extraSize;
};

constexpr u16 kNone = WEATHER_NO_SET;

// Particle set, overlay set and extra record size of each weather id.
const SlotRow kSlotRows[WEATHER_COUNT] = {
    {kNone, kNone, 4}, {kNone, 5, 28}, {0, kNone, 288}, {5, kNone, 288}, {5, kNone, 288}, {3, kNone, 288},
    {1, kNone, 288}, {9, 0, 288}, {kNone, 6, 192}, {6, 3, 288}, {2, 1, 288}, {4, kNone, 288},
    {7, kNone, 120}, {kNone, 8, 192}, {kNone, 6, 192}, {kNone, 6, 192}, {kNone, 7, 1608}, {kNone, 4, 40},
    {kNone, kNone, 248}, {kNone, kNone, 248}, {kNone, 2, 40}, {1, 0, 288}, {2, kNone, 288}, {kNone, 9, 208},
    {kNone, 10, 248}, {kNone, 10, 248}, {kNone, kNone, 248}, {kNone, kNone, 248}, {kNone, kNone, 248},
    {kNone, kNone, 248}, {kNone, kNone, 248},
};

const Camera *CameraOf(const WeatherSystem *system)
{
    return system != nullptr && system->fieldSystem != nullptr ? system->fieldSystem->camera : nullptr;
}

FixedVec3 CameraTarget(const WeatherSystem *system)
{
    const Camera *camera = CameraOf(system);
    return camera != nullptr ? Camera_GetTarget(camera) : FixedVec3{};
}

// |delta| / scale with delta's sign; a zero scale (no camera view) gives 0.
s32 ToPixels(s32 delta, s32 scale)
{
    if (scale <= 0 || delta == 0) {
        return 0;
    }
    // Dividing the magnitude and then restoring the sign makes moves in opposite directions round
    // alike.
    s32 magnitude = FX_Div(delta < 0 ? -delta : delta, scale);
    return delta < 0 ? -magnitude : magnitude;
}

bool HasOverlay(const WeatherEffectSlot *slot)
{
    return slot->overlaySet != kNone;
}

// Undoes the layer order that Start sets for an overlay and switches off the blending of
// WeatherSystem_SetBlend.
void ResetOverlayLayers()
{
    Bg_ToggleLayer(kBg2, 0);
    Bg_SetPriority(kBg2, 3);
    Bg_SetPriority(kBg0, 1);
    DisplayRegisters.main.blend.bldcnt = 0;
}

WeatherEffect *NewEffect(WeatherSystem *system, WeatherEffectSlot *slot)
{
    auto *effect = static_cast<WeatherEffect *>(Heap_AllocFromHead(kHeap, sizeof(WeatherEffect)));
    if (effect == nullptr) {
        return nullptr;
    }
    std::memset(effect, 0, sizeof(*effect));
    effect->system = system;
    effect->slot = slot;
    // Has to follow the memset, which would wipe the list head again.
    WeatherEffect_InitParticles(effect);
    return effect;
}

// Only clears the pointer to the load task; LoadTask removes the task itself, through its own
// parameter.
void FinishLoad(WeatherEffectSlot *slot)
{
    slot->state = WEATHER_SLOT_LOADED;
    slot->loadStep = 0;
    slot->task = nullptr;
}

// A bad member or row leaves the slot empty: nothing of it is drawn.
void FailLoad(WeatherSystem *system, WeatherEffectSlot *slot)
{
    WeatherSystem_ReleaseGraphics(system, slot);
    if (slot->effect != nullptr) {
        Heap_Free(slot->effect);
        slot->effect = nullptr;
    }
    slot->state = WEATHER_SLOT_EMPTY;
    slot->loadStep = 0;
    slot->task = nullptr;
}

// The slot must be an element of system->slots; its position there is the weather id.
u32 SlotIndex(const WeatherSystem *system, const WeatherEffectSlot *slot)
{
    return static_cast<u32>(slot - system->slots);
}

// One step a frame: the particle resources and the overlay one member at a
// time, then the effect's sprites.
void LoadTask(SysTask *task, void *data)
{
    auto *slot = static_cast<WeatherEffectSlot *>(data);
    // The task data is the slot alone, so the system is reached through the effect. LoadSteps
    // therefore creates the effect before the task.
    WeatherSystem *system = slot->effect != nullptr ? slot->effect->system : nullptr;
    if (system == nullptr || !WeatherSystem_LoadStep(system, slot, slot->loadStep)) {
        if (system != nullptr) {
            FailLoad(system, slot);
        }
        SysTask_Remove(task);
        return;
    }
    // The call that does the last step also finishes the load, so the slot is loaded after
    // WEATHER_LOAD_STEPS calls.
    if (slot->loadStep + 1u < WEATHER_LOAD_STEPS) {
        slot->loadStep += 1;
        return;
    }
    FinishLoad(slot);
    SysTask_Remove(task);
}

// Does all steps within the call. An existing effect counts as success even if a stepwise load is
// still going, so 1 does not prove that the slot can be started.
u32 Load(WeatherSystem *system, WeatherEffectSlot *slot)
{
    if (slot->effect != nullptr) {
        return 1;
    }
    slot->effect = NewEffect(system, slot);
    if (slot->effect == nullptr) {
        return 0;
    }
    for (u32 step = 0; step < WEATHER_LOAD_STEPS; ++step) {
        if (!WeatherSystem_LoadStep(system, slot, step)) {
            FailLoad(system, slot);
            return 0;
        }
    }
    FinishLoad(slot);
    return 1;
}

// Here 1 means the load is under way or was done before. A step that fails later shows only as the
// slot going back to empty.
u32 LoadSteps(WeatherSystem *system, WeatherEffectSlot *slot)
{
    if (slot->effect != nullptr) {
        return 1;
    }
    slot->effect = NewEffect(system, slot);
    if (slot->effect == nullptr) {
        return 0;
    }
    slot->task = SysTask_Create(LoadTask, slot, WEATHER_LOAD_TASK_PRIORITY);
    if (slot->task == nullptr) {
        Heap_Free(slot->effect);
        slot->effect = nullptr;
        return 0;
    }
    slot->state = WEATHER_SLOT_LOADING;
    slot->loadStep = 0;
    return 1;
}

// Needs a loaded slot, so a weather that is already running is refused. The extra record and the
// task are obtained before the slot changes, and a failure of either leaves it loaded for another
// try.
u32 Start(WeatherSystem *system, WeatherEffectSlot *slot, u16 startState, u16 fogMode)
{
    WeatherEffect *effect = slot->effect;
    if (effect == nullptr || slot->state != WEATHER_SLOT_LOADED
        || (slot->particleSet != kNone && slot->resources == nullptr)) {
        return 0;
    }
    u32 id = SlotIndex(system, slot);
    // The larger size wins, so the record fits both the table's layout and the host's.
    u32 extraSize = slot->extraSize == 0 ? 0 : std::max(slot->extraSize, Weather_GetHostExtraSize(id));
    void *extra = nullptr;
    if (extraSize != 0) {
        extra = Heap_AllocFromHead(kHeap, extraSize);
        if (extra == nullptr) {
            return 0;
        }
        std::memset(extra, 0, extraSize);
    }
    effect->task = SysTask_Create(slot->effectFunction, effect, WEATHER_EFFECT_TASK_PRIORITY);
    if (effect->task == nullptr) {
        if (extra != nullptr) {
            Heap_Free(extra);
        }
        return 0;
    }
    slot->state = WEATHER_SLOT_RUNNING;
    effect->state = startState;
    effect->stopRequest = 0;
    // The effect is kept between runs, so the particle list and the fields around it are reset at
    // each start.
    WeatherEffect_InitParticles(effect);
    effect->fogMode = fogMode;
    effect->soundPlaying = 0;
    // Scroll is measured from this point. With a stale target, the first frame would throw the
    // particles by all the camera movement since then.
    effect->cameraTarget = CameraTarget(system);
    effect->extra = extra;
    if (HasOverlay(slot)) {
        // BG2 goes in front of BG0 but stays hidden until the effect calls for it with
        // Weather_ShowOverlay.
        Bg_ToggleLayer(kBg2, 0);
        Bg_SetPriority(kBg2, 1);
        Bg_SetPriority(kBg0, 2);
    }
    return 1;
}

// The slot remains running while the effect winds down, and becomes loaded only through
// WeatherEffect_End. A slot that is not running is left alone.
void Stop(WeatherEffectSlot *slot, u16 fogMode)
{
    if (slot->state == WEATHER_SLOT_RUNNING && slot->effect != nullptr) {
        slot->effect->stopRequest = WEATHER_STOP_REQUEST;
        slot->effect->fogMode = fogMode;
    }
}

void EndNow(WeatherEffectSlot *slot)
{
    WeatherEffect *effect = slot->effect;
    if (slot->state != WEATHER_SLOT_RUNNING || effect == nullptr) {
        return;
    }
    // Runs the effect function once by hand, so the end state is handled within the request
    // instead of on the task's next turn.
    effect->state = WEATHER_STATE_END;
    slot->effectFunction(effect->task, effect);
}

// Accepts a slot in any state. Layer reset, graphics release and fog off happen even when the slot
// is empty.
void Unload(WeatherSystem *system, WeatherEffectSlot *slot)
{
    if (HasOverlay(slot)) {
        ResetOverlayLayers();
    }
    WeatherSystem_ReleaseGraphics(system, slot);
    WeatherEffect *effect = slot->effect;
    if (effect != nullptr) {
        if (slot->state == WEATHER_SLOT_RUNNING && effect->task != nullptr) {
            // Lets an effect release what outlives its task (the circle's
            // line handler and window).
            Weather_ReleaseEffect(SlotIndex(system, slot), effect);
        }
        // The sound id is kept in the effect, so the sound has to stop before the effect is freed.
        if (effect->soundPlaying) {
            WeatherEffect_StopSound(effect);
        }
        if (effect->extra != nullptr) {
            Heap_Free(effect->extra);
            effect->extra = nullptr;
        }
        // The state tells which task exists: the slot's while loading, the effect's while running.
        // It must go before the effect is freed, because both tasks reach their data through it.
        if (slot->state == WEATHER_SLOT_LOADING && slot->task != nullptr) {
            SysTask_Remove(slot->task);
        } else if (slot->state == WEATHER_SLOT_RUNNING && effect->task != nullptr) {
            SysTask_Remove(effect->task);
        }
        Heap_Free(effect);
        slot->effect = nullptr;
    }
    slot->state = WEATHER_SLOT_EMPTY;
    slot->loadStep = 0;
    slot->task = nullptr;
    WeatherSystem_FogOff(system);
}

} // namespace

WeatherSystem *WeatherSystem_New(FieldSystem *fieldSystem)
{
    auto *system = static_cast<WeatherSystem *>(Heap_AllocFromHead(kHeap, sizeof(WeatherSystem)));
    if (system == nullptr) {
        return nullptr;
    }
    // Zeroing gives every slot a null effect and task, which the load and unload paths test.
    std::memset(system, 0, sizeof(*system));
    system->fieldSystem = fieldSystem;
    for (u32 id = 0; id < WEATHER_COUNT; ++id) {
        WeatherEffectSlot &slot = system->slots[id];
        slot.particleSet = kSlotRows[id].particleSet;
        slot.overlaySet = kSlotRows[id].overlaySet;
        slot.extraSize = kSlotRows[id].extraSize;
        slot.effectFunction = Weather_GetEffectFunction(id);
    }
    WeatherSystem_InitGraphics(system);
    return system;
}

// Slots are unloaded first, since that still needs the system's graphics and fog. Null is
// accepted.
void WeatherSystem_Free(WeatherSystem *system)
{
    if (system == nullptr) {
        return;
    }
    for (u32 id = 0; id < WEATHER_COUNT; ++id) {
        WeatherSystem_Request(system, WEATHER_OP_UNLOAD, id);
    }
    WeatherSystem_FogOff(system);
    Bg_SetPriority(kBg0, 1);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
    WeatherSystem_FreeGraphics(system);
    Heap_Free(system);
}

// Returns 0 for a null system, an id past the last or an unknown op. Loads and starts report their
// success, while stop, end and unload return 1 even if there was nothing to do.
u32 WeatherSystem_Request(WeatherSystem *system, u32 op, u32 id)
{
    if (system == nullptr || id > WEATHER_ID_LAST) {
        return 0;
    }
    WeatherEffectSlot *slot = &system->slots[id];
    switch (op) {
    case WEATHER_OP_LOAD:
        return Load(system, slot);
    case WEATHER_OP_LOAD_STEPS:
        return LoadSteps(system, slot);
    case WEATHER_OP_START_FADED:
        return Start(system, slot, WEATHER_STATE_START_FADED, WEATHER_FOG_DENSITY);
    case WEATHER_OP_START_FULL:
        return Start(system, slot, WEATHER_STATE_START_FULL, WEATHER_FOG_DENSITY);
    case WEATHER_OP_START_KEEP_FOG: {
        FieldFog *fog = WeatherSystem_GetFog(system);
        // Fog left on by another weather is taken over in colour mode; with no fog showing, the
        // start falls back to density mode.
        bool fogOn = fog != nullptr && FieldFog_GetEnabled(fog) != 0;
        return Start(system, slot, WEATHER_STATE_START_FADED, fogOn ? WEATHER_FOG_COLOUR : WEATHER_FOG_DENSITY);
    }
    case WEATHER_OP_STOP:
        Stop(slot, WEATHER_FOG_DENSITY);
        return 1;
    case WEATHER_OP_END_NOW:
        EndNow(slot);
        return 1;
    case WEATHER_OP_STOP_KEEP_FOG:
        Stop(slot, WEATHER_FOG_KEEP);
        return 1;
    case WEATHER_OP_UNLOAD:
        Unload(system, slot);
        // The storm's lightning runs in its own slot and would go on flashing.
        if (id == kThunderstorm) {
            Unload(system, &system->slots[kLightning]);
        }
        return 1;
    default:
        return 0;
    }
}

u32 WeatherSystem_GetSlotState(const WeatherSystem *system, u32 id)
{
    if (system == nullptr || id > WEATHER_ID_LAST) {
        return WEATHER_SLOT_EMPTY;
    }
    return system->slots[id].state;
}

WeatherEffect *WeatherSystem_GetEffect(WeatherSystem *system, u32 id)
{
    if (system == nullptr || id > WEATHER_ID_LAST) {
        return nullptr;
    }
    return system->slots[id].effect;
}

// Called when an effect is over. Graphics and effect are kept, so the weather can start again
// without a load.
void WeatherEffect_End(WeatherEffect *effect)
{
    WeatherEffectSlot *slot = effect->slot;
    if (HasOverlay(slot)) {
        ResetOverlayLayers();
    }
    // Particles go before the extra record because their data may point into it, as the snow
    // flakes' flags do.
    WeatherEffect_FreeAllParticles(effect);
    if (effect->soundPlaying) {
        WeatherEffect_StopSound(effect);
    }
    if (slot->state == WEATHER_SLOT_RUNNING) {
        if (effect->task != nullptr) {
            SysTask_Remove(effect->task);
            // Cleared together with extra below, so that a later Unload does not remove or free
            // them a second time.
            effect->task = nullptr;
        }
        if (effect->extra != nullptr) {
            Heap_Free(effect->extra);
            effect->extra = nullptr;
        }
        slot->state = WEATHER_SLOT_LOADED;
    }
}

void WeatherEffect_PlaySound(WeatherEffect *effect, u16 id)
{
    // An effect remembers one sound id. Without this stop, the earlier id would be overwritten and
    // its sound could no longer be stopped from here.
    if (effect->soundPlaying) {
        Debug_AssertFailed();
        WeatherEffect_StopSound(effect);
    }
    effect->soundPlaying = 1;
    effect->soundId = id;
    Sound_PlayEffect(id);
}

void WeatherEffect_StopSound(WeatherEffect *effect)
{
    Sound_StopEffect(effect->soundId, 0);
    effect->soundPlaying = 0;
}

// eva weighs BG2 and evb whatever lies under it, BG0 or the backdrop.
void WeatherSystem_SetBlend(u32 eva, u32 evb)
{
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, kPlaneBg2, kPlaneBg0 | kPlaneBackdrop, eva, evb);
}

// The system's own fog takes precedence over the field's. The result is null when neither exists,
// so callers have to check it.
FieldFog *WeatherSystem_GetFog(const WeatherSystem *system)
{
    if (system->fog != nullptr) {
        return system->fog;
    }
    return system->fieldSystem != nullptr ? static_cast<FieldFog *>(system->fieldSystem->fog) : nullptr;
}

void WeatherSystem_FogOff(WeatherSystem *system)
{
    if (FieldFog *fog = WeatherSystem_GetFog(system)) {
        FieldFog_Set(fog, FIELD_FOG_ENABLE, 0, 0, 0, 0);
    }
}

// With lowPriority the overlay drops to 3, behind BG0; otherwise it keeps the front position given
// by Start.
void Weather_ShowOverlay(bool lowPriority)
{
    if (lowPriority) {
        Bg_SetPriority(kBg2, 3);
    }
    Bg_ToggleLayer(kBg2, 1);
}

void Weather_HideOverlay()
{
    Bg_ToggleLayer(kBg2, 0);
}

// Turns the camera target's move in the world into screen pixels, in fixed point: z becomes the
// vertical part. Without a camera the scroll is zero.
FixedVec2 WeatherEffect_GetCameraScroll(WeatherEffect *effect)
{
    const Camera *camera = CameraOf(effect->system);
    if (camera == nullptr) {
        return {};
    }
    const FixedVec3 target = Camera_GetTarget(camera);
    const s32 dxw = target.x - effect->cameraTarget.x;
    const s32 dzw = target.z - effect->cameraTarget.z;
    // A zero cosine gives a zero height and so zero scales, which ToPixels turns into no scroll
    // instead of a division by zero.
    const s32 tangent = camera->fovCosine != 0 ? FX_Div(camera->fovSine, camera->fovCosine) : 0;
    // Height of the view at the target's distance. A height of 192.0 gives a width of about 256.0,
    // so across is about 1.0 and a move of 3.0 along x becomes about 3 pixels.
    const s32 height = 2 * FX_Mul(Camera_GetDistance(camera), tangent);
    const s32 width = FX_Mul(height, FX_Div(0x4000, 0x3000));
    const s32 across = FX_Div(width, 256 * FX_ONE);
    const s32 down = FX_Div(height, dzw > 0 ? 780305 : 780496);
    FixedVec2 scroll = {ToPixels(dxw, across), ToPixels(dzw, down)};
    if (scroll.x + scroll.y != 0) {
        effect->cameraTarget = target;
    }
    return scroll;
}

// Particles shift against the camera, which makes them seem fixed in the world while it moves. The
// list is a ring that ends at the effect's own head.
FixedVec2 WeatherEffect_ScrollParticles(WeatherEffect *effect)
{
    const FixedVec2 scroll = WeatherEffect_GetCameraScroll(effect);
    for (WeatherParticle *p = effect->head.next; p != &effect->head && p != nullptr; p = p->next) {
        FixedVec3 position = WeatherParticle_GetPosition(p);
        position.x -= scroll.x;
        position.y -= scroll.y;
        WeatherParticle_SetPosition(p, position);
    }
    return scroll;
}

// Particles still move by the exact fixed-point scroll; only the returned copy is reduced to whole
// pixels.
FixedVec2 WeatherEffect_ScrollParticlesPixels(WeatherEffect *effect)
{
    const FixedVec2 scroll = WeatherEffect_ScrollParticles(effect);
    auto whole = [](s32 v) {
        s32 pixels = v >> 12;
        return pixels < 0 ? pixels + 1 : pixels;
    };
    return {whole(scroll.x), whole(scroll.y)};
}
