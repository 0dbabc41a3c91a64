/*
 * Decides whether a loaded file can be used in place, by walking its structures from the header
 * down and testing ranges before reading them. FileView holds the bytes, the length and an
 * optional map of marks, one per file byte. CheckDict is the shared step: it measures a dictionary
 * and hands back a DictView, through which the callers reach the records. For model and texture
 * files the walk also marks which bytes are layout and which get written later, and a byte with
 * both marks refuses the file. Animation files are checked by category and kind, without marks.
 */
#include "model_file/model_file.h"

#include "model_file/anim_file.h"
#include "model_file/anim_track.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// What a byte of a model or texture file is to the code that uses it.
constexpr u8 kLaidOut = 1;  // read to find or bound other parts
// A separate bit from kLaidOut, so overlapping uses add up to 3 in the mark byte whichever comes
// first.
constexpr u8 kWritten = 2;  // written by set-up, binding or the accessors

// Offsets are file offsets; every read below is of a range already held.
// With marks, each range that is laid out or written is marked, so that a
// write that would move or resize a part the check measured is found.
struct FileView {
    const u8 *base;
    u64 size;
    // Null for animation files, which makes Mark do nothing.
    std::vector<u8> *marks = nullptr;

    // Comparing length with size - offset avoids a sum that could wrap: in 100 bytes, offset 96
    // with length 8 fails because 8 > 4. An empty range at the very end is held. Alignment is that
    // of the real address, not the file offset, and must be a power of two.
    bool Holds(u64 offset, u64 length, u32 alignment = 1) const
    {
        if (offset > size || length > size - offset) {
            return false;
        }
        return ((reinterpret_cast<uintptr_t>(base) + offset) & (alignment - 1)) == 0;
    }
    // Only for ranges already held.
    void Mark(u64 offset, u64 length, u8 use) const
    {
        for (u64 i = 0; marks != nullptr && i < length; ++i) {
            (*marks)[offset + i] |= use;
        }
    }
    template <typename T>
    T Read(u64 offset) const
    {
        T value;
        // Copying the bytes lets T be read from an unaligned offset, as the operands of render
        // command 0x0A need.
        std::memcpy(&value, base + offset, sizeof value);
        return value;
    }
};

// What callers need after CheckDict: the item count, the file offset of the first item and the
// distance between items.
struct DictView {
    u32 count;
    u64 items;
    u32 unitSize;
};

// The dictionary at d with items of at least minUnit bytes, 4-aligned.
// Byte 3 of each item is written when flagged is set (the bound flags of a
// material list).
bool CheckDict(const FileView &f, u64 d, u32 minUnit, DictView *out, bool flagged = false)
{
    if (!f.Holds(d, 8, 4)) {
        return false;
    }
    auto dict = f.Read<ResourceDict>(d);
    u32 n = dict.count;
    // Smaller dictionaries are searched in index order, so their nodes are neither checked nor
    // marked. With 16 entries there are 17 nodes, the head included, taking 68 bytes.
    if (n > RESOURCE_DICT_LINEAR_MAX) {
        u64 nodes = d + 8;
        if (!f.Holds(nodes, 4ull * (n + 1))) {
            return false;
        }
        for (u32 i = 0; i <= n; ++i) {
            auto node = f.Read<ResourceDictNode>(nodes + 4ull * i);
            // Links can name any of the n + 1 nodes, so n itself is allowed here, whereas an entry
            // index must stay below n.
            if (node.left > n || node.right > n) {
                return false;
            }
            // A walk may end on the head too, and then compares its entry.
            if (node.entryIndex >= n || (i != 0 && node.referenceBit >= 8 * RESOURCE_NAME_SIZE)) {
                return false;
            }
        }
    }
    u64 entries = d + dict.entryOffset;
    if (!f.Holds(entries, 4, 4)) {
        return false;
    }
    auto area = f.Read<ResourceDictEntries>(entries);
    // A multiple of 4 keeps every item after the first aligned as well. An empty dictionary has no
    // items to read, so its unit size does not matter.
    if (n != 0 && (area.unitSize < minUnit || area.unitSize % 4 != 0)) {
        return false;
    }
    if (!f.Holds(entries + 4, static_cast<u64>(area.unitSize) * n)
        || !f.Holds(entries + area.nameOffset, static_cast<u64>(RESOURCE_NAME_SIZE) * n, 4)) {
        return false;
    }
    // Marking waits until all the ranges are known to be held, because Mark itself does not test
    // them.
    f.Mark(d, 8, kLaidOut);
    if (n > RESOURCE_DICT_LINEAR_MAX) {
        f.Mark(d + 8, 4ull * (n + 1), kLaidOut);
    }
    f.Mark(entries, 4, kLaidOut);
    f.Mark(entries + area.nameOffset, static_cast<u64>(RESOURCE_NAME_SIZE) * n, kLaidOut);
    for (u32 i = 0; i < n; ++i) {
        u64 item = entries + 4 + static_cast<u64>(area.unitSize) * i;
        // For a material list, the offset and count in the first three bytes are layout and the
        // flag byte after them is not. Otherwise the first minUnit bytes are layout.
        f.Mark(item, flagged ? 3 : minUnit, kLaidOut);
        f.Mark(item + 3, flagged ? 1 : 0, kWritten);
    }
    *out = { n, entries + 4, area.unitSize };
    return true;
}

