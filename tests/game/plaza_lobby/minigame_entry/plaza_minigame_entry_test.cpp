// The minigame entrance as a player meets it: the offer, joining or
// opening a recruit, the window, the owner's cancel, the link's set-up and
// every way out with its result and message. The lobby system and its
// recruits are the real ones (the lobby library's recruit calls are a
// fake, as no service runs); the link is a script of the test's own that
// answers as the link's minigame states would, and the windows log what
// they were asked to show.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr u32 kKeyA = 0x1;
constexpr u32 kKeyB = 0x2;
constexpr u32 kKeyRight = 0x10;
constexpr u32 kKeyLeft = 0x20;
constexpr u32 kKeyUp = 0x40;
constexpr u32 kKeyDown = 0x80;
// Users 50 and 51 enter the room in SetUp, so a record or a user block naming one of them refers
// to somebody present. Tests that need more people add 52 and 53 themselves.
constexpr s32 kOwner = 50;
constexpr s32 kOther = 51;

// The link and the room as the entry sees them.
struct World {
    // 0 means no match. StartMatch moves it to 1 and EndMatch back to 0; the step to 2, a link
    // that is up, is made by each test at the moment its scenario needs it.
    u32 phase = 0;
    u32 onlineStep = 0;
    u32 connected = 1;
    u32 netId = 0;
    // Player ids waiting to be accepted. InfoPending hands them out from the front, one for each
    // call.
    std::vector<u32> pending;
    // Counts the InfoAccept calls and ignores the id, so the same id accepted twice counts twice.
    // The scenarios use a count of 1 as the signal to offer the other players.
    u32 accepted = 0;
    std::map<u32, std::vector<u8>> shared;
    // Points that count as reached. Filling it with 17, 14 and 18 beforehand lets each
    // synchronisation pass at once; leaving it empty holds the entry at its first point.
    std::set<u32> syncReached;
    std::vector<u32> syncSends;
    u32 matchStarts = 0;
    u32 matchEnds = 0;
    u32 infoDeletes = 0;
    // Starts at neither 0 nor 1, so a value the entry never wrote can't pass for either setting.
    u32 errorCheck = 9;
    bool waiting = true;
    u32 peers = 0;
    std::vector<std::vector<u8>> published;
    std::vector<std::string> news;
    std::vector<std::string> messages;
    std::vector<std::string> info;
    u32 infoWindowHeight = 0;
    bool infoWindowOpen = false;
    // One answer is used up by each poll of the open menu. An empty list is a player who has not
    // decided yet.
    std::vector<s32> menuAnswers;
    std::vector<s32> yesNoAnswers;
    bool menuOpen = false;
    bool yesNoOpen = false;
    // A press lasts for one read: Keys clears it, so a test has to set it again for a second
    // press.
    u32 keys = 0;
    std::vector<u32> sounds;
    std::vector<u32> ownRoutines;
    u32 stepBacks = 0;
    u32 backToControl = 0;
    u32 musicLock = 0;
    // 99 is no minigame number, so a test can tell that WriteReturn was not called.
    u32 returnedMinigame = 99;
    u32 exitCode = 0;
};
// Global because the call tables hold plain function pointers, which can't carry a fixture. SetUp
// replaces it as a whole, so nothing logged by one case reaches the next.
World gWorld;

u32 Phase() { return gWorld.phase; }
u32 OnlineStep() { return gWorld.onlineStep; }
u32 Waiting() { return gWorld.waiting ? 1 : 0; }

// As the link's minigame states: join the minigame's recruit or open one.
void StartMatch(u32 g)
{
    gWorld.matchStarts++;
    // This decides the player's role. A test that delivers a peer's record for g beforehand makes
    // the player a joiner; without one the player opens a recruit and owns it.
    if (LobbyClient_HasRecruit(g) != 0) {
        LobbyClient_JoinRecruit(g);
    } else {
        LobbyClient_StartRecruit(g, LOBBY_RECRUIT_PLACES);
    }
    gWorld.phase = 1;
    gWorld.waiting = false;
}

// Serves both as the entry's call and as a step that a test makes itself when the link leaves a
// match that has ended.
void EndMatch()
{
    gWorld.matchEnds++;
    LobbyClient_StopRecruit();
    LobbyClient_ResetMatch();
    gWorld.phase = 0;
    gWorld.waiting = true;
}

void Prepare() {}
void ErrorCheck(u32 on) { gWorld.errorCheck = on; }
u32 Connected() { return gWorld.connected; }
u32 NetId() { return gWorld.netId; }
void TransferMode(u32) {}
void InfoCreate(SaveData *, const TrainerInfo *) {}
void InfoSend() {}
void InfoAccept(u32) { gWorld.accepted++; }

// Takes the id off the list as it returns it. An empty list gives the "no player" value and not 0,
// because 0 is a real id: the owner's, when the player has joined.
u32 InfoPending()
{
    if (gWorld.pending.empty()) {
        return PLAZA_NO_PENDING_PLAYER;
    }
    const u32 id = gWorld.pending.front();
    gWorld.pending.erase(gWorld.pending.begin());
    return id;
}

u32 InfoAccepted() { return gWorld.accepted; }
void InfoDelete() { gWorld.infoDeletes++; }
void ClearShared() { gWorld.shared.clear(); }
// What the entry sends is dropped. The shared blocks hold just what a test puts there in the name
// of the other players.
u32 SendShared(u32, const void *) { return 1; }

const void *GetShared(u32 id)
{
    auto it = gWorld.shared.find(id);
    // The pointer leads into the stored vector, so it holds until that id's block is replaced or
    // ClearShared runs. An id without a block gives null.
    return it != gWorld.shared.end() ? it->second.data() : nullptr;
}

// Logs the send without marking the point as reached, which lets a test hold the entry at a point
// and count how often it is sent again.
void StartSync(u32 point) { gWorld.syncSends.push_back(point); }
u32 SyncReached(u32 point) { return gWorld.syncReached.count(point) != 0 ? 1 : 0; }

// Logs "minigame count slot flag", where the slot is the second element of slots. "2 3 0 0" is
// minigame 2 with three joined, slot 0 and flag 0.
void News(LobbySystem *, u32 g, u32 count, const u8 *slots, u32 flag)
{
    gWorld.news.push_back(std::to_string(g) + " " + std::to_string(count) + " " + std::to_string(slots[1]) + " "
        + std::to_string(flag));
}

