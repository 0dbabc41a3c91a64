// Two processes in the union room, each with its own field in the real
// window: both enter the room by script (339), and each sees the other as
// the figure of local id 1 appearing with action 68, the other's greeting
// and name logged in the lower screen's panel. The host talks to the
// figure: talk type 1, the request, connect result 1 for the talker, the
// other its parent showing activity 11; the room's scripts swap trainer
// cards (173) and each sees the other's card; 318 ends the talk, both go
// back to the idle cycle and the figures come back. Three processes: the
// clients see each other through the host's table, and a talk between
// them fails at once.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/scene_field.h"
#include "support/trainer_card_data.h"
#include "support/union_panel_data.h"
#include "support/union_room_map.h"
#include "support/union_room_scripts.h"
#include "wm/wm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Side {
    const char *name;
    u32 id;
    u8 gender;
};

const Side kHost { "HOST", 0x10000 + 4321, 0 };
const Side kGuest { "ANN", 0x20000 + 5678, 1 };

// The room's field in the console's window; the link's update runs after
// every frame. No reception here: nothing answers one.
struct RoomConsole : test::LinkSceneWindow {
    bool Open(const Side &me, u32 figures = 1)
    {
        std::map<u32, std::vector<u8>> banks = test::UnionPanelMessageBanks();
        banks[test::kCardTextBank] = test::TrainerCardTextBank();
        test::WriteSceneData(test::UnionRoomScripts(), test::UnionRoomTexts(), {}, banks);
        test::WriteUnionPanelGraphics();
        test::WriteTrainerCardArchive();
        test::FieldDataTree tree = test::UnionRoomFieldDataTree(figures);
        test::PlaceMember(tree.scripts, 0, test::UnionRoomScripts());
        answerReception = false;
        diagnose = [this] { Diagnose(); };
        if (!OpenLinked(tree, me.name, me.id)) {
            return false;
        }
        SaveData_GetTrainerInfo(save)->gender = me.gender;
        return true;
    }

    // Where the room, its visitors and figure 1 stood when a wait ran out.
    void Diagnose()
    {
        UnionRoom *room = UnionRoom_GetCurrent();
        const UnionRoomVisitors *visitors = field != nullptr ? Visitors() : nullptr;
        std::printf("room %d, result %d, step %u, activity %u, figure %d/%d, beacon %d\n",
            room != nullptr ? static_cast<int>(room->state) : -1, room != nullptr ? room->connectResult : -1,
            Var(test::kUnionStep), UnionRoom_GetOwnActivity(), visitors != nullptr ? visitors->entries[0].display : -1,
            visitors != nullptr ? visitors->entries[0].request : -1,
            room != nullptr && UnionRoom_GetBeacon(room, 0) != nullptr ? 1 : 0);
        const MapObject *figure = field != nullptr ? Figure() : nullptr;
        u32 beacons = 0;
        for (u32 slot = 0; room != nullptr && slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
            beacons |= (UnionRoom_GetBeacon(room, slot) != nullptr ? 1u : 0u) << slot;
        }
        std::printf("beacons %x; service %u/%u param %u; figure status %x action %u step %u type %u\n", beacons,
            CommState_GetServiceType(), CommWireless_GetServiceType(), CommState_GetServiceParam(),
            figure != nullptr ? figure->status : 0, figure != nullptr ? figure->movementAction : 0,
            figure != nullptr ? figure->movementActionStep : 0, figure != nullptr ? figure->movementType : 0);
    }

    UnionRoomVisitors *Visitors() const { return static_cast<UnionRoomVisitors *>(field->unionRoomPlayers); }
    UnionPanel *Panel() const { return static_cast<UnionPanel *>(field->unionRoomPanel); }
    MapObject *Figure(u32 localId = 1) const
    {
        return MapObjectManager_FindByLocalId(static_cast<MapObjectManager *>(field->mapObjectManager), localId);
    }

    bool FigureShown(u32 localId = 1) const
    {
        return Visitors() != nullptr && Visitors()->entries[localId - 1].display == VISITOR_SHOWN
            && !FieldSystem_HasTask(field);
    }

