// A card shared between two game processes as their players reach it:
// A opens its album, shares the card and becomes the gift link's parent
// (the transport's host); B takes the main menu's gift entry, the source
// menu's first item and finds A, receives the enciphered card, both save
// in step, and B's save.bin read back holds the copy; B started again
// continues into the field, where a person's talk hands the card's
// creature out. Two receivers are listed and served by one send; a
// sharer that vanishes or whose save fails leaves sound files behind on
// both sides; B with its album full is refused and neither file changes.
#include "game/data/creature/creature.h"
#include "game/data/link/gift_data.h"
#include "game/data/storage/party.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/graphics/bg/bg_config.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/gift/gift_album.h"
#include "game/online/gift/gift_link.h"
#include "game/online/gift/gift_reception.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "sim/sim_boot.h"
#include "support/fork_run.h"
#include "support/creature_builder.h"
#include "support/gift_data_tree.h"
#include "support/gift_field_tree.h"
#include "support/gift_packet_builder.h"
#include "support/net_console.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::TitleStage;

constexpr u32 kMessageTile = 40;
constexpr u32 kAlbumMessageTile = 640;
constexpr u32 kMessageWidth = 27;
constexpr u16 kGiftId = 777;
constexpr u8 kShares = 3;
constexpr u32 kCreatureKind = 25;

u32 LettersAt(u32 tile)
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + tile * 32, kMessageWidth, 0);
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<bool()> Message(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftReception_ProcessTemplate) && LettersAt(kMessageTile) == letters; };
}

std::function<bool()> AlbumMessage(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftAlbum_ProcessTemplate) && LettersAt(kAlbumMessageTile) == letters; };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<bool()> Always()
{
    return [] { return true; };
}

// A touches it once it hosts the transport; B joins only then.
std::string gHostMark;
// B touches it once it has been refused; A gives up sharing only then.
std::string gRefusedMark;

