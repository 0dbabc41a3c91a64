/*
 * Takes model files through the life of a texture resource: added to a manager, given VRAM keys,
 * uploaded, and removed. A whole-file entry works on the file it was given. A trimmed entry adds a
 * copy that ends where the texels begin, uploads from the source file, and keeps only the copy
 * once the source is dropped. Each step is checked through the bank image, the heap's block count
 * and the number of asserts raised. Keys have to be allocated before an upload, and the upload has
 * to come before the drop.
 */
#include "game/graphics/scene3d/texture_resource.h"

#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/model_file_fixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kPaletteBank = 0x80000;

class TextureResources : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();  // clears the main memory image the heaps live in
        test::ResetGameHeaps();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        // The first 0x20000 bytes are for 4x4 texels and the next 0x10000 for their index data, so
        // ordinary textures start at 0x30000.
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
        manager = TextureResource_NewManager(2, kHeap);
        // Counted after the manager is made, so its own blocks are included and a return to this
        // number means that every file and copy is gone.
        baseBlocks = Heap_GetBlockCount(kHeap);
    }
    void TearDown() override { Gfd_ResetVramHooks(); }

    // The image copied into a block of the game heap, as a loaded file.
    void *Load(const test::ModelFileImage &image)
    {
        void *file = Heap_AllocFromHead(kHeap, static_cast<u32>(image.bytes.size()));
        std::memcpy(file, image.bytes.data(), image.bytes.size());
        return file;
    }
    void *ModelFile()
    {
        // Kept in the fixture because the tests take their offsets from image.textureBlock.
        image = test::ThreeMaterialFile();
        return Load(image);
    }

    // Asks for the whole of each region at once, which succeeds at the expected addresses only if
    // nothing is still held. It uses the space up, so it has to be the last VRAM check of a test.
    static bool AllVramFree()
    {
        return TexVramKey_GetAddress(Gfd_AllocTexVram(0x50000, 0, 0)) == 0x30000
            && TexVramKey_GetAddress(Gfd_AllocTexVram(0x20000, 1, 0)) == 0
            && PlttVramKey_GetAddress(Gfd_AllocPlttVram(0x4000, 0, 0)) == 0;
    }

    alignas(8) u8 texWork[16 * 24] = {};
    alignas(8) u8 plttWork[16 * 24] = {};
    TextureResourceManager *manager = nullptr;
    u32 baseBlocks = 0;
    test::ModelFileImage image;
};

TEST_F(TextureResources, AWholeFileIsGivenKeysUploadedAndRemoved)
{
    void *file = ModelFile();
    TextureResource *resource = TextureResource_AddAndAllocKeys(manager, file, 7, TEXTURE_RESOURCE_WHOLE_FILE, kHeap);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(TextureResource_FindById(manager, 7), resource);
    EXPECT_EQ(TextureResource_GetId(resource), 7);
    EXPECT_EQ(TextureResource_IsIdUnused(manager, 7), 0);
    EXPECT_EQ(TexVramKey_GetAddress(TextureResource_GetTexKey(resource)), 0x30000u);
    EXPECT_EQ(TexVramKey_Is4x4(TextureResource_GetTex4x4Key(resource)), 1u);
    EXPECT_EQ(PlttVramKey_GetSize(TextureResource_GetPaletteKey(resource)), 40u);
    TextureBlock *block = TextureResource_GetTexture(resource);
    // The block lies inside the file that was passed in: this mode makes no copy.
    EXPECT_EQ(reinterpret_cast<u8 *>(block), static_cast<u8 *>(file) + image.textureBlock);

    TextureResource_UploadById(manager, 7);
    EXPECT_EQ(block->texKey, TextureResource_GetTexKey(resource));
    EXPECT_EQ(std::memcmp(BankImage + 0x30000, reinterpret_cast<u8 *>(block) + block->texOffset, 48), 0);
    // The hardware looks for the index data of 4x4 texels at address 0 in the next texture slot,
    // at 0x20000.
    EXPECT_EQ(std::memcmp(BankImage + 0x20000, reinterpret_cast<u8 *>(block) + block->tex4x4IndexOffset, 8), 0);
    EXPECT_EQ(std::memcmp(BankImage + kPaletteBank, reinterpret_cast<u8 *>(block) + block->plttOffset, 40), 0);

    TextureResource_RemoveById(manager, 7);
    EXPECT_EQ(TextureResource_FindById(manager, 7), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks);
    EXPECT_TRUE(AllVramFree());
}