    // Into the room by the script's warp (339); the script holds the
    // player until A, which `release` says when to press.
    bool EnterRoom(const std::function<bool()> &release)
    {
        ScriptManager_Start(field, test::kUnionEnterScript, nullptr);
        if (!Until([&] {
                return field->locationMode == LOCATION_MODE_UNION_ROOM && field->unionRoomState != nullptr
                    && Visitors() != nullptr && Panel() != nullptr && Panel()->step == UNION_PANEL_RUNNING;
            })
            || !Until(release, 120000)) {
            return false;
        }
        const bool out = Until([&] {
            held = FieldSystem_HasTask(field) && held.empty() ? std::vector<SimButton> { SIM_BUTTON_A }
                                                              : std::vector<SimButton> {};
            return !FieldSystem_HasTask(field) && Panel()->log->count >= 1;
        });
        held.clear();
        return out;
    }

    // A pressed until the running script ends.
    bool PressAUntilNoTask()
    {
        const bool out = Until([&] {
            held = FieldSystem_HasTask(field) && held.empty() ? std::vector<SimButton> { SIM_BUTTON_A }
                                                              : std::vector<SimButton> {};
            return !FieldSystem_HasTask(field);
        });
        held.clear();
        return out;
    }

    const TrainerCardScreen *CardScreen() const
    {
        const Process *child = field->processBlock->childProcess;
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            ? static_cast<const TrainerCardScreen *>(child->data)
            : nullptr;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // The local id of the figure of the beacon with that owner, or 0.
    u32 FigureOf(u32 ownerId) const
    {
        for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
            const UnionBeacon *beacon = UnionRoom_GetBeacon(UnionRoom_GetCurrent(), slot);
            if (beacon != nullptr && beacon->ownerId == ownerId) {
                return slot + 1;
            }
        }
        return 0;
    }
};

// What a console's link did, frame by frame: a line whenever the link's
// state, the radio layer's, the MP states of the player table as this
// process sees them or the found parents change, and at the end how often
// each other console was advertising in the table, findable (the first
// advertising one while this one scanned) and filed as a found parent.
struct LinkTrace {
    const char *name = "";
    u32 consoles = 0;
    int frame = 0;
    std::string last;
    int scanning = 0;
    std::vector<int> advertising, findable, filed, listed;

    void Start(const char *own, u32 count)
    {
        name = own;
        consoles = count;
        advertising.assign(count, 0);
        findable.assign(count, 0);
        filed.assign(count, 0);
        listed.assign(count, 0);
    }

    void Frame()
    {
        ++frame;
        SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS] {};
        SIM_Net_GetPlayerTable(table);
        // Consoles by the last byte of their MAC address, slots as the
        // host gave them.
        std::string mp(consoles, '-');
        s32 first = -1;
        for (u32 slot = 0; slot < SIM_NET_MAX_PLAYERS; slot++) {
            const bool present = table[slot].status == 1 || table[slot].status == 2;
            const u32 who = table[slot].mac[5];
            if (present && who < consoles) {
                mp[who] = static_cast<char>('0' + table[slot].mpState);
            }
            if (present && table[slot].mpState == 1 && first < 0) {
                first = static_cast<s32>(who);
            }
        }
        const bool scan = CommState_GetState() == CommStateId::IdleChildScan
            && CommWireless_GetState() == COMM_WL_SCANNING;
        scanning += scan ? 1 : 0;
        std::string found;
        for (u32 slot = 0; slot < COMM_FOUND_PARENTS; slot++) {
            const WmNetworkDescription *parent = CommWireless_GetParentDescription(slot);
            if (parent == nullptr) {
                continue;
            }
            const u32 who = parent->bytes[WM_ND_MAC + 5];
            found += static_cast<char>('0' + who);
            if (who < consoles) {
                listed[who]++;
                filed[who] += CommWireless_GetParentLifetime(slot) == COMM_PARENT_LIFETIME - 1 ? 1 : 0;
            }
        }
        for (u32 who = 0; who < consoles; who++) {
            advertising[who] += mp[who] == '1' ? 1 : 0;
            findable[who] += scan && first == static_cast<s32>(who) ? 1 : 0;
        }
        char line[160];
        std::snprintf(line, sizeof line, "link %u radio %u mp %s found %s", static_cast<u32>(CommState_GetState()),
            CommWireless_GetState(), mp.c_str(), found.c_str());
        if (last != line) {
            last = line;
            std::printf("T %s %d %s\n", name, frame, line);
        }
    }

    void Report(u32 own) const
    {
        std::printf("T %s frames %d scanning %d", name, frame, scanning);
        for (u32 who = 0; who < consoles; who++) {
            if (who != own) {
                std::printf("; %u advertising %d findable %d filed %d listed %d", who, advertising[who],
                    findable[who], filed[who], listed[who]);
            }
        }
        std::printf("\n");
    }
};

