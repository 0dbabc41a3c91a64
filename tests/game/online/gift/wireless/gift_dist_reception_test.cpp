// The distribution source as the player reaches it: the main menu's gift
// entry, the source menu's distribution item, the question, the search.
// A sender's beacons (put up by a thread in the game's process, found by
// the co-processor's scans) bring a gift that is checked, stored, saved
// in save.bin; a transfer of another length, a
// failed verification and B before any sender end in message 23 with
// save.bin as it was; and a sender console in a process of its own,
// beaconing over the transport, gives its gift to the game.
#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/online/gift/gift_arrival_effect.h"
#include "game/online/gift/gift_dist_receiver.h"
#include "game/online/gift/gift_reception.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "sim/sim_boot.h"
#include "support/fake_radio.h"
#include "support/gift_data_tree.h"
#include "support/gift_dist_beacons.h"
#include "support/gift_dist_sender.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test::TitleStage;

// Offsets and widths are in tiles of 32 bytes: the message letters start at byte 40 * 32 = 1280 of
// background 0's characters, the title's at 452 * 32 = 14464.
constexpr u32 kMessageTile = 40;
constexpr u32 kMessageWidth = 27;
constexpr u32 kTitleTile = 452;
constexpr u16 kGiftId = 1500;
// This byte ends kSenderMac and is also given to MakeParentDescription, so the transfer and the
// beacons carrying it name the same sender.
constexpr u8 kSenderLast = 0x37;
const u8 kSenderMac[6] = { 0x98, 0xE2, 0x55, 0, 0, kSenderLast };

// Gives 0 while background 0 has no characters yet, so a stage can poll it before the screen has
// set up its graphics.
u32 MessageLetters()
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + kMessageTile * 32, kMessageWidth, 0);
}

// The template is captured by reference and read on later frames, so pass an object that outlives
// the script, never a temporary.
std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

// A message is recognised by its number of letters, not by its wording. A text still being printed
// has too few and does not match yet. Entries of equal length look the same here, so the order of
// the stages has to tell them apart.
std::function<bool()> Message(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] { return test::IsShowing(GiftReception_ProcessTemplate) && MessageLetters() == letters; };
}

// The buttons are copied into the closure because the press happens long after the caller's
// initializer list is gone.
std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

// For steps that change nothing the other conditions can see, such as a cursor move; only the
// place in the list orders them.
std::function<bool()> Always()
{
    return [] { return true; };
}

// The route in ToDistributionSearch goes through the main menu's gift entry, so the gift menu is
// enabled in the saved system data. Call it once the test's TempDir exists and before the game
// runs.
void WriteGiftSave()
{
    test::WriteSavedGame(3, -1, 7, 9, 1,
        [](SaveData *save) { SystemData_EnableGiftMenu(SaveData_GetSystemData(save), 1); });
}

// The sender in the game's own process: its beacons in turn, for ever.
std::vector<test::DistBeacon> gBeacons;

