/*
 * Loads the plaza's models, textures and animations from a resource list, then advances and draws
 * the map, the placed objects and the rides. PlazaScene3D_New allocates fixed pools, Load fills
 * the shared resources, and AddRide and AddObject claim pool entries whose used flag is 0. Models
 * are shared per kind or per ride model, while each object or ride keeps its own frames, modes and
 * position. Update moves the frames and runs the finish callbacks; Draw then puts the per-entry
 * state onto the shared models. Objects must be released before Unload, because stopping their
 * animations needs the loaded kind data.
 */
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"

#include "game/graphics/graphics_load.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_3d_model.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

// Stands for a missing list word or member. As the largest u32 it fails the word < memberCount
// test in Member, so absence passes through without a separate check.
constexpr u32 kAbsent = 0xFFFFFFFF;
// Half a frame in 20.12, 2048. PlayOnce stops this far before the end so that the last frame is
// still the one shown.
constexpr s32 kHalfFrame = FX_ONE / 2;
// Start words of the runs in the resource list. The runs hold archive member numbers, except those
// at 88 and 90, which hold a material count per ride model and the index of the one material each
// of ride animations 1-3 drives.
constexpr u32 kListWordKindModel = 0;
constexpr u32 kListWordKindAnim = 18;
constexpr u32 kListWordRideModel = 72;
constexpr u32 kListWordRideTexture = 74;
constexpr u32 kListWordRideAnim = 80;
constexpr u32 kListWordRideMaterials = 88;
constexpr u32 kListWordRideAnimMaterial = 90;
constexpr u32 kListWordMapModel = 96;
constexpr u32 kListWordMapAnim = 99;
// Map animation 3 belongs to map model 1, the others to map model 0.
constexpr u32 kMapAnimModel[PLAZA_MAP_ANIM_COUNT] = { 0, 0, 0, 1, 0 };
// Left out of AttachMap, whose loop uses this number as its upper bound; it is attached and
// detached on request only.
constexpr u32 kExtraMapAnim = 4;
// New objects wait 0 to 19 updates in the pausing modes, since RandomWait takes the remainder by
// this number.
constexpr u32 kInitialRandomRange = 20;
// These kinds keep their own material colours.
constexpr u32 kOwnColourKinds[] = { 11, 12 };

// The resource list as it was read: words past its end, or naming members
// the archive lacks, are absent.
struct ResourceList {
    // Null when the list could not be read; Word then reports each word as absent.
    const u8 *bytes;
    u32 size;
    // Zero until the scene archive is open, which makes each member absent, so it must be set
    // before the Load functions use the list.
    u32 memberCount;

    u32 Word(u32 i) const
    {
        // The sum is done in 64 bits so a large index cannot wrap round and pass. A partial word
        // at the end counts as absent: with size 10, words 0 and 1 are readable, but word 2 would
        // need 12 bytes.
        if (bytes == nullptr || static_cast<u64>(i) * 4 + 4 > size) {
            return kAbsent;
        }
        const u8 *p = bytes + i * 4;
        // Assembled byte by byte as little-endian, so the buffer needs no alignment.
        return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
            | static_cast<u32>(p[3]) << 24;
    }
    u32 Member(u32 i) const
    {
        u32 word = Word(i);
        return word < memberCount ? word : kAbsent;
    }
    // An animation word: none when absent or equal to its model's word.
    u32 Anim(u32 i, u32 noneWord) const
    {
        u32 word = Word(i);
        // Repeating the model's member number is how the list says that there is no animation, so
        // the comparison has to come before the member is accepted.
        return word == Word(noneWord) ? kAbsent : Member(i);
    }
};

bool IsModelOrTexture(const void *file)
{
    // Reads the header straight away, so the callers run their member check on the file first.
    u32 magic = static_cast<const ModelFileHeader *>(file)->magic;
    return magic == MODEL_FILE_MAGIC_MODEL || magic == MODEL_FILE_MAGIC_TEXTURE;
}

// A raw member, checked; null when unreadable or refused.
void *LoadRawMember(ArchiveHandle *archive, u32 member, u32 heapId, u32 magic, const char *fallback)
{
    if (member == kAbsent) {
        return nullptr;
    }
    u32 size = 0;
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, 0, &size);
    if (file == nullptr) {
        return nullptr;
    }
    // Callers that want an animation pass magic 0, which names no expected type. The second test
    // then turns away a model or texture file standing in the animation's place.
    if (!Render3D_CheckMemberFile(file, size, Archive_GetId(archive), member, magic, fallback)
        || (magic == 0 && IsModelOrTexture(file))) {
        Heap_Free(file);
        return nullptr;
    }
    return file;
}

// A ride's texture file: as Plaza3D_LoadModelFile, but a texture file
// (no model) is what it is for. Its textures take VRAM at once; the copy
// kept at the heap's head holds the keys.
void LoadTextureFile(Model3DResource *holder, ArchiveHandle *archive, u32 member, u32 heapId)
{
    *holder = {};
    u32 size = 0;
    void *loaded = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, 1, &size);
    if (loaded == nullptr) {
        return;
    }
    if (!Render3D_CheckTextureMemberFile(loaded, size, Archive_GetId(archive), member, "the ride is not drawn")
        || !IsModelOrTexture(loaded)) {
        Heap_Free(loaded);
        return;
    }
    void *copy = Plaza3D_KeepUploaded(loaded, size, heapId, false);
    if (copy == nullptr) {
        return;
    }
    // The model pointer stays null, since this holder only supplies a texture block. The block
    // points into the kept copy, so the copy must live as long as a ride model uses it.
    holder->file = copy;
    holder->textureBlock = ModelFile_GetTextureBlock(copy);
}

