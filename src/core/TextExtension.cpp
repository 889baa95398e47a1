#include "core/TextExtension.h"

#include "core/BigText.h"
#include "engine/render/Text.h"

void TextExtension::SetText(Text* label, const BigInteger& value, const std::string& before, const std::string& after) {
  label->text = before + BigText::Short(value) + after;
}

void TextExtension::SetTextGold(Text* label, const BigInteger& value) { label->text = BigText::Long(value); }
