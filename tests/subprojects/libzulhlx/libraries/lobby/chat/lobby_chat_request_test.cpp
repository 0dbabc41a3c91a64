// The chat layer's single requests: messages, keys, lists and modes, their
// limits and refusals, holders and their answers.
#include "chat_fixture.h"

namespace {

using namespace chattest;

// Turns each answer into a line of text in order of arrival, so one vector comparison checks
// content, order and number of calls together.
struct Answers {
    std::vector<std::string> keys;  // "success base id key value"
    std::vector<std::string> lists; // "success count base,base,..."
    std::vector<std::string> users; // "success base id,id,..."
    // Written as "success base flags limit", with the seven flags as single digits in the order
    // that ModeDone prints them.
    std::vector<std::string> modes;
};
// Global because the callbacks are plain functions and leave their user pointer unused. Tests that
// read it empty it first.
Answers gAnswers;

// A failed key request passes null for key and value. Both are replaced with "(null)", since
// building a std::string from a null pointer is undefined.
void KeyDone(int success, const char *base, int userId, const char *key, const char *value, void *)
{
    gAnswers.keys.push_back(std::to_string(success) + " " + base + " " + std::to_string(userId) + " " +
        (key != nullptr ? key : "(null)") + " " + (value != nullptr ? value : "(null)"));
}

// Each channel is written as base/users, for example "1 1 other/1". A failure has count 0, so the
// arrays are not touched and the text is "0 0".
void ListDone(int success, int count, const char **names, const char **, const int *users, void *)
{
    std::string text = std::to_string(success) + " " + std::to_string(count);
    for (int i = 0; i < count; i++) {
        text += " " + std::string(names[i]) + "/" + std::to_string(users[i]);
    }
    gAnswers.lists.push_back(text);
}

void UsersDone(int success, const char *base, int count, const int *ids, void *)
{
    std::string text = std::to_string(success) + " " + base;
    for (int i = 0; i < count; i++) {
        text += " " + std::to_string(ids[i]);
    }
    gAnswers.users.push_back(text);
}

// Reads m without a null check, relying on failed mode requests making no callback at all. An
// invite-only channel closed to outside messages with a limit of 20 gives "1 room 1000100 20".
void ModeDone(int success, const char *base, const HLXi_LobbyChannelMode *m, void *)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d %s %d%d%d%d%d%d%d %d", success, base, m->inviteOnly, m->isPrivate, m->secret,
        m->moderated, m->noExternalMessages, m->onlyOpsChangeTopic, m->flagE, m->userLimit);
    gAnswers.modes.push_back(text);
}

TEST(LobbyChatRequest, RequestsOutsideTheReadyStateAreRefused)
{
    // No connect is made, so every call below meets a layer without a context.
    lobbytest::InstallHeap();
    const HLXi_LobbyChannelMode mode {};
    const s32 results[] = {
        ZVQ_LobbyChatSendChannelMessage("room", "x"),
        ZVQ_LobbyChatSendUserMessage(1, "x"),
        ZVQ_LobbyChatSetKey("room", -1, "k", "v"),
        ZVQ_LobbyChatRequestKey("room", -1, "k", KeyDone, nullptr),
        ZVQ_LobbyChatListChannels("*", ListDone, nullptr),
        ZVQ_LobbyChatListUsers("room", UsersDone, nullptr),
        ZVQ_LobbyChatSetChannelMode("room", &mode),
        ZVQ_LobbyChatRequestChannelMode("room", ModeDone, nullptr),
        ZVQ_LobbyChatEnterChannel("room", nullptr, 0, &kChannelCallbacks, OnEnter, nullptr),
        ZVQ_LobbyChatLeaveChannel("room"),
    };
    // All ten calls share the same refusal, whatever their arguments; the state is looked at
    // before anything else.
    for (s32 r : results) {
        EXPECT_EQ(r, 4);
    }
    EXPECT_FALSE(ZVQ_LobbyChatIsInChannel("room"));
    // The error code is 0 without a context too, and its displayed form is the bare base of 42000.
    EXPECT_EQ(ZVQ_LobbyChatGetErrorCode(), 0);
    EXPECT_EQ(ZVQ_LobbyChatToDisplayErrorCode(0), 42000);
}

