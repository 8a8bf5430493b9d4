#include <emscripten.h>

#include <string>

#include "platform/share/PickFile.h"

// The states are PickState's numbers. The input is made anew for each pick and never put in the
// page, so no earlier choice lingers in it.
// clang-format off
EM_JS(void, pw_pick_file, (const char* into_ptr, const char* accept_ptr, double max_bytes), {
  const into = UTF8ToString(into_ptr);
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = UTF8ToString(accept_ptr);
  Module.pwPickState = 1;
  const settle = function(state) { if (Module.pwPickState == 1) Module.pwPickState = state; };
  input.addEventListener('cancel', function() { settle(3); });
  input.addEventListener('change', function() {
    const file = input.files && input.files[0];
    if (!file) return settle(3);
    if (file.size > max_bytes) return settle(4);
    file.arrayBuffer().then(function(buffer) {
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
