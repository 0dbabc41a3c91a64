/*
 * Keeps an array of figure records and turns the state of their grid objects into poses, positions
 * and shadow places. PlazaPeopleModels_AddFigure fills the first free record, a null object being
 * the mark of a free one. PlazaPeopleModels_Update writes pose, position and view bits into the
 * records, and PlazaPeopleModels_Draw later hands them to the actors and shadows through
 * SyncModel, so a change made between the two shows at the next draw. The flags byte steers both
 * halves: its low bits choose what sets the pose, its upper bits whether the figure is shown.
 */
#include "game/plaza_lobby/plaza/plaza_people_figures.h"

#include "game/graphics/scene3d/actor3d.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_figures_3d.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include <cstring>

// Owns the figure array and the model set. The figures keep a plain pointer to the same model set,
// so they must not be used once the set is deleted.
struct PlazaPeopleModels {
    PlazaFigure *figures;
    u32 count;
    u32 playerGender;
    u32 shadowAlpha;
    u32 lightMask;
    PlazaFigureModels *models;
};

namespace {

struct LookRow {
    u16 look;
    u16 texture;
    u8 streamed;
};

// Row 0 doubles as the fallback of PlazaLook_GetRow, so it has to stay first.
const LookRow kLooks[PLAZA_LOOK_COUNT] = {
    { 0, 90, 1 }, { 97, 91, 1 }, { 3, 2, 0 }, { 5, 4, 0 }, { 11, 10, 0 },
    { 31, 29, 0 }, { 50, 48, 0 }, { 51, 49, 0 }, { 62, 60, 0 }, { 70, 68, 0 },
    { 6, 5, 0 }, { 7, 6, 0 }, { 13, 12, 0 }, { 14, 13, 0 }, { 35, 33, 0 },
    { 37, 35, 0 }, { 42, 40, 0 }, { 63, 61, 0 }, { 235, 398, 0 }, { 234, 397, 0 },
};

constexpr u8 kAnimModeMask = 0x0F;
constexpr u8 kCullShift = 4;
constexpr u8 kCullMask = 0x30;
constexpr u8 kDisplayShift = 6;
constexpr u8 kDisplayMask = 0xC0;
constexpr u32 kRunAnimOffset = 4;
constexpr s32 kStrideFrame = 4;
constexpr s32 kShadowHeight = 2 * FX_ONE;
constexpr s32 kShadowBack = 8 * FX_ONE;
constexpr s32 kFigureForward = 16 * FX_ONE;
constexpr u32 kShadowAlphaMax = 31;

void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza figures: %s", what);
}

// Tells which statuses leave a cycle position worth continuing. Standing and turning are not among
// them, so a pause between two steps does not wipe the frame remembered from the first.
bool RemembersFrame(u32 status)
{
    switch (status) {
    case GRID_STATUS_WALK:
    case GRID_STATUS_RUN:
    case GRID_STATUS_BUMP:
    case GRID_STATUS_SLOW_WALK:
    case GRID_STATUS_STEP_8:
    case GRID_STATUS_STEP_16:
        return true;
    default:
        return false;
    }
}

// The pose and places the actor and the shadow take this frame.
void SyncModel(PlazaFigure *figure)
{
    Actor3D *actor = figure->actor;
    if (actor == nullptr) {
        return;
    }
    // Both bit fields must agree: flags 0x41 (mode 1, in view, display mode 1) is shown, while
    // 0x51 has a view bit set and is hidden.
    const bool shown = (figure->flags & kCullMask) == 0 && (figure->flags & kDisplayMask) >> kDisplayShift == 1;
    Actor3D_SetAnim(actor, figure->anim);
    Actor3D_SetAnimRelativeFrame(actor, static_cast<u32>(figure->frame));
    Actor3D_SetPosition(actor, &figure->position);
    Actor3D_SetDrawFlag(actor, shown ? 1 : 0);
    figure->shadow.position = figure->shadowPosition;
    figure->shadow.visible = shown ? 1 : 0;
}

