// The club from the field, as the game reaches it: script command 163
// starts the club's session, whose matching screen is the club application
// (registered as the program's start-up does). Over tools/online-service
// the player registers a new identity, enters the room of his one friend
// (who is not online) and walks out through the door; the session ends
// with the link closed and the map open again, where the script goes on.
#include "game/online_club/club_match_app.h"

#include "game/graphics/display.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/frame/system.h"
#include "game/system/text/text_sprite.h"
#include "support/club_room_data.h"
#include "support/fork_run.h"
#include "support/grid_world_archives.h"
#include "support/online_connect_data.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/text_sprite_cells.h"
#include "support/club_matching_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// The script sets this variable to 1 right after the club command, so reading 1 shows that the
// script went on after the visit.
constexpr u16 kAfter = 0x4003;

// Runs the visit in a field scene, adding the connection's and the club's data to what the scene
// writes.
class ClubFieldVisitTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::WriteOnlineConnectArchive(true);
        test::WriteDataFile("data/clact_default.NANR", test::GridAnimBankFile());
        test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
        test::WriteClubArchive();
        test::WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
        test::WriteGridRoomArchive();
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        auto banks = test::OnlineConnectBanks();
        for (auto &[bank, data] : test::ClubMessageBanks()) {
            // Where both sets have a bank, the club's replaces the connection's. Bank 695 is the
            // exception: the connection's set alone decides it.
            if (bank != 695) {
                banks[bank] = data;
            }
        }
        return banks;
    }

    // A main-loop frame at the game's pace: the field's, the V-blank
    // callback, the link's update.
    void Step(const std::vector<SimButton> &buttons = {})
    {
        Frame(buttons);
        VBlank_RunCallback();
        Comm_Update();
        // The service answers in real time, so frames must not race ahead of it. The default limit
        // of 4000 frames therefore allows at least 64 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Tests the condition before each frame and once more after the last, so a condition met by
    // the final frame still counts.
    template <typename Stop>
    bool StepUntil(Stop stop, int limit = 4000)
    {
        for (int i = 0; i < limit; i++) {
            if (stop()) {
                return true;
            }
            Step();
        }
        return stop();
    }
    // Presses A whenever the application waits at a question or message.
    bool AnswerUntil(s32 state, int limit = 4000)
    {
        for (int i = 0; i < limit; i++) {
            if (ClubMatchApp_GetState() == state) {
                return true;
            }
            const s32 now = ClubMatchApp_GetState();
            // A is held for one frame in twenty (i = 19, 39, 59 and so on) and released in
            // between, so each is a new press.
            if ((now == 6 || now == 17 || now == 58) && i % 20 == 19) {
                Step({ SIM_BUTTON_A });
            } else {
                Step();
            }
        }
        return false;
    }

    // Runs in the forked child. Codes 1 to 3 mean the visit never got as far as the room; 0 means
    // only that it ran to the end, and the printed lines carry the actual results.
    int Visit(const onlinetest::Records &records)
    {
        test::StartPxiChannelInChild();
        if (!onlinetest::StartOnlineParts(0)) {
            return 1;
        }
        ScriptBuilder b;
        HomeScripts(b);
        // The variable is set after the club command, so it stays unset for as long as the script
        // waits there.
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        if (!opened_) {
            return 2;
        }
        onlinetest::FillRoster(save_, 0, 2, records);
        test::ClubMatchingScript_Clear();
        // Registered before the script starts, because the session needs the application for its
        // matching screen.
        OnlineClubMatching_RegisterApplication(&ClubMatchApp_ProcessTemplate);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        bool mapClosed = false;
        const bool inRoom = AnswerUntil(19);
        mapClosed = !FieldSystem_IsMapProcessRunning(fieldSystem_);
        std::printf("in the room %d, map closed %d, link %u\n", inRoom ? 1 : 0, mapClosed ? 1 : 0, CommState_Exists());
        if (!inRoom) {
            std::printf("state %d\n", ClubMatchApp_GetState());
            return 3;
        }
        // The condition is never true, so this simply lets 30 frames pass in the room.
        StepUntil([] { return false; }, 30);
        // Down is held every other frame, for at most 400 frames in all. The loop stops as soon as
        // the application leaves state 19, which is how reaching the door shows.
        for (int i = 0; i < 200 && ClubMatchApp_GetState() == 19; i++) {
            Step({ SIM_BUTTON_DOWN });
            Step();
        }
        const bool door = ClubMatchApp_GetState() == 57;
        // First answers the remaining questions until the state is -1, then allows up to 600
        // frames for the field task to finish and the map to become active. If the first wait
        // fails, the second is skipped.
        const bool ended = AnswerUntil(-1)
            && StepUntil([&] { return !FieldSystem_HasTask(fieldSystem_) && FieldSystem_IsMapActive(fieldSystem_); }, 600);
        std::printf("door %d ended %d link %u heap %d map %d after %u runs %u\n", door ? 1 : 0, ended ? 1 : 0,
            CommState_Exists(), Heap_Exists(CLUB_MATCH_HEAP) ? 1 : 0, FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0,
            Var(kAfter), test::ClubMatchingScript_GetRuns());
        std::fflush(stdout);
        // Takes the registration back, so the application does not stay set after the visit.
        OnlineClubMatching_RegisterApplication(nullptr);
        return 0;
    }
};

TEST_F(ClubFieldVisitTest, TheScriptsClubVisitWalksOutToTheMapWithTheLinkClosed)
{
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, 2);
    // Started before the fork and held by the parent, so the service lasts for the child's whole
    // visit.
    auto service = onlinetest::StartLinkService();
    ASSERT_TRUE(service->Ready());
    const test::ChildResult child = test::ForkRun([&] { return Visit(records); }, 120);
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
    EXPECT_NE(child.output.find("in the room 1, map closed 1, link 1\n"), std::string::npos) << child.output;
    // Expects the door reached, the session ended, link and club heap gone, the map active and the
    // script's variable at 1. The closing zero requires that the matching script support was not
    // run.
    EXPECT_NE(child.output.find("door 1 ended 1 link 0 heap 0 map 1 after 1 runs 0\n"), std::string::npos)
        << child.output;
}

} // namespace
