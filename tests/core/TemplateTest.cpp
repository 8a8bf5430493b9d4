/*
 * Writes JSON templates into a temporary resource root, loads them through Resources and has
 * TemplateInstantiator turn them into node trees, then checks nodes, components, placed prefabs
 * and callback bindings. WindowController appends each call it receives to one shared log, so
 * comparing the log after some clicks shows which controller answered and in what order. The
 * fixture registers that controller and empties the log before each test. The error cases check
 * that a broken template loads as JSON but fails in Build with a message containing the offending
 * name or reason.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/core/RectMask.h"
#include "platform/input/Clickable.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pw {
namespace {

using testing::TestFiles;

// A controller publishing methods, with a node reference field.
class WindowController : public Behaviour {
 public:
  // Keys are checked first, so a misspelt field is reported instead of being silently ignored.
  // Each step returns its own error at once, and the node reference comes last, its status
  // becoming the result.
  Status Configure(FieldReader& r) {
    if (auto st = r.OnlyKnown({"GO_Window", "label"}); !st) return st;
    if (auto st = r.String("label", label); !st) return st;
    return r.NodeReference("GO_Window", window);
  }
  // The lambdas hold this and read label when they run, not when they are published. A label set
  // after the component was added therefore still shows in the log, and the callbacks must not
  // outlive the controller.
  void PublishCallbacks(CallbackTable& t) override {
    t.Add("OnClickClose", [this] { log += label + ":close "; });
    t.AddInt("OnClickAd", [this](int i) { log += label + ":ad" + std::to_string(i) + " "; });
  }
  std::string label;
  NodeRef window;
  // One log for all instances, so the order of calls across several controllers can be compared as
  // a single string. It outlives each test and has to be cleared between them.
  static inline std::string log;
};

class TemplateTest : public ::testing::Test {
 protected:
  // The 4 x 4 white image exists before any template is loaded, because a sprite that can't be
  // found makes Build fail.
  TemplateTest() : res_(files_.root()), templates_(res_, factory_) {
    factory_.Register<WindowController>("WindowController");
    WindowController::log.clear();
    files_.WritePng("Img/white.png", testing::SolidBitmap(4, 4, {255, 255, 255, 255}));
  }
  // Passes on a load error as it is, so callers see one Result for both stages. The caller owns
  // the returned tree, which has not been added to a World.
  Result<std::unique_ptr<Node>> Build(const std::string& path) {
    auto t = res_.LoadTemplate(path);
    if (!t) return t.error();
    return templates_.Build(**t);
  }
  // Calls the handler directly, without any pointer input, so it also works on a button under an
  // inactive window. A failed ASSERT leaves only this helper: the failure is recorded, but the
  // calling test goes on.
  static void Click(Node* node) {
    ASSERT_NE(node, nullptr);
    auto* clickable = node->GetComponent<Clickable>();
    ASSERT_NE(clickable, nullptr);
    ASSERT_TRUE(clickable->on_click);
    clickable->on_click();
  }

  // Declaration order matters: res_ is built from the root of files_, and templates_ from res_ and
  // factory_, so each must follow what it uses.
  TestFiles files_;
  Resources res_;
  ComponentFactory factory_;
  TemplateInstantiator templates_;
};

TEST_F(TemplateTest, BuildsNodesComponentsAndPrefabsWithOverrides) {
  files_.Write("Prefab/Close.json", R"({"template": 1, "root": {
      "name": "Button_Close", "size": [80, 80], "layer": "UI",
      "components": [{"type": "Image", "sprite": "Img/white", "color": "#ff000080"},
                     {"type": "Clickable", "onClick": "OnClickClose"}]}})");
  // Covers the value forms in one tree: layers by number and by name, two and three component
  // vectors, a controller that refers to its own node, and a prefab whose position is set by the
  // node that places it.
  files_.Write("Screens/A.json", R"({"template": 1, "root": {
      "name": "Canvas", "anchors": "stretch", "size": [0, 0], "layer": 3,
      "children": [
        {"name": "GO_Window", "active": false, "position": [10, 20, 5], "scale": [0.5, 0.5],
         "pivot": [0, 1], "size": [400, 300], "tag": "Window",
         "components": [{"type": "WindowController", "label": "w", "GO_Window": {"node": "GO_Window"}},
                        {"type": "RectMask"}],
         "children": [
           {"prefab": "Prefab/Close", "position": [150, 100]},
           {"name": "Txt", "components": [{"type": "Text", "text": "Hi", "align": "left top", "fontSize": 30}]}
         ]}
      ]}})");
  auto built = Build("Screens/A");
  ASSERT_TRUE(built.ok()) << built.error().message;
  Node& root = **built;
  Node* window = root.FindPath("GO_Window");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->active_self());
  EXPECT_EQ(window->position(), (Vec3{10, 20, 5}));
  // Two given numbers leave z at its default, which is 1 for scale and 0 for the position of the
  // prefab below.
  EXPECT_EQ(window->scale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(window->pivot(), (Vec2{0, 1}));
  EXPECT_EQ(window->tag(), "Window");
  EXPECT_NE(window->GetComponent<RectMask>(), nullptr);
  EXPECT_EQ(window->layer(), 3);  // inherited from its parent
  EXPECT_EQ(root.RectSize(), (Vec2{1080, 1920}));

  Node* close = root.FindPath("GO_Window/Button_Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->position(), (Vec3{150, 100, 0}));  // the placing node's override
  EXPECT_EQ(close->size(), (Vec2{80, 80}));           // the placed template's own value
  // The prefab's own layer "UI" resolves to 5 and wins over the 3 its parent carries.
  EXPECT_EQ(close->layer(), 5);
  // Alpha is the last hex pair: 0x80 is 128, and 128 / 255 is about 0.502, hence the tolerance of
  // 0.01.
  EXPECT_NEAR(close->GetComponent<Image>()->color.a, 0.5f, 0.01f);

  Text* text = root.FindChild<Text>("Txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->h_align, HAlign::Left);
  EXPECT_EQ(text->v_align, VAlign::Top);
  EXPECT_EQ(text->font_size, 30);

  auto* controller = window->GetComponent<WindowController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->window.get(), window);
  Click(close);
  EXPECT_EQ(WindowController::log, "w:close ");
}

TEST_F(TemplateTest, CallbacksBindToTheNearestPublisherOrAnExplicitNode) {
  // Close and Ad sit under Settings, which publishes the methods itself, so the screen's
  // controller is not reached. Outside has no nearer publisher than the root. CloseOther names
  // Review, which is not among its ancestors and stands later in the JSON than the button.
  files_.Write("Screens/B.json", R"({"template": 1, "root": {
      "name": "Canvas",
      "components": [{"type": "WindowController", "label": "screen"}],
      "children": [
        {"name": "Settings", "components": [{"type": "WindowController", "label": "settings"}],
         "children": [
           {"name": "Close", "components": [{"type": "Clickable", "onClick": "OnClickClose"}]},
           {"name": "CloseOther", "components": [{"type": "Clickable",
              "onClick": {"node": "Review", "method": "OnClickClose"}}]},
           {"name": "Ad", "components": [{"type": "Clickable", "onClick": {"method": "OnClickAd", "arg": 3}}]}
         ]},
        {"name": "Review", "components": [{"type": "WindowController", "label": "review"}]},
        {"name": "Outside", "components": [{"type": "Clickable", "onClick": "OnClickClose"}]}
      ]}})");
  auto built = Build("Screens/B");
  ASSERT_TRUE(built.ok()) << built.error().message;
  Node& root = **built;
  Click(root.FindInSubtree("Close"));
  Click(root.FindInSubtree("CloseOther"));
  Click(root.FindInSubtree("Ad"));
  Click(root.FindInSubtree("Outside"));
  EXPECT_EQ(WindowController::log, "settings:close review:close settings:ad3 screen:close ");
}

TEST_F(TemplateTest, BrokenTemplatesAreErrorsThatNameTheSpot) {
  struct Case {
    const char* what;
    const char* json;
    const char* in_message;
  };
  // Every entry is well-formed JSON. The self-placing one works because the same text is also
  // stored as Loop/Self: Case/T places Loop/Self, whose own child places Loop/Self again.
  const Case cases[] = {
      {"unknown component", R"({"template":1,"root":{"name":"R","components":[{"type":"Nope"}]}})",
       "unknown component type"},
      {"unknown field",
       R"({"template":1,"root":{"components":[{"type":"Image","colour":"#fff"}]}})", "colour"},
      {"bad colour", R"({"template":1,"root":{"components":[{"type":"Image","color":"#ggg000"}]}})",
       "color"},
      {"missing sprite",
       R"({"template":1,"root":{"components":[{"type":"Image","sprite":"Img/none"}]}})",
       "Img/none"},
      {"unpublished callback",
       R"({"template":1,"root":{"components":[{"type":"Clickable","onClick":"OnClickNothing"}]}})",
       "OnClickNothing"},
      {"dangling node reference",
       R"({"template":1,"root":{"components":[{"type":"WindowController","GO_Window":{"node":"Gone"}}]}})",
       "Gone"},
      {"self-placing", R"({"template":1,"root":{"children":[{"prefab":"Loop/Self"}]}})",
       "places itself"},
      {"missing prefab", R"({"template":1,"root":{"children":[{"prefab":"Prefab/Absent"}]}})",
       "Prefab/Absent"},
  };
  for (const auto& c : cases) {
    files_.Write("Loop/Self.json", c.json);
    files_.Write("Case/T.json", c.json);
    TemplateInstantiator fresh(res_, factory_);
    // Case/T is rewritten under the same path in each round, so a new Resources rules out an
    // answer left from the previous case.
    Resources res(files_.root());
    TemplateInstantiator t(res, factory_);
    auto source = res.LoadTemplate("Case/T");
    // Loading has to succeed here, which pins the failure on Build rather than on the JSON parser.
    ASSERT_TRUE(source.ok()) << c.what << ": " << source.error().message;
    auto built = t.Build(**source);
    ASSERT_FALSE(built.ok()) << c.what;
    EXPECT_NE(built.error().message.find(c.in_message), std::string::npos)
        << c.what << ": " << built.error().message;
  }
}

// The prefab has no publisher of its own, so its button can bind only if the search continues past
// the prefab's root into the parent it is placed under.
TEST_F(TemplateTest, InstantiatesUnderAParentAndBindsAboveIt) {
  files_.Write("Prefab/Item.json", R"({"template": 1, "root": {
      "name": "Item", "components": [{"type": "Clickable", "onClick": "OnClickClose"}]}})");
  World world;
  Node* root = world.AddRoot(std::make_unique<Node>("Stage"));
  root->AddComponent<WindowController>().label = "stage";
  auto item = templates_.Instantiate("Prefab/Item", *root);
  ASSERT_TRUE(item.ok()) << item.error().message;
  EXPECT_EQ((*item)->parent(), root);
  EXPECT_TRUE((*item)->active_in_hierarchy());
  Click(*item);
  EXPECT_EQ(WindowController::log, "stage:close ");
}

}  // namespace
}  // namespace pw
