// widget_demo: the widget demo screen in a real window, for the desktop end-to-end test.
//   widget_demo --resources DIR --state-file FILE [--screen NAME] [--screenshot-on-exit PNG]
// Whenever the screen's state changes it is written to FILE (JSON, replaced atomically), so a
// test that clicks and types from outside can wait for the outcome. Escape quits.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/image/PngCodec.h"

namespace {

bool WriteAtomically(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out << content)) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screen = "WidgetDemo";
  std::filesystem::path resources, state_file, screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--resources" && has_value) {
      resources = argv[++i];
    } else if (arg == "--state-file" && has_value) {
      state_file = argv[++i];
    } else if (arg == "--screen" && has_value) {
      screen = argv[++i];
    } else if (arg == "--screenshot-on-exit" && has_value) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: widget_demo --resources DIR --state-file FILE [--screen NAME] "
                   "[--screenshot-on-exit PNG]\n");
      return 2;
    }
  }
  pw::EngineConfig config;
  config.title = "Pennywhim widgets";
  config.resource_root = resources;
  auto engine = pw::Engine::Create(config);
  if (!engine) {
    std::fprintf(stderr, "widget_demo: %s\n", engine.error().message.c_str());
    return 1;
  }
  pw::Engine& e = **engine;
  pw::RegisterWidgetDemoScreens(e);
  if (auto st = e.screens().LoadNow(screen); !st) {
    std::fprintf(stderr, "widget_demo: %s\n", st.error().message.c_str());
    return 1;
  }
  std::string written;
  while (!e.quit_requested()) {
    e.RunFrame();
    if (e.input().KeyDown(pw::Key::Back)) e.RequestQuit();
    auto* demo = e.world().roots().empty()
                     ? nullptr
                     : e.world().roots().front()->GetComponent<pw::WidgetDemoController>();
    if (demo && !state_file.empty()) {
      std::string state = demo->StateJson();
      if (state != written && WriteAtomically(state_file, state)) written = state;
    }
  }
  if (!screenshot.empty()) {
    auto pixels = e.RenderAndRead();
    if (!pixels || !pw::PngCodec::EncodeFile(*pixels, screenshot).ok()) return 1;
  }
  return 0;
}