// The loader binds the model's own textures.
void LoadBoundModel(Model3DResource *resource, ArchiveHandle *archive, u32 member, u32 heapId, bool clearColours)
{
    *resource = {};
    if (member == kAbsent) {
        return;
    }
    Plaza3D_LoadModelFile(resource, archive, member, heapId);
    if (resource->model == nullptr) {
        return;
    }
    // Must follow the null test, because a refused model leaves no file whose flags could be
    // cleared.
    if (clearColours) {
        Model_ClearMaterialColorFlags(resource->file);
    }
}

void LoadMap(PlazaScene3D *scene, const ResourceList &list, ArchiveHandle *archive, u32 workHeapId)
{
    for (u32 i = 0; i < PLAZA_MAP_MODEL_COUNT; ++i) {
        LoadBoundModel(&scene->mapModels[i], archive, list.Member(kListWordMapModel + i), workHeapId, true);
    }
    for (u32 i = 0; i < PLAZA_MAP_ANIM_COUNT; ++i) {
        // The first map model's word is the none marker for every map animation, including the one
        // that drives model 1.
        u32 member = list.Anim(kListWordMapAnim + i, kListWordMapModel);
        if (member == kAbsent) {
            continue;
        }
        Model3D_LoadAnim(&scene->mapAnims[i], &scene->mapModels[kMapAnimModel[i]], archive, member, workHeapId,
            &scene->allocator);
        // AttachMap and PlazaScene3D_AttachExtraMapAnim rely on this flag, so an animation that
        // failed to load is not added to a map object.
        scene->mapAnimPresent[i] = scene->mapAnims[i].file != nullptr ? 1 : 0;
    }
}

void LoadKinds(PlazaScene3D *scene, const ResourceList &list, ArchiveHandle *archive, u32 workHeapId)
{
    for (u32 kind = 0; kind < PLAZA_KIND_COUNT; ++kind) {
        bool clear = std::find(std::begin(kOwnColourKinds), std::end(kOwnColourKinds), kind)
            == std::end(kOwnColourKinds);
        LoadBoundModel(&scene->kindModels[kind], archive, list.Member(kListWordKindModel + kind), workHeapId, clear);
        for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
            u32 member = list.Anim(kListWordKindAnim + kind * PLAZA_SLOT_COUNT + slot, kListWordKindModel + kind);
            // Only the raw data is kept here. PlazaScene3D_AddObject builds a separate animation
            // from it for each object, which lets two objects of one kind stand on different
            // frames.
            scene->kindAnimData[kind][slot] = LoadRawMember(archive, member, workHeapId, 0, "the object stays still");
        }
    }
}

// Each of ride animations 1-3 drives one material only.
void KeepOneMaterial(Model3DAnim *anim, u32 materialCount, u32 kept)
{
    // No animation object means that the load failed or found nothing, so there are no maps to
    // disable.
    if (anim->object == nullptr) {
        return;
    }
    // The list's count is limited by the animation's real map count. With 4 materials listed, 3
    // maps and kept 1, maps 0 and 2 are disabled. An absent count falls back to mapCount, and an
    // absent kept index disables every map.
    u32 count = std::min<u32>(materialCount, anim->object->mapCount);
    for (u32 k = 0; k < count; ++k) {
        if (k != kept) {
            AnimObject_DisableMapData(anim->object, k);
        }
    }
}

void LoadRides(PlazaScene3D *scene, const ResourceList &list, ArchiveHandle *archive, u32 workHeapId)
{
    // Textures come before the models because each ride model borrows the block of its first
    // texture variant below.
    for (u32 i = 0; i < PLAZA_RIDE_MODEL_COUNT * PLAZA_RIDE_TEXTURE_COUNT; ++i) {
        u32 member = list.Member(kListWordRideTexture + i);
        if (member != kAbsent) {
            LoadTextureFile(&scene->rideTextures[i], archive, member, workHeapId);
        }
    }
    for (u32 i = 0; i < PLAZA_RIDE_MODEL_COUNT; ++i) {
        Model3DResource *model = &scene->rideModels[i];
        model->file = LoadRawMember(archive, list.Member(kListWordRideModel + i), workHeapId, MODEL_FILE_MAGIC_MODEL,
            "the ride is not drawn");
        if (model->file != nullptr) {
            model->modelSet = ModelFile_GetModelSet(model->file);
            model->model = ModelSet_GetModel(model->modelSet, 0);
            // This is only the starting block; DrawRide binds the variant of the ride being drawn.
            model->textureBlock = scene->rideTextures[i * PLAZA_RIDE_TEXTURE_COUNT].textureBlock;
        }
        for (u32 j = 0; j < PLAZA_RIDE_ANIM_COUNT; ++j) {
            u32 member = list.Anim(kListWordRideAnim + i * PLAZA_RIDE_ANIM_COUNT + j, kListWordRideModel);
            if (member == kAbsent) {
                continue;
            }
            Model3D_LoadAnim(&scene->rideAnims[i][j], model, archive, member, workHeapId, &scene->allocator);
            if (j > 0) {
                // Animation 0 keeps all its materials. For the others the index j - 1 skips it:
                // ride model 1 with animation 2 reads word 90 + 3 + 2 - 1 = 94.
                KeepOneMaterial(&scene->rideAnims[i][j], list.Word(kListWordRideMaterials + i),
                    list.Word(kListWordRideAnimMaterial + i * 3 + j - 1));
            }
        }
    }
}

