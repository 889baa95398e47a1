/*
 * Storage and starting values for the camera's shared, publicly writable state.
 */
#include "engine/render/Camera.h"

Vector3 Camera::position{0, 0, -10};
float Camera::orthographicSize = 5;
float Camera::pixelWidth = 1080;
float Camera::pixelHeight = 1920;
