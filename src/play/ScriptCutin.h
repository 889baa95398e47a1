// The banner that sweeps across the screen for about a second when a skill fires: the skill's title slides
// in from the left and its picture from the right, drift, and the band folds away; then the banner goes
// back to the pool. Its widgets are the pool template's "Band", "ImageChara" and "TextTitle".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class CanvasGroup;
class Image;
class Text;

class ScriptCutin : public Component {
 public:
  static constexpr float TIME_IN = 0.2f, TIME_DRIFT = 0.7f, TIME_OUT = 0.1f;  // 1.0 s in all

  Ref<CanvasGroup> canvas_group;
  Ref<Text> text_title;
  Ref<Image> image_cutin;
  Ref<Image> image_chara;

  void Awake() override { Find(); }
  // Starts the cut-in of skill `skill` (title and picture from the skill manager).
  void SetData(int skill);
  Component* CloneTo(GameObject* target) const override;

 private:
  void Find();
  Routine Run(int skill);
  RoutineHandle running;
};
