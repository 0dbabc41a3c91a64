// Two players in one plaza, each a process of its own running the real
// plaza room over the lobby service: each sees the other drop in from above
// and wander; B touches its item button and A sees B's effect play; B walks
// into the world clock (the lobby's screens run under the sub-application
// manager) and A sees B stand at its spot; A walks against B and
// B's profile comes up on A's touch screen; B leaves and A sees it rise
// away.
#include "plaza_room_players.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_desks.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/online_service.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using room_net::CellOf;
using room_net::RoomPlayer;

constexpr u32 kStep = 0; // board slot: the last step a player reached
const s32 kUsers[2] = { 720, 721 };
constexpr u32 kItem = 11;
constexpr u32 kWorldClockEntrance = 22;

// Drop in from above, then wander off the home cell.
int SeeArriveAndWander(RoomPlayer &r)
{
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }));
    const u32 home = CellOf(room_net::HomeColumn(r.otherSlot), room_net::HomeRow(r.otherSlot));
    std::printf("player %d: the other dropped in (%d) at its home cell (%d)\n", r.p.userId,
        r.arrivedSlots[r.otherSlot], r.arrivalCell[r.otherSlot] == home ? 1 : 0);
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot) && r.Cell(r.Other()) != home; }, 30000));
    std::printf("player %d: the other wanders\n", r.p.userId);
    std::fflush(stdout);
    return 0;
}

int Visit(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    // A's screens are pictures: the window opens with the fonts.
    r.window = p.index == 0;
    // The world clock's entrance right below the entry cell.
    r.cells[(room_net::kOwnRow + 1) * PLAZA_MAP_WIDTH + room_net::kOwnColumn] =
        room_net::MapCell(0, kWorldClockEntrance, 0);
    CHECK(r.OpenLobby(kItem, { room_net::kOwnColumn, static_cast<u16>(room_net::kOwnRow - 1), GRID_DIR_DOWN, 3, 0 }));
    const u32 other = p.index == 0 ? 1 : 0;
    CHECK(SeeArriveAndWander(r) == 0);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(other, kStep, 1));

    // B uses its item through the touch button; A sees the effect play.
    if (p.index == 1) {
        // Back in the plaza the touch screen shows the own item page by
        // itself; X shows the own profile, X again the item page.
        PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
        CHECK(r.Until([&] {
            return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_ITEM
                && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE
                && PlazaLowerScreen_GetState(lower) == PLAZA_LOWER_IDLE;
        }, 5000));
        for (u32 page : { PLAZA_LOWER_PAGE_PROFILE, PLAZA_LOWER_PAGE_ITEM }) {
            CHECK(r.Frame(SIM_EXT_KEY_X));
            CHECK(r.Until([&] {
                return PlazaLowerScreen_GetPage(lower) == page
                    && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE;
            }, 5000));
        }
        for (int i = 0; i < 30; i++) {
            CHECK(r.Frame());
        }
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        p.touchX = 128;
        p.touchY = 96;
        p.touch = true;
        CHECK(r.Until([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5000));
        p.touch = false;
        std::printf("player %d: used its item\n", p.userId);
        p.Publish(kStep, 2);
        CHECK(p.WaitFor(other, kStep, 2, 30000));
    } else {
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        CHECK(r.Until([&] { return r.Routine(r.otherSlot) == &PlazaItemUse; }, 30000));
        CHECK(PlazaRoom_IsTalkBlocked(r.Room(), r.otherSlot) == 1);
        CHECK(r.Until([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5000));
        std::printf("player %d: saw the other's item effect\n", p.userId);
        CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }, 20000));
        CHECK(PlazaRoom_GetItemEffectsStarted() == started + 1);
        p.Publish(kStep, 2);
    }

    // B walks into the world clock: A sees it stand at the clock's spot.
    if (p.index == 1) {
        const u32 entrance = CellOf(room_net::kOwnColumn, room_net::kOwnRow + 1);
        for (int i = 0; i < 120 && r.Screen() == LOBBY_SUBAPP_PLAZA && r.Cell(r.Own()) != entrance; i++) {
            CHECK(r.Frame(SIM_KEY_DOWN));
        }
        CHECK(r.Until([&] { return r.Screen() == LOBBY_SUBAPP_WORLD_CLOCK; }, 10000));
        CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == 7);
        std::printf("player %d: walked into the world clock\n", p.userId);
        p.Publish(kStep, 3);
        CHECK(p.WaitFor(other, kStep, 4, 40000));
        r.Close();
        std::printf("player %d: leaves\n", p.userId);
        return 0;
    }
    const u32 spot = CellOf(room_net::kClockColumn, room_net::kClockRow);
    CHECK(r.Until([&] {
        return r.Routine(r.otherSlot) == &PlazaVisitor_AtAttraction && r.Cell(r.Other()) == spot
            && PlazaPerson_GetRoutine(r.Other()) == PLAZA_ROUTINE_NONE
            && PlazaRoom_IsProfileBlocked(r.Room(), r.otherSlot) == 0;
    }, 30000));
    std::printf("player %d: the other stands at the world clock facing %u\n", p.userId,
        PlazaPerson_GetParam(r.Other(), GRID_PARAM_DIRECTION));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::kOwnColumn, room_net::kOwnRow));

    // A walks against B: B's profile on the touch screen.
    PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
    bool shown = false;
    for (int i = 0; i < 240 && !shown; i++) {
        CHECK(r.Frame(SIM_KEY_LEFT));
        shown = PlazaRoom_GetProfileSlot(r.Room()) == r.otherSlot && PlazaRoom_IsProfilePageOn(r.Room()) != 0;
    }
    CHECK(shown);
    CHECK(r.Until([&] { return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_PROFILE; }, 5000));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::kOwnColumn, room_net::kOwnRow));
    std::printf("player %d: shows the other's profile\n", p.userId);
    CHECK(r.Golden(__FILE__, "plaza_net_visitor_profile.png") == 0);
    p.Publish(kStep, 4);

    // B leaves the lobby: it rises away and the profile gives way.
    bool rising = false;
    CHECK(r.Until([&] {
        if (r.Other() != nullptr && PlazaPerson_GetRoutine(r.Other()) == PLAZA_ROUTINE_LEAVE_UP) {
            rising = true;
        }
        return r.Other() == nullptr;
    }, 40000));
    CHECK(rising);
    CHECK(r.Routine(r.otherSlot) == &PlazaVisitor_Watch);
    CHECK(r.Until([&] { return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_ITEM; }, 5000));
    std::printf("player %d: the other rose away\n", p.userId);
    r.Close();
    return 0;
}

