// Damaged model and texture files against the check and everything a file
// that passes it reaches: look-ups, set-up with its uploads and binding,
// binding to the textures of another file, the material accessors and
// release. Each input sits in a buffer of exactly its length, so a read or
// write past the file shows under the address sanitizer.
#include "model_file/model_file.h"

#include "gx/gx_vram.h"
#include "support/display_hardware.h"
#include "support/fuzz.h"
#include "support/model_file_fixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using test::ModelFileImage;

// Sixteen of everything, so that every dictionary is searched by its tree.
ModelFileImage TreeFile()
{
    test::ModelSpec spec = test::ThreeMaterialModel();
    test::TextureBlockSpec textures = test::ThreeTextures();
    // The nodes are not cleared, so the new ones follow those the model already has; the materials
    // and their lists start empty, so their indices match i.
    spec.materials.clear();
    spec.textureLists.clear();
    spec.paletteLists.clear();
    for (u32 i = 0; i < 17; ++i) {
        // As 17 is prime, i * 7 % 17 gives each number from 0 to 16 once: 0, 7, 14, 4 and so on.
        // The names are unique but not in sorted order.
        std::string n = std::to_string(i * 7 % 17);
        spec.nodes.push_back({ "node" + n });
        test::MaterialSpec m { "mat" + n };
        m.flags = static_cast<u16>(i % 2 != 0 ? 0x000E : 0x2001);
        spec.materials.push_back(m);
        spec.textureLists.push_back({ "tx" + n, { static_cast<u8>(i) } });
        // Each palette list names two materials counted from opposite ends, so both indices stay
        // within 0 to 16. At i = 8 the two are the same, which gives a list with a duplicate.
        spec.paletteLists.push_back({ "pl" + n, { static_cast<u8>(i), static_cast<u8>(16 - i) } });
        // These are added behind the three textures already there; 8 by 8 texels at 4 bits each
        // take 32 bytes.
        textures.textures.push_back({ "tx" + n, test::kFormat16Color << 26, 8, 8, test::Pattern(32, static_cast<u8>(i)), {} });
        textures.palettes.push_back({ "pl" + n, { 0x1234, 0x4321 }, i % 3 == 0 });
    }
    test::ModelSpec second = test::ThreeMaterialModel();
    second.name = "second";
    return test::BuildModelFile({ spec, second }, &textures);
}

class ModelFileFuzz : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        ResetVram();
    }
    // The managers work in buffers that belong to the fixture, so the hooks are reset before those
    // buffers go away with it.
    void TearDown() override { Gfd_ResetVramHooks(); }

    // Starts both managers again on the same work buffers. It runs for each input that passes the
    // check, so that space taken by one input cannot make a later one run short.
    void ResetVram()
    {
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
    }

    alignas(8) u8 texWork[16 * 24] = {};
    alignas(8) u8 plttWork[16 * 24] = {};
};

// Some of these names exist only in one seed, such as tx3 in the tree file, and the empty name is
// there as an edge case, so look-ups meet both hits and misses.
const char *const kNames[] = { "tex16", "tex4", "tex4x4", "pal16", "pal4", "model", "mat4", "root", "tx3", "pl9", "tx16",
    "node5", "mat16", "", "quad" };

// What a game does with a model set: look its parts up, touch its materials.
void UseModels(void *file)
{
    // The file must have passed ModelFile_Check first, because the loops below take their limits
    // from counts stored in it.
    ModelSet *set = ModelFile_GetModelSet(file);
    ResourceDict *models = ModelSet_GetDict(set);
    for (const char *text : kNames) {
        ResourceName name = ResourceName_Make(text);
        ModelFile_GetModelByName(file, &name);
    }
    // Running up to and including count asks for one model past the end on purpose; a null answer
    // is skipped.
    for (u32 i = 0; models != nullptr && i <= models->count; ++i) {
        Model *model = ModelFile_GetModelByIndex(file, i);
        if (model == nullptr) {
            continue;
        }
        // One index past the end again, so the accessors themselves have to cope with a material
        // that does not exist. The node and shape loops below do the same.
        for (u32 m = 0; m <= model->materialCount; ++m) {
            // Flipping the lowest bit makes sure the write changes something, while the diffuse
            // colour is written back as it was read.
            Model_SetMaterialAlpha(model, m, Model_GetMaterialAlpha(model, m) ^ 1);
            Model_SetMaterialDiffuse(model, m, Model_GetMaterialDiffuse(model, m));
        }
        Model_SetAllMaterialsPolygonId(model, 3);
        Model_SetPolyAttrMask(model, 0, 0x1F0000);
        for (u32 n = 0; n <= model->nodeCount; ++n) {
            Model_GetNodeSrt(Model_GetNodeDict(model), n);
        }
        for (u32 s = 0; s <= model->shapeCount; ++s) {
            Shape_GetDisplayList(Model_GetShape(Model_GetShapes(model), s));
        }
    }
}

