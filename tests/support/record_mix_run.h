#pragma once
// Runs the record mixing corner as a process over the link seam, in the
// relay mode the union room's link runs in (seam_app_link.h: the game is
// the parent or child 1, the played consoles note what it sends and the
// test speaks for them). Keys are held for one frame by Press. The save
// is a fresh container in a temporary directory (or in the working
// directory, for a test that wrote data there). Header-only.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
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
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/seam_app_link.h"
#include "support/temp_dir.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace test {

inline constexpr u32 kMixingService = 7;

class RecordMixRun : public SeamAppProcess<RecordMixRun, RecordMixWork> {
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
        link_ = std::make_unique<SeamAppLink>(ownId, kMixingService, kLetters, 5000, SaveData_GetTrainerInfo(save_));
    }

    ~RecordMixRun()
    {
        FinishProcess(600);
        link_.reset();
        ReleaseAllInput();
    }
    RecordMixRun(const RecordMixRun &) = delete;
    RecordMixRun &operator=(const RecordMixRun &) = delete;

    bool Linked() const { return link_->Linked(); }
    LinkSeam &Seam() { return link_->Seam(); }
    SaveData *Save() const { return save_; }

    // A played player connects and its info arrives (the parent relays it
    // when the game is a child).
    void AddPlayer(u32 id, u8 version = 12) { link_->AddPlayer(id, version); }
    // The game's own record as the parent relays it back.
    void RelayOwnInfo() { link_->RelayOwnInfo(12); }

    void Open()
    {
        args_ = RecordMixArgs { save_, &visitors_, nullptr, SaveData_GetGameRecords(save_), &journal_ };
        Create(&RecordMix_ProcessTemplate, &args_);
    }

    void Frame(const std::vector<SimButton> &held = {})
    {
        HoldButtons(held);
        Input_Update();
        RunFrame(link_->Seam(), true);
        if (afterFrame) {
            afterFrame();
        }
    }
    // A key held one frame, then released.
    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    RecordMixWork *Work() const { return Data(); }
    // Waiting for the printer counts as the state it leads to.
    bool Settled(u32 state) const
    {
        return Work() != nullptr
            && (Work()->state == state || (Work()->state == RECORD_MIX_PRINT_WAIT && Work()->afterWait == state));
    }

    // What the game sent, of one command.
    std::vector<std::vector<u8>> Sent(u32 command) const { return link_->Sent(command); }

    // Every played console reports the sync point; a played parent also
    // says it is reached.
    void PeersSync(u32 point)
    {
        const u8 byte = static_cast<u8>(point);
        for (u32 id = 0; id < RECORD_MIX_PLAYERS; id++) {
            if (id != ownId_ && Comm_IsPlayerConnected(id) != 0) {
                link_->Seam().PeerSend(id, COMM_CMD_SYNC_NO, &byte, 1);
            }
        }
        if (ownId_ != 0) {
            link_->Seam().PeerSend(0, COMM_CMD_SYNC_REACHED, &byte, 1);
        }
    }

    UnionRoomVisitors visitors_ {};
    JournalPage journal_ {};
    std::function<void()> afterFrame;

private:
    std::optional<TempDir> dir_;
    SaveData *save_ = nullptr;
    u32 ownId_;
    std::unique_ptr<SeamAppLink> link_;
    RecordMixArgs args_ {};
};

} // namespace test
