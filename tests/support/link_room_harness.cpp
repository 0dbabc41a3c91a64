/*
 * Plays the field side of the link room for tests: a table of static functions stands in for map,
 * figures, scripts and battles, and notes in the harness what the room asks for. No harness is
 * passed to those functions, so they reach it through one shared pointer, set by both constructors
 * and cleared by the destructor; only one harness can be in use at a time. With a seam, Frame()
 * runs the link and then the game's updates, while Reply() answers for the partner. Over a link
 * that already runs, the caller's function takes the seam's place.
 */
#include "support/link_room_harness.h"

#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"

#include <cstring>

namespace test {

namespace {

LinkRoomHarness *sCurrent = nullptr;

// The room's PlayerAvatar pointers are really RoomFigure addresses, handed out by OwnAvatar and
// New. Game code that read one as a true PlayerAvatar would read the wrong layout, so avatars may
// only be used through the access table.
RoomFigure *FigureOf(const PlayerAvatar *avatar)
{
    return reinterpret_cast<RoomFigure *>(const_cast<PlayerAvatar *>(avatar));
}

// Directions are 0 for z - 1, 1 for z + 1, 2 for x - 1 and 3 for x + 1; DeltaX and DeltaZ each
// give 0 for the other's axis.
s32 DeltaX(u32 direction)
{
    return direction == 2 ? -1 : direction == 3 ? 1 : 0;
}

s32 DeltaZ(u32 direction)
{
    return direction == 0 ? -1 : direction == 1 ? 1 : 0;
}

CommPlayerInfo PartnerInfo(u32 owner)
{
    // Value-initialised, so fields not set below go out as zero.
    CommPlayerInfo info {};
    info.trainer.name[0] = 'R';
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 4242;
    info.trainer.gender = 1;
    info.trainer.gameVersion = 10;
    info.owner = static_cast<u8>(owner);
    return info;
}

} // namespace

struct HarnessAccess {
    static PlayerAvatar *OwnAvatar(FieldSystem *)
    {
        return reinterpret_cast<PlayerAvatar *>(&sCurrent->own_);
    }
    static void Tile(const PlayerAvatar *avatar, u16 *x, u16 *z, u8 *direction)
    {
        const RoomFigure *figure = FigureOf(avatar);
        *x = figure->x;
        *z = figure->z;
        *direction = figure->direction;
    }
    static u32 Zero(const PlayerAvatar *) { return 0; }
    static u32 One(const PlayerAvatar *) { return 1; }
    // Only the own figure can be held; a remote figure can act at any time.
    static u32 CanAct(const PlayerAvatar *avatar)
    {
        return avatar == reinterpret_cast<const PlayerAvatar *>(&sCurrent->own_) && sCurrent->ownHeld_ > 0 ? 0 : 1;
    }
    // Turns the figure without adding to its action record, unlike Start.
    static void Face(PlayerAvatar *avatar, u32 direction) { FigureOf(avatar)->direction = static_cast<u8>(direction); }
    // Walks (4-23) step at once, bumps (28-31) and turns (36-39) face.
    static void Start(PlayerAvatar *avatar, u32 action)
    {
        RoomFigure *figure = FigureOf(avatar);
        figure->actions.push_back(action);
        // The lowest two bits of an action give its direction: 13 % 4 is 1, so walk 13 moves z up
        // by one, and bump 30 faces direction 2 without moving.
        const u32 direction = action % 4;
        if (action >= 4 && action < 24) {
            // Coordinates are unsigned: a step in direction 2 from x 0 ends at 65535, which Inside
            // reports as off the map.
            figure->x = static_cast<u16>(figure->x + DeltaX(direction));
            figure->z = static_cast<u16>(figure->z + DeltaZ(direction));
        }
        figure->direction = static_cast<u8>(direction);
    }
    static void Pull(PlayerAvatar *, u32) {}
    static PlayerAvatar *New(FieldSystem *, u32 localId, u16 x, u16 z, u32 direction, u32, u32)
    {
        auto figure = std::make_unique<RoomFigure>();
        figure->x = x;
        figure->z = z;
        figure->direction = static_cast<u8>(direction);
        figure->localId = localId;
        // Each record has its own allocation, so the pointer returned here stays valid when the
        // vector grows.
        sCurrent->figures_.push_back(std::move(figure));
        return reinterpret_cast<PlayerAvatar *>(sCurrent->figures_.back().get());
    }
    // Only marks the record. Its memory and actions stay until the harness goes, so a pointer the
    // room still holds does not dangle and a test can read what the figure did.
    static void Delete(FieldSystem *, PlayerAvatar *avatar, u32) { FigureOf(avatar)->gone = true; }
    static void DeleteLocal(FieldSystem *, u32 localId)
    {
        // Marks each record with this id, earlier ones included; with no match nothing happens.
        // The own figure is not in this list.
        for (auto &figure : sCurrent->figures_) {
            if (figure->localId == localId) {
                figure->gone = true;
            }
        }
    }
    static void Place(PlayerAvatar *avatar, u16 x, u16 z, u32 direction)
    {
        RoomFigure *figure = FigureOf(avatar);
        figure->x = x;
        figure->z = z;
        figure->direction = static_cast<u8>(direction);
    }
    static u32 Blocked(FieldSystem *, u16 x, u16 z) { return sCurrent->blocked_.count({ x, z }) != 0 ? 1 : 0; }
    static u32 Event(FieldSystem *, u16 x, u16 z) { return sCurrent->events_.count({ x, z }) != 0 ? 1 : 0; }
    static u32 Inside(FieldSystem *, u16 x, u16 z)
    {
        // One limit serves both axes: with 32 tiles, 31 is inside and 32 is not. Unsigned
        // coordinates need no lower check.
        return x < sCurrent->mapTiles_ && z < sCurrent->mapTiles_ ? 1 : 0;
    }
    // Pausing is only counted; whether input reaches the players is set by SetInputAllowed alone.
    static void Pause() { sCurrent->pauses_++; }
    static void Resume() { sCurrent->resumes_++; }
    // A test's own field brings its saved game.
    static SaveData *Save(FieldSystem *fieldSystem) { return fieldSystem != nullptr ? fieldSystem->saveData : nullptr; }
    // A card as the card builder makes one, live time and its address set.
    static void Card(FieldSystem *, void *card)
    {
        auto *bytes = static_cast<u8 *>(card);
        std::memset(bytes, 0x5A, FIELD_COMM_CARD_SIZE);
        bytes[4] = 0x3;
    }
    static u32 NoTask(FieldSystem *) { return 0; }
    static void Script(FieldSystem *, u16 id) { sCurrent->scripts_.push_back(id); }
    static void Battle(FieldSystem *, const u8 *selection, u32 kind)
    {
        // Noted before the callback, so a test's battle start can already read BattleKind().
        sCurrent->battleKind_ = static_cast<s32>(kind);
        if (sCurrent->battleStart_) {
            sCurrent->battleStart_(selection, kind);
        }
    }
    static void BattleWithParty(FieldSystem *, const void *party, u32 kind)
    {
        sCurrent->battleKind_ = static_cast<s32>(kind);
        if (sCurrent->battleStartWithParty_) {
            sCurrent->battleStartWithParty_(static_cast<const Party *>(party), kind);
        }
    }
};

// Figures finish an action at once, so move state and step began are both a constant zero.
const LinkRoomFieldAccess LinkRoomHarness::kAccess = {
    .ownAvatar = HarnessAccess::OwnAvatar,
    .avatarTile = HarnessAccess::Tile,
    .avatarMoveState = HarnessAccess::Zero,
    .avatarStepBegan = HarnessAccess::Zero,
    .setAvatarFacing = HarnessAccess::Face,
    .avatarCanAct = HarnessAccess::CanAct,
    .avatarStartAction = HarnessAccess::Start,
    .avatarSetPullFlags = HarnessAccess::Pull,
    .newFigure = HarnessAccess::New,
    .deleteFigure = HarnessAccess::Delete,
    .deleteObjectWithLocalId = HarnessAccess::DeleteLocal,
    .placeFigure = HarnessAccess::Place,
    .isTerrainBlocked = HarnessAccess::Blocked,
    .isObjectEventAt = HarnessAccess::Event,
    .isInsideMap = HarnessAccess::Inside,
    .pauseInput = HarnessAccess::Pause,
    .resumeInput = HarnessAccess::Resume,
    .saveData = HarnessAccess::Save,
    .fillOwnCard = HarnessAccess::Card,
    .isFieldTaskRunning = HarnessAccess::NoTask,
    .startScript = HarnessAccess::Script,
    .startBattleWithParty = HarnessAccess::BattleWithParty,
    .startBattleWithSelection = HarnessAccess::Battle,
};

LinkRoomHarness::LinkRoomHarness(u32 ownId, u32 service, u16 x, u16 z, u8 direction)
{
    // Set before the access table is registered, because the table's functions use this pointer
    // without checking it.
    sCurrent = this;
    // The field map's heap: the room's wipes and the reception use it.
    if (!Heap_Exists(4)) {
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x8000);
    }
    own_ = { x, z, direction, 255 };
    partnerCard_.assign(FIELD_COMM_CARD_SIZE, 0xC3);
    // The partner's card as it went out from an older game: live time on.
    partnerCard_[4] = 0x3;
    LinkRoom_RegisterFieldAccess(&kAccess);
    Comm_ClearCommandError();
    seam_ = std::make_unique<LinkSeam>(ownId, service);
    seam_->SetTakeServices(true);
    // The partner's answers are in place before Start(), so the first commands of the link already
    // meet them. The lambda keeps this harness's address.
    seam_->SetReply([this](u32 command, const std::vector<u8> &data) { return Reply(command, data); });
    seam_->Start();
    // The reception leaves the link relaying.
    if (ownId == 0) {
        Comm_RequestRelayMode();
        // Waits at most 30 link frames and stops as soon as relay mode is on. Seam frames run the
        // link alone, not the room's players or tasks.
        for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
            seam_->Frame();
        }
    }
    seam_->Frames(3);
    CommInfo_Init(nullptr, nullptr);
    const CommPlayerInfo info = PartnerInfo(seam_->PartnerId());
    partnerInfo_.assign(reinterpret_cast<const u8 *>(&info), reinterpret_cast<const u8 *>(&info) + COMM_INFO_SIZE);
    // The partner's details take the path the game's role expects: a parent gets them from the
    // partner itself, a child gets them relayed by console 0.
    if (ownId == 0) {
        seam_->PeerSend(seam_->PartnerId(), COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE);
    } else {
        seam_->PeerSendByRef(0, COMM_CMD_RELAYED_INFO, partnerInfo_.data(), COMM_INFO_SIZE);
    }
    seam_->Frames(4);
}

