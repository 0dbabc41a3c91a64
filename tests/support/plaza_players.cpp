/*
 * Forks one process per player and takes each along the same path into the plaza's main room
 * before the test's body runs. RunPlazaPlayers fills the file-level settings and maps the board in
 * the parent, so the children inherit both; RunOne then brings up sockets, save, archives, heap,
 * lobby system and client in that order. From there PlazaPlayer::Frame moves the game on, and the
 * client and server clocks advance only in its Pace step. Those clocks are plain statics, so each
 * child moves its own copy.
 */
#include "support/plaza_players.h"

#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/system/records/trainer_info.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "subprojects/libzulhlx/libraries/lobby/lobby_fixture.h"

#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "lobby/lobby_web_storage.h"
#include "reg/reg_input.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/creature_builder.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "tp/tp.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>

namespace test {

namespace {

constexpr s64 kBaseTime = 1'900'000'000;

void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) u8 sManagerWork[WCM_WORK_SIZE];

u64 sNameMs = 5;
u64 NameClock()
{
    return sNameMs += 7;
}
// Moves only in Pace(), so a loop that waits on this clock must run frames or call Pace() itself.
u64 sClientMs = 1'000'000;
u64 ClientClock()
{
    return sClientMs;
}
// Set by StartStack and dereferenced by Pace() without a check, so no frame may run before the
// stack is up.
HostClock *sClock = nullptr;
s64 sNow = kBaseTime;
const PlazaPlayersOnline *sOnline = nullptr;
int sFrameMs = 16;
u32 sFramesPerSecond = 25;

bool StartStack(const PlazaPlayersPorts &ports, u32 index)
{
    static HostClock clock;
    sClock = &clock;
    sClock->Set(sNow);
    // Children of one test would otherwise share the parent's machine address.
    SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xB0 + index);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = ports.dns;
    if (sOnline != nullptr) {
        // The socket layer comes with the online library's set-up.
        if (!sOnline->startStack(index)) {
            return false;
        }
    } else if (WCM_Init(sManagerWork, sizeof sManagerWork) != WCM_RESULT_DONE) {
        return false;
    }
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    if (sOnline == nullptr && SOC_Startup(&config) != 0) {
        return false;
    }
    lobbytest::InstallHeap();
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(ports.chat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    const std::string web = "http://lobby.test:" + std::to_string(ports.web) + "/";
    LobbyWebStorage_SetBaseAddress(0, web.c_str());
    LobbyWebStorage_SetBaseAddress(1, (web + "games/").c_str());
    return true;
}

void AddParty(SaveData *save, u16 kind, u32 personality)
{
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    PlainCreature creature;
    creature.personality = personality;
    creature.Put(PLAIN_A, 0, 2, kind);
    const CreatureRecord record = EncodeCreature(creature);
    Party_AddCreature(party, &record);
}

// With no others listed a connected player passes at once, so a one-player run needs no partner.
bool SeesAll(const std::vector<s32> &others)
{
    if (LobbyClient_IsConnected() == 0) {
        return false;
    }
    for (s32 other : others) {
        if (LobbyClient_FindUserInRoom(other) < 0) {
            return false;
        }
    }
    return true;
}

int RunOne(const PlazaPlayersConfig &config, PlazaBoard *board, u32 index,
    const std::function<int(PlazaPlayer &)> &body)
{
    PlazaPlayer p;
    p.index = index;
    p.userId = config.userIds[index];
    p.board = board;
    for (s32 id : config.userIds) {
        if (id != p.userId) {
            p.others.push_back(id);
        }
    }
    TempDir dir;
    if (config.prepare) {
        config.prepare(index);
    }
    if (!StartStack(config.ports, index)) {
        std::printf("player %d: the host stack did not start\n", p.userId);
        return 1;
    }
    p.save = StartSaveContainer();
    if (p.save == nullptr) {
        return 1;
    }
    // A player past the end of kinds takes the first: with kinds { 25, 4 } player 2 gets 25, as
    // every player does when the list is empty.
    const u16 kind = config.kinds.empty() ? 25 : config.kinds[index < config.kinds.size() ? index : 0];
    AddParty(p.save, kind, index < config.personalities.size() ? config.personalities[index] : 6 + index);
    if (index < config.languages.size()) {
        TrainerInfo_SetLanguage(SaveData_GetTrainerInfo(p.save), config.languages[index]);
    }
    // The lobby system opens the message archive even without a bank of its own.
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), config.banks);
    SysTask_InitSystemLists();
    StartPxiChannel();
    ReleaseAllInput();
    Input_Init();
    System_InitVram();
    if (Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) == 0) {
        return 1;
    }
    p.lobby = LobbySystem_Create(p.save, LOBBY_SYSTEM_HEAP_ID);
    if (p.lobby == nullptr) {
        return 1;
    }
    // SeesAll looks the others up by the ids in config.userIds, so each client has to take its own
    // id from there before it starts.
    LobbyClient_SetUserIdForTests(p.userId);
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    std::memcpy(profile.data(), LobbySystem_GetOwnProfile(p.lobby), LOBBY_PROFILE_SIZE);
    if (index != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    const u32 players = static_cast<u32>(config.userIds.size());
    if (sOnline != nullptr && !sOnline->logIn(p.save, index, players, profile.data())) {
        return 1;
    }
    if ((sOnline == nullptr || !sOnline->startsLobby) && LobbyClient_Start(profile.data()) != 1) {
        std::printf("player %d: the lobby client did not start\n", p.userId);
        return 1;
    }
    // An error state also ends the wait, so a failed client is reported at once and not after 30
    // s; SeesAll is then asked again to tell the two outcomes apart.
    const bool met = p.FramesUntil([&p] {
        return LobbyClient_GetState() == LOBBY_CLIENT_ERROR || SeesAll(p.others);
    }, 30000);
    if (!met || !SeesAll(p.others)) {
        std::printf("player %d: not with the others (state %u)\n", p.userId, LobbyClient_GetState());
        return 1;
    }
    std::printf("player %d: in the room with all %zu others\n", p.userId, p.others.size());
    std::fflush(stdout);
    const int result = body(p);
    std::fflush(stdout);
    // A process the body left running is freed and cleared so that the closing frames do not run
    // it. onFrame stays set for those frames, so whatever it captures must outlive the body, or
    // the body must clear it.
    if (p.process != nullptr) {
        Process_Free(p.process);
        p.process = nullptr;
    }
    LobbyClient_Shutdown();
    p.FramesUntil([] { return LobbyClient_GetState() != LOBBY_CLIENT_CONNECTED; }, 2000);
    if (sOnline != nullptr) {
        sOnline->logOut(p);
    }
    return result;
}

} // namespace

