// Registers the drawing components with the component registry so that layout files can name them:
// "Image", "Text", "SpriteRenderer", "Canvas", "CanvasGroup", "Outline", "BrightnessEffect",
// "SpriteAnimator", "ParticleEmitter", "Mask", "RectMask2D". Property names: RenderComponents.cpp.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

void RegisterRenderComponents();

// Readers shared with other layout code: a colour is [r, g, b] or [r, g, b, a] with channels 0..1, or
// "#RRGGBB" / "#RRGGBBAA" / a colour name; a vector is [x, y]. Anything else gives the fallback.
Color ReadLayoutColor(const nlohmann::json& j, Color fallback);
Vector2 ReadLayoutVector2(const nlohmann::json& j, Vector2 fallback);