// Binds and releases the models one name and one index at a time.
void BindEachWay(void *file, TextureBlock *block)
{
    for (u32 i = 0; i < 3; ++i) {
        Model *model = ModelFile_GetModelByIndex(file, i);
        if (model == nullptr) {
            break;
        }
        for (const char *text : kNames) {
            ResourceName name = ResourceName_Make(text);
            Model_BindTextureByName(model, block, &name);
            Model_BindPaletteByName(model, block, &name);
            // Each name is released right after it was bound, so the next name does not start with
            // this one's binding in place.
            Model_ReleaseTextureByName(model, &name);
            Model_ReleasePaletteByName(model, &name);
        }
        // The fixed limit runs past the lists of the smaller models, so indices out of range are
        // tried too.
        for (u32 e = 0; e < 18; ++e) {
            Model_BindTextureByIndex(model, block, e, e % 4);
            Model_BindPaletteByIndex(model, block, e, e % 3);
        }
        // The bindings made by index are still in place here, and these two calls drop them
        // together.
        Model_ReleaseTextures(model);
        Model_ReleasePalettes(model);
    }
}

void UseTextureBlock(TextureBlock *block)
{
    for (const char *text : kNames) {
        ResourceName name = ResourceName_Make(text);
        TextureBlock_FindTexture(block, &name);
        TextureBlock_FindPalette(block, &name);
    }
    for (u32 i = 0; i < 20; ++i) {
        TextureBlock_GetTexture(block, i);
        TextureBlock_GetPalette(block, i);
    }
}

TEST_F(ModelFileFuzz, DamagedModelFilesAreRefusedOrUsedSafely)
{
    // The third seed has no texture block of its own, so it can only be bound to the textures of
    // the other file.
    const std::vector<ModelFileImage> seeds = { test::ThreeMaterialFile(), TreeFile(),
        test::BuildModelFile({ test::ThreeMaterialModel() }, nullptr) };
    ModelFileImage textures = test::BuildTextureFile(test::ThreeTextures());
    TextureBlock *other = ModelFile_GetTextureBlock(textures.bytes.data());
    u32 count = test::FuzzCount();
    u32 passed = 0;
    for (u32 i = 0; i < count; ++i) {
        // The generator is seeded with the input's number alone, so a failure can be repeated from
        // the number in the trace.
        std::mt19937 random(i);
        std::vector<u8> bytes = seeds[i % seeds.size()].bytes;
        test::MutateBytes(bytes, random);
        SCOPED_TRACE("input " + std::to_string(i));
        u32 length = static_cast<u32>(bytes.size());
        if (ModelFile_Check(bytes.data(), length) == 0) {
            EXPECT_EQ(ModelFile_Setup(bytes.data(), length), 0);
            continue;
        }
        ++passed;
        ResetVram();
        UseModels(bytes.data());
        // Passing the check does not promise that set-up succeeds, so the block is used and
        // released only when it does.
        if (ModelFile_Setup(bytes.data(), length) != 0) {
            UseTextureBlock(ModelFile_GetTextureBlock(bytes.data()));
            BindEachWay(bytes.data(), ModelFile_GetTextureBlock(bytes.data()));
            ModelFile_Release(bytes.data());
        }
        // A model file bound to the textures of a file of their own.
        ModelSet_BindTextureBlock(ModelFile_GetModelSet(bytes.data()), other);
        BindEachWay(bytes.data(), other);
        // The other file is shared by all inputs, so each one gives up its binding before its
        // bytes are freed.
        ModelSet_ReleaseTextureBlock(ModelFile_GetModelSet(bytes.data()));
    }
    // With fewer than 20 inputs the bound is 0, so at least one still has to pass.
    EXPECT_GT(passed, count / 20) << "the damage must leave enough files sound to reach binding";
}

TEST_F(ModelFileFuzz, DamagedTextureFilesAreRefusedOrUsedSafely)
{
    const std::vector<ModelFileImage> seeds = { test::BuildTextureFile(test::ThreeTextures()),
        test::BuildTextureFile([] {
            test::TextureBlockSpec block = test::ThreeTextures();
            for (u32 i = 0; i < 17; ++i) {
                block.textures.push_back({ "tx" + std::to_string(i), test::kFormat4Color << 26, 8, 8, test::Pattern(16, 1), {} });
                block.palettes.push_back({ "pl" + std::to_string(i), { 1, 2, 3, 4 }, true });
            }
            return block;
        }()) };
    const ModelFileImage model = TreeFile();
    u32 count = test::FuzzCount();
    u32 passed = 0;
    for (u32 i = 0; i < count; ++i) {
        // The exclusive or gives this test other seeds than the model test uses for the same input
        // number.
        std::mt19937 random(i ^ 0x5EED);
        std::vector<u8> bytes = seeds[i % seeds.size()].bytes;
        test::MutateBytes(bytes, random);
        SCOPED_TRACE("input " + std::to_string(i));
        u32 length = static_cast<u32>(bytes.size());
        if (ModelFile_Check(bytes.data(), length) == 0) {
            EXPECT_EQ(ModelFile_Setup(bytes.data(), length), 0);
            continue;
        }
        ++passed;
        ResetVram();
        // A fresh copy of the undamaged model for each input, so that nothing binding writes into
        // it carries over to the next.
        std::vector<u8> models = model.bytes;
        if (ModelFile_Setup(bytes.data(), length) != 0) {
            TextureBlock *block = ModelFile_GetTextureBlock(bytes.data());
            UseTextureBlock(block);
            ModelSet_BindTextureBlock(ModelFile_GetModelSet(models.data()), block);
            BindEachWay(models.data(), block);
            // The models let go of the block before the file that holds it is released.
            ModelSet_ReleaseTextureBlock(ModelFile_GetModelSet(models.data()));
            ModelFile_Release(bytes.data());
        }
    }
    EXPECT_GT(passed, count / 20);
}

} // namespace