u64 ItemAt(const DictView &dict, u32 i)
{
    return dict.items + static_cast<u64>(dict.unitSize) * i;
}

// The stored flags say which parts are absent, so a clear flag adds bytes. Flags 0 give 4 + 12 +
// 16 + 24 = 56; with only the pivot flag the rotation shrinks to 4 and the total is 44.
u32 NodeSrtSize(u16 flags)
{
    u32 size = 4;
    if ((flags & NODE_SRT_NO_TRANSLATION) == 0) {
        size += 12;
    }
    if ((flags & NODE_SRT_NO_ROTATION) == 0) {
        size += (flags & NODE_SRT_PIVOT) != 0 ? 4 : 16;
    }
    if ((flags & NODE_SRT_NO_SCALE) == 0) {
        size += 24;
    }
    return size;
}

bool CheckNodes(const FileView &f, u64 model, const Model &m)
{
    DictView nodes;
    u64 info = model + sizeof(Model);
    // The render stream is checked against m.nodeCount, so that count may not exceed the
    // dictionary. Otherwise a node number could pass there and have no record.
    if (!CheckDict(f, info, 4, &nodes) || m.nodeCount > nodes.count) {
        return false;
    }
    for (u32 i = 0; i < nodes.count; ++i) {
        u64 srt = info + f.Read<u32>(ItemAt(nodes, i));
        if (!f.Holds(srt, 4, 4)) {
            return false;
        }
        u16 flags = f.Read<u16>(srt);
        // The pivot flag counts only when a rotation is stored. Its index in bits 4-7 must be 0 to
        // 8, so flags 0x98, with index 9, are refused.
        bool pivot = (flags & (NODE_SRT_NO_ROTATION | NODE_SRT_PIVOT)) == NODE_SRT_PIVOT;
        if (!f.Holds(srt, NodeSrtSize(flags)) || (pivot && ((flags >> 4) & 0xF) > 8)) {
            return false;
        }
        f.Mark(srt, NodeSrtSize(flags), kLaidOut);
    }
    return true;
}

// Three flags mark a texture-matrix part as absent, while the effect-matrix flag marks one as
// present. Flags 0 give 44 + 8 + 4 + 8 = 64 bytes, and adding the effect matrix makes 128.
u32 MaterialSize(u16 flags)
{
    u32 size = sizeof(Material);
    if ((flags & MATERIAL_FLAG_TEX_SCALE_ONE) == 0) {
        size += 8;
    }
    if ((flags & MATERIAL_FLAG_TEX_ROTATION_ZERO) == 0) {
        size += 4;
    }
    if ((flags & MATERIAL_FLAG_TEX_TRANSLATION_ZERO) == 0) {
        size += 8;
    }
    if ((flags & MATERIAL_FLAG_EFFECT_MATRIX) != 0) {
        size += 64;
    }
    return size;
}

