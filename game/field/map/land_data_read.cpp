/*
 * Fills a window block from its land-data member, either in one call or over several frames. Both
 * ways first turn the member's 16-byte header into file offsets, then read the sections and hand
 * them to the model, prop and height code. A streamed read takes attributes and props at once and
 * leaves the model and heights to two tasks tied together through the job, where the height task
 * waits for the model counter to reach 0. Reads are added to the loader's byte count, and a block
 * whose full read fails is emptied again.
 */
#include "game/field/map/area_data.h"
#include "game/field/map/land_data_internal.h"
#include "game/field/map/map_matrix.h"
#include "game/field/render/field_render_state.h"

#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/model_file.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace {

// Model and height tasks share one priority; their order rests on the job's model counter, not on
// which runs first.
constexpr u32 kReadTaskPriority = 1;

// Where a member's sections lie in the archive file.
struct LandDataSections {
    u16 landDataId;
    u32 attributes; // file offsets
    u32 props;
    u32 model;
    u32 heights;
    u32 propsSize;
    u32 modelSize;
    u32 heightSize;
};

u32 ReadU32(const u8 *bytes)
{
    // Little-endian: bytes 00 08 00 00 give 2048. The top byte is widened to u32 before its shift,
    // because a value of 128 or more shifted by 24 would not fit an int.
    return static_cast<u32>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24);
}

// Every read of the loader's archive, counted for the per-frame budget.
u32 ReadAt(LandDataLoader *loader, u32 fileOffset, u32 size, void *destination)
{
    const u32 read = Archive_ReadAt(loader->archive, fileOffset, size, destination);
    // A short read counts just the bytes that arrived; callers compare the returned number with
    // the size they asked for.
    loader->bytesRead += read;
    return read;
}

// Reports and nothing more: emptying the block or stopping its tasks stays with the caller.
void Refuse(u16 landDataId, const char *why)
{
    std::printf("land data %u is refused (%s); its block stays empty\n", landDataId, why);
    Debug_AssertFailed();
}

// False for an empty cell or a member that is refused.
bool LocateSections(LandDataLoader *loader, s32 matrixIndex, LandDataSections *sections)
{
    // Comes before the matrix lookup, so LAND_DATA_NO_BLOCK (-1) ends here quietly instead of
    // being used as an index.
    if (!LandData_IsValidIndex(loader, matrixIndex)) {
        return false;
    }
    const u16 id = MapMatrix_GetLandDataIdChecked(matrixIndex, loader->matrix);
    // An empty cell is normal map data, so it returns false without a message.
    if (id == MAP_MATRIX_NO_LAND_DATA) {
        return false;
    }
    sections->landDataId = id;
    u32 offset = 0;
    u32 size = 0;
    u8 header[LAND_DATA_HEADER_SIZE];
    // The size is tested first, since a shorter member would let the header read run into bytes
    // that are not its own.
    if (!Archive_LocateMember(loader->archive, id, &offset, &size) || size < LAND_DATA_HEADER_SIZE
        || ReadAt(loader, offset, sizeof header, header) != sizeof header) {
        Refuse(id, "no readable header");
        return false;
    }
    // The header holds four section sizes in file order: attributes, props, model, heights.
    const u32 attributes = ReadU32(header);
    sections->propsSize = ReadU32(header + 4);
    sections->modelSize = ReadU32(header + 8);
    sections->heightSize = ReadU32(header + 12);
    // Summed in 64 bits because the sizes come from the file. With 2048 attribute bytes and a
    // props size of 0xFFFFF800, a 32-bit sum would wrap to 16 and pass the size test below.
    const u64 total = u64 { LAND_DATA_HEADER_SIZE } + attributes + sections->propsSize + sections->modelSize
        + sections->heightSize;
    if (attributes != LAND_DATA_ATTRIBUTES_SIZE) {
        Refuse(id, "an attribute section other than 2048 bytes");
        return false;
    }
    if (total > size) {
        Refuse(id, "sections past the member's end");
        return false;
    }
    // The reads into the model buffer do not check its capacity, so this limit is what keeps them
    // inside it.
    if (sections->modelSize > LAND_DATA_MODEL_BUFFER_SIZE) {
        Refuse(id, "a model section over 61440 bytes");
        return false;
    }
    // Sections follow each other without gaps. For a member at 1000 with 96 bytes of props and a
    // 5000-byte model: attributes 1016, props 3064, model 3160, heights 8160.
    sections->attributes = offset + LAND_DATA_HEADER_SIZE;
    sections->props = sections->attributes + attributes;
    sections->model = sections->props + sections->propsSize;
    sections->heights = sections->model + sections->modelSize;
    return true;
}

