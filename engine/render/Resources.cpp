/*
 * Turns resource paths into sprites by reading PNG files, with an optional JSON list beside them,
 * from the content folder. The public methods go through LoadSheet or LoadFolder, which fill one
 * shared cache on first use and then answer from it. Failures are cached too, as empty lists, and
 * reach the callers as nullptr, so a list that is returned always has a first picture. A folder's
 * list is put together from its sheets' lists, so both hand out the same sprites. Files added or
 * changed later are not seen until Clear empties the cache.
 */
#include "engine/render/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;

namespace {
struct Cache {
  std::map<std::string, std::vector<SpritePtr>> sheets;  // path -> pictures (a single picture is a sheet of one)
  // Keys already reported as not found; for a named picture the key is the sheet path, '#' and the
  // name, so each missing name gets its own warning.
  std::set<std::string> warned;
};
// The static is built on the first call, so the cache is ready whenever the first request comes.
Cache& C() {
  static Cache c;
  return c;
}

void WarnOnce(const std::string& path, const std::string& what) {
  // insert reports true only when the path was not yet in the set, which limits the log to one
  // line per path until Clear.
  if (C().warned.insert(path).second) Log::Warning("resource not found: " + path + (what.empty() ? "" : " (" + what + ")"));
}

// The content folder is asked for on each call, while the cache is keyed by the relative path
// alone. After a change of folder, cached paths therefore keep their old pictures until Clear.
std::string ContentFile(const std::string& rel) { return Application::contentPath() + "/" + rel; }

std::shared_ptr<Texture> LoadTexture(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    Log::Warning("cannot read picture " + file + ": " + IMG_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(s);
  // A texture without a surface counts as a failed load, so the sheet readers can rely on its
  // width and height.
  if (!tex->surface()) return nullptr;
  return tex;
}

// Falls back when the value is no array, is too short or holds a non-number at that index, so a
// pivot of [0.25] reads as 0.25 and 0.5.
float JsonFloat(const nlohmann::json& j, std::size_t i, float fallback) {
  return j.is_array() && i < j.size() && j[i].is_number() ? j[i].get<float>() : fallback;
}

// Reads a sheet's picture list; a damaged list gives what could be read and one warning.
std::vector<SpritePtr> ReadSheet(const std::string& path, const std::shared_ptr<Texture>& tex, const std::string& json_file) {
  std::vector<SpritePtr> out;
  std::ifstream in(json_file);
  // With exceptions switched off, a parse failure gives a discarded value instead of throwing. An
  // unreadable file ends up there as well, because it parses as empty input.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
    Log::Warning("sprite sheet list is damaged: " + json_file);
    return out;
  }
  for (const auto& e : doc["sprites"]) {
    if (!e.is_object()) continue;
    auto sp = std::make_shared<Sprite>();
    sp->name = e.value("name", std::string());
    sp->texture = tex;
    sp->x = e.value("x", 0), sp->y = e.value("y", 0), sp->w = e.value("w", 0), sp->h = e.value("h", 0);
    // Keep the rectangle inside the page so a wrong list cannot read outside the pixels.
    sp->x = std::clamp(sp->x, 0, tex->width());
    sp->y = std::clamp(sp->y, 0, tex->height());
    // The size limits use the corner already clamped above, so the order matters. On a page 256
    // wide, x 200 with w 100 gives w 56, and x 300 becomes 256 with w 0.
    sp->w = std::clamp(sp->w, 0, tex->width() - sp->x);
    sp->h = std::clamp(sp->h, 0, tex->height() - sp->y);
    if (e.contains("pivot")) sp->pivot = {JsonFloat(e["pivot"], 0, 0.5f), JsonFloat(e["pivot"], 1, 0.5f)};
    if (e.contains("border")) {
      const auto& b = e["border"];
      // The list's order is left, bottom, right, top; missing entries count as 0.
      sp->border_l = JsonFloat(b, 0, 0), sp->border_b = JsonFloat(b, 1, 0);
      sp->border_r = JsonFloat(b, 2, 0), sp->border_t = JsonFloat(b, 3, 0);
    }
    // Keeps the value positive: 0 or a negative number becomes 0.001.
    if (e.contains("pixelsPerUnit")) sp->pixelsPerUnit = std::max(0.001f, e.value("pixelsPerUnit", 100.0f));
    out.push_back(std::move(sp));
  }
  return out;
}

// The rectangle takes the full texture size; position, pivot and border keep the defaults of
// Sprite.
SpritePtr WholePicture(const std::string& name, const std::shared_ptr<Texture>& tex) {
  auto sp = std::make_shared<Sprite>();
  sp->name = name;
  sp->texture = tex;
  sp->w = tex->width();
  sp->h = tex->height();
  return sp;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A picture or sheet at `path` (no extension), loaded once. Returns nullptr when there is none.
const std::vector<SpritePtr>* LoadSheet(const std::string& path) {
  auto& cache = C().sheets;
  // An empty list marks a path that was tried before without result, so the disk is not searched
  // again.
  if (auto it = cache.find(path); it != cache.end()) return it->second.empty() ? nullptr : &it->second;
  std::vector<SpritePtr> list;
  const std::string png = ContentFile(path + ".png");
  std::error_code ec;
  if (fs::is_regular_file(png, ec)) {
    if (auto tex = LoadTexture(png)) {
      const std::string json = ContentFile(path + ".json");
      // The JSON file decides between sheet and single picture. If it exists but is damaged, the
      // list stays empty and the path counts as missing; there is no fallback to the whole
      // picture.
      if (fs::is_regular_file(json, ec)) list = ReadSheet(path, tex, json);
      else list.push_back(WholePicture(BaseName(path), tex));
    }
  }
  // Entries of a std::map stay in place when others are added, so the returned pointer holds until
  // Clear.
  auto& slot = cache[path];
  slot = std::move(list);
  return slot.empty() ? nullptr : &slot;
}

// Every picture of a folder, sorted by file name; each file counts as one picture (a sheet gives all of its).
const std::vector<SpritePtr>* LoadFolder(const std::string& path) {
  auto& cache = C().sheets;
  if (auto it = cache.find(path); it != cache.end()) return it->second.empty() ? nullptr : &it->second;
  std::vector<SpritePtr> list;
  std::error_code ec;
  const fs::path dir = ContentFile(path);
  if (fs::is_directory(dir, ec)) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".png") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting makes the result repeatable. Names compare
    // character by character, which puts "a10" before "a2". The path's trailing '/' lets path + n
    // form the same key as a direct request for that picture.
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
      if (const auto* sheet = LoadSheet(path + n)) list.insert(list.end(), sheet->begin(), sheet->end());
  }
  auto& slot = cache[path];
  slot = std::move(list);
  return slot.empty() ? nullptr : &slot;
}
}  // namespace

