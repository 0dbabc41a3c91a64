// The command menu's screens on the lower screen of a real window, both
// compositors against PNG goldens, over archive 7's menu members built
// here (solid tiles, so each button reads as a block of its palette's
// colours) and bank 368's captions: the command screen once its entry
// effect is over, the fight button in its pressed frame, and the move
// screen of a creature with two moves (slots 3 and 4 blanked).
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/menu/battle_menu.h"
#include "game/graphics/render3d_swap.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/text_sprite.h"
#include "game/graphics/sprite_system.h"
#include "support/archive_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <string>

namespace {

class MenuScreensGoldenTest : public test::BattleFixture {};

void RunGameFrame(Process *process)
{
    Input_Update();
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetIrqList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

std::vector<u8> Screen(const std::vector<u16> &entries)
{
    test::ScreenDesc screen;
    screen.entries = entries;
    return test::EncodeLz77(test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)), false);
}

std::vector<u16> Fill(u16 entry)
{
    return std::vector<u16>(1024, entry);
}

void Rect(std::vector<u16> &map, u32 top, u32 bottom, u32 left, u32 right, u16 entry)
{
    for (u32 row = top; row <= bottom; row++) {
        for (u32 column = left; column <= right; column++) {
            map[row * 32 + column] = entry;
        }
    }
}

// Tile n is solid colour 1 + n % 15 (768 tiles; 767 is clear), palettes
// 0-15 of sixteen colours each, palette 14 grey.
void WriteMenuBackgrounds()
{
    std::vector<std::vector<u8>> members = test::BattleBackgroundMembers();
    std::vector<u8> pixels(768 * 64);
    for (u32 tile = 0; tile < 767; tile++) {
        std::fill(pixels.begin() + tile * 64, pixels.begin() + tile * 64 + 64, static_cast<u8>(1 + tile % 15));
    }
    test::CharacterDesc chars;
    chars.height = 768;
    chars.width = 1;
    chars.pixelFormat = 3;
    chars.pixels.resize(768 * 32);
    for (u32 i = 0; i < pixels.size(); i += 2) {
        chars.pixels[i / 2] = static_cast<u8>(pixels[i] | pixels[i + 1] << 4);
    }
    members[28] = test::EncodeLz77(test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(chars)), false);
    std::vector<u16> background = Fill(0);
    std::vector<u16> command = Fill(767);
    Rect(command, 4, 15, 2, 29, 1 | 1 << 12);
    Rect(command, 17, 23, 0, 9, 2 | 2 << 12);
    Rect(command, 17, 23, 22, 31, 3 | 3 << 12);
    Rect(command, 18, 23, 11, 20, 4 | 4 << 12);
    std::vector<u16> moves = Fill(767);
    for (u32 slot = 0; slot < 4; slot++) {
        Rect(moves, slot < 2 ? 2 : 10, slot < 2 ? 9 : 17, slot % 2 == 0 ? 0 : 16, slot % 2 == 0 ? 15 : 31,
            static_cast<u16>(5 | (8 + slot) << 12));
    }
    Rect(moves, 18, 23, 1, 30, 6 | 5 << 12);
    members[49] = Screen(background);
    members[42] = Screen(command);
    members[47] = Screen(Fill(767));
    members[43] = Screen(moves);
    for (u32 m : { 44u, 48u, 45u }) {
        members[m] = Screen(Fill(767));
    }
    if (members.size() < 268) {
        members.resize(268, std::vector<u8>(4));
    }
    test::PaletteDesc palette;
    palette.format = 4;
    for (u32 p = 0; p < 16; p++) {
        for (u32 c = 0; c < 16; c++) {
            const u16 grey = test::Rgb15(16, 16, 16);
            palette.colors.push_back(p == 14 ? grey
                                             : c == 0 ? 0
                                                      : test::Rgb15(static_cast<u8>(4 + p * 13 % 24), static_cast<u8>(6 + c),
                                                            static_cast<u8>(30 - p)));
        }
    }
    members[242] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palette));
    test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(members));
}

