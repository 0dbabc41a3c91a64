// The sprite layer in the real window: a screen set up from resource and
// header list files puts on each display an animated cell sprite, a
// multi-cell sprite, a rotated double-size sprite, a sprite whose cells'
// characters are sent frame by frame, and two overlapping sprites of
// different list priority; compared with the PNG goldens beside this file
// after 12 frames and again after the main surface has moved.
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_banks.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/golden_screenshot.h"
#include "support/sprite_list_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

constexpr u32 kArchive = 27;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kBothScreens = 3;

enum Member : u32 {
    CHARS,           // cells 0-2: a framed square, stripes, a ring
    TRANSFER_CHARS,  // cells 0-2 of bars one, two and three fifths high
    WARM_PALETTE,
    COOL_PALETTE,
    CELLS,
    TRANSFER_CELLS,
    ANIMS,  // 0: cells 0, 1, 2 for 4 frames each, looping; 1: cell 2; 2: cell 1; 3: cell 0
    MULTI_CELLS,
    MULTI_CELL_ANIMS,
    CHAR_LIST,
    PALETTE_LIST,
    CELL_LIST,
    ANIM_LIST,
    MULTI_CELL_LIST,
    MULTI_CELL_ANIM_LIST,
    HEADER_LIST,
    MEMBER_COUNT
};

enum Header : s32 { PLAIN, MULTI_CELL, TRANSFER };

// A 16 x 16 cell of 4-bit pixels, its four characters in order.
Bytes CellPixels(const std::function<u8(int, int)> &pixel)
{
    Bytes bytes;
    for (int tile = 0; tile < 4; tile++) {
        for (int row = 0; row < 8; row++) {
            for (int pair = 0; pair < 4; pair++) {
                int x = tile % 2 * 8 + pair * 2;
                int y = tile / 2 * 8 + row;
                bytes.push_back(static_cast<u8>(pixel(x, y) | pixel(x + 1, y) << 4));
            }
        }
    }
    return bytes;
}

Bytes Append(std::vector<Bytes> cells)
{
    Bytes all;
    for (const Bytes &cell : cells) {
        all.insert(all.end(), cell.begin(), cell.end());
    }
    return all;
}

Bytes CharsFile()
{
    Bytes square = CellPixels([](int x, int y) -> u8 {
        if (x < 2 || y < 2 || x > 13 || y > 13) {
            return 2;
        }
        return x < 6 && y < 6 ? 3 : 1;  // a mark in one corner shows the turn
    });
    Bytes stripes = CellPixels([](int x, int y) -> u8 { return (x + y) / 3 % 2 ? 4 : 3; });
    Bytes ring = CellPixels([](int x, int y) -> u8 {
        int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
        return d < 80 ? 6 : d < 225 ? 5 : 0;
    });
    return test::CharacterFile(2, 6, Append({ square, stripes, ring }));
}

Bytes TransferCharsFile()
{
    std::vector<Bytes> cells;
    for (int i = 0; i < 3; i++) {
        cells.push_back(CellPixels([i](int x, int y) -> u8 {
            if (x == 0 || y == 0 || x == 15 || y == 15) {
                return 8;
            }
            return y >= 15 - (i + 1) * 5 ? 7 : 0;
        }));
    }
    test::CharacterDesc desc;
    desc.width = 2;
    desc.height = 6;
    desc.mapping = 0x10;
    desc.characterFormat = 1u << 8;
    desc.pixels = Append(cells);
    return test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(desc));
}

// Each cell one 16 x 16 OBJ centred on the sprite's position.
Bytes CellBankFile(bool transfer)
{
    test::CellBankDesc desc;
    desc.bounds = true;
    for (u32 i = 0; i < 3; i++) {
        test::CellDesc cell;
        cell.attributes = CELL_USE_BOUNDING_RECT;
        cell.oams.push_back({ 0x00F8, 0x41F8, static_cast<u16>(transfer ? 0 : i * 4) });
        cell.minX = -8;
        cell.minY = -8;
        cell.maxX = 8;
        cell.maxY = 8;
        cell.transferOffset = i * 128;
        cell.transferSize = 128;
        desc.cells.push_back(cell);
    }
    desc.transfer = transfer;
    desc.transferAreaSize = 128;
    return test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(desc));
}

Bytes AnimBankFile()
{
    test::AnimBankDesc desc;
    desc.sequences.push_back(test::SequenceOfDurations({ 4, 4, 4 }, ANIM_PLAY_FORWARD_LOOP));
    for (u16 cell : { 2, 1, 0 }) {
        test::AnimSequenceDesc still;
        test::AnimFrameDesc frame;
        frame.index = cell;
        still.frames.push_back(frame);
        desc.sequences.push_back(still);
    }
    return test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(desc));
}

