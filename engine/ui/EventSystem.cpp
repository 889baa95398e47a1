#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"

float EventSystem::pixelDragThreshold = 10.0f;

namespace {
struct PointerRecord {
  PointerEventData data;
  Ref<GameObject> last_hit;
  bool has_hit = false;  // last_hit is from a raycast (it may read empty: nothing was hit)
  bool seen = false;     // still reported by Input this frame
};

struct State {
  std::map<long long, PointerRecord> pointers;  // by Input source (finger or mouse)
  Ref<GameObject> selected;
  long long primary_source = 0;
  bool has_primary = false;
};
State& S() {
  static State s;
  return s;
}

GameObject* ParentOf(GameObject* g) {
  Transform* p = g->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

// One canvas's widgets that contain the point, in draw order.
struct Batch {
  int order;
  int seq;
  std::vector<Graphic*> hits;
};

// Whether the world point lies in the rectangle; `size` is the rectangle's size, worked out from the
// parent's as the walk goes down (asking each rectangle would climb to the canvas every time).
bool Inside(RectTransform* rt, Vector2 size, Vector3 world) {
  const Vector3 l = rt->worldToLocal().Apply(world);
  const Vector2 pv = rt->pivot();
  const float x0 = -pv.x * size.x, y0 = -pv.y * size.y;
  return l.x >= x0 && l.x <= x0 + size.x && l.y >= y0 && l.y <= y0 + size.y;
}

// `parent_rect`: the parent is a UI rectangle (known from the step above, without asking it again).
void Walk(Transform* t, bool parent_rect, Vector2 parent_size, Vector3 world, int batch, bool blocks,
          std::vector<Batch>& batches) {
  GameObject* g = t->gameObject();
  if (g->destroyed() || !g->activeSelf()) return;
  RectTransform* rt = t->AsRect();
  Vector2 size{0, 0};
  if (rt) {
    size = rt->sizeDelta();
    if (parent_rect) {
      size.x += parent_size.x * (rt->anchorMax().x - rt->anchorMin().x);
      size.y += parent_size.y * (rt->anchorMax().y - rt->anchorMin().y);
    }
  }
  bool has_graphic = false;
  for (const auto& up : g->components()) {
    Component* c = up.get();
    if (c->destroyed()) continue;
    RenderNode* n = c->renderNode();
    if (!n) continue;
    switch (n->role()) {
      case RenderNode::Role::Canvas: {
        auto* cv = static_cast<Canvas*>(n);
        if (!cv->enabled()) return;  // not drawn, not hit
        // A root canvas, or a nested one that sorts itself, starts its own layer; others draw in place.
        if (batch < 0 || cv->overrideSorting) {
          batches.push_back({cv->sortingOrder, static_cast<int>(batches.size()), {}});
          batch = static_cast<int>(batches.size()) - 1;
        }
        break;
      }
      case RenderNode::Role::Group: {
        auto* cg = static_cast<CanvasGroup*>(n);
        if (cg->enabled()) blocks = cg->ignoreParentGroups ? cg->blocksRaycasts : (blocks && cg->blocksRaycasts);
        break;
      }
      case RenderNode::Role::Mask:
        // Nothing below a mask is hit outside it: skip the whole subtree.
        if (c->enabled() && batch >= 0 && rt && !Inside(rt, size, world)) return;
        break;
      case RenderNode::Role::Drawable:
        has_graphic = true;
        break;
      default:
        break;
    }
  }
  if (has_graphic && batch >= 0 && blocks) {
    // The rectangle first (cheap), then the widget's own test (masks, shapes).
    if (rt && Inside(rt, size, world))
      for (const auto& up : g->components()) {
        RenderNode* n = up->renderNode();
        Graphic* gr = n ? n->graphic() : nullptr;
        if (gr && !gr->destroyed() && gr->enabled() && gr->raycastTarget && gr->Raycast(world))
          batches[static_cast<std::size_t>(batch)].hits.push_back(gr);
      }
  }
  const auto& children = t->children();
  for (std::size_t i = 0; i < children.size(); ++i) Walk(children[i], rt != nullptr, size, world, batch, blocks, batches);
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* obj) {
  for (GameObject* g = obj; g; g = ParentOf(g))
    if (g == ancestor) return true;
  return false;
}

// Notifies just the parts of the two parent chains that differ. Going from panel/row/icon to
// panel/button exits icon, then row, and enters button, while panel hears nothing. A null now
// exits the chain up to the root.
void HandleEnterExit(PointerEventData& data, GameObject* now) {
  GameObject* before = data.pointerEnter.get();
  if (before == now) return;
  GameObject* common = nullptr;
  if (before && now)
    for (GameObject* g = before; g && !common; g = ParentOf(g))
      if (IsAncestorOrSelf(g, now)) common = g;
  // Ref each step: an exit handler may destroy things above it.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g = before; g && g != common; g = ParentOf(g)) exits.emplace_back(g);
  for (GameObject* g = now; g && g != common; g = ParentOf(g)) enters.emplace_back(g);
  // Stored before the handlers run, so they already see the new object in the event data.
  data.pointerEnter = now;
  for (auto& r : exits)
    EventSystem::Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler* h) { h->OnPointerExit(data); });
  for (auto it = enters.rbegin(); it != enters.rend(); ++it)
    EventSystem::Execute<IPointerEnterHandler>(it->get(), [&](IPointerEnterHandler* h) { h->OnPointerEnter(data); });
}

