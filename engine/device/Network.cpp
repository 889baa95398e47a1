/*
 * Answers from two file-level values: a forced answer that counts only in headless runs, and
 * otherwise the configured flag, which starts as false.
 */
#include "engine/device/Network.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {
bool g_configured = false;
std::optional<bool> g_forced;
}  // namespace

bool Network::IsReachable() {
  if (g_forced && Application::headless()) return *g_forced;
  return g_configured;
}

void Network::SetServerConfigured(bool configured) { g_configured = configured; }
bool Network::serverConfigured() { return g_configured; }

void Network::SetReachable(std::optional<bool> forced) {
  if (forced && !Application::headless()) Log::Warning("Network::SetReachable is for headless runs; ignored");
  // Stored even after the warning; IsReachable is what disregards it in a window run.
  g_forced = forced;
}
