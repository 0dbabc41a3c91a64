// The news board of a room filled over tools/online-service: the lobby
// system (and its client) enters a main channel where nineteen members of
// the chat service's scenario have published their records, one of them a
// famous guest by the lobby web's list. The full room locks, the guest's
// news comes in, and the board opened then shows twenty members (the own
// one, the guest in gold) and the news on its ticker, in the real window
// against one golden
// with both compositors. The client runs in a forked child (one IP stack
// and library a process) on a pinned clock moved at the console's pace.
#include "game/plaza_lobby/attractions/news_board.h"

#include "game/graphics/display.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "subprojects/libzulhlx/libraries/lobby/lobby_fixture.h"

#include "base/hlx_text.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "lobby/lobby_web_storage.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/news_board_data.h"
#include "support/online_service.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The parent passes these ports to the service on its command line, and the child points its chat
// client, web addresses and resolver at the same ones, so both sides must use the constants.
constexpr u16 kChat = 30111;
constexpr u16 kWeb = 30112;
constexpr u16 kDns = 30113;
// The bots take ids 801 to 819, so 800 stays free for the own member. The guest has to be one of
// the bots: 807 is the seventh to enter, which puts it in slot 7 behind the own member in slot 0.
constexpr s32 kOwnId = 800;
constexpr s32 kFirstBot = 801;
constexpr s32 kBots = 19;
constexpr s32 kGuest = 807;
// Counted from 1970, while the chat records count from 2000; kEpoch2000 is the difference that
// Scenario() subtracts.
constexpr s64 kBaseTime = 1'900'000'000;
constexpr s64 kEpoch2000 = 946'684'800;

void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

// Each reading moves this clock by 7, so two calls in a row never return the same value: 12, then
// 19.
u64 gNameMs = 5;
u64 NameClock()
{
    return gNameMs += 7;
}
// Stands still within a frame; only Frame() moves it, by 17 a frame.
u64 gClientMs = 1'000'000;
u64 ClientClock()
{
    return gClientMs;
}
// Set by StartStack(), so Frame() must not run before it.
test::HostClock *gClock = nullptr;
s64 gNow = kBaseTime;
int gFrame = 0;
bool gClockMoves = true;

