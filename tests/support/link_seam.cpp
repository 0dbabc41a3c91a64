/*
 * Stands in for the radio and for the other consoles by filling the wireless layer's function
 * table with functions that work on one global record, sRadio. What the game sends piles up in
 * sRadio.sent; Answer() takes that list, runs each frame through the peers' own link buffers and
 * pushes their answers into the receive callback the game registered. Only after that exchange
 * does ParsePeer() look at what the peers received, with the real parser or with TakeCommands(),
 * which gathers whole commands and queues scripted replies for later frames. The record, the
 * receiver id and the link state are global, so one LinkSeam can be in use at a time, and its
 * constructor must run before Start().
 */
#include "support/link_seam.h"

#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace test {

namespace {

// State shared by the layer functions and LinkSeam. The constructor replaces it whole, so
// callbacks and test settings of an earlier seam do not carry over. The connected field is a
// bitmap by link id, so 1 means id 0 alone.
struct SeamRadio {
    u32 state = COMM_WL_STOPPED;
    u32 ownAid = 0;
    u32 connected = 1;
    u32 service = 0;
    // The id SeamConnect() gives a child game as its own, copied from the seam's ownId_.
    u32 joinAid = 0;
    u32 players = 1;
    bool parent = false;
    CommWirelessReceiveFn receive = nullptr;
    CommWirelessAidFn joined = nullptr;
    CommWirelessFoundFn found = nullptr;
    WmNetworkDescription beacon {};
    // What the game handed over this frame, in order.
    std::vector<std::vector<u8>> sent;
    // Hand-overs still to go unreported, answers still to lose.
    u32 completionsLost = 0;
    u32 answersLost = 0;
    // The parent turns connects away.
    bool refuseConnects = false;
    bool connectsFail = false;
    // No parent's beacon is heard.
    bool beaconsHidden = false;
    // A hand-over the radio has not read yet: its bytes are taken, and its
    // completion reported, only when it is let go.
    bool holdNext = false;
    // Borrowed, not copied: the sender's buffer has to stay valid until ReleaseHeldSend() reads
    // it.
    const u8 *held = nullptr;
    u32 heldSize = 0;
    CommWirelessSentFn heldCompletion = nullptr;
    // The parent's entry controls and beacon count.
    u32 maxChildren = 8;
    u32 entryClosed = 0;
    u32 refuseChildren = 0;
    u32 beaconsSent = 0;
    // Frames a channel measurement takes (0: done when asked), and those
    // still to go.
    u32 measureFrames = 0;
    u32 measuring = 0;
    // Join() turns children away by the controls, as the radio does.
    bool entryControls = false;
};


// Global because the layer functions get no pointer to the LinkSeam they serve.
SeamRadio sRadio;
// An answer lost on the air: the game never receives it.
bool AnswerLost()
{
    // Each call uses up one loss, so it must be asked exactly once per answer. With two losses set
    // and three children answering a frame, the answers of children 1 and 2 vanish and that of
    // child 3 arrives.
    if (sRadio.answersLost == 0) {
        return false;
    }
    sRadio.answersLost--;
    return true;
}
// ParsePeer() sets this to the peer whose commands are about to be dispatched; Frame() and
// Respond() put the game's own id back.
u32 sReceiver = 0;

// Resets only the radio's state and ids. Registered callbacks and the test's settings survive, so
// a test may choose them before the link starts.
u32 SeamInit(void *, u32)
{
    sRadio.state = COMM_WL_IDLE;
    sRadio.connected = 1;
    sRadio.ownAid = 0;
    return 1;
}

u32 SeamGetState()
{
    return sRadio.state;
}

u32 SeamGetError()
{
    return 0;
}

u32 SeamGetOwnAid()
{
    return sRadio.ownAid;
}

u32 SeamGetConnectedBitmap()
{
    return sRadio.connected;
}

void SeamSetGroupId(u32) {}
void SeamSetUserGameInfo(const void *, u32) {}

void SeamSetServiceType(u32 service)
{
    sRadio.service = service;
}

void SeamSetReceive(CommWirelessReceiveFn callback, u32)
{
    sRadio.receive = callback;
}

void SeamSetJoined(CommWirelessAidFn callback)
{
    sRadio.joined = callback;
}

void SeamSetLeft(CommWirelessAidFn) {}
void SeamSetBeacon(CommWirelessBeaconFn) {}

// With measureFrames at 0 the result is ready on return. With 3 the state stays busy, and the
// third Frame() after this brings the counter to 0 and reports the measurement.
u32 SeamMeasure()
{
    sRadio.measuring = sRadio.measureFrames;
    sRadio.state = sRadio.measuring == 0 ? COMM_WL_MEASURED : COMM_WL_BUSY;
    return 1;
}

u32 SeamChoose()
{
    sRadio.state = COMM_WL_IDLE;
    return 7;
}

// Starts with only the parent's own bit set, so children have to join after this; bits set earlier
// are lost.
u32 SeamStartParent(u32, u32, u32, u32, u32, u32)
{
    sRadio.state = COMM_WL_CONNECTED;
    sRadio.ownAid = 0;
    sRadio.connected = 1;
    sRadio.parent = true;
    sRadio.beaconsSent = 0;
    return 1;
}

// Only stores the callback. The parent is reported later by Beacon(), never from inside this call.
u32 SeamStartScan(CommWirelessFoundFn found, const u16 *, u32)
{
    sRadio.state = COMM_WL_SCANNING;
    sRadio.found = found;
    return 1;
}

// The two failures look different to the game: a refused connect returns 0 and leaves the state
// alone, while a failing one returns 1 and shows up only in the state. Refusal is tested first and
// wins when both are set.
u32 SeamConnect(u32, const WmNetworkDescription *)
{
    if (sRadio.refuseConnects) {
        return 0;
    }
    if (sRadio.connectsFail) {
        sRadio.state = COMM_WL_CONNECT_FAILED;
        return 1;
    }
    // The game joins as the id it plays, beside every played console.
    sRadio.state = COMM_WL_CONNECTED;
    sRadio.ownAid = sRadio.joinAid;
    // One bit for each player: with 4 players, (1 << 4) - 1 = 0xF, ids 0 to 3.
    sRadio.connected = (1u << sRadio.players) - 1;
    return 1;
}

u32 SeamStopScan()
{
    sRadio.state = COMM_WL_IDLE;
    return 1;
}

void SeamResetToIdle()
{
    sRadio.state = COMM_WL_IDLE;
}

u32 SeamEnd()
{
    sRadio.state = COMM_WL_STOPPED;
    return 1;
}

u32 SeamUpdateGameInfo(const void *, u32, u32, u32)
{
    return 0;
}

// Takes a frame only while connected, and from a parent only when a child is there: a bitmap of
// 0x01 is refused, 0x03 passes. A child has a nonzero id and skips the second test.
u32 SeamSend(const void *data, u32 size, u32, CommWirelessSentFn completion)
{
    if (sRadio.state != COMM_WL_CONNECTED || (sRadio.ownAid == 0 && (sRadio.connected & 0xFE) == 0)) {
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The flag clears itself, so one hand-over is held for each request. Changes the sender makes
    // to the buffer before the release end up in the frame.
    if (sRadio.holdNext) {
        sRadio.holdNext = false;
        sRadio.held = bytes;
        sRadio.heldSize = size;
        sRadio.heldCompletion = completion;
        return 1;
    }
    // Copied before the completion runs, so the stored frame stays intact even if the sender then
    // refills its buffer.
    sRadio.sent.emplace_back(bytes, bytes + size);
    // The frame itself still went out and will be answered; only the report to the sender is
    // withheld.
    if (sRadio.completionsLost != 0) {
        sRadio.completionsLost--;
        return 1;
    }
    if (completion != nullptr) {
        completion(1);
    }
    return 1;
}

// Compares addresses. Frames that are not held are copied at once, so they are never pending.
u32 SeamIsSendPending(const void *data)
{
    return sRadio.held != nullptr && sRadio.held == data ? 1 : 0;
}

void SeamSetMaxChildren(u32 limit)
{
    sRadio.maxChildren = limit;
}

void SeamSetEntryClosed(u32 closed)
{
    sRadio.entryClosed = closed;
}

u32 SeamIsEntryClosed()
{
    return sRadio.entryClosed;
}

void SeamSetRefuseChildren(u32 refuse)
{
    sRadio.refuseChildren = refuse;
}

u32 SeamGetBeaconsSent()
{
    return sRadio.beaconsSent;
}

void SeamClearBeaconCount()
{
    sRadio.beaconsSent = 0;
}

// The entries are matched by position, so their order must follow the member order of
// CommWirelessLayerOps.
const CommWirelessLayerOps kSeam = {
    SeamInit,
    SeamGetState,
    SeamGetError,
    SeamGetOwnAid,
    SeamGetConnectedBitmap,
    SeamSetGroupId,
    SeamSetUserGameInfo,
    SeamSetServiceType,
    SeamSetReceive,
    SeamSetJoined,
    SeamSetLeft,
    SeamSetBeacon,
    SeamMeasure,
    SeamChoose,
    SeamStartParent,
    SeamStartScan,
    SeamConnect,
    SeamStopScan,
    SeamResetToIdle,
    SeamEnd,
    SeamUpdateGameInfo,
    SeamSend,
    SeamIsSendPending,
    SeamSetMaxChildren,
    SeamSetEntryClosed,
    SeamIsEntryClosed,
    SeamSetRefuseChildren,
    SeamGetBeaconsSent,
    SeamClearBeaconCount,
};

} // namespace

// One played console. The own buffer holds the frame it sends as a player; the parent buffer is
// used only in entry 0, for the frames the played parent sends out. A console that is not present
// is off the radio, a silent one keeps its connected bit.
struct LinkSeam::Peer {
    CommFrames frames;
    u8 own[64];
    u8 parent[COMM_PARENT_FRAME_SIZE];
    bool present = true;
    bool silent = false;
};

LinkSeam::LinkSeam(u32 ownId, u32 service) : ownId_(ownId)
{
    CommState_Destroy();
    CommState_Create(nullptr, service);
    // A new link starts without anybody's shared block.
    CommTiming_ClearSharedData();
    players_ = Comm_GetMaxPlayers(service);
    sRadio = SeamRadio {};
    // Has to follow the reset of sRadio, which would wipe it.
    sRadio.joinAid = ownId;
    sRadio.players = players_;
    CommWireless_SetLayerOps(&kSeam);
    // The game's own id gets an entry too, so that an index into peers_ is the link id. Answer()
    // does not play that entry, though it reads the frame size from entry 0 even when the game is
    // the parent.
    for (u32 id = 0; id < players_; id++) {
        peers_.push_back(std::make_unique<Peer>());
        CommFrames_Init(&peers_.back()->frames, COMM_MODE_PARENT, players_, 468, COMM_OWN_FRAME_SIZE);
    }
    // A beacon of the link's group and service, as a parent advertises it.
    WmSet16(sRadio.beacon.bytes, WM_ND_GAME_INFO_LENGTH, 16 + COMM_BEACON_SIZE);
    WmSet32(sRadio.beacon.bytes, WM_ND_GROUP_ID, COMM_GROUP_ID);
    sRadio.beacon.bytes[WM_ND_MAC + 5] = 0x42;
    sRadio.beacon.bytes[WM_ND_USER_INFO_LENGTH] = COMM_BEACON_SIZE;
    sRadio.beacon.bytes[WM_ND_USER_INFO + COMM_BEACON_SERVICE] = static_cast<u8>(service);
    sRadio.beacon.bytes[WM_ND_USER_INFO + COMM_BEACON_MEMBERS] = 1;
}

// The layer table is taken away only after the link and the wireless code have shut down, so layer
// calls they make on the way still land in the seam.
LinkSeam::~LinkSeam()
{
    CommSys_End();
    CommWireless_Free();
    CommCmd_ClearTable();
    Comm_ClearCommandError();
    CommWireless_SetLayerOps(nullptr);
    CommState_Destroy();
}

void LinkSeam::Start()
{
    CommWireless_Init(nullptr, 1);
    CommWireless_SetService(CommState_GetServiceType(), 0);
    if (ownId_ == 0) {
        CommSys_InitParent(1, 0, 32, 1);
        // The parent must be running before the joins, since SeamStartParent() sets the bitmap
        // back to the parent alone.
        Frame();
        for (u32 id = 1; id < players_; id++) {
            Join(id);
        }
    } else {
        CommSys_InitChild(1, 1, 32);
        // Gives the game at most four frames to start its scan and hear the beacon, and stops as
        // soon as a parent is listed.
        for (u32 i = 0; i < 4 && CommWireless_CountFoundParents() == 0; i++) {
            Frame();
            CommWireless_AgeParents();
        }
        CommWireless_ConnectToParent(CommWireless_GetFoundParentSlot(0));
        CommWireless_ConnectToParent(CommWireless_GetFoundParentSlot(0));
        // Sets the id and the full bitmap by hand, whatever the connect did to them; the radio's
        // state stays as the connect left it.
        sRadio.ownAid = ownId_;
        sRadio.connected = 0;
        for (u32 id = 0; id < players_; id++) {
            sRadio.connected |= 1u << id;
        }
    }
    Frames(2);
}

void LinkSeam::Beacon()
{
    // The callback stays stored after a scan stops, so the state test is what keeps beacons from a
    // game that no longer scans.
    if (sRadio.state == COMM_WL_SCANNING && sRadio.found != nullptr && !sRadio.beaconsHidden) {
        sRadio.found(&sRadio.beacon);
    }
}

// Measurement and beacon come first so that this frame's link update already sees them. The peers
// answer last, so what they send is waiting for the next frame's update.
void LinkSeam::Frame()
{
    // The first test keeps the unsigned counter from wrapping below 0 when no measurement runs.
    if (sRadio.measuring != 0 && --sRadio.measuring == 0) {
        sRadio.state = COMM_WL_MEASURED;
    }
    Beacon();
    sReceiver = ownId_;
    Comm_Update();
    SysTask_RunList(SysTask_GetVBlankList());
    Respond();
}

// The mode change comes first, so that the peers handle this frame's data in the mode the game is
// now in. The receiver id is restored because ParsePeer() leaves it at the last peer.
void LinkSeam::Respond()
{
    Follow();
    Answer();
    sReceiver = ownId_;
}

void LinkSeam::Frames(u32 count)
{
    for (u32 i = 0; i < count; i++) {
        Frame();
    }
}

// The played consoles take the game's transfer mode with fresh buffers, as
// every console's own change does.
void LinkSeam::Follow()
{
    // Without a link system mode_ is left as it was, so a change made in the meantime is still
    // picked up on the first call once the system exists.
    const u32 mode = Comm_GetTransferMode();
    if (mode == mode_ || CommSys_Exists() == 0) {
        return;
    }
    mode_ = mode;
    for (auto &peer : peers_) {
        peer->frames.mode = static_cast<u8>(mode);
        peer->frames.ownFrameSize = static_cast<u8>(mode != 0 ? Comm_GetFrameSlotSize(CommState_GetServiceType()) : COMM_OWN_FRAME_SIZE);
        CommSys_ResetBuffers(&peer->frames);
    }
}

// Handles what one peer received in one of three ways: the scripted partner's ring goes to
// TakeCommands(), the rings of peers that must not dispatch are emptied, and otherwise the real
// parser dispatches through the command table. A set reply_ turns dispatching off for every peer,
// even with listen_ on.
void LinkSeam::ParsePeer(u32 id)
{
    sReceiver = id;
    CommFrames &f = peers_[id]->frames;
    CommRing *taken = nullptr;
    if (reply_ && id == PartnerId()) {
        // The game's commands reach the partner in the parent's broadcast
        // (parent mode) or in the game's own slot.
        taken = ownId_ != 0 ? &f.playerRings[ownId_] : f.mode == COMM_MODE_PARENT ? &f.broadcastRing : &f.playerRings[0];
        CommRing_Commit(taken);
        TakeCommands(taken);
    }
    if (!listen_ || reply_) {
        u8 drop[64];
        for (CommRing *ring : { &f.broadcastRing, &f.playerRings[0], &f.playerRings[1], &f.playerRings[2], &f.playerRings[3],
                 &f.playerRings[4], &f.playerRings[5], &f.playerRings[6], &f.playerRings[7] }) {
            // TakeCommands() may have left the first byte of a two-byte length in this ring for
            // the next frame; emptying it here would break the command being gathered.
            if (ring == taken) {
                continue;
            }
            CommRing_Commit(ring);
            while (CommRing_Read(ring, drop, sizeof drop) != 0) {
            }
        }
        return;
    }
    if (f.mode == COMM_MODE_PARENT) {
        CommSys_ParseBroadcast(&f);
    }
    // The parent reads every player's slot itself. Other consoles get their commands from the
    // broadcast in parent mode and read the slots only in relay mode.
    if (id == 0 || f.mode == COMM_MODE_RELAY) {
        CommSys_ParsePlayers(&f);
    }
}

// Runs the exchange for all frames sent since the last call. Peers parse only after the last
// frame, so what their handlers queue goes out with answers to later frames at the earliest.
void LinkSeam::Answer()
{
    std::vector<std::vector<u8>> sent;
    // Taking the list away first lets the callbacks below send again without changing the list
    // being walked; such frames wait for the next call. Frames are counted and dropped even if the
    // game has no receive callback.
    sent.swap(sRadio.sent);
    sentFrames_ += static_cast<u32>(sent.size());
    if (sRadio.receive == nullptr || CommSys_Exists() == 0) {
        return;
    }
    const u32 size = peers_[0]->frames.ownFrameSize;
    if (ownId_ == 0) {
        // The game is the parent: each child takes its frame and answers.
        for (const std::vector<u8> &frame : sent) {
            for (u32 id = 1; id < players_; id++) {
                Peer &peer = *peers_[id];
                if (!peer.present || peer.silent) {
                    continue;
                }
                // The child takes the parent's frame before it builds its own, one answer for each
                // frame the game sent.
                CommSys_OnParentFrame(&peer.frames, frame.data(), static_cast<u32>(frame.size()));
                CommSys_BuildOwnFrame(&peer.frames, peer.own);
                // The answer is already packed when the loss is decided, so the peer behaves as if
                // it had been sent.
                if (!AnswerLost()) {
                    sRadio.receive(id, peer.own, size);
                }
            }
        }
        for (u32 id = 1; id < players_; id++) {
            ParsePeer(id);
        }
        return;
    }
    // The game is a child: the played parent gathers every child's frame
    // and answers each of the game's with a parent frame.
    Peer &parent = *peers_[0];
    // Copied on every call so that consoles that left or joined show in the frames the played
    // parent builds.
    parent.frames.connected = static_cast<u16>(sRadio.connected);
    for (const std::vector<u8> &frame : sent) {
        // A silent parent uses up the game's frames without any reply, and the other children get
        // nothing either.
        if (parent.silent) {
            break;
        }
        CommSys_OnChildFrame(&parent.frames, ownId_, frame.data(), static_cast<u32>(frame.size()));
        // Starts at 0 because the parent is a player too: its own frame goes into its own slot
        // beside those of the children.
        for (u32 id = 0; id < players_; id++) {
            Peer &peer = *peers_[id];
            if (id == ownId_ || !peer.present || peer.silent) {
                continue;
            }
            CommSys_BuildOwnFrame(&peer.frames, peer.own);
            CommSys_OnChildFrame(&parent.frames, id, peer.own, size);
        }
        if (parent.frames.mode == COMM_MODE_RELAY) {
            CommSys_BuildRelayFrame(&parent.frames, parent.parent);
        } else {
            CommSys_BuildBroadcastFrame(&parent.frames, parent.parent);
        }
        // The parent also receives the frame it just built, and silent children still hear it;
        // only their sending is cut.
        for (u32 id = 0; id < players_; id++) {
            if (id != ownId_ && peers_[id]->present) {
                CommSys_OnParentFrame(&peers_[id]->frames, parent.parent, COMM_PARENT_FRAME_SIZE);
            }
        }
        if (!AnswerLost()) {
            sRadio.receive(0, parent.parent, COMM_PARENT_FRAME_SIZE);
        }
    }
    for (u32 id = 0; id < players_; id++) {
        if (id != ownId_) {
            ParsePeer(id);
        }
    }
}

// Gathers commands byte by byte from a ring. A command may be spread over several frames, so its
// id, size and bytes are kept in members and the next call carries on where this one stopped.
void LinkSeam::TakeCommands(CommRing *ring)
{
    while (CommRing_GetReadable(ring) > 0) {
        if (takingCommand_ == 0) {
            const u8 id = CommRing_ReadByte(ring);
            // Id 0 has to be skipped as well as the filler, because 0 in takingCommand_ means that
            // no command is being gathered.
            if (id == COMM_FILLER || id == 0) {
                continue;
            }
            if (CommCmd_IsKnown(id) == 0) {
                // Unframeable: the rest of what came is dropped.
                u8 drop[64];
                while (CommRing_Read(ring, drop, sizeof drop) != 0) {
                }
                return;
            }
            takingCommand_ = id;
            takingSized_ = false;
            taking_.clear();
        }
        if (!takingSized_) {
            takingSize_ = CommCmd_GetSize(takingCommand_);
            if (takingSize_ == COMM_SIZE_VARIABLE) {
                // With only one length byte there, nothing is read. The id is remembered and
                // takingSized_ is still false, so the next call comes straight back to this point.
                if (CommRing_GetReadable(ring) < 2) {
                    return;
                }
                // High byte first: 0x01 then 0x2C gives 300.
                takingSize_ = CommRing_ReadByte(ring) << 8;
                takingSize_ |= CommRing_ReadByte(ring);
            }
            takingSized_ = true;
        }
        u8 chunk[64];
        while (taking_.size() < takingSize_ && CommRing_GetReadable(ring) > 0) {
            // Limits each read to this command's remainder, so the next command's id stays in the
            // ring. A command of 150 bytes is read as 64, 64 and 22 when all of it has arrived.
            const u32 want = takingSize_ - static_cast<u32>(taking_.size());
            const u32 count = CommRing_Read(ring, chunk, want < sizeof chunk ? want : sizeof chunk);
            taking_.insert(taking_.end(), chunk, chunk + count);
        }
        if (taking_.size() < takingSize_) {
            return;
        }
        const u32 command = takingCommand_;
        takingCommand_ = 0;
        const bool service = (command >= 3 && command <= 7) || (command >= COMM_CMD_TABLE_READY && command <= 21);
        // Ids from 16 up always pass. Below that only the service ids pass, and only with
        // takeServices_ on: 5 depends on the setting, 2 is always dropped. A dropped command is
        // neither noted nor answered.
        if (command < 16 && !(takeServices_ && service)) {
            continue;
        }
        received_.push_back({ command, taking_ });
        for (const LinkBlock &block : reply_(command, received_.back().data)) {
            // Blocks from an id outside the link, from the game itself or with an unknown command
            // are skipped; the rest of the reply still goes out.
            const u32 from = block.from != kFromPartner ? block.from : PartnerId();
            if (from >= players_ || from == ownId_ || CommCmd_IsKnown(block.command) == 0) {
                continue;
            }
            // A fixed-size command always carries its size: a short block
            // goes out padded.
            std::vector<u8> &bytes = replies_.emplace_back(block.data);
            // The padding must be done before the queue gets the pointer, because growing the
            // vector can move its bytes. A block longer than the fixed size is not shortened here.
            const u32 size = CommCmd_GetSize(block.command);
            if (size != COMM_SIZE_VARIABLE && bytes.size() < size) {
                bytes.resize(size);
            }
            CommFrames &f = peers_[from]->frames;
            // In parent mode the played parent speaks through its broadcast queue; children, and
            // everyone in relay mode, use their own send queue.
            CommSendQueue *queue = from == 0 && f.mode == COMM_MODE_PARENT ? &f.broadcast : &f.send;
            CommQueue_Add(queue, block.command, bytes.data(), static_cast<u32>(bytes.size()), false);
        }
    }
}

// An empty function ends the scripted partner, since ParsePeer() only tests whether reply_ is set.
void LinkSeam::SetReply(Reply reply)
{
    reply_ = std::move(reply);
}

// Answers only a two-byte block whose first byte is 0, by sending back the second: { 0, 5 } yields
// a sync command with { 5 }, while { 1, 5 } yields nothing.
std::vector<LinkBlock> MeetAnnouncedSync(u32 command, const std::vector<u8> &data)
{
    if (command == COMM_CMD_PLAYER_SYNC_NO && data.size() == 2 && data[0] == 0) {
        return { { COMM_CMD_SYNC_NO, { data[1] } } };
    }
    return {};
}

std::vector<std::vector<u8>> BlocksOf(const std::vector<LinkBlock> &blocks, u32 command)
{
    std::vector<std::vector<u8>> out;
    for (const LinkBlock &block : blocks) {
        if (block.command == command) {
            out.push_back(block.data);
        }
    }
    return out;
}

void LinkSeam::MeetAnnouncedSyncs()
{
    reply_ = MeetAnnouncedSync;
}

// The lambda keeps its own copy of the data, so the caller's vector need not outlive the call.
void LinkSeam::EchoWith(const std::vector<u8> &data)
{
    reply_ = [data](u32 command, const std::vector<u8> &) { return std::vector<LinkBlock> { { command, data } }; };
}

// The generator is seeded here and used only by this reply, so the same seed and the same commands
// give the same noise again.
void LinkSeam::SendGarbage(u32 seed)
{
    noise_.seed(seed);
    reply_ = [this](u32 command, const std::vector<u8> &data) {
        std::vector<LinkBlock> blocks;
        for (u32 count = noise_() % 4; count > 0; --count) {
            // Kind 0 repeats the command with a length from 0 up to the original, kind 1 takes an
            // id from 16 to 159 with the original length, and kind 2 keeps both. Ids that turn out
            // unknown are dropped by TakeCommands().
            const u32 kind = noise_() % 3;
            LinkBlock block { kind == 1 ? 16 + static_cast<u32>(noise_() % 144) : command, {} };
            block.data.resize(kind == 0 ? noise_() % (data.size() + 1) : data.size());
            for (u8 &byte : block.data) {
                byte = static_cast<u8>(noise_());
            }
            blocks.push_back(block);
        }
        // Always added last, with the right command and the original length, so a game waiting for
        // this answer is not left hanging when the random count is 0.
        LinkBlock answer { command, std::vector<u8>(data.size()) };
        for (u8 &byte : answer.data) {
            byte = static_cast<u8>(noise_());
        }
        blocks.push_back(answer);
        return blocks;
    };
}

u32 LinkSeam::PeerSend(u32 id, u32 command, const void *data, u32 size)
{
    if (id >= players_) {
        return 0;
    }
    return CommQueue_Add(&peers_[id]->frames.send, command, data, size, true);
}

u32 LinkSeam::PeerSendByRef(u32 id, u32 command, const void *data, u32 size)
{
    return id < players_ ? CommQueue_Add(&peers_[id]->frames.send, command, data, size, false) : 0;
}

// Relay mode has no use for the broadcast queue, so there the parent's block goes out in its own
// player slot.
u32 LinkSeam::PeerBroadcast(u32 command, const void *data, u32 size)
{
    CommFrames &f = peers_[0]->frames;
    return CommQueue_Add(f.mode == COMM_MODE_RELAY ? &f.send : &f.broadcast, command, data, size, true);
}

u32 LinkSeam::PeerBroadcastByRef(u32 command, const void *data, u32 size)
{
    CommFrames &f = peers_[0]->frames;
    return CommQueue_Add(f.mode == COMM_MODE_RELAY ? &f.send : &f.broadcast, command, data, size, false);
}

bool LinkSeam::PeerSent(u32 id) const
{
    return id >= players_ || CommQueue_IsEmpty(&peers_[id]->frames.send) != 0;
}

void LinkSeam::Deliver(u32 aid, const u8 *data, u32 length)
{
    if (sRadio.receive != nullptr) {
        sRadio.receive(aid, data, length);
    }
}

// Clears one bit, so with four players and id 2 the bitmap goes from 0xF to 0xB. A game parent
// learns of it through a receive call with no data and length 0.
void LinkSeam::Leave(u32 id)
{
    if (id < players_) {
        peers_[id]->present = false;
        sRadio.connected &= ~(1u << id);
        if (sRadio.receive != nullptr && ownId_ == 0) {
            sRadio.receive(id, nullptr, 0);
        }
        // Without its parent a child is off the radio.
        if (id == 0 && ownId_ != 0) {
            // From here on SeamSend() refuses the game's frames.
            sRadio.state = COMM_WL_IDLE;
        }
    }
}

// A child that is turned away changes nothing: its buffers, its bit and the game's callback are
// left alone. The controls count only when the game is the parent and SetEntryControls() is on.
void LinkSeam::Join(u32 id)
{
    // A game parent's radio turns the child away as the layer would.
    if (id < players_ && ownId_ == 0 && sRadio.entryControls
        && (sRadio.entryClosed != 0 || sRadio.refuseChildren != 0
            || static_cast<u32>(__builtin_popcount(sRadio.connected)) >= sRadio.maxChildren)) {
        return;
    }
    if (id < players_) {
        peers_[id]->present = true;
        CommSys_ResetBuffers(&peers_[id]->frames);
        // The bit is set before the callback, so a handler that asks for the bitmap already finds
        // the new child in it.
        sRadio.connected |= 1u << id;
        if (sRadio.joined != nullptr && ownId_ == 0) {
            sRadio.joined(id);
        }
    }
}

void LinkSeam::SetEntryControls(bool on)
{
    sRadio.entryControls = on;
}

void LinkSeam::AddBeacons(u32 count)
{
    sRadio.beaconsSent += count;
}

// Read when a measurement starts, so one already running keeps its old length.
void LinkSeam::SetMeasureFrames(u32 frames)
{
    sRadio.measureFrames = frames;
}

u32 LinkSeam::RadioMaxChildren()
{
    return sRadio.maxChildren;
}

bool LinkSeam::RadioEntryClosed()
{
    return sRadio.entryClosed != 0;
}

bool LinkSeam::RadioRefusesChildren()
{
    return sRadio.refuseChildren != 0;
}

void LinkSeam::SetBeaconsHidden(bool hidden)
{
    sRadio.beaconsHidden = hidden;
}

// Clearing all 32 bytes first keeps an earlier, longer profile from showing through: a 20-byte
// record leaves 12 zeros. Anything past 32 bytes is cut off. The id is taken from bytes 16 to 19
// of the copy, so a record too short to reach them gives zeros there.
void LinkSeam::SetParentProfile(const void *profile, u32 size)
{
    u8 *at = sRadio.beacon.bytes + WM_ND_USER_INFO + COMM_BEACON_PROFILE;
    std::memset(at, 0, kBeaconProfileSize);
    std::memcpy(at, profile, size < kBeaconProfileSize ? size : kBeaconProfileSize);
    // The beacon's trainer id is the profile's.
    std::memcpy(sRadio.beacon.bytes + WM_ND_USER_INFO + COMM_BEACON_TRAINER_ID, at + 16, 4);
}

void LinkSeam::SetRefuseConnects(bool refuse)
{
    sRadio.refuseConnects = refuse;
}

void LinkSeam::SetConnectsFail(bool fail)
{
    sRadio.connectsFail = fail;
}

void LinkSeam::HoldNextSend()
{
    sRadio.holdNext = true;
}

// Puts the frame among those sent, as it reads now; the peers answer it the next time Answer()
// runs.
void LinkSeam::ReleaseHeldSend()
{
    if (sRadio.held == nullptr) {
        return;
    }
    sRadio.sent.emplace_back(sRadio.held, sRadio.held + sRadio.heldSize);
    // Cleared before the completion, so that inside it the buffer no longer counts as pending.
    sRadio.held = nullptr;
    if (CommWirelessSentFn completion = sRadio.heldCompletion) {
        // Also cleared first: the completion may send again and be held anew, and clearing
        // afterwards would wipe the new entry.
        sRadio.heldCompletion = nullptr;
        completion(1);
    }
}

// Replaces the losses still to come rather than adding to them, so 0 ends the trouble early.
void LinkSeam::LoseCompletions(u32 count)
{
    sRadio.completionsLost = count;
}

void LinkSeam::LoseAnswers(u32 count)
{
    sRadio.answersLost = count;
}

void LinkSeam::SetSilent(u32 id, bool silent)
{
    if (id < players_) {
        peers_[id]->silent = silent;
    }
}

// The top bit is set even for key 0, so holding nothing still gives a nonzero word, 0x8000; key
// 0x40 gives 0x8040. Only the low three bits of the tag are kept, so 10 becomes 2.
void LinkSeam::PeerHoldKey(u32 peer, u16 key, u32 tag)
{
    if (peer < players_) {
        peers_[peer]->frames.keyWord = static_cast<u16>(0x8000 | key);
        peers_[peer]->frames.keyTag = static_cast<u8>(tag & 7);
    }
}

u16 LinkSeam::PeerTakeKey(u32 peer, u32 from)
{
    return peer < players_ ? CommSys_TakePlayerKey(&peers_[peer]->frames, from) : 0;
}

u32 LinkSeam::Receiver()
{
    return sReceiver;
}

} // namespace test
