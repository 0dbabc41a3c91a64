/*
 * Finds animations in loaded files, binds them to a model and evaluates them at the object's
 * current frame. A lookup goes from file to block to AnimHeader; AnimObject_GetSize and
 * AnimObject_Alloc then provide storage, and AnimObject_Init picks the evaluator and fills the map
 * from model index to track. The evaluators read the animation data in place and write into a
 * result the caller owns. The joint initialiser is the one piece of shared state, and it has to be
 * installed before joint objects are initialised.
 */
#include "model_file/anim_file.h"

#include "heap/allocator.h"
#include "model_file/anim_track.h"

#include <cstring>

namespace {

const u8 *Bytes(const void *p)
{
    return static_cast<const u8 *>(p);
}

template <typename T>
T Read(const void *base, u32 offset)
{
    T value;
    // Copying the bytes works at any alignment. The offset is not checked against the data's
    // length.
    std::memcpy(&value, Bytes(base) + offset, sizeof value);
    return value;
}

// Where each material kind keeps its dictionary.
const ResourceDict *MaterialAnimDict(const AnimHeader *animation)
{
    // A PT animation has two 16-bit name table offsets at bytes 8 and 10, which
    // AnimPattern_Evaluate reads, so its dictionary starts at 12.
    u32 offset = animation->kind[0] == 'P' && animation->kind[1] == 'T' ? 12 : 8;
    return reinterpret_cast<const ResourceDict *>(Bytes(animation) + offset);
}

const void *Item(const AnimHeader *animation, u32 track)
{
    return ResourceDict_GetData(MaterialAnimDict(animation), track);
}

// Drops the 12 fraction bits and clamps to the animation: 14336 (3.5) gives frame 3, a negative
// frame gives 0, and frame 10 of an 8-frame animation gives 7. A frameCount of 0 also gives 0.
u32 FrameOf(const AnimObject *object)
{
    s32 f = object->frame >> 12;
    u32 last = object->animation->frameCount != 0 ? object->animation->frameCount - 1u : 0;
    return f < 0 ? 0 : static_cast<u32>(f) > last ? last : static_cast<u32>(f);
}

u32 MixColour(u32 a, u32 b, anim::Blend blend)
{
    // The two outer 5-bit fields are mixed in one go, because the gap left by the middle field
    // takes the carries and the mask then drops them. Half of 0x001F and 0x7C00 is 0x3E0F, masked
    // to 0x3C0F, or 15 in each field.
    u32 redBlue = static_cast<u32>(anim::Mix(a & 0x7C1F, b & 0x7C1F, blend)) & 0x7C1F;
    u32 green = static_cast<u32>(anim::Mix(a & 0x3E0, b & 0x3E0, blend)) & 0x3E0;
    return redBlue | green;
}

// A material-colour track: bits 0-15 offset (or the constant), 16-28 L,
// bit 29 constant, 30-31 sampling.
u32 ColourTrack(const AnimHeader *animation, u32 word, u32 f, bool isAlpha)
{
    if ((word & (1u << 29)) != 0) {
        return word & 0xFFFF;
    }
    // With a value every 2nd frame and L = 8, frame 3 blends values 1 and 2, those of frames 2 and
    // 4. Alpha values take one byte each and colours two, hence the different index scaling below.
    anim::Sample s = anim::SampleAt(f, (word >> 16) & 0x1FFF, anim::SamplingStep(word >> 30));
    u32 offset = word & 0xFFFF;
    if (isAlpha) {
        u32 a = Read<u8>(animation, offset + s.first);
        u32 b = Read<u8>(animation, offset + s.second);
        return static_cast<u32>(anim::Mix(a, b, s.blend));
    }
    return MixColour(Read<u16>(animation, offset + 2 * s.first), Read<u16>(animation, offset + 2 * s.second), s.blend);
}

// A coordinate-transform track: bits 0-15 L, bit 28 16-bit values, bit 29
// constant (the data word is the value), 30-31 sampling.
s32 SrtValue(const AnimHeader *animation, u32 word, u32 data, u32 f)
{
    if ((word & (1u << 29)) != 0) {
        return static_cast<s32>(data);
    }
    anim::Sample s = anim::SampleAt(f, word & 0xFFFF, anim::SamplingStep(word >> 30));
    bool narrow = (word & (1u << 28)) != 0;
    // Both widths are widened with their sign, so negative values blend correctly. Here data is a
    // byte offset from the animation header, not the value itself.
    auto value = [&](u32 i) -> s64 {
        return narrow ? Read<s16>(animation, data + 2 * i) : Read<s32>(animation, data + 4 * i);
    };
    return static_cast<s32>(anim::Mix(value(s.first), value(s.second), s.blend));
}

u32 SrtRotation(const AnimHeader *animation, u32 word, u32 data, u32 f)
{
    if ((word & (1u << 29)) != 0) {
        return data;
    }
    anim::Sample s = anim::SampleAt(f, word & 0xFFFF, anim::SamplingStep(word >> 30));
    u32 a = Read<u32>(animation, data + 4 * s.first);
    u32 b = Read<u32>(animation, data + 4 * s.second);
    // Each word packs two signed 16-bit numbers, the sine low and the cosine high. They are mixed
    // apart so that no carry or borrow crosses between them: half of 0x10000000 and 0x00001000 is
    // 0x08000800.
    auto half = [&](u32 shift) {
        return static_cast<u16>(anim::Mix(static_cast<s16>(a >> shift), static_cast<s16>(b >> shift), s.blend));
    };
    return half(0) | static_cast<u32>(half(16)) << 16;
}

// Joins tracks to materials by name, since the two dictionaries may differ in order and content. A
// name the model lacks is skipped, and a material without a track keeps the zero entry that
// AnimObject_Init put there, so the object does not apply to it.
void MapMaterials(AnimObject *object, Model *model)
{
    object->mapCount = model->materialCount;
    const ResourceDict *dict = MaterialAnimDict(object->animation);
    const ResourceDict *materials = reinterpret_cast<const ResourceDict *>(Bytes(Model_GetMaterials(model)) + 4);
    for (u32 i = 0; i < dict->count; ++i) {
        s32 m = ResourceDict_FindIndexByName(materials, ResourceDict_GetName(dict, i));
        if (m >= 0 && static_cast<u32>(m) < object->mapCount) {
            object->map[m] = static_cast<u16>(i | ANIM_MAP_EXISTS);
        }
    }
}

u32 MapCountFor(const AnimHeader *animation, Model *model)
{
    if (animation == nullptr || model == nullptr) {
        return 0;
    }
    if (animation->category == 'J' || animation->category == 'V') {
        return model->nodeCount;
    }
    return animation->category == 'M' ? model->materialCount : 0;
}

// Null until AnimObject_SetJointInit runs. It is read only while an object is being initialised,
// so setting it later does not change existing objects.
AnimJointInitFunc sJointInit;

} // namespace

