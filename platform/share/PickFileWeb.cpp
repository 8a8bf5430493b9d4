#include <emscripten.h>

#include <string>

#include "platform/share/PickFile.h"

// The states are PickState's numbers. The input is made anew for each pick and never put in the
// page, so no earlier choice lingers in it. Each pick has a number: a browser that never says its
// picker was closed (no 'cancel' event) leaves a pick waiting for good, so a new pick replaces
// it, and a late answer to the old one is not taken for the new one's.
// clang-format off
EM_JS(void, pw_pick_file, (const char* into_ptr, const char* accept_ptr, double max_bytes), {
  const into = UTF8ToString(into_ptr);
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = UTF8ToString(accept_ptr);
  const pick = (Module.pwPickNumber | 0) + 1;
  Module.pwPickNumber = pick;
  Module.pwPickState = 1;
  const settle = function(state) {
    if (Module.pwPickNumber == pick && Module.pwPickState == 1) Module.pwPickState = state;
  };
  input.addEventListener('cancel', function() { settle(3); });
  input.addEventListener('change', function() {
    const file = input.files && input.files[0];
    if (!file) return settle(3);
    if (file.size > max_bytes) return settle(4);
    file.arrayBuffer().then(function(buffer) {
      if (Module.pwPickNumber != pick) return;
      try {
        FS.writeFile(into, new Uint8Array(buffer));
        settle(2);
      } catch (error) {
        settle(5);
      }
    }, function() { settle(5); });
  });
  Module.pwPickInput = input;
  input.click();
});

EM_JS(int, pw_pick_state, (), {
  const state = Module.pwPickState | 0;
  if (state >= 2) {
    Module.pwPickState = 0;
    Module.pwPickInput = null;
  }
  return state;
});
// clang-format on

namespace pw {

bool CanPickFile() { return true; }

void StartPickFile(const std::filesystem::path& into, std::string_view accept,
                   std::uint64_t max_bytes) {
  pw_pick_file(into.string().c_str(), std::string(accept).c_str(), static_cast<double>(max_bytes));
}

PickState PollPickFile() { return static_cast<PickState>(pw_pick_state()); }

}  // namespace pw