void AttachMap(PlazaScene3D *scene)
{
    // Set even when nothing was loaded; PlazaScene3D_Draw tests each map model for null before
    // drawing it.
    scene->mapAttached = 1;
    for (u32 i = 0; i < PLAZA_MAP_MODEL_COUNT; ++i) {
        Model3D_InitObject(&scene->mapObjects[i], &scene->mapModels[i]);
        Model3D_SetObjectVisible(&scene->mapObjects[i], 1);
    }
    for (u32 i = 0; i < kExtraMapAnim; ++i) {
        if (scene->mapAnimPresent[i] != 0) {
            scene->mapAnimAttached[i] = 1;
            Model3D_AddAnimToObject(&scene->mapObjects[kMapAnimModel[i]], &scene->mapAnims[i]);
        }
    }
}

bool HasAnim(const PlazaScene3D *scene, const PlazaObject3D *object, u32 slot)
{
    // The range tests come first because they guard the array reads after them. Both the kind's
    // shared data and the object's own animation must exist.
    return slot < PLAZA_SLOT_COUNT && object->kind < PLAZA_KIND_COUNT
        && scene->kindAnimData[object->kind][slot] != nullptr && object->anims[slot].file != nullptr;
}

bool CheckSlot(const PlazaObject3D *object, u32 slot)
{
    // Unlike HasAnim, which reports a missing resource quietly, this treats a bad argument as a
    // caller's mistake and asserts.
    if (object == nullptr || slot >= PLAZA_SLOT_COUNT || object->kind >= PLAZA_KIND_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

s32 LoopFrame(s64 sum, s32 count)
{
    // An animation without frames stays at 0, which also keeps the remainder below from dividing
    // by zero.
    if (count <= 0) {
        return 0;
    }
    if (sum >= count || sum < 0) {
        // The remainder keeps the overshoot, so the loop does not lose time. For 10 frames
        // (40960), a sum of 41984 becomes 1024. A backward step to -1024 keeps its sign in the
        // remainder, and adding the count gives 39936.
        sum %= count;
        if (sum < 0) {
            sum += count;
        }
    }
    return static_cast<s32>(sum);
}

// Mode 1's step: 1 when the pass ended (on half a frame before the end).
bool PlayOnce(s32 *frame, s32 speed, s32 count)
{
    s64 sum = static_cast<s64>(*frame) + speed;
    // With 10 frames, frame 9.0 and speed 1.0 the sum reaches 10.0, so the pass ends and the frame
    // becomes 9.5. An animation without frames ends at once on frame 0.
    if (sum >= count) {
        *frame = std::max(count - kHalfFrame, 0);
        return true;
    }
    *frame = static_cast<s32>(sum);
    return false;
}

u32 RandomWait(const PlazaObject3D *object)
{
    // The zero test avoids a division by zero and means no pause. Callers store the result in a
    // u8, so a range above 256 would lose its high bits.
    return object->randomRange == 0 ? 0 : RandomMT_Next() % object->randomRange;
}

// One frame of a slot by its mode; 1 when a one-shot mode finished.
bool StepSlot(PlazaObject3D *object, u32 slot)
{
    s32 count = Model3D_GetAnimFrameCount(&object->anims[slot]);
    s32 *frame = &object->frame[slot];
    s32 speed = object->speed;
    switch (object->mode[slot]) {
    case PLAZA_SLOT_LOOP:
        *frame = LoopFrame(static_cast<s64>(*frame) + speed, count);
        return false;
    case PLAZA_SLOT_ONCE:
        return PlayOnce(frame, speed, count);
    case PLAZA_SLOT_LOOP_BACKWARD:
        *frame = LoopFrame(static_cast<s64>(*frame) - speed, count);
        return false;
    case PLAZA_SLOT_ONCE_BACKWARD:
        // Zero itself counts as the end. Started at 10.0 with speed 1.0, the slot reaches 1.0 on
        // the ninth update and finishes on the tenth.
        if (static_cast<s64>(*frame) - speed <= 0) {
            *frame = 0;
            return true;
        }
        *frame -= speed;
        return false;
    case PLAZA_SLOT_ONCE_THEN_PAUSE:
        // Play and pause alternate without reporting a finish, so this mode runs until it is
        // stopped or replaced. A wait of 5 holds frame 0 for five updates, and the sixth moves on.
        if (object->wait[slot] > 0) {
            --object->wait[slot];
        } else if (PlayOnce(frame, speed, count)) {
            object->wait[slot] = static_cast<u8>(RandomWait(object));
            *frame = 0;
        }
        return false;
    case PLAZA_SLOT_PAUSE_THEN_LOOP:
        // The wait is spent once after the start and not drawn again, so it only staggers objects
        // that were started together.
        if (object->wait[slot] > 0) {
            --object->wait[slot];
        } else {
            *frame = LoopFrame(static_cast<s64>(*frame) + speed, count);
        }
        return false;
    default:
        // Other modes leave the frame alone; a held slot gets its frame from
        // PlazaObject3D_SetHeldFrame.
        return false;
    }
}

void UpdateObject(PlazaScene3D *scene, PlazaObject3D *object, PlazaMap3D *owner)
{
    for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
        // Also skips unused pool entries, whose attached flags are 0 after the initial clearing or
        // a release.
        if (object->attached[slot] == 0) {
            continue;
        }
        bool finished = StepSlot(object, slot);
        Model3D_SetAnimFrame(&object->anims[slot], object->frame[slot]);
        // Mode and callback are read before PlazaObject3D_StopAnim clears them.
        u8 mode = object->mode[slot];
        if (finished && (mode == PLAZA_SLOT_ONCE || mode == PLAZA_SLOT_ONCE_BACKWARD)) {
            PlazaSlotCallback callback = object->callback[slot];
            // The slot is stopped before the callback runs, so the callback can start a new
            // animation on the same slot without having it removed again.
            PlazaObject3D_StopAnim(scene, object, slot);
            if (callback != nullptr) {
                callback(owner, object);
            }
        }
    }
}

void UpdateRide(const PlazaScene3D *scene, PlazaRide3D *ride)
{
    for (u32 a = 0; a < PLAZA_RIDE_ANIM_COUNT; ++a) {
        if (ride->animRunning[a] == 0) {
            continue;
        }
        // Rides of one model share the animation and its frame count, but each ride counts its own
        // frame; DrawRide copies that frame in just before drawing.
        s32 count = Model3D_GetAnimFrameCount(&scene->rideAnims[ride->model][a]);
        s64 sum = static_cast<s64>(ride->animFrame[a]) + FX_ONE;
        // Animations 0 and 2 loop; 1 and 3 are one-shots.
        if (a % 2 == 0) {
            ride->animFrame[a] = LoopFrame(sum, count);
        } else if (sum >= count) {
            // Clearing the flag lets the Start functions accept the one-shot again, and the frame
            // goes back to 0 here because they do not reset it.
            ride->animRunning[a] = 0;
            ride->animFrame[a] = 0;
        } else {
            ride->animFrame[a] = static_cast<s32>(sum);
        }
    }
}

void DrawObject(PlazaScene3D *scene, PlazaObject3D *object)
{
    Model3DResource *model = &scene->kindModels[object->kind];
    // Objects out of view are skipped before their alpha is touched, so they leave the shared
    // materials as they were.
    if (Plaza3D_IsObjectInView(model, &object->object) == 0) {
        return;
    }
    if (object->alphaOverride != 0) {
        // The alpha goes into the materials that all objects of the kind share. The second call
        // after the draw therefore decides what later objects of that kind are drawn with.
        Model_SetAllMaterialsAlpha(model->model, object->alphaBefore);
    }
    Model3D_DrawObject(&object->object);
    if (object->alphaOverride != 0) {
        Model_SetAllMaterialsAlpha(model->model, object->alphaAfter);
    }
}

void DrawRide(PlazaScene3D *scene, PlazaRide3D *ride)
{
    Model3DResource *model = &scene->rideModels[ride->model];
    if (Model3D_GetObjectVisible(&ride->object) == 0 || Plaza3D_IsObjectInView(model, &ride->object) == 0) {
        return;
    }
    TextureBlock *block = scene->rideTextures[ride->model * PLAZA_RIDE_TEXTURE_COUNT + ride->textureVariant].textureBlock;
    // A variant whose textures do not bind would draw with stale addresses.
    if (block == nullptr || ModelSet_BindTextureBlock(model->modelSet, block) == 0) {
        ModelSet_ReleaseTextureBlock(model->modelSet);
        return;
    }
    Model3DAnim *anims = scene->rideAnims[ride->model];
    for (u32 a = 0; a < PLAZA_RIDE_ANIM_COUNT; ++a) {
        if (ride->animRunning[a] != 0) {
            // The shared animations belong to this ride only during its draw. They must come off
            // afterwards, or the next ride of the same model would find them attached elsewhere
            // with another ride's frames.
            Model3D_SetAnimFrame(&anims[a], ride->animFrame[a]);
            Model3D_AddAnimToObject(&ride->object, &anims[a]);
        }
    }
    Model3D_DrawObject(&ride->object);
    for (u32 a = 0; a < PLAZA_RIDE_ANIM_COUNT; ++a) {
        if (ride->animRunning[a] != 0) {
            Model3D_RemoveAnimFromObject(&ride->object, &anims[a]);
        }
    }
    ModelSet_ReleaseTextureBlock(model->modelSet);
}

void ApplyRidePosition(PlazaRide3D *ride)
{
    Model3D_SetObjectPosition(&ride->object, ride->base.x + ride->offset.x, ride->base.y + ride->offset.y,
        ride->base.z + ride->offset.z);
}

} // namespace

