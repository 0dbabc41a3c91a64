/*
 * Builds small model and texture files in memory, runs the model file library over them, and
 * compares what it finds or writes with expected offsets, addresses and register words. The plain
 * tests cover dictionary lookup, the way from a file to its blocks, materials and node records,
 * and the decoding of render commands. The ModelFileSetup fixture adds VRAM managers and a new
 * image for each test, so that a file can be followed from the check through key allocation,
 * upload and binding to its release, with the bank image showing which bytes arrived. The refusal
 * tests change a sound image in one place per case and expect the check to return 0.
 */
#include "model_file/model_file.h"

#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/model_file_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::ModelFileImage;

constexpr u32 kPaletteBank = 0x80000;  // bank E in the bank image

// Item i of the dictionary at file offset dict.
u32 DictItem(const std::vector<u8> &bytes, u32 dict, u32 i)
{
    // The u16 at dict + 6 is the distance to the entry area, which opens with the item size and
    // the offset of the names, both u16; the items follow. With an entry area 0x20 bytes in and
    // 4-byte items, item 2 lies at dict + 0x20 + 4 + 8 = dict + 0x2C.
    u32 entries = dict + test::ReadU16(bytes, dict + 6);
    return entries + 4 + test::ReadU16(bytes, entries) * i;
}

// The names stay unique up to n = 202. The number repeats after 101 steps, but by then the parity
// of i has changed and so has the suffix: 0 gives node0, 1 gives node37_b, 3 gives node10_b and
// 101 gives node0_b.
std::vector<std::string> Names(u32 n)
{
    std::vector<std::string> names;
    for (u32 i = 0; i < n; ++i) {
        names.push_back("node" + std::to_string(i * 37 % 101) + (i % 2 ? "_b" : ""));
    }
    return names;
}

TEST(ResourceDict, FifteenEntriesAreSearchedInOrderAndSixteenThroughTheTree)
{
    for (u32 n : { 1u, 2u, 15u, 16u, 17u, 40u, 200u }) {
        std::vector<std::string> names = Names(n);
        u32 items = 0;
        std::vector<u8> bytes = test::BuildResourceDict(names, 4, &items);
        for (u32 i = 0; i < n; ++i) {
            // The stored value is not the index itself, so a lookup that handed back the index or
            // a neighbour's item would fail below.
            test::WriteU32(bytes, items + 4 * i, 1000 + i);
        }
        auto *dict = reinterpret_cast<ResourceDict *>(bytes.data());
        for (u32 i = 0; i < n; ++i) {
            ResourceName name = ResourceName_Make(names[i].c_str());
            EXPECT_EQ(ResourceDict_FindIndexByName(dict, &name), static_cast<s32>(i)) << n << " " << names[i];
            auto *data = static_cast<u32 *>(ResourceDict_FindByName(dict, &name));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(*data, 1000 + i);
            // All 16 bytes are compared, so the bytes after the end of the text have to agree as
            // well.
            EXPECT_EQ(std::memcmp(ResourceDict_GetName(dict, i), &name, 16), 0);
        }
        // Near misses: "node" begins every name in the dictionary and "node0_" begins node0_b,
        // which exists when n is 200. A match on part of a name must not count.
        for (const char *absent : { "", "node", "node0_", "zzzz", "node1000" }) {
            ResourceName name = ResourceName_Make(absent);
            EXPECT_EQ(ResourceDict_FindByName(dict, &name), nullptr) << n << " " << absent;
        }
        // Valid indices run from 0 to n - 1; n is the first one refused.
        EXPECT_EQ(ResourceDict_GetData(dict, n), nullptr);
        EXPECT_EQ(ResourceDict_GetName(dict, n), nullptr);

        // Without its tree a dictionary is still searched in order up to 15
        // entries; from 16 on, nothing is found.
        std::memset(bytes.data() + 8, 0, 4 * (n + 1));
        // The cleared tree starts 8 bytes into the dictionary and has 4-byte nodes, one head and
        // one per name, so 16 names make 68 bytes. The first name is still in the name table,
        // which a search in order can find.
        ResourceName first = ResourceName_Make(names[0].c_str());
        EXPECT_EQ(ResourceDict_FindIndexByName(dict, &first), n <= 15 ? 0 : -1) << n;
    }
    ResourceName name = ResourceName_Make("a");
    // A null dictionary counts as an empty one for both functions.
    EXPECT_EQ(ResourceDict_FindByName(nullptr, &name), nullptr);
    EXPECT_EQ(ResourceDict_GetData(nullptr, 0), nullptr);
}

