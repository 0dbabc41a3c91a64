// Two processes meet at the reception and walk together in the battle room,
// each on its own field in the real window. A person's script opens the
// reception (the host 242, the guest 243, service 0); on result 2 it warps
// into the battle room (515), whose map entry runs 337: the trainer cards
// go out (88), parent mode is in force (sync 5), the room opens and the
// linked players appear (sync 92). Each screen shows both figures. The
// host walks two tiles right with its keys onto the right seat while the
// guest's screen traces the host's figure tile by tile; the guest walks to
// the left seat; the stand numbers follow the seat order, each seated
// state returns to roaming, and the room's script 336 ends the link in
// order on both.
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/link_rooms/battle_table.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/system/memory/heap.h"
#include "support/battle_room_data.h"
#include "support/battle_room_map.h"
#include "support/console_pair.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/input_script.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The scripts write these variables and RunConsole polls them. kResult takes the reception's
// outcome; the other three are flags a script raises to 1 once it has passed a given point.
constexpr u16 kResult = 0x4000;
constexpr u16 kDone = 0x4001;
constexpr u16 kInRoom = 0x4002;
constexpr u16 kLeft = 0x4003;
// Counts the Script() calls in RoomScripts from 1, so reordering those calls means changing this
// number too.
constexpr u16 kEndScript = 2;
constexpr u8 kNotEqual = 5;

struct Side {
    const char *name;
    // Only the low 16 bits can be checked against a trainer card, whose trainerId is that short:
    // 0x10000 + 4321 must show up there as 4321.
    u32 id;
    // Where the warp puts the own player, facing its seat.
    u16 x;
    u8 direction;
};

// The start columns fix how far each side walks: the host goes from 9 to its seat at 11, two
// tiles, and the guest from 5 to its seat at 4, one tile. The expected texts in the test at the
// end repeat these numbers.
const Side kHost { "HOST", 0x10000 + 4321, 9, DIRECTION_RIGHT };
const Side kGuest { "ANN", 0x20000 + 5678, 5, DIRECTION_LEFT };

// Home's person 1: the reception, then on result 2 the warp into the room.
std::vector<u8> HomeScripts(bool host)
{
    const Side &me = host ? kHost : kGuest;
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(0).Value(0).Value(0).Var(kResult);
    // Raised before the result is compared, so a reception that ends without a link still ends the
    // wait in RunConsole, and the check of kResult right after it reports the failure.
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1);
    b.Op(ScriptOp::CompareVarToValue).Var(kResult).U16(LINK_RECEPTION_LINKED);
    // Any result but the linked one skips the warp and kInRoom but still reaches ReleaseAll, so
    // the field isn't left locked.
    b.Op(ScriptOp::JumpIf).U8(kNotEqual).To("out");
    b.Op(ScriptOp::EnterLinkRoom).U16(test::kBattleRoomMap).U16(0).Value(me.x).Value(test::kBattleRoomSeatZ);
    b.U16(me.direction);
    b.Op(ScriptOp::SetVar).Var(kInRoom).U16(1);
    b.Label("out").Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The room's scripts: 1 its entry (run once the objects are ready), 2 the
// end of the link.
std::vector<u8> RoomScripts()
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartLinkRoom).Op(ScriptOp::End);
    // kLeft is written behind the leave command in the same script, so seeing 1 tells RunConsole
    // that the script got past it.
    b.Script().Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::SetVar).Var(kLeft).U16(1).Op(ScriptOp::End);
    return b.Build();
}

struct Tile {
    u16 x;
    u16 z;
    bool operator==(const Tile &) const = default;
};

// Callable at any time: with no player manager, an id out of range or no avatar yet it gives
// 0xFFFF,0xFFFF, which equals no tile the waits ask for, so a poll simply goes on until the figure
// exists.
Tile FigureTile(u32 id)
{
    const CommPlayerMan *players = CommPlayer_GetMan();
    const PlayerAvatar *avatar = players != nullptr && id < COMM_PLAYER_IDS ? players->avatars[id] : nullptr;
    if (avatar == nullptr) {
        return { 0xFFFF, 0xFFFF };
    }
    return { static_cast<u16>(PlayerAvatar_GetX(avatar)), static_cast<u16>(PlayerAvatar_GetZ(avatar)) };
}