void SetPose(PlazaFigure *figure, u32 anim, s32 frame)
{
    figure->anim = static_cast<u16>(anim);
    const s32 cycle = static_cast<s32>(PLAZA_FIGURE_CYCLE_FRAMES) * FX_ONE;
    // The double remainder brings a negative frame into the cycle too: whole frame 18 becomes 2
    // and -1 becomes 15. PlazaFigure_GetWholeFrame relies on this range.
    figure->frame = ((frame % cycle) + cycle) % cycle;
}

// A cycle continues from where the previous step of the same animation
// stopped, so consecutive steps walk on instead of restarting.
void AdvancedPose(PlazaFigure *figure, u32 anim, u32 frames, u32 elapsed, u32 duration)
{
    // Counts the current tick as done, so the last tick of a step lands on its full frame count.
    // With 8 frames over a duration of 8, elapsed 0 gives 1 and elapsed 7 gives 8. A zero duration
    // takes the whole count at once and avoids the division.
    const u32 whole = duration == 0 ? frames : frames * (elapsed + 1) / duration;
    s32 frame = static_cast<s32>(whole) * FX_ONE;
    // A walk step that stopped at frame 8 makes the next one in the same direction run from 9 to
    // 16, which wraps to 0. Another direction has another animation number and starts from its own
    // beginning.
    if (anim == figure->rememberedAnim) {
        frame += figure->rememberedFrame;
    }
    SetPose(figure, anim, frame);
}

void PoseByStatus(PlazaFigure *figure)
{
    const GridObject *object = figure->object;
    const u32 status = GridObject_GetParam(object, GRID_PARAM_STATUS);
    const u32 elapsed = GridObject_GetParam(object, GRID_PARAM_ELAPSED);
    const u32 direction = GridObject_GetParam(object, GRID_PARAM_DIRECTION) & 3;
    const u32 duration = GridObject_GetParam(object, GRID_PARAM_DURATION);
    // An elapsed count that went back means a new action began, even when the status is the same,
    // as with two walk steps in a row. The record still holds the last pose of the old action
    // here, so it must be saved before the switch below overwrites it.
    if (elapsed < figure->lastElapsed || status != figure->lastStatus) {
        if (RemembersFrame(figure->lastStatus)) {
            figure->rememberedAnim = static_cast<u8>(figure->anim);
            figure->rememberedFrame = figure->frame;
        }
        figure->lastStatus = static_cast<u8>(status);
    }
    figure->lastElapsed = static_cast<u16>(elapsed);

    switch (status) {
    case GRID_STATUS_STAND:
    case GRID_STATUS_POSE:
        SetPose(figure, direction, 0);
        break;
    case GRID_STATUS_TURN:
        // The first four ticks of a turn hold the old animation at its stride frame; from elapsed
        // 4 on the figure stands in the new direction.
        if (elapsed <= 3) {
            SetPose(figure, figure->anim, kStrideFrame * FX_ONE);
        } else {
            SetPose(figure, direction, 0);
        }
        break;
    case GRID_STATUS_RUN:
        // A run step advances 4 frames where a walk step advances 8, so the 16-frame cycle takes
        // four run steps or two walk steps.
        AdvancedPose(figure, direction + kRunAnimOffset, 4, elapsed, duration);
        break;
    case GRID_STATUS_STEP_16:
        // The pose stays as it was, but the position below still follows the object.
        break;
    default:
        AdvancedPose(figure, direction, 8, elapsed, duration);
        break;
    }
    PlazaFigure_SetPosFromGrid(figure, GridObject_GetDrawPosition(object));
}

constexpr u8 kSpinOrder[4] = { GRID_DIR_DOWN, GRID_DIR_LEFT, GRID_DIR_UP, GRID_DIR_RIGHT };
constexpr u8 kSpinLast = 15;

