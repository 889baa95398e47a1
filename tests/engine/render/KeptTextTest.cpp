// A label keeps its glyph pictures from frame to frame: whatever is changed on it, the next frame shows
// exactly what a label made afresh with the same settings shows.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/GlyphCache.h"
#include "engine/render/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
// The frame's pixels, for comparing whole frames.
std::vector<Uint32> Frame() {
  std::vector<Uint32> px;
  // If the capture fails the vector stays empty.
  if (SDL_Surface* s = Renderer::CaptureFrame()) {
    // The pitch is in bytes and a pixel takes four, so dividing by 4 gives the row's step in
    // pixels, with any padding at the row's end skipped.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) px.push_back(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x]);
    SDL_FreeSurface(s);
  }
  return px;
}
long Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  // Frames of unequal size give -1, which fails both the "more than 0" and the "equal to 0" checks
  // below.
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}
}  // namespace

using KeptTextTest = RenderFixture;

TEST_F(KeptTextTest, ChangedLabelDrawsAsAFreshOneWould) {
  GameObject* canvas = MakeCanvas();
  GameObject* g = MakeWidget("Kept", canvas, {0, 0}, {800, 300});
  auto* kept = g->AddComponent<Text>();
  kept->text = "12<size=30>万</size>";
  kept->fontSize = 60;
  kept->alignment = TextAnchor::MiddleCenter;
  Renderer::RenderFrame();
  std::vector<Uint32> before = Frame();

  struct Step {
    const char* name;
    std::function<void()> change;
    bool shows = true;  // the frame changes
  };
  // The steps run in order on one label and add up: "turned" acts on a label that already has font
  // size 90, a box 160 wide and a scale of 1.5. Reordering them changes what each one tests.
  const Step steps[] = {
      {"new text", [&] { kept->SetText("987<b>654</b>"); }},
      {"new colour", [&] { kept->color = {1, 0.3f, 0.2f, 1}; }},
      {"moved", [&] { g->rectTransform()->SetAnchoredPosition({-150, 200}); }},
      {"bigger font", [&] { kept->SetFontSize(90); }},
      {"narrower box that wraps", [&] { g->rectTransform()->SetSizeDelta({160, 600}); }},
      {"scaled on the screen", [&] { g->transform()->SetLocalScale({1.5f, 1.5f, 1}); }},
      {"turned", [&] { g->transform()->SetLocalEulerAngles({0, 0, 20}); }},
      {"italic", [&] { kept->SetText("<i>45</i>6"); }},
      {"glyph cache emptied", [&] { GlyphCache::Clear(); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    Renderer::RenderFrame();
    const std::vector<Uint32> after = Frame();
    if (s.shows) {
      EXPECT_GT(Differing(before, after), 0) << "the change shows";
    } else {
      EXPECT_EQ(Differing(before, after), 0);
    }

    // The same label made afresh in the kept one's place.
    g->SetActive(false);
    GameObject* fresh = GameObject::Create("Fresh", canvas->transform(), true);
    // Size, position, scale and turn belong to the object, not to the Text component, so they are
    // copied one by one after it.
    kept->CloneTo(fresh);
    fresh->rectTransform()->SetSizeDelta(g->rectTransform()->sizeDelta());
    fresh->rectTransform()->SetAnchoredPosition(g->rectTransform()->anchoredPosition());
    fresh->transform()->SetLocalScale(g->transform()->localScale());
    fresh->transform()->SetLocalEulerAngles(g->transform()->localEulerAngles());
    Renderer::RenderFrame();
    // The kept label is inactive here, so this frame shows the fresh one alone, and a single
    // differing pixel fails the step.
    EXPECT_EQ(Differing(after, Frame()), 0);
    Destroy(fresh);
    // The fresh label has to be gone before the next step draws, or both labels would be in its
    // frame.
    World::EndOfFrame();
    g->SetActive(true);
    // The kept label's own frame is the next step's baseline, so emptying the glyph cache is
    // compared with the italic frame.
    before = after;
  }
}