TEST(PlazaVisitorsNet, TwoPlayersSeeEachOtherArriveWanderUseAnItemStandAtTheClockShowAProfileAndLeave)
{
    const test::PlazaPlayersPorts ports { 30151, 30152, 30153 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.timeoutSeconds = 180;
    config.prepare = [](u32 index) {
        if (index == 0) {
            room_net::OpenWindow();
        }
    };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Visit);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": the other dropped in (1) at its home cell (1)"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(own + ": the other wanders"), std::string::npos) << r.output;
    }
    EXPECT_NE(players[1].output.find("used its item"), std::string::npos) << players[1].output;
    EXPECT_NE(players[1].output.find("walked into the world clock"), std::string::npos) << players[1].output;
    const std::string &a = players[0].output;
    EXPECT_NE(a.find("saw the other's item effect"), std::string::npos) << a;
    EXPECT_NE(a.find("the other stands at the world clock facing 3"), std::string::npos) << a;
    EXPECT_NE(a.find("shows the other's profile"), std::string::npos) << a;
    EXPECT_NE(a.find("the other rose away"), std::string::npos) << a;
}

// B, a famous guest of the lobby web's list, drops in on its home cell
// right beside A; its home is that one cell on A's map, so B stays put:
// A's screens show B arriving, A's own item page, B's item effects of
// three families (the shapes flying in groups, the launcher, the balloon lift), B's
// profile with its phrase when A walks against it, and the information
// desk's menu when A asks at the desk beside it.
const s32 kFamousUsers[2] = { 722, 723 };
constexpr u32 kFamousSeed = 0x0B07'0301;
constexpr u32 kInformationDesk = 37;
// Both step left onto the cell right of slot 1's home (the other player
// is slot 1 in each client's list).
const PlazaEntryRecord kBesideHome { 9, 20, GRID_DIR_LEFT, 3, 0 };