void AnimObject_SetJointInit(AnimJointInitFunc init)
{
    sJointInit = init;
}

void *AnimFile_FindBlock(void *file, u32 magic, u32 blockKind)
{
    if (file == nullptr || static_cast<ModelFileHeader *>(file)->magic != magic) {
        return nullptr;
    }
    // Ends at the first block whose leading word is blockKind, or when ModelFile_GetBlock returns
    // null after the last one.
    for (u32 n = 0;; ++n) {
        void *block = ModelFile_GetBlock(file, n);
        if (block == nullptr || Read<u32>(block, 0) == blockKind) {
            return block;
        }
    }
}

void *AnimFile_GetJointBlock(void *file)
{
    return AnimFile_FindBlock(file, MODEL_FILE_MAGIC_JOINT_ANIM, ANIM_BLOCK_JOINT);
}

void *AnimFile_GetMatBlock(void *file)
{
    return AnimFile_FindBlock(file, MODEL_FILE_MAGIC_MATERIAL_ANIM, ANIM_BLOCK_MATERIAL);
}

void *AnimFile_GetPatternBlock(void *file)
{
    return AnimFile_FindBlock(file, MODEL_FILE_MAGIC_PATTERN_ANIM, ANIM_BLOCK_PATTERN);
}

void *AnimFile_GetSrtBlock(void *file)
{
    return AnimFile_FindBlock(file, MODEL_FILE_MAGIC_TEXCOORD_ANIM, ANIM_BLOCK_SRT);
}

void *AnimFile_GetVisBlock(void *file)
{
    return AnimFile_FindBlock(file, MODEL_FILE_MAGIC_VISIBILITY_ANIM, ANIM_BLOCK_VISIBILITY);
}

