/*
 * Opens the help page, keeps it to one at a time and slides it out on closing. Start registers the
 * dialog and runs Opening, which spreads the setup over two frames; OnClose sets closing_, after
 * which Current no longer reports the dialog although it exists until the slide ends.
 */
#include "title/ScriptHelp.h"

#include "core/AudioManager.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Templates.h"
#include "title/DialogLayer.h"

namespace {
Ref<ScriptHelp> g_open;

}  // namespace

ScriptHelp* ScriptHelp::Current() {
  ScriptHelp* open = g_open.get();
  return open && !open->closing_ ? open : nullptr;
}

ScriptHelp* ScriptHelp::Open() {
  if (ScriptHelp* open = Current()) return open;
  ScriptHelp* dialog = CreateDialog<ScriptHelp>(TEMPLATE, "help dialog");
  if (dialog) g_open = Ref<ScriptHelp>(dialog);
  return dialog;
}

void ScriptHelp::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptHelp> links("ScriptHelp", {
      {"scroll_rest", &ScriptHelp::scroll_rest},
      {"button_close", &ScriptHelp::button_close}
  });
  links.Bind(*this, p);
}

void ScriptHelp::Awake() {
  Ref<ScriptHelp> self(this);
  if (button_close) button_close->onClick.AddListener([self] {
    if (self) self->OnClose();
  });
}

void ScriptHelp::Start() {
  if (!g_open) g_open = Ref<ScriptHelp>(this);
  StartCoroutine(Opening());
}

void ScriptHelp::OnDestroy() {
  // Only the registered dialog clears the entry; a newer one, opened while this was sliding out,
  // keeps its place.
  if (g_open.get() == this) g_open.reset();
}

// The scroll view stays inactive for the first frame and is positioned after the wait, because a
// position set before layout could not be relied on to hold.
Routine ScriptHelp::Opening() {
  if (Transform* layer = Services::Get().layers->FrontLayer()) transform()->SetParent(layer, false);
  AudioManager::Se("se_open");
  TransformExtension::SetLocalPosY(transform(), 0);
  if (scroll_rest) scroll_rest->gameObject()->SetActive(false);
  TransformExtension::DoScaleUpDown(transform(), 1.1f);
  co_await NextFrame();
  // The page has been laid out by now: show it from its first line.
  if (scroll_rest) {
    scroll_rest->gameObject()->SetActive(true);
    scroll_rest->SetVerticalNormalizedPosition(1);
  }
}

void ScriptHelp::OnClose() {
  // A second close would start another slide and another delayed Destroy.
  if (closing_) return;
  closing_ = true;
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  AudioManager::Se("se_close");
  Destroy(gameObject(), CLOSE_TIME);
}

bool ScriptHelp::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