bool SameName(const void *name, const char *expected)
{
    const test::Codes codes = test::GameChars(expected);
    u16 chars[UNION_ROOM_NAME_LENGTH + 1] {};
    std::memcpy(chars, name, sizeof chars - sizeof chars[0]);
    chars[UNION_ROOM_NAME_LENGTH] = CHAR_END;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (chars[i] != codes[i]) {
            return false;
        }
    }
    return chars[codes.size()] == CHAR_END;
}

// The talker (the host) faces the figure from below and presses A until
// its script runs; the figure may be wandering.
bool TalkToTheFigure(RoomConsole &console, u32 localId = 1)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const MapObject *figure = console.Figure(localId);
        if (figure == nullptr) {
            return false;
        }
        MapObject *player = PlayerAvatar_GetMapObject(console.Avatar());
        MapObject_SetTilePositionAndDirection(player, figure->x, player->y, figure->z + 1, 0);
        console.Frame();
        console.Frame();
        console.Press(SIM_BUTTON_A);
        if (FieldSystem_HasTask(console.field)) {
            return true;
        }
    }
    return false;
}

int RunConsole(bool host, const std::string &base)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    auto mark = [&](const char *step) { test::Touch(at((std::string(host ? "host_" : "guest_") + step).c_str())); };
    auto other = [&](const char *step) { return at((std::string(host ? "guest_" : "host_") + step).c_str()); };
    const Side &me = host ? kHost : kGuest;
    const Side &them = host ? kGuest : kHost;
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e25500aa", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    // The link's random cycle of scanning and advertising is seeded from
    // the clock: consoles a few seconds apart, as real ones would be, so
    // that one's scans meet the other's spells as parent.
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, host ? 0 : 7);
    test::FieldOverlayScope overlays;
    RoomConsole console;
    CONSOLE_CHECK(console.Open(me));
    if (host) {
        mark("up");
    }
    // Into the room, the guest once the host's own greeting is logged;
    // the guest's script lets it go once the host's beacon is seen, so
    // that both panels log the host's greeting first (nothing is logged
    // while a script runs).
    if (!host) {
        CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("in_room")); }));
    }
    CONSOLE_CHECK(console.EnterRoom(
        [&] { return host || UnionRoom_GetBeacon(UnionRoom_GetCurrent(), 0) != nullptr; }));
    mark("in_room");
    int failures = 0;
    // The other's figure appears with action 68 and is compared at the
    // first frame it counts as shown.
    bool appeared = false;
    console.watch = [&] {
        const MapObject *figure = console.Figure();
        appeared = appeared
            || (console.Visitors()->entries[0].display == VISITOR_APPEARING && figure != nullptr
                && figure->movementAction == UNION_VISITOR_APPEAR_ACTION);
    };
    CONSOLE_CHECK(console.Until([&] { return console.FigureShown(); }, 120000));
    console.watch = nullptr;
    const UnionRoomLog *log = console.Panel() != nullptr ? console.Panel()->log : nullptr;
    std::printf("%s sees figure 1 appeared %d at %d,%d\n", me.name, appeared ? 1 : 0, console.Figure()->x,
        console.Figure()->z);
    failures += console.Compare(host ? "union_net_host_room.png" : "union_net_guest_room.png") != 0;
    // The panel: the own greeting, then the other's with its name.
    CONSOLE_CHECK(console.Until([&] {
        return console.Panel() != nullptr && console.Panel()->log->count >= 2 && console.Panel()->redraw == 0;
    }));
    log = console.Panel()->log;
    std::printf("%s logs %u, first %s, then %s\n", me.name, log->count,
        SameName(log->entries[0].name, kHost.name) ? kHost.name : "?", SameName(log->entries[1].name, kGuest.name) ? kGuest.name : "?");
    if (!host) {
        failures += console.Compare("union_net_guest_panel.png") != 0;
    }
    mark("seen");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("seen")); }, 120000));

    UnionRoom *room = UnionRoom_GetCurrent();
    bool parentActivity = false;
    if (host) {
        // A talk while the other is between its spells as parent fails:
        // the script says so, A ends it, and the talk is tried again, for
        // as long as a loaded machine may need. The outcome read is the one
        // this talk's script got (the room still holds the last talk's
        // until the new script, perhaps frames later, places its request).
        int failed = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        u16 *outcome = ScriptManager_GetVarPointer(console.field, nullptr, test::kUnionConnect);
        for (;;) {
            *outcome = UNION_CONNECT_NONE;
            CONSOLE_CHECK(TalkToTheFigure(console));
            CONSOLE_CHECK(console.Until(
                [&] { return *outcome != UNION_CONNECT_NONE || !FieldSystem_HasTask(console.field); }));
            if (*outcome == UNION_CONNECT_NONE) {
                // The figure's beacon was gone as the script asked: no talk.
                CONSOLE_CHECK(std::chrono::steady_clock::now() < giveUp);
                CONSOLE_CHECK(console.Until(
                    [&] { return room->state == UnionRoomStateId::Idle && console.FigureShown(); }, 120000));
                continue;
            }
            if (*outcome != UNION_CONNECT_FAILED) {
                CONSOLE_CHECK(room->connectResult == *outcome);
                break;
            }
            ++failed;
            if (std::chrono::steady_clock::now() > giveUp) {
                break;
            }
            CONSOLE_CHECK(console.Until([&] { return console.Var(test::kUnionStep) == 2; }));
            CONSOLE_CHECK(console.PressAUntilNoTask());
            CONSOLE_CHECK(console.Until([&] { return room->state == UnionRoomStateId::Idle && console.FigureShown(); }, 120000));
        }
        std::printf("%s tried %d times\n", me.name, failed + 1);
        std::printf("%s talk type %u placed %u greeting %u connect %d as %u\n", me.name,
            console.Var(test::kUnionTalkType), console.Var(test::kUnionPlaced), console.Var(test::kUnionGreeting),
            room->connectResult, Comm_GetCurrentNetId());
        // The field set is still the table in use after 317.
        std::printf("%s commands are the field set %d\n", me.name, CommCmd_GetContext() == console.field ? 1 : 0);
    } else {
        console.watch = [&] {
            parentActivity = parentActivity
                || (room->state == UnionRoomStateId::ParentLinked && UnionRoom_GetOwnActivity() == 11);
        };
    }
    // Both in the card screen, the other's card shown.
    CONSOLE_CHECK(console.Until([&] {
        const TrainerCardScreen *screen = console.CardScreen();
        return screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT && ScreenWipe_IsDone();
    }, 180000));
    console.watch = nullptr;
    for (int i = 0; i < 4; ++i) {
        console.Frame();
    }
    if (!host) {
        std::printf("%s parent %d activity 11 %d choice %u\n", me.name, Comm_GetCurrentNetId() == 0 ? 1 : 0,
            parentActivity ? 1 : 0, console.Var(test::kUnionChoice));
    } else {
        std::printf("%s reply %u\n", me.name, console.Var(test::kUnionReply));
    }
    std::printf("%s card of %d\n", me.name, SameName(console.CardScreen()->record->name, them.name) ? 1 : 0);
    std::printf("%s room greeting %u\n", me.name, console.Var(test::kUnionRoomGreeting));
    failures += console.Compare(host ? "union_net_host_card.png" : "union_net_guest_card.png") != 0;
    mark("card");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("card")); }));
    // B closes the card; 318 ends the talk and the figures come back.
    int frame = 0;
    CONSOLE_CHECK(console.Until([&] {
        console.held = console.CardScreen() != nullptr && ++frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B }
                                                                           : std::vector<SimButton> {};
        return console.CardScreen() == nullptr && console.Var(test::kUnionStep) == 1
            && !FieldSystem_HasTask(console.field);
    }));
    console.held.clear();
    std::printf("%s talk ended, connected %u\n", me.name, Comm_GetConnectedCount());
    std::printf("%s party choice state %u\n", me.name, console.Var(test::kUnionEntry));
    CONSOLE_CHECK(console.Until([&] {
        return room->state == UnionRoomStateId::Idle && UnionRoom_GetOwnActivity() == 0 && console.FigureShown();
    }, 120000));
    std::printf("%s back in the idle cycle, figure 1 shown again\n", me.name);
    mark("back");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("back")); }, 120000));
    // Leaving by script: busy (4) while its message shows, which the other
    // sees as figure 1's talk type 5; A then ends the link (315) and turns
    // the beacon off. The map's exit then frees the context.
    ScriptManager_Start(console.field, test::kUnionLeaveScript, nullptr);
    CONSOLE_CHECK(console.Until([&] { return UnionRoom_GetOwnActivity() == 4 && FieldSystem_HasTask(console.field); }));
    CONSOLE_CHECK(console.Until([&] { return UnionRoom_GetTalkType(room, 1) == 5; }, 120000));
    std::printf("%s busy, the other busy too\n", me.name);
    mark("busy");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("busy")); }, 120000));
    CONSOLE_CHECK(console.PressAUntilNoTask());
    CONSOLE_CHECK(console.Until([] { return CommState_Exists() == 0; }, 20000));
    std::printf("%s link ended, activity %u\n", me.name, UnionRoom_GetOwnActivity());
    FieldSystem_CloseUnionRoom(console.field);
    CONSOLE_CHECK(console.Until([] { return UnionRoom_GetCurrent() == nullptr && CommState_Exists() == 0; }, 20000));
    CONSOLE_CHECK(!Heap_Exists(HEAP_ID_UNION_ROOM));
    return console.EndRun(me.name, at(host ? "host_ended" : "guest_ended"), other("ended"), failures);
}

