/*
 * Plays an arrival by flight: a flyer swoops in with a figure of the player, drops it and leaves,
 * and the real player object is shown in the figure's place. Each pool slot has two tasks, one
 * walking through set-up, waiting and clean-up, the other copying the figure and flyer records to
 * their sprites. The flight is a pool object with its own step table, which moves those records
 * and reports its end by setting phase to 2. A caller starts an arrival, polls it until done and
 * ends it to give the slot back.
 */
#include "game/field_events/warps/flight_arrival.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/scenes/field_camera_zoom.h"
#include "game/field_effects/scenes/field_cut_in_graphics.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kArchive = 97;
constexpr u32 kFlyerPriority = 130;
constexpr u32 kDrawPriority = FLIGHT_ARRIVAL_PRIORITY + 2;
// One in 20.12 fixed point, the unit of the radii, offsets, speeds and scales below.
constexpr s32 kOne = 4096;
constexpr s32 kMainScreen = 1;
constexpr s32 kSprites = 32;
constexpr u32 kObjects = 32;
constexpr s32 kCameraDelta = -120 * kOne;
constexpr u32 kCameraFrames = 12;

constexpr s32 Px(s32 pixels)
{
    return pixels * kOne;
}

// The product needs 64 bits: a radius of 192 pixels is 786432, and times 4096 it no longer fits in
// 32. The division drops the extra factor and rounds toward zero.
s32 Mul(s32 a, s32 b)
{
    return static_cast<s32>((static_cast<s64>(a) * b) / kOne);
}

// A slot's index here also selects its entry in sFigureSprite, so arrivals must live in this
// array.
FlightArrival sPool[FLIGHT_ARRIVAL_POOL_SIZE];

} // namespace

// A sprite list with four resource tables of fixed slots; a slot holds the
// free marker of its kind until a resource is loaded into it.
struct SpriteResourceSet {
    SpriteRenderer renderer;
    SpriteList *list;
    SpriteResourceCollection *collections[4];
    u16 *ids[4];
    SpriteResource **resources[4];
    // True where a transfer to video memory succeeded; ResourceSet_Free releases video memory for
    // just these slots.
    bool *sent[4];
    u32 capacity[4];
    u16 freeMarker[4];
    // Header 0 serves the figure and header 1 the flyer. They are kept in the set because the
    // sprite templates refer to them by address.
    SpriteResourceHeader headers[2];
};