PlazaScene3D *PlazaScene3D_New(u32 rideCount, u32 objectCount, u32 heapId, u32 workHeapId)
{
    auto *scene = static_cast<PlazaScene3D *>(Heap_AllocFromHead(heapId, sizeof(PlazaScene3D)));
    if (scene == nullptr) {
        return nullptr;
    }
    // Zero is the state the rest relies on: not loaded, nothing attached, no pools.
    std::memset(scene, 0, sizeof(*scene));
    scene->rides = static_cast<PlazaRide3D *>(Heap_AllocFromHead(heapId, sizeof(PlazaRide3D) * rideCount));
    scene->objects = static_cast<PlazaObject3D *>(Heap_AllocFromHead(heapId, sizeof(PlazaObject3D) * objectCount));
    // A count is set only when its pool exists. If the allocation fails it stays 0, so the update
    // and add loops run over nothing, and the caller still gets a scene.
    if (scene->rides != nullptr) {
        std::memset(scene->rides, 0, sizeof(PlazaRide3D) * rideCount);
        scene->rideCount = rideCount;
    }
    if (scene->objects != nullptr) {
        std::memset(scene->objects, 0, sizeof(PlazaObject3D) * objectCount);
        scene->objectCount = objectCount;
    }
    Heap_InitAllocator(&scene->allocator, workHeapId, 4);
    return scene;
}