// A missing figure counts as not still, so a wait on this can't pass before the avatar and its map
// object are there. It is asked together with FigureTile, because the tile alone doesn't tell
// whether the step has finished.
bool FigureStill(u32 id)
{
    const CommPlayerMan *players = CommPlayer_GetMan();
    const PlayerAvatar *avatar = players != nullptr && id < COMM_PLAYER_IDS ? players->avatars[id] : nullptr;
    const MapObject *object = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    return object != nullptr && MapObject_CanStartMovementAction(object);
}

// The room's states from the entry on, after the reception's.
const std::vector<FieldCommState> kEntryStates { FieldCommState::RoomSendCard, FieldCommState::RoomWaitCards,
    FieldCommState::RoomWaitCardSync, FieldCommState::RoomParentMode, FieldCommState::RoomWaitParentMode,
    FieldCommState::RoomOpen, FieldCommState::RoomWaitOpen, FieldCommState::RoomFadeIn,
    FieldCommState::RoomWaitSeated };
// From waiting for a seat to roaming again, the table declined.
const std::vector<FieldCommState> kSeatStates { FieldCommState::RoomWaitSeated, FieldCommState::RoomSeated,
    FieldCommState::RoomAtTable, FieldCommState::RoomRoam };

// The states seen end with these, in this order.
bool InOrder(const std::vector<FieldCommState> &seen, const std::vector<FieldCommState> &expected)
{
    // The size test must come first, as the subtraction would otherwise step before the start of
    // the list. With 12 states seen and 9 expected, the comparison starts at index 3: earlier
    // states are ignored, but an extra one in between or at the end fails.
    return seen.size() >= expected.size()
        && std::equal(expected.begin(), expected.end(), seen.end() - static_cast<std::ptrdiff_t>(expected.size()));
}

std::string StateNumbers(const std::vector<FieldCommState> &states)
{
    std::string text;
    for (const FieldCommState state : states) {
        text += std::to_string(static_cast<u32>(state)) + " ";
    }
    return text;
}

bool CardNames(const void *card, const Side &side)
{
    if (card == nullptr) {
        return false;
    }
    // The card arrives as untyped bytes, so it is copied into a real record rather than read
    // through a cast pointer.
    TrainerCardRecord record;
    std::memcpy(&record, card, sizeof record);
    u16 name[8];
    std::memcpy(name, record.name, sizeof name);
    const test::Codes expected = test::GameChars(side.name);
    // The code after the name must be the terminator, otherwise a longer name beginning with the
    // same letters would pass. That index has to stay inside the eight codes of the copy, which
    // limits how long a Side's name may be.
    return record.trainerId == static_cast<u16>(side.id) && record.liveTime == 0
        && std::equal(expected.begin(), expected.end(), name) && name[expected.size()] == CHAR_END;
}

