#pragma once
// The underground on its seam: a link whose answers a test sets (own id,
// group formed, lost, child bitmap, send room, searching, profiles and
// their info states) and which records every command the underground sends
// and every link call it makes; and a field behind the door with its flags,
// figure and radar pointer. Start() makes the heaps the link and the visit
// use and registers both; the destructor takes everything down again.
//
// Header only.
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_room_access.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_visit.h"
#include "game/system/files/archive.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test {

inline constexpr u32 UNDERGROUND_SEAM_RING = 500;

struct SentCommand {
    u32 command;
    std::vector<u8> data;
    bool server;
};

struct UndergroundSeamState {
    u32 ownId = 0;
    u32 linkActive = 1;
    u32 groupFormed = 0;
    u32 lost = 0;
    u32 broken = 0;
    u32 childBitmap = 0;
    u32 sendRoom = UNDERGROUND_SEND_ROOM_EMPTY;
    u32 searching = 0;
    u32 wirelessOff = 0;
    u32 allInfo = 1;
    u32 connected = 0xFF;
    u32 serviceParam = 0;
    u32 infoToRelay = 0;
    u32 infoState[8] = {};
    TrainerInfo profiles[8] = {};
    bool hasProfile[8] = {};
    std::vector<SentCommand> sent;
    std::vector<std::string> calls;
    // The field behind the door.
    std::set<u32> flags;
    s32 avatarX = 100;
    s32 avatarZ = 200;
    s32 facing = 0;
    bool fieldTask = false;
    void *radar = nullptr;
    SaveData *save = nullptr;
    BgConfig *bgConfig = nullptr;
    // The land: blocked tiles (or a rule for them) and the matrix's size;
    // what the field is told of sparkles, finds, fossils and its map.
    std::set<std::pair<s32, s32>> blocked;
    bool (*blockedAt)(s32 x, s32 z) = nullptr;
    u32 matrixWidth = 0;
    u32 matrixHeight = 0;
    bool national = false;
    std::vector<std::pair<s32, s32>> sparkles;
    std::vector<std::pair<u32, u32>> finds;
    u32 fossils = 0;
    bool mapRunning = true;
    u32 mapEnds = 0;
    u32 mapStarts = 0;
    u32 trapHits = 0;
    std::vector<std::pair<u32, u32>> trapCollector;
    // The traps on the map: bursts at tiles, models made {x, z, scale,
    // model} (each handed out as its own token), removed, the figure's
    // heights.
    std::vector<std::pair<s32, s32>> trapBursts;
    std::vector<std::array<s32, 4>> trapModels;
    std::vector<const void *> trapModelsRemoved;
    std::vector<s32> avatarHeights;
    std::map<u32, u32> vars;
    // The marks over figures made {avatar, effect kind} (each handed out as
    // its own token) and removed.
    std::vector<std::pair<void *, u32>> marks;
    std::vector<void *> marksRemoved;
    u8 markTokens[16] = {};
    // The lists' scroll arrows: made at {x, up y, down y}, freed, what each
    // shows and the frames they stepped.
    struct Arrows {
        u32 made = 0;
        u32 freed = 0;
        std::array<s16, 3> at {};
        u32 up = 0;
        u32 down = 0;
        u32 steps = 0;
    } arrows;
    // The flags' TV topics: {kind 0 captured, 1 lost, 2 delivered; the
    // profile's id or the count}.
    std::vector<std::pair<u32, u32>> flagTopics;
    // The models the base's PC prop was replaced by.
    std::vector<u32> pcModels;
    u8 modelTokens[64] = {};
    u32 ModelsShown() const { return static_cast<u32>(trapModels.size() - trapModelsRemoved.size()); }

    std::vector<SentCommand> Sent(u32 command) const
    {
        std::vector<SentCommand> out;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(out),
            [command](const SentCommand &s) { return s.command == command; });
        return out;
    }
    u32 Calls(const std::string &name) const
    {
        return static_cast<u32>(std::count(calls.begin(), calls.end(), name));
    }
};

inline UndergroundSeamState &Seam()
{
    static UndergroundSeamState state;
    return state;
}

inline u32 SeamSend(bool server, u32 command, const void *data, u32 size)
{
    const auto *bytes = static_cast<const u8 *>(data);
    Seam().sent.push_back({ command, bytes != nullptr ? std::vector<u8>(bytes, bytes + size) : std::vector<u8> {},
        server });
    return 1;
}

