// Two players of one plaza talk, each a process of its own running the real
// plaza room over the lobby service: A faces B and presses A; they greet
// (their trainers of two languages),
// compare items and A takes B's (B's plaza shows A holding it), A asks a
// question, both answer alike and A ends the talk; both players walk free
// again and B's news board holds the pair and the item. A's screens at the
// greeting, the choice menu and the question topics are pictures: A prints
// in the real window at text speed.
#include "plaza_room_players.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_talk.h"
#include "game/plaza_lobby/plaza/plaza_visitors.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/numbers/random.h"
#include "reg/reg_input.h"
#include "support/online_service.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using room_net::CellOf;
using room_net::RoomPlayer;

constexpr u32 kStep = 0; // board slot: the last step a player reached
const s32 kUsers[2] = { 730, 731 };
constexpr u32 kItemA = 5;
constexpr u32 kItemB = 20;
// Trainers of two languages: the greeting joins both.
constexpr u32 kLanguageA = 2;
constexpr u32 kLanguageB = 3;
constexpr u32 kTopicSeed = 4321;
// Both stand right of slot 1's home, facing it: the other player is slot 1
// in each client's list.
const PlazaEntryRecord kEntry { 9, 20, GRID_DIR_LEFT, 3, 0 };

std::string Messages()
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    static constexpr u32 kBanks[] = { 672, 673, 695, 662 };
    std::string text;
    for (u32 i = 0; i < count; i++) {
        text += (text.empty() ? "" : " ") + std::to_string(kBanks[shown[i].bank & 3]) + "/"
            + std::to_string(shown[i].entry);
    }
    return text;
}

bool Has(const std::string &text, const std::string &what)
{
    return (" " + text + " ").find(" " + what + " ") != std::string::npos;
}

bool HasControl(RoomPlayer &r)
{
    return r.Room() != nullptr && r.Routine(r.ownSlot) == &PlazaPlayerControl
        && PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(r.Room()), r.ownSlot) == 0
        && PlazaPerson_GetRoutine(r.Own()) == PLAZA_ROUTINE_PLAYER_KEYS;
}

bool Choose(RoomPlayer &r, u32 row)
{
    for (u32 i = 0; i < row; i++) {
        if (!r.Press(SIM_KEY_DOWN)) {
            return false;
        }
    }
    return r.Press(SIM_KEY_A);
}

bool WaitMenu(RoomPlayer &r, int limitMs = 20000)
{
    const bool open = r.Until([] { return PlazaCalls_IsMenuOpen() != 0; }, limitMs);
    if (!open) {
        std::printf("player %d: no menu; messages %s\n", r.p.userId, Messages().c_str());
    }
    return open;
}

int Ask(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    const u32 ahead = CellOf(kEntry.column - 2, kEntry.row);
    bool asked = false;
    for (int attempt = 0; attempt < 20 && !asked; attempt++) {
        CHECK(r.Until([&] {
            return HasControl(r) && r.Wandering(r.otherSlot) && r.Cell(r.Other()) == ahead
                && PlazaPerson_GetParam(r.Other(), GRID_PARAM_STATUS) == 0
                && PlazaRoom_IsTalkBlocked(r.Room(), r.otherSlot) == 0;
        }, 60000));
        CHECK(r.Press(SIM_KEY_A));
        asked = r.Routine(r.ownSlot) == &PlazaTalk_Requester;
    }
    CHECK(asked);
    std::printf("player %d: asks the other to talk\n", p.userId);
    // The greeting between the two languages: both players' greetings
    // printed, each joining both languages' words.
    CHECK(r.Until([&] {
        const std::string said = Messages();
        return Has(said, "662/11") && Has(said, "662/12") && PlazaCalls_IsMessageDone(r.Room()) != 0;
    }));
    CHECK(r.Golden(__FILE__, "plaza_net_greeting_two_languages.png") == 0);
    CHECK(WaitMenu(r));
    const std::string greeted = Messages();
    std::printf("player %d: greeted: %s\n", p.userId, greeted.c_str());
    CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == LOBBY_STATUS_TALKING);
    CHECK(r.Golden(__FILE__, "plaza_net_talk_menu.png") == 0);
    CHECK(PlazaCalls_IsMenuOpen() != 0);

    // Compare the items and take the other's.
    CHECK(Choose(r, 0));
    CHECK(WaitMenu(r));
    CHECK(Choose(r, 0));
    CHECK(r.Until([&] { return LobbyProfile_GetItem(LobbySystem_GetOwnProfile(p.lobby)) == kItemB; }));
    CHECK(WaitMenu(r));
    std::printf("player %d: took item %u\n", p.userId, LobbyProfile_GetItem(LobbySystem_GetOwnProfile(p.lobby)));

    // A question: the first topic offered, answered with the second answer.
    // The topics offered are drawn at random: a fixed seed for the picture.
    RandomMT_Init(kTopicSeed);
    CHECK(Choose(r, 1));
    CHECK(WaitMenu(r));
    CHECK(r.Golden(__FILE__, "plaza_net_question_menu.png") == 0);
    CHECK(PlazaCalls_IsMenuOpen() != 0);
    CHECK(Choose(r, 0));
    CHECK(WaitMenu(r));
    CHECK(Choose(r, 1));
    p.Publish(kStep, 1);
    PlazaCalls_Reset();
    CHECK(WaitMenu(r, 30000));
    const std::string verdict = Messages();
    std::printf("player %d: after the answers: %s\n", p.userId, verdict.c_str());
    CHECK(Has(verdict, "662/51"));

    // End the talk.
    CHECK(Choose(r, 2));
    CHECK(r.Until([&] { return HasControl(r); }, 20000));
    CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == LOBBY_STATUS_FREE);
    std::printf("player %d: ended the talk\n", p.userId);
    p.Publish(kStep, 2);
    CHECK(p.WaitFor(1, kStep, 2, 30000));
    return 0;
}

