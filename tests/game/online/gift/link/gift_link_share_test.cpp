// A card shared between two game processes as their players reach it:
// A opens its album, shares the card and becomes the gift link's parent
// (the transport's host); B takes the main menu's gift entry, the source
// menu's first item and finds A, receives the enciphered card, both save
// in step, and B's save.bin read back holds the copy. A receiver that
// gives up before the body leaves both saves as they were on B's side.
#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/online/gift/gift_album.h"
#include "game/online/gift/gift_link.h"
#include "game/online/gift/gift_reception.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "sim/sim_boot.h"
#include "support/fork_run.h"
#include "support/gift_data_tree.h"
#include "support/gift_packet_builder.h"
#include "support/net_console.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::TitleStage;

constexpr u32 kMessageTile = 40;
constexpr u32 kAlbumMessageTile = 640;
constexpr u32 kMessageWidth = 27;
constexpr u16 kGiftId = 777;
constexpr u8 kShares = 3;

u32 LettersAt(u32 tile)
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + tile * 32, kMessageWidth, 0);
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<bool()> Message(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftReception_ProcessTemplate) && LettersAt(kMessageTile) == letters; };
}

std::function<bool()> AlbumMessage(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftAlbum_ProcessTemplate) && LettersAt(kAlbumMessageTile) == letters; };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<bool()> Always()
{
    return [] { return true; };
}

// A touches it once it hosts the transport; B joins only then.
std::string gHostMark;

// Without a window nothing paces the frames: the game's timers and the
// found parents' lifetimes count frames, so they run at the game's pace.
void PaceFrame()
{
    static auto next = std::chrono::steady_clock::now();
    next += std::chrono::microseconds(16'667);
    const auto now = std::chrono::steady_clock::now();
    if (next > now) {
        std::this_thread::sleep_until(next);
    } else {
        next = now;
    }
}

void StartNet(const char *role)
{
    char program[] = "zul";
    char flag[16];
    std::snprintf(flag, sizeof flag, "%s", role);
    char *argv[] = { program, flag, nullptr };
    SIM_StartNet(2, argv);
}

// A's save holds the card to share; B's holds none.
void WriteConsoleSave(bool withCard)
{
    test::WriteSavedGame(3, -1, 7, 9, 1, [withCard](SaveData *save) {
        SystemData_EnableGiftMenu(SaveData_GetSystemData(save), 1);
        if (withCard) {
            GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
                .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT
                    | GIFT_CARD_FLAG_KEEP_SHARES,
                .sharesLeft = kShares,
                .title = "Shared" });
            for (u32 i = 0; i < 8; i++) {
                packet.card.body[i] = static_cast<u16>('S');
            }
            GiftPacket_Store(GiftData_FromSave(save), &packet, 9000);
        }
    });
}

test::TitleRunOptions Options(const char *mac)
{
    test::TitleRunOptions options;
    options.radio = true;
    options.timeoutSeconds = 150;
    options.maxFrames = 9000;
    // Frames at the game's pace: found parents age by frames.
    options.simConfig = std::string("[General]\nMacAddr=") + mac + "\nCapFrameRate=true\n\n[LAN]\nServerIp=127.0.0.1\n";
    options.writeTree = [] { test::WriteGiftDataTree(); };
    options.everyFrame = PaceFrame;
    return options;
}

std::vector<TitleStage> ToGiftTop(const char *role)
{
    return {
        { "opening",
            [role] {
                const bool host = std::strcmp(role, "--net-host") == 0;
                return test::IsShowing(OpeningMovie_ProcessTemplate) && (host || test::PathExists(gHostMark));
            },
            [role] {
                StartNet(role);
                if (std::strcmp(role, "--net-host") == 0) {
                    test::Touch(gHostMark);
                }
                test::PressOnce({ SIM_BUTTON_START });
            } },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
    };
}

void PrintCard(const char *what)
{
    GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
    const GiftCard *card = GiftData_GetCard(block, 0);
    std::printf("%s: shares left %u, times shared %u\n", what, card != nullptr ? card->sharesLeft : 999u,
        card != nullptr ? card->timesShared : 999u);
}