namespace {

// Returns null only when the set itself cannot be allocated. A failed inner allocation leaves that
// kind unusable, which ResourceSet_Usable detects for the later calls.
SpriteResourceSet *ResourceSet_New(const u32 (&capacity)[4], const u16 (&markers)[4], s32 sprites)
{
    auto *set = static_cast<SpriteResourceSet *>(Heap_AllocFromTail(kHeap, sizeof(SpriteResourceSet)));
    if (set == nullptr) {
        return nullptr;
    }
    // Zeroed first, so a pointer that is never filled reads as null when the set is freed.
    std::memset(set, 0, sizeof(*set));
    for (u32 kind = 0; kind < 4; kind++) {
        set->capacity[kind] = capacity[kind];
        set->freeMarker[kind] = markers[kind];
        set->collections[kind] = SpriteResource_NewCollection(capacity[kind], kind, kHeap);
        set->ids[kind] = static_cast<u16 *>(Heap_AllocFromTail(kHeap, sizeof(u16) * capacity[kind]));
        set->resources[kind] =
            static_cast<SpriteResource **>(Heap_AllocFromTail(kHeap, sizeof(SpriteResource *) * capacity[kind]));
        set->sent[kind] = static_cast<bool *>(Heap_AllocFromTail(kHeap, sizeof(bool) * capacity[kind]));
        for (u32 slot = 0; set->ids[kind] != nullptr && set->resources[kind] != nullptr && set->sent[kind] != nullptr
             && slot < capacity[kind];
             slot++) {
            set->ids[kind][slot] = markers[kind];
            set->resources[kind][slot] = nullptr;
            set->sent[kind][slot] = false;
        }
    }
    set->list = SpriteRenderer_NewSpriteList(sprites, &set->renderer, kHeap);
    SpriteRenderer_SetSubSurfacePosition(&set->renderer, 0, Px(512));
    return set;
}

bool ResourceSet_Usable(const SpriteResourceSet *set, u32 kind)
{
    return set != nullptr && set->collections[kind] != nullptr && set->ids[kind] != nullptr
        && set->resources[kind] != nullptr && set->sent[kind] != nullptr;
}

s32 ResourceSet_Find(const SpriteResourceSet *set, u32 kind, u16 id)
{
    if (!ResourceSet_Usable(set, kind)) {
        return -1;
    }
    for (u32 slot = 0; slot < set->capacity[kind]; slot++) {
        // The resource test keeps a search for the marker value from matching a free slot, whose
        // id is the marker and whose resource is null.
        if (set->ids[kind][slot] == id && set->resources[kind][slot] != nullptr) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

// Puts the resource in the first slot that still holds the marker. An id must differ from its
// kind's marker, or the slot would count as free and be overwritten.
void ResourceSet_Load(SpriteResourceSet *set, ArchiveHandle *archive, u32 kind, u32 member, u16 id)
{
    if (!ResourceSet_Usable(set, kind) || archive == nullptr) {
        return;
    }
    u32 slot = 0;
    while (slot < set->capacity[kind] && set->ids[kind][slot] != set->freeMarker[kind]) {
        slot++;
    }
    if (slot == set->capacity[kind]) {
        Debug_AssertFailed(); // every slot of the kind is taken
        return;
    }
    SpriteResource *resource =
        FieldCutInGraphics_LoadResource(set->collections[kind], archive, kind, member, static_cast<s32>(id), kHeap);
    // The slot is written only after a successful load, so a failed one stays free.
    if (resource == nullptr) {
        return;
    }
    set->ids[kind][slot] = id;
    set->resources[kind][slot] = resource;
}

// Transfers an id's characters or palette and discards its file data.
void ResourceSet_TransferAndDiscard(SpriteResourceSet *set, u32 kind, u16 id)
{
    s32 slot = ResourceSet_Find(set, kind, id);
    if (slot < 0) {
        Debug_AssertFailed(); // not loaded
        return;
    }
    SpriteResource *resource = set->resources[kind][slot];
    bool sent = kind == SPRITE_RESOURCE_CHARS ? SpriteResource_TransferCharsFreeable(resource)
                                              : SpriteResource_TransferPalette(resource);
    set->sent[kind][slot] = sent;
    // File data is dropped only once its contents have been transferred; after a failed transfer
    // it stays with the resource.
    if (sent) {
        SpriteResource_DiscardFileData(resource);
    }
}

Sprite *ResourceSet_AddSprite(SpriteResourceSet *set, u32 header, const s32 (&ids)[4], s32 priority,
    const FieldCutInSprite &record)
{
    if (set == nullptr || set->list == nullptr) {
        return nullptr;
    }
    // The marker of the animation kind stands for no animation: the flyer passes 2, the marker set
    // in LoadResources, and gets a header without an animation bank.
    const s32 anim = ids[3] == set->freeMarker[3] ? SPRITE_RESOURCE_NONE : ids[3];
    if (!SpriteResource_MakeHeader(&set->headers[header], ids[0], ids[1], ids[2], anim, SPRITE_RESOURCE_NONE,
            SPRITE_RESOURCE_NONE, 0, 0, set->collections[0], set->collections[1], set->collections[2],
            set->collections[3], nullptr, nullptr)) {
        return nullptr;
    }
    SpriteTemplate t { set->list, &set->headers[header], { Px(record.x), Px(record.y), 0 }, { kOne, kOne, kOne }, 0,
        priority, kMainScreen, kHeap };
    return Sprite_Add(&t);
}

// Frees a set in whatever state ResourceSet_New or the loads left it. Sprites of its list must
// have been removed by the caller beforehand.
void ResourceSet_Free(SpriteResourceSet *set)
{
    if (set == nullptr) {
        return;
    }
    if (set->list != nullptr) {
        SpriteList_Delete(set->list);
    }
    for (u32 kind = 0; kind < 4; kind++) {
        for (u32 slot = 0; ResourceSet_Usable(set, kind) && slot < set->capacity[kind]; slot++) {
            SpriteResource *resource = set->resources[kind][slot];
            if (resource == nullptr) {
                continue;
            }
            // Video memory is released while the resource still exists, before its collection is
            // freed below.
            if (set->sent[kind][slot]) {
                FieldCutInGraphics_ReleaseVram(resource, kind);
            }
        }
        if (set->collections[kind] != nullptr) {
            SpriteResource_FreeCollection(set->collections[kind]);
        }
        for (void *block : { static_cast<void *>(set->ids[kind]), static_cast<void *>(set->resources[kind]),
                 static_cast<void *>(set->sent[kind]) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
    }
    Heap_Free(set);
}

// --- the flying creature ---

struct FlyerWork {
    FlightArrival *arrival;
    // FlyerUpdate runs the step table only while this is 1, which StartArrival sets.
    u32 list;
    u32 step;
    // 0 during the flight, 2 once it is over; WaitFlight polls it.
    u32 phase;
    s32 baseX;
    s32 baseY;
    s32 offsetX; // 20.12
    s32 offsetY;
    s32 scale;
    s32 rotation;
    s32 angle;
    // Distance from the base point in 20.12 pixels; with angle it gives the offsets.
    s32 radius;
    s32 radiusSpeed;
    s32 scaleStep;
    // Update counter shared by WaitToReturn and Land, so the step before each must reset it.
    u32 frames;
    PoolObject *jump;
    SysTask *camera;
    Sprite *sprite;
};

MapObject *PlayerObject(const FlightArrival *arrival)
{
    if (arrival->fieldSystem == nullptr) {
        return nullptr;
    }
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(arrival->fieldSystem);
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

// Writes position, scale and rotation to the flyer record the draw task reads. Offsets lose their
// fraction toward zero, so less than one pixel either way counts as none.
void Place(FlyerWork *w)
{
    FieldCutInSprite &s = w->arrival->flyer;
    s.x = w->baseX + w->offsetX / kOne;
    s.y = w->baseY + w->offsetY / kOne;
    s.scale = w->scale;
    s.rotation = w->rotation;
}

// Sets up the swoop. At 45 degrees and radius 192 both offsets are about 135 pixels, so the flyer
// starts near (263, 246) and closes in on its base at (128, 111).
void StartArrival(FlyerWork *w)
{
    FlightArrival *arrival = w->arrival;
    w->list = 1;
    w->step = 0;
    w->phase = 0;
    w->baseX = 128;
    w->baseY = 111;
    w->scale = 2 * kOne;
    w->rotation = 350;
    w->scaleStep = kOne / 4;
    w->angle = 45;
    w->radius = Px(192);
    w->radiusSpeed = Px(32);
    w->offsetX = Mul(Math_CosDegrees(45), w->radius);
    w->offsetY = Mul(Math_SinDegrees(w->angle), w->radius);
    Place(w);
    arrival->flyer.visible = 1;
    FieldCutInSprite &figure = arrival->figure;
    figure.x = arrival->flyer.x;
    // The figure is kept 18 pixels above the flyer here and throughout the swoop.
    figure.y = arrival->flyer.y - 18;
    w->jump = FieldCutInJump_Add(arrival->pool, &figure);
    w->camera = FieldCameraZoom_Start(arrival->fieldSystem, kHeap);
    FieldCameraZoom_Set(w->camera, CAMERA_DISTANCE_TWEEN_BY_DELTA, kCameraDelta, kCameraFrames);
    figure.affine = 1;
    figure.scale = 2 * kOne;
    figure.rotation = 0;
    figure.animation = 2;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 1, 1, SCREEN_WIPE_WHITE, 6, 1, kHeap);
}

// Shrinks the radius by a speed that itself falls by 1.75 pixels a call: 192, 160, 129.75 and so
// on, reaching 0 on the eighth call. The scale goes from 2 to 1 in the first four.
int SwoopDown(FlyerWork *w)
{
    FieldCutInSprite &figure = w->arrival->figure;
    w->radius = std::max(w->radius - w->radiusSpeed, 0);
    if (w->radiusSpeed > kOne / 2) {
        w->radiusSpeed = std::max(w->radiusSpeed - kOne * 7 / 4, kOne);
    }
    if (w->angle < 90) {
        w->angle += 4;
    }
    w->scale = std::max(w->scale - w->scaleStep, kOne);
    // The x offset keeps to 45 degrees while the y offset follows the growing angle, which bends
    // the path.
    w->offsetX = Mul(Math_CosDegrees(45), w->radius);
    w->offsetY = Mul(Math_SinDegrees(w->angle), w->radius);
    Place(w);
    figure.scale = w->scale;
    figure.x = w->arrival->flyer.x;
    figure.y = w->arrival->flyer.y - 18;
    if (w->radius == 0) {
        // At radius 0 the flyer is exactly on its base point. Returning 1 lets DropFigure run in
        // the same update, so no frame is lost between them.
        w->step = 1;
        return 1;
    }
    return 0;
}

// Starts the figure's jump and the camera's way back together, then presets the departure from
// radius 0 at 128 degrees.
int DropFigure(FlyerWork *w)
{
    FieldCutInJump_Start(w->jump, 2);
    FieldCameraZoom_Set(w->camera, CAMERA_DISTANCE_TWEEN_BACK, 0, kCameraFrames);
    w->scaleStep = kOne / 4;
    w->angle = 128;
    w->radius = 0;
    w->radiusSpeed = kOne * 3 / 2;
    w->step = 2;
    return 1;
}

// Moves up and to the left, gaining one pixel of speed per call up to 16. From y 111 it must rise
// 127 pixels to reach -16, which happens on the eighteenth call.
int FlyOff(FlyerWork *w)
{
    w->radius += w->radiusSpeed;
    w->radiusSpeed = std::min(w->radiusSpeed + kOne, Px(16));
    if (w->angle < 160) {
        w->angle += 1;
    }
    w->rotation += 2;
    w->scale = std::min(w->scale + w->scaleStep, kOne);
    FieldCutInSprite &s = w->arrival->flyer;
    s.x = w->baseX + Mul(Math_CosDegrees(w->angle), w->radius) / kOne;
    // The vertical part is subtracted here, whereas Place adds it, so this step writes the record
    // itself.
    s.y = w->baseY - Mul(Math_SinDegrees(128), w->radius) / kOne;
    s.scale = w->scale;
    s.rotation = w->rotation;
    if (s.y <= -16) {
        w->step = 3;
        return 1;
    }
    return 0;
}

int Gone(FlyerWork *w)
{
    w->arrival->flyer.visible = 0;
    w->arrival->figure.animation = 1;
    w->frames = 0;
    w->step = 4;
    // WaitToReturn runs in this same update, which therefore counts as the first of its twenty.
    return 1;
}

int WaitToReturn(FlyerWork *w)
{
    if (++w->frames < 20) {
        return 0;
    }
    w->baseX = 136;
    w->baseY = 79;
    w->scale = kOne;
    w->rotation = 0;
    w->scaleStep = kOne / 8;
    // At 315 degrees the offsets point right and up, so the second pass comes in from the upper
    // right.
    w->angle = 315;
    w->radius = Px(128);
    w->radiusSpeed = Px(2);
    w->offsetX = 0;
    w->offsetY = 0;
    // ShrinkAway follows in the same update and replaces this position before anything is drawn;
    // the first one shown is about (225, -10).
    Place(w);
    w->arrival->flyer.visible = 1;
    w->arrival->figure.animation = 6;
    w->arrival->figure.animating = 1;
    w->step = 5;
    return 1;
}

// Draws the flyer in to (136, 79) as it shrinks to a quarter. The speed rises from 2 to 16 pixels
// a call, so the radius of 128 is used up on the twelfth call.
int ShrinkAway(FlyerWork *w)
{
    w->radius = std::max(w->radius - w->radiusSpeed, 0);
    if (w->radiusSpeed < Px(16)) {
        w->radiusSpeed += Px(2);
    }
    w->offsetX = Mul(Math_CosDegrees(315), w->radius);
    w->offsetY = Mul(Math_SinDegrees(w->angle), w->radius);
    w->scale = std::max(w->scale - w->scaleStep, kOne / 4);
    w->rotation = std::min(w->rotation + 6, 60);
    Place(w);
    if (w->radius == 0) {
        w->arrival->flyer.visible = 0;
        w->frames = 0;
        w->step = 6;
    }
    // Returning 0 even at the end leaves the first Land count to the next update.
    return 0;
}

// Swaps the figure for the real player by frame count, then holds the flight open until at least
// frame 16 and until the camera is back.
int Land(FlyerWork *w)
{
    FlightArrival *arrival = w->arrival;
    w->frames++;
    if (w->frames == 8) {
        arrival->figure.animation = 1;
        if (MapObject *player = PlayerObject(arrival)) {
            MapObject_SetHidden(player, 0);
        }
        // Records the arrival's own frame number at which the player was shown again.
        arrival->shownFrame = arrival->frameCount;
    } else if (w->frames == 10) {
        // The figure goes two updates after the player object is shown, so there is no gap with
        // neither visible.
        arrival->figure.visible = 0;
    }
    if (w->frames >= 16 && FieldCameraZoom_IsDone(w->camera)) {
        w->frames = 0;
        w->phase = 2;
        w->step = 7;
    }
    return 0;
}

// Keeps the object alive and still until WaitFlight sees phase 2 and removes it.
int Rest(FlyerWork *)
{
    return 0;
}

using FlyerStep = int (*)(FlyerWork *);
// The steps store their successor as a literal index, so the order here must match those numbers.
constexpr FlyerStep kArrivalSteps[] = { SwoopDown, DropFigure, FlyOff, Gone, WaitToReturn, ShrinkAway, Land, Rest };

int FlyerInit(PoolObject *object, void *work)
{
    auto *w = static_cast<FlyerWork *>(work);
    w->arrival = static_cast<FlightArrival *>(ObjectPool_GetObjectContext(object));
    return w->arrival != nullptr ? 1 : 0;
}

void FlyerUpdate(PoolObject *, void *work)
{
    auto *w = static_cast<FlyerWork *>(work);
    if (w->list != 1) {
        return;
    }
    // A step that returns 1 hands over to the next in the same update. The bound of nine passes
    // for eight steps stops a chain that would never return 0.
    for (u32 guard = 0; guard <= std::size(kArrivalSteps); guard++) {
        if (kArrivalSteps[std::min<u32>(w->step, std::size(kArrivalSteps) - 1)](w) == 0) {
            break;
        }
    }
}

// Removes the sprite while its list still exists and blanks the flyer record, which belongs to the
// arrival and outlives this object.
void FlyerDestroy(PoolObject *, void *work)
{
    auto *w = static_cast<FlyerWork *>(work);
    if (w->sprite != nullptr) {
        Sprite_Remove(w->sprite);
        w->sprite = nullptr;
    }
    w->arrival->flyer = FieldCutInSprite {};
}

constexpr ObjectPoolTemplate kFlyerTemplate =
    ObjectPool_MakeTemplate<FlyerWork>(FlyerInit, FlyerDestroy, FlyerUpdate, nullptr);

// Null once the object is gone or was never made. Callers rely on that to skip drawing and to
// treat the flight as over.
FlyerWork *Flyer(const FlightArrival *arrival)
{
    if (arrival == nullptr || arrival->flyerObject == nullptr || !ObjectPool_IsObjectActive(arrival->flyerObject)) {
        return nullptr;
    }
    return static_cast<FlyerWork *>(ObjectPool_GetObjectWork(arrival->flyerObject));
}

// --- steps ---

Sprite *sFigureSprite[FLIGHT_ARRIVAL_POOL_SIZE];

// The index comes from the pointer's distance to the pool's start, so an arrival outside sPool
// must not be passed.
Sprite *&FigureSprite(const FlightArrival *arrival)
{
    return sFigureSprite[arrival - sPool];
}

int HidePlayer(FlightArrival *arrival)
{
    if (MapObject *player = PlayerObject(arrival)) {
        MapObject_SetHidden(player, 1);
    }
    arrival->step++;
    return 0;
}

// Makes the object pool and, given a field system, loads and transfers the graphics. It advances
// even when something fails, and later steps test for null.
int LoadResources(FlightArrival *arrival)
{
    arrival->pool = ObjectPool_New(kHeap, static_cast<s32>(kObjects));
    if (arrival->fieldSystem != nullptr) {
        // Capacities and free markers run in the order characters, palettes, cells, animations.
        // The markers 4, 3, 4 and 2 lie outside the ids 0 to 2 loaded for their kinds.
        arrival->resources = ResourceSet_New({ 2, 2, 2, 1 }, { 4, 3, 4, 2 }, kSprites);
        ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
        if (archive == nullptr) {
            Debug_AssertFailed();
        }
        SpriteResourceSet *set = arrival->resources;
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_CHARS, 7, 0);
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_PALETTE, 3, 0);
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_CELL_BANK, 8, 0);
        const bool female = arrival->gender == 1;
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_CHARS, female ? 16 : 13, 2);
        // Gender 1 has its own palette under id 1; the other figure shares palette 0 with the
        // flyer, and Launch picks between them by the same test.
        if (female) {
            ResourceSet_Load(set, archive, SPRITE_RESOURCE_PALETTE, 4, 1);
        }
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_CELL_BANK, female ? 17 : 14, 2);
        ResourceSet_Load(set, archive, SPRITE_RESOURCE_CELL_ANIM_BANK, female ? 18 : 15, 1);
        if (archive != nullptr) {
            Archive_Close(archive);
        }
        // The transfers work on file data already in memory, so the archive can be closed before
        // them.
        ResourceSet_TransferAndDiscard(set, SPRITE_RESOURCE_CHARS, 0);
        ResourceSet_TransferAndDiscard(set, SPRITE_RESOURCE_PALETTE, 0);
        ResourceSet_TransferAndDiscard(set, SPRITE_RESOURCE_CHARS, 2);
        if (female) {
            ResourceSet_TransferAndDiscard(set, SPRITE_RESOURCE_PALETTE, 1);
        }
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    }
    arrival->step++;
    return 0;
}

