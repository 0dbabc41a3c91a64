/*
 * Loads one figure model, a texture for each look and two texture-animation tables, and hands out
 * actors that share them, plus a flat shadow drawn apart from the actors. Create does the loading
 * with both archives open and closes them before it returns; a look whose texture fails is left
 * unmade, while a missing model or table undoes the whole record. AddActor then maps a look value
 * to a made row or to the fallback look. The actors are set up with pointers into the record, so
 * Delete takes down the actors first and the files last. The public calls that take a record
 * accept null, so the caller can go on without figures.
 */
#include "game/plaza_lobby/plaza/plaza_figures_3d.h"

#include "fx/fx.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/tex_anim_table.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_3d_model.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr u32 kFigureModelMember = 127;
constexpr u32 kShadowModelMember = 128;
constexpr u32 kResidentTableMember = 445;
constexpr u32 kStreamedTableMember = 446;
// Resident look 3, the first of the table that is not a player's own.
constexpr u32 kFallbackLook = 3;

// Animation a plays frames 16a to 16a + 15 and loops.
constexpr Actor3DAnimRange kRanges[PLAZA_FIGURE_ANIMATIONS + 1] = { { 0, 15, 0 }, { 16, 31, 0 }, { 32, 47, 0 },
    { 48, 63, 0 }, { 64, 79, 0 }, { 80, 95, 0 }, { 96, 111, 0 }, { 112, 127, 0 }, { 0, 0, 2 } };

// One row of the look table, filled from PlazaLook_GetRow. resource is usable only while made is
// 1; a row left at 0 was skipped or failed to load and must not reach an actor.
struct LookModel {
    u32 look;
    u32 texture;
    u32 streamed;
    Actor3DResource resource;
    u8 made;
};

// A whole archive member in heap memory. A failed load gives null and size 0, so testing data is
// enough.
struct LoadedMember {
    void *data;
    u32 size;
};

void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza figure models: %s", what);
}

// The result is empty for a null archive, a member number past the count, a zero-size member, a
// full heap or a short read. On a short read the block is freed here, so the caller owns memory
// only when data is set.
LoadedMember Load(ArchiveHandle *archive, u32 member, u32 heapId)
{
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)) {
        return {};
    }
    const u32 size = Archive_GetMemberSize(archive, member);
    void *data = size != 0 ? Heap_TryAllocFromHead(heapId, size) : nullptr;
    if (data != nullptr && Archive_ReadMember(archive, member, data) != size) {
        Heap_Free(data);
        data = nullptr;
    }
    return { data, data != nullptr ? size : 0 };
}

// Asks the look table only, so the result can still be a look whose model was not made; AddActor
// deals with that case.
u32 DrawnLook(u32 look)
{
    return PlazaLook_Find(look, nullptr, nullptr) != 0 ? look : kFallbackLook;
}

} // namespace

struct PlazaFigureModels {
    u32 heapId;
    u32 workHeapId;
    // 1 when Actor3D_InitSystem succeeded for this record; Delete frees the actor system only
    // then.
    u32 ownSystem;
    Actor3DManager *actors;
    TextureResourceManager *textures;
    LoadedMember figureModel;
    LoadedMember tables[2]; // resident, streamed
    TexAnimTable residentTable;
    TexAnimTable streamedTable;
    LookModel looks[PLAZA_LOOK_COUNT];
    Model3DResource shadow;
    // Polygon alpha from 0 to 31, starting at 31. DrawShadow tests this copy.
    u32 shadowAlpha;
    u32 lightMask;
};