std::vector<std::string> PlazaServiceArgs(const PlazaPlayersPorts &ports, const std::vector<std::string> &extra)
{
    // Set in the calling process, so this has to be called before RunPlazaPlayers for the children
    // to inherit it.
    setenv("ZUL_DNS_TEST_PORT", std::to_string(ports.dns).c_str(), 1);
    std::vector<std::string> args { "--chat", std::to_string(ports.chat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--lobby-web",
        std::to_string(ports.web) };
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

bool PlazaPlayer::Frame()
{
    for (u32 i = 0; i < 4; i++) {
        SetTouch(touchX, touchY, touch ? 1 : 0);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    // A held key reads as a cleared bit, so keys are taken out of the released pattern; the inner
    // mask drops bits outside that pattern.
    KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~(keys & SIM_KEYPAD_RELEASED));
    Input_Update();
    if (sOnline != nullptr && driveMatch) {
        const s32 r = sOnline->step();
        if (r != 0) {
            matchResult = r;
        }
    }
    // Where the online step runs the lobby client, clearing driveMatch stops that step, so the
    // update moves back here and the client still gets one each frame.
    if (sOnline == nullptr || !sOnline->stepRunsLobby || !driveMatch) {
        LobbyClient_Update();
    }
    // False speaks only for the process: the frame in which it ends still does its wipes, tasks,
    // V-blank and pacing before returning.
    bool running = true;
    if (process != nullptr && Process_Run(process) != 0) {
        Process_Free(process);
        process = nullptr;
        running = false;
    }
    if (onFrame) {
        onFrame();
    }
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    Pace();
    return running;
}

void PlazaPlayer::Pace()
{
    const int ms = frameMs > 0 ? frameMs : sFrameMs;
    sClientMs += static_cast<u64>(ms) + 1;
    // At the defaults frames 25, 50 and 75 each add a second, one per 400 ms of wall time; 33 ms
    // and 30 frames make it 990 ms, close to real time.
    if (++frame % sFramesPerSecond == 0) {
        sClock->Set(++sNow);
    }
    // About the handheld's pace: a message takes the others a few frames.
    // A frame's own work counts towards it, so that frames keep time.
    static auto next = std::chrono::steady_clock::now();
    next += std::chrono::milliseconds(ms);
    const auto now = std::chrono::steady_clock::now();
    // At 16 ms a frame that worked 5 ms sleeps the other 11, but one that took 40 ms restarts the
    // schedule from now. Otherwise the next frames would run without sleep until the lost time was
    // made up.
    if (next < now) {
        next = now;
    }
    std::this_thread::sleep_until(next);
}

// done() is asked before the first frame, so a condition that already holds passes without running
// one. When the process ends the answer is false, even if that same frame made the condition true.
bool PlazaPlayer::FramesUntil(const std::function<bool()> &done, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || !Frame()) {
            return false;
        }
    }
    return true;
}