TEST(ModelFileBlocks, BlocksModelsAndRecordsAreFoundByIndexAndName)
{
    ModelFileImage image = test::ThreeMaterialFile();
    void *file = image.bytes.data();
    // An image that fails the check ends the test here, before any pointer into it is followed.
    ASSERT_EQ(ModelFile_Check(file, static_cast<u32>(image.bytes.size())), 1);
    EXPECT_EQ(ModelFile_GetModelSet(file), reinterpret_cast<ModelSet *>(image.bytes.data() + image.modelSet));
    EXPECT_EQ(ModelFile_GetTextureBlock(file), reinterpret_cast<TextureBlock *>(image.bytes.data() + image.textureBlock));
    // The file has two blocks, the model set and the texture block, so index 2 is the first one
    // past the end.
    EXPECT_EQ(ModelFile_GetBlock(file, 2), nullptr);
    Model *model = ModelFile_GetModelByIndex(file, 0);
    EXPECT_EQ(model, reinterpret_cast<Model *>(image.bytes.data() + image.models[0]));
    EXPECT_EQ(ModelFile_GetModelByIndex(file, 1), nullptr);
    EXPECT_EQ(ModelFile_GetModelByIndex(nullptr, 0), nullptr);
    ResourceName name = ResourceName_Make("model");
    EXPECT_EQ(ModelFile_GetModelByName(file, &name), model);
    ResourceName other = ResourceName_Make("other");
    EXPECT_EQ(ModelFile_GetModelByName(file, &other), nullptr);

    ASSERT_EQ(model->materialCount, 3);
    Material *m4 = Model_GetMaterial(Model_GetMaterials(model), 1);
    ASSERT_NE(m4, nullptr);
    // The width 4 tells this material from its neighbours, so it proves that the index picked the
    // right record and not just some record.
    EXPECT_EQ(m4->referenceWidth, 4);
    EXPECT_EQ(Model_GetMaterial(Model_GetMaterials(model), 3), nullptr);
    Shape *shape = Model_GetShape(Model_GetShapes(model), 0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->displayListSize, 16u);
    // The first word of the list is read through the returned pointer, which shows that the
    // pointer leads to the commands and not to the shape record.
    EXPECT_EQ(static_cast<const u32 *>(Shape_GetDisplayList(shape))[0], 0x40u);
    EXPECT_NE(Model_GetNodeSrt(Model_GetNodeDict(model), 0), nullptr);

    // One block: a model file has no texture block, a texture file's is block 0.
    ModelFileImage plain = test::BuildModelFile({ test::ThreeMaterialModel() }, nullptr);
    EXPECT_EQ(ModelFile_Check(plain.bytes.data(), static_cast<u32>(plain.bytes.size())), 1);
    EXPECT_EQ(ModelFile_GetTextureBlock(plain.bytes.data()), nullptr);
    ModelFileImage textures = test::BuildTextureFile(test::ThreeTextures());
    EXPECT_EQ(ModelFile_GetTextureBlock(textures.bytes.data()),
        reinterpret_cast<TextureBlock *>(textures.bytes.data() + textures.textureBlock));
    TextureBlock *block = ModelFile_GetTextureBlock(textures.bytes.data());
    EXPECT_EQ(TextureBlock_GetTexSize(block), 48u);
    EXPECT_EQ(TextureBlock_GetTex4x4Size(block), 16u);
    EXPECT_EQ(TextureBlock_GetPlttSize(block), 40u);
    ResourceName pal4 = ResourceName_Make("pal4");
    ASSERT_NE(TextureBlock_FindPalette(block, &pal4), nullptr);
    // Palette offsets count steps of 8 bytes. Offset 4 is byte 32, right after a palette of 16
    // two-byte colours, and the 8 bytes of the four-colour palette bring the total to the 40 seen
    // above.
    EXPECT_EQ(TextureBlock_FindPalette(block, &pal4)->offset, 4);
    // The low bits of imageParam hold the texel offset, also in steps of 8 bytes: 4 means 32 bytes
    // into the texels. Setup later adds the address of the key to it.
    EXPECT_EQ(TextureBlock_GetTexture(block, 1)->imageParam, (test::kFormat4Color << 26) | 4);
}

