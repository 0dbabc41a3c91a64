// The scenes of map 582: the figure that descends while the scene darkens
// and then comes up from black, and the three floating pieces shown or
// hidden one at a time. Each is one command of the event runner.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/sound/sound.h"
#include "game/system/frame/vram_transfer.h"
#include "tex_vram/tex_vram.h"
#include "vram_transfer/vram_transfer_manager.h"

namespace {

// One in fixed point with 12 fraction bits. Heights, tint and darkness below are kept in this
// scale and divided by it where a whole number is needed.
constexpr s32 kOne = 4096;
constexpr u32 kFigureMap = 582;
constexpr u32 kFigureLocalId = 128;
constexpr s32 kFigureTexture = 230;
constexpr u32 kRevealSound = 1489;
constexpr s32 kFigureStartY = 160 * kOne;
constexpr s32 kFigureSlowBelow = 16 * kOne;
constexpr s32 kFigureFall = kOne;
constexpr s32 kFigureSlowFall = kOne / 2;
constexpr s32 kTintStep = 364;
constexpr s32 kTintFull = 12 * kOne;
constexpr s32 kBlack = 16 * kOne;
constexpr s32 kBrighten = 728;
constexpr s32 kAfterglowFrames = 30;
constexpr s16 kRevealSpriteVariant = 2;

// The palette at full brightness. Each frame blends from this table and not from the previous
// result, so rounding never builds up.
constexpr u16 kRevealBase[16] = { 13001, 8405, 4175, 15789, 18960, 10537, 22130, 25301, 27647, 3933, 2346, 2645,
    8542, 6342, 0, 32767 };

// Lives in the event work buffer that the piece scenes also use, so its contents hold only while
// this command runs.
struct RevealWork {
    s32 darkness;
    s32 tintProgress;
    FixedVec3 offset;
    s32 frames;
    MapObject *figure;
};
static_assert(sizeof(RevealWork) <= TORN_WORLD_EVENT_WORK_SIZE);

RevealWork *RevealOf(TornWorldSystem *system)
{
    return static_cast<RevealWork *>(TornWorld_GetEventWork(system));
}

u32 AddFigure(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    // Clearing matters for frames, which no step sets before Afterglow counts it up.
    auto *work = static_cast<RevealWork *>(TornWorld_ClearEventWork(system, sizeof(RevealWork)));
    work->figure = TornWorld_AddExtraObject(system, kFigureMap, kFigureLocalId);
    // Without the figure there is nothing to reveal.
    if (work->figure == nullptr) {
        return TORN_WORLD_STEP_DONE;
    }
    work->offset = { 0, kFigureStartY, 0 };
    MapObject_SetSpriteOffset(work->figure, &work->offset);
    *step = 1;
    return TORN_WORLD_STEP_WAIT;
}

u32 WaitForFigureModel(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    RevealWork *work = RevealOf(system);
    if (!MapObject_HasStatus(work->figure, MAP_OBJECT_ACTIVE)) {
        return TORN_WORLD_STEP_DONE; // removed while its model loaded
    }
    // The actor appears only once the model is there, so this step is repeated until then. The
    // status test above comes first, because a removed figure would never get one.
    if (MapObject_GetDrawActor(work->figure) == nullptr) {
        return TORN_WORLD_STEP_WAIT;
    }
    work->darkness = kBlack;
    // The black palette is computed before the transfer flag is raised, so the first colours sent
    // are already dark.
    TornWorld_ComputeRevealPalette(system, work->darkness);
    system->revealTransfer = 1;
    work->tintProgress = 0;
    TornWorld_LockHeightTint(system, 1);
    system->spriteVariant = kRevealSpriteVariant;
    Sound_PlayEffect(kRevealSound);
    *step = 2;
    return TORN_WORLD_STEP_AGAIN;
}

// Runs the tint and the fall side by side and ends when both are through. The tint needs 136
// frames (49152 in steps of 364). The fall takes 145 frames from 160 down to 15, then half steps,
// and drops below zero on frame 176, so the fall decides the length.
u32 Descend(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    RevealWork *work = RevealOf(system);
    work->tintProgress += kTintStep;
    if (work->tintProgress > kTintFull) {
        work->tintProgress = kTintFull;
    }
    TornWorld_SetHeightTintLevel(system, static_cast<s16>(work->tintProgress / kOne));
    work->offset.y -= work->offset.y < kFigureSlowBelow ? kFigureSlowFall : kFigureFall;
    // The height may dip below zero while the tint is still short of full; it is set back to
    // exactly zero only when both are done.
    if (work->offset.y < 0 && work->tintProgress >= kTintFull) {
        work->offset.y = 0;
        *step = 3;
    }
    MapObject_SetSpriteOffset(work->figure, &work->offset);
    return TORN_WORLD_STEP_WAIT;
}

u32 Brighten(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    RevealWork *work = RevealOf(system);
    // From 65536 in steps of 728, 90 frames leave 16, and frame 91 goes negative, is clamped to
    // zero and ends the step.
    work->darkness -= kBrighten;
    if (work->darkness < 0) {
        work->darkness = 0;
        *step = 4;
    }
    TornWorld_ComputeRevealPalette(system, work->darkness);
    return TORN_WORLD_STEP_WAIT;
}

// Keeps the palette transfer going for 30 more calls after the last brightening, then lowers the
// flag so that TornWorld_TransferRevealPalette stops sending.
u32 Afterglow(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    RevealWork *work = RevealOf(system);
    if (++work->frames < kAfterglowFrames) {
        return TORN_WORLD_STEP_WAIT;
    }
    system->revealTransfer = 0;
    return TORN_WORLD_STEP_DONE;
}

// The steps set their successor by its index in this array, so reordering or inserting one means
// changing those numbers too.
constexpr TornWorldEventStep kRevealSteps[] = { AddFigure, WaitForFigureModel, Descend, Brighten, Afterglow };

constexpr u32 kPieceSound = 1484;
constexpr u16 kFirstPiece = 1;
constexpr u16 kLastPiece = 3;
constexpr s16 kPieceInterval = 48;

// Progress of the show and hide commands: the piece that is next, and the calls left before it is
// handled.
struct PieceWork {
    s16 piece;
    s16 timer;
};

PieceWork *PiecesOf(TornWorldSystem *system)
{
    return static_cast<PieceWork *>(TornWorld_GetEventWork(system));
}

u32 StartShowing(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    auto *work = static_cast<PieceWork *>(TornWorld_ClearEventWork(system, sizeof(PieceWork)));
    // Fields not set below stay zero.
    TornWorldCameraTrigger cue {};
    cue.angleX = 16;
    cue.frames = 20;
    TornWorld_StartCameraMove(system, &cue);
    work->timer = 36;
    work->piece = kFirstPiece;
    *step = 1;
    return TORN_WORLD_STEP_AGAIN;
}

// With a first wait of 36 and an interval of 48, pieces 1, 2 and 3 appear on calls 36, 84 and 132.
// The command ends with the third and does not wait out its interval.
u32 ShowPieces(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    PieceWork *work = PiecesOf(system);
    if (--work->timer > 0) {
        return TORN_WORLD_STEP_WAIT;
    }
    work->timer = kPieceInterval;
    Sound_StopEffect(kPieceSound, 0);
    TornWorld_ShowLayerObject(system, static_cast<u32>(work->piece));
    return ++work->piece > kLastPiece ? TORN_WORLD_STEP_DONE : TORN_WORLD_STEP_WAIT;
}

u32 StartHiding(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    auto *work = static_cast<PieceWork *>(TornWorld_ClearEventWork(system, sizeof(PieceWork)));
    work->timer = 16;
    work->piece = kLastPiece;
    *step = 1;
    return TORN_WORLD_STEP_AGAIN;
}

// Works down from the last piece: 3, 2 and 1 go on calls 16, 64 and 112. Call 160 finds piece 0,
// so a full interval passes after the last one before the settling wait begins.
u32 HidePieces(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    PieceWork *work = PiecesOf(system);
    if (--work->timer > 0) {
        return TORN_WORLD_STEP_WAIT;
    }
    if (work->piece > 0) {
        work->timer = kPieceInterval;
        Sound_StopEffect(kPieceSound, 0);
        TornWorld_HideLayerObject(system, static_cast<u32>(work->piece));
        --work->piece;
        return TORN_WORLD_STEP_WAIT;
    }
    work->timer = 8;
    *step = 2;
    return TORN_WORLD_STEP_WAIT;
}

u32 SettleAfterHiding(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    // Reuses the timer that HidePieces left at 8 and ends on the eighth call.
    return --PiecesOf(system)->timer > 0 ? TORN_WORLD_STEP_WAIT : TORN_WORLD_STEP_DONE;
}

constexpr TornWorldEventStep kShowSteps[] = { StartShowing, ShowPieces };
constexpr TornWorldEventStep kHideSteps[] = { StartHiding, HidePieces, SettleAfterHiding };

// Takes the count from the array's type, so it follows the table when a step is added.
template <size_t N>
constexpr TornWorldEventSteps StepsOf(const TornWorldEventStep (&steps)[N])
{
    return { steps, static_cast<u32>(N) };
}

} // namespace