int Launch(FlightArrival *arrival)
{
    arrival->figure = FieldCutInSprite { 128, 96, 1, 6, 0, 131, 0, kOne, 0, 1 };
    const s32 figureIds[4] = { 2, arrival->gender == 1 ? 1 : 0, 2, 1 };
    FigureSprite(arrival) = ResourceSet_AddSprite(arrival->resources, 0, figureIds, 131, arrival->figure);
    // The flyer record starts invisible; StartArrival shows it after placing it.
    arrival->flyer = FieldCutInSprite { 0, 0, 0, 0, 0, 132, 1, kOne, 0, 1 };
    if (arrival->pool != nullptr) {
        arrival->flyerObject = ObjectPool_AddObject(arrival->pool, &kFlyerTemplate, nullptr, 0, arrival,
            kFlyerPriority);
    }
    // Without a flyer object the step still advances, and WaitFlight then finishes at once.
    if (FlyerWork *w = Flyer(arrival)) {
        const s32 flyerIds[4] = { 0, 0, 0, 2 };
        w->sprite = ResourceSet_AddSprite(arrival->resources, 1, flyerIds, 132, arrival->flyer);
        StartArrival(w);
    }
    arrival->drawing = 1;
    arrival->step++;
    return 0;
}

void ReleaseFlyer(FlightArrival *arrival)
{
    if (FlyerWork *w = Flyer(arrival)) {
        if (w->jump != nullptr) {
            ObjectPool_RemoveObject(w->jump);
            w->jump = nullptr;
        }
        FieldCameraZoom_Free(w->camera);
        w->camera = nullptr;
        // Removed last, because the work that holds the jump and camera pointers belongs to this
        // object.
        ObjectPool_RemoveObject(arrival->flyerObject);
    }
    arrival->flyerObject = nullptr;
}