TEST(LobbyChatRequest, LimitsAndUnsafeTextsAreCheckedBeforeAnythingIsSent)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_11_1\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(10));
        CHECK(Enter("room") == 1);
        auto peer = [] { ChatClient_Service(gPeer.handle); };
        // The peer listens in the channel for the whole table, so anything that got past a refusal
        // would reach it.
        CHECK(PeerJoin("N_12_1", "room"));
        // The strings sit on both sides of the limits: 399 characters are the most a text or value
        // may have, and 19 the most for a key.
        const std::string t399(399, 'a');
        const std::string t400(400, 'a');
        const std::string k19(19, 'k');
        const std::string k20(20, 'k');
        struct Case {
            const char *name;
            // A std::function, because some of the calls capture the long strings by reference;
            // those strings are declared before the table and outlive it.
            std::function<s32()> call;
            s32 result;
        };
        // The refused characters are the ones that carry structure. A line feed ends a protocol
        // line, so "a\nQUIT :" would go out as two commands. Backslashes separate keys from
        // values, so the value v\forged\1 would be read as v followed by a second pair, forged
        // with the value 1.
        const std::vector<Case> cases {
            { "text 399", [&] { return ZVQ_LobbyChatSendChannelMessage("room", t399.c_str()); }, 0 },
            { "text 400", [&] { return ZVQ_LobbyChatSendChannelMessage("room", t400.c_str()); }, 3 },
            { "text LF", [] { return ZVQ_LobbyChatSendChannelMessage("room", "a\nQUIT :"); }, 3 },
            { "text CR", [] { return ZVQ_LobbyChatSendChannelMessage("room", "a\rb"); }, 3 },
            { "user text 400", [&] { return ZVQ_LobbyChatSendUserMessage(12, t400.c_str()); }, 3 },
            { "user without a channel", [] { return ZVQ_LobbyChatSendUserMessage(13, "x"); }, 3 },
            { "user LF", [] { return ZVQ_LobbyChatSendUserMessage(12, "x\ny"); }, 3 },
            { "key 19 value 399", [&] { return ZVQ_LobbyChatSetKey("room", -1, k19.c_str(), t399.c_str()); }, 0 },
            { "key 20", [&] { return ZVQ_LobbyChatSetKey("room", -1, k20.c_str(), "v"); }, 3 },
            { "value 400", [&] { return ZVQ_LobbyChatSetKey("room", -1, "k", t400.c_str()); }, 3 },
            { "key backslash", [] { return ZVQ_LobbyChatSetKey("room", -1, "a\\b", "v"); }, 3 },
            { "key blank", [] { return ZVQ_LobbyChatSetKey("room", -1, "a b", "v"); }, 3 },
            { "value backslash", [] { return ZVQ_LobbyChatSetKey("room", -1, "k", "v\\forged\\1"); }, 3 },
            { "value LF", [] { return ZVQ_LobbyChatSetKey("room", -1, "k", "v\n"); }, 3 },
            { "user key unknown id", [] { return ZVQ_LobbyChatSetKey("room", 13, "k", "v"); }, 3 },
            { "request key 20", [&] { return ZVQ_LobbyChatRequestKey("room", -1, k20.c_str(), KeyDone, nullptr); }, 3 },
            { "request key blank", [] { return ZVQ_LobbyChatRequestKey("room", -1, "a b", KeyDone, nullptr); }, 3 },
            { "request key unknown id", [] { return ZVQ_LobbyChatRequestKey("room", 13, "k", KeyDone, nullptr); }, 3 },
            { "list users outside", [] { return ZVQ_LobbyChatListUsers("elsewhere", UsersDone, nullptr); }, 5 },
            { "enter with a blank", [] { return ZVQ_LobbyChatEnterChannel("a b", nullptr, 0, &kChannelCallbacks, OnEnter, nullptr); }, 3 },
        };
        const size_t holders = ZVQ_LobbyChatGetContext()->holders.size();
        for (const Case &k : cases) {
            const s32 r = k.call();
            // Names the failing row first, since the check is the same line for all of them.
            if (r != k.result) {
                std::printf("%s: %d\n", k.name, r);
            }
            CHECK(r == k.result);
        }
        // The refused requests, including those with a callback, must not leave a holder waiting
        // for an answer that can never come.
        CHECK(ZVQ_LobbyChatGetContext()->holders.size() == holders);
        // The peer hears exactly the two that went out: nothing else was
        // sent, and no forged line reached it.
        ChatClient_SendChannelMessage(gPeer.handle, (std::string(kPrefix) + "room").c_str(), "end", CHAT_MESSAGE_UTM);
        // Waits for both directions: the layer has heard the peer, and the peer has heard the
        // layer.
        CHECK(StepUntil([] { return Logged("msg room 12 end") && !gPeer.heard.empty(); }, 8000, peer));
        // Some more steps give a message that should not have been sent time to show up before the
        // count is taken.
        StepFor(100, peer);
        CHECK(gPeer.heard.size() == 1);
        // Searches inside the text because the sender's nick stands in front. The full 399
        // characters must arrive uncut.
        CHECK(gPeer.heard[0].find(" 3 " + t399) != std::string::npos);
        ChatClient_Disconnect(gPeer.handle);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatRequest, KeysListsAndModesComeBackThroughTheirHolders)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_21_1\n"
                                     "start join #GSP!plaza!R!room guest\n"
                                     "start key #GSP!plaza!R!room N_21_1 b_lib_u_user AbC.-*\n"
                                     "start key #GSP!plaza!R!room guest b_lib_u_user g\n"
                                     "start join #GSP!plaza!R!other N_22_1\n"
                                     "start join #GSP!plaza!R!third N_23_1\n"
                                     "start join #GSP!plaza!Q!foreign N_24_1\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(20));
        CHECK(Enter("room") == 1);
        gEvents.log.clear();
        gAnswers = {};
        CHECK(ZVQ_LobbyChatSetKey("room", -1, "b_lib_c_time", "1234") == 0);
        CHECK(ZVQ_LobbyChatSetKey("room", 20, "b_lib_u_system", "own") == 0);
        // The player's own key was set second, so when its event is there the channel key's event
        // has come as well.
        CHECK(StepUntil([] { return Logged("key room 20 b_lib_u_system=own"); }));
        CHECK(Logged("key room -1 b_lib_c_time=1234"));
        // Setting a key reports back through the channel's key event and makes no holder, unlike
        // the requests below.
        CHECK(ZVQ_LobbyChatGetContext()->holders.empty());
        CHECK(ZVQ_LobbyChatRequestKey("room", -1, "b_lib_c_time", KeyDone, nullptr) == 0);
        CHECK(ZVQ_LobbyChatRequestKey("room", 21, "b_lib_u_user", KeyDone, nullptr) == 0);
        // Returns 0 although the player is not in that channel: the request goes out, and the
        // failure comes back later through the callback with null key and value.
        CHECK(ZVQ_LobbyChatRequestKey("nowhere", -1, "k", KeyDone, nullptr) == 0);
        CHECK(ZVQ_LobbyChatListChannels("*", ListDone, nullptr) == 0);
        CHECK(ZVQ_LobbyChatListChannels("o*", ListDone, nullptr) == 0);
        CHECK(ZVQ_LobbyChatListUsers("room", UsersDone, nullptr) == 0);
        HLXi_LobbyChannelMode mode {};
        mode.inviteOnly = 1;
        mode.noExternalMessages = 1;
        mode.userLimit = 20;
        // Sent ahead of the mode request on the same connection, so the request reads back the
        // mode set here.
        CHECK(ZVQ_LobbyChatSetChannelMode("room", &mode) == 0);
        CHECK(ZVQ_LobbyChatRequestChannelMode("room", ModeDone, nullptr) == 0);
        // A mode asked of no channel fails: its holder goes, nothing is called.
        CHECK(ZVQ_LobbyChatRequestChannelMode("nowhere", ModeDone, nullptr) == 0);
        // Three key requests, two channel lists, one user list and two mode requests make eight.
        // Setting the mode adds none.
        CHECK(ZVQ_LobbyChatGetContext()->holders.size() == 8);
        // The holders are the only common sign that everything is settled, since the mode request
        // to "nowhere" ends without a callback.
        CHECK(StepUntil([] { return ZVQ_LobbyChatGetContext()->holders.empty(); }));
        const std::vector<std::string> keys { "1 room -1 b_lib_c_time 1234", "1 room 21 b_lib_u_user AbC.-*",
            "0 nowhere -1 (null) (null)" };
        CHECK(gAnswers.keys == keys);
        // Room counts three: N_21_1, the guest and the player. The channel foreign lies under
        // another prefix and is left out, and the pattern o* leaves only other.
        const std::vector<std::string> lists { "1 3 other/1 room/3 third/1", "1 1 other/1" };
        for (const std::string &l : gAnswers.lists) {
            std::printf("list: %s\n", l.c_str());
        }
        CHECK(gAnswers.lists == lists);
        // The guest has no id; the server lists nicks in order.
        const std::vector<std::string> users { "1 room 20 21" };
        CHECK(gAnswers.users == users);
        // The single entry also proves that the failed request to "nowhere" called nothing.
        const std::vector<std::string> modes { "1 room 1000100 20" };
        CHECK(gAnswers.modes == modes);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

