/*
 * Drives a mixer game through one shared console record. Frame feeds it keys and pen, runs the
 * process and the task lists once and copies the game's counts out, and FramesUntil repeats Frame
 * until a condition holds or time runs out. A program calls StartConsole first, then Link, then
 * Play, which fills the arguments and creates the process itself. Link and Play return 0 on
 * success and 1 on a failed check, so the result can serve as an exit code.
 */
#pragma once
// One console of a linked berry mixer run in its own process: the start-up
// (game_net_console.h) with the mixer's data, the link as host or child,
// a game with the console's berry and answer key played to its end by
// frames, and what it got written to a file; for the net tests and the
// linked benchmark. Header only: the programs that include it link
// zul_port and zul_sim.
#include "game/data/goods/treat_case.h"
#include "game/data/records/journal.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/minigames/berry_mixer/berry_mixer.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "tp/tp.h"
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace test_mixer {

// Returns 1 from the function it stands in, so it fits only functions returning int. The flush
// gets the line out even if the process is killed soon after.
#define MIXER_CONSOLE_CHECK(cond)                                                                                       \
    do {                                                                                                  \
        if (!(cond)) {                                                                                    \
            std::printf("failed at line %d: %s (game state %d)\n", __LINE__, #cond, GameState());         \
            std::fflush(stdout);                                                                          \
            return 1;                                                                                     \
        }                                                                                                 \
    } while (0)

inline constexpr u32 kService = COMM_SERVICE_DIRECT;

struct Console {
    Process *process = nullptr;
    bool ended = false;
    BerryMixerShell shell {};
    BerryMixingArgs args {};
    TreatCase treats {};
    JournalPage page {};
    // Counts a child's turns in FieldDuties while its info is not yet final, to space out the
    // repeats.
    u32 polls = 0;
    SimButton answerKey = SIM_BUTTON_COUNT;
    // The game's counts as it last ran.
    u32 refused = 0;
    u32 stirFrames = 0;
    u32 lastNetId = 0;
    // The pen circles the pot the way the arrow asks while stirring.
    bool stir = false;
    // In radians; it rises or falls with the direction asked for.
    double angle = 0;
    // The link's transfer mode as the stirring last had it.
    u32 stirMode = 99;
};

// One record per program, which lets the waiting conditions be lambdas without captures.
inline Console sConsole;

// Null before the process is created and again once it has ended, when its data must no longer be
// read. Callers test the result each time.
inline const BerryMixerGame *Game()
{
    return sConsole.process != nullptr && !sConsole.ended
        ? static_cast<const BerryMixerGame *>(Process_GetData(sConsole.process))
        : nullptr;
}

// -1 when there is no game to ask.
inline int GameState()
{
    return Game() != nullptr ? static_cast<int>(Game()->state) : -1;
}

// Passes trainer info round the link: net id 0 relays everybody's, and the others send their own
// again until it is final. The counter is tested before it rises, so a child sends on its first
// turn and then every 60th.
inline void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        CommInfo_RelayAll();
    } else if (CommInfo_GetState(own) != COMM_INFO_FINAL && sConsole.polls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

// Runs one frame: input is set first, then read by Input_Update, then seen by the process, so a
// key chosen here acts in the same frame.
inline void Frame()
{
    // The answer key once the question waits, one frame held.
    const BerryMixerGame *game = Game();
    static u32 tick = 0;
    if (game != nullptr) {
        // Copied before the process runs, because the game's data is out of reach after its last
        // frame.
        sConsole.refused = game->refusedSends;
        sConsole.stirFrames = game->stirFrames;
        sConsole.lastNetId = game->shared.ownNetId;
    }
    // Only sub-state 4 takes the console's own answer; the others in this range are moved on with
    // A. Keys are down on even ticks and up on odd ones, since a key held throughout would count
    // as a single new press.
    if (game != nullptr && game->state == 10 && game->subState >= 2 && game->subState <= 5) {
        const SimButton key = game->subState == 4 ? sConsole.answerKey : SIM_BUTTON_A;
        test::HoldButtons(++tick % 2 == 0 ? std::vector<SimButton> { key } : std::vector<SimButton> {});
    } else {
        test::ReleaseAllInput();
    }
    if (game != nullptr && game->state == 7) {
        sConsole.stirMode = Comm_GetOnlineTransferMode();
    }
    if (sConsole.stir && game != nullptr && game->state == 7) {
        // A thirteenth of a turn each frame, on a circle of radius 56 about (128, 96). From angle
        // 0 with direction 0, the first step is about 0.483 radians and puts the pen at (177,
        // 122).
        sConsole.angle += (game->shared.players[0].stir.direction == 0 ? 1 : -1) * 2 * 3.14159265358979 / 13;
        test::SetTouch(static_cast<u16>(128 + 56 * std::cos(sConsole.angle)),
            static_cast<u16>(96 + 56 * std::sin(sConsole.angle)), 1);
    } else {
        test::SetTouch(0, 0, 0);
    }
    // Hands over the pen sample just set, so it must come before Input_Update.
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    Input_Update();
    // The process pointer stays set after the end, so this flag is what stops it from being run
    // again.
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    // The vertical blank tasks run after the frame wait, behind the main and print tasks.
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
}

// Tests the condition before the clock, so one that already holds runs no frame and one met by the
// last frame still counts. The limit is in real time because the other consoles run in processes
// of their own.
inline bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u state %d\n", Comm_GetCurrentNetId(), Comm_GetConnectedCount(), GameState());
            // On a timeout, shows how far the final question had got.
            if (const BerryMixerGame *game = Game(); game != nullptr) {
                const MixerShared &m = game->shared;
                std::printf("answers %u%u%u%u flags %u%u%u%u sent %u pending %u requested %u/%u sub %u\n", m.answers[0],
                    m.answers[1], m.answers[2], m.answers[3], m.answerFlags[0], m.answerFlags[1], m.answerFlags[2],
                    m.answerFlags[3], m.decisionSent, m.decisionPending, m.requested, m.requestedState, game->subState);
            }
            return false;
        }
        Frame();
    }
    return true;
}

