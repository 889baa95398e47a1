/*
 * Turns painted canvases and sample buffers into files, creating folders as needed, and notes each
 * one in the manifest. Pictures and sprites are also listed as items for the contact sheets; audio
 * is not. The mutex guards the manifest, the item list and the failure flag, while drawing and
 * file writing happen outside it. An error is printed and remembered rather than thrown, so the
 * run goes on and Finish, called last, reports it.
 */
#include "ContentWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

ContentWriter::ContentWriter(std::string out_dir) : out_(std::move(out_dir)) {}

std::string ContentWriter::Prepare(const std::string& relative_file) {
  fs::path p = fs::path(out_) / relative_file;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  if (ec) Fail("cannot create folder " + p.parent_path().string() + ": " + ec.message());
  return p.string();
}

void ContentWriter::Record(const std::string& line) {
  std::lock_guard<std::mutex> lock(mu_);
  manifest_.push_back(line);
}

// Takes the lock itself, as Record does, and the mutex is not recursive. Callers, including those
// that reach it through Prepare, must not hold mu_, which is why the methods below lock only after
// their last such call.
void ContentWriter::Fail(const std::string& what) {
  std::fprintf(stderr, "hk_contentgen: %s\n", what.c_str());
  std::lock_guard<std::mutex> lock(mu_);
  failed_ = true;
}

void ContentWriter::Picture(const std::string& path, const Canvas& art, int scale, const std::string& label) {
  std::string file = Prepare(path + ".png");
  if (!art.SavePng(file, scale)) Fail("cannot write " + file);
  Record("picture " + path);
  // The group keeps its slash: "Image/icon_Coin" gives group "Image/" and default label
  // "icon_Coin". Without a slash, npos + 1 wraps to 0, so the group is empty and the label is the
  // whole path.
  std::string group = path.substr(0, path.find_last_of('/') + 1);
  std::lock_guard<std::mutex> lock(mu_);
  items_.push_back({group, file, label.empty() ? path.substr(group.size()) : label});
}

void ContentWriter::SlicedPicture(const std::string& path, const Canvas& art, int scale, int border) {
  Picture(path, art, scale);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string b = std::to_string(border);
  // Size and border are both in output pixels, but only the size is multiplied here: a 32 x 24
  // canvas at scale 4 is listed as 128 x 96, while a border of 24 is written unchanged.
  const std::string json = "{\"sprites\":[{\"name\":\"" + name + "\",\"x\":0,\"y\":0,\"w\":" +
                           std::to_string(art.Width() * scale) + ",\"h\":" + std::to_string(art.Height() * scale) +
                           ",\"border\":[" + b + "," + b + "," + b + "," + b + "]}]}\n";
  const std::string file = Prepare(path + ".json");
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) Fail("cannot write " + file);
  if (f) std::fclose(f);
}

void ContentWriter::FolderPicture(const std::string& folder, const std::string& file_name, const Canvas& art,
                                  int scale, const std::string& label) {
  // No separator is added, so the folder must end in a slash. That also gives the same group form
  // as Picture, so both kinds share a contact sheet.
  std::string path = folder + file_name;
  std::string file = Prepare(path + ".png");
  if (!art.SavePng(file, scale)) Fail("cannot write " + file);
  Record("picture " + path);
  std::lock_guard<std::mutex> lock(mu_);
  items_.push_back({folder, file, label});
}

void ContentWriter::Sheet(const std::string& path, const std::vector<NamedCanvas>& sprites, int scale,
                          const std::vector<std::string>& labels) {
  if (sprites.empty()) return;
  int cell_w = 0, cell_h = 0;
  for (auto& s : sprites) cell_w = std::max(cell_w, s.canvas.Width()), cell_h = std::max(cell_h, s.canvas.Height());
  // One transparent art pixel between cells keeps linear filtering from bleeding neighbours in.
  const int pad = 1;
  // A near-square grid: 110 sprites give ceil(10.49) = 11 columns and (110 + 10) / 11 = 10 rows.
  // Cells take the largest width and height; a smaller sprite sits at its cell's top left and its
  // rectangle keeps its own size.
  int cols = int(std::ceil(std::sqrt(double(sprites.size()))));
  int rows = int((sprites.size() + cols - 1) / cols);
  Canvas sheet(cols * (cell_w + pad) + pad, rows * (cell_h + pad) + pad);
  std::string json = "{\"sprites\":[";
  std::string file = Prepare(path + ".png");
  // Collected locally and appended under one lock, so a sheet's entries stay together when other
  // threads add theirs.
  std::vector<SheetItem> items;
  for (size_t i = 0; i < sprites.size(); ++i) {
    int x = pad + int(i % cols) * (cell_w + pad), y = pad + int(i / cols) * (cell_h + pad);
    sheet.Blit(sprites[i].canvas, x, y);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s{\"name\":\"%s\",\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d}", i ? "," : "",
                  sprites[i].name.c_str(), x * scale, y * scale, sprites[i].canvas.Width() * scale,
                  sprites[i].canvas.Height() * scale);
    json += buf;
    Record("sheet " + path + " " + sprites[i].name);
    std::string label = i < labels.size() ? sprites[i].name + " " + labels[i] : sprites[i].name;
    items.push_back({path, file, label, x * scale, y * scale, sprites[i].canvas.Width() * scale,
                     sprites[i].canvas.Height() * scale});
  }
  json += "]}\n";
  if (!sheet.SavePng(file, scale)) Fail("cannot write " + file);
  std::ofstream(Prepare(path + ".json")) << json;
  std::lock_guard<std::mutex> lock(mu_);
  items_.insert(items_.end(), items.begin(), items.end());
}

void ContentWriter::Audio(const std::string& folder, const std::string& name, const std::vector<float>& samples,
                          int channels) {
  std::string file = Prepare(folder + "/" + name + ".wav");
  // The sample count already covers all channels, so two bytes each gives the data size. The RIFF
  // size adds 36 for what follows its own field: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data header.
  const uint32_t rate = 44100, bytes = uint32_t(samples.size() * 2);
  std::ofstream f(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVE", 4);
  f.write("fmt ", 4), u32(16), u16(1), u16(uint16_t(channels)), u32(rate), u32(rate * channels * 2),
      u16(uint16_t(channels * 2)), u16(16);
  f.write("data", 4), u32(bytes);
  // Clamping comes before the conversion so that loud samples flatten at the limit instead of
  // overflowing 16 bits; -1 maps to -32767.
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
  if (!f) Fail("cannot write " + file);
  Record("audio " + folder + "/" + name);
}

bool ContentWriter::Finish() {
  // Sorting makes the manifest independent of the order in which threads recorded their lines. The
  // list is read without the lock here, so all writing threads must be done by now.
  std::sort(manifest_.begin(), manifest_.end());
  std::ofstream f(fs::path(out_) / "manifest.txt");
  for (auto& line : manifest_) f << line << '\n';
  if (!f) Fail("cannot write manifest.txt");
  return !failed_;
}