TEST(UnionRoomNetGolden, EachSeesTheOthersFigureAndGreetingTalksAndSwapsCardsThenBothReturnToTheRoom)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 280);
    ASSERT_EQ(results.size(), 2u);
    const test::ChildResult &host = results[0];
    const test::ChildResult &guest = results[1];
    for (const auto &[child, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_NE(child->output.find(std::string(name) + " sees figure 1 appeared 1"), std::string::npos)
            << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " logs 2, first HOST, then ANN")) << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " card of 1")) << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " back in the idle cycle, figure 1 shown again"))
            << child->output;
    }
    for (const auto &[child, name] : { std::pair { &host, "HOST" }, std::pair { &guest, "ANN" } }) {
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " room greeting 166")) << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " party choice state 0")) << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " busy, the other busy too")) << child->output;
        EXPECT_TRUE(test::Holds(*child, std::string(name) + " link ended, activity 0")) << child->output;
    }
    EXPECT_TRUE(test::Holds(host, "HOST talk type 1 placed 1 greeting 40 connect 1 as 1")) << host.output;
    EXPECT_TRUE(test::Holds(host, "HOST commands are the field set 1")) << host.output;
    EXPECT_TRUE(test::Holds(host, "HOST reply 1")) << host.output;
    EXPECT_TRUE(test::Holds(guest, "ANN parent 1 activity 11 1 choice 1")) << guest.output;
}