const TornWorldEventSteps kTornWorldRevealFigureSteps = StepsOf(kRevealSteps);
const TornWorldEventSteps kTornWorldShowLayerObjectsSteps = StepsOf(kShowSteps);
const TornWorldEventSteps kTornWorldHideLayerObjectsSteps = StepsOf(kHideSteps);

void TornWorld_ComputeRevealPalette(TornWorldSystem *system, s32 darkness)
{
    // Only whole units count, giving 17 levels from 0 to 16. Darkness 64808 gives 15, and anything
    // under 4096 gives 0, so the last few Brighten frames already show the base colours.
    const s32 whole = darkness / kOne;
    const u32 factor = static_cast<u32>(whole < 0 ? 0 : (whole > 16 ? 16 : whole));
    for (u32 i = 0; i < 16; ++i) {
        system->revealColors[i] = TornWorld_BlendColor(kRevealBase[i], 0, factor);
    }
}

// Looks the texture up again on each call instead of keeping a pointer, so it copes with the
// texture not being there. It does nothing unless the reveal scene has raised revealTransfer.
void TornWorld_TransferRevealPalette(FieldSystem *fieldSystem)
{
    TornWorldSystem *system = fieldSystem != nullptr && fieldSystem->saveData != nullptr ? TornWorld_Get(fieldSystem)
                                                                                         : nullptr;
    if (system == nullptr || system->revealTransfer != 1) {
        return;
    }
    const auto *objects = static_cast<const MapObjectManager *>(fieldSystem->mapObjectManager);
    TextureResourceManager *textures = objects != nullptr ? MapObjectDrawState_GetTextureManager(objects) : nullptr;
    const TextureResource *texture = textures != nullptr ? TextureResource_FindById(textures, kFigureTexture) : nullptr;
    // The figure's texture is not loaded (yet): nothing to colour.
    if (texture == nullptr) {
        return;
    }
    const PlttVramKey key = TextureResource_GetPaletteKey(texture);
    VramTransfer_Request(VRAM_TRANSFER_TEXTURE_PALETTE, PlttVramKey_GetAddress(key), system->revealColors,
        sizeof(system->revealColors));
}