// Both processes run this same function and differ only by the host flag. What it prints is
// matched word for word by the test below, so the texts must change together.
int RunConsole(bool host, const std::string &base)
{
    // The processes keep in step through empty files in the shared base directory: each side
    // touches names under its own prefix with at() and waits for the partner's with other().
    auto at = [&](const std::string &name) { return base + "/" + (host ? "host_" : "guest_") + name; };
    auto other = [&](const std::string &name) { return base + "/" + (host ? "guest_" : "host_") + name; };
    const Side &me = host ? kHost : kGuest;
    const Side &them = host ? kGuest : kHost;
    // Link ids are fixed by role: the host is 0, the guest 1.
    const u32 otherId = host ? 1 : 0;
    const u32 ownId = host ? 0 : 1;
    // The guest holds back until the host has opened its linked field, which is when host_up is
    // touched. If that never comes, it gives up with its own code 2.
    if (!host && !test::WaitUntil([&] { return test::PathExists(base + "/host_up"); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at("dir"), me.name, "98e2550007", host ? 0 : 1, host ? "--net-host" : "--net-client");
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;

    std::map<u32, std::vector<u8>> banks;
    test::AddReceptionBank(banks);
    // merge keeps the entry already present when both maps hold the same key, so a reception bank
    // would win over a room bank.
    banks.merge(test::BattleRoomBanks());
    test::FieldDataTree tree = test::BattleRoomFieldDataTree(RoomScripts());
    // Member 0 of the script archive becomes this side's home scripts, while the room's scripts
    // stay as the tree was built with them. The two sides' trees differ here, since one opens the
    // reception as host and the other as guest.
    test::PlaceMember(tree.scripts, 0, HomeScripts(host));
    // The callback replaces the whole tree being written with the one prepared above, so the
    // written data and the tree handed to OpenLinked agree.
    test::WriteSceneData(HomeScripts(host), test::SceneTexts(), [&](test::FieldDataTree &written) { written = tree; },
        banks);
    test::WriteDemoFontArchive();
    test::LinkSceneWindow console;
    CONSOLE_CHECK(console.OpenLinked(tree, me.name, me.id));
    if (host) {
        test::Touch(base + "/host_up");
    }
    console.TalkToPersonOne();

    // The reception links both, the warp and the room's entry follow.
    std::vector<FieldCommState> states { FieldComm_GetState() };
    // Records changes only, and only when called, so every wait during which the state may move
    // calls it on each poll. It reads states.back(), which is why the list always starts with the
    // current state and is never empty.
    auto noteState = [&] {
        if (FieldComm_GetState() != states.back()) {
            states.push_back(FieldComm_GetState());
        }
    };
    // Waits on kDone and not on kResult, because kResult alone doesn't tell that the reception is
    // over.
    CONSOLE_CHECK(console.Until([&] {
        noteState();
        return console.Var(kDone) == 1;
    }));
    CONSOLE_CHECK(console.Var(kResult) == LINK_RECEPTION_LINKED);
    const u16 otherX = them.x;
    // Entry counts as finished only when the partner's figure stands on its own start tile, both
    // figures are still, the wipe is done and no field task runs. The picture and the walk that
    // follow need all of these settled.
    CONSOLE_CHECK(console.Until([&] {
        noteState();
        return console.Var(kInRoom) == 1 && FieldComm_GetState() == FieldCommState::RoomWaitSeated
            && FigureTile(otherId) == Tile { otherX, test::kBattleRoomSeatZ } && FigureStill(otherId)
            && FigureStill(ownId) && ScreenWipe_IsDone() && !FieldSystem_HasTask(console.field);
    }));
    // The state numbers are printed beside the flag so that a failed run shows the path actually
    // taken.
    std::printf("%s entered in order %d (%s)\n", me.name, InOrder(states, kEntryStates) ? 1 : 0,
        StateNumbers(states).c_str());
    std::printf("%s in the battle room %d\n", me.name,
        console.field->location->mapId == static_cast<s32>(test::kBattleRoomMap)
            && console.field->locationMode == LOCATION_MODE_LINK_ROOM);
    std::printf("%s card of %s %d\n", me.name, them.name, CardNames(FieldComm_GetCard(otherId), them) ? 1 : 0);
    std::printf("%s relay %u\n", me.name, Comm_IsRelayMode());
    for (int i = 0; i < 8; ++i) {
        console.Frame();
    }
    const char *figures = host ? "battle_room_host_figures.png" : "battle_room_guest_figures.png";
    // A differing picture is counted, not returned at once, so this side carries on through the
    // remaining meeting points and the partner isn't left waiting.
    int failures = console.Compare(__FILE__, figures) != 0;
    // Neither side walks until both have taken their picture, since a moving partner would change
    // it.
    test::Touch(at("in"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("in")); }));

    // Seated: the table says so and waits for the partner; B there
    // declines ("not agreed") and the player roams again.
    states = { FieldComm_GetState() };
    // noteState holds the list by reference and goes on with the restarted one. Its first entry is
    // the seat-waiting state, the one kSeatStates begins with.
    test::InputScript declines;
    declines.Press(SIM_BUTTON_B);
    // B is played only once the table waits for the partner. The sequence is over when the key
    // script has run out, the player roams, the table state is back at -1 and the field task is
    // gone; false means one of the two waits failed.
    auto sitAndDecline = [&]() -> bool {
        if (!console.Until([&] {
                noteState();
                return BattleRoomTable_GetState() == test::kTableWaitsForPartner;
            })) {
            return false;
        }
        console.PlayKeys(declines);
        return console.Until([&] {
            noteState();
            return console.KeysPlayed() && FieldComm_GetState() == FieldCommState::RoomRoam
                && BattleRoomTable_GetState() == -1 && !FieldSystem_HasTask(console.field);
        });
    };
    if (host) {
        // Two tiles right; the wall past the seat stops the figure there
        // however long the key is held.
        test::InputScript keys;
        keys.Hold(SIM_BUTTON_RIGHT, 120);
        console.PlayKeys(keys);
        // Follows the column in the link's player record, not the figure's tile. Starting with the
        // present value, a full walk gives 9 10 11.
        std::vector<u16> ruled { CommPlayer_GetX(ownId) };
        CONSOLE_CHECK(console.Until([&] {
            noteState();
            if (CommPlayer_GetX(ownId) != ruled.back()) {
                ruled.push_back(CommPlayer_GetX(ownId));
            }
            // Standing still on the seat isn't enough while the key is held, so the key script
            // must have run out as well.
            return console.KeysPlayed() && FigureStill(ownId)
                && FigureTile(ownId) == Tile { test::kBattleRoomRightSeatX, test::kBattleRoomSeatZ };
        }));
        std::printf("%s walked", me.name);
        for (const u16 x : ruled) {
            std::printf(" %u", x);
        }
        std::printf(" to %u,%u\n", FigureTile(ownId).x, FigureTile(ownId).z);
        CONSOLE_CHECK(sitAndDecline());
        // Touched after the table has been declined, so the guest traces through the host's whole
        // walk and sits down only afterwards.
        test::Touch(at("walked"));
        // States are still noted while waiting: a change out of roaming would be added to the list
        // and fail the order check.
        CONSOLE_CHECK(console.Until([&] {
            noteState();
            return test::PathExists(other("seated"));
        }));
    } else {
        // The host's figure as this screen shows it, each tile it enters.
        std::vector<Tile> shown { FigureTile(otherId) };
        // The same walk as the link's record has it, kept apart from the drawn figure so that the
        // two can be compared tile by tile.
        std::vector<Tile> reported { { CommPlayer_GetX(otherId), CommPlayer_GetZ(otherId) } };
        // Compares with the last entry only, so a step back would show as a repeated tile and a
        // skipped one as a gap, such as 9,7 followed by 11,7.
        auto trace = [&] {
            if (!(FigureTile(otherId) == shown.back())) {
                shown.push_back(FigureTile(otherId));
            }
            const Tile record { CommPlayer_GetX(otherId), CommPlayer_GetZ(otherId) };
            if (!(record == reported.back())) {
                reported.push_back(record);
            }
        };
        // trace runs before the condition is tested, so the poll that ends the wait has already
        // recorded the final tile.
        CONSOLE_CHECK(console.Until([&] {
            trace();
            return test::PathExists(other("walked")) && FigureStill(otherId);
        }));
        std::printf("%s saw", me.name);
        for (const Tile &tile : shown) {
            std::printf(" %u,%u", tile.x, tile.z);
        }
        std::printf(" reported");
        for (const Tile &tile : reported) {
            std::printf(" %u,%u", tile.x, tile.z);
        }
        std::printf("\n");
        test::InputScript keys;
        keys.Hold(SIM_BUTTON_LEFT, 120);
        console.PlayKeys(keys);
        CONSOLE_CHECK(console.Until([&] {
            noteState();
            return console.KeysPlayed() && FigureStill(ownId)
                && FigureTile(ownId) == Tile { test::kBattleRoomLeftSeatX, test::kBattleRoomSeatZ };
        }));
        std::printf("%s walked to %u,%u\n", me.name, FigureTile(ownId).x, FigureTile(ownId).z);
        CONSOLE_CHECK(sitAndDecline());
        test::Touch(at("seated"));
    }
    console.StopKeys();
    // Index 0 is the host on the right seat with stand 1, index 1 the guest on the left seat with
    // stand 0. Each side waits for both numbers, its own and its partner's.
    CONSOLE_CHECK(console.Until([&] { return Comm_GetStandNo(0) == 1 && Comm_GetStandNo(1) == 0; }));
    std::printf("%s sat in order %d (%s)\n", me.name, InOrder(states, kSeatStates) ? 1 : 0,
        StateNumbers(states).c_str());
    std::printf("%s stands %u %u roaming %u\n", me.name, Comm_GetStandNo(0), Comm_GetStandNo(1), FieldComm_IsRoaming());
    if (!host) {
        failures += console.Compare(__FILE__, "battle_room_guest_seats.png") != 0;
    }
    // Both must have finished their checks in the room before either starts the script that ends
    // the link.
    test::Touch(at("roaming"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(other("roaming")); }));

    // The room's script 336 ends the link in order.
    CONSOLE_CHECK(!FieldSystem_HasTask(console.field));
    ScriptManager_Start(console.field, kEndScript, nullptr);
    // The script's own flag isn't enough: the link state, the field's link manager and the player
    // manager must all be gone, and the task that ran the script too.
    CONSOLE_CHECK(console.Until(
        [&] {
            return console.Var(kLeft) == 1 && CommState_Exists() == 0 && FieldComm_GetMan() == nullptr
                && CommPlayer_GetMan() == nullptr && !FieldSystem_HasTask(console.field);
        },
        20000));
    std::printf("%s ended heap %d error %u\n", me.name, Heap_Exists(COMM_HEAP_ID) ? 1 : 0, Comm_HasError());
    return console.EndRun(me.name, at("ended"), other("ended"), failures);
}

