/*
 * Instantiates Tweener once for each type the header declares extern.
 */
#include "engine/tween/Tweener.h"

template class Tweener<float>;
template class Tweener<int>;
template class Tweener<Vector2>;
template class Tweener<Vector3>;
template class Tweener<Color>;
