#pragma once
// A stand-in wireless layer below the real link system, for tests of one
// console among others: it takes the frames the game sends on the data
// port and plays the other consoles with the real frame packer and parser
// (comm_frame.h), answering each frame as the radio would. Every layer
// step completes at once; a child's scan finds the played parent at once.
//
// Played consoles dispatch through the process's one command table; a
// handler asks Receiver() which console it runs for (the game's own id
// while the game parses). The consoles follow the game's transfer mode.
//
// Frames handed in with Deliver() are checked by the link system like any
// radio frame, which is how tests give it hostile ones.
#include "game/link/comm_frame.h"
#include "zul/types.h"

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace test {

inline constexpr u32 kFromPartner = 0xFFFF'FFFF;

struct LinkBlock {
    u32 command;
    std::vector<u8> data;
    u32 from = kFromPartner; // the sender's link id; the partner's by default
};

// The reply of a partner that reaches an announced sync point (18 from the
// parent) at once; nothing for other commands.
std::vector<LinkBlock> MeetAnnouncedSync(u32 command, const std::vector<u8> &data);
// The data of the blocks of one command, in order.
std::vector<std::vector<u8>> BlocksOf(const std::vector<LinkBlock> &blocks, u32 command);

class LinkSeam {
public:
    // ownId 0: the game is the parent and the seam plays children 1 ..
    // players - 1; otherwise the seam plays the parent and the other
    // children. The service type names the player count.
    LinkSeam(u32 ownId, u32 service);
    ~LinkSeam();
    LinkSeam(const LinkSeam &) = delete;
    LinkSeam &operator=(const LinkSeam &) = delete;

    // The link started as the state machine will: manager, parent or child
    // preparation, frames until the parent runs or the child joined.
    void Start();
    // One game frame: the link update, the V-blank list, then the played
    // consoles answer what the game sent.
    void Frame();
    void Frames(u32 count);
    // The played consoles' part of a frame alone, after the test ran the
    // game's link update itself.
    void Respond();
    // A scanning game hears the played parent's beacon (part of Frame()).
    void Beacon();

    // A played console queues a command (by copy; 0 when refused). A
    // played parent's broadcast goes to everybody in parent mode.
    u32 PeerSend(u32 id, u32 command, const void *data, u32 size);
    u32 PeerBroadcast(u32 command, const void *data, u32 size);
    // By reference, for blocks longer than a queue's data ring; the data
    // stays put until it went out.
    u32 PeerSendByRef(u32 id, u32 command, const void *data, u32 size);
    u32 PeerBroadcastByRef(u32 command, const void *data, u32 size);
    // 1 when everything a played console queued went out.
    bool PeerSent(u32 id) const;
    // A frame as if from an AID, straight into the game's receipt.
    void Deliver(u32 aid, const u8 *data, u32 length);
    // The radio: a console leaves (its bit clears; a child game whose
    // parent leaves is off the radio) or joins; a silent one
    // stays connected and answers nothing.
    void Leave(u32 id);
    void Join(u32 id);
    void SetSilent(u32 id, bool silent);
    // The radio under load: the next hand-overs go out but their
    // completions never come; the next answers to the game are lost.
    void LoseCompletions(u32 count);
    void LoseAnswers(u32 count);
    // The parent turns the game's connects away while set.
    void SetRefuseConnects(bool refuse);
    // A connect is taken but the parent never answers it (it stopped
    // hosting since its beacon): the radio reports the join failed.
    void SetConnectsFail(bool fail);
    // A scan hears no parent while set.
    void SetBeaconsHidden(bool hidden);
    // The trainer info the played parent's beacon carries (32 bytes; a
    // shorter record is padded with zeros).
    void SetParentProfile(const void *profile, u32 size);
    static constexpr u32 kBeaconProfileSize = 32;
    // A game parent's radio sent this many more beacons.
    void AddBeacons(u32 count);
    // A channel measurement (before a parent starts) takes this many
    // frames, as a real radio's does; 0 (the default) ends it at once.
    void SetMeasureFrames(u32 frames);
    // The game parent's entry controls as its radio holds them; while
    // set on, Join() turns a child away by them as the radio would.
    void SetEntryControls(bool on);
    static u32 RadioMaxChildren();
    static bool RadioEntryClosed();
    static bool RadioRefusesChildren();
    // A radio slow to read: the next hand-over stays unread (its bytes
    // taken and its completion reported only when let go).
    void HoldNextSend();
    void ReleaseHeldSend();
    // Played consoles that do not listen take their frames and drop the
    // commands unparsed: a handler whose context is the game's own record
    // then sees only the game's receipts.
    void SetPeersListen(bool listen) { listen_ = listen; }
    // The direction key a played console last received from a link id
    // (a key bit), taken.
    u16 PeerTakeKey(u32 peer, u32 from);
    // A played console holds a direction key (a key bit, 0 none) with its
    // gait tag in every frame it sends from now on.
    void PeerHoldKey(u32 peer, u16 key, u32 tag = 2);

    // The partner (the lowest played id) as a scripted console: it takes
    // each feature command the game sends (id 16 up; the link's own
    // handshakes stay the link system's) without the table, notes it and
    // queues the reply's blocks, each from the partner or the id it names.
    // Played consoles then dispatch nothing.
    using Reply = std::function<std::vector<LinkBlock>(u32 command, const std::vector<u8> &data)>;
    void SetReply(Reply reply);
    // Answers a command with the same command and the given data.
    void EchoWith(const std::vector<u8> &data);
    // Reaches every sync point the parent announces (18) at once; other
    // commands get no reply.
    void MeetAnnouncedSyncs();
    // Answers each command with up to three random blocks (right or wrong
    // feature commands, any length; the link's own ids are the hostile
    // frame tests'), then the answer a waiting side needs, full of noise.
    void SendGarbage(u32 seed);
    // The partner also takes the link services' built-in commands (player
    // infos, joins, the table handshake, sync points: 3-7 and 13-21) the
    // game sends.
    void SetTakeServices(bool take) { takeServices_ = take; }
    // The commands the game sent the partner, in order.
    const std::vector<LinkBlock> &Received() const { return received_; }
    u32 PartnerId() const { return ownId_ == 0 ? 1 : 0; }

    u32 OwnId() const { return ownId_; }
    u32 Players() const { return players_; }
    u32 SentFrames() const { return sentFrames_; }
    static u32 Receiver();

private:
    struct Peer;
    void Answer();
    void Follow();
    void ParsePeer(u32 id);
    void TakeCommands(CommRing *ring);

    u32 ownId_;
    u32 players_;
    u32 mode_ = 0;
    u32 sentFrames_ = 0;
    bool listen_ = true;
    bool takeServices_ = false;
    std::vector<std::unique_ptr<Peer>> peers_;
    Reply reply_;
    std::mt19937 noise_;
    std::vector<LinkBlock> received_;
    // A command being gathered from the game's frames.
    std::vector<u8> taking_;
    u32 takingCommand_ = 0;
    u32 takingSize_ = 0;
    bool takingSized_ = false;
    // Replies go by reference; their bytes stay here until the seam ends.
    std::deque<std::vector<u8>> replies_;
};

} // namespace test