// Attributes (dropped in the models-only mode) and props.
bool ReadAttributesAndProps(LandDataLoader *loader, LandDataBlock *block, const LandDataSections &s)
{
    // This flag skips both sections and still counts as success, while the models-only mode below
    // skips just the attributes.
    if (loader->modelsOnlyBlocks) {
        return true;
    }
    if (loader->mode == LAND_DATA_MODE_FULL
        && ReadAt(loader, s.attributes, LAND_DATA_ATTRIBUTES_SIZE, block->attributes)
            != LAND_DATA_ATTRIBUTES_SIZE) {
        return false;
    }
    if (block->props != nullptr) {
        // Whole props only, as many as the block holds.
        MapProps_LoadFromLandData(loader->archive, s.props, s.propsSize, loader->areaData, block->props,
            loader->animations);
        // The prop loader reads the archive itself, so its bytes are added here. The division
        // drops a partial prop at the end, and the minimum stops at the block's capacity.
        loader->bytesRead += std::min(s.propsSize / MAP_PROP_SIZE, MAP_PROPS_PER_BLOCK) * MAP_PROP_SIZE;
    }
    return true;
}

// The model in the buffer becomes the block's render object.
bool SetUpModel(LandDataLoader *loader, LandDataBlock *block, const LandDataSections &s)
{
    // The file is checked before anything inside it is looked up.
    if (!Render3D_CheckMemberFile(block->model, s.modelSize, Archive_GetId(loader->archive), s.landDataId, 0,
            "its block stays empty")) {
        Debug_AssertFailed();
        return false;
    }
    if (!AreaData_BindMapTextures(loader->areaData, block->model)) {
        Refuse(s.landDataId, "its map textures cannot be bound");
        return false;
    }
    ModelSet *set = ModelFile_GetModelSet(block->model);
    // Just model 0 is drawn from a block, so the set must hold that one and no other.
    if (set == nullptr || ModelSet_GetDict(set)->count != 1) {
        Refuse(s.landDataId, "a model file without exactly one model");
        return false;
    }
    Model *model = ModelSet_GetModel(set, 0);
    // Under the area's lights the model's own lighting flags would fight them.
    if (loader->areaData != nullptr && AreaData_UsesAreaLight(loader->areaData)) {
        Model_ClearLightingMaterialFlags(model);
    }
    RenderObject_Init(&block->renderObject, model);
    // Set last, so a failed step above never marks the block as drawable.
    block->modelLoaded = 1;
    return true;
}

void EndTask(SysTask *task, LandDataReadTask *read, u32 *counter, LandDataReadTask **slot)
{
    // The job slot may have been emptied and reused since the task was
    // cancelled; only its own slot is touched.
    if (*slot == read) {
        *counter = 0;
        *slot = nullptr;
    }
    // The read data belongs to the task, so its last use has to come before the task is removed.
    --read->loader->liveTasks;
    SysTask_RemoveWithData(task);
}

// Both reads of the block stop; the block is left empty.
void RefuseStreamedBlock(LandDataReadTask *read)
{
    // The partner task is cancelled only while the job still holds this read; a job that has since
    // been reused keeps its new tasks.
    LandData_ClearBlock(read->loader, read->block);
    read->cancelled = 1;
    if (read->job->modelTask == read || read->job->heightTask == read) {
        LandData_CancelJobTasks(read->job);
    }
}

void RefuseHeights(LandDataReadTask *read)
{
    std::printf("land data %u is refused (a bad height section); its block stays empty\n", read->landDataId);
    Debug_AssertFailed();
    RefuseStreamedBlock(read);
}

// Does one step per run. A 61,440-byte model takes three runs: 57,344 bytes, then 4,096, then the
// set-up that ends the task.
void ModelTask(SysTask *task, void *data)
{
    auto *read = static_cast<LandDataReadTask *>(data);
    LandDataJob *job = read->job;
    if (read->cancelled) {
        EndTask(task, read, &job->modelCounter, &job->modelTask);
        return;
    }
    LandDataBlock *block = read->block;
    if (read->done < read->size) {
        const u32 chunk = std::min(read->size - read->done, LAND_DATA_MODEL_CHUNK);
        if (ReadAt(read->loader, read->fileOffset + read->done, chunk, block->model + read->done) != chunk) {
            RefuseStreamedBlock(read);
            // The task is not removed here. It is now marked cancelled, so its next run ends it
            // and resets the counter.
            return;
        }
        read->done += chunk;
        return;
    }
    // Only the id and model size are filled in, as SetUpModel uses no other section field.
    LandDataSections sections {};
    sections.landDataId = read->landDataId;
    sections.modelSize = read->size;
    if (!SetUpModel(read->loader, block, sections)) {
        RefuseStreamedBlock(read);
        return;
    }
    // Resetting the model counter is what lets the waiting height task begin.
    EndTask(task, read, &job->modelCounter, &job->modelTask);
}