std::string Encode(const void *bytes, u32 size)
{
    // Four characters for every three bytes begun, and one spare: 24 bytes need 26 / 3 * 4 + 1 =
    // 33. The text is then cut to the length the encoder reports, or to nothing if it reports
    // none.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// Nineteen members in the room with their records out, every second one
// of the other gender; member 801 came first.
std::string Scenario()
{
    const std::string channel = std::string("#GSP!") + LOBBY_GAME_NAME + "!R!M!plaza9";
    std::string lines;
    for (s32 id = kFirstBot; id < kFirstBot + kBots; id++) {
        const std::string nick = "N_" + std::to_string(id) + "_1";
        ZVQ_LobbyUserSystemRecord system;
        system.channelKind = 5;
        // Entry times lie ten seconds apart and before the pinned time: 801 came 1000 seconds
        // before it, 819 came 820 before it. Equal times would leave the members' order, and so
        // the guest's slot, open.
        system.entryTime = kBaseTime - kEpoch2000 - 1000 + (id - kFirstBot) * 10;
        system.entered = 1;
        u8 bytes[24];
        ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
        std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
        // The gender is the only byte set in the profile. Odd ids get 1, so the guest 807 has 1
        // and 802 has 0.
        profile[offsetof(LobbyProfile, gender)] = static_cast<u8>(id % 2);
        lines += "start join " + channel + " " + nick + "\n";
        lines += "start key " + channel + " " + nick + " b_lib_u_system " + Encode(bytes, 24) + "\n";
        lines += "start key " + channel + " " + nick + " b_lib_u_user " + Encode(profile.data(), LOBBY_PROFILE_SIZE)
            + "\n";
    }
    return lines;
}

// The lobby web's replies: a result word, then the timetable (closing 290
// seconds after the lock) or the famous guests' list (user id, phrase seed).
std::string ScheduleReply()
{
    std::string image(4 + 24, '\0');
    image[4 + 0] = 30;
    image[4 + 14] = 1;
    // Low byte first: 290 is 0x0122, so 0x22 and then 0x01. The leading 4 in each index skips the
    // result word, which stays zero.
    image[4 + 16] = static_cast<char>(290 & 0xFF);
    image[4 + 17] = static_cast<char>(290 >> 8);
    image[4 + 20] = 19;
    return image;
}

std::string GuestReply()
{
    std::string list(4 + 8, '\0');
    // 807 is 0x0327, stored as 0x27 and 0x03. The id's upper bytes and the phrase seed stay zero.
    list[4 + 0] = static_cast<char>(kGuest & 0xFF);
    list[4 + 1] = static_cast<char>(kGuest >> 8);
    return list;
}

// Returns 0, or 1 or 2 for the startup call that failed; Visit() turns either into exit code 30.
// The clock and the local address are set before the stack starts.
int StartStack()
{
    // Static because gClock keeps pointing at it after this function returns.
    static test::HostClock clock;
    gClock = &clock;
    gClock->Set(gNow);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    if (WCM_Init(gManagerWork, sizeof gManagerWork) != WCM_RESULT_DONE) {
        return 1;
    }
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    if (SOC_Startup(&config) != 0) {
        return 2;
    }
    lobbytest::InstallHeap();
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    const std::string web = "http://lobby.test:" + std::to_string(kWeb) + "/";
    LobbyWebStorage_SetBaseAddress(0, web.c_str());
    LobbyWebStorage_SetBaseAddress(1, (web + "games/").c_str());
    return 0;
}

LobbySystem *gLobby = nullptr;
// Null while no board runs. Frame() clears it when the process ends, and Visit() reads that as the
// sign that the board has closed.
Process *gScreen = nullptr;

// One frame: the client's step (its callbacks reach the lobby system), the
// lobby's, the board's when it runs, then the clocks.
bool Frame()
{
    LobbyClient_Update();
    LobbySystem_Update(gLobby);
    bool running = true;
    // A result other than zero means the process has ended, so it is freed here and must not be
    // stepped again.
    if (gScreen != nullptr && test::RunGameFrame(gScreen) != 0) {
        Process_Free(gScreen);
        gScreen = nullptr;
        running = false;
    }
    gClientMs += 17;
    // Sixty frames of 17 ms are 1020 ms, close to the one second added here. The count goes on
    // while the clock is held, because the increment is evaluated first.
    if (++gFrame % 60 == 0 && gClockMoves) {
        gClock->Set(++gNow);
    }
    return running;
}

// Steps frames until the condition holds, and returns false once the limit has passed. The limit
// is in elapsed time, not frames, since the service answers from another process; the short sleep
// gives it time to do so. A condition that already holds costs no frame.
bool FramesUntil(const std::function<bool()> &done, int limitMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

u32 PresentMembers(const LobbyNews *news)
{
    u32 n = 0;
    for (u32 slot = 0; slot < LOBBY_NEWS_SLOTS; slot++) {
        n += LobbyNews_IsPlayerPresent(news, slot);
    }
    return n;
}

// The child's whole run; its result becomes the exit code the parent expects to be 0. 30 to 34
// mean that the setup or the room failed, 10 that the board ended early, 11 that it had no view.
// Otherwise it is the picture failures, plus 100 if B did not close the board.
int Visit()
{
    test::OpenCaptureWindow();
    SaveData *save = test::StartSaveContainer();
    if (StartStack() != 0) {
        return 30;
    }
    test::WriteDemoFontArchive();
    test::WriteNewsBoardArchive();
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { LOBBY_NEWS_BANK, test::NewsBoardBank() } });
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 31;
    }
    gLobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    if (gLobby == nullptr) {
        return 32;
    }
    // Set before the client starts, so that it enters as member 800.
    LobbyClient_SetUserIdForTests(kOwnId);
    if (LobbyClient_Start(reinterpret_cast<const u8 *>(LobbySystem_GetOwnProfile(gLobby))) != 1) {
        return 33;
    }
    LobbyNews *news = LobbySystem_GetNews(gLobby);
    // In: twenty members and the guest's news (the full room locks at once).
    LobbyTimeOfDay lock = 0;
    // An error state also ends the wait, instead of letting it run to the limit. The counts
    // printed next, which the parent matches, tell that case from a filled room.
    const bool full = FramesUntil([&] {
        return LobbyClient_GetState() == LOBBY_CLIENT_ERROR
            || (LobbyClient_IsConnected() != 0 && PresentMembers(news) == LOBBY_NEWS_SLOTS
                && LobbyNews_GetLockTime(news, &lock) != 0);
    });
    // The parent searches for this line word for word, so a change here needs the same change
    // there.
    std::printf("room: connected %u, members %u, own slot %d, guest slot %d, locked %d\n", LobbyClient_IsConnected(),
        PresentMembers(news), LobbyClient_FindUserInRoom(kOwnId), LobbyClient_FindUserInRoom(kGuest), full ? 1 : 0);
    if (!full) {
        return 34;
    }
    // The board's gauge counts from the lock: the clock stands from here.
    gClockMoves = false;
    LobbyNewsBoardArgs args { news, LobbySystem_GetTimeOfDay(gLobby), gLobby };
    gScreen = Process_Create(&NewsBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    NewsBoardView view {};
    for (int i = 0; i < 600 && !(NewsBoard_GetView(&view) != 0 && view.lineActive[1] != 0); i++) {
        if (!Frame()) {
            return 10;
        }
    }
    for (int i = 0; i < 150; i++) {
        Frame();
    }
    if (NewsBoard_GetView(&view) == 0) {
        return 11;
    }
    std::printf("board: members %u, lines %u %u %u\n", PresentMembers(news), view.lineActive[0], view.lineActive[1],
        view.lineActive[2]);
    int failures = test::CompareEachCompositorWithGolden([] { Frame(); }, __FILE__, "news_board_room.png");
    test::HoldButtons({ SIM_BUTTON_B });
    for (int i = 0; i < 60 && gScreen != nullptr; i++) {
        Frame();
    }
    test::ReleaseAllInput();
    if (gScreen != nullptr) {
        failures += 100;
    }
    // The shutdown is not over when the call returns: frames must go on until the state is NONE.
    // Each of them updates gLobby, so the lobby system is deleted only afterwards.
    gClockMoves = true;
    LobbyClient_Shutdown();
    FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_NONE; });
    LobbySystem_Delete(gLobby);
    // Output to a pipe is buffered, so it is written out before the child exits; the parent's
    // checks depend on it.
    std::fflush(stdout);
    return failures;
}

TEST(NewsBoardRoom, NineteenMembersOfTheServiceFillThePanelAndTheirNewsRunsOnTheTicker)
{
    // Set before the service and the child are started, so that both inherit it.
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    const std::string scenario = dir.file("scenario.txt");
    // The three files must exist before the service starts, as it is given their paths as
    // arguments.
    test::WriteFile(scenario, Scenario());
    const std::string schedule = dir.file("schedule.bin");
    test::WriteFile(schedule, ScheduleReply());
    const std::string guests = dir.file("guests.bin");
    test::WriteFile(guests, GuestReply());
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario",
        scenario, "--lobby-web", std::to_string(kWeb), "--lobby-web-reply", "getSchedule=" + schedule,
        "--lobby-web-reply", "getVIP=" + guests });
    ASSERT_TRUE(service.Ready());
    const test::ChildResult child = test::ForkRun(Visit, 120);
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Twenty members are the nineteen bots and the own one.
    EXPECT_NE(child.output.find("room: connected 1, members 20, own slot 0, guest slot 7, locked 1\n"),
        std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("board: members 20, lines 0 1 0\n"), std::string::npos) << child.output;
}

} // namespace
