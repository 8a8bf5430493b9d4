/*
 * Builds the app's services, hands them to the component factories and starts the global state
 * from its template. Install goes in dependency order: storage, preferences, an unfinished
 * restore, sound, device, texts and product data, then registrations, and last the Singleton
 * prefab. A failure in texts, product data or the prefab ends the install with an error. The SDL
 * event watch is added only once nothing can fail any more. From then on OnSdlEvent carries
 * lifecycle events to the sound, the savers and the preferences until the destructor removes the
 * watch.
 */
#include "app/AppShell.h"

#include <SDL.h>

#include "app/AudioSourceComponent.h"
#include "app/Autosaver.h"
#include "app/BackupController.h"
#include "app/IntroController.h"
#include "app/LoadingController.h"
#include "app/MenuController.h"
#include "app/MoreAppsController.h"
#include "app/ParentalGateController.h"
#include "app/PlaceholderScreenController.h"
#include "app/RecoveryQuestion.h"
#include "app/ReviewController.h"
#include "app/SettingController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/StorageClearedNotice.h"
#include "app/TutorialController.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Lifecycle.h"
#include "platform/storage/Durable.h"
#include "records/WorksRestore.h"

namespace pennywhim {

// The factories run later, whenever a layout is built, so they capture by value: the audio pointer
// for AudioSource and a copy of the whole services struct for Singleton. The struct must therefore
// be complete before this call, as a pointer filled in afterwards would not reach the Singleton.
void RegisterAppComponents(pw::Engine& engine, const AppServices& services) {
  pw::ComponentFactory& f = engine.components();
  pw::Audio* audio = services.audio;
  f.Register(pw::ComponentType{"AudioSource", [audio](pw::FieldReader& r) {
                                 return AudioSourceComponent::FromTemplate(*audio, r);
                               }});
  f.Register(pw::ComponentType{
      "Singleton", [services](pw::FieldReader& r) -> pw::Result<std::unique_ptr<pw::Component>> {
        // The list of known fields is empty, so a Singleton entry in a template takes no settings
        // of its own.
        if (pw::Status st = r.OnlyKnown({}); !st) return st.error();
        return std::unique_ptr<pw::Component>(std::make_unique<Singleton>(services));
      }});
  f.Register<SoundsController>("SoundsController");
  f.Register<ReviewController>("ReviewController");
  f.Register<SettingController>("SettingController");
  f.Register<BackupController>("BackupController");
  f.Register<RecoveryQuestion>("RecoveryQuestion");
  f.Register<StorageClearedNotice>("StorageClearedNotice");
  f.Register<MoreAppsController>("MoreAppsController");
  f.Register<ParentalGateController>("ParentalGateController");
  RegisterTutorialComponents(f);
  f.Register<IntroController>("IntroController");
  f.Register<IntroAnimation>("IntroAnimation");
  f.Register<MenuController>("MenuController");
  f.Register<LoadingController>("LoadingController");
  f.Register<PlaceholderScreenController>("PlaceholderScreenController");
}

void RegisterAppScreens(pw::Engine& engine) {
  // Each name gives its layout path too: "02.Main" is read from "Screens/02.Main".
  // AppShell::kFirstScreen has to match one of these names exactly.
  for (const char* name :
       {"01.Intro", "02.Main", "03.Loading", "04.Scene", "05.Avatar", "06.Studio"}) {
    // The controllers are components of each layout's root.
    engine.screen_registry().Register({name, std::string("Screens/") + name, nullptr});
  }
}

pw::Result<std::unique_ptr<AppShell>> AppShell::Install(pw::Engine& engine,
                                                        AppShellOptions options) {
  // The constructor is private, so make_unique cannot reach it. An error return further down
  // destroys this half-filled shell, whose watching_ is still false, so its destructor leaves SDL
  // alone.
  std::unique_ptr<AppShell> shell(new AppShell());
  shell->storage_ = std::make_unique<pw::Storage>(pw::Storage::DefaultRoot());
  shell->preferences_ = std::make_unique<pw::Preferences>(*shell->storage_);
  // A restore killed half way is finished (or thrown away) before any screen lists a store.
  bool staging_put_aside = false;
  // A failure here is logged and the start goes on, so that an unfinished restore does not keep
  // the user out of the app.
  if (pw::Status restored = FinishInterruptedRestore(*shell->storage_, &staging_put_aside);
      !restored) {
    SDL_Log("restore left unfinished: %s", restored.error().message.c_str());
  }
  if (staging_put_aside) {
    SDL_Log("something that was not a folder held %s: it was put aside into %s",
            std::string(kRestoreStagingFolder).c_str(), std::string(kRestoreAsideFolder).c_str());
  }
  pw::Audio::Options audio_options;
  audio_options.open_device = options.open_audio_device;
  shell->audio_ = std::make_unique<pw::Audio>(audio_options);
  shell->audio_->SetResourceRoot(engine.resources().root());
  shell->device_ = std::make_unique<pw::Device>(options.device_facts ? *options.device_facts
                                                                     : pw::Device::Detect());
  auto texts = Localization::Load(engine.resources());
  if (!texts) {
    return pw::MakeError(texts.error().message + " in the resource folder " +
                         engine.resources().root().string());
  }
  shell->texts_ = std::move(texts).value();
  auto product = ProductConfig::Load(engine.resources());
  if (!product) return product.error();
  shell->product_ = std::move(product).value();

  // These are plain pointers into the shell, two of them into its own optionals. They stay valid
  // when Install returns because the unique_ptr moves, not the shell; texts_ and product_ must not
  // be reset while anything uses the services.
  AppServices& s = shell->services_;
  s.preferences = shell->preferences_.get();
  s.storage = shell->storage_.get();
  s.audio = shell->audio_.get();
  s.device = shell->device_.get();
  s.engine = &engine;
  s.texts = &*shell->texts_;
  s.product = &*shell->product_;
  pw::Device* device = shell->device_.get();
  s.open_url = options.open_url ? options.open_url
                                : [device](std::string_view url) { (void)device->OpenUrl(url); };
  s.quit = options.quit ? options.quit : [device, &engine] {
    device->Quit();
    engine.RequestQuit();
  };

  // Building the prefab below needs its component types in the factory, so the registrations come
  // first. The work screens get the same filled services.
  RegisterAppComponents(engine, s);
  if (options.register_work_screens) options.register_work_screens(engine, s);
  RegisterAppScreens(engine);

  auto source = engine.resources().LoadTemplate("Prefab/Singleton");
  if (!source) return source.error();
  auto built = engine.templates().Build(**source);
  if (!built) return built.error();
  engine.world().AddRoot(std::move(built).value());
  // A template can build without error and still hold no Singleton, which the rest of the app
  // relies on.
  if (!Singleton::Get()) return pw::MakeError("the global state did not start");

  SDL_AddEventWatch(&AppShell::OnSdlEvent, shell.get());
  shell->watching_ = true;
  return shell;
}

AppShell::~AppShell() {
  // This runs before the members are destroyed, so no event can reach a shell without its audio or
  // preferences. SDL finds the watch by function and pointer together, so both must equal those
  // given in Install.
  if (watching_) SDL_DelEventWatch(&AppShell::OnSdlEvent, this);
}

Singleton* AppShell::singleton() const { return Singleton::Get(); }

int AppShell::OnSdlEvent(void* self, SDL_Event* event) {
  auto* shell = static_cast<AppShell*>(self);
  auto life = pw::LifecycleEventFromSdl(*event);
  if (!life) return 0;
  // Android may end a backgrounded app without another word: keep what was written unflushed.
  if (*life == pw::LifecycleEvent::kWillEnterBackground ||
      *life == pw::LifecycleEvent::kDidEnterBackground) {
    // The global state may not exist at this moment, for instance while the world is being torn
    // down.
    if (Singleton* g = Singleton::Get()) {
      g->OnApplicationPause();
    }
    shell->audio_->PauseAll();
  } else if (*life == pw::LifecycleEvent::kWillEnterForeground) {
    shell->audio_->ResumeAll();
  }
  // The work in progress too: the next start offers it back.
  if (pw::ShouldPersistOn(*life)) Autosaver::FlushAll();
  (void)shell->preferences_->OnLifecycle(*life);
  // A browser may end a hidden tab before its next frame: those writes reach storage now.
  if (pw::ShouldPersistOn(*life)) (void)pw::ServeDurableWrites();
  // SDL ignores what an event watch returns, so 0 drops nothing from the queue.
  return 0;
}

}  // namespace pennywhim