// Accepts the null that the block getters return on failure, so the calls can be chained without a
// test in between.
const AnimHeader *AnimBlock_GetAnim(void *block, u32 n)
{
    if (block == nullptr) {
        return nullptr;
    }
    const void *item = ResourceDict_GetData(reinterpret_cast<const ResourceDict *>(Bytes(block) + 8), n);
    // The dictionary data starts with the animation's offset, counted from the start of the block.
    return item == nullptr ? nullptr : reinterpret_cast<const AnimHeader *>(Bytes(block) + Read<u32>(item, 0));
}

// The two letters in the header have no terminating zero, so they are compared one by one; kind
// must supply at least two characters.
int AnimHeader_IsKind(const AnimHeader *animation, char category, const char *kind)
{
    return animation != nullptr && animation->category == static_cast<u8>(category) && animation->kind[0] == kind[0]
        && animation->kind[1] == kind[1];
}

// Tests the category and the kind letters separately. Which pairs get an evaluator is decided in
// AnimObject_Init.
int AnimObject_IsValidAnim(const AnimHeader *animation)
{
    if (animation == nullptr) {
        return 0;
    }
    u8 c = animation->category;
    bool category = c == 'M' || c == 'J' || c == 'V';
    const char *kinds[5] = { "AC", "AM", "PT", "AT", "AV" };
    for (const char *kind : kinds) {
        if (category && animation->kind[0] == kind[0] && animation->kind[1] == kind[1]) {
            return 1;
        }
    }
    return 0;
}

u32 AnimObject_GetSize(const AnimHeader *animation, Model *model)
{
    // Categories are tested here because a map count of 0 is no error: a model without nodes or
    // materials still needs room for the object itself.
    if (animation == nullptr || model == nullptr
        || (animation->category != 'J' && animation->category != 'V' && animation->category != 'M')) {
        return 0;
    }
    return static_cast<u32>(sizeof(AnimObject) + 2 * MapCountFor(animation, model));
}

// The memory comes back without being set up, so AnimObject_Init has to run before the object is
// used.
AnimObject *AnimObject_Alloc(Allocator *allocator, const AnimHeader *animation, Model *model)
{
    u32 size = AnimObject_GetSize(animation, model);
    return size == 0 ? nullptr : static_cast<AnimObject *>(Allocator_Alloc(allocator, size));
}

void AnimObject_Free(Allocator *allocator, AnimObject *object)
{
    if (object != nullptr) {
        Allocator_Free(allocator, object);
    }
}

void AnimObject_Init(AnimObject *object, const AnimHeader *animation, Model *model, TextureBlock *textureBlock)
{
    if (object == nullptr) {
        return;
    }
    object->frame = 0;
    // 4096 is 1.0 in 20.12, full weight.
    object->ratio = 4096;
    object->animation = animation;
    object->evaluate = nullptr;
    object->next = nullptr;
    object->textureBlock = textureBlock;
    object->priority = 127;
    object->mapCount = 0;
    // The map shares the object's allocation, which is why AnimObject_GetSize adds two bytes per
    // entry and AnimObject_Free releases a single block.
    object->map = reinterpret_cast<u16 *>(object + 1);
    u32 count = MapCountFor(animation, model);
    // A zero entry lacks ANIM_MAP_EXISTS, so the object drives nothing until an index is mapped.
    std::memset(object->map, 0, 2 * count);
    if (AnimHeader_IsKind(animation, 'M', "AM")) {
        object->evaluate = AnimMaterial_Evaluate;
    } else if (AnimHeader_IsKind(animation, 'M', "PT")) {
        object->evaluate = AnimPattern_Evaluate;
    } else if (AnimHeader_IsKind(animation, 'M', "AT")) {
        object->evaluate = AnimSrt_Evaluate;
    } else if (AnimHeader_IsKind(animation, 'V', "AV")) {
        object->evaluate = AnimVisibility_Evaluate;
        object->mapCount = static_cast<u8>(count);
        // Visibility bits are stored by node number, so node i uses track i and no names are
        // looked up.
        for (u32 i = 0; i < count; ++i) {
            object->map[i] = static_cast<u16>(i | ANIM_MAP_EXISTS);
        }
        return;
    } else {
        // At this point evaluate is null and mapCount is 0, so a joint object stays inactive
        // unless the installed function fills them in.
        if (AnimHeader_IsKind(animation, 'J', "AC") && sJointInit != nullptr) {
            sJointInit(object, animation, model);
        }
        return;
    }
    MapMaterials(object, model);
}

