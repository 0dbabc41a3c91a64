// The forms tab reached from the start menu's index with the forms viewer
// on: regional 1 (a mixed species seen as a male only), regional 3
// (genderless), regional 36 (species 422, both forms seen) and 37 (423,
// one form). The tab's kinds and labels are checked as a table over a
// block 7 of its own.
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/creature_index/forms/index_forms_page.h"
#include "game/creature_index/index_shared.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/records/index_progress.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/index_entry_scene.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void SetBit(u8 *bits, u32 species)
{
    bits[(species - 1) / 8] = static_cast<u8>(bits[(species - 1) / 8] | 1 << ((species - 1) % 8));
}

struct FormsScene : test::IndexEntryScene {
    FormsScene()
    {
        for (u32 n : { 1u, 3u, 36u, 37u }) {
            pictures.push_back(test::IndexRegionalSpecies(n));
        }
        species[test::IndexRegionalSpecies(3)].genderRatio = SPECIES_GENDER_RATIO_NONE;
        formPictures = { { 422, 1 } };
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

IndexApp *App()
{
    return IndexApp_GetRunning();
}

IndexFormsView *FormsView()
{
    return test::IndexEntryScene::OnLogic(3) ? static_cast<IndexFormsView *>(App()->runners[0]->displayContext.work)
                                             : nullptr;
}

IndexFormsState *FormsState()
{
    return static_cast<IndexFormsState *>(App()->logicModules[3].logicData);
}

// Until the slide a step started has ended.
void WaitForSlide(FormsScene &scene)
{
    for (int i = 0; i < 60 && FormsView() != nullptr
         && (FormsView()->state != 0 || FormsState()->current != FormsView()->shown);
         ++i) {
        scene.Frame();
    }
}

bool ToForms(FormsScene &scene)
{
    scene.Hold(188, 24, 2);
    return scene.Settle() && FormsView() != nullptr;
}

bool ToNextEntry(FormsScene &scene)
{
    scene.Hold(28, 24, 2);
    scene.Settle();
    scene.Press(SIM_BUTTON_DOWN);
    return scene.Settle() && test::IndexEntryScene::OnLogic(2);
}

void Describe(const char *name)
{
    IndexFormsView *view = FormsView();
    IndexFormsState *state = FormsState();
    const u32 species = static_cast<u32>(IndexShared_GetCurrentSpecies(&App()->shared));
    std::printf("%s: kind %d count %d arrow %d label %u advance %d\n", name, state->formKind, state->formCount,
        view != nullptr && view->arrow != nullptr ? SpriteHandle_GetDrawFlag(view->arrow) : -1,
        IndexFormsPage_GetLabel(&App()->shared, species, state->formKind, 0),
        IndexFormsPage_Advance(&App()->logicModules[3], 1));
}

// The frames (from 1) in which the current appearance changed while the
// touch or the keys stay held.
std::string HeldChanges(FormsScene &scene, int frames, bool touch)
{
    std::string changes;
    s32 last = FormsState()->current;
    for (int i = 1; i <= frames; ++i) {
        if (touch) {
            test::SetTouch(128, 144, 1);
            scene.Frame();
        } else {
            scene.Frame({ SIM_BUTTON_A });
        }
        if (FormsState()->current != last) {
            changes += " " + std::to_string(i);
            last = FormsState()->current;
        }
    }
    test::SetTouch(0, 0, 0);
    scene.Settle();
    WaitForSlide(scene);
    return changes;
}

int RunFormsTab()
{
    test::FieldOverlayScope overlays;
    FormsScene scene;
    if (!scene.Open()) {
        return 90;
    }
    test::StartPxiChannelInChild();
    Input_Init();
    scene.RunUntilOpen(60);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), START_MENU_VAR_STARTER) = 1;
    IndexProgress *progress = SaveData_GetIndexProgress(scene.save);
    IndexProgress_SetObtained(progress);
    IndexProgress_SetFlagA(progress);
    for (u32 n : { 1u, 3u, 36u, 37u }) {
        SetBit(progress->seen, test::IndexRegionalSpecies(n));
    }
    progress->forms422 = 0b10; // form 0, then form 1
    progress->forms423 = 0;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    if (!scene.OpenFirstEntry()) {
        return 91;
    }
    int failures = 0;
    if (!ToForms(scene)) {
        return 92;
    }
    Describe("one gender");
    ToNextEntry(scene);
    ToForms(scene);
    Describe("genderless");
    ToNextEntry(scene);
    ToForms(scene);
    IndexFormsView *view = FormsView();
    IndexFormsState *state = FormsState();
    std::printf("422: kind %d count %d arrow %d labels %u %u\n", state->formKind, state->formCount,
        SpriteHandle_GetDrawFlag(view->arrow), IndexFormsPage_GetLabel(&App()->shared, 422, state->formKind, 0),
        IndexFormsPage_GetLabel(&App()->shared, 422, state->formKind, 1));
    failures += scene.Compare("index_forms_422.png") != 0;