TEST(ModelFileBlocks, NodeRecordsCarryTheirOptionalParts)
{
    test::ModelSpec spec = test::ThreeMaterialModel();
    // With no flag bit set, the record carries translation, rotation and scale, one after the
    // other.
    test::NodeSrtSpec full { "full", 0x0000 };
    full.translation = { 1, 2, 3 };
    full.rotation = { 4096, 1, 2, 3, 4, 5, 6, 7, 8 };
    full.scale = { 8192, 4096, 2048 };
    // These flags leave out translation and scale and store the rotation as two values, which
    // therefore follow the record header directly. The fields combine to 0x195D, and shifting that
    // right by 11 gives back the 3 checked at the end.
    test::NodeSrtSpec pivot { "pivot", 0x000D | 5 << 4 | 1 << 8 | 3 << 11 };
    pivot.rotation = { 100, -200 };
    spec.nodes = { { "none" }, full, pivot };
    ModelFileImage image = test::BuildModelFile({ spec }, nullptr);
    ASSERT_EQ(ModelFile_Check(image.bytes.data(), static_cast<u32>(image.bytes.size())), 1);
    ResourceDict *nodes = Model_GetNodeDict(ModelFile_GetModelByIndex(image.bytes.data(), 0));
    NodeSrt *f = Model_GetNodeSrt(nodes, 1);
    EXPECT_EQ(f->firstRotation, 4096);
    // After the header come three s32 of translation (12 bytes), eight s16 of rotation (16 bytes)
    // and three s32 of scale. The first of the nine rotation values sits in the header, so index 7
    // of the s16 array is the ninth value, 8, and the scale starts at byte 28.
    const s32 *words = reinterpret_cast<const s32 *>(f + 1);
    EXPECT_EQ(words[2], 3);
    EXPECT_EQ(reinterpret_cast<const s16 *>(words + 3)[7], 8);
    EXPECT_EQ(reinterpret_cast<const s32 *>(reinterpret_cast<const u8 *>(words) + 12 + 16)[2], 2048);
    NodeSrt *p = Model_GetNodeSrt(nodes, 2);
    EXPECT_EQ(reinterpret_cast<const s16 *>(p + 1)[1], -200);
    EXPECT_EQ(p->flags >> 11, 3);
}

// Gives each test four texture banks, one palette bank, a manager for each kind of VRAM and an
// untouched three-material file that has not been set up yet.
class ModelFileSetup : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        // 4x4 texels get 0x20000 bytes from address 0 and their index data half as much from
        // 0x20000. Ordinary textures therefore begin at 0x30000, the address that the tests below
        // expect.
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
        image = test::ThreeMaterialFile();
    }
    // The managers keep their records in texWork and plttWork, which end with the fixture, so the
    // allocation hooks must not outlive it.
    void TearDown() override { Gfd_ResetVramHooks(); }

    // The helpers work out their pointers on each call because a test may replace image, which
    // moves the bytes and leaves older pointers dangling.
    void *File() { return image.bytes.data(); }
    u32 Length() const { return static_cast<u32>(image.bytes.size()); }
    Model *TheModel() { return ModelFile_GetModelByIndex(File(), 0); }
    Material *MaterialAt(u32 i) { return Model_GetMaterial(Model_GetMaterials(TheModel()), i); }
    TextureBlock *Block() { return ModelFile_GetTextureBlock(File()); }
    // Offsets in the texture block count from the start of that block, not from the start of the
    // file.
    const u8 *Source(u32 offset) const { return image.bytes.data() + image.textureBlock + offset; }

    // Work memory lent to the managers; it has to stay in place for as long as keys are requested
    // or freed.
    alignas(8) u8 texWork[16 * 24] = {};
    alignas(8) u8 plttWork[16 * 24] = {};
    ModelFileImage image;
};

