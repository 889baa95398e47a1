// Owns the SDL renderer and draws the whole scene when RenderFrame is called (the engine calls it every
// window frame, and headless only when pixels are asked for): the world's sprites in sortingOrder,
// then every canvas in sortingOrder with its widgets in hierarchy order. A real window letterboxes
// the logical 1080 x 1920 screen into any window size (SDL_RenderGeometry on the window's renderer);
// headless mode draws the same batches with our own CPU rasteriser into an off-screen surface of the
// logical size (no display needed).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

class Renderer {
 public:
  static constexpr int LOGICAL_WIDTH = 1080, LOGICAL_HEIGHT = 1920;
  struct ViewRect {
    int x, y, w, h;
  };

  // Opens the window (or the off-screen surface). The camera's screen size becomes the logical size.
  static bool Init(bool headless, int window_w = 540, int window_h = 960, int logical_w = LOGICAL_WIDTH,
                   int logical_h = LOGICAL_HEIGHT);
  // The logical screen for a window of that shape: 1080 wide on a screen taller than 9:16, else 1920 tall,
  // the other side following the window, so that any window shape is filled without bars.
  static ViewRect LogicalSizeFor(int window_w, int window_h);
  // A real window that changed shape: the logical screen follows it (headless keeps its surface).
  static void SetLogicalSize(int logical_w, int logical_h);
  // Clears and draws the whole scene (and, headless, finishes it into the surface).
  static void RenderFrame();
  // Full screen on the window's display (the logical screen follows its shape), or back to the window.
  // Headless there is no window: only the state is kept.
  static void SetFullScreen(bool on);
  static bool fullScreen();
  // Shows the frame in the window.
  static void Present();
  // Writes the current frame as PNG (call after RenderFrame, before Present). False with a logged reason.
  static bool SaveScreenshot(const std::string& png_path);
  // A copy of the current frame (caller frees it with SDL_FreeSurface); nullptr if there is none.
  static SDL_Surface* CaptureFrame();
  static void Shutdown();

  static bool initialized();
  static bool headless();
  static SDL_Renderer* sdlRenderer();
  static SDL_Window* window();
  static SDL_Surface* offscreenSurface();  // headless target; nullptr with a window
  // Counts renderer lifetimes: textures made for an older one are made again.
  static std::uint64_t generation();
  static int logicalWidth();
  static int logicalHeight();
  // Where the logical screen lands in a window of the given size (letterbox bars around it).
  static ViewRect LetterboxRect(int window_w, int window_h, int logical_w = LOGICAL_WIDTH, int logical_h = LOGICAL_HEIGHT);

  static Color clearColor;
  // Draw calls and triangles of the last frame (and its pixels while measuring).
  static RenderContext::Stats lastFrameStats();

  // Benchmarks: counts the pixels sent and times RenderFrame and Present (wall clock, and the process's
  // CPU clock, every thread, when RenderFrame starts). Off by default: the clocks cost a system call.
  struct Timing {
    double draw_start_cpu = 0;  // process CPU seconds when the last RenderFrame began
    double draw_seconds = 0;    // wall time of the last RenderFrame
    double present_seconds = 0; // wall time of the last Present
  };
  static void SetMeasuring(bool on);
  // What opaque pictures hide completely is left out of the frame (on by default; off for comparing).
  static void SetHideCovered(bool on);
  // Pieces left out of the last frame as hidden.
  static int lastHiddenPieces();
  static Timing lastTiming();
};
