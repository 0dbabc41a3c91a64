// The match context over a scripted online library: the connect and login
// steps, matchmaking starts, the message frames, keep-alives, time-outs,
// closes, error handling and group memory, without a network.
#include "game/online/online_match.h"
#include "game/online/online_match_library.h"

#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"

#include "auth/hlx_internet.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// One call of Filter. It is recorded before the answer is worked out, so a send that nobody takes
// is listed here too.
struct Sent {
    u32 bitmap;
    Bytes bytes;
};

// What the scripted library was asked and what it answers.
struct Fake {
    u32 profile = 1;
    u32 ownConsole = 1;
    u32 dirty = 0;
    u32 connectDone = 1;
    u32 connectStatus = HLX_INTERNET_CONNECTED;
    // Zero means no error. LastError keeps giving the same error until ClearError is called, so a
    // test sets the class, code and type once and the context may read them several times.
    u32 errorClass = 0;
    s32 errorCode = 0;
    u32 errorType = 0;
    u32 clears = 0;
    u32 shutdowns = 0;
    u32 cleanups = 0;
    u32 myAid = 0;
    u32 connected = 0;
    u32 hosts = 1;
    u32 ready = 1;
    u32 serverModeResult = 1;
    // A host still serving after its players left: every start is refused
    // until its close is asked for again.
    bool stillServing = false;
    u32 closeAlls = 0;
    // The AIDs a send reaches (all when ~0).
    u32 takes = ~0u;
    // Sends that end inside the call, as the transport's do when they fit.
    bool doneAtOnce = false;
    s32 productId = 0;
    std::string gameName;
    std::string secretKey;
    u32 beginLogins = 0;
    u8 option[8] = {};
    std::vector<std::pair<std::string, std::string>> keys;
    // Where each key's value stays for the library to read when it reports.
    std::vector<const char *> keyValues;
    std::string filter;
    u32 anybodySize = 0;
    std::vector<Sent> sent;
    std::vector<u32> timeouts; // aid * 100000 + ms
    u32 buffers = 0;
    u32 auxFlags = 0;
    // A group service: no voice chat starts with a match (its microphone
    // and stream need the sound driver, which these cases do without).
    u32 serviceType = 29;
    std::vector<s32> errorsSeen;
    // The callbacks the context hands over are kept here, and a test calls them itself to play the
    // library's part. They stay null until they are registered, which is why the helpers check
    // them before the first call.
    HlxLoginCallback login = nullptr;
    HlxUpdateServersCallback rosterDone = nullptr;
    HlxMatchCallback anybodyDone = nullptr;
    HlxServerMatchCallback serverDone = nullptr;
    HlxConnectionClosedCallback closed = nullptr;
    HlxReceiveCallback receive = nullptr;
    HlxSendDoneCallback sendDone = nullptr;
    HlxReceiveTimeoutCallback timeout = nullptr;
    std::vector<Bytes> published;
};
// The library table holds plain function pointers, so its functions can share state only through
// this object. SetUp replaces it whole, which also drops callbacks left by an earlier context.
Fake f;

