// The online gift as the player receives it, in the real game forked from
// power-on: the main menu's gift entry, the online source, the connect over
// the emulated radio (firmware setting 1) to tools/online-service's
// connection-test page, authentication and download services on
// 127.0.0.1, the offered gift's card, stored and saved step by step, the
// restart, Continue into the field where a person's talk hands the
// creature out, and the received bit, the card and the party in save.bin
// after the field's save; and the error window a stopped
// authentication service leaves, with its number readable (ports
// 43870-43879).
#include "game/data/creature/creature.h"
#include "game/data/link/gift_data.h"
#include "game/data/storage/party.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/vars/field_vars.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/gift/gift_reception.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"

#include "auth/hlx_auth.h"
#include "base/hlx_error.h"
#include "support/firmware_image.h"
#include "support/creature_builder.h"
#include "support/gift_data_tree.h"
#include "support/gift_field_tree.h"
#include "support/gift_packet_builder.h"
#include "support/online_service.h"
#include "support/save_fixture.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::TitleStage;

constexpr u32 kMessageTile = 40;
constexpr u32 kMessageWidth = 27;
constexpr u16 kGiftId = 1500;
constexpr u32 kGiftSpecies = 25;
// The card title's row on a drawn card front.
constexpr u32 kCardTitleTile = 49 + 12 * 2 + 11 * 2 + 28 * 4;
constexpr u32 kCardTitleWidth = 28;
constexpr const char *kCardTitle = "OnlineCardTitle";

struct Ports {
    u16 testPage;
    u16 auth;
    u16 authSecure;
    u16 download;
    u16 downloadSecure;
};

constexpr Ports kRoad = { 43870, 43871, 43872, 43873, 43874 };
constexpr Ports kStopped = { 43875, 43876, 43877, 43878, 43879 };

std::string Hex(const void *data, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    const auto *bytes = static_cast<const u8 *>(data);
    std::string out;
    for (size_t i = 0; i < length; i++) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The connection-test page always; the authentication service (its
// locator naming the download service) and the download service with the
// gift file when asked.
struct Services {
    Services(const Ports &p, bool withAuth, const GiftPacket *gift) : ports(p)
    {
        std::vector<std::string> args { "--conntest", std::to_string(p.testPage) };
        if (withAuth) {
            const std::string locator = "SVCLOC:svchost=127.0.0.1:" + std::to_string(p.downloadSecure)
                + ";servicetoken=token-1";
            for (const std::string &a : { std::string("--auth"), std::to_string(p.auth), std::string("--https"),
                     std::to_string(p.authSecure) + "=" + std::to_string(p.auth), std::string("--https-chain"),
                     files.chain, std::string("--https-key"), files.key, std::string("--auth-reply"), locator }) {
                args.push_back(a);
            }
        }
        auth = std::make_unique<test::OnlineService>(args);
        if (gift != nullptr) {
            download = std::make_unique<test::OnlineService>(std::vector<std::string> { "--download",
                std::to_string(p.download), "--https", std::to_string(p.downloadSecure) + "=" + std::to_string(p.download),
                "--https-chain", files.chain, "--https-key", files.key, "--download-file-hex",
                "gift.bin||||gift||" + Hex(gift, sizeof *gift) });
        }
    }
    bool Ready() const { return auth->Ready() && (download == nullptr || download->Ready()); }

    // The [Online] settings aiming the game's stack at them.
    std::string SimConfig() const
    {
        return "[Online]\nLocalAddress=127.0.0.1\nDnsPort=" + std::to_string(test::DnsTestPort()) + "\nAnchors="
            + files.anchors + "\nAuthUrl=https://127.0.0.1:" + std::to_string(ports.authSecure)
            + "/ac\nConnTestUrl=http://127.0.0.1:" + std::to_string(ports.testPage) + "/conntest\n";
    }

    Ports ports;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    std::unique_ptr<test::OnlineService> auth;
    std::unique_ptr<test::OnlineService> download;
};

// Setting 1 with automatic addresses, as a console set up for the service.
void WriteConsole()
{
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x4567, 12, 3 });
    image.Write();
}

// Saved at home below the handout's person, facing it.
void WriteGiftSave()
{
    test::WriteSavedGame(test::kGiftHomeMap, -1, test::kGiftPersonX, test::kGiftPersonZ + 1, test::kGiftTalkerDirection,
        [](SaveData *save) { SystemData_EnableGiftMenu(SaveData_GetSystemData(save), 1); });
}