TEST_F(ModelFileSetup, PutsTexelsIndexDataAndPalettesAtTheirKeysAndBindsTheMaterials)
{
    PlttVramKey taken = Gfd_AllocPlttVram(0x100, 0, 0);  // the palettes land at 0x100
    ASSERT_EQ(ModelFile_Setup(File(), Length()), 1);
    TextureBlock *block = Block();
    // Three separate keys are granted. The index data of the 4x4 texels has no key of its own; its
    // place follows from the texel address.
    EXPECT_EQ(TexVramKey_GetAddress(block->texKey), 0x30000u);
    EXPECT_EQ(TexVramKey_GetAddress(block->tex4x4Key), 0u);
    EXPECT_EQ(PlttVramKey_GetAddress(block->plttKey), 0x100u);
    // Bit 0 of each flags field records that the data has been uploaded; the release clears it
    // again.
    EXPECT_EQ(block->texFlags & 1, 1);
    EXPECT_EQ(block->tex4x4Flags & 1, 1);
    EXPECT_EQ(block->plttFlags & 1, 1);
    EXPECT_EQ(std::memcmp(BankImage + 0x30000, Source(block->texOffset), 48), 0);
    EXPECT_EQ(std::memcmp(BankImage + 0x00000, Source(block->tex4x4Offset), 16), 0);
    // The 16 bytes of 4x4 texels at address 0 come with 8 bytes of index data at 0x20000.
    EXPECT_EQ(std::memcmp(BankImage + 0x20000, Source(block->tex4x4IndexOffset), 8), 0);
    EXPECT_EQ(std::memcmp(BankImage + kPaletteBank + 0x100, Source(block->plttOffset), 40), 0);

    struct Expected {
        u32 texImageParam;
        u16 paletteBase;
        s32 widthMagnification, heightMagnification;
    };
    // Texture addresses are stored in steps of 8 bytes: 0x30000 becomes 0x6000, and the second
    // texture adds its own offset of 4. Palette bases count 16 bytes, but 8 for four-colour
    // textures, so the same address 0x100 gives 0x10 or 0x20. Magnifications have 12 fraction
    // bits: 8192 is 2.0 and 2048 is 0.5.
    const Expected expected[3] = {
        { test::kRepeatFlip | test::kFormat16Color << 26 | 0x6000, 0x10, 4096, 4096 },
        { test::kRepeatFlip | test::kFormat4Color << 26 | (0x6000 + 4), 0x20 + 4, 8192, 2048 },
        { test::kFormat4x4 << 26, 0x10, 4096, 4096 },
    };
    for (u32 i = 0; i < 3; ++i) {
        Material *material = MaterialAt(i);
        EXPECT_EQ(material->texImageParam, expected[i].texImageParam) << i;
        EXPECT_EQ(material->paletteBase, expected[i].paletteBase) << i;
        EXPECT_EQ(material->widthMagnification, expected[i].widthMagnification) << i;
        EXPECT_EQ(material->heightMagnification, expected[i].heightMagnification) << i;
    }

    // Bound already: by name nothing happens, by index the address goes in again.
    ResourceName tex4 = ResourceName_Make("tex4");
    EXPECT_EQ(Model_BindTextureByName(TheModel(), block, &tex4), 0);
    EXPECT_EQ(Model_BindTextureByIndex(TheModel(), block, 0, 0), 1);
    // The texture's bits are combined by OR with those already there, so binding the same texture
    // twice leaves the word as it was.
    EXPECT_EQ(MaterialAt(0)->texImageParam, expected[0].texImageParam | (0x6000 + (test::kFormat16Color << 26)));
    // If either index is out of range, nothing is bound and the result is 0.
    EXPECT_EQ(Model_BindTextureByIndex(TheModel(), block, 0, 9), 0);
    EXPECT_EQ(Model_BindTextureByIndex(TheModel(), block, 7, 0), 0);

    ModelFile_Release(File());
    // The release keeps just the bits of MATERIAL_TEX_PARAM_KEEP, which drops the address and
    // format, and sets the magnification back to 1.0 (4096). The second material shows this best,
    // as its width went from 8192 to 4096.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(MaterialAt(i)->texImageParam, expected[i].texImageParam & MATERIAL_TEX_PARAM_KEEP) << i;
        EXPECT_EQ(MaterialAt(i)->widthMagnification, 4096);
        EXPECT_EQ(MaterialAt(i)->paletteBase, expected[i].paletteBase) << "palette bases stay";
    }
    // The OR of the three keys is 0 only if each of them is 0.
    EXPECT_EQ(block->texKey | block->tex4x4Key | block->plttKey, 0u);
    EXPECT_EQ(block->texFlags & 1, 0);
    // The material keeps track of whether it is bound. Releasing it again gives 0, after which a
    // bind and a release by name each work once more.
    EXPECT_EQ(Model_ReleaseTextureByName(TheModel(), &tex4), 0);
    EXPECT_EQ(Model_BindTextureByName(TheModel(), block, &tex4), 1);
    EXPECT_EQ(Model_ReleaseTextureByName(TheModel(), &tex4), 1);

    // Every key went back: a fresh request gets the same addresses.
    Gfd_FreePlttVram(taken);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(48, 0, 0)), 0x30000u);
    // 0x4000 bytes is the whole palette range, so this request succeeds only if no part of it is
    // still taken.
    EXPECT_EQ(PlttVramKey_GetAddress(Gfd_AllocPlttVram(0x4000, 0, 0)), 0u);
}