void PlazaScene3D_Load(PlazaScene3D *scene, u32 variant, u32 layout, u32 heapId, u32 workHeapId)
{
    // Loading again is allowed only after PlazaScene3D_Unload, since a second load would overwrite
    // the pointers to the first one's resources.
    if (scene == nullptr || scene->loaded != 0) {
        Debug_AssertFailed();
        return;
    }
    scene->variant = static_cast<u8>(variant);
    scene->layout = static_cast<u8>(layout);
    ResourceList list {};
    // The lists lie five variants to a layout, starting from member 1: layout 2 with variant 3
    // gives 2 * 5 + 3 + 1 = 14.
    const u32 listMember = layout * 5 + variant + 1;
    if (Archive_Exists(PLAZA_MAP_ARCHIVE) && Archive_GetMemberCountById(PLAZA_MAP_ARCHIVE) > listMember) {
        list.bytes = static_cast<const u8 *>(
            Graphics_LoadMemberWithSize(PLAZA_MAP_ARCHIVE, listMember, 0, heapId, 1, &list.size));
    }
    if (list.bytes == nullptr) {
        list.size = 0;
    }
    // Without either archive the plaza is drawn empty.
    ArchiveHandle *archive
        = list.bytes != nullptr && Archive_Exists(PLAZA_SCENE_ARCHIVE) ? Archive_Open(PLAZA_SCENE_ARCHIVE, heapId) : nullptr;
    Heap_InitAllocator(&scene->allocator, workHeapId, 4);
    if (archive != nullptr) {
        // Must precede the three loaders, which would otherwise find each member absent.
        list.memberCount = Archive_GetMemberCount(archive);
        LoadMap(scene, list, archive, workHeapId);
        LoadKinds(scene, list, archive, workHeapId);
        LoadRides(scene, list, archive, workHeapId);
        Archive_Close(archive);
    }
    // The list is read word by word during loading, so it can be freed only after the loaders are
    // done.
    if (list.bytes != nullptr) {
        Heap_Free(const_cast<u8 *>(list.bytes));
    }
    AttachMap(scene);
    // Set even when an archive was missing, so that Unload runs its cleanup and a second Load is
    // refused.
    scene->loaded = 1;
}

void PlazaScene3D_Unload(PlazaScene3D *scene)
{
    if (scene == nullptr || scene->loaded == 0) {
        return;
    }
    for (u32 i = 0; i < PLAZA_MAP_ANIM_COUNT; ++i) {
        if (scene->mapAnimAttached[i] != 0) {
            // An animation is taken off its map object before it is freed, so the object does not
            // keep a pointer to released memory.
            Model3D_RemoveAnimFromObject(&scene->mapObjects[kMapAnimModel[i]], &scene->mapAnims[i]);
            scene->mapAnimAttached[i] = 0;
        }
        Model3D_FreeAnim(&scene->mapAnims[i], &scene->allocator);
        scene->mapAnimPresent[i] = 0;
    }
    scene->mapAttached = 0;
    for (Model3DResource &model : scene->mapModels) {
        Plaza3D_FreeModelFile(&model);
    }
    for (u32 kind = 0; kind < PLAZA_KIND_COUNT; ++kind) {
        // Animations that placed objects built from this data are not freed here;
        // PlazaObject3D_Release does that and has to run earlier.
        for (void *&data : scene->kindAnimData[kind]) {
            if (data != nullptr) {
                Heap_Free(data);
                data = nullptr;
            }
        }
        Plaza3D_FreeModelFile(&scene->kindModels[kind]);
    }
    for (u32 i = 0; i < PLAZA_RIDE_MODEL_COUNT; ++i) {
        for (Model3DAnim &anim : scene->rideAnims[i]) {
            Model3D_FreeAnim(&anim, &scene->allocator);
        }
        // The ride model borrows its texture files' blocks; they return their own VRAM.
        if (scene->rideModels[i].file != nullptr) {
            Heap_Free(scene->rideModels[i].file);
        }
        scene->rideModels[i] = {};
    }
    for (Model3DResource &texture : scene->rideTextures) {
        Model3D_FreeModel(&texture);
    }
    scene->loaded = 0;
}

