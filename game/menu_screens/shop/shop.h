#pragma once
// The shop counter: Shop_Start copies the stock (up to its 0xFFFF end, at
// most 255 wares) and runs Shop_Task as the child of the running field
// task, so that the calling script goes on once the player leaves. The top
// menu, the stock list with its money, quantity and yes/no, the purchase
// and its bonus, selling through the bag's sell mode, and the journal
// entry of the visit. The field's side (calling the task, the map around
// selling, the journal page, the map's place, the player's facing, the
// shop counter variable, the TV's bulk purchase and the camera the shop's
// slides from) comes through Shop_RegisterFieldAccess at start-up.
//
// Sources: shop.cpp (shop_rules.h holds the trade rules, shop_display.h
// the screen).
#include "zul/types.h"

struct BagScreenArgs;
struct Camera;
struct FieldSystem;
struct SaveData;

enum ShopKind : u32 {
    SHOP_KIND_ITEMS = 0,
    SHOP_KIND_UNDERGROUND_GOODS = 1,
    SHOP_KIND_SEALS = 2,
    SHOP_KIND_EXCHANGE = 3,
};

inline constexpr u16 SHOP_LIST_END = 0xFFFF;
inline constexpr u32 SHOP_MAX_WARES = 255;
inline constexpr u32 SHOP_FIELD_HEAP = 11;

struct ShopWork;

struct ShopFieldAccess {
    // Runs Shop_Task(work) as the child of the field's running task; false
    // when no task runs.
    bool (*callTask)(FieldSystem *fieldSystem, ShopWork *work);
    SaveData *(*save)(FieldSystem *fieldSystem);
    void *(*bgConfig)(FieldSystem *fieldSystem);
    // Closes the map, runs the bag on args, reopens the map with a fade in,
    // as the child of the running task (the shop resumes after it).
    void (*sellThroughBag)(FieldSystem *fieldSystem, BagScreenArgs *args);
    BagScreenArgs *(*newSellArgs)(FieldSystem *fieldSystem);
    void *(*journalPage)(FieldSystem *fieldSystem);
    u32 (*mapId)(FieldSystem *fieldSystem);
    u32 (*placeName)(FieldSystem *fieldSystem);
    bool (*facingLeft)(FieldSystem *fieldSystem);
    void (*countShopVisit)(SaveData *save);
    void (*noteBulkPurchase)(SaveData *save, u16 item, u16 count);
    // The field's camera, which the shop's slides from; null: no slide.
    Camera *(*camera)(FieldSystem *fieldSystem);
};
void Shop_RegisterFieldAccess(const ShopFieldAccess *access);

// items ends with 0xFFFF; wares past 255 are dropped. Nothing opens
// without a list, a save or a running task.
void Shop_Start(FieldSystem *fieldSystem, const u16 *items, u32 kind, u32 countPurchases);
// One frame of the shop; 1 once it has ended (its work freed).
s32 Shop_Task(ShopWork *work);
// Back from the bag's sell mode: its sale counter kept, its record freed,
// "anything else?" next.
void ShopSell_ReturnFromBag(ShopWork *work);

// The running shop's state for tests: its stock and trade so far.
struct ShopView {
    const u16 *wares;
    u32 count;
    u32 kind;
    u32 countPurchases;
    u32 state;
    u16 chosen;
    u16 quantity;
    u16 maximum;
    u32 unitPrice;
    u8 purchases;
    u8 sales;
    u32 lastMessage;
};
// False when no shop runs; a null view only asks whether one runs.
bool Shop_GetView(ShopView *view);