// The texel address is taken within its 0x20000-byte slot and halved, then added to 0x20000 for
// the first slot or 0x30000 for the third. For 0x50000 that is 0x30000 + 0x10000 / 2 = 0x38000.
TEST_F(ModelFileSetup, FourByFourIndexDataFollowsItsTexelsHalfOfTheBank)
{
    struct Case {
        u32 texels, indices;
    };
    const Case cases[] = { { 0x00000, 0x20000 }, { 0x10000, 0x28000 }, { 0x40000, 0x30000 }, { 0x50000, 0x38000 } };
    for (const Case &c : cases) {
        // Each case starts from reset hardware, which means the banks must be assigned again
        // before the upload.
        test::ResetDisplayHardware();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        TextureBlock *block = Block();
        // With no ordinary texels to load, the 0 passed as the ordinary key below is enough.
        block->texSize = 0;
        TextureBlock_SetTexKeys(block, 0, TexVramKey_Make(c.texels, 16, 1));
        TextureBlock_LoadTextures(block, 1);
        EXPECT_EQ(std::memcmp(BankImage + c.texels, Source(block->tex4x4Offset), 16), 0) << std::hex << c.texels;
        EXPECT_EQ(std::memcmp(BankImage + c.indices, Source(block->tex4x4IndexOffset), 8), 0) << std::hex << c.texels;
    }
}

// The keys made by hand here are smaller than the data: 16 of 48 texel bytes and 8 of 40 palette
// bytes. The size in the key has to limit the copy, or the upload would run into memory granted to
// someone else.
TEST_F(ModelFileSetup, AnUploadStopsAtItsKeysSize)
{
    TextureBlock *block = Block();
    block->tex4x4Size = 0;
    TextureBlock_SetTexKeys(block, TexVramKey_Make(0x1000, 16, 0), 0);
    TextureBlock_SetPlttKey(block, PlttVramKey_Make(0x200, 8));
    TextureBlock_LoadTextures(block, 1);
    TextureBlock_LoadPalettes(block, 1);
    EXPECT_EQ(std::memcmp(BankImage + 0x1000, Source(block->texOffset), 16), 0);
    // These 32 bytes are where the rest of the texels would have gone (48 - 16).
    EXPECT_EQ(std::vector<u8>(BankImage + 0x1010, BankImage + 0x1030), std::vector<u8>(32, 0));
    EXPECT_EQ(std::memcmp(BankImage + kPaletteBank + 0x200, Source(block->plttOffset), 8), 0);
    EXPECT_EQ(std::vector<u8>(BankImage + kPaletteBank + 0x208, BankImage + kPaletteBank + 0x228),
        std::vector<u8>(32, 0));
}

TEST_F(ModelFileSetup, ASetUpThatCannotGetEveryKeyGivesBackWhatItGot)
{
    LnkPlttVramManager_Init(0x20, plttWork, sizeof plttWork, 1);  // 40 bytes of palettes do not fit
    u32 before = MaterialAt(0)->texImageParam;
    EXPECT_EQ(ModelFile_Setup(File(), Length()), 0);
    EXPECT_EQ(Block()->texKey | Block()->tex4x4Key | Block()->plttKey, 0u);
    // Materials are bound only once every key has been granted, so a failed setup leaves their
    // words alone.
    EXPECT_EQ(MaterialAt(0)->texImageParam, before);
    EXPECT_EQ(std::vector<u8>(BankImage, BankImage + 0x40000), std::vector<u8>(0x40000, 0));
    // Getting the same first addresses as on an empty manager shows that both texture keys were
    // returned after the palette request failed.
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(48, 0, 0)), 0x30000u);
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(16, 1, 0)), 0u);
}

