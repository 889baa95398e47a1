#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
constexpr std::size_t NOWHERE = static_cast<std::size_t>(-1);

enum class EventKind { Exit, Enter, Stay };

struct Contact {
  Collider2D* a;  // lower serial
  Collider2D* b;
  std::uint64_t seen;  // last step that found the pair overlapping
};

struct Event {
  EventKind kind;
  std::uint64_t key;
  Ref<Collider2D> a, b;
};

struct Proxy {
  Shape2D shape;
  Collider2D* collider;
  Rigidbody2D* body;
  bool trigger;
};

struct State {
  std::vector<Collider2D*> registry;  // every awake collider, live or not
  std::unordered_map<std::uint64_t, Contact> contacts;
  std::vector<Proxy> proxies;  // reused between steps
  std::vector<Event> events;
  std::uint64_t step = 0;
  bool stepping = false;
};

// Never destroyed: colliders deleted at process exit may still reach it after other statics are gone.
State& S() {
  static State* s = new State;
  return *s;
}

std::uint64_t PairKey(const Collider2D* x, const Collider2D* y) {
  std::uint64_t lo = x->serial(), hi = y->serial();
  if (lo > hi) std::swap(lo, hi);
  return lo << 32 | hi;
}

// Sends one contact event to every enabled component of `self`'s object. Stops as soon as either
// collider disappears under a handler (an immediate destruction), so no handler sees a dangling one.
void Deliver(EventKind kind, const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
  if (!self || !other) return;
  Ref<GameObject> owner(self->gameObject());
  if (kind == EventKind::Exit && owner->destroyed()) return;  // an exit goes to survivors only
  for (std::size_t i = 0; owner && self && other && i < owner->components().size(); ++i) {
    Component* c = owner->components()[i].get();
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    Collider2D* o = other.get();
    switch (kind) {
      case EventKind::Enter: c->OnTriggerEnter2D(o); break;
      case EventKind::Stay: c->OnTriggerStay2D(o); break;
      case EventKind::Exit: c->OnTriggerExit2D(o); break;
    }
  }
}

// Later in the hierarchy (drawn later, so on top) compares greater: the root's place among the roots,
// then the sibling index at each level down.
std::vector<int> HierarchyOrder(const GameObject* g) {
  std::vector<int> path;
  Transform* t = g->transform();
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const auto& roots = World::Roots();
  path.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), t->gameObject()) - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

void Physics2D::Register(Collider2D* c) {
  if (c->registry_index_ != NOWHERE) return;
  c->registry_index_ = S().registry.size();
  S().registry.push_back(c);
}

void Physics2D::Unregister(Collider2D* c, bool send_exits) {
  State& s = S();
  if (c->registry_index_ != NOWHERE) {
    Collider2D* last = s.registry.back();
    s.registry[c->registry_index_] = last;
    last->registry_index_ = c->registry_index_;
    s.registry.pop_back();
    c->registry_index_ = NOWHERE;
  }
  if (c->contact_count_ == 0) return;
  std::vector<std::pair<std::uint64_t, Collider2D*>> survivors;
  for (auto it = s.contacts.begin(); it != s.contacts.end();) {
    Contact& k = it->second;
    if (k.a != c && k.b != c) {
      ++it;
      continue;
    }
    Collider2D* other = k.a == c ? k.b : k.a;
    --other->contact_count_;
    survivors.emplace_back(it->first, other);
    it = s.contacts.erase(it);
  }
  c->contact_count_ = 0;
  if (!send_exits) return;
  std::sort(survivors.begin(), survivors.end());
  Ref<Collider2D> dying(c);
  std::vector<Ref<Collider2D>> refs;
  for (auto& [key, other] : survivors) refs.emplace_back(other);
  for (auto& other : refs) Deliver(EventKind::Exit, other, dying);
}

