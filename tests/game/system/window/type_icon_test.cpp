// Move-type icons as sprites from a synthetic archive 27: each icon's
// characters, the shared palettes, cells and animations loaded through the
// sprite system, the palette each sprite takes, freeing, and three icons
// on the upper screen compared with the PNG golden beside this file.
#include "game/system/window/type_icon.h"

#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_vram.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/lz77_encoder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// One icon of each palette.
constexpr u32 kIcons[] = { 0, 2, 6 };

// A 32 x 16 icon, its eight characters in 1D order: a frame in colour 1
// over colour 2, and icon-dependent bars in colour 3.
Bytes IconPixels(u32 icon)
{
    // Corners are transparent. Bars are three pixels wide and start every six pixels from x = 4,
    // with icon % 4 + 1 of them. Icons 0, 2 and 6 therefore get one, three and three bars, and the
    // last two differ by palette alone. The test for x >= 4 must come before x - 4, which would
    // wrap below zero in unsigned arithmetic.
    auto pixel = [icon](u32 x, u32 y) -> u8 {
        if (x == 0 || y == 0 || x == 31 || y == 15) {
            return (x == 0 || x == 31) && (y == 0 || y == 15) ? 0 : 1;
        }
        bool bar = y >= 4 && y < 12 && x >= 4 && (x - 4) % 6 < 3 && (x - 4) / 6 <= icon % 4;
        return bar ? 3 : 2;
    };
    Bytes bytes;
    for (u32 tile = 0; tile < 8; tile++) {
        for (u32 row = 0; row < 8; row++) {
            for (u32 pair = 0; pair < 4; pair++) {
                // Tiles 0 to 3 form the top row and 4 to 7 the bottom one, so tile 5 starts at x =
                // 8, y = 8. Each byte holds two pixels, the left one in the low four bits.
                u32 x = tile % 4 * 8 + pair * 2;
                u32 y = tile / 4 * 8 + row;
                bytes.push_back(static_cast<u8>(pixel(x, y) | pixel(x + 1, y) << 4));
            }
        }
    }
    return bytes;
}

void WriteArchive()
{
    using test::Rgb15;
    // The highest member used is 246, so 247 entries are needed. Those not filled below stay as
    // four zero bytes.
    std::vector<Bytes> members(247, Bytes(4));
    auto iconFile = [](u32 icon) {
        test::CharacterDesc chars;
        chars.width = 4;
        chars.height = 2;
        chars.mapping = G2D_MAPPING_1D_32K;
        chars.pixels = IconPixels(icon);
        return test::EncodeLz77(test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(chars)), false);
    };
    for (u32 icon = 0; icon < TYPE_ICON_COUNT; icon++) {
        members[TypeIcon_GetCharMember(icon)] = iconFile(icon);
    }
    for (u32 category = 0; category < CATEGORY_ICON_COUNT; category++) {
        members[CategoryIcon_GetCharMember(category)] = iconFile(category);
    }
    test::PaletteDesc palettes;
    const u16 lines[3][3] = {
        { Rgb15(4, 4, 4), Rgb15(31, 24, 4), Rgb15(20, 4, 2) },
        { Rgb15(2, 4, 12), Rgb15(8, 20, 31), Rgb15(31, 31, 31) },
        { Rgb15(2, 10, 2), Rgb15(10, 28, 8), Rgb15(2, 4, 2) },
    };
    for (const auto &line : lines) {
        // Each line is padded to 16 colours so that palette index n starts at colour n * 16. The
        // three colours go in from index 1, which leaves index 0 for the transparent pixels.
        std::vector<u16> colors(16, 0);
        std::copy(std::begin(line), std::end(line), colors.begin() + 1);
        palettes.colors.insert(palettes.colors.end(), colors.begin(), colors.end());
    }
    members[TypeIcon_GetPaletteMember()] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palettes));
    // One cell: a 32 x 16 object centred on the sprite's position.
    test::CellBankDesc cells;
    test::CellDesc cell;
    // The first value holds y = 0xF8, which is -8, and the wide shape; the second holds x = 0x1F0,
    // which is -16 in nine bits, and size 2. Wide with size 2 is 32 x 16, so the offsets are half
    // of each side.
    cell.oams.push_back({ 0x40F8, 0x81F0, 0 });
    cells.cells.push_back(cell);
    members[TypeIcon_GetCellMember()]
        = test::EncodeLz77(test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells)), false);
    test::AnimBankDesc anims;
    anims.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD_LOOP));
    members[TypeIcon_GetAnimMember()]
        = test::EncodeLz77(test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims)), false);
    test::WriteDataFile(Archive_GetPath(TypeIcon_GetArchiveId()), test::BuildArchive(members));
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, members[TypeIcon_GetAnimMember()]);
}

// Call SetUp, then AddIcons, then Free. The sprites refer to resources by the ids SetUp loaded
// them under, and Free releases sprites before those resources, and the manager before its system.
struct IconScreen {
    SpriteSystem *system = nullptr;
    SpriteManager *manager = nullptr;
    SpriteHandle *icons[3] = {};