// Kept for the whole program, so the pointer given to the link stays valid.
inline TrainerInfo sOwn;

inline void SetOwnName(u16 letter)
{
    // The name is one letter and its end mark; the id differs by letter too, so letter 5 gives
    // 7005.
    sOwn = TrainerInfo {};
    sOwn.name[0] = letter;
    sOwn.name[1] = CHAR_END;
    sOwn.id = 7000u + letter;
    CommInfo_SetOwnProfile(&sOwn);
}

inline void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2550206", index, role);
    test::ReleaseAllInput();
    Input_Init();
    // Four berries of one flavour each, and a rich one.
    test::WriteBerryRecords({ { 0, { 0, 0, { 20, 0, 0, 0, 0 }, 25 } }, { 1, { 0, 0, { 0, 20, 0, 0, 0 }, 30 } },
        { 2, { 0, 0, { 0, 0, 20, 0, 0 }, 35 } }, { 3, { 0, 0, { 0, 0, 0, 20, 0 }, 40 } } });
    // The screens' data, so every process draws its pot and texts.
    test::WriteBerryMixerArchive();
    test::WriteWindowFrameArchive();
    test::WriteDemoFontArchive();
    std::map<u32, std::vector<u8>> banks;
    test::AddBerryMixerBanks(banks);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    // Fonts are loaded only once the archives above are written.
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

inline int Link(bool host, u16 letter, u32 players)
{
    if (host) {
        CommState_StartParent(nullptr, kService, 0, nullptr);
    } else {
        CommState_StartChild(nullptr, kService, 0, nullptr);
        // A child has nobody to join until its search finds a parent; it then takes the first one
        // found.
        MIXER_CONSOLE_CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    // The name is set and sent only when the link runs and the info store exists.
    MIXER_CONSOLE_CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    SetOwnName(letter);
    CommInfo_SendOwnInfo();
    // An exact match: a console too many fails here just as one too few does.
    MIXER_CONSOLE_CHECK(FramesUntil([&] { return Comm_GetConnectedCount() == players; }, 60000));
    return 0;
}

// Online: the game as the online club's session starts it (shell online flag).
inline void Start(u32 berry, SimButton answer, bool online = false)
{
    // Empties the case, so that a treat made by this game is the first in it. The arguments point
    // into the shared record and so outlast this call. The ended flag is not cleared, so a program
    // plays one game.
    TreatCase_Init(&sConsole.treats);
    sConsole.args = BerryMixingArgs {};
    sConsole.args.mode = 1;
    sConsole.args.treatCase = &sConsole.treats;
    sConsole.page = JournalPage {};
    sConsole.args.journalPage = &sConsole.page;
    sConsole.shell = BerryMixerShell {};
    sConsole.shell.linked = 1;
    sConsole.shell.online = online ? 1 : 0;
    sConsole.shell.chosenBerry = static_cast<u16>(Berry_GetItemId(berry));
    sConsole.shell.args = &sConsole.args;
    sConsole.shell.heapId = HEAP_ID_APPLICATION;
    sConsole.answerKey = answer;
    sConsole.process = Process_Create(&BerryMixerGame_ProcessTemplate, &sConsole.shell, HEAP_ID_APPLICATION);
}

// Runs one game with the berry and the answer; writes what it got.
inline int Play(const std::string &out, u32 berry, SimButton answer, const std::string &stats = "",
    bool online = false)
{
    Start(berry, answer, online);
    MIXER_CONSOLE_CHECK(FramesUntil([] { return Game() != nullptr && Game()->state == 7; }, 60000));
    // Makes sure the game really is a shared one before its result counts.
    MIXER_CONSOLE_CHECK(Game()->shared.playerCount >= 2);
    MIXER_CONSOLE_CHECK(FramesUntil([] { return sConsole.ended; }, 120000));
    std::ofstream file(out);
    const Treat &t = sConsole.treats.treats[0];
    // The int braces make byte-sized values print as numbers rather than characters.
    file << TreatCase_CountTreats(&sConsole.treats) << " " << int { t.kind } << " " << int { t.flavours[0] } << " "
         << int { t.flavours[1] } << " " << int { t.flavours[2] } << " " << int { t.flavours[3] } << " "
         << int { t.flavours[4] } << " " << int { t.quality } << " again " << sConsole.shell.again << " journal "
         << int { sConsole.page.interactions[0][0] } << "\n";
    // Uses the copies Frame kept, as the game itself is gone by now.
    if (!stats.empty()) {
        std::ofstream numbers(stats);
        numbers << "id " << sConsole.lastNetId << " refused " << sConsole.refused << " stir " << sConsole.stirFrames
                << " mode " << sConsole.stirMode << "\n";
    }
    return 0;
}


} // namespace test_mixer