// Checks the formatter on its own and then feeds its text to the parser, without any connection.
TEST(LobbyChatRequest, TheModeTextListsEveryFlagInOrder)
{
    struct Case {
        ChatChannelMode mode;
        const char *text;
    };
    // Every flag is written with a plus or a minus, and l stands between t and e. The number
    // follows only a limit above 0: 20 gives +l and " 20", while 0 and -4 both give -l and no
    // number.
    const Case cases[] = {
        { { 1, 0, 0, 0, 1, 0, 0, 20 }, "+i-p-s-m+n-t+l-e 20" },
        { { 0, 0, 0, 0, 0, 0, 0, 0 }, "-i-p-s-m-n-t-l-e" },
        { { 1, 1, 1, 1, 1, 1, 1, -4 }, "+i+p+s+m+n+t-l+e" },
    };
    for (const Case &k : cases) {
        char text[64];
        ChatClient_FormatMode(&k.mode, text, sizeof text);
        EXPECT_STREQ(text, k.text);
        ChatChannelMode back {};
        const std::string all = text;
        // The flags end at the first blank. Without one, find gives npos, substr then returns the
        // whole text, and the parser gets an empty limit.
        const size_t space = all.find(' ');
        ChatClient_ParseMode(all.substr(0, space).c_str(), space != std::string::npos ? text + space + 1 : "", &back);
        EXPECT_EQ(back.inviteOnly, k.mode.inviteOnly);
        // A negative limit does not survive the round trip: it is written as -l, so -4 is read
        // back as 0.
        EXPECT_EQ(back.limit, k.mode.limit > 0 ? k.mode.limit : 0);
    }
}