// The launcher's second step is on A's screen: the next frame releases
// the shot beside it.
bool LauncherBeforeRelease(const PlazaItemEffects *effects, u32 slot)
{
    return PlazaItemEffects_GetPiece(effects, slot, 0, nullptr) != 0
        && PlazaItemEffects_GetShownFrame(effects, slot, 0) == 4 * FX_ONE
        && PlazaItemEffects_GetPiece(effects, slot, 1, nullptr) == 0;
}

struct FamilyShot {
    u32 item;
    const char *golden; // null: no picture
    int frames; // frames into the effect before its picture
    // When set, instead of frames: drawn frames until it holds, then the
    // picture of the next one.
    bool (*ready)(const PlazaItemEffects *effects, u32 slot);
    // The visitor is held facing this way before its use (-1: as it stands):
    // the launcher's pieces stand by the direction.
    s32 facing;
};
const FamilyShot kFamilies[] = {
    { 0, "plaza_net_effect_groups.png", 12, nullptr, -1 },
    // The launcher shows for three steps and its shot for a few: the
    // release, launcher and shot together, away from A.
    { 18, "plaza_net_effect_launcher.png", 0, LauncherBeforeRelease, GRID_DIR_LEFT },
    { 24, "plaza_net_effect_balloons.png", 60, nullptr, -1 },
};

// Stops the other's wandering (its item use sets it going again) and turns
// it, standing, to the direction.
bool HoldFacing(RoomPlayer &r, u32 direction)
{
    PlazaPerson *other = r.Other();
    if (other == nullptr) {
        return false;
    }
    PlazaPeople_SetRoutine(PlazaRoom_GetPeople(r.Room()), other, PLAZA_ROUTINE_NONE);
    GridObject *object = PlazaPerson_GetObject(other);
    if (!r.Until([&] { return GridObject_GetParam(object, GRID_PARAM_STATUS) == GRID_STATUS_STAND; }, 5000)) {
        return false;
    }
    PlazaPerson_WarpAndFace(other, GridObject_GetPosition(object), direction);
    return r.Until([&] { return PlazaPerson_GetParam(other, GRID_PARAM_DIRECTION) == direction; }, 2000);
}

s32 FigureHeight(PlazaPerson *person)
{
    FixedVec3 at {};
    PlazaFigure_GetPos(PlazaPerson_GetFigure(person), &at);
    return at.y;
}

// X until the touch screen settles on the page (a page on its way, as
// the own item page coming back into the plaza, first comes).
bool ShowOwnPage(RoomPlayer &r, u32 page)
{
    PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
    auto shown = [&] {
        return PlazaLowerScreen_GetPage(lower) == page && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE
            && PlazaLowerScreen_GetState(lower) == PLAZA_LOWER_IDLE;
    };
    r.Until([&] {
        return PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE
            && PlazaLowerScreen_GetState(lower) == PLAZA_LOWER_IDLE;
    }, 5000);
    for (int press = 0; press < 4 && !shown(); press++) {
        const u32 before = PlazaLowerScreen_GetPage(lower);
        if (!r.Frame(SIM_EXT_KEY_X)) {
            return false;
        }
        r.Until([&] {
            return PlazaLowerScreen_GetPage(lower) != before && PlazaLowerScreen_GetState(lower) == PLAZA_LOWER_IDLE;
        }, 5000);
    }
    return shown();
}

