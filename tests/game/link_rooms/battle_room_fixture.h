#pragma once
// The battle room's table and talk on a running field at home, linked as
// child 1 to a scripted parent and partner (link id 0) over the seam. The
// partner decides the sync points the game starts: it announces a point
// reached a delay in frames after the game's number came (or never, or at
// once when it was already there), answers the team and pick commands with the
// blocks the test gives it, and the party menu, summary and trainer card
// run as stand-in screens that hand back what the test scripts.
#include "game/link_rooms/battle_table.h"
#include "game/link_rooms/battle_table_room.h"
#include "game/link_rooms/talk.h"

#include "game/data/storage/party.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/text/message_loader.h"
#include "support/creature_builder.h"
#include "support/link_seam.h"
#include "support/battle_room_data.h"
#include "support/scene_field.h"
#include "support/script_builder.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

namespace test {

struct TableOutcome {
    u32 calls = 0;
    u32 ok = 0;
    std::vector<u32> party; // the species of the party handed over
};

class BattleRoomFixture : public SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return BattleRoomBanks(); }

    void Link(u32 service)
    {
        std::vector<u8> scene;
        {
            ScriptBuilder b;
            HomeScripts(b);
            b.Op(ScriptOp::End);
            scene = b.Build();
        }
        Open(scene, { "x" });
        Party *party = SaveData_GetParty(save_);
        Party_Init(party);
        for (u32 species : kOwnSpecies) {
            const CreatureRecord record = MakeCreature({ species });
            Party_AddCreature(party, &record);
        }
        Comm_ClearCommandError();
        seam_ = std::make_unique<LinkSeam>(1, service);
        seam_->SetTakeServices(true);
        seam_->SetReply([this](u32 command, const std::vector<u8> &data) { return Answer(command, data); });
        seam_->Start();
        seam_->Frames(3);
        CommInfo_Init(save_, nullptr);
        CommPlayerInfo info {};
        info.trainer.name[0] = 'R';
        info.trainer.name[1] = CHAR_END;
        info.trainer.id = kPartnerTrainerId;
        ASSERT_EQ(seam_->PeerBroadcast(COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
        for (int i = 0; i < 60 && CommInfo_GetPlayerProfile(0) == nullptr; i++) {
            seam_->Frame();
        }
        ASSERT_NE(CommInfo_GetPlayerProfile(0), nullptr);
        ASSERT_EQ(Comm_GetCurrentNetId(), 1u);
        ASSERT_EQ(CommState_GetServiceType(), service);
        // The link's own heap, as a running link service holds it.
        if (!Heap_Exists(COMM_HEAP_ID)) {
            ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, COMM_HEAP_ID, 0x10000), 0);
            ownsLinkHeap_ = true;
        }
        BattleRoomTable_SetCommandTable(fieldSystem_);
        services_ = { FaceTable, Resume, RestartInput, GetX, GetZ, GetFrontX, GetFrontZ, GetCard };
        sRoom = this;
        BattleRoom_RegisterServices(&services_);
        // The stand-in screens take over a child before its first frame.
        FieldSystem_SetTaskRunner(RunTasks);
    }

    void TearDown() override
    {
        EXPECT_EQ(BattleRoomTable_GetState(), -1) << "every test runs its table to the end";
        EXPECT_EQ(TalkToPlayer_GetState(), -1);
        BattleRoom_RegisterServices(nullptr);
        FieldTask_RegisterRunner();
        sRoom = nullptr;
        seam_.reset();
        CommState_Destroy();
        if (ownsLinkHeap_) {
            Heap_Destroy(COMM_HEAP_ID);
            ownsLinkHeap_ = false;
        }
        SceneField::TearDown();
    }

    // One frame of the main loop with the link's update first, then the
    // partner's answers and the stand-in screens.
    void Step(const std::vector<SimButton> &buttons = {})
    {
        Comm_Update();
        Frame(buttons);
        seam_->Respond();
        ++frame_;
        PartnerSyncs();
        const s32 state = BattleRoomTable_GetState();
        if (state >= 0 && (states_.empty() || states_.back() != state)) {
            states_.push_back(state);
        }
    }

    // Frames until the table ends (or the limit); false at the limit. In
    // the list and choice states the next scripted key is pressed for a
    // frame, then released for one.
    bool RunTable(int limit = 1500)
    {
        bool released = true;
        for (int i = 0; i < limit; i++) {
            const s32 state = BattleRoomTable_GetState();
            if (state < 0 && !FieldSystem_HasTask(fieldSystem_)) {
                return true;
            }
            if ((state == 32 || state == 38) && released && !menuKeys_.empty()) {
                Step({ menuKeys_.front() });
                menuKeys_.erase(menuKeys_.begin());
                released = false;
            } else {
                Step();
                released = true;
            }
            if (BattleRoomTable_GetState() != state) {
                enteredAt_[BattleRoomTable_GetState()] = frame_;
            }
        }
        return false;
    }
    std::vector<SimButton> menuKeys_;
    std::map<s32, u32> enteredAt_;
    // Frames until the table's state is reached.
    bool RunTo(s32 state, int limit = 600)
    {
        for (int i = 0; i < limit && BattleRoomTable_GetState() != state; i++) {
            Step();
        }
        return BattleRoomTable_GetState() == state;
    }
    bool Visited(s32 state) const
    {
        return std::find(states_.begin(), states_.end(), state) != states_.end();
    }

    bool StartTable()
    {
        sOutcome = {};
        return BattleRoomTable_Start(fieldSystem_, OnDone, nullptr);
    }

    static void OnDone(u32 ok, const Party *party)
    {
        sOutcome.calls++;
        sOutcome.ok = ok;
        sOutcome.party.clear();
        for (u32 i = 0; party != nullptr && i < Party_GetCount(party); i++) {
            sOutcome.party.push_back(SpeciesOf(Party_GetCreature(party, i)));
        }
    }

    // The partner announces sync point p delay frames after the game's
    // number p came (kNever: it never does).
    void PartnerReaches(u32 point, int delay) { partnerDelay_[point] = delay; }

    // What the partner answers to the game's 106 and 107.
    std::optional<std::vector<u8>> partnerTeam_;
    std::optional<u8> partnerPick_;

    // The stand-in party menu's answer: the selection, then the slot byte
    // (6 confirm, 7 cancel, else the slot to show in the summary); one per
    // opening, the last repeated.
    struct MenuAnswer {
        std::vector<u8> selection;
        u8 slot;
    };
    std::vector<MenuAnswer> menuAnswers_;
    u32 menuOpenings_ = 0;
    PartyMenuArgs seenMenu_ {};
    SummaryScreenArgs seenSummary_ {};
    u32 summaryOpenings_ = 0;
    u8 summaryLast_ = 0;
    TrainerCardRecord seenCard_ {};
    u32 cardOpenings_ = 0;

    // The fake room.
    u32 faceCount_ = 0;
    u32 resumeCount_ = 0;
    u32 restartCount_ = 0;
    u32 tiles_[8][2] {};
    u32 front_[2] { 0xFFFF, 0xFFFF };
    std::map<u32, TrainerCardRecord> cards_;

    std::unique_ptr<LinkSeam> seam_;
    std::vector<s32> states_;
    u32 frame_ = 0;
    static inline TableOutcome sOutcome;