LinkRoomHarness::LinkRoomHarness(std::function<void()> linkFrame, u16 x, u16 z, u8 direction)
    : linkFrame_(std::move(linkFrame))
{
    sCurrent = this;
    if (!Heap_Exists(4)) {
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x8000);
    }
    own_ = { x, z, direction, 255 };
    // The seam stays null, which is how Frame() tells the two kinds of harness apart. The
    // linkFrame given must be callable, and Seam() must not be used here.
    quiet_ = true;
    LinkRoom_RegisterFieldAccess(&kAccess);
}

LinkRoomHarness::~LinkRoomHarness()
{
    // A wipe left running would outlive the test's heaps.
    ScreenWipe_Abort();
    // The room and its players go while the seam, the access table and the current pointer still
    // stand, since their teardown can call back into the harness.
    FieldComm_Delete();
    CommPlayer_Delete(0);
    seam_.reset();
    LinkRoom_RegisterFieldAccess(nullptr);
    sCurrent = nullptr;
}

LinkRoomHarness *LinkRoomHarness::Current()
{
    return sCurrent;
}

void LinkRoomHarness::Frame()
{
    if (ownHeld_ > 0) {
        ownHeld_--;
    }
    if (seam_ == nullptr) {
        linkFrame_();
        ScreenWipe_Update();
        CommPlayer_FieldUpdate(nullptr, inputAllowed_ ? 1 : 0);
        SysTask_RunList(SysTask_GetMainList());
        return;
    }
    // The partner's own players report its tile as they start.
    if (CommPlayer_GetMan() == nullptr) {
        // Forgotten when the linked players go, so players made later get a fresh report.
        partnerReported_ = false;
    } else if (!partnerReported_ && !quiet_) {
        u8 report[5];
        CommPlayer_EncodeReport(report, partnerX_, partnerZ_, partnerDirection_, 0);
        // Counts as reported only when the send returns 1; otherwise the next frame tries again.
        // While the partner is quiet the flag stays false, so the report goes out once it speaks
        // again.
        partnerReported_ = seam_->PeerSend(seam_->PartnerId(), COMM_CMD_PLAYER_POSITION, report, 5) == 1;
    }
    seam_->Frame();
    ScreenWipe_Update();
    CommPlayer_FieldUpdate(nullptr, inputAllowed_ ? 1 : 0);
    SysTask_RunList(SysTask_GetMainList());
}

