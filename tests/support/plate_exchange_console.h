#pragma once
// One console of a linked plate exchange in its own process: a save whose
// party offers species 100 + index, the link as leader or child until every
// player's profile is in, and a game started from its arguments with the
// group's link record and command table (the gathering is not run), played
// by frames to its end. What the party and the records hold afterwards and
// the link's figures (frames from the first party sent to a full party
// mask; the gaps between the spin states a child took) go to a file; for
// the net tests and the linked benchmark. The caller starts the console
// (game_net_console.h) first. Header only: the programs that include it
// link zul_port and zul_sim.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "tp/tp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace test_plate {

#define PLATE_CONSOLE_CHECK(cond)                                                                               \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::printf("failed at line %d: %s (game state %d)\n", __LINE__, #cond, GameState()); \
            std::fflush(stdout);                                                                  \
            return 1;                                                                             \
        }                                                                                         \
    } while (0)

inline constexpr u32 kService = COMM_SERVICE_DIRECT;
inline constexpr u32 kPartySize = 3;

struct Console {
    Process *process = nullptr;
    bool ended = false;
    GroupExchangeArgs *args = nullptr;
    GameRecords records {};
    JournalPage page {};
    u32 polls = 0;
    bool presser = false;
    bool pressed = false;
    u32 firstPartyFrame = 0;
    u32 fullMaskFrame = 0;
    u32 frames = 0;
    std::vector<u32> spinArrivals; // frames at which a child took a SpinState
};

inline Console sConsole;
// Set for the kill test: called, then SIGKILL, once the own linked save
// waits at its second meeting.
inline std::function<void()> sKillBetweenMeetings;

inline const PlateExchange *Game()
{
    return sConsole.args != nullptr && !sConsole.ended ? static_cast<const PlateExchange *>(sConsole.args->game)
                                                       : nullptr;
}

inline int GameState()
{
    return Game() != nullptr ? static_cast<int>(Game()->state) : -1;
}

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

inline void Frame()
{
    const PlateExchange *game = Game();
    // The presser touches the plate once, 200 frames into the spin.
    const bool touch = sConsole.presser && !sConsole.pressed && game != nullptr && game->state == 28
        && game->spinTimer >= 200;
    if (touch) {
        sConsole.pressed = true;
    }
    test::ReleaseAllInput();
    test::SetTouch(128, 96, touch ? 1 : 0);
    TP_PxiCallback(TP_PXI_TAG, 0, 0);
    Input_Update();
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    sConsole.frames++;
    if (const PlateExchange *g = Game(); g != nullptr) {
        if (g->state >= 13 && sConsole.firstPartyFrame == 0) {
            sConsole.firstPartyFrame = sConsole.frames;
        }
        if (sConsole.fullMaskFrame == 0 && g->participants >= 2 && sConsole.args->link != nullptr
            && static_cast<u32>(__builtin_popcount(sConsole.args->link->partyMask)) >= g->participants) {
            sConsole.fullMaskFrame = sConsole.frames;
        }
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
    if (const PlateExchange *g = Game(); sKillBetweenMeetings && g != nullptr && g->ownId != 0 && g->state == 45
        && g->saveStep == COMM_LINKED_SAVE_WAIT_FOOTER) {
        sKillBetweenMeetings();
        std::fflush(stdout);
        raise(SIGKILL);
    }
    if (const PlateExchange *g = Game(); g != nullptr && g->spinStateFlag != 0) {
        sConsole.spinArrivals.push_back(sConsole.frames);
    }
}

inline bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u state %d save step %u syncs %u %u %u %u %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), GameState(), Game() != nullptr ? Game()->saveStep : 99u,
                CommTiming_GetPlayerSyncNo(0), CommTiming_GetPlayerSyncNo(1), CommTiming_GetPlayerSyncNo(2),
                CommTiming_GetPlayerSyncNo(3), CommTiming_GetPlayerSyncNo(4));
            return false;
        }
        Frame();
    }
    return true;
}

inline TrainerInfo sOwn;

inline u32 Species(const CreatureRecord &c)
{
    return Creature_GetValue(&c, CREATURE_VALUE_SPECIES, nullptr);
}

