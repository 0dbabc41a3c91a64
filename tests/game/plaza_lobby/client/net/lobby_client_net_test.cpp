// The lobby client in a full room: 18 members are there when the player
// comes, a 19th joins later and speaks before and after publishing his
// records, and the member present longest leaves. The client runs in a
// forked child (the IP stack and the library are one per process) against
// tools/online-service's chat and lobby web services; its lobby system is
// the small one below, which keeps the news store's player table.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/memory/heap.h"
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
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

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

// Works only in functions that return int: a failed condition prints and returns 1. In the forked
// child that value becomes the exit code the parent tests, and the flush puts the text into the
// output before the child ends. The void callbacks can't use it, so they log what they see and the
// test body checks the log.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// The service's arguments and StartStack both take these three ports; a change to one side alone
// cuts the client off.
constexpr u16 kChat = 27601;
constexpr u16 kWeb = 27602;
constexpr u16 kDns = 27603;
constexpr u32 kHeap = 104;
// Length of the player's own profile as well as of the profiles that RecordLines publishes for the
// members.
constexpr u32 kProfileSize = 152;
constexpr s32 kOwnId = 500;
constexpr s64 kBaseTime = 1'900'000'000;
// Unix seconds at the start of 2000. The records and the server time count from there, so
// kBaseTime becomes 953'315'200.
constexpr s64 kEpoch2000 = 946'684'800;
const std::string kChannel = std::string("#GSP!") + LOBBY_GAME_NAME + "!R!M!plaza7";

void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

u64 gNameMs = 5;
// Moves on at every reading (12, 19, 26 and so on), so two successive readings are never equal.
u64 NameClock()
{
    return gNameMs += 7;
}
u64 gClientMs = 1'000'000;
// Stands still within a frame; only Frame moves it.
u64 ClientClock()
{
    return gClientMs;
}
// Set by StartStack, which must therefore run before the first Frame.
test::HostClock *gClock = nullptr;
s64 gNow = kBaseTime;
int gFrame = 0;