// Ends the selection unless the press resolves to the object already selected, as when a plain
// child of it is hit. A press on nothing resolves to null and clears it.
void DeselectIfSelectionChanged(GameObject* hit) {
  GameObject* select_handler = EventSystem::GetEventHandler<ISelectHandler>(hit);
  if (select_handler != S().selected.get()) EventSystem::SetSelectedGameObject(nullptr);
}

void Press(PointerEventData& d, GameObject* hit) {
  d.eligibleForClick = true;
  d.dragging = false;
  d.used = false;
  // Set before the handlers below, so OnInitializePotentialDrag can clear it and let the drag
  // begin on the first move.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = hit;
  DeselectIfSelectionChanged(hit);
  HandleEnterExit(d, hit);
  GameObject* pressed =
      EventSystem::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  GameObject* click = EventSystem::GetEventHandler<IPointerClickHandler>(hit);
  // A widget that handles clicks but not presses still becomes the pressed object, so Drag can
  // cancel its press and Release can send it OnPointerUp.
  d.pointerPress = pressed ? pressed : click;
  d.pointerClick = click;
  d.pointerDrag = EventSystem::GetEventHandler<IDragHandler>(hit);
  if (GameObject* drag = d.pointerDrag.get())
    EventSystem::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
}

void Drag(PointerEventData& d, bool moved) {
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  // The distance is measured from the press point, not per frame: with the default threshold of
  // 10, moving 6 and then 5 in the same direction starts the drag at 11.
  if (!d.dragging && moved &&
      (!d.useDragThreshold || (d.position - d.pressPosition).Length() >= EventSystem::pixelDragThreshold)) {
    EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag taken by something else (a scroll view around a button) ends the press: no click.
  if (GameObject* press = d.pointerPress.get(); press && press != drag) {
    EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerClick = nullptr;
  }
  // pointerDrag is read again because a handler just called may have destroyed the object. The
  // frame that begins a drag also gets its first OnDrag here.
  if (moved && d.pointerDrag)
    EventSystem::Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler* h) { h->OnDrag(d); });
}

// Sends up, then click, then end of drag, and forgets the press afterwards, so the handlers can
// still read it. A canceled touch gets no click.
void Release(PointerEventData& d, GameObject* hit, bool canceled) {
  if (GameObject* press = d.pointerPress.get())
    EventSystem::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  // The click target is looked up again under the pointer and must match the one found at the
  // press. Sliding from a button's label to its icon still clicks if both resolve to the button;
  // releasing elsewhere doesn't.
  GameObject* click_now = EventSystem::GetEventHandler<IPointerClickHandler>(hit);
  GameObject* click = d.pointerClick.get();
  if (!canceled && click && click == click_now && d.eligibleForClick)
    EventSystem::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  if (d.dragging && d.pointerDrag)
    EventSystem::Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  d.eligibleForClick = false;
  d.dragging = false;
  d.pointerPress = nullptr;
  d.pointerClick = nullptr;
  d.pointerDrag = nullptr;
}
}  // namespace

void EventSystem::RaycastAll(Vector2 screen, std::vector<Graphic*>& out) {
  out.clear();
  const Vector3 world = Camera::ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
  std::vector<Batch> batches;
  const std::vector<GameObject*> roots = World::Roots();
  for (GameObject* r : roots) Walk(r->transform(), false, {0, 0}, world, -1, true, batches);
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
  for (auto b = batches.rbegin(); b != batches.rend(); ++b)
    for (auto h = b->hits.rbegin(); h != b->hits.rend(); ++h) out.push_back(*h);
}