const u8 *MessagePixels()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? nullptr : chars + kMessageTile * 32;
}

u32 MessageLetters()
{
    const u8 *pixels = MessagePixels();
    return pixels == nullptr ? 0 : test::CountWindowLetters(pixels, kMessageWidth, 0);
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

// The reception showing that entry of its bank (lengths tell them apart).
std::function<bool()> Message(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftReception_ProcessTemplate) && MessageLetters() == letters; };
}

// With a font whose letters read as themselves the letters cannot be
// counted: a message is told by its pixels, new ones that have stopped
// changing.
u32 gLastInk = 0;

u32 MessageInk()
{
    const u8 *pixels = MessagePixels();
    if (pixels == nullptr) {
        return 0;
    }
    u32 sum = 0;
    for (u32 i = 0; i < kMessageWidth * 2 * 32; i++) {
        sum = sum * 31 + pixels[i];
    }
    return sum;
}

std::function<bool()> NewMessage()
{
    return [] { return test::IsShowing(GiftReception_ProcessTemplate) && MessageInk() != gLastInk; };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] {
        gLastInk = MessageInk();
        test::PressOnce(buttons);
    };
}

// While the game waits on the services: frames at about the console's pace,
// so that the frame limit stands for seconds.
void Pace()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::function<bool()> Always()
{
    return [] { return true; };
}

std::vector<TitleStage> ToMainMenu()
{
    return {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
    };
}

// A creature gift as the service sends it: owner mode 1 and a whole
// creature record after it.
GiftPacket CreatureGiftPacket()
{
    GiftPacket gift = test::MakeGiftPacket({ .kind = 1, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT,
        .title = kCardTitle });
    const u32 ownerMode = 1;
    std::memcpy(gift.card.gift.payload, &ownerMode, sizeof ownerMode);
    const CreatureRecord creature = test::MakeCreature({ .species = kGiftSpecies, .personality = 0x12345678 });
    std::memcpy(gift.card.gift.payload + GIFT_CREATURE_OFFSET, &creature, sizeof creature);
    test::SyncGiftHeader(&gift);
    return gift;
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

// The party's size and its first creature's species (0x10000 added when
// its record fails its check sum), the gift block's
// received bit, first gift slot, card and whether its gift still waits,
// and the block's check sum.
void PrintHeld(const char *when, SaveData *save)
{
    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    const u32 species = count == 0 ? 0
        : Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr)
            | (Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_BAD_CHECKSUM, nullptr) != 0 ? 0x10000 : 0);
    GiftData *block = GiftData_FromSave(save);
    std::printf("%s: party %u species %u, received bit %u, gift kind %u, card %u waiting %u, crc %u\n", when, count,
        species, GiftData_IsReceived(block, kGiftId), block->gifts[0].kind, GiftData_HasCard(block),
        GiftData_HasGiftOfCard(block, 0), GiftData_IsCrcValid(save));
}

void ExpectInOrder(const std::string &out, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
}