// Three processes. A scan lists only the first advertising console of the
// host's table (the host's own slot 0 first), so while the host advertises
// a client sees the other client only when it and the host both scan while
// the other advertises (1 to 14 s apart in traces). Once each client has
// seen the host, the host leaves the room: the clients then see each
// other's figures through the host's table, and a talk between them links
// them through the host's transport: each sees the other's card.
const Side kThree[] = { { "HOST", 0x10000 + 4321, 0 }, { "ANN", 0x20000 + 5678, 1 }, { "BEN", 0x30000 + 1357, 0 } };
constexpr u32 kThreeCount = 3;

int RunThreeConsole(u32 index, const std::string &base)
{
    const Side &me = kThree[index];
    auto at = [&](const std::string &name) { return base + "/" + name; };
    auto mark = [&](const char *step) { test::Touch(at(std::string(me.name) + "_" + step)); };
    auto all = [&](const char *step) {
        for (const Side &side : kThree) {
            if (!test::PathExists(at(std::string(side.name) + "_" + step))) {
                return false;
            }
        }
        return true;
    };
    if (index != 0 && !test::WaitUntil([&] { return test::PathExists(at("HOST_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(me.name), me.name, "98e25500ab", static_cast<int>(index),
        index == 0 ? "--net-host" : "--net-client");
    // Clocks apart, as in the two-console run: the cycle is seeded from them.
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, static_cast<int>(7 * index));
    test::FieldOverlayScope overlays;
    RoomConsole console;
    CONSOLE_CHECK(console.Open(me, kThreeCount));
    if (index == 0) {
        mark("up");
    }
    CONSOLE_CHECK(console.EnterRoom([] { return true; }));
    mark("in_room");
    CONSOLE_CHECK(console.Until([&] { return all("in_room"); }, 120000));
    UnionRoom *room = UnionRoom_GetCurrent();
    LinkTrace trace;
    trace.Start(me.name, kThreeCount);
    std::vector<int> firstShown(kThreeCount, 0);
    bool linked = false;
    console.watch = [&] {
        trace.Frame();
        for (u32 i = 0; i < kThreeCount; ++i) {
            const u32 figure = i != index ? console.FigureOf(kThree[i].id) : 0;
            if (firstShown[i] == 0 && figure != 0 && console.FigureShown(figure)) {
                firstShown[i] = trace.frame;
            }
        }
        linked = linked || room->state == UnionRoomStateId::ParentLinked
            || room->state == UnionRoomStateId::ChildTalk || room->state == UnionRoomStateId::ChildLinked;
    };
    // Out of the room: the trace's summary, then each waits for the others
    // before its transport goes.
    auto finish = [&] {
        trace.Report(index);
        mark("ended");
        CONSOLE_CHECK(console.Until([&] { return all("ended"); }, 120000));
        std::fflush(stdout);
        console.CloseWindowScene();
        SIM_Net_Shutdown();
        return 0;
    };
    auto shows = [&](u32 other) {
        return console.Until([&] { return firstShown[other] != 0; }, 60000);
    };
    // Through the host's table: each client sees the host, the host a client.
    if (index == 0) {
        CONSOLE_CHECK(console.Until([&] { return firstShown[1] != 0 || firstShown[2] != 0; }, 60000));
        std::printf("HOST sees a client\n");
    } else {
        CONSOLE_CHECK(shows(0));
        std::printf("%s sees HOST\n", me.name);
        // The other client's spells as parent reach this one's table
        // through the host's.
        const u32 other = index == 1 ? 2 : 1;
        CONSOLE_CHECK(console.Until([&] { return trace.advertising[other] != 0; }, 60000));
        std::printf("%s's table shows %s advertising\n", me.name, kThree[other].name);
    }
    mark("seen");
    CONSOLE_CHECK(console.Until([&] { return all("seen"); }, 120000));
    if (index == 0) {
        // Out of the room (314, 315, the map's exit); the host's transport
        // and table stay.
        ScriptManager_Start(console.field, test::kUnionLeaveScript, nullptr);
        CONSOLE_CHECK(console.PressAUntilNoTask());
        CONSOLE_CHECK(console.Until([] { return CommState_Exists() == 0; }, 20000));
        console.watch = nullptr;
        FieldSystem_CloseUnionRoom(console.field);
        CONSOLE_CHECK(console.Until([] { return UnionRoom_GetCurrent() == nullptr; }, 20000));
        mark("left");
        return finish();
    }
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at("HOST_left")); }, 60000));
    const int leftAt = trace.frame;
    const u32 otherIndex = index == 1 ? 2 : 1;
    const Side &other = kThree[otherIndex];
    CONSOLE_CHECK(shows(otherIndex));
    std::printf("%s sees %s\n", me.name, other.name);
    std::printf("%s saw %s %d frames after the host left\n", me.name, other.name,
        std::max(0, firstShown[otherIndex] - leftAt));
    mark("met");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at("ANN_met")) && test::PathExists(at("BEN_met")); }, 60000));
    if (index == 1) {
        // A talk while the other is between its spells as parent fails; it
        // is tried again, as in the two-console run.
        u16 *outcome = ScriptManager_GetVarPointer(console.field, nullptr, test::kUnionConnect);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (;;) {
            u32 ben = 0;
            CONSOLE_CHECK(console.Until([&] {
                ben = console.FigureOf(other.id);
                return ben != 0 && console.FigureShown(ben);
            }, 60000));
            *outcome = UNION_CONNECT_NONE;
            CONSOLE_CHECK(TalkToTheFigure(console, ben));
            CONSOLE_CHECK(console.Until(
                [&] { return *outcome != UNION_CONNECT_NONE || !FieldSystem_HasTask(console.field); }));
            if (*outcome != UNION_CONNECT_NONE && *outcome != UNION_CONNECT_FAILED) {
                break;
            }
            CONSOLE_CHECK(std::chrono::steady_clock::now() < giveUp);
            if (*outcome == UNION_CONNECT_FAILED) {
                CONSOLE_CHECK(console.Until([&] { return console.Var(test::kUnionStep) == 2; }));
                CONSOLE_CHECK(console.PressAUntilNoTask());
            }
            CONSOLE_CHECK(console.Until([&] { return room->state == UnionRoomStateId::Idle; }, 120000));
        }
        std::printf("ANN talk to BEN: type %u placed %u connect %d\n", console.Var(test::kUnionTalkType),
            console.Var(test::kUnionPlaced), room->connectResult);
    }
    // Both in the card screen, the other's card shown; B closes it and the
    // talk ends.
    CONSOLE_CHECK(console.Until([&] {
        const TrainerCardScreen *screen = console.CardScreen();
        return screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT && ScreenWipe_IsDone();
    }, 180000));
    std::printf("%s card of %s %d\n", me.name, other.name, SameName(console.CardScreen()->record->name, other.name) ? 1 : 0);
    mark("card");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at("ANN_card")) && test::PathExists(at("BEN_card")); }, 120000));
    int frame = 0;
    CONSOLE_CHECK(console.Until([&] {
        console.held = console.CardScreen() != nullptr && ++frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B }
                                                                           : std::vector<SimButton> {};
        return console.CardScreen() == nullptr && console.Var(test::kUnionStep) == 1
            && !FieldSystem_HasTask(console.field);
    }));
    console.held.clear();
    mark("talked");
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at("ANN_talked")) && test::PathExists(at("BEN_talked")); }, 60000));
    for (int i = 0; i < 30; ++i) {
        console.Frame();
        console.watch();
    }
    console.watch = nullptr;
    std::printf("%s linked %d\n", me.name, linked ? 1 : 0);
    FieldSystem_CloseUnionRoom(console.field);
    CONSOLE_CHECK(console.Until([] { return UnionRoom_GetCurrent() == nullptr && CommState_Exists() == 0; }, 20000));
    return finish();
}

