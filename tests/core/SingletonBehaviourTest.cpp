// The managers' one-instance base: found on first request, and forgotten all at once between tests.
#include "tests/core/CoreFixture.h"

#include "core/SingletonBehaviour.h"

namespace {
class ProbeA : public SingletonBehaviour<ProbeA> {};
class ProbeB : public SingletonBehaviour<ProbeB> {};

using SingletonBehaviourTest = CoreFixture;

TEST_F(SingletonBehaviourTest, ForgetAllForgetsEveryManagerThatHadAnInstance) {
  auto* a = GameObject::Create("A")->AddComponent<ProbeA>();
  auto* b = GameObject::Create("B")->AddComponent<ProbeB>();
  EXPECT_EQ(ProbeA::Current(), nullptr);  // not asked for yet: no search
  EXPECT_EQ(ProbeA::Instance(), a);
  EXPECT_EQ(ProbeB::Instance(), b);
  EXPECT_EQ(ProbeA::Current(), a);

  // Forgotten while their objects still live; the next request searches again.
  Singletons::ForgetAll();
  EXPECT_EQ(ProbeA::Current(), nullptr);
  EXPECT_EQ(ProbeB::Current(), nullptr);
  Destroy(a->gameObject());
  World::EndOfFrame();
  auto* a2 = GameObject::Create("A2")->AddComponent<ProbeA>();
  EXPECT_EQ(ProbeA::Instance(), a2);
}
}  // namespace
