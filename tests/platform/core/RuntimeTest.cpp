// The census of live objects: objects of classes derived from Object enter when made and leave when
// destroyed, from any thread; identifiers are never reused; class names are readable; the heap
// figure is 64-bit and moves with allocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Picture.h"
#include "platform/core/Runtime.h"

namespace {

namespace census_test {
class Widget : public platform::Object {};
}  // namespace census_test

// Identifiers of the census rows whose class is `name`.
std::vector<int64_t> IdsOfClass(const std::string& name) {
  std::vector<int64_t> ids;
  const int32_t count = platform::Runtime::ObjectCount();
  for (int32_t i = 0; i < count; ++i)
    if (platform::Runtime::ObjectClass(i) == name) ids.push_back(platform::Runtime::ObjectID(i));
  return ids;
}

TEST(Runtime, ObjectsEnterWhenMadeAndLeaveWhenDestroyed) {
  const std::string name = "(anonymous namespace)::census_test::Widget";
  ASSERT_TRUE(IdsOfClass(name).empty());
  auto a = std::make_unique<census_test::Widget>();
  auto b = std::make_shared<census_test::Widget>();
  census_test::Widget copy(*a);  // a copy is an object of its own
  std::vector<int64_t> ids = IdsOfClass(name);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids, (std::vector<int64_t>{a->ObjectID(), b->ObjectID(), copy.ObjectID()})) << "order of making";
  const int64_t gone = a->ObjectID();
  a.reset();
  ids = IdsOfClass(name);
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), gone), 0);
  // A new object never takes an old identifier.
  census_test::Widget later;
  EXPECT_GT(later.ObjectID(), copy.ObjectID());
}

TEST(Runtime, ClassNamesAreReadableAndOutOfRangeIndexesAreEmpty) {
  platform::Picture picture(2, 2);
  const std::vector<int64_t> ids = IdsOfClass("platform::Picture");
  EXPECT_NE(std::find(ids.begin(), ids.end(), picture.ObjectID()), ids.end());
  const int32_t count = platform::Runtime::ObjectCount();
  for (int32_t index : {-1, count}) {
    EXPECT_EQ(platform::Runtime::ObjectID(index), 0);
    EXPECT_EQ(platform::Runtime::ObjectClass(index), "");
    EXPECT_EQ(platform::Runtime::ObjectRefs(index), 0);
  }
  for (int32_t i = 0; i < count; ++i) EXPECT_GE(platform::Runtime::ObjectRefs(i), 1);
}

TEST(Runtime, WorkerThreadsMakeAndDestroyObjectsSafely) {
  const int32_t before = platform::Runtime::ObjectCount();
  std::vector<std::thread> workers;
  std::vector<std::vector<int64_t>> seen(4);
  for (size_t t = 0; t < seen.size(); ++t) {
    workers.emplace_back([&seen, t] {
      for (int i = 0; i < 2000; ++i) {
        census_test::Widget w;
        seen[t].push_back(w.ObjectID());
      }
    });
  }
  // The census runs meanwhile.
  for (int i = 0; i < 50; ++i) platform::Runtime::ObjectCount();
  for (std::thread& w : workers) w.join();
  std::set<int64_t> unique;
  for (const auto& ids : seen) unique.insert(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), 8000u) << "no identifier handed out twice";
  EXPECT_EQ(platform::Runtime::ObjectCount(), before);
}

TEST(Runtime, MemoryUsedFollowsTheHeap) {
  const int64_t before = platform::Runtime::MemoryUsed();
  EXPECT_GT(before, 0);
  auto block = std::make_unique<char[]>(64 * 1024 * 1024);
  block[0] = 1;
  EXPECT_GE(platform::Runtime::MemoryUsed() - before, 64 * 1024 * 1024);
}

}  // namespace