void SetAllocator(HlxAllocFn, HlxFreeFn) {}
void InitConnect(HlxInternetConnect *, u32, u32, u32) {}
void SelectServer(u32) {}
void ConnectAsync() {}
void ProcessConnect() {}
u32 ConnectDone()
{
    return f.connectDone;
}
u32 ConnectStatus()
{
    return f.connectStatus;
}
void CleanupConnect()
{
    f.cleanups++;
}
u32 LastError(s32 *code, u32 *type)
{
    *code = f.errorCode;
    *type = f.errorType;
    return f.errorClass;
}
// Returns the class that stood before the call and resets class and code. The type stays as it
// was, which does no harm while the class is 0.
u32 ClearError()
{
    f.clears++;
    const u32 was = f.errorClass;
    f.errorClass = 0;
    f.errorCode = 0;
    return was;
}
u32 HasProfile(const void *)
{
    return f.profile;
}
u32 OwnConsole(const void *)
{
    return f.ownConsole;
}
u32 Dirty(const void *)
{
    return f.dirty;
}
void ClearDirty(void *)
{
    f.dirty = 0;
}
void Setup(HlxFriendsMatchControl *, void *, s32 productId, const char *gameName, const char *secretKey, u32, u32,
    u8 *, s32)
{
    f.productId = productId;
    f.gameName = gameName;
    f.secretKey = secretKey;
}
void Owner(OsOwnerInfo *info)
{
    *info = {};
    info->nickname[0] = 'A';
    info->nicknameLength = 1;
}
// Only notes the request. The login ends when the test calls f.login, so a test can look at the
// state in between.
u32 BeginLogin(const u16 *, void *, HlxLoginCallback callback, void *)
{
    f.beginLogins++;
    f.login = callback;
    return 1;
}
// Does no work, so no callback comes from stepping the library. Callbacks come from the tests' own
// calls, or from Filter when doneAtOnce is set.
u32 Step()
{
    return 0;
}
u32 BeginRoster(void *, HlxUpdateServersCallback done, void *, HlxFriendStatusFn, void *, HlxFriendDeletedFn, void *)
{
    f.rosterDone = done;
    return 1;
}
void StatusCallback(HlxFriendStatusFn, void *) {}
void Shutdown()
{
    f.shutdowns++;
}
// Copies eight bytes whichever option is set, so the value passed must be at least that long.
u32 SetOption(u32, const void *value)
{
    std::memcpy(f.option, value, sizeof f.option);
    return 0;
}
// Keeps the text twice: a copy as it was at the call, and the bare pointer. Reading through the
// pointer later shows whether the context kept the value alive and unchanged.
u32 StringKey(u32, const char *name, const char *value)
{
    f.keys.emplace_back(name, value);
    f.keyValues.push_back(value);
    return 100;
}
u32 Anybody(u8 size, const char *filter, HlxMatchCallback callback, void *, HlxEvaluateFn, void *)
{
    f.anybodySize = size;
    f.filter = filter;
    f.anybodyDone = callback;
    return 1;
}
// The callback is stored even when the start is refused. While stillServing is set the answer is 0
// whatever serverModeResult says, and only CloseAll lifts that.
u32 ServerMode(u8, HlxServerMatchCallback callback, void *, HlxNewHostFn, void *)
{
    f.serverDone = callback;
    return f.stillServing ? 0 : f.serverModeResult;
}
u32 ServerJoin(s32, HlxServerMatchCallback callback, void *, HlxNewHostFn, void *)
{
    f.serverDone = callback;
    return 1;
}
u32 Cancel()
{
    return 1;
}
u32 StopAccepting(HlxStopFn, void *)
{
    return 1;
}
u32 SetClosed(HlxConnectionClosedCallback callback, void *)
{
    f.closed = callback;
    return 1;
}
s32 CloseAll()
{
    f.closeAlls++;
    f.stillServing = false;
    return 0;
}
s32 DropBitmap(u32 *)
{
    return 0;
}
u32 Hosts()
{
    return f.hosts;
}
u32 MyAid()
{
    return f.myAid;
}
u32 Connected()
{
    return f.connected;
}
u32 CanSend(u32)
{
    return f.ready;
}
// Returns the AIDs that took the message, which may include the sender's own bit. With doneAtOnce
// the delivery is reported before this function returns, but only if some other AID took it: for
// own AID 0, bitmap 0b11 and all taking, 0b10 is left and the callback runs; with takes 0b01
// nothing is left and it does not.
u32 Filter(u32 bitmap, const u8 *data, u32 length)
{
    f.sent.push_back({ bitmap, Bytes(data, data + length) });
    if (f.doneAtOnce && f.sendDone != nullptr && (bitmap & f.takes & ~(1u << f.myAid)) != 0) {
        f.sendDone(length, 1);
    }
    return bitmap & f.takes;
}
u32 ReceiveBuffer(u32, u8 *buffer, u32)
{
    f.buffers += buffer != nullptr ? 1 : 0;
    return 1;
}
u32 SendDone(HlxSendDoneCallback callback)
{
    f.sendDone = callback;
    return 1;
}
u32 Receive(HlxReceiveCallback callback)
{
    f.receive = callback;
    return 1;
}
u32 TimeoutCallback(HlxReceiveTimeoutCallback callback)
{
    f.timeout = callback;
    return 1;
}
// A time of 0 is accepted but not recorded, so f.timeouts holds only the watches that were set.
// AID 1 with 10000 ms is stored as 110000.
u32 Timeout(u32 aid, u32 ms)
{
    if (ms != 0) {
        f.timeouts.push_back(aid * 100000 + ms);
    }
    return 1;
}
u32 Mutual(const u8 *)
{
    return 1;
}
// Gives every friend state 6 and no status data. As 6 differs from the 0 an unpolled friend reads
// as, a test can tell which friends were asked about.
s32 FriendStatus(const u8 *, void *, u32, s32 *size)
{
    *size = 0;
    return 6;
}
u32 PutStatus(const void *data, u32 size)
{
    const u8 *b = static_cast<const u8 *>(data);
    f.published.emplace_back(b, b + size);
    return 1;
}

// The entries are matched by position, so their order must follow the members of
// OnlineMatchLibrary. Several share one signature, such as HasProfile, OwnConsole and Dirty or
// Hosts, MyAid and Connected, and the compiler would accept two of those swapped.
const OnlineMatchLibrary kFake {
    SetAllocator, InitConnect, SelectServer, ConnectAsync, ProcessConnect, ConnectDone, ConnectStatus,
    CleanupConnect, LastError, ClearError, HasProfile, OwnConsole, Dirty, ClearDirty, Setup, Owner, BeginLogin, Step,
    BeginRoster, StatusCallback, Shutdown, SetOption, StringKey, Anybody, ServerMode, ServerJoin, Cancel,
    StopAccepting, SetClosed, CloseAll, DropBitmap, Hosts, MyAid, Connected, CanSend, Filter, ReceiveBuffer, SendDone,
    Receive, TimeoutCallback, Timeout, Mutual, FriendStatus, PutStatus,
};

// Collects the raised flags as bits, so flag 1 shows up as mask 2. Raising the same flag twice
// looks like raising it once, so a test clears the mask before it checks for a new one.
u32 AuxFlag(u32 flag)
{
    f.auxFlags |= 1u << flag;
    return 1;
}
void OnlineError(s32 code, s32, s32)
{
    f.errorsSeen.push_back(code);
}
u32 Service()
{
    return f.serviceType;
}
u32 GroupService(u32 service)
{
    return service == 29 || service == 33 || service == 35 ? 1 : 0;
}
u32 FriendsOnly(u32)
{
    return 0;
}
const OnlineMatchLinkOps kLink { AuxFlag, OnlineError, Service, GroupService, FriendsOnly };