// A: the album's share screen; once a receiver is listed, send.
int RunSharer(const std::string &dir)
{
    mkdir(dir.c_str(), 0700);
    if (chdir(dir.c_str()) != 0) {
        return 9;
    }
    WriteConsoleSave(true);
    std::vector<TitleStage> stages = ToGiftTop("--net-host");
    const std::vector<TitleStage> rest = {
        { "top menu", Message(0), Press({ SIM_BUTTON_DOWN }), 10 },
        { "view cards", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "front", Showing(GiftAlbum_ProcessTemplate), Press({ SIM_BUTTON_A }), 20 },
        { "card menu", AlbumMessage(36), Press({ SIM_BUTTON_DOWN }), 10 },
        { "share item", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "share question", AlbumMessage(46), Press({ SIM_BUTTON_A }), 10 },
        { "confirm", AlbumMessage(2), Press({ SIM_BUTTON_A }), 10 },
        { "receiver listed", [] { return GiftLink_GetProfile(1) != nullptr; }, [] {
             std::printf("receiver listed\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "shared", AlbumMessage(60), [] {
             PrintCard("after sharing");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "card menu again", AlbumMessage(36), [] { std::printf("back at the card menu\n"); }, 10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    const test::ChildResult child = test::RunTitleScript(Options("98e255000001"), stages);
    std::fputs(child.output.c_str(), stdout);
    // A's own save.bin, in a process of its own.
    const test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const GiftCard *card = GiftData_GetCard(GiftData_FromSave(save), 0);
        std::printf("sharer saved: shares left %u, times shared %u\n", card->sharesLeft, card->timesShared);
        return 0;
    });
    std::fputs(saved.output.c_str(), stdout);
    return child.exitCode;
}

// B: the reception's first source; the shared copy's warning, then the body.
int RunReceiver(const std::string &dir)
{
    mkdir(dir.c_str(), 0700);
    if (chdir(dir.c_str()) != 0) {
        return 9;
    }
    WriteConsoleSave(false);
    std::vector<TitleStage> stages = ToGiftTop("--net-client");
    const std::vector<TitleStage> rest = {
        { "top menu", Message(0), Press({ SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), Press({ SIM_BUTTON_A }), 10 },
        { "question", Message(2), Press({ SIM_BUTTON_A }), 10 },
        { "offered", Message(4), [] {
             std::printf("card offered\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            4 },
        { "shared copy warning", Message(9), Press({ SIM_BUTTON_A }), 10 },
        { "received", Message(8), [] {
             std::printf("received shown\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    const test::ChildResult child = test::RunTitleScript(Options("98e255000002"), stages);
    std::fputs(child.output.c_str(), stdout);
    const test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        const GiftCard *card = GiftData_GetCard(block, 0);
        std::printf("receiver saved: received bit %u, card %u, gift kind %u, crc %u\n",
            GiftData_IsReceived(block, kGiftId), card != nullptr ? 1u : 0u, block->gifts[0].kind,
            GiftData_IsCrcValid(save));
        if (card != nullptr) {
            std::printf("receiver card: title %c%c, body %c, shares left %u, times shared %u\n", card->title[0],
                card->title[1], card->body[0], card->sharesLeft, card->timesShared);
        }
        return 0;
    });
    std::fputs(saved.output.c_str(), stdout);
    return child.exitCode;
}

bool Has(const test::ChildResult &child, const std::string &line)
{
    return child.output.find(line + "\n") != std::string::npos;
}

TEST(GiftLinkShare, ACardSharedFromTheAlbumIsReceivedAndBothSave)
{
    test::TempDir root;
    const std::string base = root.path();
    gHostMark = base + "/hosting";
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(
        { [&] { return RunSharer(base + "/a"); }, [&] { return RunReceiver(base + "/b"); } }, 280);
    ASSERT_EQ(results.size(), 2u);
    const test::ChildResult &a = results[0];
    const test::ChildResult &b = results[1];
    EXPECT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(b.exitCode, 0) << b.output;
    EXPECT_TRUE(Has(a, "receiver listed")) << a.output;
    // One send counts one share; the allowance and the count are saved.
    EXPECT_TRUE(Has(a, "after sharing: shares left 2, times shared 1")) << a.output;
    EXPECT_TRUE(Has(a, "sharer saved: shares left 2, times shared 1")) << a.output;
    EXPECT_TRUE(Has(b, "card offered")) << b.output;
    EXPECT_TRUE(Has(b, "received shown")) << b.output;
    EXPECT_TRUE(Has(b, "receiver saved: received bit 1, card 1, gift kind 4, crc 1")) << b.output;
    // The copy keeps no allowance (the sharer cleared bit 4) and restarts
    // its count; the body came through the cipher whole.
    EXPECT_TRUE(Has(b, "receiver card: title Sh, body S, shares left 0, times shared 0")) << b.output;
}

} // namespace