// Called from the opening stage, inside the game's process: a thread started in the test itself
// would not survive a fork. The thread is detached and ends with the process. It reads gBeacons
// without a lock of its own, so the list must be complete before the run and stay unchanged
// afterwards.
void StartSender()
{
    test::FakeRadio &radio = test::StartFakeRadio();
    radio.Reset();
    std::thread([&radio] {
        for (u32 shown = 0;; shown++) {
            {
                std::lock_guard guard(radio.lock);
                // One parent at most is on the air: each beacon replaces the one before. With an
                // empty gBeacons the list stays empty, which is how the case without a sender is
                // made.
                radio.parents.clear();
                if (!gBeacons.empty()) {
                    radio.parents.push_back(test::MakeParentDescription(kSenderLast, GIFT_DIST_GROUP_ID, 1,
                        gBeacons[shown % gBeacons.size()], 0));
                }
            }
            // The sleep lies outside the guarded block, so the scanning side can take the lock
            // between two beacons.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }).detach();
}

// Turns a packet into the round of beacons that StartSender repeats. Any length is allowed: a
// longer transfer keeps 0x5A in the bytes after the packet, a shorter one cuts the packet off.
std::vector<test::DistBeacon> Distribution(const GiftPacket &packet, u32 length, bool damaged = false)
{
    std::vector<u8> data(length, 0x5A);
    std::memcpy(data.data(), &packet, std::min<u32>(length, sizeof packet));
    test::DistTransfer t = test::MakeDistTransfer(data.data(), length, kSenderMac, "Radio gift");
    // The bit is flipped after the transfer is built, so the description still belongs to the
    // undamaged data and the length stays right. Only the verification can refuse it.
    if (damaged) {
        t.pieces[3][20] ^= 1;
    }
    // The description shown four times as long as each piece: the receiver
    // samples the radio at its own pace, and a description it never sees
    // leaves the title out (completion does not wait for it).
    std::vector<test::DistBeacon> beacons;
    // Each piece takes five places: piece 0 stands at index 4, piece 1 at index 9, and n pieces
    // make a round of 5n beacons.
    for (const test::DistBeacon &piece : t.pieces) {
        beacons.insert(beacons.end(), 4, t.description);
        beacons.push_back(piece);
    }
    return beacons;
}

// The steps shared by the tests, up to the yes that starts the search; callers append what should
// follow. Keep the opening first and alone in starting the sender, since the transport test drops
// exactly that stage and puts its own in its place.
std::vector<TitleStage> ToDistributionSearch()
{
    return {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] {
             StartSender();
             test::PressOnce({ SIM_BUTTON_START });
         } },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 10 },
        { "pick gift", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "top menu", Message(0), Press({ SIM_BUTTON_A }), 10 },
        { "source menu", Message(1), Press({ SIM_BUTTON_DOWN }), 10 },
        { "distribution", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "question", Message(77), Press({ SIM_BUTTON_A }), 10 },
    };
}

test::TitleRunOptions Options()
{
    test::TitleRunOptions options;
    options.window = true;
    options.timeoutSeconds = 60;
    options.writeTree = [] { test::WriteGiftDataTree(); };
    return options;
}

// Each search begins at the previous match, so a line printed before its predecessor is not found.
// The ASSERT leaves only this helper; the calling test goes on with its remaining checks.
void ExpectInOrder(const std::string &out, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
}

TEST(GiftDistReception, ADistributedGiftIsCheckedStoredAndSaved)
{
    test::TempDir dir;
    WriteGiftSave();
    const GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT,
        .title = "RadioCard" });
    // Filled before RunTitleScript, because the game's process works on the copy it gets when it
    // starts.
    gBeacons = Distribution(packet, GIFT_PACKET_SIZE);
    std::vector<TitleStage> stages = ToDistributionSearch();
    // The stages run in the game's process, so they report through printf and the test checks the
    // collected output.
    const std::vector<TitleStage> rest = {
        { "accept", Message(4), [] {
             const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
             std::printf("gift offered, title letters %u\n", test::CountWindowLetters(chars + kTitleTile * 32, 26, 0));
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "received", Message(8), [] { std::printf("received shown\n"); }, 10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The title window shows the description's title ("Radio gift", 10 letters).
    ExpectInOrder(child.output, { "gift offered, title letters 10\n", "received shown\n" });
    // save.bin read back in a process of its own.
    test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        std::printf("received bit %u, card %u, gift kind %u, crc %u\n", GiftData_IsReceived(block, kGiftId),
            GiftData_HasCard(block), block->gifts[0].kind, GiftData_IsCrcValid(save));
        return 0;
    });
    EXPECT_NE(saved.output.find("received bit 1, card 1, gift kind 4, crc 1\n"), std::string::npos) << saved.output;
}

// Upper-screen sparks on show and still moving, or those done.
u32 Sparks(bool done)
{
    // Without particles the count is 0, so the stages waiting for a threshold simply keep waiting
    // until the effect has set them up.
    const GiftEffectParticle *p = GiftEffect_GetParticles(0);
    u32 n = 0;
    for (u32 i = 0; p != nullptr && i < GIFT_EFFECT_PARTICLES; i++) {
        // A finished spark counts as done whether or not it is shown. One moving, one shown and
        // done, and one not yet shown give 1 for either argument.
        n += done ? (p[i].done ? 1 : 0) : (p[i].shown && !p[i].done ? 1 : 0);
    }
    return n;
}