TEST_F(ModelFileSetup, AFileThatLeavesItsLengthIsRefusedWhole)
{
    // The lambda refers to image itself and so reads whichever image the loop has just built. The
    // offsets saved below stay valid too, because each rebuilt file has the same layout.
    auto dictItem = [&](u32 dict, u32 i) { return DictItem(image.bytes, dict, i); };
    const u32 mb = image.materialBlocks[0];
    const u32 tb = image.textureBlock;
    const struct {
        const char *what;
        // A case may change the bytes, or just the length that the caller claims.
        std::function<void(std::vector<u8> &, u32 &)> breakIt;
    } cases[] = {
        { "short header", [](std::vector<u8> &, u32 &length) { length = 12; } },
        { "truncated", [](std::vector<u8> &, u32 &length) { length -= 1; } },
        { "block offset", [](std::vector<u8> &b, u32 &) { test::WriteU32(b, 20, 0x100000); } },
        { "misaligned block", [](std::vector<u8> &b, u32 &) { test::WriteU32(b, 20, test::ReadU32(b, 20) + 2); } },
        { "block count", [](std::vector<u8> &b, u32 &) { test::WriteU16(b, 14, 5000); } },
        { "model count", [&](std::vector<u8> &b, u32 &) { b[image.modelSet + 9] = 200; } },
        { "entry area", [&](std::vector<u8> &b, u32 &) { test::WriteU16(b, image.modelSet + 8 + 6, 0xFFF0); } },
        { "unit size", [&](std::vector<u8> &b, u32 &) { test::WriteU16(b, image.textureDict + test::ReadU16(b, image.textureDict + 6), 4); } },
        { "name table", [&](std::vector<u8> &b, u32 &) { test::WriteU16(b, image.paletteDict + test::ReadU16(b, image.paletteDict + 6) + 2, 0xFF00); } },
        { "model offset", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, dictItem(image.modelSet + 8, 0), 0xFFFF00); } },
        { "material offset", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, dictItem(mb + 4, 2), 0xFFFF00); } },
        { "material list index", [&](std::vector<u8> &b, u32 &) {
              // The u16 at the start of the material block leads to the dictionary of texture
              // lists, and an item of that begins with the offset of its material indices. The
              // model has materials 0 to 2, so index 3 is one too many.
              u32 list = mb + test::ReadU16(b, dictItem(mb + test::ReadU16(b, mb), 1));
              b[list] = 3;
          } },
        { "material list range", [&](std::vector<u8> &b, u32 &) {
              // The palette lists are reached the same way, through the second u16 of the block.
              test::WriteU16(b, dictItem(mb + test::ReadU16(b, mb + 2), 0), 0xFFF0);
          } },
        { "display list", [&](std::vector<u8> &b, u32 &) {
              u32 shape = image.shapeBlocks[0] + test::ReadU32(b, dictItem(image.shapeBlocks[0], 0));
              test::WriteU32(b, shape + 12, 0x10000);
          } },
        { "texels", [&](std::vector<u8> &b, u32 &) { test::WriteU16(b, tb + 12, 0x4000); } },
        { "4x4 index data", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, tb + 40, 0xFFFF0); } },
        { "palettes", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, tb + 56, test::ReadU32(b, tb + 56) + 8); } },
        { "palette dictionary", [&](std::vector<u8> &b, u32 &) { test::WriteU16(b, tb + 52, 0xFFF8); } },
        { "envelopes", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, image.models[0] + 16, 0xFFFF0); } },
        // Binding would write a material's address and magnifications over
        // the dictionary that finds the materials, then follow what it wrote.
        { "material over its dictionary", [&](std::vector<u8> &b, u32 &) { test::WriteU32(b, dictItem(mb + 4, 1), 0); } },
        { "material over a texture list", [&](std::vector<u8> &b, u32 &) {
              // Material 2 now starts where the dictionary of texture lists does.
              test::WriteU32(b, dictItem(mb + 4, 2), test::ReadU16(b, mb));
          } },
        { "texture block over the model", [&](std::vector<u8> &b, u32 &) {
              // The second entry of the block table is the texture block; it now begins 8 bytes
              // before the material block, inside the model.
              test::WriteU32(b, image.blockTable + 4, image.materialBlocks[0] - 8);
          } },
        { "misaligned names", [&](std::vector<u8> &b, u32 &) {
              u32 entries = image.textureDict + test::ReadU16(b, image.textureDict + 6);
              // Moving the name table back by one byte keeps it inside the file, so only its
              // alignment can be the reason for refusal.
              test::WriteU16(b, entries + 2, static_cast<u16>(test::ReadU16(b, entries + 2) - 1));
          } },
        { "material count", [&](std::vector<u8> &b, u32 &) { b[image.models[0] + 24] = 4; } },
        { "magic", [](std::vector<u8> &b, u32 &) { b[0] = 'X'; } },
    };
    for (const auto &c : cases) {
        // Every case starts from a sound file, so changes do not add up.
        image = test::ThreeMaterialFile();
        u32 length = Length();
        c.breakIt(image.bytes, length);
        EXPECT_EQ(ModelFile_Check(File(), length), 0) << c.what;
        EXPECT_EQ(ModelFile_Setup(File(), length), 0) << c.what;
        // The key is read at the texture block's usual place, tb + 8. Wrapping one side in
        // std::string compares the text; two plain char pointers would compare addresses.
        if (test::ReadU16(image.bytes, 14) == 2 && c.what != std::string("block offset")) {
            EXPECT_EQ(test::ReadU32(image.bytes, tb + 8), 0u) << c.what << ": no key stored";
        }
    }
    // Checked once after the loop: had any case uploaded texels or kept a key, it would show here.
    EXPECT_EQ(std::vector<u8>(BankImage, BankImage + 0x40000), std::vector<u8>(0x40000, 0));
    EXPECT_EQ(TexVramKey_GetAddress(Gfd_AllocTexVram(48, 0, 0)), 0x30000u);
    EXPECT_EQ(ModelFile_Check(nullptr, 100), 0);
}