void PlazaScene3D_Delete(PlazaScene3D *scene)
{
    if (scene == nullptr) {
        return;
    }
    // Unload comes first because it needs the resource pointers and the allocator held inside the
    // scene, which is freed last.
    PlazaScene3D_Unload(scene);
    if (scene->rides != nullptr) {
        Heap_Free(scene->rides);
    }
    if (scene->objects != nullptr) {
        Heap_Free(scene->objects);
    }
    Heap_Free(scene);
}

void PlazaScene3D_Update(PlazaScene3D *scene, PlazaMap3D *owner)
{
    if (scene == nullptr) {
        return;
    }
    for (u32 i = 0; i < PLAZA_MAP_ANIM_COUNT; ++i) {
        // A detached animation does not advance, so the extra one stands still until it is
        // attached.
        if (scene->mapAnimAttached[i] != 0) {
            Model3D_LoopAnimFrame(&scene->mapAnims[i], FX_ONE);
            scene->mapAnimFrame[i] = Model3D_GetAnimFrame(&scene->mapAnims[i]);
        }
    }
    for (u32 i = 0; i < scene->rideCount; ++i) {
        UpdateRide(scene, &scene->rides[i]);
    }
    for (u32 i = 0; i < scene->objectCount; ++i) {
        UpdateObject(scene, &scene->objects[i], owner);
    }
}