int WaitFlight(FlightArrival *arrival)
{
    FlyerWork *w = Flyer(arrival);
    if (w != nullptr && w->phase != 2) {
        return 0;
    }
    ReleaseFlyer(arrival);
    arrival->step++;
    return 0;
}

// Frees from the users down to what they use: flyer, figure sprite, object pool, then the set with
// the sprite list. Cleared pointers make a second call harmless.
void ReleaseAll(FlightArrival *arrival)
{
    ReleaseFlyer(arrival);
    if (FigureSprite(arrival) != nullptr) {
        Sprite_Remove(FigureSprite(arrival));
        FigureSprite(arrival) = nullptr;
    }
    if (arrival->pool != nullptr) {
        ObjectPool_Free(arrival->pool);
        arrival->pool = nullptr;
    }
    ResourceSet_Free(arrival->resources);
    arrival->resources = nullptr;
    arrival->drawing = 0;
}

int Finish(FlightArrival *arrival)
{
    ReleaseAll(arrival);
    // Reports the end but leaves the slot taken until FlightArrival_End.
    arrival->done = 1;
    arrival->step++;
    return 0;
}

int Idle(FlightArrival *)
{
    return 0;
}

using Step = int (*)(FlightArrival *);
constexpr Step kSteps[] = { HidePlayer, LoadResources, Launch, WaitFlight, Finish, Idle };