// Every listed material index must name a material binding can write.
bool CheckMaterialLists(const FileView &f, u64 materials, u16 dictOffset, u32 materialCount)
{
    // Offset 0 means the block has no such list, which is valid.
    if (dictOffset == 0) {
        return true;
    }
    DictView lists;
    if (!CheckDict(f, materials + dictOffset, sizeof(MaterialListItem), &lists, true)) {
        return false;
    }
    for (u32 i = 0; i < lists.count; ++i) {
        auto item = f.Read<MaterialListItem>(ItemAt(lists, i));
        u64 list = materials + item.listOffset;
        if (!f.Holds(list, item.count)) {
            return false;
        }
        // The index bytes choose which materials get written, so they count as layout and no write
        // may land on them.
        f.Mark(list, item.count, kLaidOut);
        for (u32 k = 0; k < item.count; ++k) {
            if (f.Read<u8>(list + k) >= materialCount) {
                return false;
            }
        }
    }
    return true;
}

bool CheckMaterials(const FileView &f, u64 model, const Model &m)
{
    u64 block = model + m.materialsOffset;
    DictView materials;
    if (!f.Holds(block, 4, 4) || !CheckDict(f, block + 4, 4, &materials) || m.materialCount > materials.count) {
        return false;
    }
    for (u32 i = 0; i < materials.count; ++i) {
        u64 record = block + f.Read<u32>(ItemAt(materials, i));
        // The fixed part must be held before its flags can be read to learn the full size; the ||
        // keeps that order.
        if (!f.Holds(record, sizeof(Material), 4) || !f.Holds(record, MaterialSize(f.Read<Material>(record).flags))) {
            return false;
        }
        // Only the fixed 44 bytes are marked. The optional parts after them are measured but get
        // no mark.
        f.Mark(record, sizeof(Material), kWritten);
    }
    f.Mark(block, 4, kLaidOut);
    auto header = f.Read<MaterialsBlock>(block);
    // The limit for listed indices is the dictionary's count, because Model_GetMaterial looks them
    // up there.
    return CheckMaterialLists(f, block, header.textureDictOffset, materials.count)
        && CheckMaterialLists(f, block, header.paletteDictOffset, materials.count);
}

bool CheckShapes(const FileView &f, u64 model, const Model &m)
{
    u64 block = model + m.shapesOffset;
    DictView shapes;
    if (!CheckDict(f, block, 4, &shapes) || m.shapeCount > shapes.count) {
        return false;
    }
    for (u32 i = 0; i < shapes.count; ++i) {
        u64 record = block + f.Read<u32>(ItemAt(shapes, i));
        if (!f.Holds(record, sizeof(Shape), 4)) {
            return false;
        }
        auto shape = f.Read<Shape>(record);
        // The list offset counts from the shape record, and the size has to be a whole number of
        // words.
        if (shape.displayListSize % 4 != 0 || !f.Holds(record + shape.displayListOffset, shape.displayListSize)) {
            return false;
        }
        f.Mark(record, sizeof(Shape), kLaidOut);
        f.Mark(record + shape.displayListOffset, shape.displayListSize, kLaidOut);
    }
    return true;
}

constexpr u32 kMatrixSlots = 32;

