// Treat pictures: one picture per palette slot, slots freed for the next
// picture of any kind, at most 16 slots, and a kind past the named ones
// drawn in kind 0's colours.
#include "game/treats/treat_pictures.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "image_proxy/image_proxy.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/treat_case_data.h"

#include <gtest/gtest.h>

namespace {

class TreatPicturesTest : public testing::Test {
protected:
    test::TempDir dir_;

    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteTreatCaseGraphics();
        // The sprite character and palette space the pictures load into.
        const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        const SpriteCharTemplate chars { 3, 0x400, 0x400, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        const VramBankTemplate banks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
        Display_SetVramBanks(&banks);
        VramTransfer_Init(32, HEAP_ID_APPLICATION);
        system_ = SpriteSystem_New(HEAP_ID_APPLICATION);
        ASSERT_NE(system_, nullptr);
        SpriteSystem_InitRendering(system_, &rendering, &chars, 32);
    }
    void TearDown() override
    {
        SpriteSystem_Free(system_);
        VramTransfer_Free();
    }

    // The first colour of the slot's palette as loaded.
    static u16 SlotColour(const TreatPictures *set, u32 slot)
    {
        const SpriteResource *resource = SpriteResource_FindById(
            set->sprites.collections[SPRITE_RESOURCE_PALETTE], TREAT_PICTURE_RESOURCE_ID + static_cast<s32>(slot));
        const PaletteBlock *palette = resource != nullptr ? SpriteResource_GetPaletteData(resource) : nullptr;
        return palette != nullptr && palette->colors != nullptr ? palette->colors[1] : 0;
    }

    SpriteSystem *system_ = nullptr;
};

TEST_F(TreatPicturesTest, SlotsAreTakenOncePerPictureAndFreedForAnotherKind)
{
    TreatPictures *set = TreatPictures_New(HEAP_ID_APPLICATION, 1, 1, 1, 0);
    TreatPicture *first = TreatPictures_AddPicture(set, 5, 231, 76, 0, 1, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(TreatPicture_GetSprite(first), nullptr);
    EXPECT_EQ(SlotColour(set, 0), test::TreatKindColour(5));
    {
        test::AssertCounter asserts;
        EXPECT_EQ(TreatPictures_AddPicture(set, 6, 0, 0, 0, 1, 0, 0), nullptr) << "one slot, taken";
        EXPECT_EQ(asserts.count(), 1);
    }
    TreatPictures_SetPictureKind(set, first, 9);
    EXPECT_EQ(set->slots[0].kind, 9);
    EXPECT_EQ(SlotColour(set, 0), test::TreatKindColour(9));
    TreatPictures_RemovePicture(set, first);
    EXPECT_EQ(set->slots[0].used, 0);
    TreatPicture *second = TreatPictures_AddPicture(set, 12, 100, 90, 0, 1, 0, 1);
    ASSERT_NE(second, nullptr) << "the freed slot takes another kind";
    EXPECT_EQ(set->slots[0].kind, 12);
    EXPECT_EQ(SlotColour(set, 0), test::TreatKindColour(12));
    // A damaged save's kind draws as kind 0 instead of reading past the
    // 29 palettes.
    for (const u32 kind : { 29u, 30u, 31u, 255u }) {
        TreatPictures_SetPictureKind(set, second, kind);
        EXPECT_EQ(set->slots[0].kind, 0) << kind;
        EXPECT_EQ(SlotColour(set, 0), test::TreatKindColour(0)) << kind;
    }
    TreatPictures_RemovePicture(set, second);
    TreatPictures_Free(set);
    struct Case {
        u32 sprites, slots, made;
    };
    // Asking for more than 16 sprites makes 16 slots whatever was asked.
    for (const Case &c : { Case { 1, 1, 1 }, Case { 2, 2, 2 }, Case { 20, 3, 16 }, Case { 16, 5, 5 } }) {
        TreatPictures *set = TreatPictures_New(HEAP_ID_APPLICATION, c.sprites, c.slots, 1, 0);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->slotCount, c.made) << c.sprites;
        TreatPictures_Free(set);
    }
}

// The caller's mode picks the character region: the freeable one at the
// end of what the 32 KiB mapping reaches (not the end of the 64 KiB bank,
// whose names would wrap), or the permanent one from the start.
TEST_F(TreatPicturesTest, TheCharacterTransferModePicksTheRegion)
{
    struct Case {
        u32 mode;
        bool freeable;
    };
    for (const Case &c : { Case { 0, false }, Case { 1, true }, Case { 2, true }, Case { 7, false } }) {
        TreatPictures *set = TreatPictures_New(HEAP_ID_APPLICATION, 1, 1, 1, c.mode);
        ASSERT_NE(set, nullptr);
        const SpriteResource *chars
            = SpriteResource_FindById(set->sprites.collections[SPRITE_RESOURCE_CHARS], TREAT_PICTURE_RESOURCE_ID);
        ASSERT_NE(chars, nullptr) << c.mode;
        const ImageProxy *proxy = SpriteResource_GetImageProxy(chars);
        ASSERT_NE(proxy, nullptr) << c.mode;
        const u32 at = ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
        if (c.freeable) {
            EXPECT_GE(at, 0x8000u - 0x400u) << c.mode;
            EXPECT_LT(at, 0x8000u) << c.mode << ": the mapping reaches it";
        } else {
            EXPECT_LT(at, 0x8000u - 0x400u) << c.mode;
        }
        TreatPictures_Free(set);
    }
}

} // namespace
