// Tween shortcuts on engine objects: moves, scales, rotations, jumps and paths of transforms, size and anchor
// tweens of UI rectangles, colour and alpha fades of widgets and canvas groups. Every shortcut is tied to the
// object's life (it ends silently when the object is destroyed) and uses the animated component as its id,
// so DOTween::Kill(transform) stops every tween on that transform.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/DOTween.h"

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;

TweenPtr DOMove(Transform* t, Vector3 end, float duration);
TweenPtr DOMoveX(Transform* t, float end, float duration);
TweenPtr DOMoveY(Transform* t, float end, float duration);
TweenPtr DOLocalMove(Transform* t, Vector3 end, float duration);
TweenPtr DOLocalMoveX(Transform* t, float end, float duration);
TweenPtr DOLocalMoveY(Transform* t, float end, float duration);
TweenPtr DOScale(Transform* t, Vector3 end, float duration);
TweenPtr DOScale(Transform* t, float end, float duration);  // all axes
TweenPtr DOScaleX(Transform* t, float end, float duration);
TweenPtr DOScaleY(Transform* t, float end, float duration);
TweenPtr DORotate(Transform* t, Vector3 end_euler, float duration);       // world rotation (z)
TweenPtr DOLocalRotate(Transform* t, Vector3 end_euler, float duration);  // local euler angles
TweenPtr DOJump(Transform* t, Vector3 end, float jump_power, int num_jumps, float duration);
TweenPtr DOLocalJump(Transform* t, Vector3 end, float jump_power, int num_jumps, float duration);
TweenPtr DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear);
TweenPtr DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                     PathType type = PathType::Linear);
TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10);

TweenPtr DOSizeDelta(RectTransform* t, Vector2 end, float duration);
TweenPtr DOAnchorPos(RectTransform* t, Vector2 end, float duration);
TweenPtr DOAnchorPosX(RectTransform* t, float end, float duration);
TweenPtr DOAnchorPosY(RectTransform* t, float end, float duration);

TweenPtr DOColor(Graphic* g, Color end, float duration);
TweenPtr DOFade(Graphic* g, float end_alpha, float duration);
TweenPtr DOFade(CanvasGroup* g, float end_alpha, float duration);