// Clears the disabled flag only where a track exists, so enabling an unmapped index does not make
// it apply.
void AnimObject_EnableMapData(AnimObject *object, u32 i)
{
    if (object != nullptr && i < object->mapCount && (object->map[i] & ANIM_MAP_EXISTS) != 0) {
        object->map[i] &= static_cast<u16>(~ANIM_MAP_DISABLED);
    }
}

void AnimObject_DisableMapData(AnimObject *object, u32 i)
{
    if (object != nullptr && i < object->mapCount && (object->map[i] & ANIM_MAP_EXISTS) != 0) {
        // The track number stays in the entry, which lets AnimObject_EnableMapData restore it.
        object->map[i] |= ANIM_MAP_DISABLED;
    }
}

bool AnimObject_Applies(const AnimObject *object, u32 x)
{
    // The range test comes before the map is read. Both flags are compared at once: 0x103 applies,
    // while 0x303 (disabled) and 0 (no track) do not.
    return object->evaluate != nullptr && x < object->mapCount
        && (object->map[x] & (ANIM_MAP_EXISTS | ANIM_MAP_DISABLED)) == ANIM_MAP_EXISTS;
}

void AnimMaterial_Evaluate(void *out, AnimObject *object, u32 track)
{
    auto *result = static_cast<MaterialAnimResult *>(out);
    const AnimHeader *animation = object->animation;
    const void *item = Item(animation, track);
    u32 f = FrameOf(object);
    u32 value[5];
    for (u32 i = 0; i < 5; ++i) {
        // The item holds five track words: four colours, then alpha.
        value[i] = ColourTrack(animation, Read<u32>(item, 4 * i), f, i == 4);
    }
    // Two 15-bit colours share a word, and bit 15 of the old value is kept. The caller therefore
    // has to fill the result before evaluation.
    result->diffuseAmbient = value[1] << 16 | value[0] | (result->diffuseAmbient & 0x8000);
    result->specularEmission = value[3] << 16 | value[2] | (result->specularEmission & 0x8000);
    // Only bits 16-20, the alpha, are replaced.
    result->polygonAttribute = (result->polygonAttribute & ~0x1F0000u) | (value[4] & 0x1F) << 16;
}

void AnimSrt_Evaluate(void *out, AnimObject *object, u32 track)
{
    auto *result = static_cast<MaterialAnimResult *>(out);
    const AnimHeader *animation = object->animation;
    const void *item = Item(animation, track);
    u32 f = FrameOf(object);
    // An item is five pairs of track word and data word: scale S and T, rotation, translation S
    // and T. Pair 2, at bytes 16 and 20, goes through SrtRotation because it packs two numbers.
    auto value = [&](u32 pair) { return SrtValue(animation, Read<u32>(item, 8 * pair), Read<u32>(item, 8 * pair + 4), f); };
    s32 translationS = value(3);
    s32 translationT = value(4);
    // For a neutral value only the flag is set and the fields keep their old contents, so readers
    // must test the flag first. Rotation and scale below work the same way.
    if (translationS == 0 && translationT == 0) {
        result->flags |= MATERIAL_RESULT_TRANSLATION_ZERO;
    } else {
        result->translationS = translationS;
        result->translationT = translationT;
        result->flags &= ~MATERIAL_RESULT_TRANSLATION_ZERO;
    }
    u32 rotation = SrtRotation(animation, Read<u32>(item, 16), Read<u32>(item, 20), f);
    // Sine 0 in the low half and cosine 4096 in the high half, which is no rotation.
    if (rotation == 0x10000000) {
        result->flags |= MATERIAL_RESULT_ROTATION_ZERO;
    } else {
        result->rotationSin = static_cast<s16>(rotation);
        result->rotationCos = static_cast<s16>(rotation >> 16);
        result->flags &= ~MATERIAL_RESULT_ROTATION_ZERO;
    }
    s32 scaleS = value(0);
    s32 scaleT = value(1);
    if (scaleS == 4096 && scaleT == 4096) {
        result->flags |= MATERIAL_RESULT_SCALE_ONE;
    } else {
        result->scaleS = scaleS;
        result->scaleT = scaleT;
        result->flags &= ~MATERIAL_RESULT_SCALE_ONE;
    }
    result->textureImage = (result->textureImage & 0x3FFFFFFF) | 0x40000000;
    result->flags |= MATERIAL_RESULT_LOAD_MATRIX;
}

