// The storage front against tools/online-service's storage service: login
// with the presence login's token, saves and loads of both kinds, a load
// reply of the wrong size, and a stop asked for inside a completion.
#include "match_fixture.h"

namespace {

using namespace matchtest;

// The completions below write here and the StepUntil conditions poll it, since each operation
// finishes in a later step. The waits need a fresh instance: a loginClass left over from an
// earlier login would end the wait in Begin at once.
struct Results {
    // 99 means not called yet; 0 cannot, as it is the class of a successful login.
    u32 loginClass = 99;
    std::vector<std::pair<u32, u32>> saves; // success, public
    std::vector<std::string> loads;         // "fail" for a failed load
    u32 stateInsideSave = 99;
    bool stopInsideSave = false;
};
Results gResults;

void OnStorageLogin(u32 errorClass, void *)
{
    gResults.loginClass = errorClass;
}

// Calls the stop from within the completion and reads the state straight after, so a test can tell
// a stop that takes effect at once from one that is put off.
void OnSave(u32 success, u32 isPublic, void *)
{
    gResults.saves.emplace_back(success, isPublic);
    if (gResults.stopInsideSave) {
        HLXi_StopStorage();
        gResults.stateInsideSave = HLXi_GetStorageState();
    }
}

void OnLoad(u32 success, s32, const char *data, u32 size, void *)
{
    // Built from data and size, so the text compared is as long as the reply says and needs no
    // terminator.
    gResults.loads.push_back(success != 0 ? std::string(data, size) : "fail");
}

// Logged in to presence and to storage.
int Begin(Session *s, u8 *record)
{
    CHECK(StartStack() == 0);
    HLX_CreateUserRecord(record, kGameCode);
    CHECK(LogIn(s, record).errorClass == 0);
    CHECK(HLX_SetStorageCallbacks(OnSave, OnLoad) == 1);
    CHECK(HLX_BeginPublicSave("\\name\\early", nullptr) == 0); // before the storage login: nothing sent
    CHECK(HLX_BeginStorageLogin(OnStorageLogin, nullptr) == 1);
    CHECK(HLX_BeginStorageLogin(OnStorageLogin, nullptr) == 0); // already running
    // The second start above was turned down, so this single completion belongs to the first one.
    CHECK(StepUntil([] { return gResults.loginClass != 99; }, 5000));
    CHECK(gResults.loginClass == 0 && HLXi_GetStorageState() == 2);
    return 0;
}

TEST(HlxStorage, SavesAndLoadsBothKinds)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        u8 record[64];
        CHECK(Begin(&s, record) == 0);
        CHECK(HLX_BeginPublicSave("\\name\\Mira", nullptr) == 1);
        CHECK(HLX_BeginPrivateSave("\\secret\\42", nullptr) == 1);
        CHECK(StepUntil([] { return gResults.saves.size() == 2; }, 5000));
        // Completions come in the order the saves were started: public first (1, 1), then private
        // (1, 0).
        CHECK(gResults.saves[0] == std::make_pair(1u, 1u) && gResults.saves[1] == std::make_pair(1u, 0u));
        // A load names only the key, and the reply holds key and value: "\name" brings back
        // "\name\Mira".
        CHECK(HLX_BeginOwnPublicLoad("\\name", nullptr) == 1);
        CHECK(HLX_BeginOwnPrivateLoad("\\secret", nullptr) == 1);
        CHECK(HLX_BeginFriendPublicLoad("\\name", 0, nullptr) == 0); // no friend list
        CHECK(StepUntil([] { return gResults.loads.size() == 2; }, 5000));
        CHECK(gResults.loads[0] == "\\name\\Mira" && gResults.loads[1] == "\\secret\\42");
        // Each finished operation has to be taken off the pending count again, or it would not be
        // back at 0.
        CHECK(s.control.roster.pendingStorageOps == 0 && HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        CHECK(HLXi_GetStorageState() == 0);
        return 0;
    });
}

TEST(HlxStorage, ALoadReplyOfAnotherSizeIsAFailedLoad)
{
    auto service = StartService({ "--presence-load-size", "400" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        u8 record[64];
        CHECK(Begin(&s, record) == 0);
        CHECK(HLX_BeginPublicSave("\\name\\Mira", nullptr) == 1);
        // Started without waiting for the save, whose own result this test does not look at.
        CHECK(HLX_BeginOwnPublicLoad("\\name", nullptr) == 1);
        CHECK(StepUntil([] { return gResults.loads.size() == 1; }, 5000));
        // The failure reaches only the load's completion; the match library as a whole stays free
        // of error.
        CHECK(gResults.loads[0] == "fail" && HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxStorage, AStopInsideACompletionRunsAfterTheStep)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        u8 record[64];
        CHECK(Begin(&s, record) == 0);
        gResults.stopInsideSave = true;
        CHECK(HLX_BeginPublicSave("\\name\\Mira", nullptr) == 1);
        CHECK(StepUntil([] { return !gResults.saves.empty(); }, 5000));
        // Still 2, logged in, right after the stop call: the stop was only noted while the
        // completion ran.
        CHECK(gResults.stateInsideSave == 2);
        // No further step is made here, so the stop must have been carried out by the time the
        // step that delivered the save returned.
        CHECK(HLXi_GetStorageState() == 0 && s.control.roster.pendingStorageOps == 0);
        // Once stopped, a save is turned down at the call, as it is before the login.
        CHECK(HLX_BeginPublicSave("\\name\\again", nullptr) == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxStorage, LoginRefusedWithoutAPresenceLogin)
{
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        // Sets up the match without LogIn, so there is no presence login for the storage login to
        // build on.
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        // The refusal is the return value alone; the completion is not called, so loginClass keeps
        // its 99.
        CHECK(HLX_BeginStorageLogin(OnStorageLogin, nullptr) == 0 && gResults.loginClass == 99);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

} // namespace
