// Friend registration after a link, through script command 162 on the home
// field: the game is linked through the test seam to a partner whose info
// has arrived, the person's script runs the command, and keys answer the
// questions. The roster (and the facility records that follow it) are
// checked once the script has ended.
#include "game/data/blocks/save_blocks.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/field/menu/friend_registration.h"
#include "game/field/process/field_system.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/friend_registration_data.h"
#include "support/link_seam.h"
#include "support/message_bank_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The script sets this variable to 1 after the registration command, so it stays 0 for as long as
// the flow holds the script up.
constexpr u16 kAfter = 0x4000;
// Fills the partner's whole key. Befriend fills keys with 1, 2, 3 and so on, so the two cannot
// meet while the roster has fewer than 90 entries.
constexpr u8 kPartnerKey = 0x5A;

std::vector<u8> RegistrationScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    // The registration command runs with everything locked. The variable is set before the
    // release, so it shows that the script went on and not merely that the field is free.
    b.Op(ScriptOp::LockAll).Op(ScriptOp::RegisterLinkFriends);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The game as parent of a link whose partner R (key 0x5A) has sent its
// info. True when the info arrived.
bool LinkWithPartner(SaveData *save, std::unique_ptr<test::LinkSeam> &seam)
{
    Comm_ClearCommandError();
    // The caller owns the seam, because the link has to outlive this function and stay up while
    // the flow runs.
    seam = std::make_unique<test::LinkSeam>(0, 1);
    seam->Start();
    Comm_RequestRelayMode();
    // The relay request gets a few frames before the partner's info goes through the link.
    seam->Frames(3);
    CommInfo_Init(save, nullptr);
    CommPlayerInfo info {};
    info.trainer.name[0] = 'R';
    // Names are rows of character codes ended by CHAR_END. The 'R' is stored as a raw code, and
    // PartnerAt compares it in the same form.
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 4242;
    info.trainer.gender = 1;
    std::memset(info.friendKey, kPartnerKey, sizeof info.friendKey);
    if (seam->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE) != 1) {
        return false;
    }
    seam->Frames(4);
    // Sending alone proves little, so success means that player 1's key can be read back and that
    // two players are counted as connected.
    return CommInfo_GetFriendKey(1) != nullptr && Comm_GetConnectedCount() == 2;
}

// Friends in the first count entries, each key and name its own.
void Befriend(FriendRoster *roster, u32 count)
{
    // Entry 2, for instance, gets key bytes of 3, the name 'C' and trainer id 1002. Entries from
    // count onwards are left as they were, so a reused roster has to be initialised first.
    for (u32 i = 0; i < count; i++) {
        std::memset(roster->keys[i].bytes, static_cast<int>(i + 1), sizeof(FriendKey));
        roster->records[i].name[0] = static_cast<u16>('A' + i);
        roster->records[i].name[1] = CHAR_END;
        roster->records[i].trainerId = 1000 + i;
    }
}

