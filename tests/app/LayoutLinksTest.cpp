// Every layout the game ships against the scripts that read it: each script's widgets are where its link
// table says, and a layout with a mistyped or misplaced widget name says so, naming the file and the key.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/play/PlayFixture.h"

namespace fs = std::filesystem;

namespace {
class LayoutLinksTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    real_assets_ = Application::assetsPath();
    Log::SetQuiet(true);
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors_.push_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    Application::SetAssetsPath(real_assets_);
    Templates::ClearCache();
    if (!copy_.empty()) fs::remove_all(copy_);
    PlayFixture::TearDown();
  }
  // Layout names ("play", "pool/Chara") of every file under assets/layouts.
  std::vector<std::string> AllLayouts() const {
    std::vector<std::string> names;
    const fs::path root = fs::path(real_assets_) / "layouts";
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() == ".json")
        names.push_back(fs::relative(e.path(), root).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A copy of the assets where the layouts are real files and everything else points at the originals.
  void CopyAssets() {
    copy_ = fs::path(dir_) / "assets";
    fs::remove_all(copy_);
    fs::create_directories(copy_);
    for (const auto& e : fs::directory_iterator(real_assets_)) {
      if (e.path().filename() == "layouts") fs::copy(e.path(), copy_ / "layouts", fs::copy_options::recursive);
      else fs::create_directory_symlink(fs::absolute(e.path()), copy_ / e.path().filename());
    }
  }
  // Rewrites one script's properties in the copied layout.
  void EditScript(const std::string& layout, const std::string& script,
                  const std::function<void(nlohmann::json&)>& edit) {
    const fs::path file = copy_ / "layouts" / (layout + ".json");
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(file), nullptr, true, true);
    bool found = false;
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& node) {
      if (node.is_array()) {
        for (auto& n : node) walk(n);
        return;
      }
      if (auto c = node.find("components"); c != node.end())
        for (auto& comp : *c)
          if (comp.value("type", "") == script) {
            edit(comp);
            found = true;
          }
      if (auto ch = node.find("children"); ch != node.end()) walk(*ch);
    };
    walk(doc);
    ASSERT_TRUE(found) << script << " in " << layout;
    std::ofstream(file) << doc.dump(1);
  }
  std::string Errors() const {
    std::string all;
    for (const std::string& e : errors_) all += e + "\n";
    return all;
  }

  std::vector<std::string> errors_;
  std::string real_assets_;
  fs::path copy_;
};

TEST_F(LayoutLinksTest, EveryLayoutBuildsWithEveryLinkInPlace) {
  // The two scenes the way a player reaches them, then every other file on its own.
  ASSERT_TRUE(UntilPlay());
  const auto names = AllLayouts();
  ASSERT_GT(names.size(), 50u);
  GameObject* holder = GameObject::Create("LayoutHolder", nullptr, true);
  for (const std::string& name : names) {
    if (name == "title" || name == "play") continue;
    EXPECT_NE(Templates::Instantiate(name, holder->transform()), nullptr) << name;
  }
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(LayoutLinksTest, AMistypedOrMisplacedWidgetNameIsAnErrorNamingFileScriptAndKey) {
  ASSERT_TRUE(UntilPlay());
  struct Case {
    const char* layout;
    const char* script;
    std::function<void(nlohmann::json&)> edit;
    std::vector<std::string> want;  // each is in one error line, with the file's name
  };
  const std::vector<Case> cases = {
      {"play", "HeaderCounters",
       [](nlohmann::json& c) {
         c["text_flor"] = c["text_floor"];
         c.erase("text_floor");
       },
       {"HeaderCounters: \"text_flor\" is not a key HeaderCounters links",
        "HeaderCounters: \"text_floor\" is missing (wants a Text)"}},
      {"pool/Login", "ScriptLogin", [](nlohmann::json& c) { c["text_gold"] = c["image_window"]; },
       {"ScriptLogin: \"text_gold\" names node", "which has no Text"}},
      {"pool/Tensei", "ScriptTensei", [](nlohmann::json& c) { c["button_ok"] = "NoSuchButton"; },
       {"ScriptTensei \"button_ok\": no node at \"NoSuchButton\""}},
      {"play", "FooterTabs", [](nlohmann::json& c) { c["footer_list"][1] = c["content_chara"]; },
       {"FooterTabs: \"footer_list[1]\" names node", "which has no Button"}},
  };
  GameObject* holder = GameObject::Create("LayoutHolder", nullptr, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    CopyAssets();  // fresh files for each case
    Application::SetAssetsPath(copy_.string());
    EditScript(c.layout, c.script, c.edit);
    Templates::ClearCache();
    errors_.clear();
    Templates::Instantiate(c.layout, holder->transform());
    const std::string file = (copy_ / "layouts" / (std::string(c.layout) + ".json")).string();
    for (const std::string& want : c.want) {
      const bool seen = std::any_of(errors_.begin(), errors_.end(), [&](const std::string& e) {
        return e.find(want) != std::string::npos && e.find(file) != std::string::npos;
      });
      EXPECT_TRUE(seen) << "no error with \"" << want << "\" and " << file << " in:\n" << Errors();
    }
  }
}
}  // namespace
