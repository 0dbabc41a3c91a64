/*
 * Loads one area's buildings and textures, hands them out and frees them. AreaData_New makes a
 * zeroed block with a temporary load record, AreaData_Load fills the block from the archives and
 * drops that record, and AreaData_Free releases the rest. The order of loading matters: the area
 * record gives the set ids, the list gives the building ids, and the texture sets must be in VRAM
 * before models bind to them. A refused item leaves its pointer null and loading goes on, so later
 * code has to expect nulls.
 */
#include "game/field/map/area_data.h"

#include "g3/g3_engine.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

void Refuse(const AreaData *areaData, const char *what, u32 value)
{
    std::printf("area %u: %s %u is refused\n", areaData->areaId, what, value);
    Debug_AssertFailed();
}

// A member the file check refused has had its line already.
void RefuseUnlessNamed(const AreaData *areaData, const char *what, u32 value, bool named)
{
    // The assertion fails either way; only the second printed line is left out.
    if (named) {
        Debug_AssertFailed();
    } else {
        Refuse(areaData, what, value);
    }
}

u16 ReadU16(const u8 *bytes)
{
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// A member as a checked model or texture file, or null (freed); named:
// the file failed the check and its refusal line is printed.
void *LoadCheckedFile(ArchiveHandle *archive, u32 archiveId, u32 member, bool *named)
{
    *named = false;
    u32 length = 0;
    // There are two ways to the same member: through the open archive when there is a handle, or
    // by archive id when it is null. The member number is checked against the count for both.
    const u32 members = archive != nullptr ? Archive_GetMemberCount(archive) : Archive_GetMemberCountById(archiveId);
    if (member >= members) {
        return nullptr;
    }
    void *file = archive != nullptr
        ? Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, HEAP_ID_FIELD_MAP, 0, &length)
        : nullptr;
    // Loading by id does not report a length, so it is asked for first; a length of 0 loads
    // nothing.
    if (archive == nullptr) {
        length = Archive_GetMemberSizeById(archiveId, member);
        file = length != 0 ? Archive_LoadMemberById(archiveId, member, HEAP_ID_FIELD_MAP) : nullptr;
    }
    if (file != nullptr && !Render3D_CheckMemberFile(file, length, archiveId, member, 0, "the area draws without it")) {
        Heap_Free(file);
        file = nullptr;
        *named = true;
    }
    return file;
}

// The list, or null when its count is 768 or more or it is shorter than
// its count.
u16 *LoadBuildingList(AreaData *areaData, u32 setId)
{
    // A set id past the end counts as size 0, so it falls into the same refusal as a member too
    // short to hold its count.
    const u32 size = setId < Archive_GetMemberCountById(ARCHIVE_ID_AREA_BUILDINGS)
        ? Archive_GetMemberSizeById(ARCHIVE_ID_AREA_BUILDINGS, setId)
        : 0;
    if (size < 2) {
        Refuse(areaData, "building list", setId);
        return nullptr;
    }
    auto *bytes = static_cast<u8 *>(Archive_LoadMemberById(ARCHIVE_ID_AREA_BUILDINGS, setId, HEAP_ID_FIELD_MAP));
    if (bytes == nullptr) {
        Refuse(areaData, "building list", setId);
        return nullptr;
    }
    const u32 count = ReadU16(bytes);
    // The count takes 2 bytes and each id 2 more: a count of 3 needs 8 bytes, and a 7-byte member
    // is refused. The highest count accepted is 767.
    if (count >= AREA_BUILDING_MODELS || 2 + 2 * u64 { count } > size) {
        Refuse(areaData, "building list of count", count);
        Heap_Free(bytes);
        return nullptr;
    }
    // Read byte by byte: the member gives no alignment.
    auto *list = static_cast<u16 *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, 2 * (count + 1)));
    // One entry more than the count, because the count itself is kept as entry 0. A failed
    // allocation returns null with no message.
    if (list != nullptr) {
        for (u32 i = 0; i <= count; ++i) {
            list[i] = ReadU16(bytes + 2 * i);
        }
    }
    Heap_Free(bytes);
    return list;
}