void MusicLock(LobbySystem *, u32 on) { gWorld.musicLock = on; }

// Logs "bank:entry", with " name n" added when name is not negative. Bank 672, entry 4 and name 0
// give "672:4 name 0", while a name of -1 leaves "672:4".
void Print(PlazaRoomWork *, u32 bank, u32 entry, s32 name, u32)
{
    gWorld.messages.push_back(std::to_string(bank) + ":" + std::to_string(entry)
        + (name >= 0 ? " name " + std::to_string(name) : ""));
}

// A message counts as finished at once, so no test frames go into waiting for text.
u32 MessageDone(PlazaRoomWork *) { return 1; }
void CloseMessage(PlazaRoomWork *) {}

void Sign(PlazaRoomWork *, u32 entry, s32 name)
{
    gWorld.messages.push_back("sign 673:" + std::to_string(entry) + " name " + std::to_string(name));
}

void OpenMenu(PlazaRoomWork *, u32 menu)
{
    (menu == PLAZA_MINIGAME_MENU_JOIN ? gWorld.menuOpen : gWorld.yesNoOpen) = true;
}

// Polls the menu once and removes the answer it gives. With { 1, 0 } the first poll picks the
// rules and a later one joins. With no answers left the menu stays undecided, which keeps a
// question open for as long as a test likes.
s32 ProcessMenu(PlazaRoomWork *, u32 menu)
{
    std::vector<s32> &answers = menu == PLAZA_MINIGAME_MENU_JOIN ? gWorld.menuAnswers : gWorld.yesNoAnswers;
    if (answers.empty()) {
        return PLAZA_MENU_WAITING;
    }
    const s32 value = answers.front();
    answers.erase(answers.begin());
    return value;
}

void CloseMenu(PlazaRoomWork *, u32 menu)
{
    (menu == PLAZA_MINIGAME_MENU_JOIN ? gWorld.menuOpen : gWorld.yesNoOpen) = false;
}

void WaitIcon(PlazaRoomWork *, u32) {}

// Of the window's geometry just the height is kept, because it tells whether there is a time row:
// 10 with one, 8 without.
void OpenInfo(PlazaRoomWork *, u32, u32, u32, u32 height)
{
    gWorld.infoWindowOpen = true;
    gWorld.infoWindowHeight = height;
}

void FillInfo(PlazaRoomWork *, u32, u32, u32, u32, u32) {}

// Logs the text followed by the values that are not negative. Entry 68 of bank 673 with the
// numbers 3 and 1 becomes "673:68 3/1".
void PrintInfo(PlazaRoomWork *, u32 bank, u32 entry, s32 name, s32 n0, u32 digits, s32 n1, u32, u32)
{
    std::string text = std::to_string(bank) + ":" + std::to_string(entry);
    if (name >= 0) {
        text += " name " + std::to_string(name);
    }
    if (n0 >= 0) {
        std::string number = std::to_string(n0);
        // Pads the first number with zeros up to the digits asked for: 7 with two digits becomes
        // "07". A longer number is not cut.
        while (number.size() < digits) {
            number = "0" + number;
        }
        text += " " + number;
    }
    if (n1 >= 0) {
        text += "/" + std::to_string(n1);
    }
    gWorld.info.push_back(text);
}

void CloseInfo(PlazaRoomWork *) { gWorld.infoWindowOpen = false; }
void Sound(u32 effect) { gWorld.sounds.push_back(effect); }

// Reading clears the keys, so one press can't act in two states or on two frames.
u32 Keys()
{
    const u32 keys = gWorld.keys;
    gWorld.keys = 0;
    return keys;
}

void OwnRoutine(PlazaRoomWork *, u32 routine) { gWorld.ownRoutines.push_back(routine); }
void StepBack(PlazaRoomWork *) { gWorld.stepBacks++; }
u32 Standing(PlazaRoomWork *) { return 1; }
void WriteReturn(PlazaRoomWork *, u32 g) { gWorld.returnedMinigame = g; }
// Not part of the entry's call table: Start puts it into the routine's run. Frame watches this
// counter to learn that the slot is over.
void BackToControl(PlazaRoutineRun *) { gWorld.backToControl++; }
void EndRoom(PlazaRoomWork *, u32 code) { gWorld.exitCode = code; }

// Filled by position, so the order must follow the fields of PlazaMinigameCalls. Phase,
// OnlineStep, Connected and NetId share one signature, and swapping two of them would still
// compile.
const PlazaMinigameCalls kCalls { Phase, OnlineStep, Waiting, StartMatch, EndMatch, Prepare, ErrorCheck, Connected,
    NetId, TransferMode, InfoCreate, InfoSend, InfoAccept, InfoPending, InfoAccepted, InfoDelete, ClearShared,
    SendShared, GetShared, StartSync, SyncReached, News, MusicLock, Print, MessageDone, CloseMessage, Sign, OpenMenu,
    ProcessMenu, CloseMenu, WaitIcon, OpenInfo, FillInfo, PrintInfo, CloseInfo, Sound, Keys, OwnRoutine, StepBack,
    Standing, WriteReturn, EndRoom };

s32 LibraryStart(u8 *record)
{
    // The five bytes are the four letters and the closing zero. Peers' records carry "Mpeer"
    // instead, so the two kinds of recruit have different match keys.
    std::memcpy(record + LOBBY_RECRUIT_KEY_AT, "Mown", 5);
    return 0;
}

s32 LibraryUpdate(const u8 *record)
{
    // Copies the bytes and keeps each update, so a test can look back over everything that was
    // published even after the record has changed.
    gWorld.published.emplace_back(record, record + LOBBY_RECRUIT_RECORD_SIZE);
    return 0;
}

s32 LibraryStop() { return 0; }
u32 RecruitMatch(const char *, u32, u32, u32) { return 1; }
// The callbacks are dropped, so nothing arrives from the library unasked. Tests deliver users and
// records through LobbyClient_GetLibraryCallbacks at the frame they choose.
void RecruitCallbacks(void (*)(s32, void *), void (*)(u32, void *)) {}
u32 RecruitPeers() { return gWorld.peers; }