    // A touch: the step is taken on the press; the slide and the arrow's return.
    Sound_ResetEffectLog();
    test::SetTouch(128, 144, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    const s32 afterPress = state->current;
    int frame = 1;
    int slideFrames = view->state == 1 ? 1 : 0;
    int arrowFrame = 0;
    bool midSlide = false;
    s32 refused = -1;
    for (; frame < 60 && (view->state != 0 || arrowFrame == 0); ) {
        if (!midSlide && view->state == 1 && view->slides[0].step == 8) {
            // The golden's frame is the slide's ninth.
            refused = IndexFormsPage_Advance(&App()->logicModules[3], 1);
            failures += scene.Compare("index_forms_422_slide.png") != 0;
            midSlide = true;
        } else {
            scene.Frame();
        }
        frame++;
        slideFrames += view->state == 1 ? 1 : 0;
        if (arrowFrame == 0 && SpriteHandle_GetDrawFlag(view->arrow) == 1) {
            arrowFrame = frame;
        }
    }
    scene.Settle();
    std::printf("touch: current %d sounds %u slide %d arrow back on %d refused mid-slide %d then %d\n", afterPress,
        Sound_CountLoggedEffect(INDEX_SOUND_ROW), slideFrames, arrowFrame, refused, state->current);
    test::SetTouch(128, 144, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    scene.Settle();
    WaitForSlide(scene);
    std::printf("again: current %d\n", state->current);
    std::printf("held touch:%s\n", HeldChanges(scene, 60, true).c_str());
    // Keys: the first key gives the focus to the panel, then A held steps on.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_DOWN);
    WaitForSlide(scene);
    std::printf("focus %d\n", IndexTabBar_GetKeyFocus(&App()->displayModules[3]));
    std::printf("held a:%s\n", HeldChanges(scene, 60, false).c_str());
    const s32 before = state->current;
    scene.Press(SIM_BUTTON_A);
    scene.Settle();
    std::printf("short a: moved %d\n", state->current != before ? 1 : 0);
    ToNextEntry(scene);
    ToForms(scene);
    Describe("423 one form");
    scene.Press(SIM_BUTTON_B);
    scene.Settle();
    std::printf("b to the list %d\n", test::IndexEntryScene::OnLogic(0) ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(IndexFormsGolden, TheFormsTabSlidesToTheNextAppearanceSeenWhenItsButtonAsks)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunFormsTab, 280);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        // One appearance: no arrow, nothing to advance to.
        "one gender: kind 1 count 1 arrow 0 label 13 advance 0\n",
        "genderless: kind 3 count 1 arrow 0 label 21 advance 0\n",
        "422: kind 4 count 2 arrow 1 labels 15 16\n",
        // The press steps at once; 17 frames of slide; the arrow shows on
        // the 24th frame counting the switch's; a step asked mid-slide is
        // refused and not kept for later.
        "touch: current 1 sounds 1 slide 17 arrow back on 24 refused mid-slide 0 then 1\n",
        // Two appearances alternate.
        "again: current 0\n",
        "focus 1\n",
        "short a: moved 1\n",
        "423 one form: kind 5 count 1 arrow 0 label 15 advance 0\n",
        "b to the list 1\n",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
    // Held, a step is taken on the first frame and again as soon as each
    // slide has ended: the same gap every time.
    for (const char *held : { "held touch:", "held a:" }) {
        const size_t at = child.output.find(held);
        ASSERT_NE(at, std::string::npos) << child.output;
        std::vector<int> frames;
        int value = 0;
        for (size_t i = at + std::strlen(held); i < child.output.size() && child.output[i] != '\n'; ++i) {
            if (child.output[i] == ' ') {
                if (value != 0) {
                    frames.push_back(value);
                }
                value = 0;
            } else {
                value = value * 10 + (child.output[i] - '0');
            }
        }
        if (value != 0) {
            frames.push_back(value);
        }
        ASSERT_GE(frames.size(), 3u) << held << child.output;
        EXPECT_EQ(frames[0], 1) << held << child.output;
        for (size_t k = 2; k < frames.size(); ++k) {
            EXPECT_EQ(frames[k] - frames[k - 1], frames[1] - frames[0]) << held << child.output;
        }
        // The step's frame, 17 of slide, the frame that ends it.
        EXPECT_EQ(frames[1] - frames[0], 19) << held << child.output;
    }
}

// The kind and the labels by species, gender ratio and what block 7
// recorded, over a block of its own; forms the species does not have are
// labelled as its first.
TEST(IndexFormsPage, TheKindAndTheLabelsFollowTheSpeciesTheRatioAndWhatWasSeen)
{
    test::TempDir dir;
    std::vector<test::Bytes> records(500, test::SpeciesRecord(test::SpeciesFields {}));
    auto ratio = [&](u32 s, u8 value) {
        test::SpeciesFields fields;
        fields.genderRatio = value;
        records[s] = test::SpeciesRecord(fields);
    };
    ratio(10, SPECIES_GENDER_RATIO_MALE);
    ratio(11, SPECIES_GENDER_RATIO_FEMALE);
    ratio(12, SPECIES_GENDER_RATIO_NONE);
    test::WriteGameArchive(2, records);
    std::vector<u8> block(IndexProgress_GetSize());
    IndexProgress_Init(block.data());
    auto *progress = reinterpret_cast<IndexProgress *>(block.data());
    for (u32 s : { 10u, 11u, 12u, 20u, 21u, 22u, 201u, 386u, 412u, 413u, 422u, 423u, 479u, 487u, 492u }) {
        SetBit(progress->seen, s);
    }
    SetBit(progress->firstGender, 20); // 20: female, then male
    SetBit(progress->firstGender, 22); // 22: female only
    SetBit(progress->secondGender, 22);
    // 21: male only (both bits clear).
    progress->forms479 = 6u | 7u << 3 | 7u << 6 | 7u << 9 | 7u << 12 | 7u << 15; // a sixth form it does not have
    progress->forms422 = 0b10;
    progress->forms423 = 0;
    progress->forms487 = 0;
    progress->forms492 = 0;
    IndexShared shared {};
    shared.progress = progress;
    struct Case {
        u32 species;
        s32 kind;
        s32 count;
        u32 label0;
    };
    const Case cases[] = {
        { 201, 8, 0, 20 },
        { 386, 9, 0, 111 },
        { 412, 6, 0, 17 },
        { 413, 7, 0, 17 },
        { 422, 4, 2, 15 },
        { 423, 5, 1, 15 },
        { 479, 12, 1, 119 },
        { 487, 11, 1, 117 },
        { 492, 10, 1, 115 },
        { 10, 1, 1, 13 },
        { 11, 2, 1, 14 },
        { 12, 3, 1, 21 },
        { 20, 0, 2, 14 },
        { 21, 1, 1, 13 },
        { 22, 0, 1, 14 },
    };
    for (const Case &c : cases) {
        const s32 kind = IndexFormsPage_GetKind(&shared, c.species);
        EXPECT_EQ(kind, c.kind) << c.species;
        if (kind != 8 && kind != 9 && kind != 6 && kind != 7) {
            EXPECT_EQ(IndexFormsPage_GetCount(&shared, c.species, kind), c.count) << c.species;
        }
        EXPECT_EQ(IndexFormsPage_GetLabel(&shared, c.species, kind, 0), c.label0) << c.species;
    }
    EXPECT_EQ(IndexFormsPage_GetLabel(&shared, 422, 4, 1), 16u);
    EXPECT_EQ(IndexFormsPage_GetLabel(&shared, 20, 0, 1), 13u);
}

} // namespace