// Uploads the set's images and keeps only the file's headers.
TextureBlock *LoadTextureSet(AreaData *areaData, u32 archiveId, u32 member, void **file)
{
    bool named = false;
    *file = LoadCheckedFile(nullptr, archiveId, member, &named);
    TextureBlock *block = *file != nullptr ? ModelFile_GetTextureBlock(*file) : nullptr;
    // The upload is tried only when the file has a texture block. Both failures are handled alike,
    // and the file is freed and nulled so that no pointer to it remains.
    if (block == nullptr || Render3D_LoadTexturesToVram(block) == 0) {
        RefuseUnlessNamed(areaData,
            archiveId == ARCHIVE_ID_MAP_TEXTURE_SETS ? "map texture set" : "building texture set", member, named);
        if (*file != nullptr) {
            Heap_Free(*file);
            *file = nullptr;
        }
        return nullptr;
    }
    // Allowed only after the upload: the image data is now in VRAM, while the headers must stay
    // because the returned block points into this file.
    Heap_ShrinkBlock(*file, TextureResource_GetTrimmedSize(*file));
    return block;
}

void ReleaseTextureKeys(TextureBlock *block)
{
    if (block == nullptr) {
        return;
    }
    TexVramKey texKey = 0;
    TexVramKey tex4x4Key = 0;
    // Releasing takes the keys out of the block, and the VRAM behind them is freed below. A key of
    // 0 means there is none to free.
    TextureBlock_ReleaseTexKeys(block, &texKey, &tex4x4Key);
    const PlttVramKey plttKey = TextureBlock_ReleasePlttKey(block);
    for (TexVramKey key : { texKey, tex4x4Key }) {
        if (key != 0) {
            Gfd_FreeTexVram(key);
        }
    }
    if (plttKey != 0) {
        Gfd_FreePlttVram(plttKey);
    }
}

Model *FirstModel(void *file)
{
    return file != nullptr ? ModelSet_GetModel(ModelFile_GetModelSet(file), 0) : nullptr;
}

void LoadBuilding(AreaData *areaData, ArchiveHandle *archive, u32 id, u32 animationLists)
{
    bool named = false;
    void *file = LoadCheckedFile(archive, ARCHIVE_ID_BUILDING_MODELS, id, &named);
    // A sound file that holds no model is refused too; it has not been named yet, so its message
    // is printed here.
    if (file == nullptr || FirstModel(file) == nullptr) {
        RefuseUnlessNamed(areaData, "building model", id, named);
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    // A filled slot marks the building as loaded. The duplicate check, the getters and
    // AreaData_Free all go by it.
    areaData->buildingModels[id] = file;
    // Only ids that have a member in the animation list archive get automatic animations: with 100
    // lists, ids 0 to 99 do.
    if (id < animationLists) {
        BuildingAnimationSet_CreateAutoAnimations(id, FirstModel(file), areaData->buildingTextures,
            areaData->load->animations);
    }
    if (areaData->buildingTextures != nullptr) {
        Render3D_BindTextures(file, areaData->buildingTextures);
    }
}

// Building 0 stands in for every id the area lacks; it may carry its own
// textures.
void LoadBuildingZero(AreaData *areaData, ArchiveHandle *archive)
{
    bool named = false;
    void *file = LoadCheckedFile(archive, ARCHIVE_ID_BUILDING_MODELS, 0, &named);
    if (file == nullptr || FirstModel(file) == nullptr) {
        RefuseUnlessNamed(areaData, "building model", 0, named);
        if (file != nullptr) {
            Heap_Free(file);
        }
        return;
    }
    areaData->buildingModels[0] = file;
    // The upload comes before the binding, which needs the textures' place in VRAM. If it fails,
    // the model stays in slot 0 with its textures unbound.
    if (TextureBlock *own = ModelFile_GetTextureBlock(file)) {
        if (Render3D_LoadTexturesToVram(own) == 0) {
            Refuse(areaData, "textures of building", 0);
            return;
        }
        Render3D_BindTextures(file, own);
    }
}

void SetEdgeColors(const AreaData *areaData)
{
    u16 table[8];
    for (u16 &colour : table) {
        colour = AREA_EDGE_COLOR;
    }
    // Reads the light kind from the area record, so the record must be loaded before this runs.
    // Under kinds 0 and 3 entry 0 keeps the common colour.
    if (!AreaData_UsesAreaLight(areaData)) {
        table[0] = 0;
    }
    GX_SetEdgeMarking(1);
    GX_SetEdgeColorTable(table);
}

} // namespace

