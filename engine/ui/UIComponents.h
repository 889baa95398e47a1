// Registers the UI widgets, layout parts and groups with the ComponentRegistry, so layout files can
// name them: Button, Toggle, Slider, InputField, ScrollRect, RectMask2D (and Mask), VerticalLayoutGroup,
// HorizontalLayoutGroup, GridLayoutGroup, ContentSizeFitter, LayoutElement, CanvasGroup, EventTrigger.
#pragma once

void RegisterUIComponents();