void PlazaScene3D_Draw(PlazaScene3D *scene)
{
    // A scene that lacks either pool draws nothing at all, not even the map.
    if (scene == nullptr || scene->rides == nullptr || scene->objects == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (scene->mapAttached != 0) {
        for (u32 i = 0; i < PLAZA_MAP_MODEL_COUNT; ++i) {
            if (scene->mapModels[i].model != nullptr) {
                Model3D_DrawObject(&scene->mapObjects[i]);
            }
        }
    }
    for (u32 i = 0; i < scene->objectCount; ++i) {
        if (scene->objects[i].used != 0) {
            DrawObject(scene, &scene->objects[i]);
        }
    }
    for (u32 i = 0; i < scene->rideCount; ++i) {
        if (scene->rides[i].used != 0) {
            DrawRide(scene, &scene->rides[i]);
        }
    }
}

void PlazaScene3D_AttachExtraMapAnim(PlazaScene3D *scene)
{
    // Safe to repeat: a second call finds the animation attached and leaves it, so it is not added
    // twice. No frame is set here, so it goes on from the frame it already has.
    if (scene == nullptr || scene->mapAnimPresent[kExtraMapAnim] == 0 || scene->mapAnimAttached[kExtraMapAnim] != 0) {
        return;
    }
    Model3D_AddAnimToObject(&scene->mapObjects[kMapAnimModel[kExtraMapAnim]], &scene->mapAnims[kExtraMapAnim]);
    scene->mapAnimAttached[kExtraMapAnim] = 1;
}

void PlazaScene3D_DetachExtraMapAnim(PlazaScene3D *scene)
{
    if (scene == nullptr || scene->mapAnimAttached[kExtraMapAnim] == 0) {
        return;
    }
    Model3D_RemoveAnimFromObject(&scene->mapObjects[kMapAnimModel[kExtraMapAnim]], &scene->mapAnims[kExtraMapAnim]);
    scene->mapAnimAttached[kExtraMapAnim] = 0;
}

PlazaRide3D *PlazaScene3D_AddRide(PlazaScene3D *scene, u32 model, u32 textureVariant, const FixedVec3 *base)
{
    if (scene == nullptr || model >= PLAZA_RIDE_MODEL_COUNT || textureVariant >= PLAZA_RIDE_TEXTURE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    for (u32 i = 0; i < scene->rideCount; ++i) {
        PlazaRide3D *ride = &scene->rides[i];
        // The first free entry is taken. A full pool gives null without an assertion, so callers
        // must test the result.
        if (ride->used != 0) {
            continue;
        }
        std::memset(ride, 0, sizeof(*ride));
        Model3D_InitObject(&ride->object, &scene->rideModels[model]);
        Model3D_SetObjectVisible(&ride->object, 1);
        ride->base = *base;
        ride->offset = {};
        ApplyRidePosition(ride);
        // The two looping animations run from the start, while one-shots 1 and 3 stay off from the
        // clearing above until they are requested.
        ride->animRunning[0] = 1;
        ride->animRunning[2] = 1;
        ride->model = static_cast<u8>(model);
        ride->textureVariant = static_cast<u8>(textureVariant);
        ride->used = 1;
        return ride;
    }
    return nullptr;
}

PlazaObject3D *PlazaScene3D_AddObject(PlazaScene3D *scene, u32 kind, u16 column, u16 row)
{
    if (scene == nullptr || kind >= PLAZA_KIND_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    for (u32 i = 0; i < scene->objectCount; ++i) {
        PlazaObject3D *object = &scene->objects[i];
        if (object->used != 0) {
            continue;
        }
        // Clears the animation pointers of the previous user, so an entry must have gone through
        // PlazaObject3D_Release before its used flag is 0.
        std::memset(object, 0, sizeof(*object));
        Model3DResource *model = &scene->kindModels[kind];
        Model3D_InitObject(&object->object, model);
        for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
            if (scene->kindAnimData[kind][slot] != nullptr) {
                Model3D_InitAnimFromData(&object->anims[slot], model, scene->kindAnimData[kind][slot],
                    &scene->allocator);
            }
        }
        Model3D_SetObjectVisible(&object->object, 1);
        object->used = 1;
        object->kind = static_cast<u16>(kind);
        // A cell is 16 grid units wide; the column goes into the low half and the row into the
        // high half. Column 3, row 5 gives 48 and 80, packed as 0x00500030. Each half is cut to 16
        // bits so that the column cannot spill into the row.
        PlazaObject3D_SetGridPos(object, static_cast<u32>(static_cast<u16>(column * 16))
                | static_cast<u32>(static_cast<u16>(row * 16)) << 16);
        object->randomRange = kInitialRandomRange;
        object->speed = FX_ONE;
        object->alphaOverride = 0;
        // Opaque defaults have no effect until PlazaObject3D_SetAlphaOverride turns the override
        // on.
        object->alphaBefore = PLAZA_ALPHA_OPAQUE;
        object->alphaAfter = PLAZA_ALPHA_OPAQUE;
        return object;
    }
    return nullptr;
}

void PlazaRide3D_SetBase(PlazaRide3D *ride, const FixedVec3 *base)
{
    // The base is stored apart from the offset, so either can change while the other is kept.
    ride->base = *base;
    ApplyRidePosition(ride);
}

void PlazaRide3D_SetOffset(PlazaRide3D *ride, const FixedVec3 *offset)
{
    ride->offset = *offset;
    ApplyRidePosition(ride);
}

void PlazaRide3D_GetPosition(const PlazaRide3D *ride, FixedVec3 *position)
{
    *position = ride->object.position;
}

u32 PlazaRide3D_StartAnimA(PlazaRide3D *ride)
{
    // A running one-shot is left to finish rather than restarted; 0 tells the caller that this
    // request had no effect.
    if (ride->animRunning[1] != 0) {
        return 0;
    }
    ride->animRunning[1] = 1;
    return 1;
}

u32 PlazaRide3D_StartAnimB(PlazaRide3D *ride)
{
    if (ride->animRunning[3] != 0) {
        return 0;
    }
    ride->animRunning[3] = 1;
    return 1;
}

u32 PlazaRide3D_IsAnimAPlaying(const PlazaRide3D *ride)
{
    return ride->animRunning[1];
}

u32 PlazaRide3D_IsAnimBPlaying(const PlazaRide3D *ride)
{
    return ride->animRunning[3];
}

void PlazaRide3D_SetVisible(PlazaRide3D *ride, u32 visible)
{
    Model3D_SetObjectVisible(&ride->object, visible != 0 ? 1 : 0);
}

void PlazaRide3D_SetTilt(PlazaRide3D *ride, u16 angle)
{
    Model3D_SetObjectRotation(&ride->object, angle, 0);
}

void PlazaRide3D_Release(PlazaRide3D *ride)
{
    Model3D_SetObjectVisible(&ride->object, 0);
    // Frees the entry for AddRide. No animation has to be detached, because DrawRide attaches them
    // only for the length of a draw.
    ride->used = 0;
}

void PlazaObject3D_StartAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, u32 mode,
    PlazaSlotCallback callback)
{
    if (!CheckSlot(object, slot)) {
        return;
    }
    if (mode > PLAZA_SLOT_PAUSE_THEN_LOOP) {
        Debug_AssertFailed();
        return;
    }
    // An object without this animation is an accepted case. Nothing starts, and the callback will
    // not be called.
    if (!HasAnim(scene, object, slot)) {
        return;
    }
    // Restarting a slot that is still attached must not add the animation twice. The new mode and
    // callback replace the old ones, and the old callback is dropped without being called.
    if (object->attached[slot] == 0) {
        Model3D_AddAnimToObject(&object->object, &object->anims[slot]);
        object->attached[slot] = 1;
    }
    object->mode[slot] = static_cast<u8>(mode);
    object->callback[slot] = callback;
    object->wait[slot] = 0;
    switch (mode) {
    case PLAZA_SLOT_LOOP_BACKWARD:
    case PLAZA_SLOT_ONCE_BACKWARD:
        // Backward modes begin at the full frame count, the point from which StepSlot counts down.
        object->frame[slot] = Model3D_GetAnimFrameCount(&object->anims[slot]);
        break;
    case PLAZA_SLOT_ONCE_THEN_PAUSE:
    case PLAZA_SLOT_PAUSE_THEN_LOOP:
        object->frame[slot] = 0;
        object->wait[slot] = static_cast<u8>(RandomWait(object));
        break;
    default:
        object->frame[slot] = 0;
        break;
    }
    // Applied at once so that a draw before the next update already shows the starting pose.
    Model3D_SetAnimFrame(&object->anims[slot], object->frame[slot]);
}

void PlazaObject3D_PlayAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, u32 mode)
{
    PlazaObject3D_StartAnim(scene, object, slot, mode, nullptr);
}