void Physics2D::Step() {
  State& s = S();
  if (s.stepping) {
    Log::Warning("Physics2D::Step called from a contact handler; ignored");
    return;
  }
  ++s.step;

  // Place every live collider in the world.
  s.proxies.clear();
  for (Collider2D* c : s.registry)
    if (c->IsLive()) s.proxies.push_back({c->WorldShape(), c, c->attachedRigidbody(), c->isTrigger});

  // Sweep and prune along x: after sorting by the left edge, a collider can only meet those that start
  // before its right edge.
  std::sort(s.proxies.begin(), s.proxies.end(), [](const Proxy& p, const Proxy& q) {
    if (p.shape.min.x != q.shape.min.x) return p.shape.min.x < q.shape.min.x;
    return p.collider->serial() < q.collider->serial();
  });
  s.events.clear();
  const std::size_t n = s.proxies.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Proxy& p = s.proxies[i];
    for (std::size_t j = i + 1; j < n && s.proxies[j].shape.min.x <= p.shape.max.x; ++j) {
      const Proxy& q = s.proxies[j];
      if (!p.body && !q.body) continue;         // contacts need a body on one side
      if (!p.trigger && !q.trigger) continue;   // solid against solid: no collisions here
      if (p.body == q.body) continue;           // parts of one body never touch themselves
      if (p.shape.min.y > q.shape.max.y || q.shape.min.y > p.shape.max.y) continue;
      if (!p.shape.Overlaps(q.shape)) continue;
      const std::uint64_t key = PairKey(p.collider, q.collider);
      Collider2D* lo = p.collider->serial() < q.collider->serial() ? p.collider : q.collider;
      Collider2D* hi = lo == p.collider ? q.collider : p.collider;
      auto [it, inserted] = s.contacts.try_emplace(key, Contact{lo, hi, s.step});
      if (inserted) {
        ++lo->contact_count_;
        ++hi->contact_count_;
        s.events.push_back({EventKind::Enter, key, lo, hi});
      } else {
        it->second.seen = s.step;
        s.events.push_back({EventKind::Stay, key, lo, hi});
      }
    }
  }
  // Pairs not found this step have parted (moved apart, disabled, deactivated or about to be destroyed).
  for (auto it = s.contacts.begin(); it != s.contacts.end();) {
    Contact& k = it->second;
    if (k.seen == s.step) {
      ++it;
      continue;
    }
    --k.a->contact_count_;
    --k.b->contact_count_;
    s.events.push_back({EventKind::Exit, it->first, k.a, k.b});
    it = s.contacts.erase(it);
  }
  std::sort(s.events.begin(), s.events.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    return x.key < y.key;
  });

  // Handlers run on a copy: a nested step is refused, and immediate destruction only touches contacts.
  s.stepping = true;
  std::vector<Event> events;
  events.swap(s.events);
  for (const Event& e : events) {
    Deliver(e.kind, e.a, e.b);
    Deliver(e.kind, e.b, e.a);
  }
  events.clear();
  s.events.swap(events);  // keep the capacity for the next step
  s.stepping = false;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 world) {
  struct Hit {
    Collider2D* c;
    float z;
    std::vector<int> order;
  };
  std::vector<Hit> hits;
  for (Collider2D* c : S().registry)
    if (c->IsLive() && c->OverlapPoint(world))
      hits.push_back({c, c->transform()->position().z, HierarchyOrder(c->gameObject())});
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) {
    if (x.z != y.z) return x.z < y.z;
    if (x.order != y.order) return x.order > y.order;
    return x.c->serial() > y.c->serial();  // two colliders on one object: the later added
  });
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.c);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 world) {
  auto all = OverlapPointAll(world);
  return all.empty() ? nullptr : all.front();
}

std::size_t Physics2D::ContactCount() { return S().contacts.size(); }

void Physics2D::Reset() {
  State& s = S();
  for (auto& [key, k] : s.contacts) {
    k.a->contact_count_ = 0;
    k.b->contact_count_ = 0;
  }
  s.contacts.clear();
}