int UseItems(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    CHECK(p.WaitFor(0, room_net::kBoardSlot, 1, 30000));
    CHECK(r.Open(kFamilies[0].item, kBesideHome));
    CHECK(ShowOwnPage(r, PLAZA_LOWER_PAGE_ITEM));
    for (u32 n = 0; n < std::size(kFamilies); n++) {
        LobbySystem_SetItem(p.lobby, kFamilies[n].item);
        // A has B's new item in its profile and the previous effect over.
        CHECK(p.WaitFor(0, kStep, 1 + static_cast<s32>(n), 40000));
        CHECK(r.Until([&] {
            return PlazaRoom_IsItemEffectIdle(r.Room(), r.ownSlot) != 0
                && PlazaLowerScreen_GetButtonLook(PlazaRoom_GetLowerScreen(r.Room())) == PLAZA_LOWER_BUTTON_NORMAL;
        }, 20000));
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        p.touchX = 128;
        p.touchY = 96;
        p.touch = true;
        const bool used = r.Until([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 5000);
        p.touch = false;
        CHECK(used);
        std::printf("player %d: used item %u\n", p.userId, kFamilies[n].item);
        std::fflush(stdout);
    }
    CHECK(p.WaitFor(0, kStep, 10, 60000));
    r.Close();
    return 0;
}

int WatchFamousVisitor(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    r.window = true;
    r.waitForOther = false;
    // Slot 1's home without its lower cell; the information desk above A.
    r.cells[(room_net::HomeRow(1) + 1) * PLAZA_MAP_WIDTH + room_net::HomeColumn(1)] = 0;
    r.cells[(room_net::HomeRow(1) - 1) * PLAZA_MAP_WIDTH + room_net::HomeColumn(1) + 1] =
        room_net::MapCell(0, kInformationDesk, 1);
    CHECK(r.Open(kFamilies[0].item, kBesideHome));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::HomeColumn(1) + 1, room_net::HomeRow(1)));
    CHECK(r.otherSlot == 1);
    // Low above its cell on the way down: the figure still falling.
    CHECK(r.Until([&] {
        return r.Other() != nullptr && PlazaPerson_GetRoutine(r.Other()) == PLAZA_ROUTINE_ARRIVE
            && FigureHeight(r.Other()) < 160 * FX_ONE;
    }, 30000));
    std::printf("player %d: the other drops in at %d\n", p.userId, FigureHeight(r.Other()) / FX_ONE);
    CHECK(r.Golden(__FILE__, "plaza_net_visitor_arriving.png", 3) == 0);
    CHECK(r.Until([&] { return r.Routine(r.otherSlot) == &PlazaVisitor_Present
        && PlazaPerson_GetRoutine(r.Other()) != PLAZA_ROUTINE_ARRIVE; }, 20000));
    CHECK(r.Cell(r.Other()) == CellOf(room_net::HomeColumn(1), room_net::HomeRow(1)));

    CHECK(ShowOwnPage(r, PLAZA_LOWER_PAGE_ITEM));
    CHECK(r.Golden(__FILE__, "plaza_net_own_item_page.png") == 0);

    const LobbyProfile *other = LobbySystem_GetProfile(p.lobby, static_cast<u32>(r.otherSlot));
    CHECK(other != nullptr);
    for (u32 n = 0; n < std::size(kFamilies); n++) {
        CHECK(r.Until([&] { return LobbyProfile_GetItem(other) == kFamilies[n].item; }, 20000));
        if (kFamilies[n].facing >= 0) {
            CHECK(HoldFacing(r, static_cast<u32>(kFamilies[n].facing)));
        }
        const u32 started = PlazaRoom_GetItemEffectsStarted();
        // Every frame drawn from here: the effect's first frames are pictures.
        CHECK(r.DrawnUntil([] { return true; }, 2));
        p.Publish(kStep, 1 + static_cast<s32>(n));
        CHECK(r.DrawnUntil([&] { return PlazaRoom_GetItemEffectsStarted() == started + 1; }, 3000));
        CHECK(r.Routine(r.otherSlot) == &PlazaItemUse);
        const u32 slot = static_cast<u32>(r.otherSlot);
        if (kFamilies[n].ready != nullptr) {
            CHECK(r.DrawnUntil([&] { return kFamilies[n].ready(PlazaRoom_GetItemEffects(), slot); }, 30));
            CHECK(r.Golden(__FILE__, kFamilies[n].golden, 0) == 0);
            // The frame compared was the release's: launcher and shot.
            CHECK(PlazaItemEffects_GetPiece(PlazaRoom_GetItemEffects(), slot, 0, nullptr) != 0);
            CHECK(PlazaItemEffects_GetPiece(PlazaRoom_GetItemEffects(), slot, 1, nullptr) != 0);
            std::printf("player %d: the launcher fires\n", p.userId);
        } else if (kFamilies[n].golden != nullptr) {
            CHECK(r.Golden(__FILE__, kFamilies[n].golden, kFamilies[n].frames) == 0);
        }
        CHECK(r.Until([&] {
            return r.Routine(r.otherSlot) != &PlazaItemUse && PlazaRoom_IsItemEffectIdle(r.Room(), r.otherSlot) != 0;
        }, 20000));
        std::printf("player %d: saw item %u\n", p.userId, kFamilies[n].item);
    }
    // B stayed on its one home cell: A walks against it.
    CHECK(r.Cell(r.Other()) == CellOf(room_net::HomeColumn(1), room_net::HomeRow(1)));
    PlazaLowerScreen *lower = PlazaRoom_GetLowerScreen(r.Room());
    bool shown = false;
    for (int i = 0; i < 240 && !shown; i++) {
        CHECK(r.Frame(SIM_KEY_LEFT));
        shown = PlazaRoom_GetProfileSlot(r.Room()) == r.otherSlot && PlazaRoom_IsProfilePageOn(r.Room()) != 0;
    }
    CHECK(shown);
    CHECK(r.Until([&] {
        return PlazaLowerScreen_GetPage(lower) == PLAZA_LOWER_PAGE_PROFILE
            && PlazaLowerScreen_GetPendingPage(lower) == PLAZA_LOWER_PAGE_NONE;
    }, 5000));
    CHECK(PlazaLowerScreen_IsPhraseLayout(lower) != 0);
    std::printf("player %d: shows the famous guest's phrase\n", p.userId);
    CHECK(r.Golden(__FILE__, "plaza_net_vip_phrase.png") == 0);

    // The information desk right above A: A turns to it and asks.
    for (int i = 0; i < 60 && PlazaPerson_GetParam(r.Own(), GRID_PARAM_DIRECTION) != GRID_DIR_UP; i++) {
        CHECK(r.Press(SIM_KEY_UP));
    }
    CHECK(r.Until([&] { return r.Routine(r.ownSlot) == &PlazaPlayerControl
        && PlazaPerson_GetRoutine(r.Own()) == PLAZA_ROUTINE_PLAYER_KEYS; }, 5000));
    CHECK(r.Cell(r.Own()) == CellOf(room_net::HomeColumn(1) + 1, room_net::HomeRow(1)));
    CHECK(r.Press(SIM_KEY_A));
    CHECK(r.Routine(r.ownSlot) == &PlazaDesk_Information);
    for (int i = 0; i < 900 && PlazaCalls_IsMenuOpen() == 0; i++) {
        CHECK(PlazaCalls_IsMessageDone(r.Room()) != 0 ? r.Press(SIM_KEY_A) : r.Frame());
    }
    CHECK(PlazaCalls_IsMenuOpen() != 0 && PlazaCalls_GetMenuCount() == 8);
    std::printf("player %d: the information desk's menu\n", p.userId);
    CHECK(r.Golden(__FILE__, "plaza_net_info_menu.png") == 0);
    CHECK(r.Press(SIM_KEY_B));
    CHECK(r.Until([&] { return r.Routine(r.ownSlot) == &PlazaPlayerControl; }, 20000));
    p.Publish(kStep, 10);
    r.Close();
    return 0;
}

