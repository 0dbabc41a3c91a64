/*
 * Draws the debug panel's windows and carries out what their buttons ask. Open flags and inputs
 * sit in file statics, because the draw functions run again for every frame and keep nothing
 * between calls themselves. The generators and the map jump act on the global save or the
 * registered field system, after testing whether a field task would overwrite or forbid the
 * change. The online checks return text, which setters store and PortDebug_OnlineLines gathers for
 * display.
 */
#include "port/port_debug.h"

#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_init.h"
#include "base/hlx_user_record.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/data/link/friend_roster.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/watch/units/watch_units.h"
#include "game/watch/watch_device.h"
#include "port/game_text_ascii.h"
#include "port/port_auth_check.h"
#include "port/port_config.h"
#include "port/port_field.h"
#include "port/port_socket_check.h"
#include "port/port_http_check.h"
#include "port/port_legacy_text.h"
#include "port/port_ap_check.h"
#include "port/port_data_server_check.h"
#include "port/port_download_check.h"
#include "port/port_chat_check.h"
#include "port/port_lobby_check.h"
#include "port/port_connect_check.h"
#include "port/port_login_check.h"
#include "port/port_match_check.h"
#include "port/port_post_check.h"
#include "port/port_stack_check.h"
#include "sim/sim_boot.h"
#include "sim/sim_panel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool sCheatsOpen;
bool sConfigOpen;
bool sCreaturesOpen;
bool sItemsOpen;
bool sJumpOpen;
bool sWatchOpen;
bool sOnlineOpen;
bool sLegacyTextOpen;
char sLegacyHex[64] = "01 02 03 FF";
int sLegacyLanguage = 2;
std::string sLegacyLine;
std::string sStackLine = "IP stack: not checked";
std::string sSocketLine = "Sockets: not checked";
std::string sHttpLine = "HTTP: not checked";
std::string sPostLine = "Form post: not posted";
// Empty until asked: the window's first lines keep their places.
std::string sDataServerLine;
std::string sAuthLine; // shown once signed in
std::string sDownloadLine;
std::vector<std::string> sAccessPointLines;
std::string sConnectLine;
std::string sLoginLine;
std::string sMatchLine;
// Shared by the chat visit and the plaza visit: the later one replaces the earlier one's lines.
std::vector<std::string> sChatLines;
int sJumpMap;
constexpr s32 kJumpFacing = 1;

constexpr u32 kListedSpecies = 495;
constexpr u32 kNameHeap = 0;
constexpr u32 kItemNameLength = 32;

std::vector<std::string> sSpeciesNames;
std::vector<std::string> sItemNames;
int sSpecies;
int sLevel = 1;
int sItem;
int sQuantity = 1;

// Takes over the string: it is freed here, so the caller must not use it again. A null string
// gives an empty name.
std::string ToAscii(String *text)
{
    std::string ascii;
    if (text != nullptr) {
        ascii.resize(String_GetLength(text));
        // The first resize makes room for one byte per character; this one cuts the text to the
        // count the conversion returned.
        ascii.resize(static_cast<size_t>(GameText_ToAscii(String_GetChars(text), static_cast<int>(String_GetLength(text)), ascii.data())));
        String_Free(text);
    }
    return ascii;
}

// The position in the list is the species number, with "None" at 0, so the combo's index goes to
// the generator unchanged. Assigning the list first drops an earlier fill, and 495 species give
// 496 entries.
void FillSpeciesNames()
{
    sSpeciesNames = { "None" };
    for (u32 species = 1; species <= kListedSpecies; species++) {
        sSpeciesNames.push_back(ToAscii(MessageLoader_GetSpeciesName(species, kNameHeap)));
    }
}

// Keeps position and item number equal as above. When no string can be allocated, ToAscii turns
// the null into an empty entry, which holds the place so that later items do not shift.
void FillItemNames()
{
    sItemNames = { "None" };
    for (u32 item = 1; item < ITEM_COUNT; item++) {
        String *name = String_New(kItemNameLength, kNameHeap);
        if (name != nullptr) {
            Item_LoadNameInto(name, item, kNameHeap);
        }
        sItemNames.push_back(ToAscii(name));
    }
}