namespace {

// A streamed look keeps its whole file and takes no texture keys here; a resident one takes keys,
// uploads and then drops its source. Each failure returns with made still 0, and the look is then
// drawn as the fallback.
void LoadLook(PlazaFigureModels *m, ArchiveHandle *archive, LookModel *row)
{
    LoadedMember file = Load(archive, row->texture, m->workHeapId);
    // The null test comes first so that the file check has data to read. Both failures share this
    // branch, hence the second null test before the free.
    if (file.data == nullptr
        || !Render3D_CheckTextureMemberFile(file.data, file.size, PLAZA_FIGURE_ARCHIVE, row->texture,
            "the look is not drawn")) {
        if (file.data != nullptr) {
            Heap_Free(file.data);
        }
        return;
    }
    const s32 id = static_cast<s32>(row->texture);
    if (row->streamed != 0) {
        TextureResource *texture
            = TextureResource_Add(m->textures, file.data, id, TEXTURE_RESOURCE_WHOLE_FILE, m->workHeapId);
        // A refused file still belongs to this function and is freed here; once it is added, it is
        // left to the texture manager.
        if (texture == nullptr) {
            Heap_Free(file.data);
            return;
        }
        Actor3D_InitResourceOwnVram(&row->resource, m->figureModel.data, ResourceCollection_GetData(texture->entry),
            kRanges, &m->streamedTable);
    } else {
        TextureResource *texture
            = TextureResource_AddAndAllocKeys(m->textures, file.data, id, TEXTURE_RESOURCE_TRIMMED, m->workHeapId);
        if (texture == nullptr) {
            Heap_Free(file.data);
            return;
        }
        // The upload needs the source that the next call lets go, so the two cannot change places.
        TextureResource_Upload(texture);
        TextureResource_DropSource(texture);
        Actor3D_InitResource(&row->resource, m->figureModel.data, ResourceCollection_GetData(texture->entry), kRanges,
            &m->residentTable, TextureResource_GetTexKey(texture), TextureResource_GetTex4x4Key(texture),
            TextureResource_GetPaletteKey(texture));
    }
    // Set last, after all the early returns, so that 1 means a complete resource.
    row->made = 1;
}

// On false, whatever was already loaded stays in the record and the caller's Delete frees it. A
// null archive is fine here, since Load answers it with an empty member.
bool LoadShared(PlazaFigureModels *m, ArchiveHandle *figures, ArchiveHandle *other)
{
    m->figureModel = Load(other, kFigureModelMember, m->workHeapId);
    if (m->figureModel.data == nullptr
        || !Render3D_CheckMemberFile(m->figureModel.data, m->figureModel.size, PLAZA_OTHER_ARCHIVE,
            kFigureModelMember, MODEL_FILE_MAGIC_MODEL, "no figure is drawn")) {
        return false;
    }
    Model_ClearMaterialColorFlags(m->figureModel.data);
    if (Model *model = ModelFile_GetModelByIndex(m->figureModel.data, 0)) {
        // The DS has four hardware lights, so only bits 0 to 3 count: 0x13 becomes 0x3.
        m->lightMask = Model_GetMaterialLightMask(model, 0) & 0xF;
    }
    const u32 members[2] = { kResidentTableMember, kStreamedTableMember };
    TexAnimTable *tables[2] = { &m->residentTable, &m->streamedTable };
    for (u32 n = 0; n < 2; n++) {
        m->tables[n] = Load(figures, members[n], m->workHeapId);
        // Checked before TexAnimTable_Init reads it. A block that fails stays in m->tables, where
        // Delete finds it.
        if (m->tables[n].data == nullptr || TexAnimTable_Check(m->tables[n].data, m->tables[n].size) == 0) {
            return false;
        }
        TexAnimTable_Init(m->tables[n].data, tables[n]);
    }
    return true;
}

void FreeLoaded(LoadedMember *member)
{
    if (member->data != nullptr) {
        Heap_Free(member->data);
    }
    *member = {};
}

// Set on each actor by AddActor. user points to the caller's mask and is read at every call, so
// changing that u32 relights the figure. The figures share one model file, which is why the mask
// is set per actor and not once at load.
void LightMaskCallback(Actor3D *actor, void *user)
{
    Model *model = Actor3D_GetModel(actor);
    if (model != nullptr && user != nullptr) {
        Model_SetAllMaterialsLightMask(model, *static_cast<const u32 *>(user));
    }
}

} // namespace