int Famous(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    return p.index == 0 ? WatchFamousVisitor(r) : UseItems(r);
}

TEST(PlazaVisitorsNet, AFamousGuestDropsInBesideAUsesItemsOfThreeFamiliesAndShowsItsPhraseThenADeskAnswers)
{
    test::TempDir dir;
    std::vector<u8> guests(4 + 8, 0);
    test::PutU32(guests, 4, static_cast<u32>(kFamousUsers[1]));
    test::PutU32(guests, 8, kFamousSeed);
    const std::string list = dir.file("guests.bin");
    test::WriteFile(list, std::string(guests.begin(), guests.end()));
    const test::PlazaPlayersPorts ports { 30380, 30381, 30382 };
    test::OnlineService service(test::PlazaServiceArgs(ports, { "--lobby-web-reply", "getVIP=" + list }));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kFamousUsers[0], kFamousUsers[1] };
    config.timeoutSeconds = 180;
    config.prepare = [](u32 index) {
        if (index == 0) {
            room_net::OpenWindow();
            room_net::WritePassphraseWords();
        }
    };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Famous);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (const test::ChildResult &r : players) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    const std::string &a = players[0].output;
    for (const FamilyShot &shot : kFamilies) {
        EXPECT_NE(a.find("saw item " + std::to_string(shot.item)), std::string::npos) << a;
        EXPECT_NE(players[1].output.find("used item " + std::to_string(shot.item)), std::string::npos)
            << players[1].output;
    }
    EXPECT_NE(a.find("the launcher fires"), std::string::npos) << a;
    EXPECT_NE(a.find("shows the famous guest's phrase"), std::string::npos) << a;
    EXPECT_NE(a.find("the information desk's menu"), std::string::npos) << a;
}

} // namespace