void RunMotion(PlazaFigure *figure)
{
    const u32 direction = figure->object != nullptr ? GridObject_GetParam(figure->object, GRID_PARAM_DIRECTION) & 3 : 0;
    switch (figure->motion >> 1) {
    case PLAZA_MOTION_SPIN:
        // The counter runs from 0 to 15 and a new direction is taken at multiples of 4. With step
        // 1 a full turn takes 16 updates, with step 2 it takes 8. A step of 3 visits 0, 3, 6, 9,
        // 12 and 15, so just the first and last directions appear.
        if (figure->motionCounter % 4 == 0) {
            SetPose(figure, kSpinOrder[(figure->motionCounter / 4) & 3], 0);
        }
        figure->motionCounter = figure->motionCounter + figure->motionStep > kSpinLast
            ? 0
            : static_cast<u8>(figure->motionCounter + figure->motionStep);
        break;
    case PLAZA_MOTION_STRIDE_POSE:
        // The counter acts as a latch: the pose is set once, and a pose set afterwards by other
        // means stays until PlazaFigure_SetMotion clears the counter.
        if (figure->motionCounter == 0) {
            SetPose(figure, direction, kStrideFrame * FX_ONE);
            figure->motionCounter = 1;
        }
        break;
    case PLAZA_MOTION_WALK_IN_PLACE:
        // Holds frame 4 for counts 0 to 3 and frame 12 for counts 4 to 7, half a cycle apart. A
        // change of direction is picked up at counts 0 and 4.
        if (figure->motionCounter == 0) {
            SetPose(figure, direction, 4 * FX_ONE);
        } else if (figure->motionCounter == 4) {
            SetPose(figure, direction, 12 * FX_ONE);
        }
        figure->motionCounter = static_cast<u8>((figure->motionCounter + 1) % 8);
        break;
    default:
        break;
    }
}

} // namespace

// Returns 1 when the look is found. Either output may be null, and both are left untouched when
// the look is missing.
u32 PlazaLook_Find(u32 look, u32 *textureMember, u32 *streamed)
{
    for (const LookRow &row : kLooks) {
        if (row.look == look) {
            if (textureMember != nullptr) {
                *textureMember = row.texture;
            }
            if (streamed != nullptr) {
                *streamed = row.streamed;
            }
            return 1;
        }
    }
    return 0;
}

// Writes all three outputs without a null check, unlike PlazaLook_Find.
void PlazaLook_GetRow(u32 n, u32 *look, u32 *textureMember, u32 *streamed)
{
    const LookRow &row = kLooks[n < PLAZA_LOOK_COUNT ? n : 0];
    *look = row.look;
    *textureMember = row.texture;
    *streamed = row.streamed;
}

PlazaPeopleModels *PlazaPeopleModels_Create(u32 count, u32 playerGender, u32 heapId, u32 workHeapId)
{
    auto *set = static_cast<PlazaPeopleModels *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaPeopleModels)));
    if (set == nullptr) {
        return nullptr;
    }
    // Zeroing matters beyond tidiness: the figure pointer stays null for a count of 0, and the
    // zeroed records below all read as free.
    std::memset(set, 0, sizeof(*set));
    if (count > 0) {
        set->figures = static_cast<PlazaFigure *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaFigure) * count));
        if (set->figures == nullptr) {
            Heap_Free(set);
            return nullptr;
        }
        std::memset(set->figures, 0, sizeof(PlazaFigure) * count);
    }
    set->count = count;
    set->playerGender = playerGender;
    set->shadowAlpha = kShadowAlphaMax;
    set->models = PlazaFigureModels_Create(count, playerGender, heapId, workHeapId);
    set->lightMask = PlazaFigureModels_GetLightMask(set->models);
    return set;
}

void PlazaPeopleModels_Delete(PlazaPeopleModels *set)
{
    if (set == nullptr) {
        return;
    }
    // The actors go first, because removing them needs both the model set and the pointers held in
    // the figure array.
    for (u32 i = 0; i < set->count; i++) {
        PlazaFigureModels_RemoveActor(set->models, set->figures[i].actor);
    }
    PlazaFigureModels_Delete(set->models);
    if (set->figures != nullptr) {
        Heap_Free(set->figures);
    }
    Heap_Free(set);
}