struct Delivery {
    u32 aid;
    Bytes bytes;
};
// The receive callbacks are plain functions without a user pointer, so what they hear is collected
// in these two lists. Each delivery copies its bytes, so the tests can compare them after the call
// has ended.
std::vector<Delivery> sParent;
std::vector<Delivery> sChild;
void OnParent(u32 aid, const u8 *data, u32 length)
{
    sParent.push_back({ aid, Bytes(data, data + length) });
}
void OnChild(u32 aid, const u8 *data, u32 length)
{
    sChild.push_back({ aid, Bytes(data, data + length) });
}

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kHeapSize = 64 * 1024;

// Gives each test fresh heaps, a fresh fake and the fake library in place before a context is
// made. Some tests also call SetUp and TearDown by hand, once per case, so both must bear being
// repeated.
class OnlineMatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        f = Fake {};
        sParent.clear();
        sChild.clear();
        OnlineMatch_SetLibraryForTests(&kFake);
        OnlineMatch_RegisterLink(&kLink);
        OnlineMatch_SetSecretKey("t3stKy");
    }
    void TearDown() override
    {
        // The context must go while the fake library and link are still in place, since shutting
        // down calls through them. The check lets TearDown run again after a test has already
        // called it or has ended the context itself.
        if (OnlineMatch_Exists() != 0) {
            OnlineMatch_Shutdown();
        }
        OnlineMatch_RegisterLink(nullptr);
        OnlineMatch_SetLibraryForTests(nullptr);
        OnlineMatch_SetSecretKey(nullptr);
    }

    // Made, logged in and idle (27).
    void LogIn()
    {
        // Without a save, Init answers 1 for no profile, which is no failure here. Only 0xFFFFFFFF
        // means that no context was made.
        ASSERT_NE(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 0xFFFFFFFFu);
        OnlineMatch_SetReceiveCallbacks(OnParent, OnChild);
        // The fake reports the connection as done and up from the start, so this one call passes
        // through connecting and begins the login. The next line relies on that.
        ASSERT_EQ(OnlineMatch_ConnectAndLogin(), 0);
        ASSERT_NE(f.login, nullptr);
        // A successful login starts the friend list update from within the callback, so rosterDone
        // is set as soon as this returns. The context counts as logged in only after that update
        // has ended too.
        f.login(0, 10001, nullptr);
        ASSERT_NE(f.rosterDone, nullptr);
        f.rosterDone(0, 0, nullptr);
        ASSERT_EQ(OnlineMatch_ConnectAndLogin(), ONLINE_MATCH_RESULT_LOGGED_IN);
    }
    // In a match of two: own AID a, the other connected.
    void Match(u32 ownAid)
    {
        LogIn();
        ASSERT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 1), ONLINE_MATCH_START_OK);
        // The group's facts are set before serverDone runs, so that the context finds two
        // connected players whenever it asks for them, inside the callback or in a later Update.
        f.myAid = ownAid;
        f.connected = 0b11;
        f.hosts = 2;
        ASSERT_NE(f.serverDone, nullptr);
        f.serverDone(0, 0, 0, 1, 3, nullptr);
        ASSERT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_ESTABLISHED);
        // The callback only brings the match to ESTABLISHED. It takes one Update to report MATCHED
        // and enter IN_MATCH, where the send tests need it to be.
        ASSERT_EQ(OnlineMatch_Update(0), ONLINE_MATCH_RESULT_MATCHED);
        ASSERT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_IN_MATCH);
        // Drops whatever was sent while the match was set up, so the tests count from zero. The
        // time-outs are left, because two tests check the ones set at the start of the match.
        f.sent.clear();
    }
};

TEST_F(OnlineMatchTest, InitTellsWhoseProfileTheSaveHolds)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    struct Case {
        u32 profile;
        u32 ownConsole;
        u32 expected;
    };
    // Without a profile the answer is 1 whichever console the data belongs to. With one it is 0
    // for this console's own profile and 2 for one from another console.
    const Case cases[] = { { 0, 1, 1 }, { 0, 0, 1 }, { 1, 1, 0 }, { 1, 0, 2 } };
    for (const Case &c : cases) {
        f.profile = c.profile;
        f.ownConsole = c.ownConsole;
        EXPECT_EQ(OnlineMatch_Init(save, kHeap, kHeapSize, 2), c.expected) << c.profile << c.ownConsole;
        EXPECT_EQ(OnlineMatch_GetPartnerIndex(), ONLINE_MATCH_NO_PARTNER);
        EXPECT_EQ(OnlineMatch_GetVoiceChat(), 1u);
        OnlineMatch_Exit();
    }
    // f.profile is still 1 from the last case, so the answer 1 here comes from the missing save
    // and not from the fake.
    EXPECT_EQ(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 1u) << "no save: no profile";
    test::AssertCounter asserts;
    EXPECT_EQ(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 0xFFFFFFFFu) << "a second context";
    EXPECT_EQ(asserts.count(), 1);
    OnlineMatch_Exit();
    // A heap of this size cannot be made. Init must then leave no half-made context behind, which
    // the Exists check after it confirms.
    EXPECT_EQ(OnlineMatch_Init(nullptr, kHeap, 0x7FFFFFFF, 2), 0xFFFFFFFFu) << "a heap too small";
    EXPECT_EQ(OnlineMatch_Exists(), 0u);
}