inline const UndergroundLinkOps kSeamLink {
    [] { return Seam().linkActive; },
    [] { return Seam().ownId; },
    [](u32 id) -> u32 { return id < 8 && (Seam().connected >> id & 1) != 0 ? 1 : 0; },
    [] { return Seam().groupFormed; },
    [] { return Seam().lost; },
    [] { return Seam().broken; },
    [] { return Seam().childBitmap; },
    [] { return Seam().sendRoom; },
    [] { return Seam().searching; },
    [] { return Seam().wirelessOff; },
    [](SaveData *) {
        Seam().calls.push_back("start link");
        if (!Heap_Exists(15)) {
            Heap_CreateAtEnd(HEAP_ID_APPLICATION, 15, 0x20000);
        }
        // A link system that plays alone, as the underground's does
        // before it finds anybody: the linked players take it as ready.
        CommSys_Init(1, UNDERGROUND_SEAM_RING);
        Comm_SetStandalone(1);
    },
    [] {
        Seam().calls.push_back("end link");
        CommSys_End();
    },
    [] { Seam().calls.push_back("disable search"); },
    [] { Seam().calls.push_back("leave group"); },
    [] { Seam().calls.push_back("rehost"); },
    [] { Seam().calls.push_back("switch off"); },
    [] { Seam().calls.push_back("switch on"); },
    [](u32 closed) { Seam().calls.push_back(closed != 0 ? "entry closed" : "entry open"); },
    [](u32 command, const void *data, u32 size) { return SeamSend(false, command, data, size); },
    [](u32 command, const void *data, u32 size) { return SeamSend(true, command, data, size); },
    [] { Seam().calls.push_back("own info"); },
    [] { return Seam().allInfo; },
    [](u32 id) -> const TrainerInfo * { return id < 8 && Seam().hasProfile[id] ? &Seam().profiles[id] : nullptr; },
    [](u32 id) -> u32 { return id < 8 ? Seam().infoState[id] : 0; },
    [](u32 id) {
        if (id < 8) {
            Seam().infoState[id] = 3;
        }
    },
    [](u32 value) { Seam().serviceParam = value; },
    []() -> u32 {
        if (Seam().infoToRelay == 0) {
            return 0;
        }
        Seam().infoToRelay = 0;
        Seam().calls.push_back("relay info");
        return 1;
    },
};

inline const UndergroundFieldAccess kSeamField {
    [](FieldSystem *, void *radar) { Seam().radar = radar; },
    [](FieldSystem *) { return Seam().radar; },
    [](FieldSystem *) { return Seam().save; },
    [](FieldSystem *) { return Seam().bgConfig; },
    [](FieldSystem *, u32 flag) { return Seam().flags.count(flag) != 0; },
    [](FieldSystem *, u32 flag) { Seam().flags.insert(flag); },
    [](FieldSystem *) { return Seam().fieldTask; },
    [](FieldSystem *, s32 *x, s32 *z, s32 *facing) {
        *x = Seam().avatarX;
        *z = Seam().avatarZ;
        *facing = Seam().facing;
        return true;
    },
    [](FieldSystem *, s32 x, s32 z) {
        return Seam().blockedAt != nullptr ? Seam().blockedAt(x, z) : Seam().blocked.count({ x, z }) != 0;
    },
    [](FieldSystem *, u32 *width, u32 *height) {
        *width = Seam().matrixWidth;
        *height = Seam().matrixHeight;
        return true;
    },
    [](FieldSystem *) { return Seam().national; },
    [](FieldSystem *, s32 x, s32 z) { Seam().sparkles.push_back({ x, z }); },
    [](FieldSystem *, u32 item, u32 count) { Seam().finds.push_back({ item, count }); },
    [](FieldSystem *) { Seam().fossils++; },
    [](FieldSystem *) {
        Seam().mapEnds++;
        Seam().mapRunning = false;
    },
    [](FieldSystem *) { return Seam().mapRunning; },
    [](FieldSystem *) {
        Seam().mapStarts++;
        Seam().mapRunning = true;
    },
    [](FieldSystem *) { return Seam().mapRunning; },
    [](FieldSystem *) { Seam().trapHits++; },
    [](FieldSystem *, u32 kind, u32 count) { Seam().trapCollector.push_back({ kind, count }); },
    // No base warp or map props: without them the warp finishes at once.
    nullptr,
    nullptr,
    nullptr,
    [](FieldSystem *, s32 x, s32 z) { Seam().trapBursts.push_back({ x, z }); },
    [](FieldSystem *, s32 x, s32 z, u32 scale, u32 model) -> void * {
        auto &models = Seam().trapModels;
        models.push_back({ x, z, static_cast<s32>(scale), static_cast<s32>(model) });
        return &Seam().modelTokens[(models.size() - 1) % 64];
    },
    [](FieldSystem *, void *model) { Seam().trapModelsRemoved.push_back(model); },
    [](FieldSystem *, s32 height) { Seam().avatarHeights.push_back(height); },
    [](FieldSystem *) { Seam().calls.push_back("surface transfer"); },
    [](FieldSystem *, u32 var) { Seam().vars[var]++; },
    [](FieldSystem *, void *avatar, u32 kind) -> void * {
        Seam().marks.push_back({ avatar, kind });
        return &Seam().markTokens[(Seam().marks.size() - 1) % 16];
    },
    [](FieldSystem *, void *mark) { Seam().marksRemoved.push_back(mark); },
    [](s16 x, s16 upY, s16 downY) -> void * {
        Seam().arrows.made++;
        Seam().arrows.at = { x, upY, downY };
        Seam().arrows.up = 0;
        Seam().arrows.down = 0;
        return &Seam().arrows;
    },
    [](void *, u32 up, u32 down) {
        Seam().arrows.up = up;
        Seam().arrows.down = down;
        Seam().arrows.steps++;
    },
    [](void *) { Seam().arrows.freed++; },
    [](FieldSystem *, const TrainerInfo *owner) { Seam().flagTopics.push_back({ 0, owner->id }); },
    [](FieldSystem *, const TrainerInfo *taker) { Seam().flagTopics.push_back({ 1, taker->id }); },
    [](FieldSystem *, u32 count) { Seam().flagTopics.push_back({ 2, count }); },
    // The decoration's blink, task, figure, camera and picking: the base PC
    // tests bring their own screen.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](FieldSystem *, u32 model) {
        Seam().pcModels.push_back(model);
        return true;
    },
};

