// hk_contentgen: paints every picture and synthesises every sound of the game from fixed seeds.
//   hk_contentgen --out DIR --assets ASSETS_DIR [--contact-sheets SHEETDIR]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdArt.h"
#include "CharacterArt.h"
#include "ContactSheet.h"
#include "ContentWriter.h"
#include "GuideArt.h"
#include "HelpArt.h"
#include "ItemArt.h"
#include "MonsterArt.h"
#include "NameTables.h"
#include "SoundBank.h"
#include "StageArt.h"
#include "UiArt.h"

namespace {

// Returns 2, so a caller can tell a bad command line from a run that failed, which gives 1.
int Usage(const char* why) {
  std::fprintf(stderr, "hk_contentgen: %s\nusage: hk_contentgen --out DIR --assets ASSETS_DIR [--contact-sheets SHEETDIR]\n", why);
  return 2;
}

}  // namespace

// Checks the arguments, loads the names and starts the PNG support before any old output is
// cleared, so a failure in those steps leaves the previous results in place.
int main(int argc, char** argv) {
  std::string out_dir, assets_dir, sheet_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // i is captured by reference, so taking a value also moves the loop past it. A flag in the
    // last place has no value, and the lambda returns false.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--out") {
      if (!value(out_dir)) return Usage("--out needs a folder");
    } else if (a == "--assets") {
      if (!value(assets_dir)) return Usage("--assets needs a folder");
    } else if (a == "--contact-sheets") {
      if (!value(sheet_dir)) return Usage("--contact-sheets needs a folder");
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (out_dir.empty() || assets_dir.empty()) return Usage("--out and --assets are required");

  NameTables names;
  std::string error;
  if (!names.Load(assets_dir, error)) {
    std::fprintf(stderr, "hk_contentgen: %s\n", error.c_str());
    return 1;
  }
  if (IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "hk_contentgen: cannot start the PNG writer: %s\n", IMG_GetError());
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  std::error_code ec;
  // Old results go first so that pictures no longer made do not linger. Passing ec keeps a failed
  // removal from throwing, and a folder that does not exist counts as no error.
  std::filesystem::remove_all(out_dir + "/Image", ec);
  std::filesystem::remove_all(out_dir + "/Audio", ec);
  ContentWriter out(out_dir);

  // Independent groups run side by side; each writes its own files.
  std::vector<std::function<void()>> jobs = {
      [&] { CharacterArt::Generate(out, names.charactors); },
      [&] { MonsterArt::Generate(out, names.enemies, names.bosses); },
      [&] { StageArt::Generate(out); },
      [&] {
        ItemArt::Generate(out);
        UiArt::GenerateUi(out);
        UiArt::GenerateEffects(out);
      },
      [&] {
        SoundBank::GenerateEffects(out);
        SoundBank::GenerateVoices(out);
      },
      [&] { SoundBank::GenerateMusic(out); },
      [&] {
        GuideArt::Generate(out);
        AdArt::GenerateBanners(out);
        HelpArt::Generate(out);
      },
      [&] { AdArt::GenerateVideo(out, 0); },
      [&] { AdArt::GenerateVideo(out, 1); },
      [&] { AdArt::GenerateVideo(out, 2); },
  };
  std::vector<std::thread> threads;
  // The jobs hold references to out and names, so both must live until the joins below. All
  // threads use the same writer at once.
  for (auto& job : jobs) threads.emplace_back(job);
  for (auto& t : threads) t.join();

  // Finish has to come after the joins, because until then jobs may still be writing through out.
  bool ok = out.Finish();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("hk_contentgen: wrote %s in %.2f s\n", out_dir.c_str(), seconds);
  // Contact sheets are made only when asked for and when Finish succeeded. Their own result then
  // decides the exit code.
  if (ok && !sheet_dir.empty()) ok = ContactSheet::WriteAll(out.Items(), sheet_dir);
  IMG_Quit();
  return ok ? 0 : 1;
}