// Without a window nothing paces the frames: the game's timers and the
// found parents' lifetimes count frames, so they run at the game's pace.
void PaceFrame()
{
    static auto next = std::chrono::steady_clock::now();
    next += std::chrono::microseconds(16'667);
    const auto now = std::chrono::steady_clock::now();
    if (next > now) {
        std::this_thread::sleep_until(next);
    } else {
        next = now;
    }
}

void StartNet(const char *role)
{
    char program[] = "zul";
    char flag[16];
    std::snprintf(flag, sizeof flag, "%s", role);
    char *argv[] = { program, flag, nullptr };
    SIM_StartNet(2, argv);
}

// What a console's save holds: A's the card to share, whose gift is a
// creature when `creature`; B's no card, or three others when `albumFull`.
// B stands at home below the handout's person, facing it, when `atHome`.
struct ConsoleSave {
    bool card = false;
    bool creature = false;
    bool albumFull = false;
    bool atHome = false;
};

void WriteConsoleSave(const ConsoleSave &with)
{
    const s32 map = with.atHome ? static_cast<s32>(test::kGiftHomeMap) : 3;
    const s32 x = with.atHome ? test::kGiftPersonX : 7;
    const s32 z = with.atHome ? test::kGiftPersonZ + 1 : 9;
    const s32 direction = with.atHome ? test::kGiftTalkerDirection : 1;
    test::WriteSavedGame(map, -1, x, z, direction, [with](SaveData *save) {
        SystemData_EnableGiftMenu(SaveData_GetSystemData(save), 1);
        GiftData *block = GiftData_FromSave(save);
        if (with.card) {
            GiftPacket packet = test::MakeGiftPacket({ .kind = static_cast<u16>(with.creature ? 1 : 4), .id = kGiftId,
                .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT
                    | GIFT_CARD_FLAG_KEEP_SHARES,
                .sharesLeft = kShares,
                .title = "Shared" });
            if (with.creature) {
                // Owned by whoever receives it.
                const u32 ownerMode = 1;
                std::memcpy(packet.card.gift.payload, &ownerMode, sizeof ownerMode);
                const CreatureRecord creature =
                    test::MakeCreature({ .species = kCreatureKind, .personality = 0x2468ACE1 });
                std::memcpy(packet.card.gift.payload + GIFT_CREATURE_OFFSET, &creature, sizeof creature);
            }
            for (u32 i = 0; i < 8; i++) {
                packet.card.body[i] = static_cast<u16>('S');
            }
            test::SyncGiftHeader(&packet);
            GiftPacket_Store(block, &packet, 9000);
        }
        // Three cards of other ids, each without a gift: every card slot
        // taken, the gift slots free.
        for (u16 n = 0; with.albumFull && n < GIFT_CARD_COUNT; n++) {
            GiftPacket other = test::MakeGiftPacket(
                { .kind = 4, .id = static_cast<u16>(100 + n), .flags = GIFT_CARD_FLAG_STORE_CARD, .title = "Kept" });
            GiftPacket_Store(block, &other, 9000);
        }
    });
}

test::TitleRunOptions Options(const char *mac)
{
    test::TitleRunOptions options;
    options.radio = true;
    options.timeoutSeconds = 150;
    options.maxFrames = 9000;
    // Frames at the game's pace: found parents age by frames.
    options.simConfig = std::string("[General]\nMacAddr=") + mac + "\nCapFrameRate=true\n\n[LAN]\nServerIp=127.0.0.1\n";
    options.writeTree = [] { test::WriteGiftDataTree(); };
    options.everyFrame = PaceFrame;
    return options;
}

std::vector<TitleStage> ToGiftTop(const char *role)
{
    return {
        { "opening",
            [role] {
                const bool host = std::strcmp(role, "--net-host") == 0;
                return test::IsShowing(OpeningMovie_ProcessTemplate) && (host || test::PathExists(gHostMark));
            },
            [role] {
                StartNet(role);
                if (std::strcmp(role, "--net-host") == 0) {
                    test::Touch(gHostMark);
                }
                test::PressOnce({ SIM_BUTTON_START });
            } },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
    };
}

void PrintCard(const char *what)
{
    GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
    const GiftCard *card = GiftData_GetCard(block, 0);
    std::printf("%s: shares left %u, times shared %u\n", what, card != nullptr ? card->sharesLeft : 999u,
        card != nullptr ? card->timesShared : 999u);
}

// What the sharer does once its receivers are listed; Cancel: once its
// receiver has been refused, it gives up sharing with none listed.
enum class SharerAct { Send, Leave, FailSave, ReceiverLeaves, Cancel };

struct SharerPlan {
    u32 receivers = 1;
    SharerAct act = SharerAct::Send;
    bool golden = false; // the share screen with its receivers
    bool creature = false; // the card's gift is a creature
    bool receiverRestarts = false; // B continues into the field afterwards
    bool receiverAlbumFull = false;
};

u32 ListedReceivers()
{
    u32 listed = 0;
    for (u32 id = 1; id <= 4; id++) {
        listed += GiftLink_GetProfile(id) != nullptr ? 1 : 0;
    }
    return listed;
}

// The map is up, no field task runs and the player may move.
bool FieldOpen()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && FieldSystem_GetPlayerAvatar(field) != nullptr && PlayerAvatar_IsFree(FieldSystem_GetPlayerAvatar(field));
}

u16 FieldVar(u16 id)
{
    return *ScriptManager_GetVarPointer(FieldSystem_GetCurrent(), nullptr, id);
}

// The party's size and its first member's kind, the first gift slot's
// kind, whether the card's gift still waits, and the block's CRC.
void PrintHeld(const char *when, SaveData *save)
{
    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    GiftData *block = GiftData_FromSave(save);
    std::printf("%s: party %u kind %u, gift kind %u, card %u waiting %u, crc %u\n", when, count,
        count == 0 ? 0 : Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr),
        block->gifts[0].kind, GiftData_HasCard(block), GiftData_HasGiftOfCard(block, 0), GiftData_IsCrcValid(save));
}

// B started again from its save.bin: Continue, and the person at home
// hands the card's gift out; the field saves and the file is read back.
int RunRestartedReceiver()
{
    test::TitleRunOptions options;
    options.timeoutSeconds = 90;
    options.maxFrames = 3000;
    options.writeTree = [] { test::WriteGiftFieldTree(); };
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // Continue is first.
        { "main menu", [] { return test::IsShowing(MainMenuApp) && ScreenWipe_IsDone(); }, [] {
             PrintHeld("restarted", Main_GetArgs()->saveData);
             test::PressOnce({ SIM_BUTTON_A });
         },
            3 },
        { "field", FieldOpen, Press({ SIM_BUTTON_A }) },
        { "handed out", [] { return FieldOpen() && FieldVar(test::kGiftHandoutDoneVar) != 0; }, [] {
             PrintHeld("handed out", Main_GetArgs()->saveData);
             std::printf("field save %u\n", FieldSystem_SaveGame(FieldSystem_GetCurrent()));
         } },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    std::fputs(child.output.c_str(), stdout);
    const test::ChildResult saved = test::ForkRun([] {
        PrintHeld("restarted file", test::StartSaveContainer());
        return 0;
    });
    std::fputs(saved.output.c_str(), stdout);
    return child.exitCode;
}

