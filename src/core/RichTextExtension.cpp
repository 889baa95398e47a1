/*
 * Writes rich numbers into labels and starts the tweens that move and fade them. The three motions
 * first go through Prepare for size and colour, then start tweens that run side by side; Spread
 * leaves the label alone and animates a copy.
 */
#include "core/RichTextExtension.h"

#include "core/BigText.h"
#include "core/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"

namespace {
void Prepare(Text* label, Color color, int font_size) {
  if (font_size != 0) label->fontSize = font_size;
  // Alpha goes back to 1, so a label that an earlier motion faded to 0 shows again when reused.
  if (color == Color::clear()) color = {label->color.r, label->color.g, label->color.b, 1};
  label->color = color;
}
}  // namespace

void RichTextExtension::SetText(Text* label, const BigInteger& value, int font_size, const std::string& before,
                                const std::string& after) {
  label->fontSize = font_size;
  bool overflow = false;
  const std::string number = BigText::RichShort(value, font_size, &overflow, PlayerSettings::GetNotation());
  label->text = overflow ? std::string(BigText::OVERFLOW_TEXT) : before + number + after;
}

void RichTextExtension::MoveUp(Text* label, Color color, int font_size, float move) {
  Prepare(label, color, font_size);
  Transform* t = label->transform();
  DOMove(t, {0, move, 0}, 0.8f)->SetRelative();
  // Two yoyo loops of 0.1 s: up to 1.3, then back, 0.2 s in all.
  DOScale(t, 1.3f, 0.1f)->SetLoops(2, LoopType::Yoyo);
  DOFade(label, 0, 0.3f)->SetDelay(0.5f);
}

void RichTextExtension::ScaleUp(Text* label, Color color, int font_size, float) {
  Prepare(label, color, font_size);
  Transform* t = label->transform();
  t->SetLocalScale({1, 1, 0});
  DOScale(t, 1.2f, 0.8f);
  DOFade(label, 0, 0.3f)->SetDelay(0.5f);
}

void RichTextExtension::MoveJump(Text* label, Color color, int font_size, float) {
  Prepare(label, color, font_size);
  Transform* t = label->transform();
  DOJump(t, {-0.5f, 0, 0}, 1, 1, 0.7f)->SetRelative();
  // Set before the scale tween so that it shrinks from 2.
  t->SetLocalScale({2, 2, 0});
  DOScale(t, 1.0f, 0.7f);
  DOFade(label, 0, 0.3f)->SetDelay(0.4f);
}

GameObject* RichTextExtension::Spread(Text* label, float scale, float time) {
  Transform* src = label->transform();
  GameObject* copy = Instantiate(label->gameObject(), src->parent(), false);
  if (!copy) return nullptr;
  DOScale(copy->transform(), scale, time);
  // With time 0.6 the fade waits 0.3 s and lasts 0.3 s, ending just as the copy is destroyed.
  if (auto* text = copy->GetComponent<Text>()) DOFade(text, 0, time * 0.5f)->SetDelay(time * 0.5f);
  Destroy(copy, time);
  return copy;
}