// After the model is done it takes three runs: header and layout, then the arrays and their check,
// then the end of the task.
void HeightTask(SysTask *task, void *data)
{
    auto *read = static_cast<LandDataReadTask *>(data);
    LandDataJob *job = read->job;
    if (read->cancelled) {
        EndTask(task, read, &job->heightCounter, &job->heightTask);
        return;
    }
    LandDataBlock *block = read->block;
    LandDataLoader *loader = read->loader;
    switch (read->done) {
    case 0:
        // The model is still loading; try again next run.
        if (job->modelCounter != 0) {
            return;
        }
        if (read->size < HEIGHT_SECTION_HEADER_SIZE
            || ReadAt(loader, read->fileOffset, HEIGHT_SECTION_HEADER_SIZE, read->heightHeader)
                != HEIGHT_SECTION_HEADER_SIZE
            || !HeightData_Layout(read->heightHeader, read->size, block->heights, block->heightBuffer)) {
            RefuseHeights(read);
            return;
        }
        read->done = 1;
        return;
    case 1: {
        // The layout has been checked against the section and the buffer.
        const u32 length = HeightData_GetArraysSize(read->heightHeader);
        // A section without arrays skips the read but is still validated.
        if ((length != 0
                && ReadAt(loader, read->fileOffset + HEIGHT_SECTION_HEADER_SIZE, length, block->heightBuffer)
                    != length)
            || !HeightData_Validate(block->heights, read->heightHeader)) {
            RefuseHeights(read);
            return;
        }
        // The height counter stays at 1 until the next run ends the task.
        read->done = 2;
        return;
    }
    default:
        EndTask(task, read, &job->heightCounter, &job->heightTask);
        return;
    }
}

LandDataReadTask *StartTask(LandDataLoader *loader, LandDataJob *job, LandDataBlock *block, SysTaskFunc function,
    u32 fileOffset, u32 size, u16 landDataId)
{
    SysTask *task = SysTask_CreateWithData(function, sizeof(LandDataReadTask), kReadTaskPriority, HEAP_ID_FIELD_MAP);
    if (task == nullptr) {
        return nullptr;
    }
    auto *read = static_cast<LandDataReadTask *>(SysTask_GetData(task));
    read->loader = loader;
    read->job = job;
    read->block = block;
    read->fileOffset = fileOffset;
    read->size = size;
    read->landDataId = landDataId;
    // Counted once the task exists, to match the decrement in EndTask.
    ++loader->liveTasks;
    return read;
}

} // namespace

bool LandData_IsValidIndex(const LandDataLoader *loader, s32 matrixIndex)
{
    // The sign is tested before the cast, which would turn -1 into 4294967295. A 30 x 30 matrix
    // accepts 0 to 899.
    return matrixIndex >= 0 && static_cast<u32>(matrixIndex) < loader->width * loader->height;
}

// Resets contents only: the block keeps its model, height and prop buffers for the next read.
void LandData_ClearBlock(LandDataLoader *loader, LandDataBlock *block)
{
    (void)loader;
    block->modelLoaded = 0;
    if (block->heights != nullptr) {
        HeightData_Clear(block->heights);
    }
    MapProps_Clear(block->props);
    block->matrixIndex = LAND_DATA_NO_BLOCK;
    std::fill(std::begin(block->attributes), std::end(block->attributes), TILE_ATTRIBUTES_NONE);
}

// An empty or refused cell returns with the block unchanged, so a caller reusing a block has to
// clear it first.
void LandData_ReadBlockNow(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex)
{
    LandDataSections s {};
    if (!LocateSections(loader, matrixIndex, &s)) {
        return;
    }
    // The order matters: the model must be fully in its buffer before it is set up, and the first
    // failure skips the rest.
    bool sound = ReadAttributesAndProps(loader, block, s)
        && ReadAt(loader, s.model, s.modelSize, block->model) == s.modelSize
        && SetUpModel(loader, block, s);
    if (sound && loader->mode == LAND_DATA_MODE_FULL
        && !HeightData_Load(loader->archive, s.heights, s.heightSize, block->heights, block->heightBuffer)) {
        Refuse(s.landDataId, "a bad height section");
        sound = false;
    }
    // Some sections may already have been written, so the whole block is reset.
    if (!sound) {
        LandData_ClearBlock(loader, block);
        return;
    }
    loader->bytesRead += loader->mode == LAND_DATA_MODE_FULL ? s.heightSize : 0;
    // Set after every section has succeeded, so the callback below sees a finished block.
    block->matrixIndex = matrixIndex;
    if (loader->mode == LAND_DATA_MODE_FULL && loader->blockLoaded != nullptr) {
        loader->blockLoaded(loader->blockLoadedArgument, matrixIndex, block->props);
    }
}

