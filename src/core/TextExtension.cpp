/*
 * Passes NumberLabel a function that builds the text, not a finished string, so each run uses the
 * notation then in force.
 */
#include "core/TextExtension.h"

#include "core/BigText.h"
#include "core/NumberLabel.h"
#include "core/PlayerSettings.h"
#include "engine/render/Text.h"

void TextExtension::SetText(Text* label, const BigInteger& value, const std::string& before, const std::string& after) {
  // Captured by copy, because the function is kept beyond this call and references would dangle.
  NumberLabel::Show(label, [value, before, after] {
    return before + BigText::Short(value, PlayerSettings::GetNotation()) + after;
  });
}

void TextExtension::SetTextGold(Text* label, const BigInteger& value) {
  NumberLabel::Show(label, [value] { return BigText::Long(value, PlayerSettings::GetNotation()); });
}

void TextExtension::SetTextComposed(Text* label, std::function<std::string()> compose) {
  NumberLabel::Show(label, std::move(compose));
}
