// Layout-file properties of the drawing components. Every property is optional; a value of the wrong
// kind is ignored with a warning and the default kept. Colours: [r, g, b(, a)] in 0..1, or "#RRGGBB(AA)"
// or a colour name. Vectors: [x, y]. Sprites: a resource path ("Image/icon_Coin") or "sheet#name"
// ("Image/kirisd_16#kirisd_16_0").
//
// Canvas:           sortingOrder, overrideSorting (a nested canvas drawn in canvas order; on by default
//                   when sortingOrder is given), referenceResolution [w, h], matchWidthOrHeight
// CanvasGroup:      alpha, interactable, blocksRaycasts, ignoreParentGroups
// Image:            sprite, color, raycastTarget, imageType ("Simple" | "Sliced" | "Tiled" | "Filled"),
//                   fillMethod ("Horizontal" | "Vertical" | "Radial90" | "Radial180" | "Radial360"),
//                   fillOrigin (number, or "Left" | "Right" | "Bottom" | "Top"), fillAmount, fillClockwise,
//                   fillCenter, preserveAspect, pixelsPerUnitMultiplier, nativeSize (true: SetNativeSize)
// Text:             text, fontSize, color, raycastTarget (off unless asked), alignment ("UpperLeft",
//                   "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
//                   "LowerCenter", "LowerRight"), richText, wrap (true = wrap, false = overflow),
//                   horizontalOverflow ("Wrap" | "Overflow"), verticalOverflow ("Truncate" | "Overflow"),
//                   lineSpacing, bestFit (kept, no effect)
// Outline:          effectColor, effectDistance [x, y], useGraphicAlpha
// BrightnessEffect: brightness
// SpriteRenderer:   sprite, color, flipX, flipY, sortingOrder
// SpriteAnimator:   sprites (sheet or folder path), frameRate, loop, playOnAwake, ignoreTimeScale, destroyOnEnd
// ParticleEmitter:  sprite, maxParticles, duration, loop, rateOverTime, burstCount, lifetime [min, max] or
//                   a number, speed [min, max] or a number, angle, spread, gravity [x, y], startSize, endSize,
//                   sizeVariance, startColor, endColor, rotationSpeed [min, max] or a number,
//                   randomStartRotation, emitRadius, worldSpace, playOnAwake, ignoreTimeScale,
//                   destroyWhenDone, sortingOrder, seed
// LineChart:        color (background, clear by default), raycastTarget, lineWidth, gridColor, gridLines
//                   (series are set by the script that owns the chart)
// Mask:             showMaskGraphic        RectMask2D: (none; clips like a Mask that shows its picture)
#include "engine/render/RenderComponents.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BrightnessEffect.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineChart.h"
#include "engine/render/Mask.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Resources.h"
#include "engine/render/RichText.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"

using nlohmann::json;

Color ReadLayoutColor(const json& j, Color fallback) {
  if (j.is_string()) {
    Color c;
    return RichText::ParseColor(j.get<std::string>(), c) ? c : fallback;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

Vector2 ReadLayoutVector2(const json& j, Vector2 fallback) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>()};
}

namespace {
// Reads one property into `out` when present and of the right kind; warns otherwise.
class Props {
 public:
  Props(const json& j, GameObject* obj, const char* type) : j_(j), obj_(obj), type_(type) {}

  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  const json& At(const char* key) const { return j_.at(key); }

  void Get(const char* key, float& out) const {
    if (!Has(key)) return;
    if (At(key).is_number()) out = At(key).get<float>();
    else Bad(key);
  }
  void Get(const char* key, int& out) const {
    if (!Has(key)) return;
    if (At(key).is_number()) out = static_cast<int>(At(key).get<double>());
    else Bad(key);
  }
  void Get(const char* key, std::uint32_t& out) const {
    if (!Has(key)) return;
    if (At(key).is_number_unsigned() || (At(key).is_number_integer() && At(key).get<long long>() >= 0))
      out = static_cast<std::uint32_t>(At(key).get<long long>());
    else Bad(key);
  }
  void Get(const char* key, bool& out) const {
    if (!Has(key)) return;
    if (At(key).is_boolean()) out = At(key).get<bool>();
    else Bad(key);
  }
  void Get(const char* key, std::string& out) const {
    if (!Has(key)) return;
    if (At(key).is_string()) out = At(key).get<std::string>();
    else Bad(key);
  }
  void GetColor(const char* key, Color& out) const {
    if (!Has(key)) return;
    const Color none{-1, -1, -1, -1};
    const Color c = ReadLayoutColor(At(key), none);
    if (c == none) Bad(key);
    else out = c;
  }
  void GetVector(const char* key, Vector2& out) const {
    if (!Has(key)) return;
    const Vector2 none{-1e30f, -1e30f};
    const Vector2 v = ReadLayoutVector2(At(key), none);
    if (v == none) Bad(key);
    else out = v;
  }
  // A number or a [min, max] pair.
  void GetRange(const char* key, float& lo, float& hi) const {
    if (!Has(key)) return;
    const json& v = At(key);
    if (v.is_number()) lo = hi = v.get<float>();
    else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) lo = v[0].get<float>(), hi = v[1].get<float>();
    else Bad(key);
  }
  void GetSprite(const char* key, SpritePtr& out) const {
    std::string path;
    Get(key, path);
    if (!path.empty()) out = Resources::LoadSprite(path);
  }
  // One of a list of names; the index of the name found.
  template <class E, std::size_t N>
  void GetEnum(const char* key, E& out, const char* const (&names)[N]) const {
    if (!Has(key)) return;
    if (At(key).is_string()) {
      const std::string s = At(key).get<std::string>();
      for (std::size_t i = 0; i < N; ++i)
        if (s == names[i]) {
          out = static_cast<E>(i);
          return;
        }
    }
    Bad(key);
  }