void WriteCaptions()
{
    std::vector<test::Codes> entries(942, test::GameText(""));
    entries[921] = test::GameText("What will you do");
    entries[924] = test::GameText("FIGHT");
    entries[925] = test::GameText("BAG");
    entries[926] = test::GameText("PARTY");
    entries[927] = test::GameText("RUN");
    entries[929] = test::GameText("BACK");
    entries[937] = test::GameText("35/40");
    entries[938] = test::GameText("PP");
    std::vector<test::Codes> moves(50, test::GameText(""));
    moves[33] = test::GameText("TACKLE");
    moves[45] = test::GameText("GROWL");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 368, test::BuildMessageBank(entries, 0x1234) }, { MESSAGE_BANK_MOVE_NAMES, test::BuildMessageBank(moves, 0x647) } });
}

TEST_F(MenuScreensGoldenTest, TheCommandScreenItsPressedFightButtonAndAMoveScreenOfTwoMoves)
{
    test::WriteBattleScreenData();
    WriteMenuBackgrounds();
    WriteCaptions();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteTextSpriteCellArchive();
    test::WriteCreatureIconArchive(7);
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
        NewSetup(BATTLE_TYPE_TRAINER);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        for (int f = 0; f < 60; f++) {
            RunGameFrame(process);
        }
        BattleMenu *menu = system->bottomScreen;
        const u16 moves[12] = { 33, 45, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0 };
        BattleMenu_UpdateMoveCache(menu, 0, moves);
        const u8 command[BATTLE_MENU_PARAMS_SIZE] = { 0, 0, 0, 1, 20, 0, 20, 0, 0 };
        ArchiveHandle *backgrounds = Archive_Open(7, BATTLE_HEAP);
        ArchiveHandle *objects = Archive_Open(27, BATTLE_HEAP);
        BattleMenu_ShowScreen(backgrounds, objects, menu, BATTLE_MENU_COMMAND_ENTRY, 0, command);
        // The entry effect's five frames and its clean-up.
        for (int f = 0; f < 8; f++) {
            RunGameFrame(process);
        }
        std::printf("blocked %d labels %d\n", menu->inputBlocked, menu->labels[0].sprite != nullptr);
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_menu_command_screen.png"));
        test::SetTouch(128, 80, 1);
        Input_Update();
        const s32 answer = BattleMenu_Poll(menu);
        // The press's first frame sinks the button.
        SysTask_RunList(SysTask_GetMainList());
        std::printf("answer %d\n", answer);
        result = std::max(result, test::CompareEachCompositorWithGolden([&] {
            SysTask_RunList(SysTask_GetIrqList());
            VBlank_RunCallback();
            SIM_RunHostFrame();
        }, test::GoldenPath(__FILE__, "battle_menu_fight_pressed.png")));
        test::ReleaseAllInput();
        for (int f = 0; f < 4; f++) {
            RunGameFrame(process);
        }
        u8 block[BATTLE_MENU_PARAMS_SIZE] = { 33, 0, 45, 0, 0, 0, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0, 0 };
        BattleMenu_ShowScreen(backgrounds, objects, menu, BATTLE_MENU_MOVES_SCREEN, 0, block);
        for (int f = 0; f < 2; f++) {
            RunGameFrame(process);
        }
        std::printf("move labels %d %d %d\n", menu->labels[0].sprite != nullptr, menu->labels[1].sprite != nullptr,
            menu->labels[2].sprite != nullptr);
        result = std::max(result, test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_menu_two_moves.png")));
        Archive_Close(backgrounds);
        Archive_Close(objects);
        BattleMenu_ShowScreen(nullptr, nullptr, menu, BATTLE_MENU_BLANK, 0, nullptr);
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetIrqList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("blocked 0 labels 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("answer 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("move labels 1 1 0"), std::string::npos) << child.output;
}

} // namespace