Bytes PaletteFile(std::initializer_list<u16> colors)
{
    return test::PaletteFile(std::vector<u16>(colors));
}

void WriteArchive()
{
    using test::Rgb15;
    std::vector<Bytes> members(MEMBER_COUNT);
    members[CHARS] = CharsFile();
    members[TRANSFER_CHARS] = TransferCharsFile();
    members[WARM_PALETTE] = PaletteFile({ 0, Rgb15(31, 31, 24), Rgb15(31, 4, 4), Rgb15(31, 28, 0), Rgb15(31, 16, 0),
        Rgb15(0, 28, 31), Rgb15(28, 0, 28), Rgb15(8, 12, 31), Rgb15(0, 31, 8) });
    members[COOL_PALETTE] = PaletteFile({ 0, Rgb15(2, 2, 2), Rgb15(12, 20, 31), Rgb15(31, 16, 24), Rgb15(16, 4, 24),
        Rgb15(20, 31, 0), Rgb15(16, 16, 16), Rgb15(20, 12, 4), Rgb15(31, 31, 31) });
    members[CELLS] = CellBankFile(false);
    members[TRANSFER_CELLS] = CellBankFile(true);
    members[ANIMS] = AnimBankFile();
    // Three nodes: the ring left, the stripes right, the animated cells below.
    test::MultiCellDesc multiCell;
    multiCell.nodes.push_back({ 1, -10, 0, 0 });
    multiCell.nodes.push_back({ 2, 10, 0, 0 });
    multiCell.nodes.push_back({ 0, 0, 16, 0 });
    multiCell.cellAnimationCount = 3;
    members[MULTI_CELLS] = test::G2dFile(G2D_BLOCK_MULTI_CELL_BANK, test::MultiCellBankBlockData({ multiCell }));
    test::AnimBankDesc multiAnims;
    multiAnims.sequences.push_back(test::SequenceOfDurations({ 4 }, ANIM_PLAY_FORWARD_LOOP));
    members[MULTI_CELL_ANIMS] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(multiAnims));

    const s32 a = static_cast<s32>(kArchive);
    members[CHAR_LIST] = test::ResourceListFile(SPRITE_RESOURCE_CHARS,
        { { a, CHARS, 0, 1, kBothScreens, 0 }, { a, TRANSFER_CHARS, 0, 2, kBothScreens, 0 } });
    members[PALETTE_LIST] = test::ResourceListFile(SPRITE_RESOURCE_PALETTE,
        { { a, WARM_PALETTE, 0, 1, kBothScreens, 1 }, { a, COOL_PALETTE, 0, 2, kBothScreens, 1 } });
    members[CELL_LIST] = test::ResourceListFile(SPRITE_RESOURCE_CELL_BANK,
        { { a, CELLS, 0, 1, 0, 0 }, { a, TRANSFER_CELLS, 0, 2, 0, 0 } });
    members[ANIM_LIST] = test::ResourceListFile(SPRITE_RESOURCE_CELL_ANIM_BANK, { { a, ANIMS, 0, 1, 0, 0 } });
    members[MULTI_CELL_LIST] = test::ResourceListFile(SPRITE_RESOURCE_MULTI_CELL_BANK, { { a, MULTI_CELLS, 0, 1, 0, 0 } });
    members[MULTI_CELL_ANIM_LIST] = test::ResourceListFile(SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK,
        { { a, MULTI_CELL_ANIMS, 0, 1, 0, 0 } });
    members[HEADER_LIST] = test::HeaderListFile({
        { 1, 1, 1, 1, -1, -1, 0, 0 },  // PLAIN
        { 1, 1, 1, 1, 1, 1, 0, 0 },    // MULTI_CELL
        { 2, 1, 2, 1, -1, -1, 1, 0 },  // TRANSFER
    });
    test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
    // The list files as the application names them.
    const char *listNames[] = { "chars", "palettes", "cells", "anims", "multicells", "multicellanims", "headers" };
    for (u32 i = 0; i < 7; i++) {
        test::WriteDataFile(std::string("data/sprites/") + listNames[i] + ".list", members[CHAR_LIST + i]);
    }
    test::WriteDataFile("data/clact_default.NANR", members[ANIMS]);
}

SpriteSystem *sSystem;
SpriteManager *sManager;

// The game's frame: the list drawn into the OAM buffers, then its V-blank
// work (the shown cells' characters, the queued transfers, the OAM pair)
// as the host frame begins, as the V-blank wait runs it.
void RunFrame()
{
    SpriteSystem_UpdateSprites(sManager);
    SpriteSystem_UpdateCellTransfers();
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    SIM_RunHostFrame();
    SIM_EndVBlank();
}

