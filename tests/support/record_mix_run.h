#pragma once
// Runs the record mixing corner as a process over the link seam, in the
// relay mode the union room's link runs in: the game is the parent (the
// seam plays children 1 .. n) or child 1 (the seam plays the parent and
// the others). The played consoles only note what the game sends (Sent);
// the test speaks for them with PeerSend and PeerBroadcast. Keys are held
// for one frame by Press. The save is a fresh container in a temporary
// directory (or in the working directory, for a test that wrote data
// there). Header-only.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/union/union_room_visitors.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace test {

inline constexpr u32 kMixingService = 7;

// A player info record of a player whose name is one letter.
inline std::vector<u8> MixingPlayerRecord(u16 letter, u8 owner, u8 version = 12)
{
    CommPlayerInfo info {};
    info.trainer.name[0] = letter;
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 5000u + letter;
    info.trainer.gameVersion = version;
    info.owner = owner;
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + sizeof info);
}

class RecordMixRun {
public:
    static constexpr u16 kLetters[RECORD_MIX_PLAYERS] = { 'P', 'A', 'B', 'C', 'D' };

    explicit RecordMixRun(u32 ownId, bool freshDir = true) : ownId_(ownId)
    {
        if (freshDir) {
            dir_.emplace();
        }
        save_ = StartSaveContainer();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        StartPxiChannel();
        ReleaseAllInput();
        Input_Init();
        ScreenWipe_Abort();
        Sound_ResetEffectLog();
        seam_ = std::make_unique<LinkSeam>(ownId, kMixingService);
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<LinkBlock> {}; });
        if (ownId == 0) {
            CommState_StartParent(nullptr, kMixingService, 0, nullptr);
            for (u32 i = 0; i < 60 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        } else {
            CommState_StartChild(nullptr, kMixingService, 0, nullptr);
            for (u32 i = 0; i < 40 && CommWireless_CountFoundParents() == 0; i++) {
                seam_->Frame();
            }
            CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
            for (u32 i = 0; i < 100 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        }
        own_ = SaveData_GetTrainerInfo(save_);
        own_->name[0] = kLetters[ownId];
        own_->name[1] = CHAR_END;
        CommInfo_SetOwnProfile(own_);
        if (ownId == 0) {
            CommInfo_SendOwnInfo();
        }
        seam_->Frames(2);
    }

    ~RecordMixRun()
    {
        for (int i = 0; i < 600 && process_ != nullptr && !ended_; i++) {
            Frame();
        }
        if (process_ != nullptr) {
            Process_Free(process_);
        }
        seam_.reset();
        CommState_Destroy();
        ReleaseAllInput();
    }
    RecordMixRun(const RecordMixRun &) = delete;
    RecordMixRun &operator=(const RecordMixRun &) = delete;

    bool Linked() const { return CommState_IsLinkRunning() != 0; }
    LinkSeam &Seam() { return *seam_; }
    SaveData *Save() const { return save_; }

    // A played player connects and its info arrives (the parent relays it
    // when the game is a child).
    void AddPlayer(u32 id, u8 version = 12)
    {
        if (ownId_ == 0) {
            seam_->Join(id);
            seam_->Frames(4);
            const std::vector<u8> record = MixingPlayerRecord(kLetters[id], 0, version);
            seam_->PeerSend(id, COMM_CMD_OWN_INFO, record.data(), static_cast<u32>(record.size()));
        } else {
            if (id != 0) {
                seam_->Join(id);
                seam_->Frame();
            }
            const std::vector<u8> record = MixingPlayerRecord(kLetters[id], static_cast<u8>(id), version);
            seam_->PeerSend(0, COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        }
        seam_->Frames(3);
    }
    // The game's own record as the parent relays it back.
    void RelayOwnInfo()
    {
        const std::vector<u8> record = MixingPlayerRecord(kLetters[ownId_], static_cast<u8>(ownId_));
        seam_->PeerSend(0, COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        seam_->Frames(3);
    }

    void Open()
    {
        args_ = RecordMixArgs { save_, &visitors_, nullptr, SaveData_GetGameRecords(save_), &journal_ };
        process_ = Process_Create(&RecordMix_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
    }

    void Frame(const std::vector<SimButton> &held = {})
    {
        HoldButtons(held);
        Input_Update();
        if (process_ != nullptr && !ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        if (hostFrame) {
            hostFrame();
        }
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        seam_->Frame();
        if (afterFrame) {
            afterFrame();
        }
    }
    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            Frame();
        }
    }
    // A key held one frame, then released.
    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }
    template <typename Pred> bool Until(Pred pred, int n = 300)
    {
        for (int i = 0; i < n && !ended_; i++) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        return pred();
    }

    RecordMixWork *Work() const
    {
        return process_ != nullptr && !ended_ ? static_cast<RecordMixWork *>(Process_GetData(process_)) : nullptr;
    }
    u32 State() const { return Work() != nullptr ? Work()->state : 0xFFFF; }
    u32 Phase() const { return Work() != nullptr ? Work()->phase : 0xFFFF; }
    bool Ended() const { return ended_; }
    bool InState(u32 state) const { return Work() != nullptr && Work()->state == state; }
    // Waiting for the printer counts as the state it leads to.
    bool Settled(u32 state) const
    {
        return Work() != nullptr
            && (Work()->state == state || (Work()->state == RECORD_MIX_PRINT_WAIT && Work()->afterWait == state));
    }

    // What the game sent, of one command.
    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        std::vector<std::vector<u8>> out;
        for (const LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                out.push_back(block.data);
            }
        }
        return out;
    }

    // Every played console reports the sync point; a played parent also
    // says it is reached.
    void PeersSync(u32 point)
    {
        const u8 byte = static_cast<u8>(point);
        for (u32 id = 0; id < RECORD_MIX_PLAYERS; id++) {
            if (id != ownId_ && Comm_IsPlayerConnected(id) != 0) {
                seam_->PeerSend(id, COMM_CMD_SYNC_NO, &byte, 1);
            }
        }
        if (ownId_ != 0) {
            seam_->PeerSend(0, COMM_CMD_SYNC_REACHED, &byte, 1);
        }
    }

    UnionRoomVisitors visitors_ {};
    JournalPage journal_ {};
    std::function<void()> hostFrame;
    std::function<void()> afterFrame;

private:
    std::optional<TempDir> dir_;
    SaveData *save_ = nullptr;
    TrainerInfo *own_ = nullptr;
    u32 ownId_;
    std::unique_ptr<LinkSeam> seam_;
    RecordMixArgs args_ {};
    Process *process_ = nullptr;
    bool ended_ = false;
};

} // namespace test
