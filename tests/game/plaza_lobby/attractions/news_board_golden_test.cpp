// The news board in the real window, each picture composed by both
// compositors against one golden: a room of twenty members (the own one,
// nineteen others, one famous guest), the gauge with 20 of its 40 cells
// gone, and two items on the ticker, one in line 0 and the one before it
// in line 1. The board's art is a synthetic archive 169; the lobby's news
// store is filled as the lobby fills it. Runs in a forked child.
#include "game/plaza_lobby/attractions/news_board.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/char_layout.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr u32 kTiles = 32;
constexpr u16 kHFlip = 1u << 10;
constexpr u16 kVFlip = 1u << 11;

// Tile numbers of the board's picture.
constexpr u32 kFrameTile = 1;
constexpr u32 kBoardTile = 2;
constexpr u32 kCellTiles = 3; // style s: 3 + 2s top, 4 + 2s bottom
constexpr u32 kIconTiles = 17; // style h, row r: 17 + 4h + r, a quarter
constexpr u32 kLampTiles = 29;

u8 IconPixel(u32 h, u32 r, u32 x, u32 y)
{
    // The icon's top-left quarter: a disc centred at the block's middle.
    const int dx = 7 - static_cast<int>(x);
    const int dy = 7 - static_cast<int>(y);
    const int d2 = dx * dx + dy * dy;
    const u8 body = r % 2 == 0 ? 11 : 14;
    if (d2 > 49) {
        return 0;
    }
    if (r >= 2 && d2 > 30) {
        return 7; // seniors wear a ring
    }
    if (h == 1 && d2 < 16) {
        return 0; // leaving: hollow
    }
    if (h == 2 && d2 < 6) {
        return 7; // arriving: a bright centre
    }
    return body;
}

u8 Pixel(u32 tile, u32 x, u32 y)
{
    if (tile == kFrameTile) {
        return x == 0 || y == 0 ? 2 : 1;
    }
    if (tile == kBoardTile) {
        return (x + 3 * y) % 11 == 0 ? 2 : 3;
    }
    if (tile >= kCellTiles && tile < kIconTiles) {
        const u32 style = (tile - kCellTiles) / 2;
        const bool top = (tile - kCellTiles) % 2 == 0;
        const bool inside = x >= 1 && x <= 6 && (top ? y >= 2 : y <= 5);
        return inside ? static_cast<u8>(4 + style) : 0;
    }
    if (tile >= kIconTiles && tile < kLampTiles) {
        const u32 n = tile - kIconTiles;
        return IconPixel(n / 4, n % 4, x, y);
    }
    if (tile >= kLampTiles) {
        const int dx = static_cast<int>(x) * 2 - 7;
        const int dy = static_cast<int>(y) * 2 - 7;
        const u8 colour[3] = { 12, 13, 15 };
        return dx * dx + dy * dy <= 40 ? colour[tile - kLampTiles] : 2;
    }
    return 0;
}

std::vector<u8> Tiles()
{
    std::vector<u8> tiles(kTiles * 32, 0);
    for (u32 t = 0; t < kTiles; t++) {
        for (u32 y = 0; y < 8; y++) {
            for (u32 x = 0; x < 8; x++) {
                tiles[t * 32 + y * 4 + x / 2] |= static_cast<u8>(Pixel(t, x, y) << (x % 2 == 0 ? 0 : 4));
            }
        }
    }
    return test::CharacterFile(kTiles, 1, tiles);
}

std::vector<u8> Screen(u16 width, u16 height, const std::function<u16(u32, u32)> &entry)
{
    test::ScreenDesc screen;
    screen.width = width;
    screen.height = height;
    for (u32 y = 0; y < height / 8u; y++) {
        for (u32 x = 0; x < width / 8u; x++) {
            screen.entries.push_back(entry(x, y));
        }
    }
    return test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen));
}

std::vector<u8> Palettes()
{
    std::vector<u16> c(256, 0);
    const u16 base[16] = { test::Rgb15(2, 3, 8), test::Rgb15(18, 11, 5), test::Rgb15(9, 5, 2),
        test::Rgb15(4, 12, 7), test::Rgb15(10, 28, 8), test::Rgb15(31, 29, 6), test::Rgb15(31, 18, 4),
        test::Rgb15(31, 31, 31), test::Rgb15(26, 22, 4), test::Rgb15(24, 12, 2), test::Rgb15(22, 4, 2),
        test::Rgb15(8, 14, 31), test::Rgb15(14, 0, 0), test::Rgb15(14, 0, 0), test::Rgb15(31, 12, 22),
        test::Rgb15(14, 0, 0) };
    for (u32 p = 0; p < 16; p++) {
        for (u32 i = 0; i < 16; i++) {
            c[p * 16 + i] = base[i];
        }
    }
    // The own member's icon green, a famous guest's gold.
    c[3 * 16 + 11] = c[3 * 16 + 14] = test::Rgb15(6, 28, 10);
    c[4 * 16 + 11] = c[4 * 16 + 14] = test::Rgb15(31, 24, 0);
    // Row 7: the text colours (7, 8) and the name colours.
    c[7 * 16 + 7] = test::Rgb15(31, 31, 31);
    c[7 * 16 + 8] = test::Rgb15(6, 6, 6);
    test::PaletteDesc palette;
    palette.colors = c;
    return test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palette));
}