TEST(BattleRoomWalkNet, BothEnterTheRoomWalkToTheSeatsAndEndTheLinkInOrder)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 240);
    // Stops the test here if a result is missing, as the lines below index both.
    ASSERT_EQ(results.size(), 2u);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    for (const auto &[index, name] : { std::pair<size_t, std::string> { 0, "HOST" }, { 1, "ANN" } }) {
        const std::string &output = results[index].output;
        EXPECT_TRUE(test::Holds(results[index], name + " in the battle room 1")) << output;
        EXPECT_TRUE(test::Holds(results[index], name + " relay 0")) << output;
        EXPECT_TRUE(test::Holds(results[index], name + " stands 1 0 roaming 1")) << output;
        // Only the start of the line is matched, up to the flag, because the state numbers after
        // it depend on what came before the expected run.
        EXPECT_NE(output.find(name + " entered in order 1 "), std::string::npos) << output;
        EXPECT_NE(output.find(name + " sat in order 1 "), std::string::npos) << output;
        EXPECT_TRUE(test::Holds(results[index], name + " ended heap 0 error 0")) << output;
    }
    EXPECT_TRUE(test::Holds(results[0], "HOST card of ANN 1")) << host;
    EXPECT_TRUE(test::Holds(results[1], "ANN card of HOST 1")) << guest;
    EXPECT_TRUE(test::Holds(results[0], "HOST walked 9 10 11 to 11,7")) << host;
    // The guest must have seen each tile in turn, both in the drawn figure and in the link's
    // record, with no jump and no step back.
    EXPECT_TRUE(test::Holds(results[1], "ANN saw 9,7 10,7 11,7 reported 9,7 10,7 11,7")) << guest;
    EXPECT_TRUE(test::Holds(results[1], "ANN walked to 4,7")) << guest;
}

} // namespace