// The managers come first, then the shared files, the looks and the shadow. A look or shadow that
// fails leaves the rest usable; a failure before that gives null. The record and the managers live
// in heapId, the file data in workHeapId.
PlazaFigureModels *PlazaFigureModels_Create(u32 count, u32 playerGender, u32 heapId, u32 workHeapId)
{
    if (!Archive_Exists(PLAZA_FIGURE_ARCHIVE) || !Archive_Exists(PLAZA_OTHER_ARCHIVE)) {
        return nullptr;
    }
    auto *m = static_cast<PlazaFigureModels *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaFigureModels)));
    if (m == nullptr) {
        return nullptr;
    }
    // Null pointers and zero flags are what let Delete run on a record that is only partly built.
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->heapId = heapId;
    m->workHeapId = workHeapId;
    m->shadowAlpha = 31;
    m->textures = TextureResource_NewManager(static_cast<s32>(PLAZA_LOOK_COUNT), heapId);
    // The plaza runs alone: its actors take the process's one actor table.
    m->ownSystem = Actor3D_InitSystem(1, heapId) != 0 ? 1 : 0;
    const Actor3DManagerTemplate actors { count, heapId };
    m->actors = Actor3D_NewManager(&actors);
    ArchiveHandle *figures = Archive_Open(PLAZA_FIGURE_ARCHIVE, heapId);
    ArchiveHandle *other = Archive_Open(PLAZA_OTHER_ARCHIVE, heapId);
    // An archive that did not open shows up as a failed LoadShared, hence the null tests before
    // each close.
    if (m->textures == nullptr || m->actors == nullptr || !LoadShared(m, figures, other)) {
        if (figures != nullptr) {
            Archive_Close(figures);
        }
        if (other != nullptr) {
            Archive_Close(other);
        }
        PlazaFigureModels_Delete(m);
        return nullptr;
    }
    // The look to leave out is the own look of the gender the player is not: a nonzero
    // playerGender leaves out PLAZA_LOOK_PLAYER_MALE.
    const u32 otherOwnLook = playerGender != 0 ? PLAZA_LOOK_PLAYER_MALE : PLAZA_LOOK_PLAYER_FEMALE;
    for (u32 n = 0; n < PLAZA_LOOK_COUNT; n++) {
        LookModel &row = m->looks[n];
        PlazaLook_GetRow(n, &row.look, &row.texture, &row.streamed);
        if (row.look != otherOwnLook) {
            LoadLook(m, figures, &row);
        }
    }
    Plaza3D_LoadModelFile(&m->shadow, other, kShadowModelMember, workHeapId);
    if (m->shadow.model != nullptr) {
        // DS translucent polygons with the same ID do not blend over each other, so overlapping
        // shadows do not darken twice once the alpha is below 31.
        Model_SetAllMaterialsPolygonId(m->shadow.model, PLAZA_SHADOW_POLYGON_ID);
    }
    Archive_Close(figures);
    Archive_Close(other);
    return m;
}

// Actors go before the actor system, and both before the textures, tables and model they were set
// up with. Create also calls this on a half-built record, so each part is tested first.
void PlazaFigureModels_Delete(PlazaFigureModels *m)
{
    if (m == nullptr) {
        return;
    }
    Plaza3D_FreeModelFile(&m->shadow);
    if (m->actors != nullptr) {
        Actor3D_FreeManager(m->actors);
    }
    if (m->ownSystem != 0) {
        Actor3D_FreeSystem();
    }
    if (m->textures != nullptr) {
        TextureResource_FreeManager(m->textures);
    }
    for (LoadedMember &table : m->tables) {
        FreeLoaded(&table);
    }
    FreeLoaded(&m->figureModel);
    Heap_Free(m);
}

u32 PlazaFigureModels_GetLightMask(const PlazaFigureModels *m)
{
    return m != nullptr ? m->lightMask : 0;
}

// Answers from the look table alone, so it works without a record and whether or not the texture
// is loaded.
u32 PlazaFigureModels_GetDrawnTexture(u32 look)
{
    u32 texture = 0;
    PlazaLook_Find(DrawnLook(look), &texture, nullptr);
    return texture;
}

