/*
 * Assembles model, texture and animation files byte by byte from plain specs. Each file is built
 * in one Writer: a header goes first, then blocks whose size and offset fields start as zeros and
 * are patched once the writer has reached the place they name. Named things go through
 * BuildResourceDict, which writes a search tree, empty items and the names; its callers keep the
 * items' position and fill them in afterwards. Positions in the returned image count from the
 * file's start, while offsets stored inside a block count from that block or from the model or
 * animation within it.
 */
#include "support/model_file_builder.h"

#include <cstdlib>
#include <cstring>

namespace test {

namespace {

// A growing little-endian buffer. Places to patch are kept as indices, not pointers, because
// growth may move the bytes. Values wider than their field lose their high bits without notice.
struct Writer {
    std::vector<u8> b;

    u32 Size() const { return static_cast<u32>(b.size()); }
    void U8(u32 v) { b.push_back(static_cast<u8>(v)); }
    void U16(u32 v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(u32 v)
    {
        U16(v);
        U16(v >> 16);
    }
    void Bytes(const std::vector<u8> &bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
    // Pads with zeros up to a multiple counted from the start of the buffer, not from the current
    // block.
    void Align(u32 alignment)
    {
        while (b.size() % alignment != 0) {
            U8(0);
        }
    }
    void Patch16(u32 at, u32 v) { WriteU16(b, at, static_cast<u16>(v)); }
    void Patch32(u32 at, u32 v) { WriteU32(b, at, v); }
};

// The first character lands in the low byte, so U32 writes the text in reading order: "MDL0" comes
// out as the bytes M, D, L, 0.
u32 Magic(const char *text)
{
    return static_cast<u8>(text[0]) | static_cast<u8>(text[1]) << 8 | static_cast<u8>(text[2]) << 16
        | static_cast<u32>(static_cast<u8>(text[3])) << 24;
}

// Bit k of the name seen as four little-endian words, from bit 0, the lowest of the first byte, to
// bit 127, the highest of the last. Bit 37 is bit 5 of byte 4.
u32 NameBit(const std::array<u8, 16> &name, u32 k)
{
    u32 word = name[4 * (k / 32)] | name[4 * (k / 32) + 1] << 8 | name[4 * (k / 32) + 2] << 16
        | static_cast<u32>(name[4 * (k / 32) + 3]) << 24;
    return (word >> (k % 32)) & 1;
}

// Links are node numbers held in one byte, which limits a dictionary to 255 names besides the
// head.
struct TreeNode {
    u8 referenceBit, left, right, entryIndex;
};

// Node 0 heads the tree with bit 127; a link to it stands for the all-zero
// name. Entry k becomes node k + 1.
std::vector<TreeNode> BuildTree(const std::vector<std::string> &names)
{
    std::vector<TreeNode> nodes(names.size() + 1, TreeNode { 0, 0, 0, 0 });
    nodes[0].referenceBit = 127;
    std::vector<std::array<u8, 16>> keys;
    for (const std::string &name : names) {
        keys.push_back(ResourceNameBytes(name));
    }
    // The head has no entry, so it answers with the all-zero name rather than with entry 0's.
    auto keyOf = [&](u32 node) { return node == 0 ? std::array<u8, 16> {} : keys[nodes[node].entryIndex]; };
    for (u32 k = 0; k < names.size(); ++k) {
        const std::array<u8, 16> &v = keys[k];
        u32 p = 0;
        u32 x = nodes[0].left;
        // Reference bits fall on the way down. A link to a node whose bit is not lower leads back
        // up and ends the search; that node's name is the one candidate left to compare.
        while (x != 0 && nodes[x].referenceBit < nodes[p].referenceBit) {
            p = x;
            x = NameBit(v, nodes[x].referenceBit) ? nodes[x].right : nodes[x].left;
        }
        std::array<u8, 16> found = keyOf(x);
        s32 differing = -1;
        // Searches from the top for the highest bit in which the new name and the candidate
        // differ. An empty name equals the head's all-zero one, finds no such bit and aborts
        // below.
        for (s32 bit = 127; bit >= 0 && differing < 0; --bit) {
            if (NameBit(v, bit) != NameBit(found, bit)) {
                differing = bit;
            }
        }
        if (differing < 0 || differing == 127) {
            std::abort();  // a repeated name, or one the head's bit cannot tell apart
        }
        // The second descent stops where the new node belongs, above the first node whose bit is
        // not higher than the differing one, so that bits keep falling along the path.
        p = 0;
        x = nodes[0].left;
        while (x != 0 && nodes[x].referenceBit < nodes[p].referenceBit && nodes[x].referenceBit > differing) {
            p = x;
            x = NameBit(v, nodes[x].referenceBit) ? nodes[x].right : nodes[x].left;
        }
        u8 t = static_cast<u8>(k + 1);
        nodes[t].referenceBit = static_cast<u8>(differing);
        nodes[t].entryIndex = static_cast<u8>(k);
        // The new node links to itself on the side its own name takes and to the displaced link on
        // the other. With "a" then "b", node 1 tests bit 6; the names differ first in bit 1, so
        // node 2 tests bit 1, has left 1 and right 2, and becomes node 1's right link.
        bool one = NameBit(v, differing) != 0;
        nodes[t].left = one ? static_cast<u8>(x) : t;
        nodes[t].right = one ? t : static_cast<u8>(x);
        // The tree hangs from the head's left link alone, since names with bit 127 set were
        // refused above.
        if (p == 0) {
            nodes[0].left = t;
        } else if (NameBit(v, nodes[p].referenceBit)) {
            nodes[p].right = t;
        } else {
            nodes[p].left = t;
        }
    }
    return nodes;
}

// The dictionary at the writer's end; returns where its items start.
u32 WriteDict(Writer &w, const std::vector<std::string> &names, u32 unitSize)
{
    // BuildResourceDict counts from its own start, so the dictionary's place in this writer is
    // added to give a position that can be patched.
    u32 itemsOffset = 0;
    std::vector<u8> dict = BuildResourceDict(names, unitSize, &itemsOffset);
    u32 start = w.Size();
    w.Bytes(dict);
    return start + itemsOffset;
}

// Keeps the order of the specs, so dictionary item i belongs to spec i; the writers below patch
// their items on that basis.
template <typename Spec>
std::vector<std::string> NamesOf(const std::vector<Spec> &specs)
{
    std::vector<std::string> names;
    for (const Spec &spec : specs) {
        names.push_back(spec.name);
    }
    return names;
}

// Writes the node dictionary and then each node's transform. Item offsets count from nodeInfo,
// which has to be the place where the dictionary starts.
void WriteNodes(Writer &w, u32 nodeInfo, const std::vector<NodeSrtSpec> &nodes)
{
    u32 items = WriteDict(w, NamesOf(nodes), 4);
    for (u32 i = 0; i < nodes.size(); ++i) {
        const NodeSrtSpec &node = nodes[i];
        w.Align(4);
        w.Patch32(items + 4 * i, w.Size() - nodeInfo);
        w.U16(node.flags);
        // Bit 8 selects the short rotation, unless bit 2 leaves rotation out altogether. A full
        // matrix puts its first element in the halfword beside the flags and the other eight
        // further on; the short form leaves that halfword zero and writes two values.
        bool pivot = (node.flags & 0xA) == 0x8;
        w.U16((node.flags & 2) == 0 && !pivot ? static_cast<u16>(node.rotation[0]) : 0);
        if ((node.flags & 1) == 0) {
            for (s32 t : node.translation) {
                w.U32(static_cast<u32>(t));
            }
        }
        if ((node.flags & 2) == 0) {
            if (pivot) {
                w.U16(static_cast<u16>(node.rotation[0]));
                w.U16(static_cast<u16>(node.rotation[1]));
            } else {
                for (u32 e = 1; e < 9; ++e) {
                    w.U16(static_cast<u16>(node.rotation[e]));
                }
            }
        }
        // As with bits 1 and 2, a set bit means the part is absent. The inverse scale comes from
        // the spec and is not calculated, so the caller has to keep it matched to the scale.
        if ((node.flags & 4) == 0) {
            for (s32 s : node.scale) {
                w.U32(static_cast<u32>(s));
            }
            for (s32 s : node.inverseScale) {
                w.U32(static_cast<u32>(s));
            }
        }
    }
}

// Writes one material: 44 fixed bytes, then the optional parts. Bits 2, 4 and 8 leave out scale,
// rotation and translation when set, while 0x2000 adds the effect matrix when set. With all four
// bits clear the size is 44 + 8 + 4 + 8 = 64.
void WriteMaterial(Writer &w, const MaterialSpec &m)
{
    w.U16(0);
    u32 sizeAt = w.Size();
    w.U16(0);
    w.U32(m.diffuseAmbient);
    w.U32(m.specularEmission);
    w.U32(m.polygonAttr);
    w.U32(m.polygonAttrMask);
    w.U32(m.texImageParam);
    w.U32(m.texImageParamMask);
    w.U16(m.paletteBase);
    w.U16(m.flags);
    w.U16(m.referenceWidth);
    w.U16(m.referenceHeight);
    w.U32(4096);
    w.U32(4096);
    if ((m.flags & 2) == 0) {
        w.U32(static_cast<u32>(m.texScale[0]));
        w.U32(static_cast<u32>(m.texScale[1]));
    }
    if ((m.flags & 4) == 0) {
        w.U16(static_cast<u16>(m.texRotation[0]));
        w.U16(static_cast<u16>(m.texRotation[1]));
    }
    if ((m.flags & 8) == 0) {
        w.U32(static_cast<u32>(m.texTranslation[0]));
        w.U32(static_cast<u32>(m.texTranslation[1]));
    }
    if ((m.flags & 0x2000) != 0) {
        for (s32 e : m.effectMatrix) {
            w.U32(static_cast<u32>(e));
        }
    }
    // The size takes in the halfword before it, hence the step back by two.
    w.Patch16(sizeAt, w.Size() - (sizeAt - 2));
}

// Writes a dictionary of texture or palette names, each with the materials that use it. An item
// packs a 16-bit offset from the block, a count byte and a flags byte, so the lists must lie
// within 64 KB of the block's start.
void WriteMaterialList(Writer &w, u32 block, u32 dictOffsetAt, const std::vector<MaterialListSpec> &lists)
{
    w.Align(4);
    w.Patch16(dictOffsetAt, w.Size() - block);
    u32 items = WriteDict(w, NamesOf(lists), 4);
    for (u32 i = 0; i < lists.size(); ++i) {
        w.Patch16(items + 4 * i, w.Size() - block);
        w.b[items + 4 * i + 2] = static_cast<u8>(lists[i].materials.size());
        w.b[items + 4 * i + 3] = lists[i].flags;
        w.Bytes(lists[i].materials);
    }
}

void WriteMaterials(Writer &w, const ModelSpec &model)
{
    u32 block = w.Size();
    // Two slots for the offsets of the texture and palette lists, patched by WriteMaterialList.
    // The material dictionary has no slot of its own and must follow directly.
    w.U16(0);
    w.U16(0);
    u32 items = WriteDict(w, NamesOf(model.materials), 4);
    WriteMaterialList(w, block, block, model.textureLists);
    WriteMaterialList(w, block, block + 2, model.paletteLists);
    for (u32 i = 0; i < model.materials.size(); ++i) {
        w.Align(4);
        w.Patch32(items + 4 * i, w.Size() - block);
        WriteMaterial(w, model.materials[i]);
    }
}

void WriteShapes(Writer &w, const ModelSpec &model)
{
    u32 block = w.Size();
    u32 items = WriteDict(w, NamesOf(model.shapes), 4);
    for (u32 i = 0; i < model.shapes.size(); ++i) {
        const ShapeSpec &shape = model.shapes[i];
        w.Align(4);
        u32 start = w.Size();
        w.Patch32(items + 4 * i, start - block);
        // The shape's header is 16 bytes, so its display list starts 16 bytes after the shape;
        // that is the offset written in the third field. The length after it is in bytes, four per
        // word.
        w.U16(0);
        w.U16(16);
        w.U32(0);
        w.U32(16);
        w.U32(static_cast<u32>(4 * shape.displayList.size()));
        for (u32 word : shape.displayList) {
            w.U32(word);
        }
    }
}

// Writes one model as a 64-byte header followed by nodes, render commands, materials, shapes and,
// if asked for, envelopes. The header is reserved first and its section offsets, counted from the
// model's start, are patched as each section begins.
void WriteModel(Writer &w, const ModelSpec &model, ModelFileImage *image)
{
    w.Align(4);
    u32 start = w.Size();
    image->models.push_back(start);
    w.b.resize(start + 64, 0);
    w.b[start + 21] = model.scalingRule;
    w.b[start + 22] = model.textureMatrixMode;
    w.b[start + 23] = static_cast<u8>(model.nodes.size());
    w.b[start + 24] = static_cast<u8>(model.materials.size());
    w.b[start + 25] = static_cast<u8>(model.shapes.size());
    w.Patch32(start + 28, static_cast<u32>(model.positionScale));
    w.Patch32(start + 32, static_cast<u32>(model.inversePositionScale));
    for (u32 i = 0; i < 6; ++i) {
        w.Patch16(start + 44 + 2 * i, static_cast<u16>(model.box[i]));
    }
    w.Patch32(start + 56, static_cast<u32>(model.boxScale));
    // The node section has no offset field: it has to start right behind the 64-byte header.
    WriteNodes(w, start + 64, model.nodes);

    w.Align(4);
    w.Patch32(start + 4, w.Size() - start);
    w.Bytes(model.renderCommands);
    // Render commands may be of any length, so the writer is aligned again before the material
    // block. WriteMaterials takes the current position as its block start, which must equal the
    // offset just patched.
    w.Align(4);
    w.Patch32(start + 8, w.Size() - start);
    image->materialBlocks.push_back(w.Size());
    WriteMaterials(w, model);
    w.Align(4);
    w.Patch32(start + 12, w.Size() - start);
    image->shapeBlocks.push_back(w.Size());
    WriteShapes(w, model);
    if (model.envelopes) {
        w.Align(4);
        w.Patch32(start + 16, w.Size() - start);
        for (u32 node = 0; node < model.nodes.size(); ++node) {
            // Each node gets 21 words that all hold its own number, so any word read back tells
            // which node's entry it came from.
            for (u32 k = 0; k < 21; ++k) {
                w.U32(node);
            }
        }
    }
    w.Patch32(start, w.Size() - start);
}

// Writes a 60-byte header, the texture dictionary, the palette dictionary if there are palettes,
// and then four data areas. The dictionary items are filled while the data is still being
// gathered, because they hold offsets within an area and not places in the file.
void WriteTextureBlock(Writer &w, const TextureBlockSpec &spec, ModelFileImage *image)
{
    w.Align(4);
    u32 block = w.Size();
    image->textureBlock = block;
    w.b.resize(block + 60, 0);
    w.Patch32(block, Magic("TEX0"));
    image->textureDict = w.Size();
    u32 textureItems = WriteDict(w, NamesOf(spec.textures), 8);
    u32 paletteItems = 0;
    // Without palettes the header's slot stays zero, and paletteItems goes unused because the
    // palette loop below has nothing to run over.
    if (!spec.palettes.empty()) {
        w.Align(4);
        image->paletteDict = w.Size();
        w.Patch16(block + 52, w.Size() - block);
        paletteItems = WriteDict(w, NamesOf(spec.palettes), 4);
    }

    std::vector<u8> normal, compressed, indices, palettes;
    for (u32 i = 0; i < spec.textures.size(); ++i) {
        const TextureSpec &t = spec.textures[i];
        // Bits 26 to 28 hold the texture format. Format 5, the 4x4 compressed one, has its own
        // texel area plus index data, so its offsets count separately from those of the other
        // textures.
        bool is4x4 = ((t.imageParam >> 26) & 7) == 5;
        std::vector<u8> &area = is4x4 ? compressed : normal;
        u32 offset = static_cast<u32>(area.size());
        if (is4x4) {
            indices.insert(indices.end(), t.indices.begin(), t.indices.end());
        }
        area.insert(area.end(), t.texels.begin(), t.texels.end());
        // Offsets are stored in units of 8 bytes, so each texture is padded to a whole unit: after
        // 12 bytes of texels the next texture starts at 16 and stores 2.
        area.resize((area.size() + 7) / 8 * 8, 0);
        // The offset is merged into the low bits, so the spec's imageParam has to leave them
        // clear.
        w.Patch32(textureItems + 8 * i, t.imageParam | offset / 8);
        w.Patch32(textureItems + 8 * i + 4, t.width | t.height << 11);
    }
    indices.resize((indices.size() + 3) / 4 * 4, 0);
    for (u32 i = 0; i < spec.palettes.size(); ++i) {
        const PaletteSpec &p = spec.palettes[i];
        u32 offset = static_cast<u32>(palettes.size());
        for (u16 colour : p.colours) {
            palettes.push_back(static_cast<u8>(colour));
            palettes.push_back(static_cast<u8>(colour >> 8));
        }
        // Palettes are padded in the same way: five colours take 10 bytes, grow to 16, and the
        // next palette stores offset 2.
        palettes.resize((palettes.size() + 7) / 8 * 8, 0);
        w.Patch16(paletteItems + 4 * i, offset / 8);
        w.Patch16(paletteItems + 4 * i + 2, p.fourColor ? 1 : 0);
    }
    // Appends an area and stores its offset from the block. The dictionaries must be complete by
    // now, and the order of the calls is the order in the file.
    auto place = [&](const std::vector<u8> &data, u32 offsetAt) {
        w.Align(8);
        w.Patch32(offsetAt, w.Size() - block);
        w.Bytes(data);
    };
    place(normal, block + 20);
    w.Patch16(block + 12, static_cast<u32>(normal.size() / 8));
    place(compressed, block + 36);
    w.Patch16(block + 28, static_cast<u32>(compressed.size() / 8));
    w.Patch16(block + 32, spec.fourColorPalettes ? 0x8000 : 0);
    place(indices, block + 40);
    place(palettes, block + 56);
    w.Patch16(block + 48, static_cast<u32>(palettes.size() / 8));
    w.Patch32(block + 4, w.Size() - block);
}

// Must be the first thing written, since callers later patch the file size at byte 8. The block
// table is left as zeros for the caller, who fills in each block's position from the file's start.
void WriteHeader(Writer &w, const char *magic, u32 blocks, ModelFileImage *image)
{
    w.U32(Magic(magic));
    w.U16(0xFEFF);
    w.U16(2);
    w.U32(0);
    w.U16(16);
    w.U16(blocks);
    image->blockTable = w.Size();
    for (u32 i = 0; i < blocks; ++i) {
        w.U32(0);
    }
}

// Header, one block of that kind with a one-entry dictionary, and the
// animation's start; the caller writes the animation.
u32 BeginAnimFile(Writer &w, const char *magic, const char *blockKind, AnimFileImage *image)
{
    // Needed just for the position of the block table, which an animation's image does not report.
    ModelFileImage header;
    WriteHeader(w, magic, 1, &header);
    image->block = w.Size();
    w.Patch32(header.blockTable, image->block);
    w.U32(Magic(blockKind));
    w.U32(0);
    u32 items = WriteDict(w, { "anim" }, 4);
    w.Align(4);
    image->animation = w.Size();
    w.Patch32(items, image->animation - image->block);
    return image->animation;
}

// Comes after the last data, because it fixes both sizes and copies the bytes out. The one block
// starts at byte 20, behind the 16-byte header and its table entry, so its size is the file's less
// 20.
void EndAnimFile(Writer &w, AnimFileImage *image)
{
    w.Align(4);
    w.Patch32(image->block + 4, w.Size() - image->block);
    w.Patch32(8, w.Size());
    image->bytes = w.b;
}

// Writes six bytes; each caller adds what follows, as the layout differs from there on.
void AnimHeaderWords(Writer &w, char category, const char *kind, u16 frames)
{
    w.U8(static_cast<u8>(category));
    w.U8(0);
    w.U8(static_cast<u8>(kind[0]));
    w.U8(static_cast<u8>(kind[1]));
    w.U16(frames);
}

} // namespace

// Each material's item holds five words, one per colour track. Track data follows the dictionary,
// at offsets counted from the animation's start.
AnimFileImage BuildMaterialColourAnimFile(u16 frames, const std::vector<MaterialColourAnimSpec> &materials)
{
    AnimFileImage image;
    Writer w;
    u32 a = BeginAnimFile(w, "BMA0", "MAT0", &image);
    AnimHeaderWords(w, 'M', "AM", frames);
    w.U16(0);
    u32 items = WriteDict(w, NamesOf(materials), 20);
    for (u32 i = 0; i < materials.size(); ++i) {
        for (u32 t = 0; t < 5; ++t) {
            const ColourTrackSpec &track = materials[i].tracks[t];
            // Bit 29 marks a constant track, whose value sits in the word itself. Otherwise the
            // word packs the data offset, last and sampling: offset 64, last 20 and sampling 1
            // give 0x40140040. The offset has 16 bits, and last must stay below 0x2000 to keep bit
            // 29 clear.
            u32 word = track.value | 1u << 29;
            if (!track.constant) {
                w.Align(4);
                word = (w.Size() - a) | track.last << 16 | track.sampling << 30;
                for (u16 value : track.values) {
                    // The fifth track is stored as bytes and the others as halfwords, so the next
                    // track has to be aligned again.
                    if (t == 4) {
                        w.U8(value);
                    } else {
                        w.U16(value);
                    }
                }
            }
            w.Patch32(items + 20 * i + 4 * t, word);
        }
    }
    EndAnimFile(w, &image);
    return image;
}

// Here a track takes two words, 40 bytes for a material's five. The second word is the value
// itself if the track is constant, or else the offset of its data.
AnimFileImage BuildSrtAnimFile(u16 frames, const std::vector<SrtAnimSpec> &materials)
{
    AnimFileImage image;
    Writer w;
    u32 a = BeginAnimFile(w, "BTA0", "SRT0", &image);
    AnimHeaderWords(w, 'M', "AT", frames);
    w.U16(0);
    u32 items = WriteDict(w, NamesOf(materials), 40);
    for (u32 i = 0; i < materials.size(); ++i) {
        for (u32 t = 0; t < 5; ++t) {
            const SrtTrackSpec &track = materials[i].tracks[t];
            u32 word = 1u << 29;
            u32 data = track.value;
            if (!track.constant) {
                w.Align(4);
                word = track.last | (track.narrow ? 1u << 28 : 0) | track.sampling << 30;
                data = w.Size() - a;
                for (s32 value : track.values) {
                    // Track 2 keeps full words even when it is marked narrow.
                    if (track.narrow && t != 2) {
                        w.U16(static_cast<u32>(value));
                    } else {
                        w.U32(static_cast<u32>(value));
                    }
                }
            }
            w.Patch32(items + 40 * i + 8 * t, word);
            w.Patch32(items + 40 * i + 8 * t + 4, data);
        }
    }
    EndAnimFile(w, &image);
    return image;
}

// Keys name their texture and palette by index into two tables of 16-byte names, so the lists'
// order has to match the numbers used in the specs.
AnimFileImage BuildPatternAnimFile(u16 frames, const std::vector<std::string> &textures,
    const std::vector<std::string> &palettes, const std::vector<PatternAnimSpec> &materials)
{
    AnimFileImage image;
    Writer w;
    u32 a = BeginAnimFile(w, "BTP0", "PAT0", &image);
    AnimHeaderWords(w, 'M', "PT", frames);
    w.U8(static_cast<u32>(textures.size()));
    w.U8(static_cast<u32>(palettes.size()));
    w.U16(0);
    w.U16(0);
    u32 items = WriteDict(w, NamesOf(materials), 8);
    // Writes one name table and stores its offset in the header, where the texture table's slot is
    // at byte 8 and the palette table's at byte 10.
    auto names = [&](const std::vector<std::string> &list, u32 offsetAt) {
        w.Align(4);
        w.Patch16(offsetAt, w.Size() - a);
        for (const std::string &name : list) {
            std::array<u8, 16> bytes = ResourceNameBytes(name);
            w.b.insert(w.b.end(), bytes.begin(), bytes.end());
        }
    };
    names(textures, a + 8);
    names(palettes, a + 10);
    for (u32 i = 0; i < materials.size(); ++i) {
        w.Align(4);
        w.Patch16(items + 8 * i, static_cast<u32>(materials[i].keys.size()));
        w.Patch16(items + 8 * i + 4, materials[i].searchRatio);
        w.Patch16(items + 8 * i + 6, w.Size() - a);
        for (const PatternKeySpec &key : materials[i].keys) {
            w.U16(key.frame);
            w.U8(key.texture);
            w.U8(key.palette);
        }
    }
    EndAnimFile(w, &image);
    return image;
}

// Writes a table of 16-bit tag offsets, the two shared rotation tables, a tag with its parts for
// each track, and last the animated values.
AnimFileImage BuildJointAnimFile(u16 frames, u32 flags, const std::vector<JointTrackSpec> &tracks,
    const std::vector<std::array<s16, 3>> &pivots, const std::vector<std::array<s16, 5>> &packed)
{
    AnimFileImage image;
    Writer w;
    u32 a = BeginAnimFile(w, "BCA0", "JNT0", &image);
    AnimHeaderWords(w, 'J', "AC", frames);
    w.U16(static_cast<u32>(tracks.size()));
    w.U32(flags);
    w.U32(0);
    w.U32(0);
    u32 tagTable = w.Size();
    for (size_t i = 0; i < tracks.size(); ++i) {
        w.U16(0);
    }
    w.Align(4);
    w.Patch32(a + 12, w.Size() - a);
    for (const auto &entry : pivots) {
        for (s16 v : entry) {
            w.U16(static_cast<u16>(v));
        }
    }
    w.Align(4);
    w.Patch32(a + 16, w.Size() - a);
    for (const auto &entry : packed) {
        for (s16 v : entry) {
            w.U16(static_cast<u16>(v));
        }
    }
    // Values go after all tags; parts are patched with their offsets.
    struct Pending {
        // Remembers an animated part whose offset is not known yet. The pointer goes into the
        // caller's tracks, which outlive this call.
        u32 at;
        const JointPartSpec *part;
        bool rotation;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const JointTrackSpec &t = tracks[i];
        w.Align(4);
        w.Patch16(tagTable + 2 * static_cast<u32>(i), w.Size() - a);
        // The constant bits are cleared and set again from the parts themselves, so the tag agrees
        // with what is written after it whatever the spec's tag held there.
        u32 tag = t.tag & ~(0x38u | 0x100u | 0x3800u);
        u32 tagAt = w.Size();
        w.U32(0);
        // A constant part is its value, plus the inverse for scale. An animated part is a
        // description word and an offset that stays zero until the values are written.
        auto part = [&](const JointPartSpec &p, u32 constantBit, bool pair, bool rotation) {
            if (p.constant) {
                tag |= constantBit;
                w.U32(static_cast<u32>(p.value));
                if (pair) {
                    w.U32(static_cast<u32>(p.inverse));
                }
                return;
            }
            pending.push_back({ w.Size(), &p, rotation });
            w.U32(p.last << 16 | (p.narrow ? 1u << 29 : 0) | p.sampling << 30);
            w.U32(0);
        };
        // Bit 1 leaves out every part; the masks 6, 0xC0 and 0x600 leave out translation, rotation
        // and scale. The parts carry no labels, so their order here is fixed.
        if ((t.tag & 1) == 0) {
            if ((t.tag & 6) == 0) {
                for (u32 axis = 0; axis < 3; ++axis) {
                    part(t.translation[axis], 1u << (3 + axis), false, false);
                }
            }
            if ((t.tag & 0xC0) == 0) {
                part(t.rotation, 0x100, false, true);
            }
            if ((t.tag & 0x600) == 0) {
                for (u32 axis = 0; axis < 3; ++axis) {
                    part(t.scale[axis], 1u << (11 + axis), true, false);
                }
            }
        }
        // The tag can be patched just now, once part has gathered all constant bits.
        w.Patch32(tagAt, tag);
    }
    for (const Pending &p : pending) {
        w.Align(4);
        w.Patch32(p.at + 4, w.Size() - a);
        for (s32 v : p.part->values) {
            // Rotation values are halfwords whatever narrow says; for the other parts it decides
            // the width.
            if (p.rotation || p.part->narrow) {
                w.U16(static_cast<u32>(v));
            } else {
                w.U32(static_cast<u32>(v));
            }
        }
    }
    EndAnimFile(w, &image);
    return image;
}

AnimFileImage BuildVisibilityAnimFile(const std::vector<std::vector<bool>> &visible)
{
    AnimFileImage image;
    Writer w;
    BeginAnimFile(w, "BVA0", "VIS0", &image);
    u32 frames = static_cast<u32>(visible.size());
    // The first frame sets the node count, so later frames must hold at least as many nodes.
    u32 nodes = frames == 0 ? 0 : static_cast<u32>(visible[0].size());
    AnimHeaderWords(w, 'V', "AV", static_cast<u16>(frames));
    w.U16(nodes);
    w.U32(0);
    std::vector<u32> words((nodes * frames + 31) / 32, 0);
    for (u32 f = 0; f < frames; ++f) {
        for (u32 n = 0; n < nodes; ++n) {
            // Frames follow one another without padding. With 5 nodes, node 3 in frame 7 is bit
            // 38, which is bit 6 of word 1.
            u32 bit = n + f * nodes;
            words[bit / 32] |= (visible[f][n] ? 1u : 0u) << (bit % 32);
        }
    }
    for (u32 word : words) {
        w.U32(word);
    }
    EndAnimFile(w, &image);
    return image;
}

// Pads short names with zeros and cuts long ones at 16 bytes without a terminator. Names that
// agree in their first 16 bytes therefore count as repeated and abort in BuildTree.
std::array<u8, 16> ResourceNameBytes(const std::string &name)
{
    std::array<u8, 16> bytes {};
    std::memcpy(bytes.data(), name.data(), name.size() < 16 ? name.size() : 16);
    return bytes;
}

// Lays out an 8-byte header, the tree, a 4-byte item header, zeroed items and the names. Two names
// with 4-byte items put the item header at 20, the items at 24 and the names at 32, for 64 bytes
// in all.
std::vector<u8> BuildResourceDict(const std::vector<std::string> &names, u32 unitSize, u32 *itemsOffset)
{
    Writer w;
    u32 n = static_cast<u32>(names.size());
    u32 entryOffset = 8 + 4 * (n + 1);
    w.U8(0);
    w.U8(n);
    w.U16(0);
    w.U16(8);
    w.U16(entryOffset);
    for (const TreeNode &node : BuildTree(names)) {
        w.U8(node.referenceBit);
        w.U8(node.left);
        w.U8(node.right);
        w.U8(node.entryIndex);
    }
    w.U16(unitSize);
    // The distance from the item header to the names, which includes the header's own four bytes.
    w.U16(4 + unitSize * n);
    *itemsOffset = w.Size();
    w.b.resize(w.b.size() + unitSize * n, 0);
    for (const std::string &name : names) {
        std::array<u8, 16> bytes = ResourceNameBytes(name);
        w.b.insert(w.b.end(), bytes.begin(), bytes.end());
    }
    w.Patch16(2, w.Size());
    return w.b;
}

// The table's entries and the file size count from the file's start, while model offsets count
// from the model set. A null textures pointer gives a file with one block.
ModelFileImage BuildModelFile(const std::vector<ModelSpec> &models, const TextureBlockSpec *textures)
{
    ModelFileImage image;
    Writer w;
    WriteHeader(w, "BMD0", textures != nullptr ? 2 : 1, &image);
    image.modelSet = w.Size();
    w.Patch32(image.blockTable, image.modelSet);
    w.U32(Magic("MDL0"));
    w.U32(0);
    u32 items = WriteDict(w, NamesOf(models), 4);
    for (u32 i = 0; i < models.size(); ++i) {
        w.Align(4);
        w.Patch32(items + 4 * i, w.Size() - image.modelSet);
        WriteModel(w, models[i], &image);
    }
    // Patched before the texture block is added, so that the set's size covers the models alone.
    w.Patch32(image.modelSet + 4, w.Size() - image.modelSet);
    if (textures != nullptr) {
        WriteTextureBlock(w, *textures, &image);
        w.Patch32(image.blockTable + 4, image.textureBlock);
    }
    w.Align(4);
    w.Patch32(8, w.Size());
    image.bytes = w.b;
    return image;
}

// Wraps a texture block as a file of its own, with the same block layout as in a model file.
ModelFileImage BuildTextureFile(const TextureBlockSpec &textures)
{
    ModelFileImage image;
    Writer w;
    WriteHeader(w, "BTX0", 1, &image);
    WriteTextureBlock(w, textures, &image);
    w.Patch32(image.blockTable, image.textureBlock);
    w.Align(4);
    w.Patch32(8, w.Size());
    image.bytes = w.b;
    return image;
}

} // namespace test