void WriteBoardData()
{
    std::vector<std::vector<u8>> members(7);
    members[0] = Palettes();
    members[1] = Tiles();
    members[2] = Tiles();
    // The frame: a border, a shelf under the panels and three lamps on it.
    members[3] = Screen(256, 192, [](u32 x, u32 y) -> u16 {
        if (y == 13 && x >= 24 && x <= 28 && x % 2 == 0) {
            return static_cast<u16>(kLampTiles + (x - 24) / 2);
        }
        return x == 0 || x == 31 || y == 23 || y == 13 || y == 14 ? kFrameTile : 0;
    });
    members[4] = Screen(256, 192, [](u32, u32) -> u16 { return kBoardTile; });
    members[5] = Screen(128, 64, [](u32 x, u32 y) -> u16 {
        if (x < 6) {
            const u32 tile = kIconTiles + 4 * (x / 2) + y / 2;
            return static_cast<u16>(tile | (x % 2 != 0 ? kHFlip : 0) | (y % 2 != 0 ? kVFlip : 0));
        }
        if (x < 13 && y < 2) {
            return static_cast<u16>(kCellTiles + 2 * (x - 6) + y);
        }
        return 0;
    });
    members[6] = Screen(256, 192, [](u32 x, u32 y) -> u16 { return (x + y) % 4 == 0 ? kFrameTile : kBoardTile; });
    test::WriteDataFile(Archive_GetPath(NEWS_BOARD_ARCHIVE), test::BuildArchive(members));
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());

    std::vector<test::Codes> texts;
    const std::map<u32, std::string> named = { { 1, "Time" },
        { 2, "Room" }, { 3, "The latest news" }, { 15, "The lights of the plaza came on!" },
        { 21, "A famous guest has come to the plaza!" } };
    for (u32 i = 0; i < 40; i++) {
        const auto it = named.find(i);
        texts.push_back(test::GameText(it != named.end() ? it->second : "653." + std::to_string(i)));
    }
    // The title's two lines, each centred on its own.
    texts[0] = test::GameChars("PLAZA NEWS");
    texts[0].push_back(CHAR_NEWLINE);
    const test::Codes second = test::GameText("What goes on");
    texts[0].insert(texts[0].end(), second.begin(), second.end());
    std::map<u32, std::vector<u8>> banks;
    banks[LOBBY_NEWS_BANK] = test::BuildMessageBank(texts, LOBBY_NEWS_BANK);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
}

// The room's closing 290 seconds after the lock: 320 seconds, 8 a cell.
void WriteSchedule(LobbyClientWork *work)
{
    u8 image[24] = {};
    image[14] = 1;
    image[16] = 290 & 0xFF;
    image[17] = 290 >> 8;
    image[20] = 19; // the closing event
    std::memset(work->schedule, 0, sizeof work->schedule);
    std::memcpy(work->schedule, image, sizeof image);
    work->scheduleSize = sizeof image;
}

Process *gScreen;
LobbyNews *gNews;

bool ScreenFrame()
{
    if (gScreen == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gScreen) != 0) {
        Process_Free(gScreen);
        gScreen = nullptr;
        return false;
    }
    // The lobby ages its news every frame, as it does while the board runs.
    LobbyNews_Update(gNews);
    return true;
}

int Walk()
{
    test::OpenCaptureWindow();
    SaveData *save = test::StartSaveContainer();
    test::WriteDemoFontArchive();
    WriteBoardData();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 20;
    }
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (lobby == nullptr) {
        return 21;
    }
    LobbyClientWork *work = LobbyClient_GetWork();
    work->state = LOBBY_CLIENT_CONNECTED;
    WriteSchedule(work);
    if (LobbySystem_GetCloseDelay(lobby) != 320) {
        return 22;
    }
    gNews = LobbySystem_GetNews(lobby);
    LobbyNews_SetPlayerIn(gNews, 0, 0, LOBBY_NEWS_FLAG_OWN);
    for (u32 slot = 1; slot < LOBBY_NEWS_SLOTS; slot++) {
        LobbyNews_SetPlayerIn(gNews, slot, slot % 2, slot % 5 == 3 ? LOBBY_NEWS_FLAG_SENIOR : 0);
    }
    lobby->vipFlags[7] = 1;
    const LobbyTimeOfDay lock = LobbyTime_Make(19, 59, 0);
    LobbyNews_SetLockTime(gNews, &lock);
    // 160 seconds after the lock: 20 cells gone.
    LobbyTimeOfDay clock = LobbyTime_Make(20, 1, 40);
    if (LobbyNews_PostEvent(gNews, &clock, 0) == 0) {
        return 23;
    }

    LobbyNewsBoardArgs args { gNews, &clock, lobby };
    gScreen = Process_Create(&NewsBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    NewsBoardView view {};
    for (int i = 0; i < 400; i++) {
        if (!ScreenFrame()) {
            return 10;
        }
        if (NewsBoard_GetView(&view) != 0 && view.lineActive[1] != 0) {
            break;
        }
        if (i == 100 && LobbyNews_PostVipEntered(gNews, 7, lobby->vipFlags) == 0) {
            return 24;
        }
    }
    for (int i = 0; i < 150; i++) {
        ScreenFrame();
    }
    if (NewsBoard_GetView(&view) == 0 || view.lineActive[0] == 0 || view.lineActive[1] == 0) {
        return 11;
    }
    int failures = test::CompareEachCompositorWithGolden([] { ScreenFrame(); }, __FILE__, "news_board.png");
    test::HoldButtons({ SIM_BUTTON_B });
    for (int i = 0; i < 60 && ScreenFrame(); i++) {
    }
    test::ReleaseAllInput();
    if (gScreen != nullptr) {
        failures += 100;
    }
    LobbySystem_Delete(lobby);
    return failures;
}

TEST(NewsBoardGolden, TheGaugeTheFullRoomAndTwoTickerLines)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun(Walk, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
