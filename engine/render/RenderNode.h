// The common base of every component the renderer looks at while it walks the scene (widgets, sprites,
// canvases, groups, masks, effects). One cast to this base and a look at its role replaces a cast per kind.
#pragma once

#include "engine/core/Component.h"

class RenderNode : public Component {
 public:
  enum class Role { Drawable, Canvas, Group, Mask, Effect };
  explicit RenderNode(Role role) : role_(role) {}
  Role role() const { return role_; }

 private:
  Role role_;
};
