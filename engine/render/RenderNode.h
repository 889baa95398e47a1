// The common base of every component the renderer looks at while it walks the scene (widgets, sprites,
// canvases, groups, masks, effects). One cast to this base and a look at its role replaces a cast per kind.
#pragma once

#include "engine/core/Component.h"

class Graphic;  // engine/render/Graphic.h

class RenderNode : public Component {
 public:
  enum class Role { Drawable, Canvas, Group, Mask, Effect };
  explicit RenderNode(Role role) : role_(role) { render_node_ = this; }
  Role role() const { return role_; }
  // The node as a UI widget, or nullptr (sprites, particles and the other roles).
  Graphic* graphic() const { return graphic_; }

 protected:
  // Set by Graphic's constructor.
  Graphic* graphic_ = nullptr;

 private:
  Role role_;
};