 private:
  void Bad(const char* key) const {
    Log::Warning(std::string("layout: ") + type_ + "." + key + " has an unusable value on " + obj_->Path() + ": " +
                 At(key).dump());
  }
  const json& j_;
  GameObject* obj_;
  const char* type_;
};

void ReadGraphic(const Props& p, Graphic* g) {
  p.GetColor("color", g->color);
  p.Get("raycastTarget", g->raycastTarget);
}

constexpr const char* IMAGE_TYPES[] = {"Simple", "Sliced", "Tiled", "Filled"};
constexpr const char* FILL_METHODS[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
constexpr const char* ANCHORS[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr const char* H_WRAP[] = {"Wrap", "Overflow"};
constexpr const char* V_WRAP[] = {"Truncate", "Overflow"};

Component* MakeImage(GameObject* obj, const json& j) {
  Props p(j, obj, "Image");
  auto* img = obj->AddComponent<Image>();
  ReadGraphic(p, img);
  p.GetSprite("sprite", img->sprite);
  p.GetEnum("imageType", img->type, IMAGE_TYPES);  // "type" names the component itself
  p.GetEnum("fillMethod", img->fillMethod, FILL_METHODS);
  if (p.Has("fillOrigin") && p.At("fillOrigin").is_string()) {
    const std::string o = p.At("fillOrigin").get<std::string>();
    const bool radial360 = img->fillMethod == FillMethod::Radial360;
    if (o == "Left") img->fillOrigin = radial360 ? 3 : 0;
    else if (o == "Right") img->fillOrigin = 1;
    else if (o == "Bottom") img->fillOrigin = 0;
    else if (o == "Top") img->fillOrigin = radial360 ? 2 : 1;
    else Log::Warning("layout: Image.fillOrigin has an unusable value on " + obj->Path() + ": " + o);
  } else {
    p.Get("fillOrigin", img->fillOrigin);
  }
  p.Get("fillAmount", img->fillAmount);
  img->fillAmount = Mathf::Clamp01(img->fillAmount);
  p.Get("fillClockwise", img->fillClockwise);
  p.Get("fillCenter", img->fillCenter);
  p.Get("preserveAspect", img->preserveAspect);
  p.Get("pixelsPerUnitMultiplier", img->pixelsPerUnitMultiplier);
  bool native = false;
  p.Get("nativeSize", native);
  if (native) img->SetNativeSize();
  return img;
}

Component* MakeLineChart(GameObject* obj, const json& j) {
  Props p(j, obj, "LineChart");
  auto* chart = obj->AddComponent<LineChart>();
  ReadGraphic(p, chart);
  p.Get("lineWidth", chart->lineWidth);
  p.GetColor("gridColor", chart->gridColor);
  p.Get("gridLines", chart->gridLines);
  return chart;
}

Component* MakeText(GameObject* obj, const json& j) {
  Props p(j, obj, "Text");
  auto* t = obj->AddComponent<Text>();
  ReadGraphic(p, t);
  p.Get("text", t->text);
  p.Get("fontSize", t->fontSize);
  p.GetEnum("alignment", t->alignment, ANCHORS);
  p.Get("richText", t->supportRichText);
  if (p.Has("wrap")) {
    bool wrap = true;
    p.Get("wrap", wrap);
    t->horizontalOverflow = wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  }
  p.GetEnum("horizontalOverflow", t->horizontalOverflow, H_WRAP);
  p.GetEnum("verticalOverflow", t->verticalOverflow, V_WRAP);
  p.Get("lineSpacing", t->lineSpacing);
  p.Get("bestFit", t->resizeTextForBestFit);
  return t;
}

Component* MakeSpriteRenderer(GameObject* obj, const json& j) {
  Props p(j, obj, "SpriteRenderer");
  auto* s = obj->AddComponent<SpriteRenderer>();
  p.GetSprite("sprite", s->sprite);
  p.GetColor("color", s->color);
  p.Get("flipX", s->flipX);
  p.Get("flipY", s->flipY);
  p.Get("sortingOrder", s->sortingOrder);
  return s;
}

Component* MakeCanvas(GameObject* obj, const json& j) {
  Props p(j, obj, "Canvas");
  auto* c = obj->AddComponent<Canvas>();
  p.Get("sortingOrder", c->sortingOrder);
  c->overrideSorting = p.Has("sortingOrder");
  p.Get("overrideSorting", c->overrideSorting);
  Vector2 ref{c->referenceWidth, c->referenceHeight};
  p.GetVector("referenceResolution", ref);
  if (ref.x > 0 && ref.y > 0) c->referenceWidth = ref.x, c->referenceHeight = ref.y;
  p.Get("matchWidthOrHeight", c->matchWidthOrHeight);
  c->FitToScreen();
  return c;
}

Component* MakeCanvasGroup(GameObject* obj, const json& j) {
  Props p(j, obj, "CanvasGroup");
  auto* g = obj->AddComponent<CanvasGroup>();
  p.Get("alpha", g->alpha);
  p.Get("interactable", g->interactable);
  p.Get("blocksRaycasts", g->blocksRaycasts);
  p.Get("ignoreParentGroups", g->ignoreParentGroups);
  return g;
}

Component* MakeOutline(GameObject* obj, const json& j) {
  Props p(j, obj, "Outline");
  auto* o = obj->AddComponent<Outline>();
  p.GetColor("effectColor", o->effectColor);
  p.GetVector("effectDistance", o->effectDistance);
  p.Get("useGraphicAlpha", o->useGraphicAlpha);
  return o;
}

Component* MakeBrightness(GameObject* obj, const json& j) {
  Props p(j, obj, "BrightnessEffect");
  auto* b = obj->AddComponent<BrightnessEffect>();
  p.Get("brightness", b->brightness);
  return b;
}

Component* MakeAnimator(GameObject* obj, const json& j) {
  Props p(j, obj, "SpriteAnimator");
  auto* a = obj->AddComponent<SpriteAnimator>();
  std::string path;
  p.Get("sprites", path);
  if (!path.empty()) a->Load(path);
  p.Get("frameRate", a->frameRate);
  p.Get("loop", a->loop);
  p.Get("playOnAwake", a->playOnAwake);
  p.Get("ignoreTimeScale", a->ignoreTimeScale);
  p.Get("destroyOnEnd", a->destroyOnEnd);
  if (a->playOnAwake && a->isActiveAndEnabled()) a->Play();
  else a->Stop();
  return a;
}

Component* MakeParticles(GameObject* obj, const json& j) {
  Props p(j, obj, "ParticleEmitter");
  auto* e = obj->AddComponent<ParticleEmitter>();
  e->Stop(true);  // switching on played the defaults; play again once the settings are in
  p.GetSprite("sprite", e->sprite);
  p.Get("maxParticles", e->maxParticles);
  p.Get("duration", e->duration);
  p.Get("loop", e->loop);
  p.Get("rateOverTime", e->rateOverTime);
  p.Get("burstCount", e->burstCount);
  p.GetRange("lifetime", e->lifetimeMin, e->lifetimeMax);
  p.GetRange("speed", e->speedMin, e->speedMax);
  p.Get("angle", e->angle);
  p.Get("spread", e->spread);
  p.GetVector("gravity", e->gravity);
  p.Get("startSize", e->startSize);
  p.Get("endSize", e->endSize);
  p.Get("sizeVariance", e->sizeVariance);
  p.GetColor("startColor", e->startColor);
  p.GetColor("endColor", e->endColor);
  p.GetRange("rotationSpeed", e->rotationSpeedMin, e->rotationSpeedMax);
  p.Get("randomStartRotation", e->randomStartRotation);
  p.Get("emitRadius", e->emitRadius);
  p.Get("worldSpace", e->simulateInWorldSpace);
  p.Get("playOnAwake", e->playOnAwake);
  p.Get("ignoreTimeScale", e->ignoreTimeScale);
  p.Get("destroyWhenDone", e->destroyWhenDone);
  p.Get("sortingOrder", e->sortingOrder);
  p.Get("seed", e->seed);
  if (e->playOnAwake && e->isActiveAndEnabled()) e->Play();
  return e;
}

Component* MakeMask(GameObject* obj, const json& j) {
  Props p(j, obj, "Mask");
  auto* m = obj->AddComponent<Mask>();
  p.Get("showMaskGraphic", m->showMaskGraphic);
  return m;
}
}  // namespace

void RegisterRenderComponents() {
  ComponentRegistry::Register("Image", MakeImage);
  ComponentRegistry::Register("Text", MakeText);
  ComponentRegistry::Register("LineChart", MakeLineChart);
  ComponentRegistry::Register("SpriteRenderer", MakeSpriteRenderer);
  ComponentRegistry::Register("Canvas", MakeCanvas);
  ComponentRegistry::Register("CanvasGroup", MakeCanvasGroup);
  ComponentRegistry::Register("Outline", MakeOutline);
  ComponentRegistry::Register("BrightnessEffect", MakeBrightness);
  ComponentRegistry::Register("SpriteAnimator", MakeAnimator);
  ComponentRegistry::Register("ParticleEmitter", MakeParticles);
  ComponentRegistry::Register("Mask", MakeMask);
  ComponentRegistry::Register("RectMask2D", [](GameObject* obj, const json&) -> Component* {
    return obj->AddComponent<Mask>();
  });
}
