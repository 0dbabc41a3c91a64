#pragma once
// The plaza room run by a player of the multi-process harness: the room's
// data tree written in the child, a map with a home cell for every slot and
// the world clock's spot beside the own player's entry cell, and the room
// driven inside a small host process that adds the lobby's upkeep after
// each room frame, as the lobby application does around its sub-applications.
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "support/plaza_players.h"
#include "zul/types.h"

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

struct PlazaPerson;
struct PlazaEventRoutine;

namespace room_net {

// The own player comes back from the questionnaire counter onto (27, 8),
// right of the world clock's spot (26, 8), and faces down.
inline constexpr u16 kOwnColumn = 27;
inline constexpr u16 kOwnRow = 8;
inline constexpr u16 kClockColumn = 26;
inline constexpr u16 kClockRow = 8;
// Home cells: slot s on (4 + 3 (s % 10), 20 + 3 (s / 10)) and the cell below.
inline constexpr u32 HomeColumn(u32 slot)
{
    return 4 + 3 * (slot % 10);
}
inline constexpr u32 HomeRow(u32 slot)
{
    return 20 + 3 * (slot / 10);
}

// Board slots every body uses.
inline constexpr u32 kBoardSlot = 15; // own slot + 1 once the room runs

struct RoomPlayer {
    test::PlazaPlayer &p;
    PlazaRoomArgs args {};
    s32 ownSlot = -1;
    s32 otherSlot = -1;
    // Per slot, from the frames Until() ran: whether the person was seen
    // arriving from above, and the cell it was first seen on.
    u8 arrivedSlots[20] {};
    u32 arrivalCell[20];
    // More map cells (row * 35 + column -> cell value) for the next Open().
    std::map<u32, u32> cells;
    // More message banks for the next Open().
    std::map<u32, std::vector<u8>> banks;
    // Loads the fonts at the next Open(), for Golden() (the window itself
    // opens before the harness's stack: OpenWindow).
    bool window = false;
    // Open() waits for the other player's room as well; without it the other
    // may open its room later and drop in while this one watches.
    bool waitForOther = true;

    explicit RoomPlayer(test::PlazaPlayer &player) : p(player)
    {
        for (u32 &cell : arrivalCell) {
            cell = 0xFFFF'FFFF;
        }
    }
    // Writes the data, opens the room and waits for the own control and the
    // other player's slot.
    bool Open(u32 item);
    // The same from another cell: the own player steps from the entry cell
    // one cell in the entry's direction.
    bool Open(u32 item, const PlazaEntryRecord &entry);
    // The whole lobby application's screens instead: the sub-application
    // manager starts the plaza (and whatever the plaza's exits lead to),
    // with the lobby's upkeep after each frame as the lobby application.
    bool OpenLobby(u32 item, const PlazaEntryRecord &entry);
    // The running screen's number while the manager runs, else -1.
    s32 Screen();
    // Presses and releases a key (keys of the pad or SIM_EXT_KEY_X / _Y).
    bool Press(u16 key);
    PlazaRoomWork *Room();
    PlazaPerson *Other();
    PlazaPerson *Own();
    const PlazaEventRoutine *Routine(s32 slot);
    bool Wandering(s32 slot);
    // One frame with the keys held.
    bool Frame(u16 held = 0);
    bool Until(const std::function<bool()> &done, int limitMs = 20000);
    bool WaitInPlaza();
    u32 Cell(PlazaPerson *person);
    void Watch();
    // Some frames in the window's game loop, then the next one composed by
    // both compositors against the golden of that name beside the test
    // source (golden/); as CompareEachCompositorWithGolden.
    int Golden(const char *testSource, const char *name, int settle = 8);
    // Frames of the window's game loop, each one drawn, until done(): a
    // short-lived sight is caught on the frame it is drawn in (frames that
    // are not drawn pile their 3D up into the next drawn one).
    bool DrawnUntil(const std::function<bool()> &done, int limitFrames);
    void DrawnFrame();
    void Close();
};

// The real window, for PlazaPlayersConfig::prepare of a player whose
// screens are compared with goldens.
void OpenWindow();

// The passphrase words a famous guest's phrase is made of; the lobby system
// reads them when it is made (PlazaPlayersConfig::prepare).
void WritePassphraseWords();

// Prints the players' own lines ("player ...") of a run for the log.
void PrintPlayerLines(const std::vector<test::ChildResult> &players);

inline constexpr u32 MapCell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

inline u32 CellOf(u32 column, u32 row)
{
    return row << 16 | column;
}

} // namespace room_net