// Walks the stream to its end command: every command inside the file and
// every node, material, shape and slot it names inside the model.
bool CheckRenderStream(const FileView &f, u64 p, const Model &m)
{
    for (;;) {
        // Three bytes must be present before the size is asked for, since byte 2 can be a count,
        // as in command 0x09. At the end of the file, a lone opcode byte of 0 or 1 is accepted
        // too.
        if (!f.Holds(p, 3) && !(f.Holds(p, 1) && f.Read<u8>(p) <= 1)) {
            return false;
        }
        const u8 *command = f.base + p;
        s32 size = RenderStream_GetCommandSize(command);
        // A negative size means an unknown opcode. Holding the whole command here is what lets the
        // cases below read its operands directly.
        if (size < 0 || !f.Holds(p, static_cast<u64>(size))) {
            return false;
        }
        f.Mark(p, static_cast<u64>(size), kLaidOut);
        u8 op = command[0];
        auto slot = [&](u32 at) { return command[at] < kMatrixSlots; };
        bool ok = true;
        switch (op & 0x1F) {
        case 0x01:
            return true;
        case 0x02:
            ok = command[1] < m.nodeCount;
            break;
        case 0x03:
            ok = slot(1);
            break;
        case 0x04:
        case 0x0C:
        case 0x0D:
            ok = command[1] < m.materialCount;
            break;
        case 0x05:
            ok = command[1] < m.shapeCount;
            break;
        case 0x06:
        case 0x07:
        case 0x08: {
            // Command 0x06 names a second node in byte 2, so its slots start at byte 4; for the
            // other two they start at byte 2. Running up to the size covers the optional slots: a
            // 6-byte 0x06 has them at bytes 4 and 5.
            u32 first = (op & 0x1F) == 0x06 ? 4 : 2;
            ok = command[1] < m.nodeCount && ((op & 0x1F) != 0x06 || command[2] < m.nodeCount);
            for (u32 at = first; at < static_cast<u32>(size); ++at) {
                ok = ok && slot(at);
            }
            break;
        }
        case 0x09:
            // Byte 1 is a slot and byte 2 a count of 3-byte groups, each starting with a slot and
            // a node. For a count of 2, the slots are at bytes 3 and 6 and the nodes at 4 and 7.
            // Any group at all requires the model to have envelope records.
            ok = slot(1) && (command[2] == 0 || m.envelopeOffset != 0);
            for (u32 e = 0; e < command[2]; ++e) {
                ok = ok && slot(3 + 3 * e) && command[4 + 3 * e] < m.nodeCount;
            }
            break;
        case 0x0A: {
            // This offset counts from the command's own opcode byte, not from the start of the
            // stream or model.
            u32 offset = f.Read<u32>(p + 1);
            u32 listSize = f.Read<u32>(p + 5);
            ok = listSize % 4 == 0 && f.Holds(p + offset, listSize);
            // Length 0 on failure keeps Mark away from a range that may lie outside the file.
            f.Mark(p + offset, ok ? listSize : 0, kLaidOut);
            break;
        }
        default:
            break;
        }
        if (!ok) {
            return false;
        }
        // The size includes the opcode, so p advances on each pass and the walk ends at command 1
        // or with a refusal.
        p += static_cast<u32>(size);
    }
}

// Takes the model's header first, as the stream, node, material and shape checks all use its
// counts and offsets.
bool CheckModel(const FileView &f, u64 model)
{
    if (!f.Holds(model, sizeof(Model), 4)) {
        return false;
    }
    auto m = f.Read<Model>(model);
    f.Mark(model, sizeof(Model), kLaidOut);
    if (!CheckRenderStream(f, model + m.renderCommandOffset, m)) {
        return false;
    }
    // One record per node, so 3 nodes need 252 bytes. Offset 0 means none, and the stream check
    // has already refused a command that would need them.
    if (m.envelopeOffset != 0 && !f.Holds(model + m.envelopeOffset, static_cast<u64>(ENVELOPE_RECORD_SIZE) * m.nodeCount, 4)) {
        return false;
    }
    return CheckNodes(f, model, m) && CheckMaterials(f, model, m) && CheckShapes(f, model, m);
}

bool CheckModelSet(const FileView &f, u64 set)
{
    DictView models;
    if (!f.Holds(set, 8, 4) || !CheckDict(f, set + 8, 4, &models)) {
        return false;
    }
    for (u32 i = 0; i < models.count; ++i) {
        if (!CheckModel(f, set + f.Read<u32>(ItemAt(models, i)))) {
            return false;
        }
    }
    return true;
}

