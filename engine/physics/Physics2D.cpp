#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlacedList.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

enum class EventKind { Exit, Enter, Stay };

struct Contact {
  Collider2D* a;  // lower serial
  Collider2D* b;
  std::uint64_t seen;  // last step that found the pair overlapping
};

struct Event {
  EventKind kind;
  std::uint64_t key;
  Collider2D* a;  // emptied when the collider is destroyed under a handler
  Collider2D* b;
};

struct Proxy {
  Shape2D shape;
  Collider2D* collider;
  Rigidbody2D* body;
  bool trigger;
};

struct SweepEntry {
  float min_x, max_x, min_y, max_y;
  std::uint32_t serial;
  std::uint32_t bits;  // proxy index << 2 | has body << 1 | is trigger
};

struct State {
  std::vector<Collider2D*> registry;  // every awake collider, live or not
  std::vector<Rigidbody2D*> bodies;   // every enabled body on an active object
  std::vector<std::pair<const GameObject*, Rigidbody2D*>> body_owners;  // sorted, rebuilt each step
  std::unordered_map<std::uint64_t, Contact> contacts;
  std::vector<Proxy> proxies;  // reused between steps
  std::vector<SweepEntry> sweep;
  std::vector<SweepEntry> by_rank;  // scratch of the sort
  std::vector<SweepEntry> newcomers;
  std::vector<SweepEntry> merged;
  std::vector<Event> events;
  // Event lists being delivered now (the step's, and those of immediate exits nested in handlers): a
  // collider destroyed meanwhile is emptied out of them.
  std::vector<std::vector<Event>*> delivering;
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

// Sends one side of a contact event to every enabled component of that side's object. Stops as soon as
// either collider is destroyed under a handler, so no handler sees a dangling one.
void Deliver(const Event& e, bool a_side) {
  Collider2D* const& self = a_side ? e.a : e.b;
  Collider2D* const& other = a_side ? e.b : e.a;
  if (!self || !other) return;
  GameObject* owner = self->gameObject();
  if (e.kind == EventKind::Exit && owner->destroyed()) return;  // an exit goes to survivors only
  // Indexes, not iterators: a handler may add components. The owner cannot go without `self` going.
  for (std::size_t i = 0; self && other && i < owner->components().size(); ++i) {
    Component* c = owner->components()[i].get();
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case EventKind::Enter: c->OnTriggerEnter2D(other); break;
      case EventKind::Stay: c->OnTriggerStay2D(other); break;
      case EventKind::Exit: c->OnTriggerExit2D(other); break;
    }
  }
}

void DeliverAll(State& s, std::vector<Event>& events) {
  s.delivering.push_back(&events);
  for (const Event& e : events) {
    Deliver(e, true);
    Deliver(e, false);
  }
  s.delivering.pop_back();
}

bool SweepBefore(const SweepEntry& p, const SweepEntry& q) {
  if (p.min_x != q.min_x) return p.min_x < q.min_x;
  return p.serial < q.serial;
}

// Sorts the sweep by left edge (then serial). Things move little between steps, so the entries are first
// put back in the order of the last step (each collider keeps its place in it), which leaves an insertion
// sort little to do; colliders new to the sweep are sorted apart and merged in.
void SortSweep(State& s) {
  const std::size_t n = s.sweep.size();
  const SweepEntry none{0, 0, 0, 0, 0, 0};
  s.by_rank.assign(n, none);
  s.newcomers.clear();
  for (const SweepEntry& e : s.sweep) {
    const std::uint32_t rank = s.proxies[e.bits >> 2].collider->sweepRank;
    if (rank < n && s.by_rank[rank].serial == 0) s.by_rank[rank] = e;
    else s.newcomers.push_back(e);
  }
  std::size_t w = 0;
  for (const SweepEntry& e : s.by_rank)
    if (e.serial != 0) s.sweep[w++] = e;
  // Insertion sort of the old ones, nearly in order already.
  for (std::size_t i = 1; i < w; ++i) {
    const SweepEntry e = s.sweep[i];
    std::size_t j = i;
    for (; j > 0 && SweepBefore(e, s.sweep[j - 1]); --j) s.sweep[j] = s.sweep[j - 1];
    s.sweep[j] = e;
  }
  if (!s.newcomers.empty()) {
    std::sort(s.newcomers.begin(), s.newcomers.end(), SweepBefore);
    s.merged.resize(n);
    std::merge(s.sweep.begin(), s.sweep.begin() + static_cast<std::ptrdiff_t>(w), s.newcomers.begin(), s.newcomers.end(),
               s.merged.begin(), SweepBefore);
    s.sweep.swap(s.merged);
  }
  for (std::size_t i = 0; i < n; ++i) s.proxies[s.sweep[i].bits >> 2].collider->sweepRank = static_cast<std::uint32_t>(i);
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

// The body a collider belongs to: on its object or the nearest ancestor. A sorted look-up among the few
// bodies of the field is much cheaper than asking every component of every ancestor its type.
Rigidbody2D* BodyOf(const State& s, const Collider2D* c) {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    auto it = std::lower_bound(s.body_owners.begin(), s.body_owners.end(), g,
                               [](const auto& e, const GameObject* key) { return e.first < key; });
    if (it != s.body_owners.end() && it->first == g) return it->second;
  }
  return nullptr;
}
}  // namespace