// Bridges a vector of names to ImGui's getter form. The lambda captures nothing, so it converts to
// a plain function pointer, and the list travels through the untyped data pointer. The const_cast
// only serves that pointer's type, as the getter does not write.
bool Combo(const char *label, int *index, const std::vector<std::string> &names)
{
    auto getter = [](void *data, int i, const char **text) {
        const auto *list = static_cast<const std::vector<std::string> *>(data);
        *text = i >= 0 && static_cast<size_t>(i) < list->size() ? (*list)[static_cast<size_t>(i)].c_str() : "";
        return true;
    };
    return ImGui::Combo(label, index, getter, const_cast<std::vector<std::string> *>(&names), static_cast<int>(names.size()));
}

// ImGui wants End for every Begin, even when Begin returns false for a collapsed window, so End
// stands outside the test here and in the other windows.
void DrawCreatureWindow(bool *open)
{
    if (ImGui::Begin("Gen Zirbel", open)) {
        Combo("Species", &sSpecies, sSpeciesNames);
        ImGui::InputInt("Level", &sLevel);
        // InputInt takes any number: 0 becomes 1 and 150 becomes 100.
        sLevel = sLevel < 1 ? 1 : sLevel > 100 ? 100 : sLevel;
        if (PortDebug_GeneratorsWait(false)) {
            ImGui::TextUnformatted("Waits for the field: a battle or another field task runs.");
        } else if (ImGui::Button("Gen Zirbel")) {
            PortDebug_GenerateCreature(static_cast<u32>(sSpecies), sLevel);
        }
    }
    ImGui::End();
}

// During a battle the button stays, because GeneratorsWait(true) lets items through to the
// battle's bag. The quantity is not limited here; PortDebug_GenerateItems refuses zero and less.
void DrawItemWindow(bool *open)
{
    if (ImGui::Begin("Gen Items", open)) {
        Combo("Item", &sItem, sItemNames);
        ImGui::InputInt("Quantity", &sQuantity);
        if (PortDebug_GeneratorsWait(true)) {
            ImGui::TextUnformatted("Waits for the field: a field task holds a copy of the bag.");
        } else if (ImGui::Button("Gen Items")) {
            PortDebug_GenerateItems(static_cast<u32>(sItem), sQuantity);
        }
    }
    ImGui::End();
}

// The bag of a battle that runs from the field: its end writes this copy
// back over the saved bag.
Bag *RunningBattleBag()
{
    const FieldSystem *field = Port_GetFieldSystem();
    const Process *child = field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess
                                                                                : nullptr;
    // The untyped data pointer is read as a BattleSystem only when all of this holds: the child
    // runs the battle application, told by its main step, is in its main state, and has passed the
    // step that creates the system but not yet left the run step. Outside that span the data may
    // be something else.
    if (child == nullptr || child->steps.main != BattleApp_ProcessTemplate.main || child->state != PROCESS_STATE_MAIN
        || child->subState <= BATTLE_APP_CREATE_SYSTEM || child->subState > BATTLE_APP_RUN) {
        return nullptr;
    }
    const auto *system = static_cast<const BattleSystem *>(child->data);
    return system != nullptr ? system->bag : nullptr;
}

// A field task (a battle's from its start to the results) holds copies of
// the party and the bag that it writes back at its end.
bool FieldTaskRuns()
{
    const FieldSystem *field = Port_GetFieldSystem();
    return field != nullptr && FieldSystem_HasTask(field);
}

// ImGui edits a bool while the options are s32. A value such as 5 shows as ticked and stays 5
// until a click, which stores exactly 0 or 1. Returns true only in the frame of the change.
bool Checkbox(const char *label, s32 *field)
{
    bool value = *field != 0;
    if (!ImGui::Checkbox(label, &value)) {
        return false;
    }
    *field = value ? 1 : 0;
    return true;
}

} // namespace