bool CheckTextureBlock(const FileView &f, u64 t)
{
    DictView textures;
    if (!f.Holds(t, sizeof(TextureBlock), 4) || !CheckDict(f, t + sizeof(TextureBlock), sizeof(TextureDictItem), &textures)) {
        return false;
    }
    auto block = f.Read<TextureBlock>(t);
    // The VRAM keys and loaded flags are written by set-up and release.
    for (u32 at = 0; at < sizeof(TextureBlock); ++at) {
        // Keys and flag words are marked as written and the rest of the block as layout. Halving
        // the offset matches both bytes of a u16: texFlags is at 16, and 16 and 17 both give 8.
        bool written = (at >= offsetof(TextureBlock, texKey) && at < offsetof(TextureBlock, texSize))
            || (at >= offsetof(TextureBlock, tex4x4Key) && at < offsetof(TextureBlock, tex4x4Size))
            || (at >= offsetof(TextureBlock, plttKey) && at < offsetof(TextureBlock, plttSize))
            || at / 2 == offsetof(TextureBlock, texFlags) / 2 || at / 2 == offsetof(TextureBlock, tex4x4Flags) / 2
            || at / 2 == offsetof(TextureBlock, plttFlags) / 2;
        f.Mark(t + at, 1, written ? kWritten : kLaidOut);
    }
    // A range of size 0 is never read, wherever its offset points.
    auto holds = [&](u64 offset, u64 size) { return size == 0 || f.Holds(t + offset, size); };
    // Sizes are stored in 8-byte units. The 4x4 index data is half as long as its texels, so a
    // size of 16 means 128 texel bytes and 64 index bytes.
    if (!holds(block.texOffset, 8ull * block.texSize) || !holds(block.tex4x4Offset, 8ull * block.tex4x4Size)
        || !holds(block.tex4x4IndexOffset, 4ull * block.tex4x4Size) || !holds(block.plttOffset, 8ull * block.plttSize)) {
        return false;
    }
    DictView palettes;
    return block.paletteDictOffset == 0 || CheckDict(f, t + block.paletteDictOffset, sizeof(PaletteDictItem), &palettes);
}

// The values a sampled track reads over the animation's frames.
bool CheckTrack(const FileView &f, u64 values, u32 frames, u32 last, u32 samplingField, u32 valueSize)
{
    u32 highest = anim::HighestIndex(frames, last, anim::SamplingStep(samplingField));
    // An index is one less than a count: if the highest index is 9 and values take 2 bytes, 20
    // bytes must be there.
    return f.Holds(values, (static_cast<u64>(highest) + 1) * valueSize);
}

bool CheckColourAnim(const FileView &f, u64 a, u32 frames)
{
    DictView items;
    if (!CheckDict(f, a + 8, 20, &items)) {
        return false;
    }
    for (u32 i = 0; i < items.count; ++i) {
        for (u32 t = 0; t < 5; ++t) {
            // Each item is five words, one per track. Bit 29 marks a track without a value array;
            // otherwise the low 16 bits locate the array, bits 16-28 give the last sampled frame
            // and bits 30-31 the sampling. The word 0x000A0040 means offset 0x40 and last frame
            // 10. The fifth track has 1-byte values, the others 2-byte.
            u32 word = f.Read<u32>(ItemAt(items, i) + 4 * t);
            if ((word & (1u << 29)) == 0
                && !CheckTrack(f, a + (word & 0xFFFF), frames, (word >> 16) & 0x1FFF, word >> 30, t == 4 ? 1 : 2)) {
                return false;
            }
        }
    }
    return true;
}

bool CheckSrtAnim(const FileView &f, u64 a, u32 frames)
{
    DictView items;
    if (!CheckDict(f, a + 8, 40, &items)) {
        return false;
    }
    for (u32 i = 0; i < items.count; ++i) {
        for (u32 t = 0; t < 5; ++t) {
            u32 word = f.Read<u32>(ItemAt(items, i) + 8 * t);
            u32 data = f.Read<u32>(ItemAt(items, i) + 8 * t + 4);
            // Each track has two words here, the second being the offset or a constant. Bit 28
            // selects 2-byte values, except in the third track, whose values take 4 bytes
            // regardless.
            u32 size = t == 2 || (word & (1u << 28)) == 0 ? 4 : 2;
            if ((word & (1u << 29)) == 0 && !CheckTrack(f, a + data, frames, word & 0xFFFF, word >> 30, size)) {
                return false;
            }
        }
    }
    return true;
}