GameObject* EventSystem::RaycastScreenPoint(Vector2 screen) {
  std::vector<Graphic*> hits;
  RaycastAll(screen, hits);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

void EventSystem::Process() {
  auto& s = S();
  for (auto& [src, rec] : s.pointers) rec.seen = false;
  s.has_primary = false;

  // Fingers (and the pressed mouse).
  const std::vector<Input::PointerState> pointers = Input::pointers();
  for (const Input::PointerState& p : pointers) {
    PointerRecord& rec = s.pointers[p.source];
    rec.seen = true;
    if (p.primary) {
      s.has_primary = true;
      s.primary_source = p.source;
    }
    PointerEventData& d = rec.data;
    d.pointerId = p.touch.fingerId;
    d.position = p.touch.position;
    d.delta = p.touch.deltaPosition;
    d.scrollDelta = {0, 0};
    const TouchPhase phase = p.touch.phase;
    // A finger held still keeps what it was over (a raycast walks every widget on screen).
    GameObject* hit = phase == TouchPhase::Stationary && rec.has_hit ? rec.last_hit.get() : RaycastScreenPoint(d.position);
    rec.last_hit = hit;
    rec.has_hit = true;
    d.pointerCurrentRaycast = hit;
    if (phase == TouchPhase::Began) {
      Press(d, hit);
    } else {
      HandleEnterExit(d, hit);
      Drag(d, p.moved);
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      Release(d, hit, phase == TouchPhase::Canceled);
      // A finger that lifts leaves what it was over; the mouse stays and keeps hovering.
      if (p.source != Input::MOUSE_SOURCE) HandleEnterExit(d, nullptr);
    }
  }

  // The mouse hovering with no button held.
  Vector2 hover;
  if (Input::hoverPosition(hover)) {
    bool pressed_now = false;
    for (const auto& p : pointers) pressed_now = pressed_now || p.source == Input::MOUSE_SOURCE;
    if (!pressed_now) {
      PointerRecord& rec = s.pointers[Input::MOUSE_SOURCE];
      rec.seen = true;
      if (!rec.has_hit || rec.data.position != hover) {
        rec.data.position = hover;
        GameObject* hit = RaycastScreenPoint(hover);
        rec.last_hit = hit;
        rec.has_hit = true;
        rec.data.pointerCurrentRaycast = hit;
        HandleEnterExit(rec.data, hit);
      }
    }
  }

  // The wheel scrolls what is under the mouse.
  const Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) {
    PointerEventData d;
    d.position = Input::mousePosition();
    d.scrollDelta = wheel;
    GameObject* hit = RaycastScreenPoint(d.position);
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler* h) { h->OnScroll(d); });
  }

  // Pointers gone since last frame leave whatever they were over.
  for (auto it = s.pointers.begin(); it != s.pointers.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // Copied out and erased before the handlers run, so they work on data that no longer depends
    // on the map.
    PointerEventData d = it->second.data;
    it = s.pointers.erase(it);
    HandleEnterExit(d, nullptr);
  }
}

// Sends no exit, up or deselect events; the objects are simply forgotten.
void EventSystem::Reset() {
  auto& s = S();
  s.pointers.clear();
  s.selected.reset();
  s.has_primary = false;
}

// While a primary pointer exists it alone decides, even if the mouse has a record too. find is
// used so that asking never creates a record.
bool EventSystem::IsPointerOverGameObject() {
  auto& s = S();
  if (s.has_primary) {
    auto it = s.pointers.find(s.primary_source);
    return it != s.pointers.end() && it->second.last_hit;
  }
  auto it = s.pointers.find(Input::MOUSE_SOURCE);
  return it != s.pointers.end() && it->second.last_hit;
}

bool EventSystem::IsPointerOverGameObject(int finger_id) {
  for (auto& [src, rec] : S().pointers)
    if (rec.data.pointerId == finger_id && rec.seen) return static_cast<bool>(rec.last_hit);
  return false;
}

GameObject* EventSystem::currentSelectedGameObject() { return S().selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* obj) {
  auto& s = S();
  GameObject* old = s.selected.get();
  if (old == obj) return;
  // Stored before the handlers run, so OnDeselect may select something else. That nested call
  // wins: the check below then finds a different object and skips OnSelect for this one.
  s.selected = obj;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
  if (obj && s.selected.get() == obj) Execute<ISelectHandler>(obj, [](ISelectHandler* h) { h->OnSelect(); });
}
