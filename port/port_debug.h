#pragma once
// The edition's own debug panel, opened from the host's debug window. Its
// creature and item generators add to the global save's party and bag.
#include "zul/types.h"

#include <string>
#include <vector>

struct FieldSystem;
struct SaveData;

void PortDebug_DrawAppWindow(bool *open);
// The "Cheats" and options windows; any change rewrites the port options.
void PortDebug_DrawCheatsWindow(bool *open);
void PortDebug_DrawConfigWindow(bool *open);

// A creature of the species (1 to the last species with data; others give
// nothing) at the level (kept within 1-100), random values and personality,
// a random owner that is not shiny, into the party unless it is full. 1
// when added. While a field task runs (a battle from its start to its
// results, which write their copy of the party back) it waits: 0.
u32 PortDebug_GenerateCreature(u32 species, s32 level);
// The items into the bag; 1 when they fit. While a battle runs they go into
// its copy of the bag, which its end keeps; while another field task runs
// they wait: 0.
u32 PortDebug_GenerateItems(u32 item, s32 quantity);
// Whether the creature generator (false) or the item generator (true)
// waits for the field now; the panel says so instead of its button.
bool PortDebug_GeneratorsWait(bool items);

// The map jump: a flight to the map at the tile (warp -1, facing down). A
// map past the header table, no field, or a field task running refuses it
// (0); 1 when the flight started.
u32 PortDebug_JumpToMap(FieldSystem *fieldSystem, s32 mapId, s32 x, s32 z);

// The watch page: starts watch unit 0-4 (the table of game/watch/units) on
// the field's running watch in place of its applet. 0 without a field, a
// watch that runs an applet, or with another unit number.
u32 PortDebug_StartWatchUnit(FieldSystem *fieldSystem, u32 unit);

// The "Online" window's lines: the last start-up's settings check, the
// console's user ids, the save's own friend key, the last IP stack check
// ("IP stack: not checked" before its button is pressed), the last socket
// check ("Sockets: not checked"), the last web request check ("HTTP: not
// checked") and the last form post of the HTTP client library ("Form post:
// not posted"); the sign-in's and the content download's lines once they
// have run (the download from the window's context menu).
std::vector<std::string> PortDebug_OnlineLines(SaveData *save);
void PortDebug_SetStackLine(const std::string &line);
void PortDebug_SetSocketLine(const std::string &line);
void PortDebug_SetHttpLine(const std::string &line);
void PortDebug_SetPostLine(const std::string &line);
void PortDebug_SetDataServerLine(const std::string &line);
void PortDebug_SetAuthLine(const std::string &line);
void PortDebug_SetDownloadLine(const std::string &line);
// The last check of the connect and account fronts (none before it has run
// from the window's context menu).
void PortDebug_SetConnectLine(const std::string &line);
// The last access-point connection check's lines, shown first (none before
// the check has run from the window's context menu).
void PortDebug_SetAccessPointLines(const std::vector<std::string> &lines);
void PortDebug_SetLoginLine(const std::string &line);
// The last anybody match for two (none before it has run from the window's
// context menu).
void PortDebug_SetMatchLine(const std::string &line);
// The last visit to the plaza chat service, shown first (none before it
// has run from the window's context menu).
void PortDebug_SetChatLines(const std::vector<std::string> &lines);
// The open flag of the application window's "Online" window.
bool *PortDebug_OnlineWindowFlag();
// The "Legacy Text" window's flag, and what its Convert button does.
bool *PortDebug_LegacyTextWindowFlag();
void PortDebug_ConvertLegacyText(const std::string &hex, s32 language);
