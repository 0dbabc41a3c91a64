/*
 * Prepares heaps, a save, archives and a lobby record, then creates one room process and steps it
 * frame by frame. SetUp builds everything but the room. A test edits the cells and args, calls
 * Open, which writes the map and creates the process, and lets time pass through Frame, on which
 * Press and RunUntil are built. The peer acts through the library callbacks in cb; results are
 * read from Sent, the message strings and the accessors, which accept a room that has ended. Cell
 * edits made after Open reach a room only at the next Open.
 */
#pragma once
// A plaza room over a synthetic map with the lobby record and one other
// player (user 800, slot 0), driven frame by frame with the keys: the
// room's step, then the lobby's upkeep. Sent lobby messages are kept in
// Sent(); a peer's messages arrive through the library's callbacks. The
// room has no windows: a message is done once printed, and every message
// asked for is kept (Messages()).
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace plaza_fixture {

inline constexpr s32 kOwn = 4;
inline constexpr s32 kPeerUser = 800;
inline constexpr u32 kPeerSlot = 0;
// The own player comes back from the counter at (10, 16) and steps down.
inline constexpr u16 kOwnColumn = 10;
inline constexpr u16 kOwnRow = 17;

inline s32 OwnSlot()
{
    return kOwn;
}

// Packs one map cell: marker from bit 16, attribute from bit 1, blocked in bit 0. Cell(2, 3, 1)
// gives 0x20000 | 6 | 1 = 0x20007. An attribute of 0x8000 or more would run into the marker, and
// blocked must be 0 or 1.
inline u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

struct SentMessage {
    s32 userId;
    u32 kind;
    std::vector<u8> bytes;
    // Signed little-endian 16 bits, so the bytes FF FF read as -1. The message must hold at least
    // two bytes here and four for State().
    s32 Value() const { return static_cast<s16>(bytes[0] | bytes[1] << 8); }
    s32 State() const { return static_cast<s16>(bytes[2] | bytes[3] << 8); }
};

// One list for the whole test process, reachable from the captureless tap. SetUp and Restart clear
// it so that no case sees the messages of the one before.
inline std::vector<SentMessage> &Sent()
{
    static std::vector<SentMessage> sent;
    return sent;
}

inline LobbyProfile PeerProfile(u8 status, u8 item = 11, u8 language = 2)
{
    LobbyProfile profile;
    // The struct is handed to the library callbacks as raw bytes, so the fields not set below must
    // be zero rather than stack contents.
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'B', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.language = language;
    profile.item = item;
    profile.status = status;
    profile.homeTime[0] = 12;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

class PlazaRoomFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        // One entry more than the index, so that LOBBY_UNKNOWN_NAME_ENTRY itself is the last valid
        // entry of the bank.
        std::vector<test::Codes> names(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("Someone"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(names, 0x2B1) } });
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        cb = LobbyClient_GetLibraryCallbacks();
        Sent().clear();
        LobbySystem_SetMessageTap([](s32 userId, u32 kind, const u8 *bytes, u32 size) {
            // The bytes are copied into the record, so the list does not depend on the sender's
            // buffer after the call.
            Sent().push_back({ userId, kind, { bytes, bytes + size } });
        });
        PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        args.exitCode = 77;
        args.entry = { kOwnColumn, kOwnRow - 1, GRID_DIR_DOWN, 3, 0 };
        cells.assign(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT, 0);
        // The start marker goes to (10, 23), well away from the entry cell (10, 16).
        Set(kOwnColumn, kOwnRow + 6, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    }
    void TearDown() override
    {
        // A room that ended by itself was already freed and nulled by Frame. The room goes before
        // the lobby it was given in args, and the lobby before the heap it was created in.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
        }
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        LobbySystem_SetMessageTap(nullptr);
        KeypadImage = SIM_KEYPAD_RELEASED;
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }
    // Ends the room and the peer's visit for the next case of a table.
    void Restart()
    {
        // The cells and args.exitCode keep their values, and no new room is created: the next case
        // calls Open itself.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
            process = nullptr;
        }
        cb->userLeft(kPeerUser);
        LobbySystem_Update(lobby);
        // The room that would have taken them is gone.
        LobbySystem_TakePlayerLeft(lobby, kPeerSlot);
        LobbySystem_TakePlayerEntered(lobby, kPeerSlot);
        LobbySystem_ResetTalk(lobby);
        LobbySystem_SetStatus(lobby, LOBBY_STATUS_FREE);
        args.entry = { kOwnColumn, kOwnRow - 1, GRID_DIR_DOWN, 3, 0 };
        PlazaCalls_Reset();
        Sent().clear();
    }
    void Set(u32 column, u32 row, u32 value)
    {
        // Row-major and without a range check: a column equal to the map width would land in
        // column 0 of the next row.
        cells[row * PLAZA_MAP_WIDTH + column] = value;
    }
    // The peer's home right below the own player, walled in so it stands.
    void PeerInFront()
    {
        // The home is (10, 18), with blocked cells at (9, 18), (11, 18) and (10, 19). The fourth
        // side is the own player's cell, (10, 17).
        Set(kOwnColumn, kOwnRow + 1, Cell(PLAZA_MARKER_SLOT_HOME + kPeerSlot, 0, 0));
        Set(kOwnColumn - 1, kOwnRow + 1, Cell(0, 0, 1));
        Set(kOwnColumn + 1, kOwnRow + 1, Cell(0, 0, 1));
        Set(kOwnColumn, kOwnRow + 2, Cell(0, 0, 1));
    }
    // Overwrites the process pointer, so a running room must first go through Restart. With settle
    // 0 the room is created but not yet stepped.
    void Open(int settle = 40)
    {
        std::vector<u8> bytes(cells.size() * 4);
        for (size_t i = 0; i < cells.size(); i++) {
            test::PutU32(bytes, i * 4, cells[i]);
        }
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        for (int i = 0; i < settle && process != nullptr; i++) {
            Frame();
        }
    }
    s32 Frame(u16 held = 0)
    {
        // Once the room has ended, further calls report 1 and touch nothing, so loops over Frame
        // stop.
        if (process == nullptr) {
            return 1;
        }
        // The keypad register is active low: a held key is a cleared bit, and held 0 leaves the
        // released pattern.
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~(held & SIM_KEYPAD_RELEASED));
        Input_Update();
        const s32 done = Process_Run(process);
        ScreenWipe_Update();
        LobbySystem_Update(lobby);
        // The wipe and the lobby upkeep still run on the room's last frame. Clearing the pointer
        // then makes the accessors report that there is no room.
        if (done != 0) {
            Process_Free(process);
            process = nullptr;
        }
        return done;
    }
    void Press(u16 key)
    {
        Frame(key);
        // The released frame lets a second Press of the same key count as a new one.
        Frame();
    }
    // Tests the condition before each frame, so one that already holds costs no frame. It is also
    // tested after the room has ended, so it must cope with null from Own() and the like.
    bool RunUntil(const std::function<bool()> &holds, int limit = 300)
    {
        for (int i = 0; i < limit; i++) {
            if (holds()) {
                return true;
            }
            if (Frame() != 0) {
                return holds();
            }
        }
        return holds();
    }
    void Enter(const LobbyProfile &profile, s32 user = kPeerUser)
    {
        ZVQ_LobbySystemInfo info { 100, 5 };
        cb->userEntered(user, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    void Change(const LobbyProfile &profile)
    {
        cb->profileChanged(kPeerUser, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    // A talk message from the peer: value and state, little-endian.
    void PeerSends(u32 kind, u32 value, u32 state)
    {
        // Only the low 16 bits of each are sent: value 0x1234 with state 1 becomes 34 12 01 00.
        const u8 bytes[4] = { static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(state),
            static_cast<u8>(state >> 8) };
        cb->binaryReceived(kPeerUser, ZVQ_LOBBY_CHANNEL_MAIN, kind, bytes, 4);
    }
    PlazaRoomWork *Room()
    {
        return process != nullptr ? static_cast<PlazaRoomWork *>(Process_GetData(process)) : nullptr;
    }
    PlazaPeople *People()
    {
        return Room() != nullptr ? PlazaRoom_GetPeople(Room()) : nullptr;
    }
    PlazaPerson *Own()
    {
        return People() != nullptr ? PlazaPeople_GetPlayer(People()) : nullptr;
    }
    PlazaPerson *Peer()
    {
        // People are looked up by lobby slot, not by the user id the callbacks take.
        return People() != nullptr ? PlazaPeople_FindById(People(), kPeerSlot) : nullptr;
    }
    const PlazaEventRoutine *Routine(u32 slot = kOwn)
    {
        return Room() != nullptr ? PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room()), slot) : nullptr;
    }
    bool HasControl()
    {
        // A routine saved for the own slot counts as not having control, even if the current one
        // is the player's.
        return Room() != nullptr && Routine() == &PlazaPlayerControl
            && PlazaEventSlots_HasSaved(PlazaRoom_GetEventSlots(Room()), kOwn) == 0;
    }
    u32 Status()
    {
        return LobbySystem_GetOwnProfile(lobby)->status;
    }
    u32 Column()
    {
        // Positions count 16 units to a cell, so 160 to 175 are all column 10. The 999 stands for
        // no player.
        return Own() != nullptr ? PlazaPerson_GetParam(Own(), GRID_PARAM_X) / 16 : 999;
    }
    u32 Row()
    {
        return Own() != nullptr ? PlazaPerson_GetParam(Own(), GRID_PARAM_Y) / 16 : 999;
    }
    static std::string Messages()
    {
        PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
        const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
        static constexpr u32 kBanks[] = { 672, 673, 695, 662 };
        std::string text;
        for (u32 i = 0; i < count; i++) {
            // Turns the bank index into its number: bank 1, entry 4 and then bank 0, entry 20 give
            // "673/4 672/20". The mask keeps the index inside the four banks.
            text += (text.empty() ? "" : " ") + std::to_string(kBanks[shown[i].bank & 3]) + "/"
                + std::to_string(shown[i].entry);
        }
        return text;
    }
    static std::string LastMessage()
    {
        const std::string all = Messages();
        const size_t space = all.rfind(' ');
        // Without a space there is at most one message, so the whole string, possibly empty, is
        // the answer.
        return space == std::string::npos ? all : all.substr(space + 1);
    }
    // The talk messages sent so far, as "kind:value/state".
    static std::string Turns()
    {
        std::string text;
        for (const SentMessage &m : Sent()) {
            // Other kinds are skipped before Value() and State() read their bytes. Under kind 0,
            // the bytes 05 00 01 00 would show as "0:5/1".
            if (m.kind <= LOBBY_MESSAGE_TALK_END) {
                text += (text.empty() ? "" : " ") + std::to_string(m.kind) + ":" + std::to_string(m.Value()) + "/"
                    + std::to_string(m.State());
            }
        }
        return text;
    }

    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    const ZVQ_LobbyCallbacks *cb = nullptr;
    // The room gets a pointer to this, so it has to outlive the process.
    PlazaRoomArgs args {};
    Process *process = nullptr;
    std::vector<u32> cells;
};

} // namespace plaza_fixture