void ArrivalTask(SysTask *, void *data)
{
    auto *arrival = static_cast<FlightArrival *>(data);
    if (arrival->live == 0) {
        return;
    }
    arrival->frameCount++;
    // The steps in the table each return 0, so one runs per frame; the index is clamped so that a
    // step past the end lands on Idle.
    for (u32 guard = 0; guard <= std::size(kSteps); guard++) {
        if (kSteps[std::min<u32>(arrival->step, std::size(kSteps) - 1)](arrival) == 0) {
            break;
        }
    }
}

// After the flyer's update, so the sprites show this frame's motion.
void DrawTask(SysTask *, void *data)
{
    auto *arrival = static_cast<FlightArrival *>(data);
    if (arrival->live == 0 || arrival->drawing == 0) {
        return;
    }
    if (arrival->pool != nullptr) {
        ObjectPool_DrawAll(arrival->pool);
    }
    FieldCutInSprite_Sync(FigureSprite(arrival), arrival->figure);
    if (FlyerWork *w = Flyer(arrival)) {
        FieldCutInSprite_Sync(w->sprite, arrival->flyer);
    }
    if (arrival->resources != nullptr && arrival->resources->list != nullptr) {
        // The list is updated after both records are copied, so the sprites are drawn from this
        // frame's values.
        SpriteList_Update(arrival->resources->list);
    }
}

} // namespace

