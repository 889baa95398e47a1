// Layout files: building a screen with a nested template and references between nodes, the UI dump of
// it, scenes, and the errors of broken files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Templates.h"
#include "tests/engine/ui/UiFixture.h"

namespace fs = std::filesystem;

namespace {
// A stand-in for a game script: its button is linked by the layout, and it looks for it when it wakes.
struct ProbeScript : Component {
  Ref<Button> button;
  bool had_button_on_awake = false;
  // The answer is recorded at wake time, since a link found after Instantiate would not tell
  // whether it was made before or after Awake.
  void Awake() override { had_button_on_awake = static_cast<bool>(button); }
};

// The targetGraphic path starts from the node that holds the component. The label takes no
// raycasts, so a tap on the text is meant for the row's image.
const char* ROW = R"({
  "name": "Row", "rect": {"sizeDelta": [600, 100]},
  "components": [{"type": "Image"}, {"type": "Button", "targetGraphic": "Label"}],
  "children": [{"name": "Label", "components": [{"type": "Text", "text": "行", "raycastTarget": false}]}]
})";

// A plain path such as "Viewport/Content" starts from its own node; one with a leading slash
// starts from the root of the layout and leaves out the root's name. The probe's link leads into a
// nested template. Content has no size of its own: its anchors give the width and the fitter the
// height.
const char* SCREEN = R"({
  // comments are allowed
  "name": "Screen", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Header", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [1080, 200]},
     "children": [{"name": "Gold", "components": [{"type": "Text", "text": "100"}]}]},
    {"name": "Scroll", "rect": {"sizeDelta": [600, 1000]},
     "components": [{"type": "Image"}, {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                                         "horizontal": false}],
     "children": [
       {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "RectMask2D"}],
        "children": [
          {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "VerticalLayoutGroup", "childForceExpandHeight": false, "spacing": 10},
                          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
           "children": [
             {"template": "ui_row", "name": "Row1"},
             {"template": "ui_row", "name": "Row2", "active": false},
             {"template": "ui_row", "name": "Row3", "children": [{"name": "Badge"}]}
           ]}
        ]}
     ]},
    {"name": "Probe", "components": [{"type": "ProbeScript", "button": "/Scroll/Viewport/Content/Row1"}]}
  ]
})";

// A script with a link table: a required label, an optional extra, a list of buttons and a number.
struct TableScript : Component {
  Ref<Text> label;
  Ref<GameObject> extra;
  std::vector<Ref<Button>> buttons;
  void Bind(const nlohmann::json& p) {
    // The table is the same for every instance, so it is built once, on the first call. Each entry
    // ties a JSON key to a member, whose type says what the node must have. A Value key is
    // accepted but not linked, so that it is not reported as unknown.
    static const LinkTable<TableScript> links("TableScript", {
        {"label", &TableScript::label},
        {"extra", &TableScript::extra, Templates::Need::Optional},
        {"buttons", &TableScript::buttons},
        LinkTable<TableScript>::Value("count"),
    });
    links.Bind(*this, p);
  }
};

struct TemplatesTest : UiFixture {
  // The assets path is global, so the old one is kept here for TearDown to put back.
  std::string old_assets;
  fs::path dir;
  void SetUp() override {
    UiFixture::SetUp();
    old_assets = Application::assetsPath();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("hk_ui_layouts_" + std::to_string(::getpid()));
    fs::create_directories(dir / "layouts");
    Application::SetAssetsPath(dir.string());
    // Layouts cached from the former assets path must not answer for names looked up in the new
    // one.
    Templates::ClearCache();
    ComponentRegistry::Register("ProbeScript", [](GameObject* obj, const nlohmann::json& p) -> Component* {
      auto* s = obj->AddComponent<ProbeScript>();
      // The factory passes on a setter instead of looking for the node itself, because the path
      // may lead to any part of the layout, inside a nested template too.
      Templates::Link(obj, p, "button", [s](GameObject* g) { s->button = g->GetComponent<Button>(); });
      return s;
    });
    ComponentRegistry::Register("TableScript", [](GameObject* obj, const nlohmann::json& p) -> Component* {
      auto* s = obj->AddComponent<TableScript>();
      s->Bind(p);
      return s;
    });
  }
  // The path and the cache are restored so that later tests do not load layouts from the directory
  // removed here.
  void TearDown() override {
    Application::SetAssetsPath(old_assets);
    Templates::ClearCache();
    // With an error code, remove_all reports a failure instead of throwing, so the fixture's own
    // TearDown still runs.
    std::error_code ec;
    fs::remove_all(dir, ec);
    UiFixture::TearDown();
  }
  // The name comes without its extension, and the layouts directory must exist. The stream is a
  // temporary, so the file is written out and closed by the end of the statement, before any
  // template is read.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / "layouts" / (name + ".json")) << text;
  }
};
}  // namespace