AreaData *AreaData_New(u32 areaId, BuildingAnimationSet *animations)
{
    auto *areaData = static_cast<AreaData *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(AreaData)));
    if (areaData == nullptr) {
        return nullptr;
    }
    std::memset(areaData, 0, sizeof *areaData);
    areaData->areaId = areaId;
    // Taken from the opposite end of the heap to the lasting blocks, so freeing it after loading
    // leaves no gap among them.
    areaData->load = static_cast<AreaDataLoadRecord *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(AreaDataLoadRecord)));
    // If this allocation failed, the area is still returned, and AreaData_Load stops at its first
    // check.
    if (areaData->load != nullptr) {
        *areaData->load = { areaId, animations, 0 };
    }
    return areaData;
}

void AreaData_Load(AreaData *areaData)
{
    if (areaData == nullptr || areaData->load == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Cleared first so that bytes a short read does not fill are 0.
    std::memset(areaData->record, 0, sizeof areaData->record);
    Archive_ReadMemberUpToById(areaData->record, ARCHIVE_ID_AREA_DATA, areaData->areaId, sizeof areaData->record);
    // Bytes 0 and 1 choose both the building list and the building textures, bytes 2 and 3 the map
    // textures. A record starting 05 00 02 00 means building set 5 and map texture set 2.
    const u32 setId = ReadU16(areaData->record);
    const u32 textureSetId = ReadU16(areaData->record + 2);

    areaData->buildingList = LoadBuildingList(areaData, setId);
    const u32 count = areaData->buildingList != nullptr ? areaData->buildingList[0] : 0;
    areaData->load->buildingCount = static_cast<u16>(count);
    areaData->mapTextures = LoadTextureSet(areaData, ARCHIVE_ID_MAP_TEXTURE_SETS, textureSetId,
        &areaData->mapTextureFile);
    // Must come before the models, since LoadBuilding passes this set to the animations and binds
    // it. With no buildings listed the set is not loaded.
    if (count != 0) {
        areaData->buildingTextures = LoadTextureSet(areaData, ARCHIVE_ID_BUILDING_TEXTURE_SETS, setId,
            &areaData->buildingTextureFile);
    }

    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_BUILDING_MODELS, HEAP_ID_FIELD_MAP);
    const u32 animationLists = Archive_GetMemberCountById(ARCHIVE_ID_BUILDING_ANIMATION_LISTS);
    // Starts at 1 because entry 0 is the count. A refused list gives a count of 0, so the null
    // list is never read.
    for (u32 i = 1; i <= count; ++i) {
        const u32 id = areaData->buildingList[i];
        if (id >= AREA_BUILDING_MODELS) {
            Refuse(areaData, "building id", id);
        } else if (areaData->buildingModels[id] != nullptr) {
            // Loading it again would overwrite the slot and lose the first file.
            Refuse(areaData, "second listing of building", id);
        } else {
            LoadBuilding(areaData, archive, id, animationLists);
        }
    }
    // A list that names id 0 has already filled this slot with a model bound to the area's
    // building textures; this path uses the model's own.
    if (areaData->buildingModels[0] == nullptr) {
        LoadBuildingZero(areaData, archive);
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }

    SetEdgeColors(areaData);
    areaData->matShapeTable = MatShapeTable_New(HEAP_ID_FIELD_MAP);
    if (areaData->matShapeTable != nullptr) {
        MatShapeTable_Load(MAT_SHAPE_TABLE_PATH, areaData->matShapeTable, HEAP_ID_FIELD_MAP);
    }
    // Dropping the record also marks loading as done: a second AreaData_Load on the same area
    // fails the check at the top.
    Heap_Free(areaData->load);
    areaData->load = nullptr;
}