bool AllListed(u32 receivers)
{
    for (u32 id = 1; id <= receivers; id++) {
        if (GiftLink_GetProfile(id) == nullptr) {
            return false;
        }
    }
    return true;
}

int EnterDir(const std::string &dir)
{
    mkdir(dir.c_str(), 0700);
    return chdir(dir.c_str());
}

// A: the album's share screen; once its receivers are listed, act.
int RunSharer(const std::string &dir, const SharerPlan &plan)
{
    if (EnterDir(dir) != 0) {
        return 9;
    }
    WriteConsoleSave({ .card = true, .creature = plan.creature });
    const std::vector<u8> before = test::ReadSaveFile();
    std::vector<TitleStage> stages = ToGiftTop("--net-host");
    const std::vector<TitleStage> toShare = {
        { "top menu", Message(0), Press({ SIM_BUTTON_DOWN }), 10 },
        { "view cards", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "front", Showing(GiftAlbum_ProcessTemplate), Press({ SIM_BUTTON_A }), 20 },
        { "card menu", AlbumMessage(36), Press({ SIM_BUTTON_DOWN }), 10 },
        { "share item", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "share question", AlbumMessage(46), Press({ SIM_BUTTON_A }), 10 },
        { "confirm", AlbumMessage(2), Press({ SIM_BUTTON_A }), 10 },
    };
    stages.insert(stages.end(), toShare.begin(), toShare.end());
    if (plan.act == SharerAct::Cancel) {
        stages.push_back({ "receiver refused", [] { return test::PathExists(gRefusedMark); }, [] {
                              std::printf("receivers at cancel %u\n", ListedReceivers());
                              test::PressOnce({ SIM_BUTTON_B });
                          },
            1 });
        stages.push_back({ "card menu again", AlbumMessage(36), [] {
                              std::printf("back at the card menu, %u listed\n", ListedReceivers());
                          },
            10 });
    }
    const std::vector<TitleStage> toList = {
        { "receivers listed", [plan] { return AllListed(plan.receivers); }, [plan] {
             if (plan.golden) {
                 test::CompareScreenWithGolden(__FILE__, "share_two_receivers.png");
                 // The cursor to cancel and back: the arrows swap.
                 test::PressOnce({ SIM_BUTTON_RIGHT });
             }
         },
            10 },
    };
    const std::vector<TitleStage> cursorWalk = {
        { "cursor on cancel", Always(), [] {
             test::CompareScreenWithGolden(__FILE__, "share_cursor_on_cancel.png");
             test::PressOnce({ SIM_BUTTON_LEFT });
         },
            6 },
        { "cursor on send", Always(), [] { test::CompareScreenWithGolden(__FILE__, "share_two_receivers.png"); }, 6 },
    };
    const std::vector<TitleStage> toSend = {
        { "sending", Always(), [plan] {
             std::printf("receivers listed\n");
             if (plan.act == SharerAct::FailSave) {
                 // The backup device is gone: the share's save fails.
                 Main_GetArgs()->saveData->backupPresent = 0;
             }
             if (plan.act != SharerAct::Leave) {
                 test::PressOnce({ SIM_BUTTON_A });
             }
         },
            10 },
    };
    if (plan.act != SharerAct::Cancel) {
        stages.insert(stages.end(), toList.begin(), toList.end());
        if (plan.golden) {
            stages.insert(stages.end(), cursorWalk.begin(), cursorWalk.end());
        }
        stages.insert(stages.end(), toSend.begin(), toSend.end());
    }
    if (plan.act == SharerAct::Send || plan.act == SharerAct::ReceiverLeaves) {
        stages.push_back({ "shared", AlbumMessage(60), [] {
                              PrintCard("after sharing");
                              test::PressOnce({ SIM_BUTTON_A });
                          },
            10 });
        stages.push_back({ "card menu again", AlbumMessage(36), [] { std::printf("back at the card menu\n"); }, 10 });
    } else if (plan.act == SharerAct::FailSave) {
        stages.push_back({ "told", AlbumMessage(26), [] {
                              std::printf("save failure told\n");
                              test::PressOnce({ SIM_BUTTON_A });
                          },
            10 });
        stages.push_back({ "card menu again", AlbumMessage(36), [] { std::printf("back at the card menu\n"); }, 10 });
    }
    // Leave: the sharer's process ends here, mid-transfer for its receiver.
    test::TitleRunOptions options = Options("98e255000001");
    options.window = plan.golden;
    const test::ChildResult child = test::RunTitleScript(options, stages);
    std::fputs(child.output.c_str(), stdout);
    // A's own save.bin, in a process of its own.
    const test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const GiftCard *card = GiftData_GetCard(GiftData_FromSave(save), 0);
        std::printf("sharer saved: shares left %u, times shared %u, crc %u\n", card->sharesLeft, card->timesShared,
            GiftData_IsCrcValid(save));
        return 0;
    });
    std::fputs(saved.output.c_str(), stdout);
    std::printf("sharer file as before %u\n", test::ReadSaveFile() == before ? 1u : 0u);
    return child.exitCode;
}