TEST_F(TemplatesTest, BuildsAScreenWithNestedTemplatesAndLinks) {
  Write("ui_row", ROW);
  Write("ui_screen", SCREEN);
  // Both files must be on disk by now, as the screen pulls in ui_row by name.
  GameObject* root = Templates::Instantiate("ui_screen");
  ASSERT_NE(root, nullptr);
  // The message is evaluated only when the check fails, and then there is a first error to show.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(root->activeInHierarchy());

  EXPECT_EQ(UiDump::FindByPath("Screen/Header/Gold")->GetComponent<Text>()->text, "100");
  GameObject* row1 = UiDump::FindByPath("Screen/Scroll/Viewport/Content/Row1");
  ASSERT_NE(row1, nullptr);
  // FindByPath also finds inactive objects, unlike the dump further down.
  EXPECT_FALSE(UiDump::FindByPath("Screen/Scroll/Viewport/Content/Row2")->activeSelf());
  // Children listed beside a template are added to the template's own: Row3 has both Badge and
  // Label.
  EXPECT_NE(UiDump::FindByPath("Screen/Scroll/Viewport/Content/Row3/Badge"), nullptr);
  EXPECT_NE(UiDump::FindByPath("Screen/Scroll/Viewport/Content/Row3/Label"), nullptr);

  auto* scroll = UiDump::FindByPath("Screen/Scroll")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content(), UiDump::FindByPath("Screen/Scroll/Viewport/Content")->rectTransform());
  auto* button = row1->GetComponent<Button>();
  // The three rows come from one template, so this also shows that the link leads to the label of
  // this very row.
  EXPECT_EQ(button->targetGraphic(), row1->transform()->Find("Label")->gameObject()->GetComponent<Text>());
  auto* probe = UiDump::FindByPath("Screen/Probe")->GetComponent<ProbeScript>();
  EXPECT_TRUE(probe->had_button_on_awake);  // links are in place before anything wakes

  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The layout has to run before the content height can be checked or the row tapped.
  Frame();
  // Two active rows of 100 with 10 between them.
  EXPECT_NEAR(UiDump::FindByPath("Screen/Scroll/Viewport/Content")->rectTransform()->rect().h, 210, 0.01);
  Tap(UiDump::ScreenPointOf(row1));
  EXPECT_EQ(clicks, 1);

  const nlohmann::json dump = UiDump::Collect();
  // The checks inside the loop run only for paths that turn up, so the flags make a missing object
  // fail too.
  bool saw_header = false, saw_label = false, saw_row2 = false;
  for (const auto& e : dump["objects"]) {
    const std::string path = e["path"];
    if (path == "Screen/Header") {
      saw_header = true;
      // The dump gives left, bottom, width and height with y up: a 200-high header at the top of a
      // 1920-high screen starts at 1720.
      EXPECT_EQ(e["rect"], (nlohmann::json{0.0, 1720.0, 1080.0, 200.0}));
    }
    if (path == "Screen/Scroll/Viewport/Content/Row1") {
      EXPECT_EQ(e["interactable"], true);
    }
    if (path == "Screen/Scroll/Viewport/Content/Row1/Label") {
      saw_label = true;
      EXPECT_EQ(e["text"], "行");
    }
    // The search is for a part of the path, so children of Row2 would be caught as well.
    saw_row2 = saw_row2 || path.find("Row2") != std::string::npos;
  }
  EXPECT_TRUE(saw_header);
  EXPECT_TRUE(saw_label);
  EXPECT_FALSE(saw_row2);  // inactive objects are left out
  const fs::path out = dir / "dump.json";
  EXPECT_TRUE(UiDump::Write(out.string()));
  EXPECT_TRUE(fs::file_size(out) > 100);
}