TEST_F(OnlineMatchTest, ConnectAndLoginGoesThroughItsStatesUnderTheGamesName)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(OnlineMatch_Init(save, kHeap, kHeapSize, 2), 0u);
    // Holds the connection open so that the CONNECTING state can be seen. With connectDone at 1 a
    // single call would go straight on to the login.
    f.connectDone = 0;
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), 0);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_CONNECTING);
    f.connectDone = 1;
    // Set before the login ends, because the login callback is where changed user data must lead
    // to a save request.
    f.dirty = 1;
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), 0);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_LOGGING_IN);
    EXPECT_EQ(f.productId, 10727);
    EXPECT_EQ(f.gameName, "zirbelxwqz");
    EXPECT_EQ(f.secretKey, "t3stKy");
    f.login(0, 10001, nullptr);
    EXPECT_EQ(OnlineMatch_IsRosterSaveRequested(), 1u) << "changed user data is sealed and saved";
    // The pending save is reported even though the friend list update has not ended yet. A caller
    // has to write the save and clear the request before a start can succeed.
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_SAVING);
    OnlineMatch_ClearRosterSaveRequest();
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), 0) << "the friend list is still updating";
    f.rosterDone(0, 0, nullptr);
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), ONLINE_MATCH_RESULT_LOGGED_IN);
    // Asking again once logged in gives the same result and begins no second login, as the count
    // of 1 below shows.
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), ONLINE_MATCH_RESULT_LOGGED_IN);
    EXPECT_EQ(f.beginLogins, 1u);
}

TEST_F(OnlineMatchTest, FailuresOfConnectAndLoginEndInAnErrorResult)
{
    // The access point refuses: no word from the library still fails.
    ASSERT_EQ(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 1u);
    f.connectStatus = 7;
    // The fake's error class and code are both 0 here, so the negative result has to come from the
    // connection status alone.
    EXPECT_LT(OnlineMatch_ConnectAndLogin(), 0);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_FAILED);
    OnlineMatch_Exit();
    // The login fails with a network error: state 14, the code returned.
    ASSERT_EQ(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 1u);
    f.connectStatus = HLX_INTERNET_CONNECTED;
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), 0);
    // The error is in place before the login callback reports its failure, so the context finds
    // code and type when it looks them up.
    f.errorClass = 6;
    f.errorCode = -52101;
    f.errorType = 3;
    f.login(6, 0, nullptr);
    EXPECT_EQ(OnlineMatch_ConnectAndLogin(), -52101);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_NETWORK_ERROR);
    // The fake is not reset between the two contexts of this test, so both counts cover the failed
    // connection as well as the failed login.
    EXPECT_EQ(f.shutdowns, 1u);
    EXPECT_EQ(f.cleanups, 1u);
    ASSERT_FALSE(f.errorsSeen.empty());
    EXPECT_EQ(f.errorsSeen.back(), -52101);
    EXPECT_EQ(OnlineMatch_ClassifyError(52101, 3), 8);
}

TEST_F(OnlineMatchTest, ErrorTypesDecideTheStateAndTheResult)
{
    struct Case {
        u32 errorClass;
        s32 code;
        u32 type;
        s32 result;
        u32 state; // 4: stays idle
        u32 clears;
        s32 callback; // the error callback's code, 0 none
    };
    // Type 1 gives the error class as the result, type 2 the code, or the class when the code is
    // 0: class 5 with code 0 gives 5. Type 4 also drops the connection state to NETWORK_ERROR.
    // Type 7 is final: the library's error is not cleared, and the error callback gets the code
    // without its sign, 60000 for -60000.
    const Case cases[] = {
        { 3, -20110, 1, 3, ONLINE_MATCH_IDLE, 1, 0 },
        { 3, -20110, 2, -20110, ONLINE_MATCH_IDLE, 1, 0 },
        { 5, 0, 2, 5, ONLINE_MATCH_IDLE, 1, 0 },
        { 8, -54010, 4, -54010, ONLINE_MATCH_NETWORK_ERROR, 1, 0 },
        { 9, -60000, 7, -60000, ONLINE_MATCH_FATAL, 0, 60000 },
    };
    // The error callback takes a lambda without captures, which can reach a static local but no
    // ordinary one. It is set to 0 for each case, so a value left by the case before cannot count.
    static s32 sCallback;
    for (const Case &c : cases) {
        // Each case needs its own context, since a fatal error leaves the state at FATAL and the
        // error uncleared.
        SetUp();
        LogIn();
        sCallback = 0;
        OnlineMatch_SetErrorCallback([](s32 code) { sCallback = code; });
        // Set to zero after the login, so that only clears made by CheckError are counted.
        f.clears = 0;
        f.errorClass = c.errorClass;
        f.errorCode = c.code;
        f.errorType = c.type;
        EXPECT_EQ(OnlineMatch_CheckError(), c.result) << c.code << " type " << c.type;
        EXPECT_EQ(OnlineMatch_GetState(), c.state) << c.code;
        EXPECT_EQ(f.clears, c.clears) << c.code;
        EXPECT_EQ(sCallback, c.callback) << c.code;
        TearDown();
    }
    EXPECT_EQ(OnlineMatch_ClassifyError(60000, 7), 15);
}