void LinkRoomHarness::Frames(u32 count)
{
    for (u32 i = 0; i < count; i++) {
        Frame();
    }
}

void LinkRoomHarness::SetPartnerTile(u16 x, u16 z, u8 direction)
{
    partnerX_ = x;
    partnerZ_ = z;
    partnerDirection_ = direction;
    // Makes Frame() send the new tile; without linked players it waits until they exist.
    partnerReported_ = false;
}

RoomFigure *LinkRoomHarness::FigureOf(u32 id)
{
    for (auto &figure : figures_) {
        // Skips deleted records, so an id that left and came back finds its live figure, not the
        // old one.
        if (!figure->gone && figure->localId == COMM_PLAYER_LOCAL_ID_BASE + id) {
            return figure.get();
        }
    }
    return nullptr;
}

std::vector<std::vector<u8>> LinkRoomHarness::Sent(u32 command) const
{
    // What the partner's end received is what the game sent. Without a seam the list is empty.
    return seam_ != nullptr ? BlocksOf(seam_->Received(), command) : std::vector<std::vector<u8>> {};
}

std::vector<LinkBlock> LinkRoomHarness::Reply(u32 command, const std::vector<u8> &data)
{
    // Quiet also stops sync answers, so a sync point the game waits at stays open.
    if (quiet_) {
        return {};
    }
    switch (command) {
    case COMM_CMD_PLAYER_SYNC_NO:
        // The parent told everybody its number: the partner holds it too.
        if (data.size() == 2 && data[0] == 0) {
            return { { COMM_CMD_SYNC_NO, { data[1] } } };
        }
        return {};
    case COMM_CMD_ROOM_CARD:
        return { { COMM_CMD_ROOM_CARD, partnerCard_ } };
    case COMM_CMD_PLAYER_POSITION: {
        std::vector<u8> report(5);
        // Answers with the partner's own tile, not an echo of the one the game reported.
        CommPlayer_EncodeReport(report.data(), partnerX_, partnerZ_, partnerDirection_, 0);
        return { { COMM_CMD_PLAYER_POSITION, report } };
    }
    default:
        return {};
    }
}

} // namespace test