TEST_F(TemplatesTest, SceneFileMakesEveryRootInTheActiveScene) {
  // An array at the top level gives several roots. Field has no rect and no UI component, so it
  // gets a plain transform.
  Write("ui_scene", R"([{"name": "Field", "transform": {"position": [0, 1, 0], "scale": 2}},
                        {"name": "UI", "components": [{"type": "Canvas", "sortingOrder": 3}]}])");
  ASSERT_TRUE(Templates::LoadScene("ui_scene"));
  GameObject* field = UiDump::FindByPath("Field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->rectTransform(), nullptr);
  EXPECT_EQ(field->transform()->localPosition(), Vector3(0, 1, 0));
  // A single number scales x and y and leaves z at 1.
  EXPECT_EQ(field->transform()->localScale(), Vector3(2, 2, 1));
  ASSERT_NE(UiDump::FindByPath("UI"), nullptr);
  // UI has no rect in the file either; its Canvas is what brings the rect transform.
  EXPECT_NE(UiDump::FindByPath("UI")->rectTransform(), nullptr);
  EXPECT_EQ(field->scene(), World::activeScene);
  // A missing scene is reported by the return value.
  EXPECT_FALSE(Templates::LoadScene("ui_no_such_scene"));
}

TEST_F(TemplatesTest, BrokenLayoutsGiveOneErrorNamingFileAndNode) {
  struct Case {
    const char* what;
    // Names without extension, paired with the text to write; an empty list leaves ui_case
    // missing.
    std::vector<std::pair<std::string, std::string>> files;
    bool builds;                       // a root comes back
    std::vector<std::string> mention;  // the error line names these
  };
  // There is no root only when ui_case itself cannot be read or parsed. In the other cases the
  // faulty part is reported and the rest of the tree is still built. The self-containing template
  // is named by ui_loop.json, the file where the loop closes, not by ui_case.json, which merely
  // uses it.
  const std::vector<Case> cases = {
      {"bad JSON", {{"ui_case", R"({"name": "A", "children": [)"}}, false, {"ui_case.json", "bad JSON"}},
      {"missing file", {}, false, {"ui_case.json", "not found"}},
      {"unknown component",
       {{"ui_case", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Buton"}]}]})"}},
       true,
       {"ui_case.json", "A/B", "Buton"}},
      {"missing template",
       {{"ui_case", R"({"name": "A", "children": [{"template": "ui_gone", "name": "Row"}]})"}},
       true,
       {"ui_case.json", "Row", "ui_gone"}},
      {"template that contains itself",
       {{"ui_case", R"({"name": "A", "children": [{"template": "ui_loop"}]})"},
        {"ui_loop", R"({"name": "L", "children": [{"template": "ui_loop"}]})"}},
       true,
       {"ui_loop.json", "contains itself"}},
      {"property of the wrong kind",
       {{"ui_case", R"({"name": "A", "components": [{"type": "VerticalLayoutGroup", "spacing": "wide"}]})"}},
       true,
       {"ui_case.json", "\"A\"", "VerticalLayoutGroup", "spacing"}},
      {"link to no node",
       {{"ui_case", R"({"name": "A", "components": [{"type": "ScrollRect", "content": "Viewport/Content"}]})"}},
       true,
       {"ui_case.json", "\"A\"", "Viewport/Content"}},
      {"rect of the wrong shape",
       {{"ui_case", R"({"name": "A", "rect": {"sizeDelta": [1]}})"}}, true, {"ui_case.json", "\"A\"", "sizeDelta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Clear();
    // Every case reuses the name ui_case, so a cached layout would hide the new file.
    Templates::ClearCache();
    // Removing the whole directory keeps files of earlier cases from being found, which the
    // missing file case depends on. It is made again because Write does not create it.
    fs::remove_all(dir / "layouts");
    fs::create_directories(dir / "layouts");
    for (auto& [name, text] : c.files) Write(name, text);
    errors.clear();
    GameObject* root = Templates::Instantiate("ui_case");
    EXPECT_EQ(root != nullptr, c.builds);
    // Exactly one error is wanted: a fault must not be reported again further up the tree. If the
    // check fails, the list is either empty or has a second entry, and that one is shown.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1]);
    for (const std::string& m : c.mention) EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0];
  }
}

// A script's link table against the layout, from both sides: what it needs and what the layout names.
TEST_F(TemplatesTest, ALinkTableNamesEveryMissOnceWithFileScriptAndKey) {
  // This is a format for snprintf: the single %s receives the script's JSON, and any other percent
  // sign would have to be doubled.
  const char* TREE = R"({"name": "Panel", "components": [%s], "children": [
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Ok", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Plain"}]})";
  struct Case {
    const char* what;
    const char* script;  // the TableScript component's JSON
    const char* mention;  // "" when the layout is sound
  };
  // Each faulty case has one miss only and is otherwise complete. The misspelt "lable", for
  // instance, comes with a correct "label", so that no error about a missing key joins it.
  const std::vector<Case> cases = {
      {"all in place, the optional one left out, a setting",
       R"({"type": "TableScript", "label": "Label", "buttons": ["Ok", "Ok"], "count": 3})", ""},
      {"required key absent", R"({"type": "TableScript", "buttons": []})", "\"label\" is missing (wants a Text)"},
      {"key the script does not know", R"({"type": "TableScript", "label": "Label", "buttons": [], "lable": "Label"})",
       "\"lable\" is not a key TableScript links"},
      {"node without the component", R"({"type": "TableScript", "label": "Plain", "buttons": []})",
       "\"label\" names node \"Panel/Plain\", which has no Text"},
      {"path to no node", R"({"type": "TableScript", "label": "Lable", "buttons": []})",
       "TableScript \"label\": no node at \"Lable\""},
      {"list entry without the component", R"({"type": "TableScript", "label": "Label", "buttons": ["Ok", "Label"]})",
       "\"buttons[1]\" names node \"Panel/Label\", which has no Button"},
      {"list that is not a list", R"({"type": "TableScript", "label": "Label", "buttons": "Ok"})",
       "\"buttons\" must be a list of paths to nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Clear();
    Templates::ClearCache();
    char text[1024];
    // The text is cut at 1023 characters, so a much longer case would need a larger buffer.
    std::snprintf(text, sizeof text, TREE, c.script);
    Write("ui_table", text);
    errors.clear();
    GameObject* root = Templates::Instantiate("ui_table");
    // A failed link does not stop the build: the root and its script exist in the faulty cases
    // too.
    ASSERT_NE(root, nullptr);
    auto* s = root->GetComponent<TableScript>();
    ASSERT_NE(s, nullptr);
    if (!*c.mention) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      EXPECT_TRUE(s->label);
      // The optional link is left empty, and the check above shows that this gives no error.
      EXPECT_FALSE(s->extra);
      ASSERT_EQ(s->buttons.size(), 2u);
      // The same node is listed twice, and both entries are kept and linked.
      EXPECT_TRUE(s->buttons[0] && s->buttons[1]);
      continue;
    }
    // All errors are joined for the failure message, since an unexpected second one is what needs
    // to be seen.
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_NE(errors[0].find("ui_table.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
  }
}