void Physics2D::AddBody(Rigidbody2D* b) {
  if (std::find(S().bodies.begin(), S().bodies.end(), b) == S().bodies.end()) S().bodies.push_back(b);
}

void Physics2D::RemoveBody(Rigidbody2D* b) { std::erase(S().bodies, b); }

void Physics2D::Register(Collider2D* c) {
  PlacedList::Add(S().registry, c, &Collider2D::registry_index_);
}

void Physics2D::Unregister(Collider2D* c, bool send_exits) {
  State& s = S();
  PlacedList::Remove(s.registry, c, &Collider2D::registry_index_);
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
  for (std::vector<Event>* list : s.delivering)
    for (Event& e : *list) {
      if (e.a == c) e.a = nullptr;
      if (e.b == c) e.b = nullptr;
    }
  if (!send_exits) return;
  std::sort(survivors.begin(), survivors.end());
  std::vector<Event> exits;
  for (auto& [key, other] : survivors) exits.push_back({EventKind::Exit, key, other, c});
  DeliverAll(s, exits);  // to the survivors only: the dying side is skipped as destroyed
}

void Physics2D::Step() {
  State& s = S();
  if (s.stepping) {
    Log::Warning("Physics2D::Step called from a contact handler; ignored");
    return;
  }
  ++s.step;

  // Place every live collider in the world.
  s.body_owners.clear();
  for (Rigidbody2D* b : s.bodies) s.body_owners.emplace_back(b->gameObject(), b);
  // Two bodies on one object: the first enabled wins.
  std::stable_sort(s.body_owners.begin(), s.body_owners.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  s.proxies.clear();
  for (Collider2D* c : s.registry)
    if (c->IsLive()) s.proxies.push_back({c->WorldShape(), c, BodyOf(s, c), c->isTrigger});

  // Sweep and prune along x over small entries sorted by the left edge. Contacts need a body on one
  // side, so only bodies sweep: forward over the entries that start inside them, backward over the
  // body-less ones that started earlier (no wider than the widest of those). A heap of touching coins
  // without bodies thus costs bodies x coins, not coins squared.
  const std::size_t n = s.proxies.size();
  s.sweep.resize(n);
  float widest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Proxy& p = s.proxies[i];
    s.sweep[i] = {p.shape.min.x, p.shape.max.x, p.shape.min.y, p.shape.max.y, p.collider->serial(),
                  static_cast<std::uint32_t>(i) << 2 | (p.body ? 2u : 0u) | (p.trigger ? 1u : 0u)};
    if (!p.body) widest = std::max(widest, p.shape.max.x - p.shape.min.x);
  }
  SortSweep(s);
  s.events.clear();
  auto consider = [&s](const SweepEntry& sp, const SweepEntry& sq) {
    if (!((sp.bits | sq.bits) & 1u)) return;  // solid against solid: no collisions here
    if (sp.min_y > sq.max_y || sq.min_y > sp.max_y) return;
    const Proxy& p = s.proxies[sp.bits >> 2];
    const Proxy& q = s.proxies[sq.bits >> 2];
    if (p.body == q.body) return;  // parts of one body never touch themselves
    if (!p.shape.Overlaps(q.shape)) return;
    Collider2D* lo = p.collider->serial() < q.collider->serial() ? p.collider : q.collider;
    Collider2D* hi = lo == p.collider ? q.collider : p.collider;
    const std::uint64_t key = PairKey(lo, hi);
    auto [it, inserted] = s.contacts.try_emplace(key, Contact{lo, hi, s.step});
    if (inserted) {
      ++lo->contact_count_;
      ++hi->contact_count_;
      s.events.push_back({EventKind::Enter, key, lo, hi});
    } else {
      it->second.seen = s.step;
      s.events.push_back({EventKind::Stay, key, lo, hi});
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const SweepEntry& body = s.sweep[i];
    if (!(body.bits & 2u)) continue;
    for (std::size_t j = i + 1; j < n && s.sweep[j].min_x <= body.max_x; ++j) consider(body, s.sweep[j]);
    for (std::size_t j = i; j-- > 0 && s.sweep[j].min_x >= body.min_x - widest;) {
      const SweepEntry& other = s.sweep[j];
      // Bodies that started earlier found this pair in their own forward sweep.
      if (!(other.bits & 2u) && other.max_x >= body.min_x) consider(body, other);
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
  DeliverAll(s, events);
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