void PortDebug_DrawCheatsWindow(bool *open)
{
    PortConfig *c = PortConfig_Get();
    if (ImGui::Begin("Cheats", open)) {
        bool changed = Checkbox("Walk Through Walls", &c->walkThroughWalls);
        // Joined with |= rather than ||, which would skip the later boxes, and so not draw them,
        // in the frame where an earlier one changed. The options are written only on a change, not
        // every frame.
        changed |= Checkbox("Disable Random Encounters", &c->disableRandomEncounters);
        changed |= Checkbox("Run from Trainer Battles", &c->runFromTrainerBattles);
        if (changed) {
            PortConfig_Write(c);
        }
    }
    ImGui::End();
}

void PortDebug_DrawConfigWindow(bool *open)
{
    PortConfig *c = PortConfig_Get();
    if (ImGui::Begin("zirbvandrel Config", open)) {
        bool changed = Checkbox("60 FPS", &c->fps60);
        changed |= Checkbox("60 FPS Speed Fix", &c->fps60SpeedFix);
        changed |= Checkbox("Enable TQ_Asserts", &c->enableAsserts);
        changed |= Checkbox("DebugBreak on TQ assertion fail", &c->breakDebuggerOnAssert);
        if (changed) {
            PortConfig_Write(c);
        }
    }
    ImGui::End();
}

// With no field task neither generator waits. In a battle whose bag is in reach only creatures
// wait; in another task, or while the battle is starting or ending, both do.
bool PortDebug_GeneratorsWait(bool items)
{
    return FieldTaskRuns() && (!items || RunningBattleBag() == nullptr);
}

