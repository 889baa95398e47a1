// Layout-file properties of the UI components (every one optional). References to other nodes are
// paths relative to the component's node (see Templates::Link).
//
// Selectables (Button, Toggle, Slider, InputField): interactable, transition ("None" | "ColorTint"),
//   targetGraphic (path; default: the node's own widget), normalColor, pressedColor, disabledColor,
//   colorMultiplier
// Toggle:               isOn, graphic (path to the check mark)
// Slider:               minValue, maxValue, wholeNumbers, value, direction ("LeftToRight" | "RightToLeft" |
//                       "BottomToTop" | "TopToBottom"), fillRect (path), handleRect (path)
// InputField:           text, characterLimit, contentType ("Standard" | "IntegerNumber" | "Alphanumeric" |
//                       "Password"), readOnly, textComponent (path to a Text), placeholder (path)
// ScrollRect:           content (path), viewport (path), horizontal, vertical, movementType ("Unrestricted" |
//                       "Elastic" | "Clamped"), elasticity, inertia, decelerationRate, scrollSensitivity
// Vertical/HorizontalLayoutGroup: padding, spacing, childAlignment, childControlWidth, childControlHeight,
//                       childForceExpandWidth, childForceExpandHeight
// GridLayoutGroup:      padding, childAlignment, cellSize [w, h], spacing [x, y], startCorner ("UpperLeft" |
//                       "UpperRight" | "LowerLeft" | "LowerRight"), startAxis ("Horizontal" | "Vertical"),
//                       constraint ("Flexible" | "FixedColumnCount" | "FixedRowCount"), constraintCount
// ContentSizeFitter:    horizontalFit, verticalFit ("Unconstrained" | "MinSize" | "PreferredSize")
// LayoutElement:        ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth,
//                       flexibleHeight
// EventTrigger:         (none; code adds the listeners)
// padding: a number (all sides), [left, right, top, bottom], or {"left", "right", "top", "bottom"}.
#include "engine/ui/UIComponents.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

using nlohmann::json;
using P = LayoutProps;

namespace {
// The row, column and grid groups share this table, so childAlignment takes the same nine
// spellings in each of them.
constexpr std::initializer_list<std::pair<const char*, TextAnchor>> ANCHORS = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};

// Links `key` to a part of the named node; a node without that part is an error of the layout.
template <class T, class Fn>
void LinkPart(GameObject* obj, const json& p, const char* key, const char* part, Fn set) {
  // The callback holds its own std::string of the key and copies of the other arguments, so it
  // does not lean on this call's stack frame whenever Templates::Link runs it. obj, and the
  // component captured inside set, are plain pointers: both must still exist at that moment.
  Templates::Link(obj, p, key, [obj, key = std::string(key), part, set](GameObject* target) {
    T* t = nullptr;
    // A RectTransform comes from the object's own accessor and other parts from a component
    // search. if constexpr drops the branch that does not apply, so it is not instantiated for
    // that T.
    if constexpr (std::is_same_v<T, RectTransform>) t = target->rectTransform();
    else t = target->GetComponent<T>();
    // A missing part is logged and set is not called, so the widget's reference stays as it was.
    // Nothing is thrown here, unlike a malformed padding.
    if (!t) {
      Log::Error("node \"" + obj->Path() + "\": \"" + key + "\" names \"" + target->Path() + "\", which has no " + part);
      return;
    }
    set(t);
  });
}