TEST(UnionRoomNetGolden, ThroughTheHostsTableTheClientsSeeEachOtherAndTalk)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    for (u32 index = 0; index < kThreeCount; ++index) {
        bodies.push_back([&, index] { return RunThreeConsole(index, base); });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    ASSERT_EQ(results.size(), kThreeCount);
    test::ExpectEachEnded(results);
    const test::ChildResult &host = results[0];
    const test::ChildResult &ann = results[1];
    const test::ChildResult &ben = results[2];
    EXPECT_TRUE(test::Holds(host, "HOST sees a client")) << host.output;
    EXPECT_TRUE(test::Holds(ann, "ANN sees HOST")) << ann.output;
    EXPECT_TRUE(test::Holds(ben, "BEN sees HOST")) << ben.output;
    EXPECT_TRUE(test::Holds(ann, "ANN's table shows BEN advertising")) << ann.output;
    EXPECT_TRUE(test::Holds(ben, "BEN's table shows ANN advertising")) << ben.output;
    EXPECT_TRUE(test::Holds(ann, "ANN sees BEN")) << ann.output;
    EXPECT_TRUE(test::Holds(ben, "BEN sees ANN")) << ben.output;
    // The clients reach each other through the host's transport: the talk
    // links them and each sees the other's card.
    EXPECT_TRUE(test::Holds(ann, "ANN card of BEN 1")) << ann.output;
    EXPECT_TRUE(test::Holds(ben, "BEN card of ANN 1")) << ben.output;
    EXPECT_TRUE(test::Holds(ann, "ANN linked 1")) << ann.output;
    EXPECT_TRUE(test::Holds(ben, "BEN linked 1")) << ben.output;
}

} // namespace
