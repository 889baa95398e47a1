/*
 * Plays a banner as one coroutine that starts the tweens of a phase, waits out the phase and goes
 * on to the next, then frees the object. SetData is the way in and may be called while the banner
 * is showing: it stops the old run and kills the tweens tagged with this component before starting
 * anew. Run sets the starting poses itself, because a pooled banner comes back as its last run
 * left it.
 */
#include "play/ScriptCutin.h"

#include "core/ImageExtension.h"
#include "core/PoolItem.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/CanvasGroup.h"
#include "rules/SkillManager.h"

void ScriptCutin::Find() {
  GameObject* me = gameObject();
  canvas_group = me->GetComponent<CanvasGroup>();
  if (!canvas_group) canvas_group = me->AddComponent<CanvasGroup>();
  // The component type is taken from the Ref passed in. A missing widget is logged and left null,
  // and Run then plays without it.
  auto part = [me](const char* path, auto& out) {
    using T = std::remove_reference_t<decltype(*out.get())>;
    Transform* t = me->transform()->Find(path);
    out = t ? t->gameObject()->GetComponent<T>() : nullptr;
    if (!out) Log::Error(std::string("cut-in: no \"") + path + "\" in " + me->name);
  };
  part("TextTitle", text_title);
  part("Band", image_cutin);
  part("ImageChara", image_chara);
}

Component* ScriptCutin::CloneTo(GameObject* target) const {
  // The copy finds its own widgets when it wakes.
  auto* c = target->AddComponent<ScriptCutin>();
  c->SetEnabled(enabled());
  return c;
}

void ScriptCutin::SetData(int skill) {
  if (!text_title || !image_cutin || !image_chara) Find();
  // The old run must stop first: a second SetData at 0.5 s would otherwise see the banner freed at
  // 1.0 s, halfway through the new run.
  if (running.running()) running.Stop();
  DOTween::Kill(this);
  running = StartCoroutine(Run(skill));
}

Routine ScriptCutin::Run(int skill) {
  SkillManager* sm = SkillManager::Instance();
  Transform* me = transform();
  if (canvas_group) canvas_group->alpha = 1;
  me->SetLocalEulerAngles({0, 0, 3});
  me->SetLocalPosition({0, 0, 0});
  if (image_cutin) {
    image_cutin->transform()->SetLocalScale({1, 0, 0});
    // Opening takes 0.3 s against a phase of 0.2 s, so the band finishes unfolding during the
    // drift.
    DOScaleY(image_cutin->transform(), 1, 0.3f)->SetId(this);
  }
  if (text_title) {
    text_title->SetText("");
    // The previous run folded the title to height 0, so it must be opened again or it would stay
    // invisible.
    text_title->transform()->SetLocalScale({1, 1, 0});
    text_title->SetText((sm ? sm->GetTitle(skill) : std::string()) + "!!");
    TransformExtension::DOLocalMoveFromToX(text_title->transform(), -1000, -210, TIME_IN, 0)->SetId(this);
  }
  if (image_chara) {
    image_chara->SetSprite(sm ? sm->GetSprite(skill) : nullptr);
    ImageExtension::DoFadeFromTo(image_chara.get(), 0, 1, 0.3f)->SetId(this);
    TransformExtension::DOLocalMoveFromToX(image_chara->transform(), 1000, 360, TIME_IN, 0)->SetId(this);
  }
  co_await Wait(TIME_IN);

  // The title creeps from -210 to -180 and the picture from 360 to 320, each carrying on in the
  // direction it came in.
  if (text_title) DOLocalMoveX(text_title->transform(), -180, TIME_DRIFT)->SetEase(Ease::Linear)->SetId(this);
  if (image_chara) DOLocalMoveX(image_chara->transform(), 320, TIME_DRIFT)->SetEase(Ease::Linear)->SetId(this);
  co_await Wait(TIME_DRIFT);

  if (text_title) DOScaleY(text_title->transform(), 0, TIME_OUT)->SetEase(Ease::InBack)->SetId(this);
  if (image_cutin) DOScaleY(image_cutin->transform(), 0, TIME_OUT)->SetEase(Ease::InBack)->SetId(this);
  if (image_chara) ImageExtension::Spread(image_chara.get(), 1.5f, 0.3f);
  co_await Wait(TIME_OUT);

  PoolItem::FreeInstance(gameObject());
}
