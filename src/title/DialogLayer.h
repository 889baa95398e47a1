// Making one of the play screen's dialogs from its layout, on the dialog layer (`fr_canvas`).
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Templates.h"
#include "core/Services.h"

// The dialog's script on a new copy of layout `tmpl`, or nullptr (logged) when the layout lacks it.
template <class T>
T* CreateDialog(const char* tmpl, const char* what) {
  Transform* layer = Services::Get().layers->FrontLayer();
  GameObject* obj = Templates::Instantiate(tmpl, layer);
  if (!obj) return nullptr;  // Templates said why
  T* dialog = obj->GetComponent<T>();
  if (!dialog) {
    Log::Error(std::string("the layout ") + tmpl + " carries no script for the " + what);
    Destroy(obj);
  }
  return dialog;
}
