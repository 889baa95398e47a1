#include "play/ScriptSkillButton.h"

#include <cmath>
#include <cstdio>

#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceClock.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/PlayManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/SqliteException.h"

namespace {
// Colours compared as the engine's widgets would see them: equal within a hair.
bool SameColor(Color a, Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::int64_t SecondsBetween(const DateTime& from, const DateTime& to) { return to.ToSeconds() - from.ToSeconds(); }
}  // namespace

void ScriptSkillButton::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptSkillButton> links("ScriptSkillButton", {
      {"button_skill", &ScriptSkillButton::button_skill},
      {"image_skill", &ScriptSkillButton::image_skill},
      {"text_time", &ScriptSkillButton::text_time},
      {"image_chara", &ScriptSkillButton::image_chara},
      LinkTable<ScriptSkillButton>::Value("skill_type"),
      LinkTable<ScriptSkillButton>::Value("time_next_limit"),
      LinkTable<ScriptSkillButton>::Value("time_next_use"),
  });
  links.Bind(*this, p);
  GameObject* me = gameObject();
  auto number = [&](const char* key, int& out) {
    if (auto it = p.find(key); it != p.end()) {
      if (it->is_number_integer()) out = it->get<int>();
      else Log::Error(Templates::Context(me) + ": \"" + key + "\" must be a whole number");
    }
  };
  number("skill_type", skill_type);
  number("time_next_limit", time_next_limit);
  number("time_next_use", time_next_use);
  // A button owns at least one second of effect and of cool-down; zero would divide the fill by nothing.
  if (time_next_limit < 1) time_next_limit = 1;
  if (time_next_use < 1) time_next_use = 1;
  if (skill_type < 1 || skill_type > SkillManager::BUTTON_MAX) {
    Log::Error(Templates::Context(me) + ": skill_type " + std::to_string(skill_type) + " is not a skill with a button");
    skill_type = 1;
  }
}

void ScriptSkillButton::Awake() {
  // The skill manager may have made the button available before it woke: keep it shown then.
  if (!is_enable) Show(false);
  Ref<ScriptSkillButton> self(this);
  button_skill->onClick.AddListener([self] {
    if (self) self->OnSkill();
  });
  StartCoroutine(TimerRoutine());
}

Routine ScriptSkillButton::TimerRoutine() {
  while (true) {
    if (limit > 0) {
      // While a boss holds the field the effect time stands still.
      const PlayManager* pm = PlayManager::Current();
      const bool stopped = pm && pm->game_type == GAME_STOP;
      if (!stopped) limit -= 1;
      if (limit <= 0) use_time = DeviceClock::Now().AddSeconds(time_next_use);
    }
    UpdateTime();
    co_await Wait(1.0f);
  }
}

void ScriptSkillButton::Init(bool init) {
  limit = 0;
  use_time = READY_TIME;
  if (auto* db = DataBaseManager::Instance()) {
    try {
      const std::string text = db->GetCoolTime(skill_type);
      if (auto t = DeviceClock::Parse(text)) use_time = *t;
      else Log::Warning("skill " + std::to_string(skill_type) + ": unreadable cool-down \"" + text + "\"; the skill is ready");
    } catch (const SqliteException& e) {
      Log::Error("skill " + std::to_string(skill_type) + ": the cool-down could not be read: " + e.what());
    }
  }
  is_enable = init;
  image_chara->gameObject()->SetActive(init);
  Show(init);
  UpdateTime();
}

void ScriptSkillButton::Show(bool on) {
  button_skill->transform()->SetLocalScale(on ? Vector3{1, 1, 0} : Vector3{0, 0, 0});
  // A rectangle shrunk to nothing still answers every point the raycast asks about: let touches pass.
  if (auto* face = button_skill->GetComponent<Image>()) face->raycastTarget = on;
}

bool ScriptSkillButton::GetCool() const { return limit <= 0 && DeviceClock::Now() <= use_time; }

void ScriptSkillButton::UpdateTime() {
  const DateTime now = DeviceClock::Now();
  if (limit > 0) {
    text_time->color = COLOR_EFFECT;
    text_time->SetText(TimeText(limit));
    image_skill->SetFillAmount(static_cast<float>(limit) / static_cast<float>(time_next_limit));
    return;
  }
  if (now < use_time) {
    const std::int64_t left = SecondsBetween(now, use_time);
    const int secs = left > 359999 ? 359999 : static_cast<int>(left);  // 99:59:59 is as far as a clock face goes
    text_time->color = COLOR_COOL;
    text_time->SetText(TimeText(secs));
    image_chara->color = COLOR_DIM;
    image_skill->color = Color::white();
    image_skill->SetFillAmount(1.0f - static_cast<float>(secs) / static_cast<float>(time_next_use));
    return;
  }
  // Ready: the bright look comes back once, on the first redraw after a cool-down.
  if (SameColor(image_chara->color, COLOR_DIM)) {
    image_chara->color = Color::white();
    image_skill->color = COLOR_READY;
  }
  // Full whatever came before (an effect dropped by a restart leaves the fill part-way otherwise).
  image_skill->SetFillAmount(1);
  text_time->SetText("");
}

void ScriptSkillButton::OnSkill() { UseSkill(); }

void ScriptSkillButton::UseSkill() {
  const DateTime now = DeviceClock::Now();
  if (!is_enable || limit > 0 || now < use_time) return;
  limit = time_next_limit;
  PoolExtensions::GetInstance(PoolItem::Energy2, transform()->position(), 1.0f);
  ImageExtension::Spread(image_skill.get(), 1.6f, 0.8f);
  // What is kept is the end of the effect and the cool-down together: a restart brings back the wait,
  // not the effect.
  use_time = now.AddSeconds(static_cast<std::int64_t>(limit) + time_next_use);
  SaveUseTime();
  if (SkillManager* sm = SkillManager::Instance()) sm->OnUseSkill(skill_type);
  UpdateTime();
}

void ScriptSkillButton::SkillReset() {
  image_skill->SetFillAmount(1);
  limit = 0;
  use_time = READY_TIME;
  SaveUseTime();
}

void ScriptSkillButton::SaveUseTime() {
  auto* db = DataBaseManager::Instance();
  if (!db) return;
  try {
    db->SetCoolTimeText(skill_type, DeviceClock::Format(use_time));
  } catch (const SqliteException& e) {
    Log::Error("skill " + std::to_string(skill_type) + ": the cool-down could not be saved: " + e.what());
  }
}

std::string ScriptSkillButton::TimeText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}