TEST_F(OnlineMatchTest, EverySendRefuses256BytesAndFrames255As259)
{
    using SendFn = u32 (*)(const void *, u32);
    struct Case {
        const char *name;
        SendFn send;
        u32 ownAid;
        u32 bitmap;
    };
    // The bitmap names the receivers: 0b01 is AID 0 alone, 0b11 both players. The sender's own bit
    // is included when sending from the parent or to all.
    const Case cases[] = {
        { "to parent", OnlineMatch_SendToParent, 1, 0b01 },
        { "from parent", OnlineMatch_SendFromParent, 0, 0b11 },
        { "to all", OnlineMatch_SendToAll, 1, 0b11 },
    };
    u8 payload[256];
    for (u32 i = 0; i < sizeof payload; i++) {
        // As 7 is odd, i * 7 modulo 256 gives 256 different bytes, so a frame shifted or cut by
        // even one byte fails the comparison.
        payload[i] = static_cast<u8>(i * 7);
    }
    for (const Case &c : cases) {
        SetUp();
        Match(c.ownAid);
        // The limit is on the payload. 255 bytes and the 4-byte header make the largest frame,
        // 259; 256 must be refused before the library is asked at all.
        EXPECT_EQ(c.send(payload, 256), 0u) << c.name;
        EXPECT_TRUE(f.sent.empty()) << c.name;
        ASSERT_EQ(c.send(payload, 255), 1u) << c.name;
        ASSERT_EQ(f.sent.size(), 1u) << c.name;
        const Bytes &frame = f.sent[0].bytes;
        ASSERT_EQ(frame.size(), 259u) << c.name;
        EXPECT_EQ(f.sent[0].bitmap, c.bitmap) << c.name;
        EXPECT_EQ(frame[0], 1) << "kind: a game message";
        EXPECT_EQ(frame[2], 1) << "the first sequence";
        EXPECT_EQ(frame[3], 0);
        EXPECT_EQ(std::memcmp(frame.data() + 4, payload, 255), 0) << c.name;
        EXPECT_EQ(c.send(payload, 1), 0u) << c.name << ": one message in flight";
        // The delivery is reported for the other player: AID 1 when the sender is 0, AID 0 when it
        // is 1. Only after this may the next message go.
        f.sendDone(259, c.ownAid == 0 ? 1 : 0);
        EXPECT_EQ(c.send(payload, 1), 1u) << c.name << ": sent once delivered";
        EXPECT_EQ(f.sent.back().bytes[2], 2) << "the sequence counts";
        TearDown();
    }
}

TEST_F(OnlineMatchTest, SendsFailWhenAPlayerCannotTakeOrNobodyTookIt)
{
    Match(0);
    f.ready = 0;
    EXPECT_EQ(OnlineMatch_CanSend(), 0u);
    EXPECT_EQ(OnlineMatch_SendFromParent("x", 1), 0u);
    f.ready = 1;
    // Only AID 0 takes it, and that is the sender itself. The library's answer 0b01 is not zero,
    // yet it must count as a failed send, because no other player has the message.
    f.takes = 0b01;
    EXPECT_EQ(OnlineMatch_SendFromParent("x", 1), 0u) << "nobody took it";
    EXPECT_EQ(OnlineMatch_CanSend(), 1u) << "a failed send is not in flight";
    EXPECT_EQ(OnlineMatch_SendToAll("x", 1), 0u);
    EXPECT_TRUE(sChild.empty()) << "no own copy of a failed send";
    f.takes = ~0u;
    EXPECT_EQ(OnlineMatch_SendFromParent("xy", 2), 1u);
    // Exactly one copy after two failed sends and one good one shows that the own copy is made
    // only when the send succeeds.
    ASSERT_EQ(sChild.size(), 1u) << "the parent hears its own message";
    EXPECT_EQ(sChild[0].aid, 0u);
    EXPECT_EQ(sChild[0].bytes, (Bytes { 'x', 'y' }));
}

TEST_F(OnlineMatchTest, SendToParentOnAid0IsDeliveredAtOnceWithAid0)
{
    Match(0);
    ASSERT_EQ(OnlineMatch_SendToParent("abc", 3), 1u);
    EXPECT_TRUE(f.sent.empty()) << "nothing on the network";
    ASSERT_EQ(sParent.size(), 1u);
    EXPECT_EQ(sParent[0].aid, 0u);
    EXPECT_EQ(sParent[0].bytes, (Bytes { 'a', 'b', 'c' }));
    // No sendDone was called between the two sends. A local delivery that counted as in flight
    // would block this one for good, as no report would ever come for it.
    EXPECT_EQ(OnlineMatch_SendToParent("abc", 3), 1u) << "nothing in flight either";
}

