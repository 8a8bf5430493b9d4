#pragma once
// The engine services a world's behaviours reach. The engine fills it; tests may fill only what
// they use. Kept as plain pointers to break the dependency cycle between the engine libraries.

namespace pw {

class Resources;
class TaskScheduler;
class TweenRunner;
class Input;
class Time;
class ScreenManager;
class MainThreadQueue;
class TemplateInstantiator;
class World;
class PointerDispatcher;
class TextRasterizer;

struct Services {
  Resources* resources = nullptr;
  TaskScheduler* tasks = nullptr;
  TweenRunner* tweens = nullptr;
  Input* input = nullptr;
  Time* time = nullptr;
  ScreenManager* screens = nullptr;
  MainThreadQueue* main_thread = nullptr;
  TemplateInstantiator* templates = nullptr;
  World* world = nullptr;
  PointerDispatcher* pointers = nullptr;  // pressed and selected controls, drag threshold
  TextRasterizer* text = nullptr;         // for measuring (carets in text fields)
};

}  // namespace pw