TEST(LobbyChatRequest, UnansweredRequestsFailOnceAfterSixtySecondsOrAtTheDisconnect)
{
    test::TempDir dir;
    // The server keeps silent on these two requests only, so entering the channel still works as
    // usual.
    auto service = StartService(dir, "welcome ignore GETCHANKEY\nwelcome ignore LIST\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(30));
        CHECK(Enter("room") == 1);
        gAnswers = {};
        CHECK(ZVQ_LobbyChatRequestKey("room", -1, "k", KeyDone, nullptr) == 0);
        // A short wait first shows that the request is really pending; otherwise an early failure
        // could pass for the timeout.
        StepFor(150);
        CHECK(gAnswers.keys.empty());
        // Moves the client's clock on by the whole timeout, so the test does not have to sit
        // through it.
        gClientMs += CHAT_REQUEST_TIMEOUT_MS;
        CHECK(StepUntil([] { return !gAnswers.keys.empty(); }));
        // The size check is what proves that the holder answers once.
        CHECK(gAnswers.keys.size() == 1 && gAnswers.keys[0] == "0 room -1 (null) (null)");
        // Still pending at the disconnect: answered as a failure inside it.
        CHECK(ZVQ_LobbyChatListChannels("*", ListDone, nullptr) == 0);
        StepFor(50);
        CHECK(gAnswers.lists.empty());
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        // Read right after the call with no step in between: the callback ran inside the
        // disconnect, before the context went away.
        CHECK(gAnswers.lists.size() == 1 && gAnswers.lists[0] == "0 0");
        CHECK(ZVQ_LobbyChatGetContext() == nullptr);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatRequest, HolderIdsKeepRisingAcrossContexts)
{
    test::TempDir dir;
    auto service = StartService(dir, "welcome ignore LIST\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        // The ids are copied out because the holders themselves are gone after each round's
        // disconnect.
        std::vector<s32> ids;
        // Each round has a context of its own, so a counter kept in the context would start over
        // in the second round.
        for (int round = 0; round < 2; round++) {
            CHECK(ConnectReady(40 + round));
            for (int i = 0; i < 2; i++) {
                CHECK(ZVQ_LobbyChatListChannels("*", ListDone, nullptr) == 0);
            }
            // The server ignores the list requests, so both holders are still there to be read.
            // The check below relies on the walk giving them in the order they were made.
            for (const UnkClass_ov66_02243C74 *h : ZVQ_LobbyChatGetContext()->holders) {
                ids.push_back(h->GetId());
            }
            // The pending lists are answered as failures inside it.
            CHECK(ZVQ_LobbyChatDisconnect() == 0);
        }
        CHECK(ids.size() == 4);
        // Within one context the ids are consecutive. Across contexts they only have to rise, so a
        // gap between the second and the third is allowed.
        CHECK(ids[1] == ids[0] + 1 && ids[2] > ids[1] && ids[3] == ids[2] + 1);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