TEST_F(OnlineMatchTest, ReceivedMessagesGoByOwnAidAndHostileOnesAreDropped)
{
    Match(0);
    // A 4-byte header, with kind 1 first, and then the payload. The receiver must hand on the
    // payload alone, without the header.
    Bytes good { 1, 1, 9, 0, 'h', 'i' };
    f.receive(1, good.data(), static_cast<u32>(good.size()));
    ASSERT_EQ(sParent.size(), 1u) << "AID 0 hears its players on the parent side";
    EXPECT_EQ(sParent[0].aid, 1u);
    EXPECT_EQ(sParent[0].bytes, (Bytes { 'h', 'i' }));
    Bytes empty { 1, 0, 10, 0 };
    f.receive(1, empty.data(), 4);
    ASSERT_EQ(sParent.size(), 2u) << "a bare header is an empty message";
    EXPECT_TRUE(sParent[1].bytes.empty());
    // Both buffers are filled with 1, so their first byte is a valid kind. The 260-byte one can
    // then be dropped only for its length, while 259 bytes still pass with 255 of payload.
    Bytes big(260, 1);
    Bytes largest(259, 1);
    const u32 before = static_cast<u32>(sParent.size());
    // Lengths 0 to 3 are shorter than the header. Taking the header's 4 bytes off such an unsigned
    // length would wrap round to a huge payload size.
    for (u32 length : { 0u, 1u, 2u, 3u }) {
        f.receive(1, good.data(), length);
    }
    f.receive(1, big.data(), 260);
    // Only bits 0 and 1 are set in f.connected, so AIDs 2 to 31 belong to nobody in this match,
    // although their message is well formed.
    for (u32 aid = 2; aid < 32; aid++) {
        f.receive(aid, good.data(), static_cast<u32>(good.size()));
    }
    f.receive(1, nullptr, 6);
    EXPECT_EQ(sParent.size(), before) << "short, long, foreign and null messages are dropped";
    Bytes other { 7, 1, 0, 0, 'z' };
    f.receive(1, other.data(), 5);
    EXPECT_EQ(sParent.size(), before) << "an unknown kind is not a game message";
    f.receive(1, largest.data(), 259);
    ASSERT_EQ(sParent.size(), before + 1);
    EXPECT_EQ(sParent.back().bytes.size(), 255u);
    // Dropped messages raise no link flag, so a bad message from one player does not end the match
    // for the others.
    EXPECT_EQ(f.auxFlags, 0u);
}

TEST_F(OnlineMatchTest, AnotherPlayerHearsTheParentOnTheChildSide)
{
    Match(1);
    Bytes good { 1, 0, 1, 0, 'p' };
    f.receive(0, good.data(), 5);
    ASSERT_EQ(sChild.size(), 1u);
    EXPECT_EQ(sChild[0].aid, 0u);
    EXPECT_TRUE(sParent.empty());
    // AID 1 sets a single watch, on AID 0 with 10000 ms. AID 0 in turn watches the other players,
    // as the keep-alive test shows.
    ASSERT_EQ(f.timeouts.size(), 1u) << "a player watches AID 0 only";
    EXPECT_EQ(f.timeouts[0], 0u * 100000 + 10000);
}

TEST_F(OnlineMatchTest, KeepAlivesGoAfter120IdleFrames)
{
    Match(0);
    EXPECT_EQ(f.timeouts, (std::vector<u32> { 1 * 100000 + 10000 })) << "AID 0 watches every player";
    // 120 quiet frames send nothing and the 121st sends the keep-alive. Changing the limit means
    // changing the loop counts of 121 in this file too.
    for (u32 frame = 0; frame < 120; frame++) {
        EXPECT_EQ(OnlineMatch_Update(0), 0);
    }
    EXPECT_TRUE(f.sent.empty());
    EXPECT_EQ(OnlineMatch_Update(0), 0);
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].bytes.size(), 4u);
    EXPECT_EQ(f.sent[0].bytes[0], 2) << "kind: keep-alive";
    EXPECT_EQ(f.sent[0].bitmap, 0b11u);
    // 200 frames are well past the limit, so only the keep-alive still in flight can be holding
    // back the next one.
    for (u32 frame = 0; frame < 200; frame++) {
        OnlineMatch_Update(0);
    }
    EXPECT_EQ(f.sent.size(), 1u) << "in flight until delivered";
    f.sendDone(4, 1);
    for (u32 frame = 0; frame < 121; frame++) {
        OnlineMatch_Update(0);
    }
    // Frames faster than the transport would queue keep-alives behind each
    // other: the next waits for an answer from the group.
    EXPECT_EQ(f.sent.size(), 1u) << "nothing heard since the last";
    const u8 answer[4] = { 2, 0, 0, 0 };
    f.receive(1, answer, sizeof answer);
    // The idle count ran past its limit during the wait, so one Update after the answer is enough
    // to send. The answer itself does not start the 120 frames again.
    OnlineMatch_Update(0);
    EXPECT_EQ(f.sent.size(), 2u);
}

TEST_F(OnlineMatchTest, ASendThatEndsAtOnceOrIsNotTakenLeavesNothingInFlight)
{
    Match(0);
    // Delivery is now reported before the library's send call returns. If the context marked the
    // flight only after that call, the report would already be past and nothing would ever end the
    // flight.
    f.doneAtOnce = true;
    for (u32 frame = 0; frame < 121; frame++) {
        OnlineMatch_Update(0);
    }
    ASSERT_EQ(f.sent.size(), 1u) << "a keep-alive";
    EXPECT_EQ(OnlineMatch_CanSend(), 1u) << "its delivery inside the send ended the flight";
    EXPECT_EQ(OnlineMatch_SendFromParent("x", 1), 1u);
    EXPECT_EQ(OnlineMatch_CanSend(), 1u);
    // Starts over with a new context and a fresh fake, which also turns doneAtOnce off again. The
    // second half then plays the other side, as AID 1.
    TearDown();
    SetUp();
    Match(1);
    f.takes = 0;
    EXPECT_EQ(OnlineMatch_SendToParent("x", 1), 0u) << "AID 0 did not take it";
    f.takes = ~0u;
    EXPECT_EQ(OnlineMatch_SendToParent("x", 1), 1u) << "nothing was left in flight";
    f.takes = 0b10;
    for (u32 frame = 0; frame < 250; frame++) {
        OnlineMatch_Update(0);
    }
    EXPECT_GE(f.sent.size(), 2u);
    f.takes = ~0u;
    // Reports the message that AID 0 took: 4 header bytes and its one byte of payload.
    f.sendDone(5, 0);
    EXPECT_EQ(OnlineMatch_CanSend(), 1u) << "a keep-alive nobody took is not in flight";
}

