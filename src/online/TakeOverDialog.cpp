/*
 * Moves a dialog in and out with tweens and sounds, working only on the component it is given and
 * keeping no state of its own.
 */
#include "online/TakeOverDialog.h"

#include "core/AudioManager.h"
#include "core/ImageExtension.h"
#include "core/TransformExtension.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "core/Services.h"

Transform* TakeOverDialog::Layer() { return Services::Get().layers->FrontLayer(); }

void TakeOverDialog::Show(Component* dialog) {
  Transform* t = dialog->transform();
  // Passing false keeps the dialog's local placement under the new parent.
  if (Transform* layer = Layer()) t->SetParent(layer, false);
  PlaySE("se_open");
  TransformExtension::SetLocalPosY(t, 0);
  TransformExtension::DoScaleUpDown(t, POP_SCALE);
}

void TakeOverDialog::Close(Component* dialog) {
  DOLocalMoveY(dialog->transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  PlaySE("se_close");
  // The delay equals the slide's length, so the transform outlives the tween that moves it.
  Destroy(dialog->gameObject(), CLOSE_TIME);
}

void TakeOverDialog::Press(Button* button) {
  if (button) ImageExtension::Spread(button->GetComponent<Image>(), 1.2f, 0.5f);
}

void TakeOverDialog::PlaySE(const char* name) {
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySE(name);
}