// Takes the caller's pointer by address and nulls it, so a second call does nothing. An area that
// was never loaded can be passed too, as its unused pointers are null.
void AreaData_Free(AreaData **areaData)
{
    if (areaData == nullptr || *areaData == nullptr) {
        return;
    }
    AreaData *a = *areaData;
    MatShapeTable_Free(a->matShapeTable);
    for (void *&file : a->buildingModels) {
        if (file != nullptr) {
            // Only a model's own textures hold keys of their own.
            TextureBlock *own = ModelFile_GetTextureBlock(file);
            // The block lies inside the model file, so its keys must be released before the file
            // is freed.
            ReleaseTextureKeys(own);
            Heap_Free(file);
            file = nullptr;
        }
    }
    if (a->buildingList != nullptr) {
        Heap_Free(a->buildingList);
    }
    // These blocks point into the two texture files freed below, so the keys go first here as
    // well.
    ReleaseTextureKeys(a->mapTextures);
    ReleaseTextureKeys(a->buildingTextures);
    if (a->mapTextureFile != nullptr) {
        Heap_Free(a->mapTextureFile);
    }
    if (a->buildingTextureFile != nullptr) {
        Heap_Free(a->buildingTextureFile);
    }
    // Still set only when AreaData_Load did not run to its end.
    if (a->load != nullptr) {
        Heap_Free(a->load);
    }
    Heap_Free(a);
    *areaData = nullptr;
}

void **AreaData_GetBuildingModel(u32 buildingId, AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Returns the slot's address, which is valid only as long as the area. Id 768, or an id whose
    // slot is null, gives slot 0.
    if (buildingId < AREA_BUILDING_MODELS && areaData->buildingModels[buildingId] != nullptr) {
        return &areaData->buildingModels[buildingId];
    }
    return &areaData->buildingModels[0];
}

bool AreaData_IsBuildingLoaded(const AreaData *areaData, u32 buildingId)
{
    return areaData != nullptr && buildingId < AREA_BUILDING_MODELS && areaData->buildingModels[buildingId] != nullptr;
}

TextureBlock *AreaData_GetMapTextures(const AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return areaData->mapTextures;
}

TextureBlock *AreaData_GetBuildingTextures(const AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return areaData->buildingTextures;
}

MatShapeTable *AreaData_GetMatShapeTable(const AreaData *areaData)
{
    return areaData != nullptr ? areaData->matShapeTable : nullptr;
}

u32 AreaData_GetLightKind(const AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // The light kind is bytes 6 and 7 of the record, so it reads as 0 until the area is loaded.
    return ReadU16(areaData->record + 6);
}

bool AreaData_UsesAreaLight(const AreaData *areaData)
{
    const u32 kind = AreaData_GetLightKind(areaData);
    // A null area fails the check in AreaData_GetLightKind, which then returns 0, so the answer
    // here is true.
    return kind == 0 || kind == 3;
}

u16 AreaData_GetBuildingId(const AreaData *areaData, u32 n)
{
    // The test is "greater than" because entry 0 holds the count: with a count of 3, index 3 is
    // the last id and 4 gives 0.
    if (areaData == nullptr || areaData->buildingList == nullptr || n > areaData->buildingList[0]) {
        return 0;
    }
    return areaData->buildingList[n];
}

int AreaData_BindMapTextures(const AreaData *areaData, void *modelFile)
{
    // With nothing to bind, or nothing to bind to, this counts as success, so callers cannot tell
    // it from a real binding.
    if (areaData == nullptr || areaData->mapTextures == nullptr || modelFile == nullptr) {
        return 1;
    }
    return Render3D_BindTextures(modelFile, areaData->mapTextures);
}
