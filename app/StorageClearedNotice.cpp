#include "app/StorageClearedNotice.h"

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim {

pw::Status StorageClearedNotice::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel"}); !st) return st;
  return ConfigureWindow(reader);
}

bool StorageClearedNotice::Show(pw::Node& screen_root) {
  Singleton* s = Singleton::Get();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  if (!engine) return false;
  auto mounted = engine->templates().Instantiate(kTemplate, screen_root);
  if (!mounted) return false;
  auto* notice = (*mounted)->FindChild<StorageClearedNotice>("GO_Window");
  if (!notice) return false;
  notice->Open();
  return true;
}

bool StorageClearedNotice::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowInfoPopup();
}

void StorageClearedNotice::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowInfoPopup(up);
}

void StorageClearedNotice::OnShow() {
  if (Singleton* s = S_Singleton(); s && s->services_of_app().texts) {
    ShowTexts(*node(), *s->services_of_app().texts, s->GetLanguage());
  }
}

}  // namespace pennywhim