FlightArrival *FlightArrival_Start(FieldSystem *fieldSystem, u32 gender)
{
    FlightArrival start {};
    // Any nonzero gender becomes 1, the value LoadResources and Launch compare with.
    start.gender = gender != 0 ? 1 : 0;
    start.fieldSystem = fieldSystem;
    FlightArrival *arrival =
        FieldCutIn_TakeSlot(sPool, start, ArrivalTask, FLIGHT_ARRIVAL_PRIORITY, DrawTask, kDrawPriority);
    if (arrival != nullptr) {
        // The sprite table is separate from the slot, so an entry left by an earlier arrival must
        // be cleared here.
        FigureSprite(arrival) = nullptr;
    }
    return arrival;
}

// A null arrival counts as done, so a caller whose start got no slot does not wait forever.
bool FlightArrival_IsDone(const FlightArrival *arrival)
{
    return arrival == nullptr || arrival->live == 0 || arrival->done != 0;
}

void FlightArrival_End(FlightArrival *arrival)
{
    // The callback releases what an interrupted flight still holds and shows the player again,
    // since Land may not have got that far.
    FieldCutIn_ReleaseSlot(arrival, [](FlightArrival *unfinished) {
        ReleaseAll(unfinished);
        if (MapObject *player = PlayerObject(unfinished)) {
            MapObject_SetHidden(player, 0);
        }
    });
}

// Returns 0 both during the swoop and when there is no flyer.
u32 FlightArrival_GetFlyerStep(const FlightArrival *arrival)
{
    const FlyerWork *w = Flyer(arrival);
    return w != nullptr ? w->step : 0;
}

u32 FlightArrival_GetFlyerPhase(const FlightArrival *arrival)
{
    const FlyerWork *w = Flyer(arrival);
    return w != nullptr ? w->phase : 0;
}

// Only blanks the records and frees nothing they point to, so running arrivals must be ended
// first.
void FlightArrival_ResetAll()
{
    for (FlightArrival &slot : sPool) {
        slot = FlightArrival {};
    }
    for (Sprite *&sprite : sFigureSprite) {
        sprite = nullptr;
    }
}