std::string Encode(const void *bytes, u32 size)
{
    // Four characters for each begun group of three bytes, and one more for the terminator: 24
    // bytes need 8 * 4 + 1 = 33, a 152-byte profile 205. The resize then cuts the text to the
    // length really written, or to nothing if the encoder reports zero or less.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string Nick(s32 id)
{
    return "N_" + std::to_string(id) + "_1";
}

// Member entry times: 603 came first, then 601, 602 and so on.
s64 EntryTime(s32 id)
{
    const s64 since2000 = kBaseTime - kEpoch2000;
    // Members 601 to 619 are ten seconds apart: 601 entered 3990 seconds before kBaseTime, 619
    // 3810 before it. Member 603 at 5000 breaks the row, so the longest present is neither the
    // lowest id nor the first to join in the scenario.
    return id == 603 ? since2000 - 5000 : since2000 - 4000 + (id - 600) * 10;
}

// Gives two scenario lines, the system record and then the profile, both played on the same
// trigger. The profile repeats one byte, so the first byte that OnEntered logs tells which profile
// arrived: 0x77 shows as "entered 119".
std::string RecordLines(const std::string &trigger, s32 id, u8 profileByte)
{
    ZVQ_LobbyUserSystemRecord system;
    system.channelKind = 5;
    system.entryTime = EntryTime(id);
    system.entered = 1;
    u8 bytes[24];
    ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
    std::vector<u8> profile(kProfileSize, profileByte);
    return trigger + " key " + kChannel + " " + Nick(id) + " b_lib_u_system " + Encode(bytes, 24) + "\n" + trigger
        + " key " + kChannel + " " + Nick(id) + " b_lib_u_user " + Encode(profile.data(), kProfileSize) + "\n";
}

// A game message of kind 0 (4 bytes, or one byte short).
std::string Message(const std::string &trigger, s32 id, u32 size, u8 byte)
{
    // The payload repeats one byte, which OnMessage logs in decimal. An empty trigger leaves a
    // space at the start of the line, and Scenario relies on it when it puts its own trigger in
    // front.
    std::vector<u8> payload(size, byte);
    return trigger + " utm " + kChannel + " " + Nick(id) + " 0 6 B A 0 _  " + Encode(payload.data(), size) + "\n";
}

std::string Scenario()
{
    std::string lines;
    for (s32 id = 601; id <= 618; id++) {
        lines += "start join " + kChannel + " " + Nick(id) + "\n";
        // The cast keeps the low byte of the id, so 601 publishes a profile filled with 89 and 618
        // one filled with 106.
        lines += RecordLines("start", id, static_cast<u8>(id));
    }
    // The player's first message: member 619 comes, speaks before his
    // records are out, publishes them, then speaks twice (once too short).
    const std::string first = "utm " + kChannel;
    lines += first + " join " + kChannel + " " + Nick(619) + "\n";
    // Stands between the join and the records on purpose: the client knows 619 as a channel member
    // but has no profile for him yet. The 0x11 must never show up in the log.
    lines += Message(first, 619, 4, 0x11);
    lines += RecordLines(first, 619, 0x77);
    // These three lines wait for the player's message to 619 himself and play in this order. The
    // short 0x33 lies between two good ones, so once 0x44 is heard its absence is certain and not
    // just a delay.
    lines += "utm " + Nick(619) + Message("", 619, 4, 0x22).substr(0);
    lines += "utm " + Nick(619) + Message("", 619, 3, 0x33).substr(0);
    lines += "utm " + Nick(619) + Message("", 619, 4, 0x44).substr(0);
    // The player's message to member 603, present longest: he leaves.
    lines += "utm " + Nick(603) + " part " + kChannel + " " + Nick(603) + "\n";
    return lines;
}

// The lobby system of this test: the player table and what each user did,
// in order.
struct Lobby {
    // Created and freed by the test body. It must be set before the client starts, because the
    // entry and leave callbacks write to it.
    LobbyNews *news = nullptr;
    std::vector<std::string> log;
    std::map<s32, std::vector<std::string>> byUser;
    // The slot each user had at the moment of his entry, in order of the entry callbacks.
    std::vector<u32> slotsInOrder;
};
Lobby gLobby;

void Note(s32 id, const std::string &what)
{
    // The common log carries the id in front ("619 entered 119"), the user's own list leaves it
    // out ("entered 119"). Heard searches the first, the order checks for a single user read the
    // second.
    gLobby.log.push_back(std::to_string(id) + " " + what);
    gLobby.byUser[id].push_back(what);
}

void Senior()
{
    const s32 slot = LobbyClient_FindUserInRoom(LobbyClient_GetOldestUser());
    // A user who is not in the room gives -1, which would turn into a huge slot number in the
    // cast.
    if (slot >= 0) {
        LobbyNews_SetSeniorPlayer(gLobby.news, static_cast<u32>(slot));
    }
}

void OnEntered(s32 id, const u8 *profile, void *, u32 own)
{
    // The slot comes from the client's room list, so the user has to be listed there before this
    // callback runs. Should he be missing, the -1 is stored as a huge number and the slot order
    // check in the test fails.
    const s32 slot = LobbyClient_FindUserInRoom(id);
    Note(id, "entered " + std::to_string(profile[0]));
    gLobby.slotsInOrder.push_back(static_cast<u32>(slot));
    LobbyNews_SetPlayerIn(gLobby.news, static_cast<u32>(slot), 0, own != 0 ? LOBBY_NEWS_FLAG_OWN : 0);
    // Asked again after every entry, since someone who is reported later can carry an earlier
    // entry time, as 603 does against 601.
    Senior();
}

void OnLeft(s32 id, void *)
{
    Note(id, "left");
    // Relies on the leaving user still having his slot during the callback; afterwards the lookup
    // gives -1, as the test checks.
    const s32 slot = LobbyClient_FindUserInRoom(id);
    // A nonzero result means the mark needs a new holder. The leaving user is still listed at this
    // point, so the search has to exclude him by id; asking for the plain oldest user could give
    // the mark back to him.
    if (LobbyNews_SetPlayerOut(gLobby.news, static_cast<u32>(slot)) != 0) {
        const s32 next = LobbyClient_FindUserInRoom(LobbyClient_GetOldestOtherUser(id));
        if (next >= 0) {
            LobbyNews_SetSeniorPlayer(gLobby.news, static_cast<u32>(next));
        }
    }
}

void OnProfile(s32 id, const u8 *, void *)
{
    Note(id, "profile");
}

void OnEvent(u32, void *)
{
}

void OnApproved(const u8 *, u32, void *)
{
}

void OnMessage(s32 id, const void *data, u32 size, void *)
{
    // Byte 0x44 in a 4-byte message is logged as "message 68 4".
    Note(id, "message " + std::to_string(static_cast<const u8 *>(data)[0]) + " " + std::to_string(size));
}

const LobbySystemCallbacks kSystem { OnEntered, OnLeft, OnProfile, OnEvent, OnApproved };
// The position in the table is the message kind, so this is kind 0 with its size of 4 bytes. The
// 3-byte message of the scenario doesn't fit it and never reaches OnMessage.
const LobbyMessageKind kKinds[] = { { OnMessage, 4 } };

int StartStack()
{
    // Static because gClock keeps pointing to it after this function returns.
    static test::HostClock clock;
    gClock = &clock;
    gClock->Set(gNow);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    lobbytest::InstallHeap();
    // Together with the game's name this forms the host name that the service is told to resolve
    // through its --dns argument; the two must match.
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    const std::string web = "http://lobby.test:" + std::to_string(kWeb) + "/";
    LobbyWebStorage_SetBaseAddress(0, web.c_str());
    LobbyWebStorage_SetBaseAddress(1, (web + "games/").c_str());
    return 0;
}

// One frame: the client's step, then the clocks.
void Frame()
{
    LobbyClient_Update();
    gClientMs += 17;
    // The console clock gains one second every 25 frames, while the client's millisecond clock
    // gains 25 * 17 = 425 in that time. The two don't run at the same pace, so a wait must not be
    // worked out from one for the other.
    if (++gFrame % 25 == 0) {
        gClock->Set(++gNow);
    }
}

// Tests the condition before the first frame, so one that already holds costs no frame. The limit
// is real time from the steady clock, which neither the test clocks nor a stalled client can hold
// back.
bool FramesUntil(const std::function<bool()> &done, int limitMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Frame();
        // Gives the service, which runs beside the client in real time, a chance to answer between
        // frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Heard(const std::string &line)
{
    // Compares whole lines against the entire log, so a line noted earlier in the test ends a wait
    // at once. Each wait therefore needs a line that can't have appeared before.
    for (const std::string &l : gLobby.log) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

u32 SeniorSlot()
{
    // Gives the lowest slot with the mark, or LOBBY_NEWS_NO_PLAYER if no slot has it.
    for (u32 slot = 0; slot < LOBBY_NEWS_SLOTS; slot++) {
        if (LobbyNews_IsSeniorPlayer(gLobby.news, slot) != 0) {
            return slot;
        }
    }
    return LOBBY_NEWS_NO_PLAYER;
}

TEST(LobbyClientRoom, NineteenMembersFillTheSlotsInOrderTheSeniorMarkMovesAndEntryComesFirst)
{
    // Set before the fork so that the child inherits it.
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    const std::string scenario = dir.file("scenario.txt");
    test::WriteFile(scenario, Scenario());
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario",
        scenario, "--lobby-web", std::to_string(kWeb) });
    ASSERT_TRUE(service.Ready());
    const test::ChildResult r = test::ForkRun(
        []() -> int {
            CHECK(StartStack() == 0);
            test::ResetGameHeaps();
            CHECK(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000) != 0);
            // The table comes before the client, whose callbacks fill it from the first entry on.
            gLobby.news = LobbyNews_New(kHeap);
            CHECK(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr) != nullptr);
            LobbyClient_SetRoomMessageKinds(kKinds, 1, nullptr);
            // A fixed id makes the player's log lines and the lookups for him predictable.
            LobbyClient_SetUserIdForTests(kOwnId);
            std::vector<u8> own(kProfileSize, 0x55);
            CHECK(LobbyClient_Start(own.data()) == 1);
            CHECK(LobbyClient_GetState() == LOBBY_CLIENT_CONNECTING);
            // Stops on the error state too, so a failed connection is reported by the next check
            // instead of using up the whole limit. The 19 are the player and members 601 to 618.
            CHECK(FramesUntil([] {
                return LobbyClient_GetState() == LOBBY_CLIENT_ERROR
                    || (LobbyClient_IsConnected() != 0 && gLobby.slotsInOrder.size() == 19);
            }));
            CHECK(LobbyClient_IsConnected() == 1);
            // The player first, in slot 0; every member in the next free slot.
            CHECK(gLobby.log.front() == "500 entered 85");
            // The i-th user reported must have got slot i, from 0 for the player to 18 for the
            // last member.
            for (u32 i = 0; i < gLobby.slotsInOrder.size(); i++) {
                CHECK(gLobby.slotsInOrder[i] == i);
            }
            CHECK(LobbyNews_IsOwnPlayer(gLobby.news, 0) == 1);
            // Kept now because the lookup for 603 gives -1 once he has left, and the test still
            // has to check that his old slot is empty.
            const u32 oldest = static_cast<u32>(LobbyClient_FindUserInRoom(603));
            CHECK(SeniorSlot() == oldest);

            u8 ping[4] = { 1, 2, 3, 4 };
            // The player's first message on the channel, which sets off the arrival of 619. Slots
            // 0 to 18 are taken, so he gets 19.
            LobbyClient_SendToAll(0, ping, 4);
            CHECK(FramesUntil([] { return Heard("619 entered 119"); }));
            CHECK(LobbyClient_FindUserInRoom(619) == 19);
            LobbyClient_SendToUser(0, 619, ping, 4);
            CHECK(FramesUntil([] { return Heard("619 message 68 4"); }));
            // Entry came first; the word before the records and the short one
            // were never heard.
            const std::vector<std::string> &late = gLobby.byUser[619];
            CHECK(late.front() == "entered 119");
            // 34 and 68 are the bytes 0x22 and 0x44; neither 17 (0x11) nor 51 (0x33) may stand
            // between them.
            CHECK(late == (std::vector<std::string> { "entered 119", "message 34 4", "message 68 4" }));
            for (const auto &[id, events] : gLobby.byUser) {
                CHECK(events.front().rfind("entered", 0) == 0);
            }

            // The senior leaves: the mark goes to the next longest present.
            LobbyClient_SendToUser(0, 603, ping, 4);
            CHECK(FramesUntil([] { return Heard("603 left"); }));
            CHECK(LobbyClient_FindUserInRoom(603) == -1);
            CHECK(LobbyNews_IsPlayerPresent(gLobby.news, oldest) == 0);
            // With 603 gone the earliest entry time is that of 601, 3990 seconds before the base
            // time.
            CHECK(SeniorSlot() == static_cast<u32>(LobbyClient_FindUserInRoom(601)));
            CHECK(LobbyClient_GetOldestUser() == 601);
            LobbyUserList users {};
            LobbyClient_GetRoomUsers(&users);
            // The player and 19 members make 20, less the one who left.
            CHECK(users.count == 19);

            // The own place goes to the room's list once; the service's echo
            // ends the publish.
            alignas(4) static u8 globe[4088] = {};
            // Bytes 5 and 6 come back below as the country and region of the first world place.
            globe[5] = 12;
            globe[6] = 1;
            LobbyClient_GetWork()->globe = globe;
            CHECK(LobbyClient_PublishOwnPlace() == 1);
            // No frame has run since the publish, so the echo can't have been handled yet.
            CHECK(LobbyClient_IsPlacePublished() == 0);
            CHECK(FramesUntil([] { return LobbyClient_IsPlacePublished() == 1; }));
            CHECK(LobbyClient_GetWorldPlaceCountry(0) == 12 && LobbyClient_GetWorldPlaceRegion(0) == 1);
            // A second publish is refused and leaves the finished one as it is.
            CHECK(LobbyClient_PublishOwnPlace() == 0);
            CHECK(LobbyClient_IsPlacePublished() == 1);

            // An attraction's sub-channel: entered with the player in list 1,
            // then left.
            CHECK(LobbyClient_CanEnterSubRoom(2) == 1);
            CHECK(LobbyClient_EnterSubRoom(2) == 1);
            // Waits for any result, so a refusal shows in the next check at once.
            CHECK(FramesUntil([] { return LobbyClient_GetSubRoomEnterResult() != LOBBY_SUBROOM_WAITING; }));
            CHECK(LobbyClient_GetSubRoomEnterResult() == LOBBY_SUBROOM_ENTERED);
            CHECK(LobbyClient_FindUserInSubRoom(kOwnId) == 0);
            CHECK(LobbyClient_LeaveSubRoom() == 1);
            CHECK(FramesUntil([] { return LobbyClient_IsSubRoomLeft() == 1; }));
            // Leaving the sub-channel must not end the stay in the main channel.
            CHECK(LobbyClient_IsConnected() == 1);
            s64 now = 0;
            LobbyClient_GetServerTime(&now);
            CHECK(now >= kBaseTime - kEpoch2000);

            LobbyClient_Shutdown();
            // Shutting down takes further frames, and the client is deleted only when it has
            // reached its idle state. The news table goes last because the callbacks use it for as
            // long as the client runs.
            CHECK(FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_NONE; }, 30000));
            LobbyClient_Delete();
            LobbyNews_Free(gLobby.news);
            return 0;
        },
        90);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// The chat service drops the player: the client reports its error state