// B: the reception's first source; the shared copy's warning, then the
// body, or the end the sharer's act leads to.
int RunReceiver(const std::string &dir, const char *mac, const SharerPlan &plan, bool golden)
{
    if (EnterDir(dir) != 0) {
        return 9;
    }
    const SharerAct act = plan.act;
    WriteConsoleSave({ .albumFull = plan.receiverAlbumFull, .atHome = plan.receiverRestarts });
    const std::vector<u8> before = test::ReadSaveFile();
    std::vector<TitleStage> stages = ToGiftTop("--net-client");
    const std::vector<TitleStage> toAccept = {
        { "top menu", Message(0), Press({ SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), Press({ SIM_BUTTON_A }), 10 },
        { "question", Message(2), Press({ SIM_BUTTON_A }), 10 },
        { "offered", Message(4), [] {
             std::printf("card offered\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            4 },
    };
    stages.insert(stages.end(), toAccept.begin(), toAccept.end());
    if (act == SharerAct::Cancel) {
        // No card slot is free: refused before any connection.
        stages.push_back({ "refused", Message(25), [] {
                              std::printf("refused: the album is full\n");
                              test::Touch(gRefusedMark);
                          },
            10 });
    } else {
        stages.push_back({ "shared copy warning", Message(9), Press({ SIM_BUTTON_A }), 10 });
    }
    if (golden) {
        stages.push_back({ "receiving", Message(7),
            [] { test::CompareScreenWithGolden(__FILE__, "receiving.png"); }, 1 });
    }
    if (act == SharerAct::ReceiverLeaves) {
        // Gone the moment the body is in, before it saves or meets sync 147.
        stages.push_back({ "body in", [] { return GiftLink_IsGiftReceived() != 0; }, [] {
                              std::printf("receiver leaves\n");
                              std::fflush(stdout);
                              std::_Exit(0);
                          },
            1 });
    } else if (act == SharerAct::Send) {
        stages.push_back({ "received", Message(8), [] {
                              std::printf("received shown\n");
                              test::PressOnce({ SIM_BUTTON_A });
                          },
            10 });
    } else if (act != SharerAct::Cancel) {
        // Whichever way the sharer's end meets the receiver, it is told.
        stages.push_back({ "told", [] { return Message(8)() || Message(23)() || Message(24)() || Message(28)(); },
            [] {
                std::printf("told entry of %u letters\n", LettersAt(kMessageTile));
                test::PressOnce({ SIM_BUTTON_A });
            },
            10 });
    }
    test::TitleRunOptions options = Options(mac);
    options.window = golden;
    const test::ChildResult child = test::RunTitleScript(options, stages);
    std::fputs(child.output.c_str(), stdout);
    const test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        const GiftCard *card = GiftData_GetCard(block, 0);
        u32 cards = 0;
        for (u32 i = 0; i < GIFT_CARD_COUNT; i++) {
            cards += GiftData_GetCard(block, i) != nullptr ? 1 : 0;
        }
        std::printf("receiver saved: received bit %u, card %u, gift kind %u, crc %u\n",
            GiftData_IsReceived(block, kGiftId), card != nullptr ? 1u : 0u, block->gifts[0].kind,
            GiftData_IsCrcValid(save));
        std::printf("receiver cards %u\n", cards);
        if (card != nullptr) {
            std::printf("receiver card: title %c%c, body %c, shares left %u, times shared %u\n", card->title[0],
                card->title[1], card->body[0], card->sharesLeft, card->timesShared);
        }
        return 0;
    });
    std::fputs(saved.output.c_str(), stdout);
    std::printf("receiver file as before %u\n", test::ReadSaveFile() == before ? 1u : 0u);
    if (child.exitCode != 0 || !plan.receiverRestarts) {
        return child.exitCode;
    }
    return RunRestartedReceiver();
}

bool Has(const test::ChildResult &child, const std::string &line)
{
    return child.output.find(line + "\n") != std::string::npos;
}

std::vector<test::ChildResult> RunShare(const SharerPlan &plan, bool receiverGolden = false)
{
    test::TempDir root;
    const std::string base = root.path();
    gHostMark = base + "/hosting";
    gRefusedMark = base + "/refused";
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return RunSharer(base + "/a", plan); });
    for (u32 n = 0; n < plan.receivers; n++) {
        bodies.push_back([&, n] {
            char mac[16];
            std::snprintf(mac, sizeof mac, "98e2550000%02x", 2 + n);
            return RunReceiver(base + "/b" + std::to_string(n), mac, plan, receiverGolden && n == 0);
        });
    }
    return test::ForkRunSideBySide(bodies, 280);
}

