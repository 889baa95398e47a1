/*
 * Groups the items and paints one PNG per group: a title line, then a grid of thumbnails over
 * checkerboards with labels below. Each group is laid out from its own largest picture, so box
 * size and column count differ between sheets. The pictures are read back from disk, so their
 * files must be written first. Loaded surfaces are shared by all groups and freed after the last
 * one, and a sheet that cannot be saved does not stop the others.
 */
#include "ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

bool ContactSheet::WriteAll(const std::vector<SheetItem>& items, const std::string& sheet_dir) {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "hk_contentgen: cannot start the font renderer: %s\n", TTF_GetError());
    return false;
  }
  TTF_Font* font = TTF_OpenFont(FONT_FILE, 15);
  if (!font) {
    std::fprintf(stderr, "hk_contentgen: cannot open %s: %s\n", FONT_FILE, TTF_GetError());
    TTF_Quit();
    return false;
  }
  std::filesystem::create_directories(sheet_dir);
  std::map<std::string, std::vector<SheetItem>> groups;
  for (auto& it : items) groups[it.group].push_back(it);
  std::map<std::string, SDL_Surface*> loaded;
  // Keeps a loaded file for later calls, since it is needed for measuring and again for painting,
  // and many items may share one file. A failed load stays null in the map and is tried again on
  // the next call.
  auto load = [&](const std::string& file) {
    auto& s = loaded[file];
    if (!s) s = IMG_Load(file.c_str());
    return s;
  };
  bool ok = true;
  for (auto& [group, list] : groups) {
    // Sprites cut from one file come out in reading order, by y and then x.
    std::sort(list.begin(), list.end(), [](const SheetItem& a, const SheetItem& b) {
      return a.file != b.file ? a.file < b.file : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    int max_w = 1, max_h = 1;
    for (auto& it : list) {
      SDL_Surface* s = load(it.file);
      if (!s) continue;
      max_w = std::max(max_w, it.w ? it.w : s->w), max_h = std::max(max_h, it.h ? it.h : s->h);
    }
    int box_h = max_h > 400 ? 320 : 160, box_w = max_h > 400 ? 180 : 160;
    if (max_w > max_h * 2) box_w = 320;
    const int label_h = 36, pad = 8;
    // With boxes 160 wide, 1600 / 168 allows 9 columns, and 20 pictures then take (20 + 8) / 9 = 3
    // rows.
    int cols = std::max(1, std::min(int(list.size()), 1600 / (box_w + pad)));
    int rows = int((list.size() + cols - 1) / cols);
    int W = cols * (box_w + pad) + pad, H = rows * (box_h + label_h + pad) + pad + 30;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 250, 246, 236, 255));
    SDL_Color ink{43, 29, 58, 255};
    if (SDL_Surface* t = TTF_RenderUTF8_Blended(font, (group + "  (" + std::to_string(list.size()) + ")").c_str(), ink)) {
      SDL_Rect d{pad, 6, t->w, t->h};
      SDL_BlitSurface(t, nullptr, sheet, &d);
      SDL_FreeSurface(t);
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const SheetItem& it = list[i];
      int cx = pad + int(i % cols) * (box_w + pad), cy = 30 + pad + int(i / cols) * (box_h + label_h + pad);
      // Checkerboard behind the picture shows its transparent parts.
      for (int y = 0; y < box_h; y += 8)
        for (int x = 0; x < box_w; x += 8) {
          SDL_Rect r{cx + x, cy + y, std::min(8, box_w - x), std::min(8, box_h - y)};
          bool dark = ((x + y) / 8) % 2;
          SDL_FillRect(sheet, &r, SDL_MapRGBA(sheet->format, dark ? 200 : 225, dark ? 200 : 225, dark ? 210 : 232, 255));
        }
      SDL_Surface* src = load(it.file);
      if (src) {
        SDL_Rect sr = it.w ? SDL_Rect{it.x, it.y, it.w, it.h} : SDL_Rect{0, 0, src->w, src->h};
        // The smaller ratio fits the whole picture undistorted and also enlarges small ones: 512 x
        // 128 in a 320 x 160 box gives 0.625, so 320 x 80, centred with 40 pixels above and below.
        double k = std::min(double(box_w) / sr.w, double(box_h) / sr.h);
        int dw = std::max(1, int(sr.w * k)), dh = std::max(1, int(sr.h * k));
        SDL_Rect dr{cx + (box_w - dw) / 2, cy + (box_h - dh) / 2, dw, dh};
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(src, &sr, sheet, &dr);
      }
      if (SDL_Surface* t = TTF_RenderUTF8_Blended_Wrapped(font, it.label.c_str(), ink, box_w)) {
        SDL_Rect d{cx, cy + box_h + 2, t->w, t->h};
        // Wrapped text can be taller than label_h; the clip keeps it out of the row below.
        SDL_Rect clip{cx, cy + box_h + 2, box_w, label_h};
        SDL_SetClipRect(sheet, &clip);
        SDL_BlitSurface(t, nullptr, sheet, &d);
        SDL_SetClipRect(sheet, nullptr);
        SDL_FreeSurface(t);
      }
    }
    std::string name = group;
    // A folder group ends in a slash: "Image/Enemy/" becomes "Image_Enemy_", then loses its last
    // underscore.
    std::replace(name.begin(), name.end(), '/', '_');
    while (!name.empty() && name.back() == '_') name.pop_back();
    std::string file = sheet_dir + "/" + name + ".png";
    if (IMG_SavePNG(sheet, file.c_str()) != 0) {
      std::fprintf(stderr, "hk_contentgen: cannot write %s\n", file.c_str());
      ok = false;
    }
    SDL_FreeSurface(sheet);
  }
  for (auto& [f, s] : loaded) SDL_FreeSurface(s);
  TTF_CloseFont(font);
  TTF_Quit();
  return ok;
}
