#include "engine/render/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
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

std::uint32_t BigEndian(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The PNG chunks' checksum (CRC-32 of ISO 3309), a byte at a time from a table.
std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<unsigned char> ReadBytes(const std::string& file) {
  std::vector<unsigned char> bytes;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return bytes;
  const std::streamoff size = in.tellg();
  if (size <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
  return bytes;
}

// Whether the bytes are a whole, undamaged PNG as far as can be told without unpacking the pixels: the
// signature, a header the decoder takes (sizes, pixel formats), every chunk complete with a matching
// checksum, pixel data, and the end chunk. Gives the size from the header.
bool WholePng(const std::vector<unsigned char>& b, int& w, int& h) {
  static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 + 25 || !std::equal(SIGNATURE, SIGNATURE + 8, b.begin())) return false;
  const unsigned char* ihdr = b.data() + 8;
  if (BigEndian(ihdr) != 13 || !std::equal(ihdr + 4, ihdr + 8, "IHDR")) return false;
  const std::uint32_t width = BigEndian(ihdr + 8), height = BigEndian(ihdr + 12);
  constexpr std::uint32_t MAX_SIDE = 1000000;  // the decoder's own limit
  if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  const int depth = ihdr[16], type = ihdr[17];
  const bool depth_ok = type == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                        : type == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                        : (type == 2 || type == 4 || type == 6) && (depth == 8 || depth == 16);
  if (!depth_ok || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] > 1) return false;
  bool pixels = false;
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::uint32_t length = BigEndian(b.data() + at);
    if (length > 0x7FFFFFFFu || length > b.size() - at - 12) return false;  // cut off
    const unsigned char* type_and_data = b.data() + at + 4;
    if (Crc32(type_and_data, length + 4) != BigEndian(type_and_data + 4 + length)) return false;
    if (std::equal(type_and_data, type_and_data + 4, "IDAT")) pixels = true;
    if (std::equal(type_and_data, type_and_data + 4, "IEND")) {
      if (!pixels) return false;
      w = static_cast<int>(width);
      h = static_cast<int>(height);
      return true;
    }
    at += 12 + length;
  }
  return false;  // no end chunk
}

std::shared_ptr<Texture> LoadTexture(const std::string& file) {
  // A whole PNG's pixels wait for its first draw. Anything else is decoded now, as it always was: a
  // damaged or foreign file is refused (or, where the decoder takes it anyway, used) at once.
  std::vector<unsigned char> bytes = ReadBytes(file);
  int w = 0, h = 0;
  if (WholePng(bytes, w, h)) return std::make_shared<Texture>(file, std::move(bytes), w, h);
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    Log::Warning("cannot read picture " + file + ": " + IMG_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(s);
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