void PlazaObject3D_StopAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot)
{
    // The HasAnim test means that after Unload this does nothing and attached stays set, which is
    // why objects are released first.
    if (!CheckSlot(object, slot) || !HasAnim(scene, object, slot) || object->attached[slot] == 0) {
        return;
    }
    Model3D_RemoveAnimFromObject(&object->object, &object->anims[slot]);
    object->attached[slot] = 0;
    object->frame[slot] = 0;
    object->mode[slot] = 0;
    object->wait[slot] = 0;
    // A stop from outside drops the callback uncalled; only a one-shot that ends by itself in
    // UpdateObject runs it.
    object->callback[slot] = nullptr;
}

void PlazaObject3D_StopAllAnims(PlazaScene3D *scene, PlazaObject3D *object)
{
    for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
        PlazaObject3D_StopAnim(scene, object, slot);
    }
}

u32 PlazaObject3D_IsAnimAttached(const PlazaScene3D *scene, const PlazaObject3D *object, u32 slot)
{
    if (!CheckSlot(object, slot) || !HasAnim(scene, object, slot)) {
        return 0;
    }
    return object->attached[slot];
}

u32 PlazaObject3D_GetAnimAttached(const PlazaObject3D *object, u32 slot)
{
    // Needs no scene and reads the flag alone, whereas PlazaObject3D_IsAnimAttached also requires
    // the kind's animation data to be loaded.
    return CheckSlot(object, slot) ? object->attached[slot] : 0;
}

s32 PlazaObject3D_GetAnimFrame(const PlazaObject3D *object, u32 slot)
{
    return CheckSlot(object, slot) ? object->frame[slot] : 0;
}

void PlazaObject3D_SetHeldFrame(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, s32 frame)
{
    if (!CheckSlot(object, slot)) {
        return;
    }
    if (!HasAnim(scene, object, slot)) {
        Debug_AssertFailed();
        return;
    }
    // In the playing modes the request is ignored, because StepSlot owns the frame there. The
    // frame is not limited to the animation's length, so the caller must pass a fitting one.
    if (object->mode[slot] == PLAZA_SLOT_HOLD) {
        object->frame[slot] = frame;
        Model3D_SetAnimFrame(&object->anims[slot], frame);
    }
}

void PlazaObject3D_SetKindLightMask(PlazaScene3D *scene, const PlazaObject3D *object, u32 mask)
{
    if (object == nullptr || object->kind >= PLAZA_KIND_COUNT) {
        Debug_AssertFailed();
        return;
    }
    // The object only selects the kind: the mask goes into the shared model and so changes every
    // object of that kind.
    Model *model = scene->kindModels[object->kind].model;
    if (model != nullptr) {
        Model_SetAllMaterialsLightMask(model, mask);
    }
}

void PlazaObject3D_SetSpeed(PlazaObject3D *object, s32 speed)
{
    // One speed serves all slots of the object. Backward modes subtract it, so a positive value is
    // right for both directions.
    object->speed = speed;
}

void PlazaObject3D_SetAlphaOverride(PlazaObject3D *object, u32 before, u32 after)
{
    object->alphaOverride = 1;
    // Limited before the cast, so a value above 255 becomes opaque instead of wrapping to a small
    // alpha.
    object->alphaBefore = static_cast<u8>(std::min<u32>(before, PLAZA_ALPHA_OPAQUE));
    object->alphaAfter = static_cast<u8>(std::min<u32>(after, PLAZA_ALPHA_OPAQUE));
}

void PlazaObject3D_ClearAlphaOverride(PlazaObject3D *object)
{
    // The shared materials are not touched; they keep the alpha that the last overridden draw left
    // in them.
    object->alphaOverride = 0;
}

void PlazaObject3D_SetScale(PlazaObject3D *object, s32 x, s32 y, s32 z)
{
    Model3D_SetObjectScale(&object->object, x, y, z);
}

void PlazaObject3D_SetVisible(PlazaObject3D *object, u32 visible)
{
    Model3D_SetObjectVisible(&object->object, visible != 0 ? 1 : 0);
}

void PlazaObject3D_GetPosition(const PlazaObject3D *object, FixedVec3 *position)
{
    *position = object->object.position;
}

void PlazaObject3D_SetPosition(PlazaObject3D *object, const FixedVec3 *position)
{
    Model3D_SetObjectPosition(&object->object, position->x, position->y, position->z);
}

void PlazaObject3D_SetGridPos(PlazaObject3D *object, u32 packed)
{
    FixedVec3 position {};
    PlazaMap_GridPosToVec(packed, &position);
    PlazaObject3D_SetPosition(object, &position);
}

u32 PlazaObject3D_GetGridPos(const PlazaObject3D *object)
{
    u32 packed = 0;
    // Worked out from the current 3D position, so it also follows moves made through
    // PlazaObject3D_SetPosition.
    PlazaMap_VecToGridPos(&object->object.position, &packed);
    return packed;
}

u32 PlazaObject3D_GetKind(const PlazaObject3D *object)
{
    return object->kind;
}

void PlazaObject3D_Release(PlazaScene3D *scene, PlazaObject3D *object)
{
    // Animations are detached first, while the kind data is loaded, then freed. Clearing used
    // comes last and hands the entry back to PlazaScene3D_AddObject.
    PlazaObject3D_StopAllAnims(scene, object);
    for (Model3DAnim &anim : object->anims) {
        Model3D_FreeAnim(&anim, &scene->allocator);
    }
    Model3D_SetObjectVisible(&object->object, 0);
    object->used = 0;
}