bool PlazaPlayer::WaitFor(u32 player, u32 slot, s32 value, int limitMs)
{
    if (player >= PLAZA_PLAYERS_MAX || slot >= PLAZA_BOARD_VALUES) {
        return false;
    }
    // At least, not equal: a player that went from 2 to 3 between two looks still satisfies a wait
    // for 2, so published steps should only grow. Slots start at 0, so waiting for 0 returns at
    // once.
    return FramesUntil([this, player, slot, value] { return board->value[player][slot].load() >= value; }, limitMs);
}

void PlazaPlayer::Publish(u32 slot, s32 value)
{
    if (slot < PLAZA_BOARD_VALUES) {
        board->value[index][slot].store(value);
    }
}

std::vector<ChildResult> RunPlazaPlayers(const PlazaPlayersConfig &config,
    const std::function<int(PlazaPlayer &)> &body)
{
    // A refused player count gives an empty result list, as a failed mmap does below, and no child
    // runs.
    if (config.userIds.empty() || config.userIds.size() > PLAZA_PLAYERS_MAX
        || (config.online != nullptr && config.userIds.size() > config.online->playersMax)) {
        return {};
    }
    sOnline = config.online;
    sFrameMs = config.frameMs > 0 ? config.frameMs : 16;
    sFramesPerSecond = config.framesPerSecond > 0 ? config.framesPerSecond : 25;
    if (sOnline != nullptr) {
        sOnline->prepare(static_cast<u32>(config.userIds.size()));
    }
    // MAP_SHARED keeps parent and children on the same pages; with a private mapping each child
    // would see only its own stores.
    void *shared = mmap(nullptr, sizeof(PlazaBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        return {};
    }
    PlazaBoard *board = new (shared) PlazaBoard {};
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < config.userIds.size(); i++) {
        bodies.push_back([&config, board, i, &body] { return RunOne(config, board, i, body); });
    }
    std::vector<ChildResult> results = ForkRunSideBySide(bodies, config.timeoutSeconds);
    munmap(shared, sizeof(PlazaBoard));
    return results;
}

} // namespace test