// An item gift whose value asks for it plays the arrival effect while it
// saves; the received message follows once the effect has ended.
TEST(GiftDistReception, AQualifyingGiftArrivesWithTheEffectWhileItSaves)
{
    test::TempDir dir;
    WriteGiftSave();
    GiftPacket packet = test::MakeGiftPacket({ .kind = 3, .id = kGiftId, .flags = GIFT_CARD_FLAG_ONCE });
    packet.card.gift.payload[0] = 17;
    packet.card.gift.payload[4] = 1;
    // Has to follow the payload edits, which change the card after MakeGiftPacket has already
    // assembled the packet.
    test::SyncGiftHeader(&packet);
    gBeacons = Distribution(packet, GIFT_PACKET_SIZE);
    std::vector<TitleStage> stages = ToDistributionSearch();
    // The search takes a varying number of frames, as the sender thread runs on real time. Seeding
    // just before the accepting press gives the effect the same random numbers each run, which the
    // golden images need. The spark thresholds then choose the frames: 30 moving for the first
    // image, 60 done for the second.
    const std::vector<TitleStage> rest = {
        { "accept", Message(4), [] {
             // The sparks' places are drawn from the game's generator.
             Random_SetSeed(268);
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "effect", [] { return GiftEffect_IsRunning() != 0; }, [] { std::printf("effect running\n"); }, 1 },
        { "gathering", [] { return GiftEffect_GetState() == 2 && Sparks(false) >= 30; },
            [] { test::CompareScreenWithGolden(__FILE__, "effect_gather.png"); }, 1 },
        { "glow", [] { return GiftEffect_GetState() == 2 && Sparks(true) >= 60; },
            [] { test::CompareScreenWithGolden(__FILE__, "effect_glow.png"); }, 1 },
        { "received", Message(8), [] {
             std::printf("received shown, effect running %u\n", GiftEffect_IsRunning());
         },
            10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(Options(), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "effect running\n", "received shown, effect running 0\n" });
    // The comparison ran in the game's process, so its result is read from the output: each image
    // must be reported with 0.
    for (const char *golden : { "effect_gather.png", "effect_glow.png" }) {
        EXPECT_NE(child.output.find(std::string("golden ") + golden + ": 0\n"), std::string::npos)
            << golden << "\n" << child.output;
    }
    // No card is checked here, since the packet was built without GIFT_CARD_FLAG_STORE_CARD.
    test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        std::printf("received bit %u, gift kind %u\n", GiftData_IsReceived(block, kGiftId), block->gifts[0].kind);
        return 0;
    });
    EXPECT_NE(saved.output.find("received bit 1, gift kind 3\n"), std::string::npos) << saved.output;
}

