#pragma once
// The link room on the test seam: the game as one console of a two-player
// link (service 0 unless given) whose partner the seam plays, on an open
// map of the test's own (figures are records here, not map objects: every
// started action completes at once). The partner takes the link services'
// commands, holds sync points with the game, answers the game's trainer
// card with its own and its position reports with its own tile.
//
// Frame() is one game frame in the game's order: the link update, the
// field's per-frame call of the linked players (input allowed unless
// told), then the main task list.
#include "game/link/room/link_room_access.h"
#include "support/link_seam.h"
#include "zul/types.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

struct Party;

namespace test {

struct RoomFigure {
    u16 x;
    u16 z;
    u8 direction;
    u32 localId;
    bool gone = false;
    std::vector<u32> actions;
};

class LinkRoomHarness {
public:
    // ownId 0: the game is the parent. The own figure stands at (x, z).
    explicit LinkRoomHarness(u32 ownId, u32 service = 0, u16 x = 7, u16 z = 10, u8 direction = 0);
    // Over a link that already runs (another process at the other end):
    // linkFrame is the game's own frame of the link; no seam, no partner.
    LinkRoomHarness(std::function<void()> linkFrame, u16 x, u16 z, u8 direction);
    ~LinkRoomHarness();
    LinkRoomHarness(const LinkRoomHarness &) = delete;
    LinkRoomHarness &operator=(const LinkRoomHarness &) = delete;

    LinkSeam &Seam() { return *seam_; }
    void Frame();
    void Frames(u32 count);
    // Frames until done() or the limit; true when done.
    template <typename F> bool FramesUntil(F done, u32 limit = 600)
    {
        for (u32 i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    void SetInputAllowed(bool allowed) { inputAllowed_ = allowed; }
    // The own figure takes no new action for this many frames, as while it
    // ends a step.
    void HoldOwnFigure(u32 frames) { ownHeld_ = frames; }

    // The partner's tile, reported with command 22 once the game's linked
    // players exist (again after each change); its answers stop while
    // quiet.
    void SetPartnerTile(u16 x, u16 z, u8 direction);
    void SetPartnerQuiet(bool quiet) { quiet_ = quiet; }
    // The map: 32 x 32 tiles, blocked tiles and object events.
    void Block(u16 x, u16 z) { blocked_.insert({ x, z }); }
    void PlaceObjectEvent(u16 x, u16 z) { events_.insert({ x, z }); }

    RoomFigure &Own() { return own_; }
    // The remote figure of a link id (null when none was made).
    RoomFigure *FigureOf(u32 id);
    const std::vector<std::unique_ptr<RoomFigure>> &Figures() const { return figures_; }
    // Scripts the room started (the partner-left script among them).
    const std::vector<u16> &Scripts() const { return scripts_; }
    // The battle kind the room started a battle with (-1: none).
    s32 BattleKind() const { return battleKind_; }
    // Called as the room starts its battle (after the kind is noted): a
    // test that runs the battle starts it here.
    void SetBattleStart(std::function<void(const u8 *selection, u32 kind)> start) { battleStart_ = std::move(start); }
    // The same for a battle with the table's own party (the swap).
    void SetBattleStartWithParty(std::function<void(const Party *party, u32 kind)> start)
    {
        battleStartWithParty_ = std::move(start);
    }
    u32 PauseCount() const { return pauses_; }
    u32 ResumeCount() const { return resumes_; }
    // Commands the game sent, by command.
    std::vector<std::vector<u8>> Sent(u32 command) const;

    static LinkRoomHarness *Current();

    static constexpr u16 kMapTiles = 32;
    // A bigger map (the underground's is 512 tiles wide).
    void SetMapTiles(u16 tiles) { mapTiles_ = tiles; }

private:
    static const LinkRoomFieldAccess kAccess;
    friend struct HarnessAccess;
    std::vector<LinkBlock> Reply(u32 command, const std::vector<u8> &data);

    std::unique_ptr<LinkSeam> seam_;
    std::function<void()> linkFrame_;
    u32 ownHeld_ = 0;
    RoomFigure own_;
    std::vector<std::unique_ptr<RoomFigure>> figures_;
    std::set<std::pair<u16, u16>> blocked_;
    std::set<std::pair<u16, u16>> events_;
    std::vector<u16> scripts_;
    std::vector<u8> partnerCard_;
    // Sent by reference: it lives as long as the harness.
    std::vector<u8> partnerInfo_;
    u16 partnerX_ = 12;
    u16 partnerZ_ = 10;
    u8 partnerDirection_ = 0;
    bool inputAllowed_ = true;
    bool quiet_ = false;
    bool partnerReported_ = false;
    s32 battleKind_ = -1;
    std::function<void(const u8 *, u32)> battleStart_;
    std::function<void(const Party *, u32)> battleStartWithParty_;
    u32 pauses_ = 0;
    u32 resumes_ = 0;
    u16 mapTiles_ = kMapTiles;
};

} // namespace test