bool CheckPatternAnim(const FileView &f, u64 a)
{
    if (!f.Holds(a, 12)) {
        return false;
    }
    u32 textures = f.Read<u8>(a + 6);
    u32 palettes = f.Read<u8>(a + 7);
    // Both name tables are located from the animation start, with 16 bytes to a name.
    if (!f.Holds(a + f.Read<u16>(a + 8), 16ull * textures) || !f.Holds(a + f.Read<u16>(a + 10), 16ull * palettes)) {
        return false;
    }
    DictView items;
    if (!CheckDict(f, a + 12, 8, &items)) {
        return false;
    }
    for (u32 i = 0; i < items.count; ++i) {
        u32 keyCount = f.Read<u16>(ItemAt(items, i));
        u64 keys = a + f.Read<u16>(ItemAt(items, i) + 6);
        // A track without keys is refused, so each one has at least a first key to use.
        if (keyCount == 0 || !f.Holds(keys, 4ull * keyCount)) {
            return false;
        }
        for (u32 k = 0; k < keyCount; ++k) {
            u32 palette = f.Read<u8>(keys + 4 * k + 3);
            // Bytes 2 and 3 of a key index the two name tables. Palette 255 stands for no palette
            // and is exempt from the limit.
            if (f.Read<u8>(keys + 4 * k + 2) >= textures || (palette != 255 && palette >= palettes)) {
                return false;
            }
        }
    }
    return true;
}

// The highest value index a joint track reads, with or without
// interpolation (which also reads the value after a sample, and value 0
// from the last frame).
u32 JointHighestIndex(u32 frames, u32 last, u32 step)
{
    u32 highest = anim::HighestIndex(frames, last, step);
    // Finds the value interpolation reads after each frame but the last. With 10 frames, last 8
    // and step 4, frame 7 needs 7 / 4 + 1 = 2 and frame 8 needs 8 / 4 + 0 + 1 = 3.
    for (u32 f = 0; f + 1 < frames; ++f) {
        u32 next = step == 1 ? f + 1
            : step == 2    ? (f < last ? f / 2 + 1 : last / 2 + 1)
                           : (f < last ? f / 4 + 1 : f / 4 + (f & 3) + 1);
        highest = next > highest ? next : highest;
    }
    // Needs at least one frame, or the subtraction would wrap; CheckAnimation refuses a count of 0
    // beforehand. In the example above, frame 9 reads 9 / 4 + 1 = 3.
    u32 f = frames - 1;
    u32 lastIndex = step == 1 ? f : step == 2 ? f / 2 + (f & 1) : f / 4 + (f & 3);
    return lastIndex > highest ? lastIndex : highest;
}

bool CheckRotationIndex(const FileView &f, u64 a, u32 index)
{
    // The top bit chooses the table. Set, the other 15 bits index 6-byte entries whose low four
    // bits must be at most 8; clear, the index is into 10-byte entries. Both table offsets are in
    // the animation's first 20 bytes, which the caller has already held.
    if ((index & 0x8000) != 0) {
        u64 entry = a + f.Read<u32>(a + 12) + 6ull * (index & 0x7FFF);
        return f.Holds(entry, 6) && (f.Read<u16>(entry) & 0xF) <= 8;
    }
    return f.Holds(a + f.Read<u32>(a + 16) + 10ull * index, 10);
}

// A track of two words at p: values of width elements of valueSize bytes.
bool CheckJointTrack(const FileView &f, u64 a, u64 p, u32 frames, u32 width, bool rotation)
{
    if (!f.Holds(p, 8)) {
        return false;
    }
    u32 info = f.Read<u32>(p);
    u64 values = a + f.Read<u32>(p + 4);
    // Rotation values are 2-byte indices whatever bit 29 says; for other tracks that bit selects
    // 2-byte over 4-byte values.
    u32 size = rotation ? 2 : (info & (1u << 29)) != 0 ? 2 : 4;
    u32 count = JointHighestIndex(frames, (info >> 16) & 0x1FFF, anim::SamplingStep(info >> 30)) + 1;
    if (!f.Holds(values, static_cast<u64>(count) * width * size)) {
        return false;
    }
    // Rotation values are themselves indices into the tables, so each one that can be sampled has
    // to be followed.
    for (u32 i = 0; rotation && i < count; ++i) {
        if (!CheckRotationIndex(f, a, f.Read<u16>(values + 2 * i))) {
            return false;
        }
    }
    return true;
}