TEST(GiftDistReception, WhatIsNoGiftEndsInNoSenderAndLeavesTheSave)
{
    const GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT });
    // pressB marks the case in which nothing arrives to end the search, so the player has to.
    struct Case {
        const char *name;
        std::vector<test::DistBeacon> beacons;
        bool pressB;
    };
    const Case cases[] = {
        // A verified transfer is a gift only at its exact size.
        { "937 bytes", Distribution(packet, GIFT_PACKET_SIZE + 1), false },
        { "1,040 bytes", Distribution(packet, 1040), false },
        { "damaged", Distribution(packet, GIFT_PACKET_SIZE, true), false },
        { "no sender", {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        WriteGiftSave();
        // Taken after the save is written and before the game starts; the whole file is compared
        // at the end, so a change to any byte shows.
        const std::vector<u8> before = test::ReadSaveFile();
        gBeacons = c.beacons;
        std::vector<TitleStage> stages = ToDistributionSearch();
        // A plain lambda capture takes a variable, not a member such as c.pressB, hence the local
        // copy.
        const bool pressB = c.pressB;
        const std::vector<TitleStage> rest = {
            { "searching", Message(3), [pressB] {
                 if (pressB) {
                     test::PressOnce({ SIM_BUTTON_B });
                 }
             },
                10 },
            { "no sender", Message(23), [] {
                 std::printf("no sender shown\n");
                 test::PressOnce({ SIM_BUTTON_A });
             },
                10 },
            { "top again", Message(0), [] { std::printf("top menu again\n"); } },
        };
        stages.insert(stages.end(), rest.begin(), rest.end());
        test::ChildResult child = test::RunTitleScript(Options(), stages);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        ExpectInOrder(child.output, { "no sender shown\n", "top menu again\n" });
        EXPECT_EQ(test::ReadSaveFile(), before);
    }
}

// The sender is a console of its own (the transport's host, beaconing
// over ENet); the game joins the transport as a client and finds it.
TEST(GiftDistReception, AGiftFromTheSenderConsoleArrivesOverTheTransport)
{
    test::TempDir dir;
    WriteGiftSave();
    const std::string root = dir.path();
    const std::string stop = root + "/stop";
    const GiftPacket packet = test::MakeGiftPacket({ .kind = 4, .id = kGiftId,
        .flags = GIFT_CARD_FLAG_ONCE | GIFT_CARD_FLAG_STORE_CARD | GIFT_CARD_FLAG_CARRIES_GIFT,
        .title = "ConsoleCard" });
    const test::DistTransfer t = test::MakeDistTransfer(reinterpret_cast<const u8 *>(&packet), GIFT_PACKET_SIZE,
        test::kDistSenderMacBytes, "Console");
    std::vector<test::DistBeacon> beacons;
    // Here one description goes before each piece, so a round is two beacons per piece.
    for (const test::DistBeacon &piece : t.pieces) {
        beacons.push_back(t.description);
        beacons.push_back(piece);
    }
    // Forked before the game's run, from this thread alone: a fork beside
    // the run's own threads could inherit a lock held by one of them.
    const pid_t sender = fork();
    if (sender == 0) {
        // If the test process dies early, the kernel kills the sender too, and no console is left
        // beaconing.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // _Exit ends the forked copy at once, without running the exit handlers or flushing the
        // output buffers inherited from the test. The sender's result becomes the exit status
        // checked below.
        std::_Exit(test::RunDistSender(root + "/sender", beacons, stop, 60));
    }
    ASSERT_GT(sender, 0);
    test::TitleRunOptions options = Options();
    options.radio = true;
    options.timeoutSeconds = 60;
    options.maxFrames = 6000;
    std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] {
             char program[] = "zul";
             char role[] = "--net-client";
             char *argv[] = { program, role, nullptr };
             // The count of 2 leaves out the closing null pointer. The strings are local arrays
             // because argv needs writable characters.
             SIM_StartNet(2, argv);
             test::PressOnce({ SIM_BUTTON_START });
         } },
    };
    std::vector<TitleStage> search = ToDistributionSearch();
    // Skips the shared opening stage, which would start the sender thread in the game's process;
    // the stage above joins the transport instead.
    stages.insert(stages.end(), search.begin() + 1, search.end());
    const std::vector<TitleStage> rest = {
        { "accept", Message(4), [] {
             std::printf("console gift offered\n");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "received", Message(8), [] { std::printf("received shown\n"); }, 10 },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    test::ChildResult child = test::RunTitleScript(options, stages);
    // Asks the sender to finish. This and the wait come before the checks on the run, so the
    // process is collected even when the game failed.
    test::Touch(stop);
    int status = -1;
    // WNOHANG lets the wait poll: waitpid returns 0 while the sender runs and its pid once it has
    // ended, filling status at that moment.
    const bool ended = test::WaitUntil([&] { return waitpid(sender, &status, WNOHANG) == sender; }, 20000);
    if (!ended) {
        // A sender that did not stop in time is killed and then waited for, so no zombie remains.
        // Its status then shows a signal, not an exit, and the WIFEXITED check fails as well.
        kill(sender, SIGKILL);
        waitpid(sender, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "console gift offered\n", "received shown\n" });
    test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        std::printf("received bit %u, card %u\n", GiftData_IsReceived(block, kGiftId), GiftData_HasCard(block));
        return 0;
    });
    EXPECT_NE(saved.output.find("received bit 1, card 1\n"), std::string::npos) << saved.output;
}

} // namespace
