// The inventory: slot signals for removal with and without shifting, stacks, and a full list.
#include <gtest/gtest.h>

#include "game/state/inventory_resource.h"
#include "records_catalogue_fixture.h"

using Type = Item_Resource::Type;
using ItemPtr = Inventory_Resource::ItemPtr;

namespace {
// Checks how the inventory's slot lists change when items are inserted and removed, and which
// signals go out. The fixture turns each inventory_changed signal into a short string, so a test
// can compare a whole sequence at once. Tests clear that list after preparing the slots, leaving
// just the signals of the call under test.
struct InventoryTest : CatalogueRecordsFixture {
    Inventory_Resource inv;
    std::vector<std::string> signals;
    void SetUp() override {
        CatalogueRecordsFixture::SetUp();
        // For example 2:0=A means that slot 0 of the PLANT list now holds A; an underscore stands
        // for an emptied slot.
        inv.inventory_changed.connect([this](Type t, int idx, ItemPtr r) {
            signals.push_back(std::to_string(int(t)) + ":" + std::to_string(idx) + "=" + (r ? r->name : "_"));
        });
    }
    std::vector<std::string> names(const Inventory_Resource::Slots& list, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(list[size_t(i)] ? list[size_t(i)]->name : "_");
        return out;
    }
};
}  // namespace

TEST_F(InventoryTest, FreshInventoryHasFourEmptyListsOf48) {
    for (Type t : {Type::ITEM, Type::PLANT, Type::STRUCTURE, Type::HEADWEAR}) {
        // Asserted because the loop below dereferences the pointer; for NONE it is null.
        ASSERT_NE(inv.get_inventory_by_type(t), nullptr);
        EXPECT_EQ(inv.inventory_size(t), 48);
        for (const auto& s : *inv.get_inventory_by_type(t)) EXPECT_FALSE(s);
    }
    EXPECT_EQ(inv.get_inventory_by_type(Type::NONE), nullptr);
    EXPECT_TRUE(inv.owned_ids.empty());
}

TEST_F(InventoryTest, RemovingTheLastUnitSignalsEverySlotThatChangedInOrder) {
    struct Case {
        bool shift;
        std::vector<std::string> after;
        std::vector<std::string> signals;
    } cases[] = {
        // [A, B, _, C] minus A at slot 0
        {true, {"B", "C", "_", "_"}, {"1:0=_", "1:0=B", "1:1=_", "1:1=C", "1:3=_"}},
        {false, {"_", "B", "_", "C"}, {"1:0=_"}},
    };
    for (const auto& c : cases) {
        Inventory_Resource fresh;
        // Starts each case from empty slots, since the previous one left its items behind.
        inv.items = fresh.items;
        auto a = item(1, Type::ITEM, "A"), b = item(2, Type::ITEM, "B"), cc = item(3, Type::ITEM, "C");
        inv.items[0] = a;
        inv.items[1] = b;
        inv.items[3] = cc;
        // The slots were filled by hand, without insert_item, so the quantity is set here to make
        // this the last unit.
        a->quantity = 1;
        signals.clear();
        EXPECT_EQ(inv.remove_item(a, 0, c.shift), a);
        EXPECT_EQ(names(inv.items, 4), c.after) << c.shift;
        EXPECT_EQ(signals, c.signals) << c.shift;
    }
}

TEST_F(InventoryTest, AStackOfThreeGoesToTwoAndTheSignalCarriesTheRecord) {
    auto a = item(7, Type::PLANT, "A");
    ASSERT_TRUE(inv.insert_item(a, 3));
    signals.clear();
    EXPECT_EQ(inv.remove_item(a, 0), a);
    EXPECT_EQ(a->quantity, 2);
    EXPECT_EQ(inv.plants[0], a);
    // The slot keeps the same record, yet a signal goes out because its quantity fell.
    EXPECT_EQ(signals, std::vector<std::string>{"2:0=A"});
}

TEST_F(InventoryTest, InsertingAnIdAlreadyHeldRaisesThatSlotsStack) {
    auto a = item(5, Type::ITEM, "A"), b = item(6, Type::ITEM, "B");
    ASSERT_TRUE(inv.insert_item(a));
    ASSERT_TRUE(inv.insert_item(b, 2));
    EXPECT_EQ(signals, (std::vector<std::string>{"1:0=A", "1:1=B"}));
    signals.clear();
    EXPECT_TRUE(inv.insert_item(b, 3));
    EXPECT_EQ(b->quantity, 5);
    // Raising a stack from 2 to 5 is silent, whereas taking a unit off one does signal.
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(names(inv.items, 3), (std::vector<std::string>{"A", "B", "_"}));
    EXPECT_EQ(inv.owned_ids, (std::map<int, bool>{{5, true}, {6, true}}));
}

TEST_F(InventoryTest, TheCatalogueAsksGlobalsInventory) {
    EXPECT_FALSE(g().player_has_item(5));
    g().inventory = std::make_shared<Inventory_Resource>();
    g().inventory->insert_item(item(5));
    EXPECT_TRUE(g().player_has_item(5));
    EXPECT_FALSE(g().player_has_item(6));
}

TEST_F(InventoryTest, AFullListRefusesAndSaysSo) {
    // The ids run from 100 to 147. They have to differ, because equal ids would stack in one slot
    // and never fill the list.
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(inv.insert_item(item(100 + i, Type::STRUCTURE)));
    auto held = inv.structures[10];
    auto extra = item(999, Type::STRUCTURE, "extra");
    EXPECT_TRUE(inv.is_inventory_full(extra));
    EXPECT_FALSE(inv.is_inventory_full(held));  // a unit of it would stack
    signals.clear();
    EXPECT_FALSE(inv.insert_item(extra));
    EXPECT_TRUE(signals.empty());
    EXPECT_FALSE(inv.has_item(999));
    // A refused insert must not mark the id as owned either.
    EXPECT_EQ(inv.owned_ids.count(999), 0u);
    EXPECT_TRUE(inv.insert_item(held));  // stacking still works
    EXPECT_EQ(held->quantity, 2);
    EXPECT_FALSE(inv.is_inventory_full(item(1000, Type::ITEM)));  // other lists are unaffected
}

TEST_F(InventoryTest, ItemIndexIsWithinTheRecordsOwnList) {
    inv.insert_item(item(1, Type::ITEM));
    inv.insert_item(item(2, Type::ITEM));
    auto hat = item(50, Type::HEADWEAR);
    inv.insert_item(item(51, Type::HEADWEAR));
    inv.insert_item(hat);
    // Second in the headwear list; the two ITEM records inserted earlier do not count.
    EXPECT_EQ(inv.get_item_index(*hat), 1);
    // Item 77 is in the catalogue but was never inserted.
    EXPECT_EQ(inv.get_item_index(*item(77)), -1);
    EXPECT_TRUE(inv.has_item(50));
}

TEST_F(InventoryTest, RemovingFromAnEmptySlotChangesNothing) {
    auto a = item(1);
    signals.clear();
    EXPECT_EQ(inv.remove_item(a, 3), nullptr);
    // The last slot is 47, so 48 checks that an index just past the end is refused.
    EXPECT_EQ(inv.remove_item(a, 48), nullptr);
    EXPECT_TRUE(signals.empty());
}