TEST_F(TextureResources, ATrimmedCopyEndsAtTheTexelsAndTakesTheKeysWhenTheSourceGoes)
{
    void *file = ModelFile();
    // The word 20 bytes into the texture block is the offset of its texels, counted from the start
    // of the block; everything before it is kept.
    u32 trimmed = image.textureBlock + test::ReadU32(image.bytes, image.textureBlock + 20);
    EXPECT_EQ(TextureResource_GetTrimmedSize(file), trimmed);
    TextureResource *resource = TextureResource_AddAndAllocKeys(manager, file, 3, TEXTURE_RESOURCE_TRIMMED, kHeap);
    ASSERT_NE(resource, nullptr);
    void *copy = ResourceCollection_GetData(resource->entry);
    EXPECT_NE(copy, file);
    EXPECT_EQ(resource->source, file);
    // The heap may round the block up, by less than 16 bytes.
    EXPECT_GE(Heap_GetBlockSize(copy), trimmed);
    EXPECT_LT(Heap_GetBlockSize(copy), trimmed + 16);
    EXPECT_EQ(std::memcmp(copy, file, image.textureBlock + 12), 0);

    TextureResource_Upload(resource);
    auto *sourceBlock = reinterpret_cast<TextureBlock *>(static_cast<u8 *>(file) + image.textureBlock);
    // Until the drop, the keys are written into the source's block, because that is where the
    // upload reads its data.
    EXPECT_EQ(sourceBlock->plttKey, TextureResource_GetPaletteKey(resource));
    EXPECT_EQ(std::memcmp(BankImage + 0x30000, static_cast<u8 *>(file) + image.textureBlock + sourceBlock->texOffset, 48), 0);

    TextureResource_DropSourceById(manager, 3);
    EXPECT_EQ(resource->dropped, 1);
    EXPECT_EQ(resource->source, nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks + 1) << "the source is freed, the copy kept";
    TextureBlock *block = TextureResource_GetTexture(resource);
    EXPECT_EQ(reinterpret_cast<u8 *>(block), static_cast<u8 *>(copy) + image.textureBlock);
    // The drop moves the keys over to the copy, which is the only block left for models to bind
    // to.
    EXPECT_EQ(block->texKey, TextureResource_GetTexKey(resource));
    EXPECT_EQ(block->tex4x4Key, TextureResource_GetTex4x4Key(resource));
    EXPECT_EQ(block->plttKey, TextureResource_GetPaletteKey(resource));

    // Models bind to the copy.
    ASSERT_EQ(ModelSet_BindTextureBlock(ModelFile_GetModelSet(copy), block), 1);
    Material *m16 = Model_GetMaterial(Model_GetMaterials(ModelFile_GetModelByIndex(copy, 0)), 0);
    // 0x30000 / 8 = 0x6000, the texture's address in the units of the image parameter.
    EXPECT_EQ(m16->texImageParam & 0xFFFF, 0x6000u);

    test::AssertCounter asserts;
    TextureResource_DropSource(resource);
    TextureResource_Upload(resource);
    TextureResource_AllocKeys(resource);
    // One assert for each of the three calls. The removal below still releases the keys, although
    // the source is gone.
    EXPECT_EQ(asserts.count(), 3) << "dropped once; no upload or new keys afterwards";
    TextureResource_Remove(manager, resource);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks);
    EXPECT_TRUE(AllVramFree());
}

