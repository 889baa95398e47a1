/*
 * Draws the scene once per frame and owns the SDL window, renderer and off-screen surface behind
 * it. RenderFrame walks the objects with Visit, which turns them into flat draw items: those under
 * a canvas go into layers, the rest into one world list. Both lists are then sorted and played
 * through the shared RenderContext by DrawOne, world first, so canvases lie on top. Everything
 * lives in the single State returned by S(), which Init fills and Shutdown empties. RenderFrame,
 * Present and CaptureFrame do nothing useful until Init has succeeded.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Drawable.h"
#include "engine/render/Graphic.h"
#include "engine/render/BrightnessEffect.h"
#include "engine/render/Mask.h"
#include "engine/render/Outline.h"
#include "engine/render/SoftRasterizer.h"
#include "engine/ui/CanvasGroup.h"

// Only red, green and blue count: both the headless and the window path paint the background fully
// opaque.
Color Renderer::clearColor = Color::black();

namespace {
// CPU time used by the whole process, not wall time, so sleeping does not advance it. Seconds and
// nanoseconds are joined: 3 s and 500000000 ns give 3.5.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
using Clock = std::chrono::steady_clock;

// One step of a layer or of the world list. Draw uses drawable, alpha and the effects range;
// ClipPush uses only clip; ClipPop uses none of them. The effects are held as an index range into
// State::effects rather than as pointers, because that vector may reallocate while the walk is
// still adding to it.
struct DrawItem {
  enum Kind : std::uint8_t { Draw, ClipPush, ClipPop };
  Kind kind = Draw;
  Drawable* drawable = nullptr;
  RectTransform* clip = nullptr;
  float alpha = 1;
  int effects_begin = 0, effects_count = 0;
};
// A drawable outside every canvas. seq is the visiting order and settles equal orders.
struct WorldItem {
  int order;
  std::uint32_t seq;
  DrawItem item;
};
// The items of one canvas in drawing order. Clip pushes and pops are balanced within a layer, so
// sorting layers as whole blocks never separates a pair.
struct Layer {
  int order = 0;
  std::uint32_t seq = 0;
  std::vector<DrawItem> items;
};

struct State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* target = nullptr;
  bool headless = false;
  bool video_started = false;
  bool full_screen = false;
  // Goes up whenever the renderer is created or destroyed. A texture made under an older number
  // belongs to a renderer that no longer exists.
  std::uint64_t generation = 1;
  int logical_w = Renderer::LOGICAL_WIDTH, logical_h = Renderer::LOGICAL_HEIGHT;
  RenderContext ctx;
  RenderContext::Stats last_stats;
  std::unique_ptr<SoftRasterizer> soft;  // headless frames are drawn by our own rasteriser

  // Reused every frame so that a steady scene allocates nothing.
  std::vector<WorldItem> world;
  std::vector<Layer> layers;
  // Layers in use this frame. Entries past this count are leftovers from earlier frames, kept for
  // their allocated memory, and must not be drawn.
  std::size_t layers_used = 0;
  std::vector<std::size_t> layer_order;
  // Effects of all visited objects, one contiguous stretch per object. The pointers are collected
  // anew each frame and are not owned.
  std::vector<GraphicEffect*> effects;
  std::uint32_t seq = 0;

  bool measuring = false;
  Renderer::Timing timing;
};
// Built on first call, so it does not depend on the order in which static objects of other source
// files are initialised.
State& S() {
  static State s;
  return s;
}

// Hands out a layer as an index, since emplace_back may move the layers and would leave a
// reference dangling. A reused layer still holds its old items, hence the clear.
std::size_t NewLayer(int order) {
  auto& s = S();
  if (s.layers_used == s.layers.size()) s.layers.emplace_back();
  Layer& l = s.layers[s.layers_used];
  l.order = order;
  l.seq = s.seq++;
  l.items.clear();
  return s.layers_used++;
}

constexpr std::size_t NO_LAYER = static_cast<std::size_t>(-1);

// Collects one object and then its children, depth first, so parents are drawn before their
// children within a layer. An inactive object ends the walk for its whole subtree. layer and alpha
// are passed by value, so what a canvas or group changes here reaches the descendants but not the
// siblings.
void Visit(GameObject* g, std::size_t layer, float alpha) {
  if (!g->activeSelf()) return;
  auto& s = S();
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  const int effects_begin = static_cast<int>(s.effects.size());
  bool has_drawable = false;
  for (const auto& up : g->components()) {
    Component* c = up.get();
    if (!c->enabled() || c->destroyed()) continue;
    RenderNode* n = c->renderNode();
    if (!n) continue;
    // The role alone decides the static_cast below, so a class must report the role that matches
    // its real type. With several canvases, groups or masks on one object, the first enabled one
    // counts, while effects add up.
    switch (n->role()) {
      case RenderNode::Role::Drawable: has_drawable = true; break;
      case RenderNode::Role::Canvas:
        if (!canvas) canvas = static_cast<Canvas*>(n);
        break;
      case RenderNode::Role::Group:
        if (!group) group = static_cast<CanvasGroup*>(n);
        break;
      case RenderNode::Role::Mask:
        if (!mask) mask = static_cast<Mask*>(n);
        break;
      case RenderNode::Role::Effect: s.effects.push_back(static_cast<GraphicEffect*>(n)); break;
    }
  }
  // Group alphas multiply down the tree: 0.5 from above and 0.4 here give 0.2, or 0.4 when the
  // group ignores its parents.
  if (group) alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
  if (canvas) {
    // An outermost canvas is fitted to the screen and opens a layer. A nested one stays in its
    // parent's layer unless it overrides the sorting; then it gets its own layer, and clips pushed
    // in the parent's layer do not reach it.
    if (layer == NO_LAYER) {
      canvas->FitToScreen();
      layer = NewLayer(canvas->sortingOrder);
    } else if (canvas->overrideSorting) {
      layer = NewLayer(canvas->sortingOrder);
    }
  }
  const int effects_count = static_cast<int>(s.effects.size()) - effects_begin;
  // A second pass over the components, because the group, canvas, mask and effects that shape a
  // drawable may come after it in the component list.
  if (has_drawable) {
    for (const auto& up : g->components()) {
      Component* c = up.get();
      if (!c->enabled() || c->destroyed()) continue;
      RenderNode* n = c->renderNode();
      if (!n || n->role() != RenderNode::Role::Drawable) continue;
      auto* d = static_cast<Drawable*>(n);
      // A hidden mask graphic drops only UI widgets; other drawables on the object are still
      // drawn. The clip below works either way.
      if (mask && !mask->showMaskGraphic && n->graphic()) continue;
      DrawItem item;
      item.drawable = d;
      item.alpha = alpha;
      item.effects_begin = effects_begin;
      item.effects_count = effects_count;
      if (layer != NO_LAYER) s.layers[layer].items.push_back(item);
      else s.world.push_back({d->SortingOrder(), s.seq++, item});
    }
  }
  // Masks clip only inside a canvas. The push comes after the object's own drawables, so they are
  // not cut by their own mask, only the children are.
  RectTransform* clip = mask && layer != NO_LAYER ? g->rectTransform() : nullptr;
  if (clip) {
    DrawItem push;
    push.kind = DrawItem::ClipPush;
    push.clip = clip;
    s.layers[layer].items.push_back(push);
  }
  const auto& children = g->transform()->children();
  for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i]->gameObject(), layer, alpha);
  if (clip) {
    DrawItem pop;
    pop.kind = DrawItem::ClipPop;
    s.layers[layer].items.push_back(pop);
  }
}

// Draws one item with its effects. Outline copies go out first so that they lie under the picture,
// then the picture, then any brightening passes. The context is shared by all items, so every
// effect set here has to be reset before returning.
void DrawOne(RenderContext& ctx, const DrawItem& item) {
  auto& s = S();
  const Color tint{1, 1, 1, item.alpha};
  if (item.effects_count == 0) {
    item.drawable->Draw(ctx, tint);
    return;
  }
  const Affine2D& m = item.drawable->transform()->localToWorld();
  float brightness = 1;
  for (int i = 0; i < item.effects_count; ++i) {
    GraphicEffect* e = s.effects[item.effects_begin + i];
    if (auto* o = dynamic_cast<Outline*>(e)) {
      const Vector2 d = o->effectDistance;
      // Four copies, one per diagonal: a distance of (2, -1) gives (2, -1), (2, 1), (-2, -1) and
      // (-2, 1).
      const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
      ctx.SetColorOverride(o->effectColor, o->useGraphicAlpha);
      for (const Vector2& off : offsets) {
        // The distance is in the widget's local units, so it is turned and scaled with the widget.
        // ApplyVector leaves out the translation, which the drawn corners already contain.
        ctx.SetWorldOffset(m.ApplyVector({off.x, off.y, 0}));
        item.drawable->Draw(ctx, tint);
      }
      ctx.ClearColorOverride();
      ctx.SetWorldOffset({});
    } else if (auto* b = dynamic_cast<BrightnessEffect*>(e)) {
      // Several brightness effects multiply, and a negative value counts as 0. The factor is
      // applied only after the loop, so outlines are not brightened.
      brightness *= std::max(0.0f, b->brightness);
    }
  }
  ctx.SetBrightness(brightness);
  item.drawable->Draw(ctx, tint);
  // Brighter than the picture itself: add the picture on top again, at most twice.
  float extra = brightness - 1;
  // A brightness of 2.4 leaves 1.4 extra: one additive pass at 1.0 and one at 0.4. At 3.5 both
  // passes run at 1.0 and the remaining 0.5 is dropped. The small threshold avoids a whole extra
  // draw for a rounding remainder.
  for (int pass = 0; pass < 2 && extra > 0.001f; ++pass, extra -= 1) {
    ctx.SetAdditive(std::min(extra, 1.0f));
    item.drawable->Draw(ctx, tint);
  }
  ctx.ResetEffects();
}
}  // namespace

// Sets up drawing into a window, or into a surface of the logical size when headless, where the
// window size is ignored. An existing renderer is shut down first, which makes its textures
// invalid. Returns false after logging the SDL error.
bool Renderer::Init(bool headless, int window_w, int window_h, int logical_w, int logical_h) {
  auto& s = S();
  if (s.renderer) Shutdown();
  s.headless = headless;
  s.logical_w = std::max(1, logical_w);
  s.logical_h = std::max(1, logical_h);
  if (headless) {
    s.target = SDL_CreateRGBSurfaceWithFormat(0, s.logical_w, s.logical_h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.target) {
      Log::Error(std::string("cannot make the off-screen surface: ") + SDL_GetError());
      return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.target);
    if (!s.renderer) {
      Log::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
      SDL_FreeSurface(s.target);
      s.target = nullptr;
      return false;
    }
  } else {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
      }
      // Remembered so that Shutdown stops the video system only if it was started here and not by
      // someone else.
      s.video_started = true;
    }
    // SDL reads this hint when a texture is created, so it has to be set before any texture is
    // loaded.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    s.window = SDL_CreateWindow("ハコニワタップ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, window_w),
                                std::max(1, window_h), SDL_WINDOW_RESIZABLE);
    if (!s.window) {
      Log::Error(std::string("cannot open the window: ") + SDL_GetError());
      return false;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) {
      Log::Warning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
      s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
      Log::Error(std::string("cannot make a renderer: ") + SDL_GetError());
      SDL_DestroyWindow(s.window);
      s.window = nullptr;
      return false;
    }
  }
  ++s.generation;
  SDL_RenderSetLogicalSize(s.renderer, s.logical_w, s.logical_h);
  // The camera's pixel size must follow the logical size, not the window's, here and in
  // SetLogicalSize.
  Camera::pixelWidth = static_cast<float>(s.logical_w);
  Camera::pixelHeight = static_cast<float>(s.logical_h);
  return true;
}

// Chooses a logical size with the window's proportions that never falls below the reference size,
// so a layout made for the reference always fits. A narrower window keeps the width and gains
// height; a wider one keeps the height and gains width. A square window, for example, gets
// LOGICAL_HEIGHT on both sides. An empty window gets the reference size.
Renderer::ViewRect Renderer::LogicalSizeFor(int window_w, int window_h) {
  if (window_w <= 0 || window_h <= 0) return {0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT};
  // Exactly 9:16 (540 x 960, 1080 x 1920) gives the reference size itself.
  if (static_cast<long long>(window_w) * LOGICAL_HEIGHT < static_cast<long long>(window_h) * LOGICAL_WIDTH) {
    const int h = static_cast<int>(std::lround(static_cast<double>(LOGICAL_WIDTH) * window_h / window_w));
    return {0, 0, LOGICAL_WIDTH, std::max(LOGICAL_HEIGHT, h)};
  }
  const int w = static_cast<int>(std::lround(static_cast<double>(LOGICAL_HEIGHT) * window_w / window_h));
  return {0, 0, std::max(1, w), LOGICAL_HEIGHT};
}

void Renderer::SetLogicalSize(int logical_w, int logical_h) {
  auto& s = S();
  // A headless frame keeps its size because the surface was allocated for it in Init.
  if (!s.renderer || s.headless || logical_w <= 0 || logical_h <= 0) return;
  if (logical_w == s.logical_w && logical_h == s.logical_h) return;
  s.logical_w = logical_w;
  s.logical_h = logical_h;
  SDL_RenderSetLogicalSize(s.renderer, s.logical_w, s.logical_h);
  Camera::pixelWidth = static_cast<float>(s.logical_w);
  Camera::pixelHeight = static_cast<float>(s.logical_h);
}

void Renderer::Shutdown() {
  auto& s = S();
  // The renderer goes before the window or surface it draws to. The pointers are cleared
  // afterwards, so a second call finds nothing left to destroy.
  if (s.renderer) SDL_DestroyRenderer(s.renderer);  // takes its textures with it
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.target) SDL_FreeSurface(s.target);
  s.renderer = nullptr;
  s.window = nullptr;
  s.target = nullptr;
  s.full_screen = false;
  ++s.generation;
  if (s.video_started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.video_started = false;
  }
}

// Builds and draws one frame without showing it; Present does that for a window. The steps depend
// on each other: background, walk, world items, canvas layers, then End.
void Renderer::RenderFrame() {
  auto& s = S();
  if (!s.renderer) return;
  Clock::time_point start;
  if (s.measuring) {
    s.timing.draw_start_cpu = ProcessCpuSeconds();
    start = Clock::now();
  }
  // Colour channel to byte with rounding: 0.5 becomes 128, and values outside 0 to 1 are clamped
  // first.
  auto q = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  if (s.headless) {
    if (!s.soft) s.soft = std::make_unique<SoftRasterizer>();
    s.soft->Begin(s.target, 0xFF000000u | (Uint32{q(clearColor.r)} << 16) | (Uint32{q(clearColor.g)} << 8) | q(clearColor.b));
  } else {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderClear(s.renderer);  // the letterbox bars
    if (!(clearColor == Color::black())) {
      SDL_SetRenderDrawColor(s.renderer, q(clearColor.r), q(clearColor.g), q(clearColor.b), 255);
      // SDL_RenderClear paints the whole output, while this fill covers only the logical viewport,
      // so the bars stay black.
      SDL_RenderFillRect(s.renderer, nullptr);
    }
  }

  s.world.clear();
  // The layers themselves are not cleared, which keeps the memory of their item lists; NewLayer
  // empties each one as it is reused.
  s.layers_used = 0;
  s.effects.clear();
  s.seq = 0;
  for (GameObject* root : World::Roots()) Visit(root, NO_LAYER, 1);

  RenderContext& ctx = s.ctx;
  ctx.Begin(s.renderer, static_cast<float>(s.logical_w), static_cast<float>(s.logical_h), s.headless ? s.soft.get() : nullptr);
  // std::sort does not keep the order of equal elements, so seq makes ties follow the scene order
  // and stops them flickering between frames.
  std::sort(s.world.begin(), s.world.end(),
            [](const WorldItem& a, const WorldItem& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
  for (const WorldItem& w : s.world) DrawOne(ctx, w.item);

  // Indices are sorted instead of layers, which avoids moving the item lists around.
  s.layer_order.resize(s.layers_used);
  for (std::size_t i = 0; i < s.layers_used; ++i) s.layer_order[i] = i;
  std::sort(s.layer_order.begin(), s.layer_order.end(), [&](std::size_t a, std::size_t b) {
    const Layer &la = s.layers[a], &lb = s.layers[b];
    return la.order != lb.order ? la.order < lb.order : la.seq < lb.seq;
  });
  for (std::size_t li : s.layer_order) {
    for (const DrawItem& item : s.layers[li].items) {
      switch (item.kind) {
        case DrawItem::Draw: DrawOne(ctx, item); break;
        case DrawItem::ClipPush: {
          Vector3 corners[4];
          item.clip->GetWorldCorners(corners);
          ctx.PushClipWorld(corners);
          break;
        }
        case DrawItem::ClipPop: ctx.PopClip(); break;
      }
    }
  }
  // The context holds the geometry back until End, so the statistics and the rasteriser's Finish
  // must come after it.
  ctx.End();
  s.last_stats = ctx.stats();
  if (s.headless) s.soft->Finish();
  if (s.measuring) s.timing.draw_seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

void Renderer::Present() {
  auto& s = S();
  if (!s.renderer) return;
  if (!s.measuring) {
    SDL_RenderPresent(s.renderer);
    return;
  }
  const auto start = Clock::now();
  SDL_RenderPresent(s.renderer);
  s.timing.present_seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

void Renderer::SetMeasuring(bool on) {
  S().measuring = on;
  S().ctx.SetMeasuring(on);
}
Renderer::Timing Renderer::lastTiming() { return S().timing; }
void Renderer::SetHideCovered(bool on) { S().ctx.SetHideCovered(on); }
int Renderer::lastHiddenPieces() { return S().ctx.hiddenPieces(); }

// Returns a new surface that the caller must free with SDL_FreeSurface, or nullptr on failure. For
// a window, call it before Present: SDL does not keep the back buffer's contents after presenting.
SDL_Surface* Renderer::CaptureFrame() {
  auto& s = S();
  if (!s.renderer) return nullptr;
  SDL_RenderFlush(s.renderer);
  if (s.target) return SDL_ConvertSurfaceFormat(s.target, SDL_PIXELFORMAT_ARGB8888, 0);
  // A window: read the letterboxed picture (the viewport) at the window's pixel size.
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) return nullptr;
  const ViewRect v = LetterboxRect(out_w, out_h, s.logical_w, s.logical_h);
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!full) return nullptr;
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, full->pixels, full->pitch) != 0) {
    Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
    SDL_FreeSurface(full);
    return nullptr;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, v.w), std::max(1, v.h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot) {
    SDL_Rect src{0, 0, shot->w, shot->h};  // the read starts at the viewport's corner
    // Surfaces with alpha blend by default; without this the pixels would be mixed with the empty
    // target instead of copied.
    SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(full, &src, shot, nullptr);
  }
  SDL_FreeSurface(full);
  return shot;
}

bool Renderer::SaveScreenshot(const std::string& png_path) {
  SDL_Surface* shot = CaptureFrame();
  if (!shot) {
    Log::Error("no frame to save as " + png_path);
    return false;
  }
  const bool ok = IMG_SavePNG(shot, png_path.c_str()) == 0;
  if (!ok) Log::Error("cannot write the screenshot " + png_path + ": " + IMG_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

// The largest centred rectangle with the logical proportions that fits the window. For a 800 x 600
// window and a 400 x 400 picture the scale is min(2, 1.5) = 1.5, giving 600 x 600 at x = 100, y =
// 0. Any size of zero or less gives an empty rectangle.
Renderer::ViewRect Renderer::LetterboxRect(int window_w, int window_h, int logical_w, int logical_h) {
  if (window_w <= 0 || window_h <= 0 || logical_w <= 0 || logical_h <= 0) return {0, 0, 0, 0};
  const float scale = std::min(static_cast<float>(window_w) / logical_w, static_cast<float>(window_h) / logical_h);
  const int w = static_cast<int>(std::floor(logical_w * scale + 0.5f));
  const int h = static_cast<int>(std::floor(logical_h * scale + 0.5f));
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void Renderer::SetFullScreen(bool on) {
  auto& s = S();
  if (s.window && SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
    return;
  }
  // Reached only if the switch worked or there is no window, so a failed switch leaves the old
  // state reported.
  s.full_screen = on;
}
bool Renderer::fullScreen() { return S().full_screen; }

bool Renderer::initialized() { return S().renderer != nullptr; }
bool Renderer::headless() { return S().headless; }
SDL_Renderer* Renderer::sdlRenderer() { return S().renderer; }
SDL_Window* Renderer::window() { return S().window; }
SDL_Surface* Renderer::offscreenSurface() { return S().target; }
std::uint64_t Renderer::generation() { return S().generation; }
int Renderer::logicalWidth() { return S().logical_w; }
int Renderer::logicalHeight() { return S().logical_h; }
RenderContext::Stats Renderer::lastFrameStats() { return S().last_stats; }
