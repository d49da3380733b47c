/*
 * Tests the pointer lists TSimpleList and TClassSimpleList: popping, ownership, the cursor, range
 * checks and the lock. Elements are Tracked objects that log their id when destroyed, so a test
 * can tell which ones a list freed and in what order. Those for the plain list come from Make and
 * stay owned by the fixture; those for the owning list are made with new and handed over.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include <velkor/uSimpleList.h>

using namespace velkor;

namespace {

// Records its own destruction in a shared log.
struct Tracked {
    Tracked(int AId, std::vector<int>* ALog) : Id(AId), Log(ALog) {}
    // Writes through Log, so the vector has to outlive the Tracked objects that point at it.
    ~Tracked() { Log->push_back(Id); }
    int Id;
    std::vector<int>* Log;
};

// Records the change notifications the base list sends.
template <class TBase>
class Watched : public TBase {
public:
    std::vector<std::pair<int, TCollectionNotification>> Seen;

protected:
    // Keeps the id, not the pointer, so Seen stays readable once the item is gone.
    void Notify(Tracked* Item, TCollectionNotification Action) override { Seen.emplace_back(Item->Id, Action); }
};

class SimpleListTest : public ::testing::Test {
protected:
    Tracked* Make(int AId) {
        Owned.push_back(std::make_unique<Tracked>(AId, &Freed));
        return Owned.back().get();
    }
    // Declared before Owned: members are destroyed in reverse order, so the elements in Owned can
    // still log here as they die.
    std::vector<int> Freed;
    std::vector<std::unique_ptr<Tracked>> Owned;  // for lists that do not own
};

}  // namespace

TEST_F(SimpleListTest, StartsEmptyWithCursorAtMinusOne) {
    TClassSimpleList<Tracked> List;
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.CurIndexPos(), -1);
}

TEST_F(SimpleListTest, PopsOutsideTheListGiveNullAndChangeNothing) {
    TSimpleList<Tracked> List;
    EXPECT_EQ(List.PopFirst(), nullptr);
    EXPECT_EQ(List.PopLast(), nullptr);
    List.Add(Make(1));
    List.Add(Make(2));
    EXPECT_EQ(List.PopByIndex(-1), nullptr);
    EXPECT_EQ(List.PopByIndex(2), nullptr);
    EXPECT_EQ(List.Count(), 2);
}

TEST_F(SimpleListTest, PopTakesTheElementOutWithARemovedNotification) {
    Watched<TSimpleList<Tracked>> List;
    Tracked *A = Make(1), *B = Make(2), *C = Make(3);
    List.Add(A);
    List.Add(B);
    List.Add(C);
    List.Seen.clear();
    EXPECT_EQ(List.PopByIndex(0), A);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Items(0), B);
    EXPECT_EQ(List[1], C);
    EXPECT_EQ(List.PopLast(), C);
    EXPECT_EQ(List.PopFirst(), B);
    // Popping index 0 leaves 2 and 3; the last is then 3, which leaves 2 as the first, hence 1, 3,
    // 2.
    const std::vector<std::pair<int, TCollectionNotification>> Expected = {
        {1, cnRemoved}, {3, cnRemoved}, {2, cnRemoved}};
    EXPECT_EQ(List.Seen, Expected);
    EXPECT_TRUE(Freed.empty());
}

TEST_F(SimpleListTest, OwningListFreesAllInIndexOrderButNotPoppedOnes) {
    std::unique_ptr<Tracked> Popped;
    {
        TClassSimpleList<Tracked> List;
        for (int Id = 1; Id <= 4; ++Id) List.Add(new Tracked(Id, &Freed));
        Popped.reset(List.PopByIndex(1));
    }
    EXPECT_EQ(Freed, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Popped->Id, 2);  // still alive, now ours
}

TEST_F(SimpleListTest, PlainListFreesNothing) {
    {
        TSimpleList<Tracked> List;
        List.Add(Make(1));
        List.Add(Make(2));
        List.ClearAndFreeAllItems();
        EXPECT_EQ(List.Count(), 0);
        // Still in the list when the block ends, so the destructor is tested as well as the clear.
        List.Add(Make(3));
    }
    EXPECT_TRUE(Freed.empty());
}

TEST_F(SimpleListTest, ClearAndFreeAllItemsEmptiesAndResetsTheCursor) {
    TClassSimpleList<Tracked> List;
    List.SetCurIndexPos(7);  // unchecked, even on an empty list
    EXPECT_EQ(List.CurIndexPos(), 7);
    for (int Id = 1; Id <= 3; ++Id) List.Add(new Tracked(Id, &Freed));
    List.ClearAndFreeAllItems();
    EXPECT_EQ(Freed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.CurIndexPos(), -1);
    List.Add(new Tracked(9, &Freed));  // still usable
    EXPECT_EQ(List.Count(), 1);
}

TEST_F(SimpleListTest, IndexedReadOutsideTheRangeThrows) {
    TSimpleList<Tracked> List;
    EXPECT_THROW(List.Items(0), ERangeError);
    List.Add(Make(1));
    EXPECT_THROW(List.Items(1), ERangeError);
    EXPECT_THROW(List.Items(-1), ERangeError);
    EXPECT_THROW(List.Delete(1), ERangeError);
    std::vector<int> Order;
    List.Add(Make(2));
    // Walks the list after the throwing calls, which shows that the refused Delete took nothing
    // out.
    for (Tracked* T : List) Order.push_back(T->Id);
    EXPECT_EQ(Order, (std::vector<int>{1, 2}));
}

TEST_F(SimpleListTest, LockIsReentrantAndExcludesOtherThreads) {
    TSimpleList<Tracked> List;
    List.Lock();
    List.Lock();
    std::atomic<bool> Entered{false};
    std::thread Other([&] {
        List.Lock();
        Entered = true;
        List.Unlock();
    });
    List.Unlock();
    // Gives Other time to get in, should one Unlock have freed the lock. A slow start of the
    // thread cannot make a correct list fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Entered);  // still held once
    List.Unlock();
    // Has to follow the second Unlock: Other waits in Lock until then, so an earlier join would
    // never return.
    Other.join();
    EXPECT_TRUE(Entered);
}

TEST_F(SimpleListTest, UnlockByAThreadThatDoesNotHoldTheLockThrows) {
    TSimpleList<Tracked> List;
    EXPECT_THROW(List.Unlock(), ESyncLockError);
    List.Lock();
    bool Threw = false;
    std::thread([&] {
        // Caught inside the thread, since an exception that leaves a thread's function ends the
        // program.
        try {
            List.Unlock();
        } catch (const ESyncLockError&) {
            Threw = true;
        }
    }).join();
    EXPECT_TRUE(Threw);
    List.Unlock();  // the holder still can
}