// The card's gift is a creature; B, started again from its file,
// continues at home and the person there hands the creature out.
TEST(GiftLinkShare, ACardSharedFromTheAlbumIsReceivedAndBothSave)
{
    SharerPlan plan;
    plan.creature = true;
    plan.receiverRestarts = true;
    const std::vector<test::ChildResult> results = RunShare(plan);
    ASSERT_EQ(results.size(), 2u);
    const test::ChildResult &a = results[0];
    const test::ChildResult &b = results[1];
    EXPECT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(b.exitCode, 0) << b.output;
    EXPECT_TRUE(Has(a, "receivers listed")) << a.output;
    // One send counts one share; the allowance and the count are saved.
    EXPECT_TRUE(Has(a, "after sharing: shares left 2, times shared 1")) << a.output;
    EXPECT_TRUE(Has(a, "sharer saved: shares left 2, times shared 1, crc 1")) << a.output;
    EXPECT_TRUE(Has(b, "card offered")) << b.output;
    EXPECT_TRUE(Has(b, "received shown")) << b.output;
    EXPECT_TRUE(Has(b, "receiver saved: received bit 1, card 1, gift kind 1, crc 1")) << b.output;
    // The copy keeps no allowance (the sharer cleared bit 4) and restarts
    // its count; the body came through the cipher whole.
    EXPECT_TRUE(Has(b, "receiver card: title Sh, body S, shares left 0, times shared 0")) << b.output;
    // A new process from B's save.bin: the gift waits, the field gives it.
    EXPECT_TRUE(Has(b, "restarted: party 0 kind 0, gift kind 1, card 1 waiting 1, crc 1")) << b.output;
    EXPECT_TRUE(Has(b, "handed out: party 1 kind 25, gift kind 0, card 1 waiting 0, crc 1")) << b.output;
    EXPECT_TRUE(Has(b, "field save 1")) << b.output;
    EXPECT_TRUE(Has(b, "restarted file: party 1 kind 25, gift kind 0, card 1 waiting 0, crc 1")) << b.output;
}

// B's three card slots are taken: the offered card is refused with the
// full-album message before any connection, the sharer lists nobody and
// gives up, and neither save.bin changes by a byte.
TEST(GiftLinkShare, AReceiverWithAFullAlbumIsRefusedAndNeitherFileChanges)
{
    SharerPlan plan;
    plan.act = SharerAct::Cancel;
    plan.receiverAlbumFull = true;
    const std::vector<test::ChildResult> results = RunShare(plan);
    ASSERT_EQ(results.size(), 2u);
    const test::ChildResult &a = results[0];
    const test::ChildResult &b = results[1];
    EXPECT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(b.exitCode, 0) << b.output;
    EXPECT_TRUE(Has(b, "card offered")) << b.output;
    EXPECT_TRUE(Has(b, "refused: the album is full")) << b.output;
    EXPECT_TRUE(Has(a, "receivers at cancel 0")) << a.output;
    EXPECT_TRUE(Has(a, "back at the card menu, 0 listed")) << a.output;
    EXPECT_TRUE(Has(a, "sharer saved: shares left 3, times shared 0, crc 1")) << a.output;
    EXPECT_TRUE(Has(a, "sharer file as before 1")) << a.output;
    EXPECT_TRUE(Has(b, "receiver saved: received bit 0, card 1, gift kind 0, crc 1")) << b.output;
    EXPECT_TRUE(Has(b, "receiver cards 3")) << b.output;
    EXPECT_TRUE(Has(b, "receiver file as before 1")) << b.output;
}