    bool SetUp()
    {
        test::ResetDisplayHardware();
        GX_ResetBankState();
        GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
        GX_SetBankForSubObj(GX_VRAM_I);
        test::ResetGameHeaps();
        WriteArchive();
        VramTransfer_Init(32, kHeap);
        system = SpriteSystem_New(kHeap);
        SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        SpriteCharTemplate chars { 48, 0x4000, 0x2000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(system, &rendering, &chars, 16);
        manager = SpriteSystem_NewManager(system);
        SpriteSystem_InitSpriteList(system, manager, 8);
        // Room for exactly what is loaded below: three character sets and one shared palette, cell
        // and animation file. The last two kinds get none, which matches the -1 ids in AddIcons.
        const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 3, 1, 1, 1, 0, 0 };
        if (!SpriteSystem_InitResources(system, manager, capacities)) {
            return false;
        }
        // The palette loader signals success by a result of zero or more, the others by true.
        // After a failure the && chains skip the remaining loads.
        bool loaded = TypeIcon_LoadPalettes(system, manager, VRAM_KIND_MAIN_OBJ, 0) >= 0
            && TypeIcon_LoadCellAndAnim(system, manager, 0, 0);
        for (s32 i = 0; i < 3; i++) {
            // The resource id is the slot i, not the icon number: icon 6 is loaded under id 2.
            loaded = loaded && TypeIcon_LoadChars(system, manager, VRAM_KIND_MAIN_OBJ, kIcons[i], i);
        }
        return loaded;
    }

    bool AddIcons()
    {
        for (s32 i = 0; i < 3; i++) {
            SpriteHandleTemplate t {};
            t.x = static_cast<s16>(64 + 64 * i);
            t.y = 96;
            t.priority = 0;
            t.palette = 2;  // replaced by the icon's own
            t.screen = SPRITE_SCREEN_MAIN;
            const s32 ids[SPRITE_RESOURCE_TYPE_COUNT] = { i, 0, 0, 0, -1, -1 };
            std::copy(std::begin(ids), std::end(ids), t.resourceIds);
            icons[i] = TypeIcon_NewSprite(system, manager, kIcons[i], &t);
            if (icons[i] == nullptr || icons[i]->sprite == nullptr) {
                return false;
            }
        }
        return true;
    }

    void Free()
    {
        for (SpriteHandle *icon : icons) {
            // A null slot is skipped, so a test may delete a sprite itself as long as it clears
            // the pointer.
            if (icon != nullptr) {
                TypeIcon_DeleteSprite(icon);
            }
        }
        for (s32 i = 0; i < 3; i++) {
            TypeIcon_FreeChars(manager, i);
        }
        TypeIcon_FreePalettes(manager, 0);
        TypeIcon_FreeCellAndAnim(manager, 0, 0);
        SpriteSystem_FreeManager(system, manager);
        SpriteSystem_Free(system);
        VramTransfer_Free();
    }
};

TEST(TypeIcon, EachSpriteTakesItsIconsPaletteAndEverythingIsFreed)
{
    test::TempDir dir;
    IconScreen screen;
    ASSERT_TRUE(screen.SetUp());
    // Counted after SetUp, so the later comparison covers only what creating and deleting the
    // three sprites does to the heap.
    u32 blocks = Heap_GetBlockCount(kHeap);
    ASSERT_TRUE(screen.AddIcons());
    s32 base = SpriteSystem_GetPaletteIndex(screen.manager, 0, VRAM_KIND_MAIN_OBJ);
    ASSERT_GE(base, 0);
    for (s32 i = 0; i < 3; i++) {
        // The icons use palettes 0, 1 and 2, so the expected values are base, base + 1 and base +
        // 2. The template asked for 2 each time, so the first two would fail if that value were
        // kept.
        EXPECT_EQ(Sprite_GetExplicitPalette(screen.icons[i]->sprite),
            static_cast<u32>(base) + TypeIcon_GetPaletteIndex(kIcons[i])) << i;
    }
    // The three icons' characters are distinct resources: loading one again
    // under a taken id is refused.
    EXPECT_FALSE(TypeIcon_LoadChars(screen.system, screen.manager, VRAM_KIND_MAIN_OBJ, 4, 0));
    // The loop variable is a reference to the pointer, so setting it to null clears the slot in
    // the screen and Free won't delete the sprite again.
    for (SpriteHandle *&icon : screen.icons) {
        TypeIcon_DeleteSprite(icon);
        icon = nullptr;
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    // All three character slots are taken at this point, so one has to be given back before
    // another icon can be loaded.
    TypeIcon_FreeChars(screen.manager, 1);
    // A freed id can be loaded again, here with a category icon.
    EXPECT_TRUE(CategoryIcon_LoadChars(screen.system, screen.manager, VRAM_KIND_MAIN_OBJ, 1, 1));
    CategoryIcon_FreeChars(screen.manager, 1);
    screen.Free();
}

TEST(TypeIcon, ThreeIconsMatchTheGolden)
{
    test::TempDir dir;
    // The lambda's return value becomes the child's exit code: 0 when the images match, 10 when
    // the icons did not load.
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        IconScreen screen;
        if (!screen.SetUp() || !screen.AddIcons()) {
            std::printf("the icons did not load\n");
            return 10;
        }
        GlobalOam_HideAllMain(kHeap);
        GlobalOam_HideAllSub(kHeap);
        // The 1D character bit has to agree with the mapping the icons were loaded with; otherwise
        // the second tile row would be fetched from the wrong place.
        DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        test::SetBgColor(0, 0, test::Rgb15(12, 12, 14));
        test::SetBgColor(1, 0, test::Rgb15(4, 4, 10));
        // Sprite state is updated first, then queued character and palette data and the object
        // list are copied, and only then is the frame drawn, so the picture shows the current
        // state.
        auto frame = [&screen] {
            SpriteSystem_UpdateSprites(screen.manager);
            SpriteSystem_UpdateCellTransfers();
            VramTransfer_RunAll();
            SpriteSystem_TransferOam();
            SIM_RunHostFrame();
            SIM_EndVBlank();
        };
        frame();
        frame();
        int result = test::CompareEachCompositorWithGolden(frame, test::GoldenPath(__FILE__, "type_icons.png"));
        // Flushed here so that text still in the output buffer reaches the parent, which prints it
        // when a check fails.
        std::fflush(stdout);
        screen.Free();
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
