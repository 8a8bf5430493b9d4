#pragma once
// The scene composer's component types, by the names the layouts and templates use.

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

// "SceneController", "DragDropController", "Trash", "SpeechBubbleDisable", "AllowInputScroll",
// and the picker grid's types the scene screen's lists need.
void RegisterSceneComponents(pw::ComponentFactory& factory);

}  // namespace pennywhim