TEST_F(OnlineMatchTest, ASilentPlayerClosesTheMatchWith23UntilReturnToIdle)
{
    Match(0);
    f.timeout(1);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_TIMED_OUT);
    f.hosts = 1;
    // The library's close follows the time-out. It must not turn the state into an ordinary close,
    // or the caller would lose the reason, so Update keeps giving TIMED_OUT until ReturnToIdle.
    f.closed(0, 1, 0, 1, 3, nullptr);
    for (u32 frame = 0; frame < 5; frame++) {
        EXPECT_EQ(OnlineMatch_Update(0), ONLINE_MATCH_RESULT_TIMED_OUT) << frame;
    }
    EXPECT_EQ(OnlineMatch_RequestDisconnect(1), 1u);
    EXPECT_EQ(OnlineMatch_ReturnToIdle(), 1u);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_IDLE);
    EXPECT_EQ(OnlineMatch_Update(0), 0);
    EXPECT_EQ(OnlineMatch_ReturnToIdle(), 1u) << "idle stays idle";
    // The fake would still give AID 0, so the -1 shows that the context answers by its own state
    // once the match is over.
    EXPECT_EQ(OnlineMatch_GetOwnAid(), -1);
}

TEST_F(OnlineMatchTest, TheLastPlayerLeavingGives16ThenClosed17)
{
    Match(0);
    ASSERT_EQ(OnlineMatch_IsVoiceActive(), 0u);
    static u32 sDisconnected;
    // 99 is no AID of this match, so the later check for 1 fails if the callback never ran.
    sDisconnected = 99;
    OnlineMatch_SetDisconnectCallback([](u32 aid, void *) { sDisconnected = aid; }, nullptr);
    // The remaining group is set before the close is reported, since the context has to find out
    // from it that nobody else is left.
    f.hosts = 1;
    f.connected = 0b01;
    f.closed(0, 0, 0, 1, 3, nullptr);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_CLOSING);
    EXPECT_EQ(sDisconnected, 1u);
    // The first Update reports the close and moves CLOSING to CLOSED. Later ones repeat the
    // result, so a caller that misses a frame still sees it.
    EXPECT_EQ(OnlineMatch_Update(0), ONLINE_MATCH_RESULT_CLOSED);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_CLOSED);
    EXPECT_EQ(OnlineMatch_Update(0), ONLINE_MATCH_RESULT_CLOSED);
    EXPECT_EQ(OnlineMatch_ReturnToIdle(), 1u);
}

TEST_F(OnlineMatchTest, StartFriendMatchGivesMinus1For120CallsThenMinus3)
{
    // The context is made but never logged in, so each start counts as a failed try. The 121st
    // call gives up, and the answer stays that way while nothing changes.
    ASSERT_EQ(OnlineMatch_Init(nullptr, kHeap, kHeapSize, 2), 1u);
    for (u32 call = 1; call <= 120; call++) {
        ASSERT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_NOT_IDLE) << call;
    }
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_GAVE_UP);
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_GAVE_UP);
}

TEST_F(OnlineMatchTest, ARefusedStartIsRetriedThenGivenUp)
{
    LogIn();
    f.serverModeResult = 0;
    for (u32 call = 1; call <= 120; call++) {
        ASSERT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_REFUSED) << call;
    }
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_GAVE_UP);
    // Giving up is not final. The 122nd call goes through as soon as the library accepts, without
    // a new context or a return to idle.
    f.serverModeResult = 1;
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_OK) << "a start clears the count";
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_MATCHING);
}

// After a match closed, the library can still hold the host's serving
// until the close is asked for once more: a refused start asks for it, so
// that the next frame's start goes through instead of giving up.
TEST_F(OnlineMatchTest, ARefusedStartFinishesTheLibrarysCloseAndTheNextStartGoesThrough)
{
    LogIn();
    f.stillServing = true;
    // Taken as a base because making the context or logging in may have closed connections
    // already; only the one further call matters.
    const u32 closes = f.closeAlls;
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_REFUSED);
    EXPECT_EQ(f.closeAlls, closes + 1);
    EXPECT_EQ(OnlineMatch_StartFriendMatch(-1, 2, 0), ONLINE_MATCH_START_OK);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_MATCHING);
}

TEST_F(OnlineMatchTest, LobbyMatchingSendsItsKeyFilterAndTimeOut)
{
    // Has to come before LogIn, as it checks the answer when there is no context.
    EXPECT_EQ(OnlineMatch_StartLobbyMatch("value", 4, 1, 20), 0u) << "no context";
    LogIn();
    ASSERT_EQ(OnlineMatch_StartLobbyMatch("value", 4, 1, 20), 1u);
    // The last four bytes hold the time in milliseconds, lowest byte first: the 20 passed in is
    // seconds, 20 * 1000 = 20000 = 0x4E20, stored as 20 4E 00 00.
    const u8 option[8] = { 1, 2, 0, 0, 0x20, 0x4E, 0, 0 };
    EXPECT_EQ(std::memcmp(f.option, option, 8), 0) << "enabled, two players at least, 20,000 ms";
    EXPECT_EQ(f.filter, "zvq_lobby = 'value'");
    EXPECT_EQ(f.anybodySize, 4u);
    ASSERT_EQ(f.keys.size(), 2u);
    EXPECT_EQ(f.keys[0], (std::pair<std::string, std::string>("zvq_lobby", "value")));
    EXPECT_EQ(f.keys[1].first, "zvq_lobby = 'value'") << "the filter registered as a key too";
    EXPECT_EQ(OnlineMatch_StartLobbyMatch("value", 4, 0, 20), 0u) << "matching already";
    // The 1 asks to cancel. That frame still returns 0, and the next one reports CANCELLED and
    // goes back to idle, so a caller must keep updating after its request.
    EXPECT_EQ(OnlineMatch_Update(1), 0);
    EXPECT_EQ(OnlineMatch_Update(0), ONLINE_MATCH_RESULT_CANCELLED);
    EXPECT_EQ(OnlineMatch_GetState(), ONLINE_MATCH_IDLE);
}