TEST(ModelFileTree, TreeNodesOutsideTheDictionaryAreRefused)
{
    test::ModelSpec spec = test::ThreeMaterialModel();
    spec.nodes.clear();
    // Sixteen names are the fewest for which lookup goes through the tree.
    for (const std::string &name : Names(16)) {
        spec.nodes.push_back({ name });
    }
    // A tree node is four bytes: bit number, left link, right link and entry. With 16 entries and
    // the head there are nodes 0 to 16 and entries 0 to 15, and a 16-byte name has bits 0 to 127.
    // The values 17, 16 and 128 are each the first one out of range.
    const struct {
        const char *what;
        u32 byte;  // within the node
        u8 value;
        u32 node = 3;
    } cases[] = { { "sound", 0, 0xFF }, { "left", 1, 17 }, { "right", 2, 200 }, { "entry", 3, 16 }, { "bit", 0, 128 },
        // A walk that links back to the head compares the head's entry.
        { "head entry", 3, 16, 0 } };
    for (const auto &c : cases) {
        ModelFileImage image = test::BuildModelFile({ spec }, nullptr);
        // The node dictionary lies 64 bytes into the model, and its tree 8 bytes into the
        // dictionary.
        u32 at = image.models[0] + 64 + 8 + 4 * c.node;
        // 0xFF marks the case that changes nothing and must pass.
        if (c.value != 0xFF) {
            image.bytes[at + c.byte] = c.value;
        }
        EXPECT_EQ(ModelFile_Check(image.bytes.data(), static_cast<u32>(image.bytes.size())), c.value == 0xFF) << c.what;
    }
}

TEST(ModelFileMaterials, AccessorsReplaceOneFieldOfTheRecord)
{
    ModelFileImage image = test::ThreeMaterialFile();
    Model *model = ModelFile_GetModelByIndex(image.bytes.data(), 0);
    Material *m = Model_GetMaterial(Model_GetMaterials(model), 1);
    // Starting from all ones makes each bit that a setter clears visible.
    m->polygonAttr = 0xFFFFFFFF;
    Model_SetMaterialLightMask(model, 1, 0x5);
    EXPECT_EQ(m->polygonAttr, 0xFFFFFFF5);
    Model_SetMaterialAlpha(model, 1, 7);
    EXPECT_EQ(Model_GetMaterialAlpha(model, 1), 7u);
    // Alpha takes bits 16 to 20: 0x1F becomes 7 there, bits 21 to 23 stay set, and the byte reads
    // 0xE7. The light mask from before is still in the low four bits.
    EXPECT_EQ(m->polygonAttr, 0xFFE7FFF5);
    Model_SwitchMaterialFlag(model, 1, 12, 0);
    EXPECT_EQ(Model_TestMaterialFlag(model, 1, 12), 0u);
    // The neighbouring flag stays set, and the test returns 1 rather than the bit in its place.
    EXPECT_EQ(Model_TestMaterialFlag(model, 1, 13), 1u);
    Model_SetMaterialAmbient(model, 1, 0x1234);
    // Ambient is the upper half of the word; the diffuse half, 0xC210, must survive.
    EXPECT_EQ(m->diffuseAmbient, 0x1234C210u);
    Model_SetMaterialDiffuse(model, 9, 1);  // no material 9: nothing happens
    EXPECT_EQ(Model_GetMaterialDiffuse(model, 9), 0u);

    Model_SetAllMaterialsPolygonId(model, 33);
    // The 0 asks for the given bits to be cleared; the 1 in the next call asks for them to be set.
    Model_SetPolyAttrMask(model, 0, 0x1F0000);
    Model_SetMaterialFlags(model, 1, 0x40);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(Model_GetMaterialPolygonId(model, i), 33u);
        EXPECT_EQ(Model_GetMaterial(Model_GetMaterials(model), i)->polygonAttrMask & 0x1F0000, 0u);
        EXPECT_EQ(Model_GetMaterial(Model_GetMaterials(model), i)->flags & 0x40, 0x40);
    }
}

} // namespace