int Answer(RoomPlayer &r)
{
    test::PlazaPlayer &p = r.p;
    CHECK(r.Until([&] { return r.Routine(r.ownSlot) == &PlazaTalk_Responder; }, 90000));
    std::printf("player %d: was asked to talk\n", p.userId);
    CHECK(WaitMenu(r, 60000));
    CHECK(p.board->value[0][kStep].load() == 1);
    CHECK(Choose(r, 1));
    std::printf("player %d: answered\n", p.userId);
    CHECK(r.Until([&] { return HasControl(r); }, 40000));
    const std::string said = Messages();
    std::printf("player %d: talk over: %s\n", p.userId, said.c_str());
    CHECK(Has(said, "662/51"));
    CHECK(LobbySystem_GetOwnProfile(p.lobby)->status == LOBBY_STATUS_FREE);
    CHECK(LobbyProfile_GetItem(LobbySystem_GetOwnProfile(p.lobby)) == kItemB);
    const LobbyProfile *asker = LobbySystem_GetProfile(p.lobby, static_cast<u32>(r.otherSlot));
    CHECK(asker != nullptr);
    CHECK(r.Until([&] { return LobbyProfile_GetItem(asker) == kItemB; }, 10000));
    std::printf("player %d: the other holds item %u\n", p.userId, LobbyProfile_GetItem(asker));
    CHECK(r.Until([&] { return r.Wandering(r.otherSlot); }, 20000));
    // The news board's queue names the pair and the item taken.
    LobbyNews *news = LobbySystem_GetNews(p.lobby);
    std::string items;
    while (news != nullptr && LobbyNews_HasItems(news) != 0) {
        items += (items.empty() ? "" : " ") + std::to_string(LobbyNews_GetFirstType(news)) + ":"
            + std::to_string(LobbyNews_GetFirstPlayer(news, 0)) + "," + std::to_string(LobbyNews_GetFirstPlayer(news, 1));
        LobbyNews_RemoveFirst(news);
    }
    std::printf("player %d: news %s\n", p.userId, items.c_str());
    // Slots are B's own list: B is 0, A is 1. The item's news names the
    // giver first; the question's the asker.
    CHECK(Has(items, std::to_string(LOBBY_NEWS_PAIR_ITEM) + ":0,1"));
    CHECK(Has(items, std::to_string(LOBBY_NEWS_PAIR) + ":1,0"));
    p.Publish(kStep, 2);
    CHECK(p.WaitFor(0, kStep, 2, 30000));
    return 0;
}

int Talk(test::PlazaPlayer &p)
{
    RoomPlayer r(p);
    r.window = p.index == 0;
    CHECK(r.Open(p.index == 0 ? kItemA : kItemB, kEntry));
    CHECK(r.Cell(r.Own()) == CellOf(kEntry.column - 1, kEntry.row));
    CHECK(r.otherSlot == 1);
    const int result = p.index == 0 ? Ask(r) : Answer(r);
    r.Close();
    return result;
}

TEST(PlazaTalkNet, AAsksBTheyGreetATakesBsItemBothAnswerAQuestionAlikeAndAEndsIt)
{
    const test::PlazaPlayersPorts ports { 30154, 30155, 30156 };
    test::OnlineService service(test::PlazaServiceArgs(ports));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.languages = { kLanguageA, kLanguageB };
    config.timeoutSeconds = 240;
    config.prepare = [](u32 index) {
        if (index == 0) {
            room_net::OpenWindow();
        }
    };
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, Talk);
    room_net::PrintPlayerLines(players);
    ASSERT_EQ(players.size(), 2u);
    for (const test::ChildResult &r : players) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    const std::string &a = players[0].output;
    const std::string &b = players[1].output;
    EXPECT_NE(a.find("took item 20"), std::string::npos) << a;
    EXPECT_NE(a.find("ended the talk"), std::string::npos) << a;
    EXPECT_NE(b.find("was asked to talk"), std::string::npos) << b;
    EXPECT_NE(b.find("the other holds item 20"), std::string::npos) << b;
    EXPECT_NE(b.find("news 1:0,1 0:1,0"), std::string::npos) << b;
}

} // namespace