// Repeats the window's wait test and level limit, so a direct call is held to the same rules. A
// count above 5 is a full party.
u32 PortDebug_GenerateCreature(u32 species, s32 level)
{
    // Listed names past the species data would make an empty record.
    Party *party = SaveData_GetParty(SaveData_Get());
    if (PortDebug_GeneratorsWait(false) || party == nullptr || species == 0 || species > SPECIES_COUNT
        || Party_GetCount(party) > 5) {
        return 0;
    }
    u32 kept = level < 1 ? 1 : level > 100 ? 100 : static_cast<u32>(level);
    CreatureRecord creature;
    Creature_Init(&creature, species, kept, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    return Party_AddCreature(party, &creature);
}

// A running battle's bag comes first, since an addition to the saved bag would be lost when the
// battle writes its copy back. Without one, the saved bag is used unless another task holds a
// copy; then the bag stays null and the result is 0.
u32 PortDebug_GenerateItems(u32 item, s32 quantity)
{
    Bag *bag = RunningBattleBag();
    if (bag == nullptr) {
        bag = PortDebug_GeneratorsWait(true) ? nullptr : SaveData_GetBag(SaveData_Get());
    }
    // Tested before the cast below, where -1 would turn into 4294967295.
    if (bag == nullptr || quantity <= 0) {
        return 0;
    }
    return Bag_TryAddItem(bag, item, static_cast<u32>(quantity), kNameHeap);
}

// The null test must come before FieldSystem_HasTask, and the negative test before the cast, which
// would make -1 a huge number. The result tells that the warp task was started, not that the map
// has been reached.
u32 PortDebug_JumpToMap(FieldSystem *fieldSystem, s32 mapId, s32 x, s32 z)
{
    if (fieldSystem == nullptr || mapId < 0 || static_cast<u32>(mapId) >= MAP_HEADER_COUNT
        || FieldSystem_HasTask(fieldSystem)) {
        return 0;
    }
    FieldSystem_StartWarpTask(fieldSystem, mapId, -1, x, z, kJumpFacing);
    return 1;
}

namespace {

void DrawJumpWindow(bool *open)
{
    if (ImGui::Begin("Jump to Map", open)) {
        ImGui::InputInt("Map ID", &sJumpMap, 1, 10);
        if (ImGui::Button("Go")) {
            PortDebug_JumpToMap(Port_GetFieldSystem(), sJumpMap, 0, 0);
        }
    }
    ImGui::End();
}

// Older-generation names: the conversion the migration screens would use.
void DrawLegacyTextWindow(bool *open)
{
    if (ImGui::Begin("Legacy Text", open)) {
        ImGui::InputText("Hex codes", sLegacyHex, sizeof sLegacyHex);
        ImGui::InputInt("Language", &sLegacyLanguage, 1, 1);
        if (ImGui::Button("Convert")) {
            PortDebug_ConvertLegacyText(sLegacyHex, sLegacyLanguage);
        }
        ImGui::TextWrapped("%s", sLegacyLine.c_str());
    }
    ImGui::End();
}

void DrawWatchWindow(bool *open)
{
    if (ImGui::Begin("Watch", open)) {
        FieldSystem *field = Port_GetFieldSystem();
        if (FieldSystem_GetWatchDevice(field) == nullptr) {
            ImGui::TextUnformatted("No watch on the lower screen.");
        } else {
            for (u32 unit = 0; unit < WATCH_UNIT_COUNT; ++unit) {
                if (ImGui::Button(WatchUnits[unit].name)) {
                    PortDebug_StartWatchUnit(field, unit);
                }
            }
        }
    }
    ImGui::End();
}

// The lines are built before the buttons are handled, so the outcome of a check shows in the next
// frame. Each check runs to its end inside the button's branch and hands its text to a setter.
void DrawOnlineWindow(bool *open)
{
    // Its lines and buttons grow with the checks; the wheel scrolls it.
    if (ImGui::Begin("Online", open, ImGuiWindowFlags_NoScrollbar)) {
        for (const std::string &line : PortDebug_OnlineLines(SaveData_Get())) {
            ImGui::TextUnformatted(line.c_str());
        }
        // Blocks the panel while it runs: a debugging aid, not a game path.
        if (ImGui::Button("Check IP stack")) {
            PortDebug_SetStackLine(PortStackCheck_Run(PORT_STACK_CHECK_LOCAL));
        }
        ImGui::SameLine();
        if (ImGui::Button("Check sockets")) {
            PortDebug_SetSocketLine(
                PortSocketCheck_Line(PORT_SOCKET_CHECK_LOCAL, PortSocketCheck_Run(PORT_SOCKET_CHECK_LOCAL)));
        }
        ImGui::SameLine();
        if (ImGui::Button("Fetch web page")) {
            PortDebug_SetHttpLine(PortHttpCheck_Run(std::string(SIM_GetOptions()->onlineWebAddress) + "/hello"));
        }
        ImGui::SameLine();
        if (ImGui::Button("Post form")) {
            PortDebug_SetPostLine(PortPostCheck_Run(PORT_POST_CHECK_LOCAL));
        }
        // Apart from the checks: it signs in at a service, which may store
        // a new user id.
        ImGui::Dummy(ImVec2(0, 12));
        if (ImGui::Button("Sign in")) {
            PortDebug_SetAuthLine(PortAuthCheck_Run(PORT_AUTH_CHECK_CONFIGURED));
        }
        // The button rows are full: the access-point connection, the
        // data-server request and the download list sit in the window's
        // right-click menu, so the window looks as it did until one has run.
        if (ImGui::BeginPopupContextWindow()) {
            if (ImGui::MenuItem("Connect access point")) {
                PortDebug_SetAccessPointLines(PortApCheck_Lines(PortApCheck_Run()));
            }
            if (ImGui::MenuItem("Ask data server")) {
                PortDebug_SetDataServerLine(PortDataServerCheck_Run(PORT_DATA_SERVER_CHECK_LOCAL));
            }
            if (ImGui::MenuItem("List downloads")) {
                PortDebug_SetDownloadLine(PortDownloadCheck_Run(PORT_DOWNLOAD_CHECK_CONFIGURED));
            }
            if (ImGui::MenuItem("Connect and sign in")) {
                PortDebug_SetConnectLine(PortConnectCheck_Run());
            }
            // Without a save there is no roster, and the two items that need its user data and
            // keys are left out of the menu.
            FriendRoster *roster = SaveData_Get() != nullptr ? SaveData_GetFriendRoster(SaveData_Get()) : nullptr;
            if (roster != nullptr && ImGui::MenuItem("Log in to presence")) {
                PortDebug_SetLoginLine(PortLoginCheck_Run(PORT_LOGIN_CHECK_CONFIGURED, FriendRoster_GetUserData(roster),
                    roster->keys[0].bytes, static_cast<s32>(FRIEND_ROSTER_SIZE)));
            }
            if (roster != nullptr && ImGui::MenuItem("Find anybody for two")) {
                PortDebug_SetMatchLine(PortMatchCheck_Run(PORT_MATCH_CHECK_CONFIGURED, FriendRoster_GetUserData(roster),
                    roster->keys[0].bytes, static_cast<s32>(FRIEND_ROSTER_SIZE)));
            }
            if (ImGui::MenuItem("Visit chat channel")) {
                PortDebug_SetChatLines(PortChatCheck_Lines(PORT_CHAT_CHECK_CONFIGURED));
            }
            if (ImGui::MenuItem("Visit the plaza")) {
                PortDebug_SetChatLines(PortLobbyCheck_Lines(PORT_LOBBY_CHECK_CONFIGURED));
            }
            ImGui::EndPopup();
        }
    }
    ImGui::End();
}

} // namespace

bool *PortDebug_LegacyTextWindowFlag()
{
    return &sLegacyTextOpen;
}

// Also what the Convert button calls, with sLegacyHex itself as input. The std::string parameter
// then holds a copy, so snprintf does not read and write the same buffer. The conversion reads the
// buffer, and so sees at most 63 characters.
void PortDebug_ConvertLegacyText(const std::string &hex, s32 language)
{
    std::snprintf(sLegacyHex, sizeof sLegacyHex, "%s", hex.c_str());
    sLegacyLanguage = language;
    sLegacyLine = PortLegacyText_Convert(sLegacyHex, static_cast<u32>(language));
}

bool *PortDebug_OnlineWindowFlag()
{
    return &sOnlineOpen;
}

void PortDebug_SetStackLine(const std::string &line)
{
    sStackLine = line;
}

void PortDebug_SetSocketLine(const std::string &line)
{
    sSocketLine = line;
}

void PortDebug_SetHttpLine(const std::string &line)
{
    sHttpLine = line;
}

void PortDebug_SetPostLine(const std::string &line)
{
    sPostLine = line;
}

// An empty line here, as in the setters for sign-in, download, connect, login and match, takes the
// entry out of the window again.
void PortDebug_SetDataServerLine(const std::string &line)
{
    sDataServerLine = line;
}

void PortDebug_SetAuthLine(const std::string &line)
{
    sAuthLine = line;
}

void PortDebug_SetDownloadLine(const std::string &line)
{
    sDownloadLine = line;
}

void PortDebug_SetConnectLine(const std::string &line)
{
    sConnectLine = line;
}

void PortDebug_SetAccessPointLines(const std::vector<std::string> &lines)
{
    sAccessPointLines = lines;
}

void PortDebug_SetLoginLine(const std::string &line)
{
    sLoginLine = line;
}

void PortDebug_SetMatchLine(const std::string &line)
{
    sMatchLine = line;
}

void PortDebug_SetChatLines(const std::vector<std::string> &lines)
{
    sChatLines = lines;
}

// Builds the whole list anew on each call. The settings, ids, friend key and first four checks
// give a line each in a fixed order; the later checks add theirs only when not empty.
std::vector<std::string> PortDebug_OnlineLines(SaveData *save)
{
    // The chat visit's lines come first: the window shows its top lines.
    std::vector<std::string> lines = sChatLines;
    lines.insert(lines.end(), sAccessPointLines.begin(), sAccessPointLines.end());
    lines.push_back("Settings check: " + std::to_string(HLX_GetLastSettingsCheck()));
    HlxIdentityIds ids {};
    HLX_GetIdentity(&ids);
    char text[64];
    // Pads with zeros to 11 hex digits: 0x1234 reads 00000001234. The text is formatted even for
    // an absent id and then passed over.
    std::snprintf(text, sizeof text, "User id: %011llx", static_cast<unsigned long long>(ids.authUserId));
    lines.emplace_back(ids.hasAuthUserId != 0 ? text : "User id: none yet");
    std::snprintf(text, sizeof text, "Provisional user id: %011llx",
        static_cast<unsigned long long>(ids.provisionalUserId));
    lines.emplace_back(ids.provisionalUserId != 0 ? text : "Provisional user id: none");
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    const void *record = roster != nullptr ? FriendRoster_GetUserData(roster) : nullptr;
    const u64 key = HLX_GetOwnFriendKey(record);
    char digits[HLX_FRIEND_KEY_TEXT_SIZE];
    HLX_FormatFriendKey(digits, key);
    lines.push_back(key != 0 ? std::string("Own friend key: ") + digits : "Own friend key: none yet");
    lines.push_back(sStackLine);
    lines.push_back(sSocketLine);
    lines.push_back(sHttpLine);
    lines.push_back(sPostLine);
    if (!sDataServerLine.empty()) {
        lines.push_back(sDataServerLine);
    }
    if (!sAuthLine.empty()) {
        lines.push_back(sAuthLine);
    }
    if (!sDownloadLine.empty()) {
        lines.push_back(sDownloadLine);
    }
    if (!sConnectLine.empty()) {
        lines.push_back(sConnectLine);
    }
    if (!sLoginLine.empty()) {
        lines.push_back(sLoginLine);
    }
    if (!sMatchLine.empty()) {
        lines.push_back(sMatchLine);
    }
    return lines;
}

// The bound is tested before WatchUnits is indexed. The watch device's own result is passed on.
u32 PortDebug_StartWatchUnit(FieldSystem *fieldSystem, u32 unit)
{
    if (unit >= WATCH_UNIT_COUNT) {
        return 0;
    }
    return WatchDevice_StartUnit(FieldSystem_GetWatchDevice(fieldSystem), WatchUnits[unit].entry);
}

// The jump and watch toggles are reached only while a field system is registered. Their open flags
// keep their values meanwhile, so the state of both windows outlasts a time without a field.
void PortDebug_DrawAppWindow(bool *open)
{
    if (ImGui::Begin("zirbvandrel", open)) {
        ImGui::Text("Git rev: %s", SIM_GetAppRevision());
        SIM_DebugUi_WindowToggle("Cheats", &sCheatsOpen, nullptr, PortDebug_DrawCheatsWindow);
        SIM_DebugUi_WindowToggle("Config", &sConfigOpen, nullptr, PortDebug_DrawConfigWindow);
        SIM_DebugUi_WindowToggle("Gen Zirbel", &sCreaturesOpen, FillSpeciesNames, DrawCreatureWindow);
        SIM_DebugUi_WindowToggle("Gen Items", &sItemsOpen, FillItemNames, DrawItemWindow);
        SIM_DebugUi_WindowToggle("Online", &sOnlineOpen, [] {}, DrawOnlineWindow);
        SIM_DebugUi_WindowToggle("Legacy Text", &sLegacyTextOpen, [] {}, DrawLegacyTextWindow);
        if (Port_GetFieldSystem() != nullptr) {
            SIM_DebugUi_WindowToggle("Jump to Map", &sJumpOpen, [] {}, DrawJumpWindow);
            SIM_DebugUi_WindowToggle("Watch", &sWatchOpen, [] {}, DrawWatchWindow);
        }
    }
    ImGui::End();
}