namespace {

TEST(RenderStream, CommandSizesAndQueries)
{
    struct Size {
        std::vector<u8> command;
        s32 size;
    };
    // The low five bits name the command and the upper three select variants with extra operands:
    // 0x06 takes 4 bytes, 0x26 and 0x46 take 5, and 0x66 takes 6. Command 0x09 depends on its
    // count, 3 + 3 * 2 = 9 here. An unknown command or variant gives -1.
    const Size sizes[] = {
        { { 0x00 }, 1 }, { { 0x01 }, 1 }, { { 0x02 }, 3 }, { { 0x03 }, 2 }, { { 0x04 }, 2 }, { { 0x24 }, 2 },
        { { 0x44 }, 2 }, { { 0x05 }, 2 }, { { 0x06 }, 4 }, { { 0x26 }, 5 }, { { 0x46 }, 5 }, { { 0x66 }, 6 },
        { { 0x07 }, 2 }, { { 0x27 }, 3 }, { { 0x47 }, 3 }, { { 0x67 }, 4 }, { { 0x08 }, 2 }, { { 0x28 }, 3 },
        { { 0x48 }, 3 }, { { 0x68 }, 4 }, { { 0x09, 0, 2 }, 9 }, { { 0x0A }, 9 }, { { 0x0B }, 1 }, { { 0x2B }, 1 },
        { { 0x0C }, 3 }, { { 0x0D }, 3 }, { { 0x0E }, -1 }, { { 0x1F }, -1 }, { { 0x64 }, -1 }, { { 0x85 }, -1 },
    };
    for (const Size &s : sizes) {
        std::vector<u8> command = s.command;
        command.resize(4, 0);
        // The unary plus turns the u8 into an int, so that it prints as a number and not as a
        // character.
        EXPECT_EQ(RenderStream_GetCommandSize(command.data()), s.size) << std::hex << +s.command[0];
    }

    // Root 0 names itself; 1 and 2 are its children, 3 is 1's.
    const u8 stream[] = { 0x06, 0, 0, 0, 0x26, 1, 0, 0, 5, 0x02, 1, 1, 0x46, 2, 0, 0, 6, 0x06, 3, 1, 0, 0x05, 0,
        0x01, 0x05, 1 };
    // The commands start at 0, 4, 9, 12, 17, 21 and 23. The search moves by whole commands, so the
    // operand 5 at offset 8 is not taken for command 5, which is found at 21.
    EXPECT_EQ(RenderStream_FindCommand(stream, 2), stream + 9);
    EXPECT_EQ(RenderStream_FindCommand(stream, 5), stream + 21);
    EXPECT_EQ(RenderStream_FindCommand(stream, 4), nullptr) << "the end command comes first";
    // 9 is no node of this stream, so the 1 read back must have been written by the call.
    u8 parent = 9;
    EXPECT_EQ(RenderStream_FindNodeDesc(&parent, stream, 3), stream + 17);
    EXPECT_EQ(parent, 1);
    EXPECT_EQ(RenderStream_FindNodeDesc(&parent, stream, 7), nullptr);
    u8 children[4] = {};
    // The root is its own parent but is not counted among its children.
    EXPECT_EQ(RenderStream_GetChildNodes(children, stream, 0), 2u);
    EXPECT_EQ(children[0], 1);
    EXPECT_EQ(children[1], 2);
    EXPECT_EQ(RenderStream_GetChildNodes(children, stream, 1), 1u);
    EXPECT_EQ(children[0], 3);
    // A null output is accepted here, where node 3 has no children to write.
    EXPECT_EQ(RenderStream_GetChildNodes(nullptr, stream, 3), 0u);
}

TEST(RenderStream, AModelWhoseStreamLeavesTheModelIsRefused)
{
    // The sound stream uses the highest values allowed, such as material 2 and slot 31. Most of
    // the others go just past a limit: node 1, material 3, shape 1 or slot 32. A stream must also
    // reach the end command 0x01.
    const struct {
        const char *what;
        std::vector<u8> commands;
        bool sound;
    } cases[] = {
        { "sound", { 0x06, 0, 0, 0, 0x02, 0, 1, 0x04, 2, 0x05, 0, 0x66, 0, 0, 0, 31, 3, 0x0B, 0x2B, 0x01 }, true },
        { "no end", { 0x00, 0x00 }, false },
        { "unknown opcode", { 0x0E, 0x01 }, false },
        { "node", { 0x02, 1, 1, 0x01 }, false },
        { "material", { 0x04, 3, 0x01 }, false },
        { "shape", { 0x05, 1, 0x01 }, false },
        { "parent", { 0x06, 0, 1, 0, 0x01 }, false },
        { "store slot", { 0x26, 0, 0, 0, 32, 0x01 }, false },
        { "envelope node", { 0x09, 0, 1, 0, 1, 255, 0x01 }, false },
        { "display list", { 0x0A, 0, 0, 0, 0x10, 8, 0, 0, 0, 0x01 }, false },
    };
    for (const auto &c : cases) {
        test::ModelSpec spec = test::ThreeMaterialModel();
        // Only the commands are replaced; the rest of the model stays sound, so a refusal can come
        // from nothing else.
        spec.renderCommands = c.commands;
        ModelFileImage image = test::BuildModelFile({ spec }, nullptr);
        u32 length = static_cast<u32>(image.bytes.size());
        EXPECT_EQ(ModelFile_Check(image.bytes.data(), length), c.sound ? 1 : 0) << c.what;
    }
}

} // namespace