TEST(GiftRoad, AnOnlineGiftIsDownloadedSavedAndHandedOutInTheFieldAfterTheRestart)
{
    test::TempDir dir;
    WriteConsole();
    WriteGiftSave();
    const GiftPacket gift = CreatureGiftPacket();
    Services services(kRoad, true, &gift);
    ASSERT_TRUE(services.Ready());
    test::TitleRunOptions options;
    options.writeTree = [] { test::WriteGiftFieldTree(); };
    options.radio = true;
    options.simConfig = services.SimConfig();
    options.maxFrames = 8000;
    std::vector<TitleStage> stages = ToMainMenu();
    const std::vector<TitleStage> rest = {
        { "top menu", Message(0), Press({ SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), Press({ SIM_BUTTON_DOWN }), 10 },
        { "second source", Always(), Press({ SIM_BUTTON_DOWN }), 3 },
        { "online source", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "online question", Message(78), Press({ SIM_BUTTON_A }), 10 },
        { "accept", Message(4), [] {
             std::printf("gift offered\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10, Pace },
        { "received", Message(8), [] {
             GiftData *block = GiftData_FromSave(Main_GetArgs()->saveData);
             std::printf("stored: received bit %u, card %u\n", GiftData_IsReceived(block, kGiftId),
                 GiftData_HasCard(block));
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "card shown", [] {
             const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
             return test::IsShowing(GiftReception_ProcessTemplate) && chars != nullptr
                 && test::CountWindowLetters(chars + kCardTitleTile * 32, kCardTitleWidth, 0)
                 == std::strlen(kCardTitle);
         },
            [] {
                std::printf("card shown\n");
                test::PressOnce({ SIM_BUTTON_A });
            },
            10, {}, true },
        { "opening after restart", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title after restart", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // Continue is first.
        { "main menu after restart", Showing(MainMenuApp), [] {
             PrintHeld("after restart", Main_GetArgs()->saveData);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "field", FieldOpen, [] {
             const Location *at = FieldSystem_GetCurrent()->location;
             std::printf("field at %d,%d,%d,%d\n", at->mapId, at->x, at->z, at->direction);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "handed out", [] { return FieldOpen() && FieldVar(test::kGiftHandoutDoneVar) != 0; }, [] {
             std::printf("pending %u\n", FieldVar(test::kGiftPendingVar));
             PrintHeld("handed out", Main_GetArgs()->saveData);
             std::printf("field save %u\n", FieldSystem_SaveGame(FieldSystem_GetCurrent()));
             test::PressOnce({ SIM_BUTTON_A });
         } },
        // Talked to again: nothing is left to give.
        { "talked again", [] { return FieldOpen() && FieldVar(test::kGiftHandoutDoneVar) == 2; }, [] {
             std::printf("again pending %u\n", FieldVar(test::kGiftPendingVar));
             PrintHeld("again", Main_GetArgs()->saveData);
         } },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "gift offered\n", "stored: received bit 1, card 1\n", "card shown\n",
        "restarted as", "after restart: party 0 species 0, received bit 1, gift kind 1, card 1 waiting 1, crc 1\n",
        "field at 415,5,6,0\n", "pending 1\n",
        "handed out: party 1 species 25, received bit 1, gift kind 0, card 1 waiting 0, crc 1\n", "field save 1\n", "again pending 0\n",
        "again: party 1 species 25, received bit 1, gift kind 0, card 1 waiting 0, crc 1\n" });
    // The file itself holds the outcome: read from it in a child of its own.
    test::ChildResult saved = test::ForkRun([] {
        PrintHeld("in the file", test::StartSaveContainer());
        return 0;
    });
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_NE(saved.output.find("in the file: party 1 species 25, received bit 1, gift kind 0, card 1 waiting 0, crc 1\n"),
        std::string::npos) << saved.output;
}

// The connection-test page answers and the authentication service is gone:
// the error window shows the bank's text with the 5-digit number, A leaves
// it for the top menu, and the save is as it was.
TEST(GiftRoad, AStoppedAuthenticationServiceShowsTheErrorWindowWithItsNumber)
{
    test::TempDir dir;
    WriteConsole();
    WriteGiftSave();
    const std::vector<u8> before = test::ReadSaveFile();
    Services services(kStopped, false, nullptr);
    ASSERT_TRUE(services.Ready());
    test::TitleRunOptions options;
    options.window = true;
    options.writeTree = [] {
        test::WriteGiftDataTree();
        // Letters and digits that read as themselves.
        test::WriteDemoFontArchive();
    };
    options.radio = true;
    options.simConfig = services.SimConfig();
    options.maxFrames = 8000;
    gLastInk = 0;
    std::vector<TitleStage> stages = ToMainMenu();
    const std::vector<TitleStage> rest = {
        { "top menu", NewMessage(), Press({ SIM_BUTTON_A }), 30 },
        { "source menu", NewMessage(), Press({ SIM_BUTTON_DOWN }), 30 },
        { "second source", Always(), Press({ SIM_BUTTON_DOWN }), 3 },
        { "online source", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "online question", NewMessage(), [] {
             // Short pauses between the sign-in's attempts.
             HLXi_AuthSetTimingsForTests(20, 2000);
             Press({ SIM_BUTTON_A })();
         },
            30 },
        // The stack's error stands while its window waits for A.
        { "error window", [] {
             s32 code = 0;
             u32 type = 0;
             return test::IsShowing(GiftReception_ProcessTemplate) && HLX_GetLastError(&code, &type) != 0;
         },
            [] {
                test::CompareScreenWithGolden(__FILE__, "download_error.png");
                gLastInk = 0;
                test::PressOnce({ SIM_BUTTON_A });
            },
            30, Pace },
        { "top menu again", NewMessage(), [] { std::printf("top menu again\n"); }, 30 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "golden download_error.png: 0\n", "top menu again\n" });
    EXPECT_EQ(test::ReadSaveFile(), before);
}

} // namespace