// Player i's party: species 100 + i in the offered slot, others around it.
inline SaveData *StartSave(u32 index, u32 offered)
{
    // The item data the bag asks for the bonus item's pocket.
    test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
    Clock_Init();
    SaveData *save = SaveData_Init();
    Party *party = SaveData_GetParty(save);
    Party_Init(party);
    for (u32 s = 0; s < kPartySize; s++) {
        const CreatureRecord c = test::MakeCreature({ s == offered ? 100 + index : 200 + index * 3 + s });
        Party_AddCreature(party, &c);
    }
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    trainer->name[0] = static_cast<u16>(0x2B + index);
    trainer->name[1] = CHAR_END;
    trainer->id = 7000 + index;
    sOwn = *trainer;
    SaveData_Save(save); // the previous save
    return save;
}

inline int Link(bool host, u32 players)
{
    if (host) {
        CommState_StartParent(nullptr, kService, 0, nullptr);
    } else {
        CommState_StartChild(nullptr, kService, 0, nullptr);
        PLATE_CONSOLE_CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    PLATE_CONSOLE_CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    CommInfo_SetOwnProfile(&sOwn);
    CommInfo_SendOwnInfo();
    PLATE_CONSOLE_CHECK(FramesUntil([&] { return Comm_GetConnectedCount() == players; }, 60000));
    PLATE_CONSOLE_CHECK(FramesUntil([&] { return GroupExchangeLink_CountProfiles() == players; }, 60000));
    return 0;
}

inline int Play(SaveData *save, u32 players, u32 offered, const std::string &out)
{
    GroupExchangeArgs model {};
    model.save = save;
    model.gameRecords = &sConsole.records;
    model.journal = &sConsole.page;
    sConsole.args = GroupExchangeArgs_New(nullptr, model, HEAP_ID_APPLICATION);
    PLATE_CONSOLE_CHECK(sConsole.args != nullptr);
    sConsole.args->offeredSlot = offered;
    sConsole.args->memberCount = players;
    sConsole.args->memberMask = (1u << players) - 1;
    sConsole.args->groupFormed = 1;
    GroupLink_SetCommandTable(sConsole.args->link);
    sConsole.process = Process_Create(&gPlateExchangeApp, sConsole.args, HEAP_ID_APPLICATION);
    PLATE_CONSOLE_CHECK(sConsole.process != nullptr);
    u32 owner = 99;
    u32 bonus = 0;
    u32 pressSeen = 0;
    u32 ownId = 99;
    u32 item = 0;
    PLATE_CONSOLE_CHECK(FramesUntil(
        [&] {
            if (const PlateExchange *g = Game(); g != nullptr) {
                if (g->state >= 36 && g->result != nullptr) {
                    owner = g->result->owner;
                    bonus = g->bonusMask;
                }
                pressSeen |= g->press.inProgress;
                ownId = g->ownId;
                item = g->bonusItem;
            }
            return sConsole.ended;
        },
        180000));
    const Party *party = SaveData_GetParty(save);
    std::ofstream file(out);
    file << "id " << ownId << " owner " << owner << " holds " << Species(party->creatures[offered]) << " bonus " << bonus << " record "
         << GameRecords_Get(&sConsole.records, 119) << " journal " << int { sConsole.page.interactions[0][0] }
         << " item " << item << " inBag " << (item != 0 ? Bag_GetItemQuantity(SaveData_GetBag(save), item, HEAP_ID_APPLICATION) : 0)
         << " pressed " << pressSeen << " partyFrames " << (sConsole.fullMaskFrame - sConsole.firstPartyFrame);
    // The spin states' arrival gaps on a child: how many, how many not one
    // frame apart, the widest, and their standard deviation (the jitter) in
    // thousandths of a frame.
    u32 uneven = 0;
    u32 widest = 0;
    double sum = 0;
    double squares = 0;
    for (size_t i = 1; i < sConsole.spinArrivals.size(); i++) {
        const u32 gap = sConsole.spinArrivals[i] - sConsole.spinArrivals[i - 1];
        uneven += gap != 1;
        widest = std::max(widest, gap);
        sum += gap;
        squares += static_cast<double>(gap) * gap;
    }
    const double gaps = sConsole.spinArrivals.size() > 1 ? static_cast<double>(sConsole.spinArrivals.size() - 1) : 1;
    const double mean = sum / gaps;
    const double jitter = std::sqrt(std::max(0.0, squares / gaps - mean * mean));
    file << " arrivals " << sConsole.spinArrivals.size() << " uneven " << uneven << " widest " << widest
         << " jitterMilli " << static_cast<u32>(std::lround(jitter * 1000)) << "\n";
    Process_Free(sConsole.process);
    sConsole.process = nullptr;
    sConsole.args->game = nullptr;
    return 0;
}

} // namespace test_plate