// A field system the underground only hands back through the door.
inline FieldSystem *SeamFieldSystem()
{
    alignas(16) static u8 field[4'096];
    return reinterpret_cast<FieldSystem *>(field);
}

// Bank 634 with the arrival text (entry 91): the greeting ("HELLO ") and
// the name in slot 1; the talk news (111): "TALK " and the names in slots
// 0 and 1; a player's event (112): "EVENT " and the name in slot 0.
inline void WriteUndergroundArrivalBank(const std::string &greeting = "HELLO ")
{
    std::vector<Codes> bank(120, GameText("x"));
    const auto text = [](const std::string &start, std::initializer_list<u32> slots) {
        Codes codes = GameChars(start);
        for (u32 slot : slots) {
            const Codes name = Placeholder(slot);
            codes.insert(codes.end(), name.begin(), name.end());
        }
        codes.push_back(0xFFFF);
        return codes;
    };
    bank[UNDERGROUND_MSG_ARRIVED] = text(greeting, { 1 });
    bank[UNDERGROUND_MSG_TALKING] = text("TALK ", { 0, 1 });
    bank[UNDERGROUND_MSG_PLAYER_EVENT] = text("EVENT ", { 0 });
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { UNDERGROUND_MESSAGE_BANK, BuildMessageBank(bank, 0x1234) } });
}

// A profile named name under link id, its info just arrived.
inline void SeamPlayerArrives(u32 id, const std::string &name)
{
    TrainerInfo_Init(&Seam().profiles[id]);
    const Codes chars = GameText(name);
    TrainerInfo_SetNameChars(&Seam().profiles[id], chars.data());
    Seam().hasProfile[id] = true;
    Seam().infoState[id] = 1;
}

class UndergroundSeam {
public:
    UndergroundSeam()
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        Seam() = {};
        Install();
    }
    // Again after something installed the game's own (a save container's
    // start-up).
    void Install()
    {
        UndergroundLink_Set(&kSeamLink);
        Underground_RegisterFieldAccess(&kSeamField);
        LinkRoom_RegisterFieldAccess(nullptr);
        Underground_Install();
    }
    ~UndergroundSeam()
    {
        if (UndergroundVisit_Get() != nullptr || FieldComm_GetMan() != nullptr) {
            Underground_Leave();
            for (int i = 0; i < 10 && FieldComm_GetMan() != nullptr; i++) {
                UndergroundCycle_Step();
            }
        }
        UndergroundCycle_SetState(UndergroundCycleState::None, 0);
        if (CommSys_Exists() != 0) {
            CommSys_End();
        }
        UndergroundComm_RegisterHooks(nullptr);
        Underground_RegisterFieldAccess(nullptr);
        UndergroundLink_Set(nullptr);
    }
    UndergroundSeam(const UndergroundSeam &) = delete;
    UndergroundSeam &operator=(const UndergroundSeam &) = delete;

    // Down: the link, the record, heap 33, then the visit.
    void GoDown()
    {
        Underground_StartLink(SeamFieldSystem());
        Underground_Enter();
    }
    // One frame of the link record's task.
    void Frame() { FieldComm_Task(nullptr, nullptr); }
    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
    }
    template <typename F> bool FramesUntil(F done, u32 limit = 600)
    {
        for (u32 i = 0; i < limit && !done(); i++) {
            Frame();
        }
        return done();
    }
    UndergroundSeamState &State() { return Seam(); }
};

} // namespace test