PlazaFigure *PlazaPeopleModels_AddFigure(PlazaPeopleModels *set, GridObject *object)
{
    if (set == nullptr || object == nullptr) {
        Report("no set or object");
        return nullptr;
    }
    // The look is checked before a record is claimed, so a refused object leaves the set as it
    // was.
    if (PlazaLook_Find(GridObject_GetParam(object, GRID_PARAM_APPEARANCE), nullptr, nullptr) == 0) {
        Report("look outside the table");
        return nullptr;
    }
    for (u32 i = 0; i < set->count; i++) {
        PlazaFigure *figure = &set->figures[i];
        if (figure->object != nullptr) {
            continue;
        }
        std::memset(static_cast<void *>(figure), 0, sizeof(*figure));
        figure->object = object;
        // Gives 0x41: animation mode 1, in view, display mode 1.
        figure->flags = static_cast<u8>(1 | (1 << kDisplayShift));
        figure->lightMask = set->lightMask;
        // Starts from the current status so that the first update does not take it for a change of
        // status.
        figure->lastStatus = static_cast<u8>(GridObject_GetParam(object, GRID_PARAM_STATUS));
        PlazaFigure_SetPosFromGrid(figure, GridObject_GetPosition(object));
        SetPose(figure, GridObject_GetParam(object, GRID_PARAM_DIRECTION) & 3, 0);
        figure->models = set->models;
        // Position and light mask must be filled in by now, since their addresses inside the
        // record are handed over.
        figure->actor = PlazaFigureModels_AddActor(set->models, GridObject_GetParam(object, GRID_PARAM_APPEARANCE),
            &figure->position, &figure->lightMask);
        PlazaFigureModels_InitShadow(set->models, &figure->shadow, &figure->shadowPosition);
        SyncModel(figure);
        return figure;
    }
    Report("set full");
    return nullptr;
}

void PlazaPeopleModels_RemoveFigure(PlazaPeopleModels *set, PlazaFigure *figure)
{
    if (set == nullptr || figure == nullptr) {
        return;
    }
    PlazaFigureModels_RemoveActor(set->models, figure->actor);
    // Clears the object pointer, which frees the record for the next PlazaPeopleModels_AddFigure.
    // The actor has to be removed before its pointer is lost.
    std::memset(static_cast<void *>(figure), 0, sizeof(*figure));
}

void PlazaPeopleModels_Update(PlazaPeopleModels *set)
{
    if (set == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; i++) {
        if (set->figures[i].object != nullptr) {
            PlazaFigure_Update(&set->figures[i]);
        }
    }
}

void PlazaPeopleModels_Draw(PlazaPeopleModels *set)
{
    if (set == nullptr || set->models == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; i++) {
        if (set->figures[i].object != nullptr) {
            SyncModel(&set->figures[i]);
        }
    }
    PlazaFigureModels_DrawActors(set->models);
    if (set->shadowAlpha == 0) {
        return;
    }
    for (u32 i = 0; i < set->count; i++) {
        PlazaFigure *figure = &set->figures[i];
        // SyncModel returns early without an actor and leaves the shadow's visible field alone, so
        // the actor is tested here as well.
        if (figure->object != nullptr && figure->actor != nullptr && figure->shadow.visible != 0) {
            PlazaFigureModels_DrawShadow(set->models, &figure->shadow);
        }
    }
}

void PlazaPeopleModels_VBlank(PlazaPeopleModels *set)
{
    (void)set;
}

void PlazaPeopleModels_SetShadowAlpha(PlazaPeopleModels *set, u32 alpha)
{
    if (set != nullptr) {
        set->shadowAlpha = alpha > kShadowAlphaMax ? kShadowAlphaMax : alpha;
        PlazaFigureModels_SetShadowAlpha(set->models, set->shadowAlpha);
    }
}

u32 PlazaPeopleModels_GetShadowAlpha(const PlazaPeopleModels *set)
{
    return set != nullptr ? set->shadowAlpha : 0;
}

