// Owns the output folder: writes pictures, sprite sheets (PNG + JSON of sprite rectangles) and WAV
// clips under their resource paths, and keeps the manifest and the contact-sheet index. Thread-safe.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Canvas.h"

struct NamedCanvas {
  std::string name;
  Canvas canvas;
};

// One picture as the contact sheets list it: which group it belongs to and what to print under it.
struct SheetItem {
  std::string group;  // folder or sheet path, e.g. "Image/Enemy/" or "Image/kiridot"
  std::string file;   // PNG file holding it
  std::string label;  // text under the thumbnail
  int x = 0, y = 0, w = 0, h = 0;  // rectangle inside the file (whole file when w is 0)
};

class ContentWriter {
 public:
  explicit ContentWriter(std::string out_dir);

  // A single picture at resource path P ("Image/icon_Coin" -> OUT/Image/icon_Coin.png).
  void Picture(const std::string& path, const Canvas& art, int scale, const std::string& label = "");
  // A picture drawn nine-sliced: also OUT/P.json naming it with its border (output pixels, all four sides),
  // which the game's loader reads like a one-picture sheet.
  void SlicedPicture(const std::string& path, const Canvas& art, int scale, int border);
  // A picture that belongs to a listed folder ("Image/Enemy/" + "enemy_00").
  void FolderPicture(const std::string& folder, const std::string& file_name, const Canvas& art, int scale,
                     const std::string& label);
  // A sprite sheet at resource path P: OUT/P.png plus OUT/P.json with every sprite's rectangle.
  void Sheet(const std::string& path, const std::vector<NamedCanvas>& sprites, int scale,
             const std::vector<std::string>& labels = {});
  // A 16-bit PCM WAV at OUT/<folder>/<name>.wav; samples interleaved, -1..1.
  void Audio(const std::string& folder, const std::string& name, const std::vector<float>& samples, int channels);

  // Writes OUT/manifest.txt (sorted). Returns false when a file could not be written.
  bool Finish();
  bool Failed() const { return failed_; }
  const std::vector<SheetItem>& Items() const { return items_; }
  const std::string& OutDir() const { return out_; }

 private:
  std::string Prepare(const std::string& relative_file);
  void Record(const std::string& line);
  void Fail(const std::string& what);

  std::string out_;
  std::mutex mu_;
  std::vector<std::string> manifest_;
  std::vector<SheetItem> items_;
  bool failed_ = false;
};
