/*
 * Keeps a copy in memory beside the system clipboard and chooses between them by headless mode and
 * the state of SDL video.
 */
#include "engine/device/Clipboard.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {
std::string g_text;  // headless clipboard, and the fallback when the system one fails
}

void Clipboard::SetText(const std::string& text) {
  g_text = text;
  if (Application::headless()) return;
  if (SDL_SetClipboardText(text.c_str()) != 0)
    Log::Warning(std::string("system clipboard not available (") + SDL_GetError() + "); the text stays inside the game");
}

std::string Clipboard::GetText() {
  if (Application::headless()) return g_text;
  // With video running, no text means an empty clipboard; without it the system cannot be asked,
  // so the copy answers.
  if (!SDL_HasClipboardText()) return SDL_WasInit(SDL_INIT_VIDEO) ? std::string() : g_text;
  // SDL allocates this text, so SDL_free must release it.
  char* t = SDL_GetClipboardText();
  std::string r = t ? t : "";
  SDL_free(t);
  return r;
}

void Clipboard::Reset() { g_text.clear(); }