bool CheckJointAnim(const FileView &f, u64 a, u32 frames)
{
    if (!f.Holds(a, 20)) {
        return false;
    }
    u32 tracks = f.Read<u16>(a + 6);
    if (!f.Holds(a + 20, 2ull * tracks)) {
        return false;
    }
    for (u32 t = 0; t < tracks; ++t) {
        // Track offsets are u16 and count from the animation start.
        u64 p = a + f.Read<u16>(a + 20 + 2 * t);
        if (!f.Holds(p, 4)) {
            return false;
        }
        u32 tag = f.Read<u32>(p);
        p += 4;
        if ((tag >> 24) >= tracks) {
            return false;
        }
        // Bit 0 says that no data follows the tag.
        if ((tag & 1) != 0) {
            continue;
        }
        // Parts follow the tag in a fixed order: translation, rotation, scale. A part left out
        // takes no space, so p must advance by exactly what each present part uses or the next
        // would be read from the wrong place. Here a constant axis takes 4 bytes and a sampled one
        // 8.
        if ((tag & 6) == 0) {
            for (u32 axis = 0; axis < 3; ++axis) {
                bool constant = (tag & (1u << (3 + axis))) != 0;
                if (constant ? !f.Holds(p, 4) : !CheckJointTrack(f, a, p, frames, 1, false)) {
                    return false;
                }
                p += constant ? 4 : 8;
            }
        }
        if ((tag & 0xC0) == 0) {
            bool constant = (tag & 0x100) != 0;
            // A constant rotation is a single index in a 4-byte field, checked the same way as a
            // sampled one.
            if (constant ? !f.Holds(p, 4) || !CheckRotationIndex(f, a, f.Read<u16>(p))
                         : !CheckJointTrack(f, a, p, frames, 1, true)) {
                return false;
            }
            p += constant ? 4 : 8;
        }
        if ((tag & 0x600) == 0) {
            for (u32 axis = 0; axis < 3; ++axis) {
                bool constant = (tag & (1u << (11 + axis))) != 0;
                // Scale values come in pairs, hence width 2 for a track. A constant pair also
                // takes 8 bytes, so p moves by 8 either way.
                if (constant ? !f.Holds(p, 8) : !CheckJointTrack(f, a, p, frames, 2, false)) {
                    return false;
                }
                p += 8;
            }
        }
    }
    return true;
}

bool CheckAnimation(const FileView &f, u64 a)
{
    if (!f.Holds(a, sizeof(AnimHeader), 4)) {
        return false;
    }
    auto header = f.Read<AnimHeader>(a);
    auto is = [&](char category, const char *kind) {
        return header.category == static_cast<u8>(category) && header.kind[0] == kind[0] && header.kind[1] == kind[1];
    };
    // The joint check subtracts one from the frame count, so 0 is refused before any kind is
    // looked at.
    if (header.frameCount == 0) {
        return false;
    }
    if (is('J', "AC")) {
        return CheckJointAnim(f, a, header.frameCount);
    }
    if (is('M', "AM")) {
        return CheckColourAnim(f, a, header.frameCount);
    }
    if (is('M', "AT")) {
        return CheckSrtAnim(f, a, header.frameCount);
    }
    if (is('M', "PT")) {
        return CheckPatternAnim(f, a);
    }
    if (is('V', "AV")) {
        // One bit per node and frame, rounded up to whole words: 5 nodes over 10 frames make 50
        // bits, so 2 words or 8 bytes must be held.
        u64 bits = static_cast<u64>(f.Holds(a, 8) ? f.Read<u16>(a + 6) : 0) * header.frameCount;
        return f.Holds(a + 12, (bits + 31) / 32 * 4);
    }
    return false;
}

struct AnimKind {
    u32 magic;
    u32 block;
};

// Pairs each animation file's magic with the tag its blocks carry. IsAnimationMagic and
// CheckAnimationBlocks both read this table, so a new kind is recognised by adding a row, but
// CheckAnimation must know it too.
constexpr AnimKind kAnimKinds[] = {
    { MODEL_FILE_MAGIC_JOINT_ANIM, ANIM_BLOCK_JOINT },
    { MODEL_FILE_MAGIC_MATERIAL_ANIM, ANIM_BLOCK_MATERIAL },
    { MODEL_FILE_MAGIC_PATTERN_ANIM, ANIM_BLOCK_PATTERN },
    { MODEL_FILE_MAGIC_TEXCOORD_ANIM, ANIM_BLOCK_SRT },
    { MODEL_FILE_MAGIC_VISIBILITY_ANIM, ANIM_BLOCK_VISIBILITY },
};