TEST_F(TextureResources, RemovingATrimmedEntryBeforeTheDropFreesCopyAndSource)
{
    TextureResource *resource = TextureResource_Add(manager, ModelFile(), 3, TEXTURE_RESOURCE_TRIMMED, kHeap);
    ASSERT_NE(resource, nullptr);
    // One block is the source and one the trimmed copy; no keys were allocated, so the heap is all
    // that needs clearing.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks + 2);
    TextureResource_Remove(manager, resource);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks);
    EXPECT_EQ(resource->entry, nullptr);
    EXPECT_EQ(resource->mode, 0);
}

TEST_F(TextureResources, PreconditionsAssertAndChangeNothing)
{
    test::AssertCounter asserts;
    // No palettes: no palette key, so nothing is uploaded.
    test::TextureBlockSpec spec = test::ThreeTextures();
    spec.palettes.clear();
    void *bare = Load(test::BuildTextureFile(spec));
    TextureResource *resource = TextureResource_AddAndAllocKeys(manager, bare, 1, TEXTURE_RESOURCE_WHOLE_FILE, kHeap);
    ASSERT_NE(resource, nullptr);
    // Having no palettes is no error when the keys are allocated; it is the upload that insists on
    // a palette key.
    EXPECT_EQ(TextureResource_GetPaletteKey(resource), 0u);
    EXPECT_EQ(asserts.count(), 0);
    TextureResource_Upload(resource);
    EXPECT_EQ(asserts.count(), 1);
    // These 256 KB include 0x20000 and 0x30000, so neither texels nor index data were copied
    // before the upload gave up.
    EXPECT_EQ(std::vector<u8>(BankImage, BankImage + 0x40000), std::vector<u8>(0x40000, 0));

    TextureResource before = *resource;
    // A whole-file entry has no separate source to drop, so this asserts and leaves the entry
    // unchanged.
    TextureResource_DropSource(resource);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(std::memcmp(&before, resource, sizeof before), 0);

    // The second entry fills the manager; a third, or a taken id, is refused.
    const struct {
        const char *what;
        s32 id;
        bool broken;
    } refusals[] = { { "taken id", 1, false }, { "unsound file", 2, true }, { "full", 9, false } };
    for (const auto &r : refusals) {
        if (std::string(r.what) == "full") {
            ASSERT_NE(TextureResource_Add(manager, ModelFile(), 2, TEXTURE_RESOURCE_WHOLE_FILE, kHeap), nullptr);
        }
        void *file = ModelFile();
        if (r.broken) {
            static_cast<u8 *>(file)[image.textureBlock + 13] = 0x40;  // texels far past the end
        }
        TextureResource entries[2];
        std::memcpy(entries, manager->entries, sizeof entries);
        u32 blocks = Heap_GetBlockCount(kHeap);
        asserts.reset();
        // Trimmed mode would need a block for the copy, so the unchanged block count also shows
        // that a refused add leaves no copy behind.
        EXPECT_EQ(TextureResource_Add(manager, file, r.id, TEXTURE_RESOURCE_TRIMMED, kHeap), nullptr) << r.what;
        EXPECT_EQ(asserts.count(), 1) << r.what;
        EXPECT_EQ(std::memcmp(entries, manager->entries, sizeof entries), 0) << r.what;
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << r.what;
        Heap_Free(file);
    }

    // A hook that refuses to free asserts; the entry is cleared all the same.
    Gfd_ResetVramHooks();
    asserts.reset();
    TextureResource_RemoveById(manager, 1);
    EXPECT_EQ(asserts.count(), 2);  // texture and 4x4 keys
    EXPECT_EQ(TextureResource_FindById(manager, 1), nullptr);
    TextureResource_FreeManager(manager);
    // Entry 2 was still in the manager with its file, so reaching this count also means that
    // freeing the manager freed that file.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks - 4);  // the manager's own four blocks too
}

} // namespace