// Reads what Button, Toggle, Slider and InputField have in common. The last value handed to each
// read is the field's present one, so a property left out keeps the default the component was
// built with; the other readers and makers below follow the same pattern.
void ReadSelectable(Selectable* s, GameObject* obj, const json& p) {
  s->interactable = P::Bool(p, "interactable", s->interactable);
  s->transition = P::Choice(p, "transition", s->transition,
                            {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
  // Colours may stand in a nested "colors" object or directly among the component's properties,
  // and one place is used for all four reads: given {"colors": {"normalColor": ...},
  // "pressedColor": ...}, the outer pressedColor is not looked at. contains() has to come first,
  // because operator[] on a const json has no defined result for a missing key.
  const json& c = p.contains("colors") && p["colors"].is_object() ? p["colors"] : p;
  s->colors.normalColor = P::ColorOf(c, "normalColor", s->colors.normalColor);
  s->colors.pressedColor = P::ColorOf(c, "pressedColor", s->colors.pressedColor);
  s->colors.disabledColor = P::ColorOf(c, "disabledColor", s->colors.disabledColor);
  s->colors.colorMultiplier = P::Float(c, "colorMultiplier", s->colors.colorMultiplier);
  // Read from p and not from c, so targetGraphic stays outside the "colors" object even when there
  // is one.
  LinkPart<Graphic>(obj, p, "targetGraphic", "widget", [s](Graphic* g) { s->SetTargetGraphic(g); });
}

// Turns the accepted forms into left, right, top, bottom: 8 gives {8, 8, 8, 8}, and [4, 4, 10, 2]
// gives 10 at the top and 2 at the bottom. A missing or null padding returns def whole, but an
// object replaces it whole: {"top": 10} gives {0, 0, 10, 0}, with the sides it leaves out at 0
// rather than at def's values.
RectOffset ReadPadding(const json& p, RectOffset def) {
  auto it = p.find("padding");
  if (it == p.end() || it->is_null()) return def;
  const json& v = *it;
  if (v.is_number()) {
    const float a = v.get<float>();
    return {a, a, a, a};
  }
  if (v.is_array() && v.size() == 4) {
    // Every element is tested before any is converted, so a string among the four ends in the
    // message below, which names the property, and not in the JSON library's own type error.
    bool ok = true;
    for (auto& e : v) ok = ok && e.is_number();
    if (ok) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  }
  if (v.is_object())
    return {P::Float(v, "left", 0), P::Float(v, "right", 0), P::Float(v, "top", 0), P::Float(v, "bottom", 0)};
  // Strings, booleans and arrays such as [1, 2] end here. The makers add their component before
  // they read properties, so it is already on the node when this exception leaves them.
  throw std::runtime_error("property \"padding\" must be a number, [left, right, top, bottom] or an object");
}

// Takes the common base class, so MakeVertical and MakeHorizontal can both pass their own group
// and stay in step when a property is added.
void ReadRowColumn(HorizontalOrVerticalLayoutGroup* g, const json& p) {
  g->padding = ReadPadding(p, g->padding);
  g->childAlignment = P::Choice(p, "childAlignment", g->childAlignment, ANCHORS);
  g->spacing = P::Float(p, "spacing", g->spacing);
  g->childControlWidth = P::Bool(p, "childControlWidth", g->childControlWidth);
  g->childControlHeight = P::Bool(p, "childControlHeight", g->childControlHeight);
  g->childForceExpandWidth = P::Bool(p, "childForceExpandWidth", g->childForceExpandWidth);
  g->childForceExpandHeight = P::Bool(p, "childForceExpandHeight", g->childForceExpandHeight);
}

// The makers share one shape: add the component to the node, overwrite its defaults from the
// properties, then hand the same pointer back to the registry.
Component* MakeButton(GameObject* obj, const json& p) {
  auto* b = obj->AddComponent<Button>();
  ReadSelectable(b, obj, p);
  return b;
}

Component* MakeToggle(GameObject* obj, const json& p) {
  auto* t = obj->AddComponent<Toggle>();
  ReadSelectable(t, obj, p);
  // The silent setter puts the starting state in place without calling onValueChanged, since
  // nobody has clicked anything yet.
  t->SetIsOnWithoutNotify(P::Bool(p, "isOn", t->isOn()));
  // SetGraphic shows or hides the graphic by the current state, so the check mark comes out right
  // however late the link is made.
  LinkPart<Graphic>(obj, p, "graphic", "widget", [t](Graphic* g) { t->SetGraphic(g); });
  return t;
}

Component* MakeSlider(GameObject* obj, const json& p) {
  auto* s = obj->AddComponent<Slider>();
  ReadSelectable(s, obj, p);
  s->direction = P::Choice(p, "direction", s->direction,
                           {{"LeftToRight", Slider::Direction::LeftToRight},
                            {"RightToLeft", Slider::Direction::RightToLeft},
                            {"BottomToTop", Slider::Direction::BottomToTop},
                            {"TopToBottom", Slider::Direction::TopToBottom}});
  // The bounds and the rounding flag go in before the value, whatever order the file has them in.
  // With minValue 0, maxValue 100 and value 50, setting the value first would hand 50 to a slider
  // still on its default range.
  s->SetMinValue(P::Float(p, "minValue", s->minValue()));
  s->SetMaxValue(P::Float(p, "maxValue", s->maxValue()));
  s->SetWholeNumbers(P::Bool(p, "wholeNumbers", s->wholeNumbers()));
  // The fallback s->value() is read after the three setters above, so it is the slider's value as
  // they left it.
  s->SetValueWithoutNotify(P::Float(p, "value", s->value()));
  LinkPart<RectTransform>(obj, p, "fillRect", "UI rectangle", [s](RectTransform* r) { s->SetFillRect(r); });
  LinkPart<RectTransform>(obj, p, "handleRect", "UI rectangle", [s](RectTransform* r) { s->SetHandleRect(r); });
  return s;
}

Component* MakeInputField(GameObject* obj, const json& p) {
  auto* f = obj->AddComponent<InputField>();
  ReadSelectable(f, obj, p);
  // The limit, content type and read-only flag are filled in before the text, so
  // SetTextWithoutNotify runs with the file's rules in place instead of the defaults.
  f->characterLimit = P::Int(p, "characterLimit", f->characterLimit);
  f->contentType = P::Choice(p, "contentType", f->contentType,
                             {{"Standard", InputField::ContentType::Standard},
                              {"IntegerNumber", InputField::ContentType::IntegerNumber},
                              {"Alphanumeric", InputField::ContentType::Alphanumeric},
                              {"Password", InputField::ContentType::Password}});
  f->readOnly = P::Bool(p, "readOnly", f->readOnly);
  f->SetTextWithoutNotify(P::String(p, "text", f->text()));
  // Linked after the text is stored, and restricted to Text, whereas the placeholder may be any
  // Graphic.
  LinkPart<Text>(obj, p, "textComponent", "Text", [f](Text* t) { f->SetTextComponent(t); });
  LinkPart<Graphic>(obj, p, "placeholder", "widget", [f](Graphic* g) { f->SetPlaceholder(g); });
  return f;
}

// ReadSelectable is not called, so interactable, transition and the colours are not read for a
// ScrollRect.
Component* MakeScrollRect(GameObject* obj, const json& p) {
  auto* s = obj->AddComponent<ScrollRect>();
  s->horizontal = P::Bool(p, "horizontal", s->horizontal);
  s->vertical = P::Bool(p, "vertical", s->vertical);
  s->movementType = P::Choice(p, "movementType", s->movementType,
                              {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                               {"Elastic", ScrollRect::MovementType::Elastic},
                               {"Clamped", ScrollRect::MovementType::Clamped}});
  s->elasticity = P::Float(p, "elasticity", s->elasticity);
  s->inertia = P::Bool(p, "inertia", s->inertia);
  s->decelerationRate = P::Float(p, "decelerationRate", s->decelerationRate);
  s->scrollSensitivity = P::Float(p, "scrollSensitivity", s->scrollSensitivity);
  // Both links ask for a RectTransform, so a path to a node without one is logged and that
  // reference is left unset by this maker.
  LinkPart<RectTransform>(obj, p, "content", "UI rectangle", [s](RectTransform* r) { s->SetContent(r); });
  LinkPart<RectTransform>(obj, p, "viewport", "UI rectangle", [s](RectTransform* r) { s->SetViewport(r); });
  return s;
}

// The direction comes with the type, as VerticalLayoutGroup's constructor passes it to the base;
// no property selects it.
Component* MakeVertical(GameObject* obj, const json& p) {
  auto* g = obj->AddComponent<VerticalLayoutGroup>();
  ReadRowColumn(g, p);
  return g;
}

Component* MakeHorizontal(GameObject* obj, const json& p) {
  auto* g = obj->AddComponent<HorizontalLayoutGroup>();
  ReadRowColumn(g, p);
  return g;
}

// ReadRowColumn does not fit here: a grid's spacing is an [x, y] pair where a row or column has a
// single number, and there are no child control or expand flags to read.
Component* MakeGrid(GameObject* obj, const json& p) {
  auto* g = obj->AddComponent<GridLayoutGroup>();
  g->padding = ReadPadding(p, g->padding);
  g->childAlignment = P::Choice(p, "childAlignment", g->childAlignment, ANCHORS);
  g->cellSize = P::Vec2(p, "cellSize", g->cellSize);
  g->spacing = P::Vec2(p, "spacing", g->spacing);
  g->startCorner = P::Choice(p, "startCorner", g->startCorner,
                             {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                              {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                              {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                              {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  g->startAxis = P::Choice(p, "startAxis", g->startAxis,
                           {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
  g->constraint = P::Choice(p, "constraint", g->constraint,
                            {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                             {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                             {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  // Read whichever constraint was chosen, so a count may stand in the file beside "Flexible".
  g->constraintCount = P::Int(p, "constraintCount", g->constraintCount);
  return g;
}

Component* MakeFitter(GameObject* obj, const json& p) {
  auto* f = obj->AddComponent<ContentSizeFitter>();
  // One table serves both axes. The array behind an initializer_list lives as long as the list
  // variable it initialises, so modes is good for both reads below.
  const std::initializer_list<std::pair<const char*, ContentSizeFitter::FitMode>> modes = {
      {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
      {"MinSize", ContentSizeFitter::FitMode::MinSize},
      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
  f->horizontalFit = P::Choice(p, "horizontalFit", f->horizontalFit, modes);
  f->verticalFit = P::Choice(p, "verticalFit", f->verticalFit, modes);
  return f;
}

// Each size falls back to the element's own current value, so a file can set just one of them,
// such as preferredWidth, and leave the rest of the element alone.
Component* MakeLayoutElement(GameObject* obj, const json& p) {
  auto* e = obj->AddComponent<LayoutElement>();
  e->ignoreLayout = P::Bool(p, "ignoreLayout", e->ignoreLayout);
  e->minWidth = P::Float(p, "minWidth", e->minWidth);
  e->minHeight = P::Float(p, "minHeight", e->minHeight);
  e->preferredWidth = P::Float(p, "preferredWidth", e->preferredWidth);
  e->preferredHeight = P::Float(p, "preferredHeight", e->preferredHeight);
  e->flexibleWidth = P::Float(p, "flexibleWidth", e->flexibleWidth);
  e->flexibleHeight = P::Float(p, "flexibleHeight", e->flexibleHeight);
  return e;
}
}  // namespace

// The strings are the names a layout file must use, so renaming one breaks the files that contain
// it. This has to run before a layout that names one of these components is built.
void RegisterUIComponents() {
  ComponentRegistry::Register("Button", MakeButton);
  ComponentRegistry::Register("Toggle", MakeToggle);
  ComponentRegistry::Register("Slider", MakeSlider);
  ComponentRegistry::Register("InputField", MakeInputField);
  ComponentRegistry::Register("ScrollRect", MakeScrollRect);
  ComponentRegistry::Register("VerticalLayoutGroup", MakeVertical);
  ComponentRegistry::Register("HorizontalLayoutGroup", MakeHorizontal);
  ComponentRegistry::Register("GridLayoutGroup", MakeGrid);
  ComponentRegistry::Register("ContentSizeFitter", MakeFitter);
  ComponentRegistry::Register("LayoutElement", MakeLayoutElement);
  // There are no properties to read, so the json argument goes unnamed. The written return type
  // gives the lambda the same signature as the named makers, where it would otherwise return
  // EventTrigger*.
  ComponentRegistry::Register("EventTrigger", [](GameObject* obj, const json&) -> Component* {
    return obj->AddComponent<EventTrigger>();
  });
  // "Mask", "RectMask2D" and "CanvasGroup" are drawing components: RegisterRenderComponents has them.
}