bool IsAnimationMagic(u32 magic)
{
    for (const AnimKind &kind : kAnimKinds) {
        if (kind.magic == magic) {
            return true;
        }
    }
    return false;
}

// Every animation of every block of the file's kind.
bool CheckAnimationBlocks(const FileView &f, u32 magic, const std::vector<u64> &blocks)
{
    u32 kind = 0;
    for (const AnimKind &k : kAnimKinds) {
        kind = k.magic == magic ? k.block : kind;
    }
    for (u64 block : blocks) {
        // Blocks with another tag are passed over, not refused.
        if (f.Read<u32>(block) != kind) {
            continue;
        }
        DictView anims;
        if (!CheckDict(f, block + 8, 4, &anims)) {
            return false;
        }
        for (u32 i = 0; i < anims.count; ++i) {
            if (!CheckAnimation(f, block + f.Read<u32>(ItemAt(anims, i)))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

namespace {

// No write the file's users make may land on a part another one reads.
bool NoWriteOverLayout(const std::vector<u8> &marks)
{
    // Unmarked bytes and bytes with a single use pass, so several writes to one place are allowed.
    return std::none_of(marks.begin(), marks.end(), [](u8 use) { return use == (kLaidOut | kWritten); });
}

} // namespace

int ModelFile_Check(const void *file, u32 length)
{
    // Building the view reads nothing, so a null file is still caught by the test that follows.
    FileView f { static_cast<const u8 *>(file), length };
    if (file == nullptr || !f.Holds(0, sizeof(ModelFileHeader), 4)) {
        return 0;
    }
    auto header = f.Read<ModelFileHeader>(0);
    // The block table must be held before any of its offsets is read.
    if (!f.Holds(header.headerSize, 4ull * header.blockCount, 4)) {
        return 0;
    }
    std::vector<u8> marks;
    // The map costs one byte per file byte. It is assigned before its address goes into the view,
    // and must outlive every Mark call made through it.
    if (header.magic == MODEL_FILE_MAGIC_MODEL || header.magic == MODEL_FILE_MAGIC_TEXTURE) {
        marks.assign(length, 0);
        f.marks = &marks;
        f.Mark(0, sizeof(ModelFileHeader), kLaidOut);
        f.Mark(header.headerSize, 4ull * header.blockCount, kLaidOut);
    }
    for (u32 i = 0; i < header.blockCount; ++i) {
        // Holding 8 bytes of each block lets the animation path read a block's tag without a
        // further test.
        if (!f.Holds(f.Read<u32>(header.headerSize + 4ull * i), 8, 4)) {
            return 0;
        }
    }
    auto blockAt = [&](u32 n) { return static_cast<u64>(f.Read<u32>(header.headerSize + 4ull * n)); };
    if (header.magic == MODEL_FILE_MAGIC_MODEL) {
        if (header.blockCount == 0 || !CheckModelSet(f, blockAt(0))) {
            return 0;
        }
        // Block 1 is the texture block when there is more than one, matching
        // ModelFile_GetTextureBlock. The marks are compared last, once the model and texture
        // checks have both added theirs.
        return (header.blockCount == 1 || CheckTextureBlock(f, blockAt(1))) && NoWriteOverLayout(marks) ? 1 : 0;
    }
    if (header.magic == MODEL_FILE_MAGIC_TEXTURE) {
        if (header.blockCount == 0) {
            return 0;
        }
        // A lone block is the texture block; with more, block 1 is, the same choice the lookup
        // makes.
        return CheckTextureBlock(f, blockAt(header.blockCount == 1 ? 0 : 1)) && NoWriteOverLayout(marks) ? 1 : 0;
    }
    if (!IsAnimationMagic(header.magic)) {
        return 0;
    }
    std::vector<u64> blocks;
    for (u32 i = 0; i < header.blockCount; ++i) {
        blocks.push_back(blockAt(i));
    }
    return CheckAnimationBlocks(f, header.magic, blocks) ? 1 : 0;
}