// and the error's 5-digit number for the screens; shutting down leaves it.
TEST(LobbyClientRoom, ADroppedConnectionIsTheErrorStateWithItsNumber)
{
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    const std::string scenario = dir.file("scenario.txt");
    // One member is enough here. The drop waits for the player's first message on the channel, so
    // the test can first see a connected client without an error.
    test::WriteFile(scenario,
        "start join " + kChannel + " " + Nick(601) + "\n" + RecordLines("start", 601, 1) + "utm " + kChannel + " drop\n");
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario",
        scenario, "--lobby-web", std::to_string(kWeb) });
    ASSERT_TRUE(service.Ready());
    const test::ChildResult r = test::ForkRun(
        []() -> int {
            CHECK(StartStack() == 0);
            test::ResetGameHeaps();
            CHECK(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000) != 0);
            // Clears the log and the table pointer together, so it has to come before the new
            // table is assigned.
            gLobby = {};
            gLobby.news = LobbyNews_New(kHeap);
            CHECK(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr) != nullptr);
            LobbyClient_SetRoomMessageKinds(kKinds, 1, nullptr);
            LobbyClient_SetUserIdForTests(kOwnId);
            std::vector<u8> own(kProfileSize, 0x55);
            CHECK(LobbyClient_Start(own.data()) == 1);
            CHECK(FramesUntil([] { return LobbyClient_GetState() != LOBBY_CLIENT_CONNECTING; }));
            CHECK(LobbyClient_IsConnected() == 1);
            CHECK(LobbyClient_GetError() == 0);
            u8 ping[4] = {};
            LobbyClient_SendToAll(0, ping, 4);
            CHECK(FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_ERROR; }));
            // The chat layer's lost connection, shown as 42003.
            CHECK(LobbyClient_GetError() == 3);
            // The client's own error number 3 maps to the displayed 42003, which doesn't count as
            // fatal.
            CHECK(LobbyClient_GetErrorKind(LobbyClient_GetError()) == 42003);
            CHECK(LobbyError_IsFatal(42003, 0) == 0);
            LobbyClient_Shutdown();
            // The idle state must be reachable from the error state as well.
            CHECK(FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_NONE; }, 30000));
            LobbyClient_Delete();
            LobbyNews_Free(gLobby.news);
            return 0;
        },
        60);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

} // namespace