SpritePtr Resources::LoadSprite(const std::string& path) {
  // "sheet#name": one named picture of a sheet.
  if (const auto hash = path.find('#'); hash != std::string::npos) return LoadSprite(path.substr(0, hash), path.substr(hash + 1));
  if (!path.empty() && path.back() == '/') {
    const auto* folder = LoadFolder(path);
    if (!folder) {
      WarnOnce(path, "folder");
      return nullptr;
    }
    return folder->front();
  }
  const auto* sheet = LoadSheet(path);
  if (!sheet) {
    WarnOnce(path, "");
    return nullptr;
  }
  return sheet->front();
}

// When names repeat within a sheet, the first one in the list wins.
SpritePtr Resources::LoadSprite(const std::string& sheet_path, const std::string& name) {
  const auto* sheet = LoadSheet(sheet_path);
  if (sheet)
    for (const auto& sp : *sheet)
      if (sp->name == name) return sp;
  WarnOnce(sheet_path + "#" + name, sheet ? "no such picture in the sheet" : "");
  return nullptr;
}

// Returns a copy of the list, so callers may reorder or trim it without touching the cache; the
// sprites themselves are shared.
std::vector<SpritePtr> Resources::LoadAllSprites(const std::string& path) {
  const bool folder = !path.empty() && path.back() == '/';
  const auto* list = folder ? LoadFolder(path) : LoadSheet(path);
  if (!list) {
    WarnOnce(path, folder ? "folder" : "");
    return {};
  }
  return *list;
}

// Answers by really loading, so a later request for the same path is served from the cache. A file
// that cannot be read, or a folder without usable pictures, counts as absent. Unlike the load
// methods it adds no "not found" warning.
bool Resources::Exists(const std::string& path) {
  if (const auto hash = path.find('#'); hash != std::string::npos) {
    const auto* sheet = LoadSheet(path.substr(0, hash));
    if (!sheet) return false;
    const std::string name = path.substr(hash + 1);
    return std::any_of(sheet->begin(), sheet->end(), [&](const SpritePtr& s) { return s->name == name; });
  }
  const bool folder = !path.empty() && path.back() == '/';
  return (folder ? LoadFolder(path) : LoadSheet(path)) != nullptr;
}

// Dropping the warnings too lets a path that is still missing be reported again.
void Resources::Clear() {
  C().sheets.clear();
  C().warned.clear();
}