// The new actor stands at normal scale at the start of animation 0. lightMask is handed on as a
// pointer, so it must live as long as the actor. Null comes back for a null record, when neither
// the look nor the fallback was made, or when the actor is refused; only the last is reported.
Actor3D *PlazaFigureModels_AddActor(PlazaFigureModels *m, u32 look, const FixedVec3 *position, u32 *lightMask)
{
    if (m == nullptr) {
        return nullptr;
    }
    // A look not loaded (the other gender's own) wears the fallback too.
    const LookModel *row = nullptr;
    const LookModel *fallback = nullptr;
    // One pass finds both rows. For a look outside the table they are the same row; for a known
    // look that was not made, row stays null and the fallback takes over.
    for (const LookModel &candidate : m->looks) {
        if (candidate.made != 0 && candidate.look == DrawnLook(look)) {
            row = &candidate;
        }
        if (candidate.made != 0 && candidate.look == kFallbackLook) {
            fallback = &candidate;
        }
    }
    row = row != nullptr ? row : fallback;
    if (row == nullptr) {
        return nullptr;
    }
    Actor3DTemplate t {};
    t.manager = m->actors;
    t.resource = &row->resource;
    t.position = *position;
    t.scale = { FX_ONE, FX_ONE, FX_ONE };
    Actor3D *actor = Actor3D_Add(&t);
    if (actor == nullptr) {
        Report("no actor");
        return nullptr;
    }
    Actor3D_SetCallback(actor, LightMaskCallback, lightMask);
    Actor3D_SetAnim(actor, 0);
    Actor3D_SetAnimRelativeFrame(actor, 0);
    return actor;
}

void PlazaFigureModels_RemoveActor(PlazaFigureModels *m, Actor3D *actor)
{
    if (m != nullptr && actor != nullptr) {
        Actor3D_Remove(actor);
    }
}

// Clearing comes first: without a shadow model the object keeps a null renderObj.model, which
// DrawShadow tests. The object itself is the caller's.
void PlazaFigureModels_InitShadow(PlazaFigureModels *m, Model3DObject *shadow, const FixedVec3 *position)
{
    std::memset(shadow, 0, sizeof *shadow);
    if (m == nullptr || m->shadow.model == nullptr) {
        return;
    }
    Model3D_InitObject(shadow, &m->shadow);
    shadow->position = *position;
}

// Builds a box at the figure's place from the model's bounds and gives it to the engine's box
// test. box[4], the height, also serves as the depth, and the corner moves back along z by the
// same amount. Without a model the answer is 1, so such a figure counts as in view.
u32 PlazaFigureModels_IsInView(const PlazaFigureModels *m, const FixedVec3 *position, const FixedVec3 *scale)
{
    const Model *model = m != nullptr ? ModelFile_GetModelByIndex(m->figureModel.data, 0) : nullptr;
    if (model == nullptr) {
        return 1;
    }
    const s32 s = model->boxScale;
    FixedVec3 at = { position->x + FX_Mul(model->box[0], s), position->y + FX_Mul(model->box[1], s),
        position->z + FX_Mul(model->box[2], s) };
    at.z -= FX_Mul(model->box[4], s);
    // Scales are cut to whole numbers and kept at 1 or more: a boxScale of 2.5 gives 2, a figure
    // scale of 0.5 gives 0 and then 1. Only scale->x is read, and it serves all three axes.
    const s32 whole = s / FX_ONE > 0 ? s / FX_ONE : 1;
    const s32 scaleX = scale != nullptr ? (scale->x / FX_ONE) : 1;
    Render3DBox box {};
    box.width = model->box[3];
    box.height = model->box[4];
    box.depth = model->box[4];
    box.xScale = whole * (scaleX > 0 ? scaleX : 1);
    box.yScale = box.xScale;
    box.zScale = box.xScale;
    return Render3D_IsBoxVisible(&at, &box) != 0 ? 1 : 0;
}

// Actor3D_DrawAll takes no manager, so m only decides whether anything is drawn at all.
void PlazaFigureModels_DrawActors(PlazaFigureModels *m)
{
    if (m != nullptr) {
        Actor3D_DrawAll();
    }
}

// Alpha 0 has to be skipped here, because the DS draws a polygon of alpha 0 as wireframe and not
// as nothing.
void PlazaFigureModels_DrawShadow(PlazaFigureModels *m, Model3DObject *shadow)
{
    if (m == nullptr || m->shadowAlpha == 0 || m->shadow.model == nullptr || shadow->renderObj.model == nullptr) {
        return;
    }
    Model3D_DrawObject(shadow);
}

// The alpha goes into the materials of the one shared shadow model, so it changes the shadow of
// every figure at once.
void PlazaFigureModels_SetShadowAlpha(PlazaFigureModels *m, u32 alpha)
{
    if (m == nullptr) {
        return;
    }
    m->shadowAlpha = alpha;
    if (m->shadow.model != nullptr) {
        Model_SetAllMaterialsAlpha(m->shadow.model, alpha);
    }
}