Sprite *AddSprite(Header header, s16 x, s16 y, u16 sequence, s32 priority, s32 palette, s32 screen)
{
    SpriteHeaderTemplate t { header, x, y, 0, sequence, priority, palette, screen };
    Sprite *sprite = SpriteSystem_AddSpriteFromHeaderList(sSystem, sManager, &t);
    if (sprite != nullptr) {
        Sprite_SetAutoAnimate(sprite, 1);
        Sprite_SetAnimSpeed(sprite, 4096);
    }
    return sprite;
}

// The six sprites of one screen; the sub screen's overlapping pair is
// ordered the other way round.
bool AddScreen(s32 screen)
{
    bool sub = screen == SPRITE_SCREEN_SUB;
    std::vector<Sprite *> sprites {
        AddSprite(PLAIN, 40, 40, 0, 4, 0, screen),
        AddSprite(MULTI_CELL, 120, 40, 0, 4, sub ? 1 : 0, screen),
        AddSprite(PLAIN, 200, 48, 3, 4, 0, screen),
        AddSprite(TRANSFER, 48, 128, 0, 4, sub ? 1 : 0, screen),
        AddSprite(PLAIN, 150, 124, 3, sub ? 2 : 1, 0, screen),
        AddSprite(PLAIN, 160, 132, 3, sub ? 1 : 2, 1, screen),
    };
    for (Sprite *sprite : sprites) {
        if (sprite == nullptr) {
            return false;
        }
    }
    Sprite_SetAffineMode(sprites[2], RENDERER_AFFINE_DOUBLE);
    Sprite_SetRotation(sprites[2], sub ? 0xE000 : 0x1800);
    const FixedVec3 scale { 6144, 6144, 4096 };
    Sprite_SetAffineScale(sprites[2], &scale);
    return true;
}

TEST(SpriteScreenshot, ListFileScreenMatchesTheGoldensAndFollowsTheSurface)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetDisplayHardware();
        GX_ResetBankState();
        // Banks of 32 and 16 KB, so that the block regions at their ends lie
        // within reach of the 32-byte character boundary.
        GX_SetBankForObj(GX_VRAM_F | GX_VRAM_G);
        GX_SetBankForSubObj(GX_VRAM_I);
        test::ResetGameHeaps();
        WriteArchive();
        VramTransfer_Init(32, kHeap);

        sSystem = SpriteSystem_New(kHeap);
        SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
        SpriteCharTemplate chars { 48, 0x4000, 0x2000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
        SpriteSystem_InitRendering(sSystem, &rendering, &chars, 16);
        sManager = SpriteSystem_NewManager(sSystem);
        SpriteSystem_InitSpriteList(sSystem, sManager, 16);
        const SpriteResourcePaths paths { { "data/sprites/chars.list", "data/sprites/palettes.list",
                                              "data/sprites/cells.list", "data/sprites/anims.list",
                                              "data/sprites/multicells.list", "data/sprites/multicellanims.list" },
            "data/sprites/headers.list" };
        if (!SpriteSystem_LoadResourcesFromTables(sSystem, sManager, &paths) || sManager->headerList == nullptr
            || sManager->headerList->count != 3) {
            std::printf("the lists did not load\n");
            return 10;
        }
        if (!AddScreen(SPRITE_SCREEN_MAIN) || !AddScreen(SPRITE_SCREEN_SUB)) {
            std::printf("a sprite was refused\n");
            return 11;
        }
        // The reserved main entries and the whole sub OAM hidden, as at start-up.
        GlobalOam_HideAllMain(kHeap);
        GlobalOam_HideAllSub(kHeap);
        DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        DisplayRegisters.sub.dispcnt |= DISPCNT_OBJ_ON | DISPCNT_OBJ_CHAR_1D;
        test::SetBgColor(0, 0, test::Rgb15(6, 14, 10));
        test::SetBgColor(1, 0, test::Rgb15(4, 4, 10));

        // A list draws each sprite before it animates it, while the tick's
        // characters go out in the same V-blank: the transfer sprite shows the
        // cell after the one the plain animated sprite shows.
        for (int frame = 0; frame < 11; frame++) {
            RunFrame();
        }
        int failures = 0;
        int still = test::CompareEachCompositorWithGolden(RunFrame, __FILE__, "sprite_screens.png");
        std::printf("after 12 frames: %d\n", still);
        failures += still != 0;

        // The main surface 16 right and 8 down: the main sprites shift left and up.
        SpriteRenderer_SetMainSurfacePosition(&sSystem->renderer, 16 * 4096, 8 * 4096);
        int moved = test::CompareEachCompositorWithGolden(RunFrame, __FILE__, "sprite_screens_moved.png");
        std::printf("surface moved: %d\n", moved);
        failures += moved != 0;

        SpriteSystem_FreeManagerFromTables(sSystem, sManager);
        SpriteSystem_Free(sSystem);
        VramTransfer_Free();
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("after 12 frames: 0"), std::string::npos) << child.output;
}

} // namespace
