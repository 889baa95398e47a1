// What the three take-over dialogs share: coming up on the play screen's dialog layer with a pop, the
// slide away when closed, the press effect of their buttons, and opening one from its layout.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Templates.h"

class Button;
class Component;
class Transform;

class TakeOverDialog {
 public:
  static constexpr float CLOSE_Y = 1920;
  static constexpr float CLOSE_TIME = 0.2f;
  static constexpr float POP_SCALE = 1.1f;

  // A new dialog of type T from `layout` on the dialog layer; nullptr (logged) when it cannot be built.
  template <class T>
  static T* Create(const char* layout) {
    GameObject* obj = Templates::Instantiate(layout, Layer());
    if (!obj) return nullptr;  // Templates said why
    T* dialog = obj->GetComponent<T>();
    if (!dialog) {
      Log::Error(std::string("the layout ") + layout + " carries no take-over script; no dialog");
      Destroy(obj);
    }
    return dialog;
  }
  // The play screen's dialog layer (nullptr off the play screen: the dialog stays where it was made).
  static Transform* Layer();
  // Attaches to the dialog layer, plays "se_open", sets local y 0 and pops in.
  static void Show(Component* dialog);
  // Slides to local y 1920 with in-out-back easing, plays "se_close" and goes 0.2 s later.
  static void Close(Component* dialog);
  // The fading copy of a pressed button's picture.
  static void Press(Button* button);
  static void PlaySE(const char* name);
};