// The library reads the key's value at every report: a key that lived in
// the caller's buffer (the recruit passes a copy on its stack) still reads
// as given after the buffer changed.
TEST_F(OnlineMatchTest, TheLobbyKeyOutlivesTheCallersBuffer)
{
    LogIn();
    char key[20] = "ab12-recruit";
    ASSERT_EQ(OnlineMatch_StartLobbyMatch(key, 3, 1, 60), 1u);
    // Leaves the last byte, a terminating zero, alone, so the changed buffer is still a valid
    // string. A context that had passed the caller's pointer on would now show 19 times x.
    std::memset(key, 'x', sizeof key - 1);
    ASSERT_EQ(f.keyValues.size(), 2u);
    EXPECT_NE(f.keyValues[0], key);
    EXPECT_STREQ(f.keyValues[0], "ab12-recruit");
    EXPECT_STREQ(f.keyValues[1], "zvq_lobby = 'ab12-recruit'");
}

TEST_F(OnlineMatchTest, GroupMemoryStaysWhileItHoldsBlocks)
{
    LogIn();
    OnlineMatch_SetGroupMemory(1, kHeap);
    // Fill the glue's own heap so the next block comes from the group heap.
    std::vector<void *> blocks;
    void *block = nullptr;
    // The context's own heap is 64 KiB, so it cannot hold more than 64 of these blocks, and any
    // beyond that come from the group heap. The loop ends when both are full; the limit of 200
    // only stops it if that never happens.
    while ((block = OnlineMatch_Alloc(0, 1024, 32)) != nullptr && blocks.size() < 200) {
        blocks.push_back(block);
    }
    ASSERT_LT(blocks.size(), 200u) << "both heaps ran out";
    EXPECT_EQ(f.auxFlags & 2u, 2u) << "an allocation failure raises the link error";
    // The failed allocation raised the same flag, so it is cleared here. What the next check sees
    // must come from trying to remove the group heap.
    f.auxFlags = 0;
    OnlineMatch_SetGroupMemory(0, kHeap);
    EXPECT_EQ(f.auxFlags & 2u, 2u) << "blocks held: the flag, and the heap stays";
    for (void *b : blocks) {
        OnlineMatch_Free(0, b, 0);
    }
    f.auxFlags = 0;
    OnlineMatch_SetGroupMemory(0, kHeap);
    EXPECT_EQ(f.auxFlags, 0u) << "empty: destroyed quietly";
    OnlineMatch_SetGroupMemory(0, kHeap);
    EXPECT_EQ(f.auxFlags, 0u);
}

TEST_F(OnlineMatchTest, FriendPresenceIsPolledOneFriendAFrame)
{
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(OnlineMatch_Init(save, kHeap, kHeapSize, 2), 0u);
    u8 status[32 * 8] = {};
    OnlineMatch_SetFriendStatusBuffer(status, 8);
    EXPECT_EQ(OnlineMatch_GetFriendState(0), 0u);
    // One friend a frame means all 32 calls are needed, and the test never logs in, so the polling
    // must not wait for that.
    for (u32 frame = 0; frame < 32; frame++) {
        OnlineMatch_Update(0);
    }
    for (u32 i = 0; i < 32; i++) {
        EXPECT_EQ(OnlineMatch_GetFriendState(i), 6u) << "every friend polled within 32 frames: " << i;
    }
    EXPECT_EQ(OnlineMatch_SetOwnStatus("abcd", 4), 1u);
    ASSERT_EQ(f.published.size(), 1u);
    EXPECT_EQ(f.published[0], (Bytes { 'a', 'b', 'c', 'd' }));
    // The list ends at index 31. Index 32 gives 0, not the 6 that every polled friend now has.
    EXPECT_EQ(OnlineMatch_GetFriendState(32), 0u);
}

TEST_F(OnlineMatchTest, WithoutAContextTheGettersGiveTheirFallbacks)
{
    // No Init comes before these calls, so each must manage without a context. The own AID falls
    // back to -1 because 0 is a real AID, that of the parent.
    EXPECT_EQ(OnlineMatch_GetPartnerIndex(), ONLINE_MATCH_NO_PARTNER);
    EXPECT_EQ(OnlineMatch_GetConnectingFriend(), 0);
    EXPECT_EQ(OnlineMatch_GetVoiceChat(), 0u);
    EXPECT_EQ(OnlineMatch_GetOwnAid(), -1);
    EXPECT_EQ(OnlineMatch_SendToAll("x", 1), 0u);
    EXPECT_EQ(OnlineMatch_Update(0), 0);
    EXPECT_EQ(OnlineMatch_ReturnToIdle(), 0u);
    EXPECT_EQ(OnlineMatch_Exit(), 0);
}

} // namespace