private:
    std::vector<LinkBlock> Answer(u32 command, const std::vector<u8> &data)
    {
        if (command == COMM_CMD_SYNC_NO && data.size() == 1) {
            gameSyncFrame_[data[0]] = frame_;
            partnerSent_.erase(data[0]);
        }
        if (command == BATTLE_ROOM_TABLE_COMMAND_TEAM && partnerTeam_) {
            return { { BATTLE_ROOM_TABLE_COMMAND_TEAM, *partnerTeam_ } };
        }
        if (command == BATTLE_ROOM_TABLE_COMMAND_PICK && partnerPick_) {
            return { { BATTLE_ROOM_TABLE_COMMAND_PICK, { *partnerPick_ } } };
        }
        return {};
    }

    void PartnerSyncs()
    {
        for (const auto &[point, at] : gameSyncFrame_) {
            auto delay = partnerDelay_.find(point);
            if (delay == partnerDelay_.end() || delay->second == kNever || partnerSent_.count(point) != 0) {
                continue;
            }
            if (frame_ >= at + static_cast<u32>(delay->second)) {
                const u8 p = static_cast<u8>(point);
                if (seam_->PeerBroadcast(COMM_CMD_SYNC_REACHED, &p, 1) == 1) {
                    partnerSent_.insert(point);
                }
            }
        }
    }

    void StandInScreens()
    {
        Process *child = fieldSystem_->processBlock->childProcess;
        if (child == nullptr || child->state > PROCESS_STATE_INIT) {
            return;
        }
        if (child->steps.init == PartyMenu_ProcessTemplate.init) {
            seenMenu_ = *static_cast<PartyMenuArgs *>(child->args);
            child->steps = kMenuStandIn;
        } else if (child->steps.init == SummaryScreen_ProcessTemplate.init) {
            seenSummary_ = *static_cast<SummaryScreenArgs *>(child->args);
            child->steps = kSummaryStandIn;
        } else if (child->steps.init == TrainerCard_ProcessTemplate.init) {
            std::memcpy(&seenCard_, child->args, sizeof seenCard_);
            child->steps = kCardStandIn;
        }
    }

    static s32 RunTasks(FieldSystem *fieldSystem)
    {
        const s32 result = FieldSystem_RunTasks(fieldSystem);
        if (sRoom != nullptr) {
            sRoom->StandInScreens();
        }
        return result;
    }
    static s32 Done(Process *, u32 *) { return 1; }
    static s32 MenuMain(Process *process, u32 *)
    {
        auto *args = static_cast<PartyMenuArgs *>(process->args);
        BattleRoomFixture *room = sRoom;
        const u32 n = room->menuOpenings_ < room->menuAnswers_.size() ? room->menuOpenings_
                                                                       : static_cast<u32>(room->menuAnswers_.size() - 1);
        room->menuOpenings_++;
        const MenuAnswer &answer = room->menuAnswers_.at(n);
        std::memset(args->selection, 0, sizeof args->selection);
        for (u32 i = 0; i < answer.selection.size() && i < sizeof args->selection; i++) {
            args->selection[i] = answer.selection[i];
        }
        args->slot = answer.slot;
        return 1;
    }
    static s32 SummaryMain(Process *process, u32 *)
    {
        sRoom->summaryOpenings_++;
        static_cast<SummaryScreenArgs *>(process->args)->index = sRoom->summaryLast_;
        return 1;
    }
    static s32 CardMain(Process *, u32 *)
    {
        sRoom->cardOpenings_++;
        return 1;
    }
    static constexpr ProcessTemplate kMenuStandIn = { Done, MenuMain, Done, -1 };
    static constexpr ProcessTemplate kSummaryStandIn = { Done, SummaryMain, Done, -1 };
    static constexpr ProcessTemplate kCardStandIn = { Done, CardMain, Done, -1 };

    static void FaceTable() { sRoom->faceCount_++; }
    static void Resume() { sRoom->resumeCount_++; }
    static void RestartInput() { sRoom->restartCount_++; }
    static u32 GetX(u32 id) { return id < 8 ? sRoom->tiles_[id][0] : 0xFFFF; }
    static u32 GetZ(u32 id) { return id < 8 ? sRoom->tiles_[id][1] : 0xFFFF; }
    static u32 GetFrontX(u32 id) { return id == 1 ? sRoom->front_[0] : 0xFFFF; }
    static u32 GetFrontZ(u32 id) { return id == 1 ? sRoom->front_[1] : 0xFFFF; }
    static const void *GetCard(u32 id)
    {
        auto card = sRoom->cards_.find(id);
        return card != sRoom->cards_.end() ? &card->second : nullptr;
    }

    BattleRoomServices services_ {};
    bool ownsLinkHeap_ = false;
    std::map<u32, u32> gameSyncFrame_;
    std::map<u32, int> partnerDelay_;
    std::set<u32> partnerSent_;
    static inline BattleRoomFixture *sRoom = nullptr;
};

} // namespace test