// Two receivers listed on the share screen, both get the copy; one send
// counts once.
TEST(GiftLinkShare, TwoReceiversAreListedAndOneSendCountsOnce)
{
    SharerPlan plan;
    plan.receivers = 2;
    plan.golden = true;
    const std::vector<test::ChildResult> results = RunShare(plan, true);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_TRUE(Has(results[0], "golden share_two_receivers.png: 0")) << results[0].output;
    EXPECT_TRUE(Has(results[0], "golden share_cursor_on_cancel.png: 0")) << results[0].output;
    EXPECT_TRUE(Has(results[0], "sharer saved: shares left 2, times shared 1, crc 1")) << results[0].output;
    for (size_t n = 1; n < results.size(); n++) {
        EXPECT_EQ(results[n].exitCode, 0) << results[n].output;
        EXPECT_TRUE(Has(results[n], "receiver saved: received bit 1, card 1, gift kind 4, crc 1")) << results[n].output;
    }
    EXPECT_TRUE(Has(results[1], "golden receiving.png: 0")) << results[1].output;
}

// The sharer's process ends once the receiver is listed, before any body:
// the receiver is told and its save stays as it was; the sharer's too.
TEST(GiftLinkShare, ASharerThatVanishesLeavesTheReceiversSaveAlone)
{
    SharerPlan plan;
    plan.act = SharerAct::Leave;
    const std::vector<test::ChildResult> results = RunShare(plan);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_TRUE(Has(results[0], "sharer saved: shares left 3, times shared 0, crc 1")) << results[0].output;
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output;
    const u32 noSender = static_cast<u32>(test::GiftText(23).size());
    const u32 lost = static_cast<u32>(test::GiftText(24).size());
    const bool told = Has(results[1], "told entry of " + std::to_string(noSender) + " letters")
        || Has(results[1], "told entry of " + std::to_string(lost) + " letters");
    EXPECT_TRUE(told) << results[1].output;
    EXPECT_TRUE(Has(results[1], "receiver saved: received bit 0, card 0, gift kind 0, crc 1")) << results[1].output;
}

// A receiver gone after the body, before sync 147, does not hold the
// sharer back: its share counts and saves; the receiver's file is sound.
TEST(GiftLinkShare, AReceiverLeavingBeforeTheSaveSyncDoesNotHoldTheSharer)
{
    SharerPlan plan;
    plan.act = SharerAct::ReceiverLeaves;
    const std::vector<test::ChildResult> results = RunShare(plan);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_TRUE(Has(results[0], "after sharing: shares left 2, times shared 1")) << results[0].output;
    EXPECT_TRUE(Has(results[0], "sharer saved: shares left 2, times shared 1, crc 1")) << results[0].output;
    EXPECT_TRUE(Has(results[1], "receiver leaves")) << results[1].output;
    EXPECT_TRUE(Has(results[1], "receiver saved: received bit 0, card 0, gift kind 0, crc 1")) << results[1].output;
}

// A failed save while sharing is told (entry 26) and the sharer's file
// keeps its counters; the receiver ends told either way, its file sound.
TEST(GiftLinkShare, AFailedShareSaveIsToldAndKeepsTheSharersFile)
{
    SharerPlan plan;
    plan.act = SharerAct::FailSave;
    const std::vector<test::ChildResult> results = RunShare(plan);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_TRUE(Has(results[0], "save failure told")) << results[0].output;
    EXPECT_TRUE(Has(results[0], "sharer saved: shares left 3, times shared 0, crc 1")) << results[0].output;
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output;
    const bool received = Has(results[1], "receiver saved: received bit 1, card 1, gift kind 4, crc 1");
    const bool untouched = Has(results[1], "receiver saved: received bit 0, card 0, gift kind 0, crc 1");
    EXPECT_TRUE(received || untouched) << results[1].output;
}

} // namespace