void AnimPattern_Evaluate(void *out, AnimObject *object, u32 track)
{
    auto *result = static_cast<MaterialAnimResult *>(out);
    const AnimHeader *animation = object->animation;
    const void *item = Item(animation, track);
    u32 keyCount = Read<u16>(item, 0);
    u32 ratio = Read<u16>(item, 4);
    u32 keys = Read<u16>(item, 6);
    u32 f = FrameOf(object);
    // The ratio, in keys per frame with 12 fraction bits, gives a first guess that the two loops
    // correct. They settle on the last key at or before f, which needs keys in ascending frame
    // order. With keys at 0, 10, 20 and 30 and ratio 410, frame 20 guesses key 2, steps back to 1
    // and forward to 2 again. Before the first key, key 0 is used.
    u32 i = static_cast<u32>((static_cast<u64>(f) * ratio) >> 12);
    i = i < keyCount ? i : keyCount - 1;  // the check keeps keyCount above 0
    while (i > 0 && Read<u16>(animation, keys + 4 * i) >= f) {
        --i;
    }
    while (i + 1 < keyCount && f >= Read<u16>(animation, keys + 4 * (i + 1))) {
        ++i;
    }
    u8 textureIndex = Read<u8>(animation, keys + 4 * i + 2);
    u8 paletteIndex = Read<u8>(animation, keys + 4 * i + 3);
    // The header field at table gives the offset of an array of fixed-size names; index selects
    // one, which is copied out for the lookup.
    auto name = [&](u32 table, u32 index) {
        ResourceName n;
        std::memcpy(&n, Bytes(animation) + Read<u16>(animation, table) + RESOURCE_NAME_SIZE * index, sizeof n);
        return n;
    };
    TextureBlock *block = object->textureBlock;
    ResourceName textureName = name(8, textureIndex);
    // A texture or palette missing from the block keeps the current one.
    if (const TextureDictItem *texture = TextureBlock_FindTexture(block, &textureName)) {
        bool is4x4 = ((texture->imageParam >> 26) & 7) == TEX_FORMAT_4X4;
        // 4x4 textures have a key of their own, so the format decides which base is added to the
        // image parameter.
        u32 key = is4x4 ? block->tex4x4Key : block->texKey;
        result->textureImage = (result->textureImage & MATERIAL_TEX_PARAM_KEEP) | ((key & 0xFFFF) + texture->imageParam);
        result->referenceWidth = static_cast<u16>(texture->extra & 0x7FF);
        result->referenceHeight = static_cast<u16>((texture->extra >> 11) & 0x7FF);
        result->magnificationW = 4096;
        result->magnificationH = 4096;
    }
    // Index 255 stands for no palette and leaves the palette base as it was.
    if (paletteIndex != 255) {
        ResourceName paletteName = name(10, paletteIndex);
        if (const PaletteDictItem *palette = TextureBlock_FindPalette(block, &paletteName)) {
            u32 address = PlttVramKey_GetAddress(block->plttKey);
            // Palette offsets count 8-byte units, while palettes without the flag are addressed in
            // 16-byte units. For address 512 and offset 6 the results are 70 and 35, both meaning
            // byte 560.
            result->paletteBase = (palette->flags & 1) != 0 ? address / 8 + palette->offset
                                                             : ((address / 16) & 0x7FFF) + palette->offset / 2u;
        }
    }
}

void AnimVisibility_Evaluate(void *out, AnimObject *object, u32 track)
{
    const AnimHeader *animation = object->animation;
    u32 nodeCount = Read<u16>(animation, 6);
    // Without this test a track past the last node would read a bit belonging to the next frame.
    if (track >= nodeCount) {
        *static_cast<u32 *>(out) = 0;  // a model node the animation does not cover
        return;
    }
    // Frames follow one another without padding, one bit per node. With 10 nodes, track 4 at frame
    // 3 is bit 34, which is bit 2 of the second word, at byte 16.
    u32 bit = track + FrameOf(object) * nodeCount;
    *static_cast<u32 *>(out) = (Read<u32>(animation, 12 + 4 * (bit / 32)) >> (bit % 32)) & 1;
}
