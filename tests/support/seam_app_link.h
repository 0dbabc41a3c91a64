#pragma once
// The link of a linked application a test runs as a process over the link
// seam: the game is the parent (the seam plays children 1 .. n) or child 1
// (the seam plays the parent and the others) of one service, each player
// named by one letter. The played consoles only note what the game sends
// (Sent); the test speaks for them through Seam() or AddPlayer. Make it
// once the heaps and input are reset; it ends the link when it goes.
// SeamAppProcess runs the application's process on it, frame by frame.
// Header-only.
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "support/link_seam.h"

#include <functional>
#include <memory>
#include <vector>

namespace test {

// A player info record of a player whose name is one letter.
inline std::vector<u8> LetterPlayerRecord(u16 letter, u8 owner, u32 id, u8 version = 0)
{
    CommPlayerInfo info {};
    info.trainer.name[0] = letter;
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = id;
    info.trainer.gameVersion = version;
    info.owner = owner;
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + sizeof info);
}

class SeamAppLink {
public:
    // letters[id] names player id; the records' trainer ids are idBase plus
    // the letter. own is the game's profile (the link keeps a pointer to it).
    SeamAppLink(u32 ownId, u32 service, const u16 *letters, u32 idBase, TrainerInfo *own)
        : ownId_(ownId), letters_(letters), idBase_(idBase)
    {
        seam_ = std::make_unique<LinkSeam>(ownId, service);
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<LinkBlock> {}; });
        if (ownId == 0) {
            CommState_StartParent(nullptr, service, 0, nullptr);
            for (u32 i = 0; i < 60 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        } else {
            CommState_StartChild(nullptr, service, 0, nullptr);
            for (u32 i = 0; i < 40 && CommWireless_CountFoundParents() == 0; i++) {
                seam_->Frame();
            }
            CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
            for (u32 i = 0; i < 100 && CommState_IsLinkRunning() == 0; i++) {
                seam_->Frame();
            }
        }
        own->name[0] = letters[ownId];
        own->name[1] = CHAR_END;
        CommInfo_SetOwnProfile(own);
        if (ownId == 0) {
            CommInfo_SendOwnInfo();
        }
        seam_->Frames(2);
    }

    ~SeamAppLink()
    {
        seam_.reset();
        CommState_Destroy();
    }
    SeamAppLink(const SeamAppLink &) = delete;
    SeamAppLink &operator=(const SeamAppLink &) = delete;

    bool Linked() const { return CommState_IsLinkRunning() != 0; }
    LinkSeam &Seam() { return *seam_; }

    std::vector<u8> Record(u32 id, u8 owner, u8 version) const
    {
        return LetterPlayerRecord(letters_[id], owner, idBase_ + letters_[id], version);
    }

    // A played player connects and its info arrives (the parent relays it
    // when the game is a child).
    void AddPlayer(u32 id, u8 version)
    {
        if (ownId_ == 0) {
            seam_->Join(id);
            seam_->Frames(4);
            const std::vector<u8> record = Record(id, 0, version);
            seam_->PeerSend(id, COMM_CMD_OWN_INFO, record.data(), static_cast<u32>(record.size()));
        } else {
            if (id != 0) {
                seam_->Join(id);
                seam_->Frame();
            }
            const std::vector<u8> record = Record(id, static_cast<u8>(id), version);
            seam_->PeerBroadcast(COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        }
        seam_->Frames(3);
    }

    // The game's own record as the parent relays it back.
    void RelayOwnInfo(u8 version)
    {
        const std::vector<u8> record = Record(ownId_, static_cast<u8>(ownId_), version);
        seam_->PeerBroadcast(COMM_CMD_RELAYED_INFO, record.data(), static_cast<u32>(record.size()));
        seam_->Frames(3);
    }

    // What the game sent, of one command.
    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        return BlocksOf(seam_->Received(), command);
    }

private:
    u32 ownId_;
    const u16 *letters_;
    u32 idBase_;
    std::unique_ptr<LinkSeam> seam_;
};

// The application's process over a SeamAppLink. Run gives Frame(), which
// reads the frame's input and then calls RunFrame; Work is the
// application's record (its state and phase).
template <typename Run, typename Work> class SeamAppProcess {
public:
    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            Self().Frame();
        }
    }
    template <typename Pred> bool Until(Pred pred, int n = 300)
    {
        for (int i = 0; i < n && !ended_; i++) {
            if (pred()) {
                return true;
            }
            Self().Frame();
        }
        return pred();
    }

    Work *Data() const
    {
        return process_ != nullptr && !ended_ ? static_cast<Work *>(Process_GetData(process_)) : nullptr;
    }
    u32 State() const { return Data() != nullptr ? Data()->state : 0xFFFF; }
    u32 Phase() const { return Data() != nullptr ? Data()->phase : 0xFFFF; }
    bool Ended() const { return ended_; }
    bool InState(u32 state) const { return Data() != nullptr && Data()->state == state; }

    // A test of the real window sets it; it runs where the V-blank wait is.
    std::function<void()> hostFrame;

protected:
    void Create(const ProcessTemplate *process, void *args)
    {
        process_ = Process_Create(process, args, HEAP_ID_APPLICATION);
    }

    // The rest of a frame once its input is read: the process, the task
    // lists and the wipe, the V-blank, then the played consoles.
    void RunFrame(LinkSeam &seam, bool vblankList)
    {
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
        if (vblankList) {
            SysTask_RunList(SysTask_GetVBlankList());
        }
        seam.Frame();
    }

    // Before the link goes: frames (at most limit) until the process ends,
    // then it is freed.
    void FinishProcess(int limit)
    {
        for (int i = 0; i < limit && process_ != nullptr && !ended_; i++) {
            Self().Frame();
        }
        if (process_ != nullptr) {
            Process_Free(process_);
            process_ = nullptr;
        }
    }

private:
    Run &Self() { return static_cast<Run &>(*this); }

    Process *process_ = nullptr;
    bool ended_ = false;
};

} // namespace test