const LobbyRecruitOps kRecruitOps { LibraryStart, LibraryUpdate, LibraryStop, RecruitMatch, RecruitCallbacks,
    RecruitPeers };

// A recruit as a peer would send it, with four places. start is compared with the server time of
// 10'000 from SetUp, so 9'990 is a recruit ten seconds old. joined is not limited here, which lets
// a test send nine or 255 players.
std::vector<u8> Record(u32 g, s64 start, u32 joined = 1, u32 closed = 0)
{
    LobbyRecruitRecord r {};
    r.minigame = g;
    r.peerLimit = 4;
    r.joined = joined;
    r.closed = closed;
    r.startTime = start;
    std::strcpy(r.matchKey, "Mpeer");
    std::vector<u8> bytes(LOBBY_RECRUIT_RECORD_SIZE);
    // The lobby's own writer lays out the bytes, so a test record has the layout that real ones
    // have.
    LobbyRecruitRecord_Write(&r, bytes.data());
    return bytes;
}

// The block a player shares: the user id in the first four bytes, lowest byte first, then zeros.
// User 50 gives 32 00 00 00 in hexadecimal.
std::vector<u8> UserBlock(s32 userId)
{
    std::vector<u8> block(70);
    for (u32 i = 0; i < 4; i++) {
        block[i] = static_cast<u8>(static_cast<u32>(userId) >> (8 * i));
    }
    return block;
}

// One event slot: the running routine and the one a push put aside.
struct Slot {
    using Fn = s32 (*)(PlazaRoutineRun *);
    Fn routine = nullptr;
    PlazaRoutineRun run {};
    Fn savedRoutine = nullptr;
    PlazaRoutineRun saved {};
    // Set when a routine returns 1 with none put aside, or when control goes back to the player.
    // Frame then stops running the slot, though the lobby's timers go on.
    bool done = false;
};

void *Alloc(PlazaRoutineRun *, u32 size)
{
    // Zeroed memory, so a fresh work block starts with each field at 0.
    return std::calloc(1, size);
}

void Free(PlazaRoutineRun *run)
{
    // run->work keeps its value here. Start and TearDown free the same field, so a routine that
    // frees its block has to clear the pointer itself.
    std::free(run->work);
}

// Gives PushEntry, a plain function, the fixture's slot. It is set in SetUp and cleared in
// TearDown, so a push works just between the two.
Slot *gSlot = nullptr;

// Puts the entrance aside and starts the entry in the same slot. There is room for one saved
// routine, so a second push before the first entry ended would overwrite it.
void PushEntry(PlazaRoutineRun *run, PlazaMinigameEntryArgs *args)
{
    gSlot->savedRoutine = gSlot->routine;
    // The copy is taken at the push, and run is the slot's own run. The entrance must therefore
    // set the state it wants to resume in before it pushes; a later change would land in the
    // entry's run.
    gSlot->saved = *run;
    gSlot->routine = PlazaMinigameEntry_Run;
    // Hands on the room, lobby and callbacks. State, work and argument are then set anew, so the
    // entry starts at its first state and does not take the entrance's work block for its own.
    gSlot->run = *run;
    gSlot->run.state = 0;
    gSlot->run.work = nullptr;
    gSlot->run.argument = args;
}

class PlazaMinigameEntryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        std::vector<u8> words(400);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
        // One more name than the entry's index, so that LOBBY_UNKNOWN_NAME_ENTRY itself exists in
        // the bank.
        std::vector<test::Codes> names(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("Someone"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(names, 0x2B1) } });
        // The heap comes before the lobby system, which is created on it. TearDown goes the other
        // way round.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        gWorld = {};
        PlazaMinigame_SetCallsForTests(&kCalls);
        LobbyClient_SetRecruitOpsForTests(&kRecruitOps);
        // The clock that recruit start times are measured against. Most tests leave it alone; the
        // time-out case moves it on by one each frame.
        LobbyClient_GetWork()->serverTime = 10'000;
        Enter(kOwner);
        Enter(kOther);
        gSlot = &slot_;
    }

    void TearDown() override
    {
        // A case that stopped while a routine ran leaves its blocks here.
        std::free(slot_.run.work);
        std::free(slot_.saved.work);
        // Tests with several cases call TearDown and SetUp themselves, and the framework calls
        // TearDown once more at the end. Without this reset the second call would free the same
        // blocks again.
        slot_ = {};
        PlazaMinigame_SetCallsForTests(nullptr);
        LobbyClient_SetRecruitOpsForTests(nullptr);
        // The lobby lives on this heap, so it has to go first.
        LobbySystem_Delete(lobby_);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        gSlot = nullptr;
    }

    void Enter(s32 id)
    {
        ZVQ_LobbySystemInfo info { 10, 5 };
        std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
        // Enters the user by the callback the lobby library would use, so the lobby's own
        // bookkeeping takes part. The profile is all zeros but has its full size.
        LobbyClient_GetLibraryCallbacks()->userEntered(id, &info, profile.data(), static_cast<u32>(profile.size()));
    }

    void PeerRecord(s32 user, const std::vector<u8> &record)
    {
        // No size is passed with the record, so it must be a whole one, as Record builds it.
        LobbyClient_GetLibraryCallbacks()->recruitReceived(user, record.data());
    }

    // Puts a routine into an empty slot without touching the lobby, so one test can run several in
    // a row. The attribute picks the minigame: 30 to 32 are the entrances of minigames 0 to 2, and
    // 39 to 41 their signs.
    void Start(Slot::Fn routine, u32 attribute)
    {
        // A routine that an earlier part of the test left running may still own blocks; they are
        // released before the slot is cleared.
        std::free(slot_.run.work);
        std::free(slot_.saved.work);
        slot_ = {};
        slot_.routine = routine;
        slot_.run.room = nullptr;
        slot_.run.lobby = lobby_;
        slot_.run.attribute = attribute;
        slot_.run.allocWork = Alloc;
        slot_.run.freeWork = Free;
        slot_.run.pushEntry = PushEntry;
        slot_.run.backToControl = BackToControl;
        slot_.run.slot = &slot_;
        // gWorld outlives a Start, so the counter may already stand above 0. A change from this
        // value marks the end. Resetting gWorld therefore belongs before Start, not after it.
        controlAtStart_ = gWorld.backToControl;
    }

    // A frame of the room: the slot's routine, then the lobby's timers.
    void Frame()
    {
        if (slot_.routine != nullptr && !slot_.done) {
            // A return of 1 ends the routine. If another was put aside it comes back with the
            // state and work block it had, and runs from the next frame on, not in this one.
            if (slot_.routine(&slot_.run) == 1) {
                if (slot_.savedRoutine != nullptr) {
                    slot_.routine = slot_.savedRoutine;
                    slot_.run = slot_.saved;
                    slot_.savedRoutine = nullptr;
                    slot_.saved = {};
                } else {
                    slot_.done = true;
                }
            }
            // The entrance ends by giving control back, so this counts as the end whatever the
            // routine returned.
            if (gWorld.backToControl != controlAtStart_) {
                slot_.done = true;
            }
        }
        // The timers run even when the slot is over or empty, so recruits keep counting down.
        LobbyClient_UpdateRecruits();
        LobbySystem_Update(lobby_);
    }

    // Frames until the slot's routine is over (at most the limit).
    u32 RunToEnd(u32 limit = 4'000, const std::function<void(u32)> &each = nullptr)
    {
        for (u32 frame = 0; frame < limit; frame++) {
            // Checked before each frame, so the result is the number of frames that were run. A
            // routine that never ends gives the limit, which callers tell apart by slot_.done.
            if (slot_.done) {
                return frame;
            }
            if (each) {
                each(frame);
            }
            Frame();
        }
        return limit;
    }

    bool InEntry() const { return slot_.routine == PlazaMinigameEntry_Run; }
    // -1 while the entrance or a sign holds the slot, so that their own state numbers can't be
    // mistaken for the entry's.
    s32 EntryState() const { return InEntry() ? slot_.run.state : -1; }
    // The entrance's work block is also the entry's argument, so both ways lead to the same result
    // field. It has a meaning just for these two routines, not for a sign or the link's release.
    u32 Result() const
    {
        const auto *args = static_cast<const PlazaMinigameEntryArgs *>(slot_.routine == PlazaMinigameEntry_Run
                ? slot_.run.argument
                : slot_.run.work);
        return args != nullptr ? args->result : lastResult_;
    }

    bool Shown(const std::string &message) const
    {
        // The whole text must match: "672:5" does not find "672:5 name 1".
        return std::find(gWorld.messages.begin(), gWorld.messages.end(), message) != gWorld.messages.end();
    }

    // Frames until the entry reaches a state (the entrance pushed it).
    bool UntilState(s32 state, u32 limit = 4'000)
    {
        for (u32 i = 0; i < limit; i++) {
            // Looks before it runs a frame, so a state that is already reached costs none. A state
            // entered and left within one frame goes unnoticed.
            if (EntryState() == state) {
                return true;
            }
            Frame();
        }
        return false;
    }

    void FrameUntilRecruitTime(u32 minigame, u32 frames)
    {
        // Stops at the first frame with at most that much time left. After 4'000 frames it gives
        // up without reporting a failure.
        for (u32 i = 0; i < 4'000 && LobbyClient_GetRecruitTimeLeft(minigame) > frames; i++) {
            Frame();
        }
    }

    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    Slot slot_;
    u32 controlAtStart_ = 0;
    u32 lastResult_ = 0xFF;
    test::TempDir dir_;
};

// The entry's last result as the entrance read it: the message that
// followed, the step back and control given back, or the room's end.
struct Outcome {
    u32 result;
    std::string message;
};

class PlazaMinigameResults : public PlazaMinigameEntryTest {
public:
    // Runs the entrance of minigame g through a scenario step each frame
    // and gives the result the entry wrote.
    u32 Play(u32 g, const std::function<void(u32)> &each)
    {
        Start(PlazaExit_MinigameRun, 30 + g);
        u32 result = 0xFF;
        for (u32 frame = 0; frame < 4'000 && !slot_.done; frame++) {
            // The scenario acts before the frame, so the routine sees its key, record or link
            // change in that same frame.
            each(frame);
            Frame();
            // The entrance's work block is the entry's argument.
            const void *args = InEntry() ? slot_.run.argument : slot_.run.work;
            // The block is gone once the entrance has ended, so the result is read after each
            // frame and the last one seen is kept.
            if (args != nullptr) {
                result = static_cast<const PlazaMinigameEntryArgs *>(args)->result;
            }
        }
        EXPECT_TRUE(slot_.done) << "the entrance never ended";
        return result;
    }
};

TEST_F(PlazaMinigameResults, EachResultIsReachedThroughTheFlowAndGetsItsMessage)
{
    struct Case {
        const char *name;
        u32 minigame;
        std::function<void(PlazaMinigameResults &)> before;
        std::function<void(PlazaMinigameResults &, u32 frame)> each;
        u32 result;
        const char *message; // "" for none
    };
    const Case cases[] = {
        { "closed by the owner", 0,
            [](PlazaMinigameResults &t) {
                // The player joins this recruit. Once the match has started, the same owner sends
                // the record again with its closed flag set, and the wait ends with result 0.
                t.PeerRecord(kOwner, Record(0, 10'000));
                gWorld.menuAnswers = { 0 };
            },
            [](PlazaMinigameResults &t, u32) {
                if (t.EntryState() == 7 && gWorld.matchStarts == 1) {
                    t.PeerRecord(kOwner, Record(0, 10'000, 2, 1));
                }
            },
            0, "672:4 name 0" },
        { "full", 1,
            [](PlazaMinigameResults &t) {
                // Four joined out of four places, so the attempt to join finds the recruit full.
                t.PeerRecord(kOwner, Record(1, 10'000, 4));
                gWorld.menuAnswers = { 0 };
            },
            nullptr, 1, "672:5" },
        { "minigames off", 2, [](PlazaMinigameResults &t) { t.lobby_->events.flags |= 1 << 5; }, nullptr, 2,
            "672:6 name 2" },
        { "alone at the time-out", 0, [](PlazaMinigameResults &) { gWorld.menuAnswers = { 0 }; },
            [](PlazaMinigameResults &, u32) { LobbyClient_GetWork()->serverTime++; }, 3, "672:19" },
        { "a dropped peer", 1,
            [](PlazaMinigameResults &) {
                // No record came beforehand, so the player owns the recruit. Two peers raise the
                // joined count to 2, the link comes up, and in state 27 the connected count falls
                // from 2 to 1.
                gWorld.menuAnswers = { 0 };
                gWorld.peers = 2;
                gWorld.connected = 2;
            },
            [](PlazaMinigameResults &t, u32) {
                if (t.EntryState() == 7 && LobbyClient_GetRecruitJoined(1) == 2) {
                    gWorld.phase = 2;
                }
                if (t.EntryState() == 27) {
                    gWorld.connected = 1;
                }
            },
            4, "672:17" },
        { "declining", 0, [](PlazaMinigameResults &) { gWorld.menuAnswers = { 2 }; }, nullptr, 5, "" },
        { "declining with B", 0, [](PlazaMinigameResults &) { gWorld.menuAnswers = { PLAZA_MENU_CANCEL }; },
            nullptr, 5, "" },
        { "cancelling", 2,
            [](PlazaMinigameResults &) {
                gWorld.menuAnswers = { 0 };
                gWorld.yesNoAnswers = { 0 };
            },
            [](PlazaMinigameResults &t, u32) {
                if (t.EntryState() == 7) {
                    gWorld.keys = kKeyB;
                }
            },
            6, "672:29" },
        { "the cool-down", 0, [](PlazaMinigameResults &t) { LobbySystem_StartCooldown(t.lobby_); }, nullptr, 7,
            "672:7" },
        { "no time left", 1,
            [](PlazaMinigameResults &t) {
                // The timers run here without any room frames, so the recruit has used up its time
                // before the player reaches the entrance. It gives the same result and message as
                // the cool-down.
                t.PeerRecord(kOwner, Record(1, 10'000, 2));
                for (u32 i = 0; i < LOBBY_RECRUIT_FRAMES; i++) {
                    LobbyClient_UpdateRecruits();
                }
                gWorld.menuAnswers = { 0 };
            },
            nullptr, 7, "672:7" },
        { "matched", 1,
            [](PlazaMinigameResults &t) {
                t.PeerRecord(kOwner, Record(1, 10'000));
                gWorld.menuAnswers = { 1, 0 }; // the rules first
                // Net id 1 makes the player a guest of the owner, who has net id 0 and is
                // therefore the one offered and named below.
                gWorld.netId = 1;
                gWorld.connected = 2;
                gWorld.syncReached = { 17, 14, 18 };
            },
            [](PlazaMinigameResults &t, u32) {
                if (t.EntryState() == 7) {
                    t.PeerRecord(kOwner, Record(1, 10'000, 2));
                    gWorld.phase = 2;
                }
                // An accepted count of 1 comes before the owner's information. Once the owner is
                // accepted the count is 2 and the offer is not repeated.
                if (t.EntryState() == 11 && gWorld.pending.empty() && gWorld.accepted == 1) {
                    gWorld.pending = { 0 };
                    t.PeerRecord(kOwner, Record(1, 10'000, 2, 1));
                }
                if (t.EntryState() == 14) {
                    gWorld.shared[0] = UserBlock(kOwner);
                }
            },
            8, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once. This gives each case a new lobby, clock and
        // log.
        TearDown();
        SetUp();
        c.before(*this);
        const u32 result = Play(c.minigame, [&](u32 frame) {
            // Several cases have no step of their own, and calling an empty std::function would
            // throw.
            if (c.each) {
                c.each(*this, frame);
            }
        });
        EXPECT_EQ(result, c.result);
        const bool matched = c.result == PLAZA_MINIGAME_MATCHED;
        if (c.message[0] != 0) {
            // Just the last message counts; the offer and the progress messages come before it.
            EXPECT_EQ(gWorld.messages.back(), c.message);
        } else if (!matched) {
            // Declining adds no message of its own, so at most the entrance's own texts from bank
            // 672 remain. rfind with position 0 tests for the prefix.
            EXPECT_TRUE(gWorld.messages.empty() || gWorld.messages.back().rfind("672:", 0) == 0);
        }
        // The match never outlives the entry.
        EXPECT_EQ(gWorld.phase == 0 || matched, true);
        EXPECT_EQ(gWorld.infoWindowOpen, false);
        EXPECT_EQ(gWorld.menuOpen || gWorld.yesNoOpen, false);
        // Busy at the entrance, playing once matched, free again otherwise.
        EXPECT_EQ(LobbySystem_GetOwnProfile(lobby_)->status,
            matched ? PlazaMinigameEntry_GetPlayingStatus(c.minigame) : LOBBY_STATUS_FREE);
        // A match leaves the room by its exit code, 3 plus the minigame: minigame 1 gives 4. The
        // other results keep the player in the room, with one step back, control returned and no
        // recruit left active.
        if (matched) {
            EXPECT_EQ(gWorld.stepBacks, 0u);
            EXPECT_EQ(gWorld.returnedMinigame, c.minigame);
            EXPECT_EQ(gWorld.musicLock, 1u);
            EXPECT_EQ(gWorld.exitCode, 3 + c.minigame);
        } else {
            EXPECT_EQ(gWorld.stepBacks, 1u);
            EXPECT_EQ(gWorld.backToControl, 1u);
            EXPECT_EQ(gWorld.ownRoutines.back(), 1u);
            EXPECT_EQ(LobbyClient_GetActiveRecruit(), LOBBY_RECRUIT_NONE);
        }
    }
}


TEST_F(PlazaMinigameResults, TheOwnerGathersFourClosesOnceAndSynchronisesOnSeventeenFourteenEighteen)
{
    // With users 50, 52 and 53 the player makes four. User 51 is in the room too but takes no
    // part, so a wrong lookup would show in the members below.
    Enter(52);
    Enter(53);
    gWorld.menuAnswers = { 0 };
    gWorld.connected = 4;
    gWorld.syncReached = { 17, 14, 18 };
    const u32 result = Play(2, [&](u32) {
        if (EntryState() == 7) {
            // The joined count climbs as the match reports peers.
            gWorld.peers = std::min<u32>(gWorld.peers + 1, 4);
            if (LobbyClient_GetRecruitJoined(2) == 4) {
                gWorld.phase = 2;
            }
        }
        // The count is 1 before any guest is accepted. All three are queued together, and the
        // first acceptance keeps the list from being filled again.
        if (EntryState() == 11 && gWorld.accepted == 1) {
            gWorld.pending = { 1, 2, 3 };
        }
        if (EntryState() == 14) {
            // Net ids 1, 2 and 3 belong to users 50, 52 and 53; the player, as owner, has net id
            // 0. User 51 stays out.
            gWorld.shared[1] = UserBlock(kOwner);
            gWorld.shared[2] = UserBlock(52);
            gWorld.shared[3] = UserBlock(53);
        }
    });
    EXPECT_EQ(result, PLAZA_MINIGAME_MATCHED);
    EXPECT_EQ(gWorld.exitCode, 5u);
    EXPECT_TRUE(Shown("672:16")) << "four joined";
    // Each point was reached beforehand, so each is sent once and the log shows their order.
    const std::vector<u32> points = { 17, 14, 18 };
    EXPECT_EQ(gWorld.syncSends, points);
    // Closed once, for everyone, after all four were accepted.
    u32 closes = 0;
    // Byte 12 is 1 in a record that closes the recruit and 0 otherwise, so the sum is the number
    // of closing updates.
    for (const std::vector<u8> &record : gWorld.published) {
        closes += record[12];
    }
    EXPECT_EQ(closes, 1u);
    EXPECT_EQ(gWorld.errorCheck, 1u);
    // Opened with one, each new count told, not the full four; then the start.
    ASSERT_GE(gWorld.news.size(), 4u);
    EXPECT_EQ(gWorld.news[0], "2 1 0 0");
    EXPECT_EQ(gWorld.news[1], "2 2 0 0");
    EXPECT_EQ(gWorld.news[2], "2 3 0 0");
    EXPECT_EQ(gWorld.news.back(), "2 4 " + std::to_string(LobbyClient_FindUserInRoom(kOwner)) + " 1");
    u8 members[LOBBY_MINIGAME_POSITIONS] {};
    LobbySystem_GetMinigameMembers(lobby_, members);
    // Members are placed by net id, not by user id or by arrival: position 2 holds the lobby slot
    // of user 52.
    EXPECT_EQ(members[2], LobbyClient_FindUserInRoom(52));
    EXPECT_EQ(members[3], LobbyClient_FindUserInRoom(53));
}

TEST_F(PlazaMinigameEntryTest, BIsIgnoredOnceTheLastCallWasShown)
{
    gWorld.menuAnswers = { 0 };
    Start(PlazaExit_MinigameRun, 30);
    ASSERT_TRUE(UntilState(7));
    EXPECT_TRUE(Shown("672:10"));
    gWorld.peers = 2;
    // Stops right at the threshold; the frame after it is the one that must show the last call.
    FrameUntilRecruitTime(0, PLAZA_MINIGAME_LAST_CALL_FRAMES);
    Frame();
    EXPECT_TRUE(Shown("672:11"));
    gWorld.keys = kKeyB;
    Frame();
    EXPECT_EQ(EntryState(), 7);
    EXPECT_TRUE(std::find(gWorld.sounds.begin(), gWorld.sounds.end(), 1500u) == gWorld.sounds.end());
    // Time runs out with two joined: the wait for the link has its limit.
    ASSERT_TRUE(UntilState(8));
    u32 frames = 0;
    // The bound keeps a wait that never ends from hanging the test; the count below then fails
    // instead.
    while (EntryState() == 8 && frames < 2'000) {
        Frame();
        frames++;
    }
    // The counter of 900 frames drops below 0 on the 901st.
    EXPECT_EQ(frames, PLAZA_MINIGAME_LINK_FRAMES + 1);
    RunToEnd();
    EXPECT_TRUE(slot_.done);
    EXPECT_EQ(gWorld.messages.back(), "672:17");
}

TEST_F(PlazaMinigameEntryTest, TheOwnersCancelQuestionGivesWayToTheLastCallAndNoGoesBackToRecruiting)
{
    struct Case {
        const char *name;
        // An empty list keeps the question open, so that the last call has to close it. The answer
        // 1 is "no".
        std::vector<s32> answers;
        u32 framesAtQuestion;
        const char *message;
    };
    const Case cases[] = {
        { "undecided as the last call comes", {}, 400, "672:11" },
        { "no", { 1 }, 1'500, "672:10" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        gWorld.menuAnswers = { 0 };
        gWorld.peers = 2;
        Start(PlazaExit_MinigameRun, 31);
        ASSERT_TRUE(UntilState(7));
        // The first case asks with 400 frames left, near enough for the last call to come within
        // the 200 frames allowed below. With 1'500 left the answer is what ends the question.
        FrameUntilRecruitTime(1, c.framesAtQuestion);
        gWorld.yesNoAnswers = c.answers;
        gWorld.keys = kKeyB;
        Frame();
        EXPECT_EQ(EntryState(), 16);
        // The result reads as cancelled as soon as the question opens. The rest of the test shows
        // that the entry nevertheless goes on recruiting.
        EXPECT_EQ(Result(), PLAZA_MINIGAME_CANCELLED);
        // Cleared so that the message found below must have been shown after the question.
        gWorld.messages.clear();
        ASSERT_TRUE(UntilState(7, 200));
        EXPECT_FALSE(gWorld.yesNoOpen);
        EXPECT_TRUE(gWorld.infoWindowOpen);
        EXPECT_EQ(gWorld.infoWindowHeight, 10u) << "the time row is back";
        ASSERT_FALSE(gWorld.messages.empty());
        EXPECT_EQ(gWorld.messages.back(), c.message);
        // The recruit's time runs on behind the question.
        EXPECT_LE(LobbyClient_GetRecruitTimeLeft(1), c.framesAtQuestion);
        EXPECT_EQ(LobbySystem_IsCooldownRunning(lobby_), 0u);
    }
}

TEST_F(PlazaMinigameEntryTest, AJoinedPlayersBCancelsWithoutAQuestion)
{
    PeerRecord(kOwner, Record(0, 10'000));
    gWorld.menuAnswers = { 0 };
    Start(PlazaExit_MinigameRun, 30);
    ASSERT_TRUE(UntilState(7));
    gWorld.keys = kKeyB;
    RunToEnd();
    EXPECT_FALSE(Shown("672:26"));
    EXPECT_EQ(gWorld.messages.back(), "672:29");
    EXPECT_EQ(LobbyClient_HasRecruit(0), 1u) << "the owner's recruit goes on";
    EXPECT_EQ(LobbySystem_IsCooldownRunning(lobby_), 0u);
}

TEST_F(PlazaMinigameEntryTest, TheWindowShowsThePlacesAndTheSecondsLeftByTheClock)
{
    struct Case {
        s64 startedAgo;
        const char *seconds;
    };
    // A few frames pass between the record's arrival and the window.
    const Case cases[] = { { 0, "672:15 59" }, { 10, "672:15 49" }, { 30, "672:15 29" }, { 300, "672:15 29" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startedAgo);
        TearDown();
        SetUp();
        // The server time is 10'000, so startedAgo is the recruit's age. The display falls from 59
        // to 49 and 29 for ages of 10 and 30, and stays at 29 for 300: at most thirty seconds are
        // taken off.
        PeerRecord(kOwner, Record(1, 10'000 - c.startedAgo, 2));
        gWorld.menuAnswers = { 0 };
        Start(PlazaExit_MinigameRun, 31);
        ASSERT_TRUE(UntilState(7));
        // "2/2" is two joined and two places left of four.
        const std::vector<std::string> expected = { "673:54 name 1", "673:68 2/2", c.seconds };
        EXPECT_EQ(gWorld.info, expected);
        EXPECT_EQ(gWorld.infoWindowHeight, 10u);
    }
}

TEST_F(PlazaMinigameEntryTest, TwoRecruitsOpenedTogetherTheLaterOneEndsAndJoinsTheOther)
{
    gWorld.menuAnswers = { 0 };
    Start(PlazaExit_MinigameRun, 32);
    ASSERT_TRUE(UntilState(7));
    EXPECT_EQ(LobbyClient_IsMatching(), 1u);
    // The other opened at the same second: the own recruit ends.
    PeerRecord(kOther, Record(2, 10'000));
    EXPECT_EQ(LobbyClient_IsMatchEnded(), 1u);
    // The link leaves the ended match.
    EndMatch();
    RunToEnd();
    EXPECT_EQ(gWorld.messages.back(), "672:17");
    EXPECT_EQ(LobbyClient_GetRecruitOwner(), -1);
    // Trying again joins the other's recruit.
    gWorld.menuAnswers = { 0 };
    Start(PlazaExit_MinigameRun, 32);
    ASSERT_TRUE(UntilState(7));
    EXPECT_EQ(LobbyClient_IsMatching(), 0u);
    EXPECT_EQ(LobbyClient_GetRecruitOwner(), kOther);
    // Leaves by B so that the second entry also runs to its end.
    gWorld.keys = kKeyB;
    RunToEnd();
}

TEST_F(PlazaMinigameEntryTest, ASyncPointIsSentAgainEveryHundredAndFiftyFrames)
{
    PeerRecord(kOwner, Record(0, 10'000, 2));
    gWorld.menuAnswers = { 0 };
    gWorld.connected = 2;
    Start(PlazaExit_MinigameRun, 30);
    ASSERT_TRUE(UntilState(7));
    gWorld.phase = 2;
    ASSERT_TRUE(UntilState(27));
    // Two intervals on top of the send made when the point was entered give three sends of 17.
    for (u32 i = 0; i < 2 * PLAZA_MINIGAME_SYNC_RESEND_FRAMES; i++) {
        Frame();
    }
    const std::vector<u32> sends = { 17, 17, 17 };
    EXPECT_EQ(gWorld.syncSends, sends);
    gWorld.syncReached = { 17 };
    Frame();
    EXPECT_EQ(EntryState(), 10);
    gWorld.keys = 0;
    // With point 17 passed, the loss of all connections ends the entry without playing the whole
    // set-up through.
    gWorld.connected = 0;
    RunToEnd();
}

TEST_F(PlazaMinigameEntryTest, HostilePeersEndTheEntryWithAFailureAndStayInsideTheMemberSlots)
{
    struct Case {
        const char *name;
        // Runs on each frame of state 14, so the bad block is there again even if the entry
        // cleared the shared ones in between.
        std::function<void(PlazaMinigameEntryTest &)> atUsers;
        u32 peers;
        u32 connected;
    };
    const Case cases[] = {
        { "a block naming a user not in the room", [](PlazaMinigameEntryTest &) { gWorld.shared[0] = UserBlock(77); },
            0, 2 },
        { "no block from the owner", [](PlazaMinigameEntryTest &) { gWorld.shared[0] = UserBlock(kOther); }, 0, 2 },
        { "a peer count of nine", nullptr, 9, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PeerRecord(kOwner, Record(1, 10'000, 2));
        gWorld.menuAnswers = { 0 };
        gWorld.netId = 1;
        gWorld.connected = c.connected;
        gWorld.syncReached = { 17, 14, 18 };
        Start(PlazaExit_MinigameRun, 31);
        ASSERT_TRUE(UntilState(7));
        // Records naming minigames 3-255, odd counts and clocks change nothing here.
        for (u32 g = 3; g < 256; g++) {
            PeerRecord(kOther, Record(g, 10'000, g));
        }
        // The earliest and latest start times there are, so the age worked out from the clock
        // meets both ends of its range.
        PeerRecord(kOther, Record(0, std::numeric_limits<s64>::min(), 255));
        PeerRecord(kOther, Record(2, std::numeric_limits<s64>::max(), 0));
        if (c.peers != 0) {
            // The owner's record after its match counted nine.
            PeerRecord(kOwner, Record(1, 10'000, c.peers));
            // Nine reported players are counted as four, the number of places.
            EXPECT_EQ(LobbyClient_GetRecruitJoined(1), 4u);
        }
        gWorld.phase = 2;
        u32 frames = 0;
        // Bounded, so an entry that hangs on bad input fails the check after the loop and does not
        // stall the run.
        while (!slot_.done && frames++ < 4'000) {
            if (EntryState() == 11 && gWorld.pending.empty() && gWorld.accepted == 1) {
                gWorld.pending = { 0 };
                PeerRecord(kOwner, Record(1, 10'000, c.peers != 0 ? c.peers : 2, 1));
            }
            if (EntryState() == 14 && c.atUsers) {
                c.atUsers(*this);
            }
            Frame();
        }
        ASSERT_TRUE(slot_.done);
        EXPECT_EQ(gWorld.messages.back(), "672:17");
        EXPECT_EQ(gWorld.phase, 0u);
        u8 members[LOBBY_MINIGAME_POSITIONS] {};
        LobbySystem_GetMinigameMembers(lobby_, members);
        // The members are lobby slots, so even after a failed set-up each must stay below
        // LOBBY_SLOTS.
        for (u8 member : members) {
            EXPECT_LT(member, LOBBY_SLOTS);
        }
    }
}

TEST_F(PlazaMinigameEntryTest, ASignClosesWithAOrADirectionButNotWithBOrUp)
{
    struct Case {
        u32 keys;
        bool closes;
    };
    const Case cases[] = { { kKeyA, true }, { kKeyRight, true }, { kKeyLeft, true }, { kKeyDown, true },
        { kKeyB, false }, { kKeyUp, false }, { 0, false } };
    // Three joined and closed. The sign therefore shows 3/1 and an extra line, entry 69, in place
    // of the seconds.
    PeerRecord(kOwner, Record(2, 10'000, 3, 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        gWorld.messages.clear();
        gWorld.info.clear();
        Start(PlazaMinigameSign_Run, 41);
        Frame();
        EXPECT_EQ(gWorld.messages.front(), "sign 673:43 name 2");
        EXPECT_EQ(gWorld.infoWindowHeight, 8u) << "no time row";
        const std::vector<std::string> shown = { "673:54 name 2", "673:69", "673:68 3/1" };
        EXPECT_EQ(gWorld.info, shown);
        gWorld.keys = c.keys;
        Frame();
        EXPECT_EQ(slot_.done, c.closes);
        EXPECT_EQ(gWorld.infoWindowOpen, !c.closes);
        if (!c.closes) {
            // The owner ends the recruit: the window follows.
            gWorld.info.clear();
            // With the recruit gone the open window is written again with nobody joined and four
            // places left.
            LobbyClient_GetLibraryCallbacks()->recruitEnded(kOwner, Record(2, 10'000).data());
            Frame();
            const std::vector<std::string> gone = { "673:68 0/4" };
            EXPECT_EQ(gWorld.info, gone);
            // Puts the recruit back for the next case, as the lobby is shared by all of them. The
            // A after it closes the sign, which ignored the key under test.
            PeerRecord(kOwner, Record(2, 10'000, 3, 1));
            gWorld.keys = kKeyA;
            Frame();
            EXPECT_TRUE(slot_.done);
        }
        EXPECT_EQ(gWorld.ownRoutines.back(), 1u);
    }
    // The three signs name their minigames.
    const u32 entries[] = { 42, 41, 43 };
    for (u32 g = 0; g < 3; g++) {
        gWorld.messages.clear();
        Start(PlazaMinigameSign_Run, 39 + g);
        Frame();
        EXPECT_EQ(gWorld.messages.front(), "sign 673:" + std::to_string(entries[g]) + " name " + std::to_string(g));
        gWorld.keys = kKeyA;
        Frame();
    }
}

TEST_F(PlazaMinigameEntryTest, TheLinkIsReleasedBeforeThePlayerMovesAgain)
{
    struct Case {
        bool waiting;
        u32 ends;
    };
    for (const Case c : { Case { false, 1 }, Case { true, 0 } }) {
        gWorld = {};
        gWorld.waiting = c.waiting;
        gWorld.phase = c.waiting ? 0 : 2;
        // Starts at 1, so the 0 found after the first frame was written by the routine.
        gWorld.errorCheck = 1;
        Start(PlazaLinkRelease_Run, 0);
        Frame();
        EXPECT_EQ(gWorld.errorCheck, 0u);
        // A link that is up is ended once and its player information deleted once. One that
        // already waits is left alone.
        EXPECT_EQ(gWorld.matchEnds, c.ends);
        EXPECT_EQ(gWorld.infoDeletes, c.ends);
        Frame();
        EXPECT_TRUE(slot_.done);
    }
    // Until the link waits again the routine holds the player.
    gWorld = {};
    gWorld.waiting = false;
    gWorld.phase = 2;
    Start(PlazaLinkRelease_Run, 0);
    Frame();
    // The test's EndMatch sets waiting at once. Taking it back plays a link that needs longer to
    // close, and the routine has to hold on.
    gWorld.waiting = false;
    Frame();
    EXPECT_FALSE(slot_.done);
    gWorld.waiting = true;
    Frame();
    EXPECT_TRUE(slot_.done);
}

TEST(PlazaMinigameTables, EntrancesSignsAndResultMessages)
{
    const u32 attributes[] = { 29, 30, 31, 32, 33, 0, 255 };
    // 3 stands for no minigame, which the attributes just outside 30 to 32 must give as well as
    // the extremes.
    const u32 minigames[] = { 3, 0, 1, 2, 3, 3, 3 };
    for (u32 i = 0; i < 7; i++) {
        EXPECT_EQ(PlazaMinigameEntry_GetMinigame(attributes[i]), minigames[i]);
        // Signs lie nine above the entrances: 30 + 9 = 39 is the sign of minigame 0.
        EXPECT_EQ(PlazaMinigameEntry_GetSignMinigame(attributes[i] + 9), minigames[i]);
    }
    EXPECT_EQ(PlazaMinigameEntry_GetExitCode(1), 4u);
    EXPECT_EQ(PlazaMinigameEntry_GetExitCode(3), 0u);
    EXPECT_EQ(PlazaMinigameEntry_GetPlayingStatus(2), 4u);
    EXPECT_EQ(PlazaMinigameEntry_GetResultMessage(9), -1);
    EXPECT_EQ(PlazaMinigameEntry_GetResultMessage(255), -1);
}

} // namespace