void PlazaFigure_Update(PlazaFigure *figure)
{
    if (figure == nullptr || figure->object == nullptr) {
        return;
    }
    const u32 mode = figure->flags & kAnimModeMask;
    // Modes 2 to 15 run neither branch: the pose is left alone and just the view test follows.
    if (mode == 1) {
        PoseByStatus(figure);
    } else if (mode == 0 && (figure->motion & 1) != 0) {
        RunMotion(figure);
    }
    const FixedVec3 unit { FX_ONE, FX_ONE, FX_ONE };
    const u32 inView = PlazaFigureModels_IsInView(figure->models, &figure->position, &unit);
    // Replaces the view bits alone: out of view turns 0x41 into 0x51. The test comes after the
    // pose step because that step may have moved the figure.
    figure->flags = static_cast<u8>((figure->flags & ~kCullMask) | (inView != 0 ? 0 : 1 << kCullShift));
}

void PlazaFigure_SetAnimMode(PlazaFigure *figure, u32 mode)
{
    if (figure != nullptr) {
        figure->flags = static_cast<u8>((figure->flags & ~kAnimModeMask) | (mode & kAnimModeMask));
    }
}

u32 PlazaFigure_GetAnimMode(const PlazaFigure *figure)
{
    return figure != nullptr ? figure->flags & kAnimModeMask : 0;
}

void PlazaFigure_SetPosFromGrid(PlazaFigure *figure, u32 position)
{
    if (figure == nullptr) {
        return;
    }
    FixedVec3 vector {};
    PlazaMap_GridPosToVec(position, &vector);
    vector.z += kFigureForward;
    PlazaFigure_SetPos(figure, &vector);
}

void PlazaFigure_SetPos(PlazaFigure *figure, const FixedVec3 *position)
{
    if (figure == nullptr || position == nullptr) {
        return;
    }
    figure->position = *position;
    // The shadow has a fixed height and ignores the figure's y. For a grid place at depth z the
    // figure stands at z + 16 and its shadow at z + 8.
    figure->shadowPosition = { position->x, kShadowHeight, position->z - kShadowBack };
}

void PlazaFigure_GetPos(const PlazaFigure *figure, FixedVec3 *position)
{
    if (figure != nullptr && position != nullptr) {
        *position = figure->position;
    }
}

void PlazaFigure_ShowDirectionPose(PlazaFigure *figure, u32 direction)
{
    if (figure != nullptr) {
        SetPose(figure, direction & 3, 0);
    }
}

// Switching on restarts the motion and resets the step to 1, so PlazaFigure_SetMotionStep has to
// come afterwards. Switching off clears bit 0 and leaves the last pose standing. A motion runs in
// animation mode 0, while a new figure starts in mode 1.
void PlazaFigure_SetMotion(PlazaFigure *figure, PlazaFigureMotion kind, u32 on)
{
    if (figure == nullptr) {
        return;
    }
    if (on != 0) {
        figure->motion = static_cast<u8>((kind << 1) | 1);
        figure->motionCounter = 0;
        figure->motionStep = 1;
    } else {
        figure->motion = static_cast<u8>(figure->motion & ~1);
    }
}

void PlazaFigure_SetMotionStep(PlazaFigure *figure, u8 step)
{
    if (figure != nullptr) {
        figure->motionStep = step;
    }
}

void PlazaFigure_SetLightMask(PlazaFigure *figure, u32 mask)
{
    if (figure != nullptr) {
        figure->lightMask = mask;
    }
}

// Keeps the low two bits of the mode; 0, 2 and 3 all hide the figure.
void PlazaFigure_SetVisibility(PlazaFigure *figure, u32 mode)
{
    if (figure != nullptr) {
        figure->flags = static_cast<u8>((figure->flags & ~kDisplayMask) | ((mode & 3) << kDisplayShift));
    }
}

u32 PlazaFigure_GetVisibility(const PlazaFigure *figure)
{
    return figure != nullptr ? (figure->flags & kDisplayMask) >> kDisplayShift : 0;
}

u32 PlazaFigure_GetCullState(const PlazaFigure *figure)
{
    return figure != nullptr ? (figure->flags & kCullMask) >> kCullShift : 0;
}

u32 PlazaFigure_GetWholeFrame(const PlazaFigure *figure)
{
    return figure != nullptr ? static_cast<u32>(figure->frame / FX_ONE) : 0;
}