void LandData_ReadModelNow(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex)
{
    LandDataSections s {};
    if (!LocateSections(loader, matrixIndex, &s)) {
        return;
    }
    // Cleared before the buffer is overwritten, as the old model is about to be destroyed.
    block->modelLoaded = 0;
    if (ReadAt(loader, s.model, s.modelSize, block->model) != s.modelSize || !SetUpModel(loader, block, s)) {
        block->modelLoaded = 0;
        block->matrixIndex = LAND_DATA_NO_BLOCK;
        return;
    }
    block->matrixIndex = matrixIndex;
}

void LandData_ReadBlockWithoutModel(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex)
{
    LandDataSections s {};
    if (!LocateSections(loader, matrixIndex, &s)) {
        return;
    }
    if (ReadAt(loader, s.attributes, LAND_DATA_ATTRIBUTES_SIZE, block->attributes) != LAND_DATA_ATTRIBUTES_SIZE) {
        Refuse(s.landDataId, "its attributes cannot be read");
        // A short read may have replaced part of the attributes, so all of them go back to
        // blocked.
        std::fill(std::begin(block->attributes), std::end(block->attributes), TILE_ATTRIBUTES_NONE);
        return;
    }
    if (block->props != nullptr) {
        MapProps_LoadFromLandData(loader->archive, s.props, s.propsSize, loader->areaData, block->props,
            loader->animations);
        loader->bytesRead += std::min(s.propsSize / MAP_PROP_SIZE, MAP_PROPS_PER_BLOCK) * MAP_PROP_SIZE;
    }
    if (block->heights != nullptr) {
        if (!HeightData_Load(loader->archive, s.heights, s.heightSize, block->heights, block->heightBuffer)) {
            Refuse(s.landDataId, "a bad height section");
            HeightData_Clear(block->heights);
            std::fill(std::begin(block->attributes), std::end(block->attributes), TILE_ATTRIBUTES_NONE);
            return;
        }
        loader->bytesRead += s.heightSize;
    }
    // The model-loaded flag is left alone here; the model is read separately.
    block->matrixIndex = matrixIndex;
    if (loader->blockLoaded != nullptr) {
        loader->blockLoaded(loader->blockLoadedArgument, matrixIndex, block->props);
    }
}

// Both arrays of the job are indexed by n. If the cell is empty or refused, no task starts and the
// job's counters keep their values.
void LandData_StartBlockRead(LandDataLoader *loader, LandDataJob *job, u32 n)
{
    LandDataBlock *block = job->blocks[n];
    LandDataSections s {};
    if (!LocateSections(loader, job->matrixIndices[n], &s)) {
        return;
    }
    if (!ReadAttributesAndProps(loader, block, s)) {
        Refuse(s.landDataId, "its attributes cannot be read");
        LandData_ClearBlock(loader, block);
        return;
    }
    // The tasks overwrite the model buffer over the coming frames, so the old model must stop
    // counting as loaded now.
    block->modelLoaded = 0;
    job->modelTask = StartTask(loader, job, block, ModelTask, s.model, s.modelSize, s.landDataId);
    // Set before the height task is created, because that task takes a counter of 0 to mean the
    // model is finished.
    job->modelCounter = job->modelTask != nullptr ? 1 : 0;
    // Without a model task nothing would set up the block's model, so no heights are read either.
    if (loader->mode == LAND_DATA_MODE_FULL && job->modelTask != nullptr) {
        job->heightTask = StartTask(loader, job, block, HeightTask, s.heights, s.heightSize, s.landDataId);
        job->heightCounter = job->heightTask != nullptr ? 1 : 0;
    }
}

// Only marks the tasks. Each ends itself at its next run, and until then the counters and the live
// task count still include it.
void LandData_CancelJobTasks(LandDataJob *job)
{
    if (job->modelTask != nullptr) {
        job->modelTask->cancelled = 1;
    }
    if (job->heightTask != nullptr) {
        job->heightTask->cancelled = 1;
    }
}
