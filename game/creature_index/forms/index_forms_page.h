#pragma once
// The forms tab of an entry, open while the forms viewer is on: the forms
// page (logic module 3, runner 0) shows one appearance seen (a gender, or
// a form of the nine species with forms) as two pictures on stands, and
// the forms button (display module 7, runner 1) asks for the next one on
// its press and on every held frame; the page slides the shown pair out to
// the right while the next enters from the left, and takes no step while a
// slide runs.
//
// Bounds: a form recorded past the species' forms is labelled as its first
// form; an appearance that cannot be read draws no picture.
//
// Sources: index_forms_page.cpp, index_forms_button.cpp.
#include "game/creature_index/index_modules.h"
#include "game/creature_index/index_widgets.h"
#include "zul/types.h"

struct IndexDrawing;
struct IndexShared;
struct IndexTextSlot;
struct SpriteHandle;
struct TouchButtons;

inline constexpr u32 INDEX_FORMS_SLOTS = 4;
inline constexpr s32 INDEX_FORMS_SLIDE_STEPS = 16;
inline constexpr s32 INDEX_FORMS_ARROW_FRAMES = 24;

struct IndexFormsState {
    u32 *requestWord;
    IndexShared *shared;
    const IndexModule *tabController;
    s32 formKind;
    s32 formCount;
    s32 current;
};

struct IndexFormsStatus {
    IndexDrawing *drawing;
    s32 busy;
    s32 slideFinished;
};

struct IndexFormsView {
    SpriteHandle *stands[INDEX_FORMS_SLOTS];
    SpriteHandle *arrow;
    IndexTextSlot *shownLabel;
    IndexTextSlot *nextLabel;
    s32 loaded;
    IndexLinearMove slides[INDEX_FORMS_SLOTS];
    s32 yOffsets[INDEX_FORMS_SLOTS];
    s32 pairSwap;
    s32 shown;
    s32 arrowTimer;
    s32 arrowRunning;
    s32 state;
};

struct IndexFormsButtonState {
    u32 *requestWord;
    IndexShared *shared;
    IndexModule *tabBar;
    IndexModule *formsPage;
};

struct IndexFormsButtonWork;
struct IndexFormsButtonLink {
    IndexFormsButtonState *state;
    IndexFormsButtonWork *work;
};
struct IndexFormsButtonWork {
    TouchButtons *button;
    TouchShape shape;
    IndexFormsButtonLink link;
    s32 buttonState;
    s32 advance;
};

void IndexFormsPage_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexFormsPage_Delete(IndexModule *module);
// Moves the current appearance on by delta, back to 0 at the count; 0
// (nothing changes) while a slide runs, 1 when the appearance changed.
s32 IndexFormsPage_Advance(IndexModule *module, s32 delta);

// The kind (0-12) of a species' appearances, and the bank 697 entry that
// labels appearance n of it.
s32 IndexFormsPage_GetKind(const IndexShared *shared, u32 species);
s32 IndexFormsPage_GetCount(const IndexShared *shared, u32 species, s32 kind);
u32 IndexFormsPage_GetLabel(const IndexShared *shared, u32 species, s32 kind, u32 n);

void IndexFormsButton_New(IndexModule *module, IndexApp *app, u32 heapId);
void IndexFormsButton_Delete(IndexModule *module);