// Runs the registration flow on the home field with a linked partner. Begin talks to the person,
// Keys answers the questions, and Finish checks that script and flow have ended. Wait sits under
// Begin and Keys and collects the message numbers in shown_.
class FriendRegistrationTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return test::FriendRegistrationBanks(); }

    void SetUp() override
    {
        Open(RegistrationScene(), { "x" });
        roster_ = SaveData_GetFriendRoster(save_);
        ASSERT_NE(roster_, nullptr);
        ASSERT_TRUE(LinkWithPartner(save_, seam_));
        MapObject *player = Player();
        // Puts the player on tile 2, 4, from where the A press in Begin reaches the person whose
        // script holds the command.
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }

    void TearDown() override
    {
        // The link goes down before the communication state, and both before the base closes the
        // scene whose save the link info was set up with.
        seam_.reset();
        CommState_Destroy();
        SceneField::TearDown();
    }

    // Holding this item is what makes the flow ask questions; without it new players are stored
    // quietly.
    void GiveBook() { ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), FRIEND_REGISTRATION_ITEM, 1, 0), 1u); }

    // The leading :: is needed, because inside the class the plain name finds this one-argument
    // member first.
    void Befriend(u32 count) { ::Befriend(roster_, count); }

    // Frames, noting each new message the flow shows.
    void Wait(int frames = 40)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
            const s32 state = FriendRegistration_GetState();
            // A message is noted when its state is entered, so one held for many frames counts
            // once. Coming back to a state after another one counts again, which is how 58 can
            // appear twice. last_ carries over from one Wait to the next.
            if (state != last_ && IsShownState(state)) {
                shown_.push_back(FriendRegistration_GetLastMessage());
            }
            last_ = FriendRegistration_GetState();
        }
    }
    // These are the states that put up a message. The yes/no menu for it opens in the following
    // state, such as 3 for message 57 and 5 for message 58.
    static bool IsShownState(s32 state) { return state == 2 || state == 4 || state == 6 || state == 10; }

    void Begin()
    {
        Press(SIM_BUTTON_A);
        Wait();
    }
    void Keys(std::initializer_list<SimButton> keys)
    {
        for (SimButton key : keys) {
            // The frames after a press let the next question open before the next key arrives.
            Press(key);
            Wait();
        }
    }
    void Finish()
    {
        RunUntilFree(120);
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
        EXPECT_EQ(Var(kAfter), 1u) << "the script went on after the flow";
        // -1 is the state reported when no flow is running.
        EXPECT_EQ(FriendRegistration_GetState(), -1);
    }
    bool PartnerAt(u32 entry) const
    {
        // Key, name and trainer id are checked together, so an entry whose key moved without its
        // record does not pass.
        return roster_->keys[entry].bytes[0] == kPartnerKey && roster_->records[entry].name[0] == 'R'
            && roster_->records[entry].trainerId == 4242;
    }
    s32 PartnerEntry() const
    {
        for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
            if (roster_->keys[i].bytes[0] == kPartnerKey) {
                return static_cast<s32>(i);
            }
        }
        // -1 means that the partner is nowhere in the roster, and the case tables use the same
        // value for a player not stored.
        return -1;
    }

    FriendRoster *roster_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
    std::vector<s32> shown_;
    // Starts at the idle value, so the first state the flow enters counts as a change.
    s32 last_ = -1;
};

TEST_F(FriendRegistrationTest, NobodyNewEndsAtOnceWithoutAMessage)
{
    GiveBook();
    Befriend(3);
    // Entry 1 takes the partner's key, so the partner is known already. The record keeps its old
    // name, which shows that the key decides.
    std::memset(roster_->keys[1].bytes, kPartnerKey, sizeof(FriendKey));
    // The press is made directly instead of through Begin, since the frames are to be watched one
    // by one.
    Press(SIM_BUTTON_A);
    bool seen = false;
    int framesRunning = 0;
    for (int i = 0; i < 40; ++i) {
        Frame();
        // seen keeps the test honest: without it, a flow that did not start would also show no
        // message.
        if (FriendRegistration_GetState() >= 0) {
            seen = true;
            ++framesRunning;
            EXPECT_EQ(FriendRegistration_GetLastMessage(), -1);
        }
    }
    EXPECT_TRUE(seen) << "the command started the flow";
    EXPECT_LE(framesRunning, 2);
    Finish();
    EXPECT_EQ(FriendRoster_CountFriends(roster_), 3u);
}

TEST_F(FriendRegistrationTest, WithoutTheBookNewPlayersGoQuietlyIntoTheFirstFreeEntry)
{
    struct Case {
        const char *name;
        u32 friends;
        s32 entry; // -1: not stored
    };
    const Case cases[] = {
        { "empty roster", 0, 0 },
        { "two friends", 2, 2 },
        { "full roster", FRIEND_ROSTER_SIZE, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one save, so the roster is emptied here and the script variable is
        // zeroed at the end of each pass. Finish would otherwise read the 1 left by the run
        // before.
        FriendRoster_Init(roster_);
        Befriend(c.friends);
        shown_.clear();
        Begin();
        Finish();
        EXPECT_TRUE(shown_.empty()) << "no question without the book";
        EXPECT_EQ(PartnerEntry(), c.entry);
        if (c.entry >= 0) {
            EXPECT_TRUE(PartnerAt(static_cast<u32>(c.entry)));
        }
        // The count grows by one when the partner was stored and stays put for the full roster.
        EXPECT_EQ(FriendRoster_CountFriends(roster_), c.friends + (c.entry >= 0 ? 1u : 0u));
        *VarsFlags_GetVarAddress(vars_, kAfter) = 0;
    }
}

TEST_F(FriendRegistrationTest, WithTheBookThePlayerIsAskedFirst)
{
    GiveBook();
    struct Case {
        const char *name;
        SimButton answer;
        s32 entry;
    };
    // Entry 0 is taken by the one friend, so a yes stores the partner in entry 1. A no leaves it
    // out, and both answers end after message 57 alone.
    const Case cases[] = { { "yes", SIM_BUTTON_A, 1 }, { "no", SIM_BUTTON_B, -1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FriendRoster_Init(roster_);
        Befriend(1);
        shown_.clear();
        Begin();
        EXPECT_EQ(FriendRegistration_GetState(), 3) << "the yes/no menu is open";
        Keys({ c.answer });
        Finish();
        EXPECT_EQ(shown_, std::vector<s32>({ 57 }));
        EXPECT_EQ(PartnerEntry(), c.entry);
        *VarsFlags_GetVarAddress(vars_, kAfter) = 0;
    }
}

TEST_F(FriendRegistrationTest, DeletingFriendZeroOfAFullRosterStoresThePlayerAtTheEnd)
{
    GiveBook();
    Befriend(FRIEND_ROSTER_SIZE);
    FacilityData *facility = SaveData_GetFacilityData(save_);
    // Records of 10 + f and flags that alternate give neighbouring friends different values, so a
    // shift by one place can be seen.
    for (u32 f = 0; f < FACILITY_FRIENDS; f++) {
        FacilityData_SetRecord(facility, FACILITY_FIRST_FRIEND_RECORD, f, 10 + f);
        FacilityData_SetRecord(facility, FACILITY_FIRST_FRIEND_FLAG, f, f % 2);
    }
    Begin();
    Keys({ SIM_BUTTON_A });  // 57: yes, but the roster is full
    Keys({ SIM_BUTTON_A });  // 58: yes, the list
    EXPECT_EQ(FriendRegistration_GetState(), 9);
    Keys({ SIM_BUTTON_A });  // friend 0
    Keys({ SIM_BUTTON_A });  // 60: yes
    Finish();
    EXPECT_EQ(shown_, std::vector<s32>({ 57, 58, 60 }));
    // Each friend moves down one place: entry 0 now holds what entry 1 had, with key byte 2, name
    // 'B', record 11 and flag 1. The last entry is left out because the partner takes it.
    for (u32 i = 0; i + 1 < FRIEND_ROSTER_SIZE; i++) {
        EXPECT_EQ(roster_->keys[i].bytes[0], i + 2) << i;
        EXPECT_EQ(roster_->records[i].name[0], 'A' + i + 1) << i;
        EXPECT_EQ(FacilityData_GetRecord(facility, FACILITY_FIRST_FRIEND_RECORD, i), 11 + i) << i;
        EXPECT_EQ(FacilityData_GetRecord(facility, FACILITY_FIRST_FRIEND_FLAG, i), (i + 1) % 2) << i;
    }
    EXPECT_TRUE(PartnerAt(FRIEND_ROSTER_SIZE - 1));
    // The records follow the roster, so the place freed at the end must not keep the old last
    // friend's value, which was 41.
    EXPECT_EQ(FacilityData_GetRecord(facility, FACILITY_FIRST_FRIEND_RECORD, 31), 0u) << "the new friend starts clear";
    EXPECT_EQ(FriendRoster_CountFriends(roster_), FRIEND_ROSTER_SIZE);
}

TEST_F(FriendRegistrationTest, ACancelledListAsksToGiveUpAndNoReturnsToTheFullRoster)
{
    GiveBook();
    Befriend(FRIEND_ROSTER_SIZE);
    Begin();
    Keys({ SIM_BUTTON_A });  // 57: yes
    Keys({ SIM_BUTTON_A });  // 58: yes
    // Cancelling leads to 59, the question whether to give up. A no there goes back to 58 and not
    // to the list.
    Keys({ SIM_BUTTON_B });  // the list cancelled
    Keys({ SIM_BUTTON_B });  // 59: no
    EXPECT_EQ(FriendRegistration_GetState(), 5) << "58 asked again";
    Keys({ SIM_BUTTON_B });  // 58: no
    Keys({ SIM_BUTTON_A });  // 59: yes, give up
    Finish();
    EXPECT_EQ(shown_, std::vector<s32>({ 57, 58, 59, 58, 59 }));
    EXPECT_EQ(PartnerEntry(), -1) << "nobody was stored";
    EXPECT_EQ(roster_->keys[0].bytes[0], 1u) << "nobody was deleted";
}

TEST_F(FriendRegistrationTest, NoToTheDeletionAsksToGiveUp)
{
    GiveBook();
    Befriend(FRIEND_ROSTER_SIZE);
    Begin();
    Keys({ SIM_BUTTON_A, SIM_BUTTON_A });
    // Moves the choice from friend 0 to friend 1, so the check at the end looks at the friend that
    // was picked.
    Keys({ SIM_BUTTON_DOWN });
    Keys({ SIM_BUTTON_A });  // friend 1
    Keys({ SIM_BUTTON_B });  // 60: no
    Keys({ SIM_BUTTON_A });  // 59: yes
    Finish();
    EXPECT_EQ(shown_, std::vector<s32>({ 57, 58, 60, 59 }));
    EXPECT_EQ(PartnerEntry(), -1);
    // Key byte 2 is what Befriend gave entry 1, so refusing the deletion left that friend in
    // place.
    EXPECT_EQ(roster_->keys[1].bytes[0], 2u);
}

// The full roster's friend list beside message 58, in the real window.
TEST(FriendRegistrationWindow, TheFriendListOfAFullRoster)
{
    test::TempDir dir;
    // The scene runs in a child whose exit code is the result: 90 when the window did not open, 91
    // when the link failed, and otherwise the number of steps that went wrong.
    const test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(RegistrationScene(), { "x" }, {}, test::FriendRegistrationBanks());
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, RegistrationScene());
        if (!scene.OpenWindowOn(tree)) {
            return 90;
        }
        scene.RunUntilOpen(60);
        Befriend(SaveData_GetFriendRoster(scene.save), FRIEND_ROSTER_SIZE);
        Bag_TryAddItem(SaveData_GetBag(scene.save), FRIEND_REGISTRATION_ITEM, 1, 0);
        std::unique_ptr<test::LinkSeam> seam;
        if (!LinkWithPartner(scene.save, seam)) {
            return 91;
        }
        // Each answer once its question is open, not after a frame count.
        auto waitFor = [&scene](s32 state) {
            // Gives up after 300 frames. The state is compared once more after the loop, so
            // reaching it on the last frame still counts.
            for (int i = 0; i < 300 && FriendRegistration_GetState() != state; ++i) {
                scene.Frame();
            }
            return FriendRegistration_GetState() == state;
        };
        scene.TalkToPersonOne();
        int failures = 0;
        failures += !waitFor(3);
        scene.Press(SIM_BUTTON_A);
        failures += !waitFor(5);
        scene.Press(SIM_BUTTON_A);
        failures += !waitFor(9);
        // The list gets four more frames after its state is reached before the picture is
        // compared.
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        failures += scene.Compare(__FILE__, "friend_registration_list.png") != 0;
        // B cancels the list, which brings up the question to give up in state 7, and the A that
        // follows ends the flow without storing the partner.
        scene.Press(SIM_BUTTON_B);
        failures += !waitFor(7);
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 60 && FriendRegistration_GetState() >= 0; ++i) {
            scene.Frame();
        }
        failures += FriendRegistration_GetState() != -1;
        // As in the fixture's TearDown, the seam and the communication state go before the scene
        // is closed.
        seam.reset();
        CommState_Destroy();
        scene.CloseWindowScene();
        return failures;
    }, 240);
    // Tells a child that did not exit normally apart from one that returned a count of failures.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
